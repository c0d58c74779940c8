// TI files onto disks and off them: TIFILES headers (and the lies they can tell), text and programs, names;
// adding, extracting, renaming, deleting and protecting through changeDisk on real files of every geometry,
// each change held against an independent reader (tests/support/ti_disk_reader.py) and the program's own
// catalog; what is refused, with the disk's bytes unchanged.
#include "host/files.h"
#include "media/ti_disk.h"
#include "media/ti_files.h"
#include "support/fifo.h"
#include "support/test_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>

using media::DiskEdit;
using media::LongLines;
using media::OnExisting;
using media::TiFile;

namespace {

// Looks a format up by its name in media::newDiskFormats(). A name that is not in the list gives a
// default-constructed format and no failure here, so a row or test must spell it exactly as the
// list does.
media::NewDiskFormat format(const QString &name) {
    for (const media::NewDiskFormat &f : media::newDiskFormats())
        if (f.name == name)
            return f;
    return {};
}

// The generator is seeded, so the same size and seed give the same bytes on every run. Tests use
// different seeds for different files, so data that ends up in the wrong file shows as a
// difference.
QByteArray noise(int size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray out(size, '\0');
    for (char &c : out)
        c = char(random.bounded(256));
    return out;
}

// A fixed file of `records` records of `length` bytes, each record's bytes its number.
TiFile fixedFile(const QString &name, bool internal, int length, int records) {
    // The length must lie between 1 and 256, since it divides 256 here and the result divides
    // again. With 80 bytes and 10 records, 256 / 80 gives 3 records a sector and (10 + 2) / 3
    // gives 4 sectors.
    TiFile f;
    f.name = name;
    f.type = internal ? QStringLiteral("INT/FIX") : QStringLiteral("DIS/FIX");
    f.flags = internal ? 0x02 : 0x00;
    f.recordLength = length;
    f.recordsPerSector = 256 / length;
    f.recordCount = records;
    const int sectors = (records + f.recordsPerSector - 1) / f.recordsPerSector;
    f.data = QByteArray(sectors * 256, '\0');
    // Records never cross a sector. Record 4 of 80 bytes goes to sector 1, slot 1, which is byte
    // 256 + 80 = 336, and the last 16 bytes of that sector stay zero. The fill byte is the number
    // cut to eight bits, so record 256 holds zeros again.
    for (int r = 0; r < records; ++r)
        f.data.replace((r / f.recordsPerSector) * 256 + (r % f.recordsPerSector) * length, length,
                       QByteArray(length, char(r)));
    return f;
}

QByteArray textLines(int lines) {
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += QByteArray("LINE ") + QByteArray::number(i) + ' ' + QByteArray(i % 70, char('A' + i % 26)) + '\n';
    return text;
}

// The result is dereferenced unchecked, which relies on textLines() making lines of at most 80
// characters. A change to its line lengths that goes past 80 would leave no file here to take.
TiFile textFile(const QString &name, int lines) {
    return *media::textAsDisVar80(textLines(lines), name, LongLines::Refuse).file;
}

// The source directory is a string literal defined by the build and joined to the rest at compile
// time, so the script is found without regard to the directory the test runs in.
QString readerScript() {
    return QStringLiteral(BRAMBIX_SOURCE_DIR "/tests/support/ti_disk_reader.py");
}

// The independent reader's listing of the disk file, each file's data put into `folder` by index entry.
QJsonObject listing(const QString &path, const QString &folder) {
    // python3 has to be on the search path. If it can't be started, runs longer than a minute or
    // exits with an error, the result is an object with the key "failed". Its text may be empty
    // when the script never ran, so callers must test for the key and not for the text.
    QProcess reader;
    reader.start(QStringLiteral("python3"), {readerScript(), QStringLiteral("list"), path, folder});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        return QJsonObject{{QStringLiteral("failed"), QString::fromLocal8Bit(reader.readAllStandardError())}};
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// What the disk must hold: the files by name. Compared with the independent reader's listing and its dumps,
// with the program's catalog and with fileOnDisk(); both readers must find nothing wrong.
QString checkDisk(const QString &path, const QMap<QString, TiFile> &expected) {
    // Returns an empty string when all readers agree with `expected`, else the first difference
    // found. Each map key must equal the name of its file, because the walk below pairs entries by
    // the map's order. The scratch directory takes the reader's dumps and has to live until the
    // last of them is compared.
    QTemporaryDir scratch;
    const QJsonObject list = listing(path, scratch.path());
    if (list.contains(QStringLiteral("failed")))
        return QStringLiteral("reader: ") + list.value(QStringLiteral("failed")).toString();
    // An answer without this key counts as having no problems. The free sectors and the number of
    // files are compared later, so an empty answer does not pass for a disk that holds files.
    const QJsonArray problems = list.value(QStringLiteral("problems")).toArray();
    if (!problems.isEmpty())
        return QStringLiteral("reader finds: ") + QJsonDocument(problems).toJson(QJsonDocument::Compact);
    const media::DiskCatalog catalog = media::readDiskCatalog(path);
    if (!catalog.ok() || !catalog.problems.isEmpty())
        return QStringLiteral("catalog: ") + catalog.error + catalog.problems.join(QLatin1Char(' '));
    // The media checks before a launch still read the geometry from the volume block.
    const std::optional<media::DiskGeometry> g = media::readDiskGeometry(path);
    if (!g || !g->fromVolumeBlock || g->size != catalog.imageSize || g->sectorsPerTrack != catalog.sectorsPerTrack)
        return QStringLiteral("the geometry is no longer read from the volume block");
    if (catalog.freeSectors != list.value(QStringLiteral("freeSectors")).toInt())
        return QStringLiteral("free sectors: catalog %1, reader %2")
            .arg(catalog.freeSectors)
            .arg(list.value(QStringLiteral("freeSectors")).toInt());
    const QJsonArray files = list.value(QStringLiteral("files")).toArray();
    // Both lists must have the expected length before the loop, which indexes the catalog and
    // steps through the map by the reader's count alone.
    if (files.size() != expected.size() || catalog.files.size() != expected.size())
        return QStringLiteral("%1 files expected, reader lists %2, catalog %3")
            .arg(expected.size())
            .arg(files.size())
            .arg(catalog.files.size());
    // Read once and handed to fileOnDisk() for each file, which makes that a third way to the same
    // data beside the script's dumps and the catalog.
    const QByteArray image = testing::readTestFile(path);
    // Both list in index order, which is the names' order.
    auto want = expected.constBegin();
    // QMap iterates in key order, so the third expected file must be the third entry in both
    // listings. An index that was not sorted again after a change therefore fails here at the
    // first name out of place.
    for (int i = 0; i < files.size(); ++i, ++want) {
        const QJsonObject f = files.at(i).toObject();
        const media::DiskFile &c = catalog.files.at(i);
        const TiFile &e = want.value();
        const QString name = f.value(QStringLiteral("name")).toString();
        if (name != e.name || c.name != e.name)
            return QStringLiteral("entry %1: %2 expected, reader has %3, catalog %4").arg(i).arg(e.name, name, c.name);
        // The record length, record count and end offset are checked against the script's answer,
        // the type, sector count and protection against both readers. Protection is bit 0x08 in
        // the raw flags that the script passes on, while the catalog gives it as a field of its
        // own.
        if (f.value(QStringLiteral("type")).toString() != e.type || c.type != e.type ||
            f.value(QStringLiteral("sectors")).toInt() != e.sectors() || c.sectors != e.sectors() ||
            f.value(QStringLiteral("recordLength")).toInt() != e.recordLength ||
            f.value(QStringLiteral("records")).toInt() != e.recordCount ||
            f.value(QStringLiteral("eof")).toInt() != e.eofOffset || c.isProtected != e.isProtected ||
            bool(f.value(QStringLiteral("flags")).toInt() & 0x08) != e.isProtected)
            return QStringLiteral("%1: fields differ: %2").arg(e.name, QJsonDocument(f).toJson(QJsonDocument::Compact));
        // Where the data lies, as each reader follows the chain: in sectors, allocation units undone.
        QList<QPair<int, int>> runs;
        // Each run is a pair of first sector and number of sectors, so three sectors from 200 on
        // are {200, 3}. The lists are compared in order, since the same runs in another order
        // would be another file.
        for (const QJsonValue &run : f.value(QStringLiteral("runs")).toArray())
            runs.append({run.toArray().at(0).toInt(), run.toArray().at(1).toInt()});
        if (runs != c.runs)
            return QStringLiteral("%1: the catalog's clusters are not the reader's").arg(e.name);
        // The script names its dumps by index entry: the first file's data are in "0", the
        // second's in "1". This is why the loop counter serves as the file name.
        const QByteArray data = testing::readTestFile(scratch.filePath(QString::number(i)));
        if (data != e.data)
            return QStringLiteral("%1: the reader's data differ (%2 bytes, %3 expected)")
                .arg(e.name)
                .arg(data.size())
                .arg(e.data.size());
        QString why;
        // `why` is filled in by fileOnDisk() and added to the message, so a file that could not be
        // read and one that was read differently can be told apart.
        const std::optional<TiFile> back = media::fileOnDisk(image, e.name, &why);
        if (!back || back->data != e.data || back->type != e.type || back->recordCount != e.recordCount ||
            back->eofOffset != e.eofOffset)
            return QStringLiteral("%1: fileOnDisk differs %2").arg(e.name, why);
    }
    return QString();
}

// One row for each format that the program can make, shared by roundTrips and fragmented. A format
// added to media::newDiskFormats() is tested by both without a change here. The tests get the name
// and look the format up again with format().
void geometries() {
    QTest::addColumn<QString>("format");
    for (const media::NewDiskFormat &f : media::newDiskFormats())
        QTest::newRow(qPrintable(f.name)) << f.name;
}

// Makes the edit that changeDisk() runs on the disk's image. The list is captured by value because
// callers pass temporary lists, and the closure must not depend on them. Without a second argument
// a name already on the disk is refused.
std::function<DiskEdit(const QByteArray &)> adding(const QList<TiFile> &files, OnExisting on = OnExisting::Refuse) {
    return [files, on](const QByteArray &image) { return media::addFiles(image, files, on); };
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot whose name ends in
// _data supplies the rows for the slot named before the suffix. The tests share no state: those
// that need a disk make their own in a temporary directory, so they can be run singly or
// reordered.
class TestTiFiles : public QObject {
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void hostNames();
    void tifilesRoundTrip();
    void lyingHeaders_data();
    void lyingHeaders();
    void text_data();
    void text();
    void roundTrips_data() { geometries(); }
    void roundTrips();
    void fragmented_data() { geometries(); }
    void fragmented();
    void fullIndexAndScatteredRoom();
    void clustersInAllocationUnits();
    void diskWrittenElsewhere();
    void badInput_data();
    void badInput();
    void refusedDisks_data();
    void refusedDisks();
    void failedWrites();
};

// The rows sit on both sides of the limits: ten characters pass and eleven do not, and the control
// characters are tried at 0x01 and at 0x7F, which lies apart from the others at the end of ASCII.
void TestTiFiles::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem"); // a part of the message, or empty
    QTest::newRow("ten characters") << "ABCDEFGHIJ"
                                    << "";
    QTest::newRow("signs and lower case") << "a_b-c$1"
                                          << "";
    QTest::newRow("empty") << ""
                           << "needs a name";
    QTest::newRow("eleven") << "ABCDEFGHIJK"
                            << "at most 10";
    QTest::newRow("blank") << "MY FILE"
                           << "no blank";
    QTest::newRow("period") << "A.B"
                            << "no period";
    QTest::newRow("control character") << QStringLiteral("AB\x01") << "no control";
    QTest::newRow("delete character") << QStringLiteral("AB\x7F") << "no control";
    QTest::newRow("not ASCII") << QStringLiteral("CAF\u00C9") << "only ASCII";
}

void TestTiFiles::names() {
    QFETCH(QString, name);
    QFETCH(QString, problem);
    // tiNameProblem() answers with an empty string for a good name. For a bad one a part of the
    // message is compared, so the wording around it may change without touching the rows.
    const QString found = media::tiNameProblem(name);
    if (problem.isEmpty())
        QCOMPARE(found, QString());
    else
        QVERIFY2(found.contains(problem), qPrintable(found));
}

void TestTiFiles::hostNames() {
    // A suggestion from the host is always a valid TI name.
    for (const QString &host :
         {QStringLiteral("readme.txt"), QStringLiteral("my long file name.dat"), QStringLiteral(".profile"),
          QStringLiteral("a.b.c"), QStringLiteral("\u00E9t\u00E9"), QStringLiteral("x\ty")}) {
        // Here the suggestion only has to be valid, whatever it is. The inputs are awkward ones: a
        // name that is nothing but an extension, several periods, letters outside ASCII and a tab.
        const QString ti = media::tiNameFromHost(host);
        QVERIFY2(media::tiNameProblem(ti).isEmpty(), qPrintable(host + " -> " + ti));
    }
    // The directory and the extension go and the letters become capitals.
    QCOMPARE(media::tiNameFromHost(QStringLiteral("/home/u/readme.txt")), QStringLiteral("README"));
    // Blanks become underscores before or as the name is cut to ten characters: MY_LONG_FI is
    // exactly ten long.
    QCOMPARE(media::tiNameFromHost(QStringLiteral("my long file name.dat")), QStringLiteral("MY_LONG_FI"));
    // Every character a TI name may hold that some host refuses, and the names Windows keeps for devices.
    QCOMPARE(media::hostNameFromTi(QStringLiteral("A/B\\C:D*E?")), QStringLiteral("A_B_C_D_E_"));
    QCOMPARE(media::hostNameFromTi(QStringLiteral("\"<>|")), QStringLiteral("____"));
    // A device name gets an underscore at its end. The match ignores case, as com1 shows, and
    // takes the whole name, so CONFIG stays as it is although it begins with CON.
    QCOMPARE(media::hostNameFromTi(QStringLiteral("CON")), QStringLiteral("CON_"));
    QCOMPARE(media::hostNameFromTi(QStringLiteral("com1")), QStringLiteral("com1_"));
    QCOMPARE(media::hostNameFromTi(QStringLiteral("CONFIG")), QStringLiteral("CONFIG"));
    QCOMPARE(media::hostNameFromTi(QStringLiteral("AB\x01")), QStringLiteral("AB_"));
}

// Writes each file with tiFilesBytes() and reads the bytes back with readTiFiles(). Nothing
// touches a disk here, so a failure lies in one of these two and not in the disk code.
void TestTiFiles::tifilesRoundTrip() {
    TiFile protectedVar = textFile(QStringLiteral("NOTES"), 40);
    protectedVar.isProtected = true;
    TiFile internalVar = textFile(QStringLiteral("SCORES"), 3);
    // The records of DIS/VAR and INT/VAR are laid out alike, so changing the type is enough to
    // make one from the other. The flags field is left alone, which means the type alone must
    // decide what the header says.
    internalVar.type = QStringLiteral("INT/VAR");
    // The fixed file has 300 records, more than one byte can count, so both bytes of the header's
    // record count have to be written and read. At two records a sector it fills 150 sectors.
    for (const TiFile &f : {media::programFile(noise(1000, 1), QStringLiteral("GAME")),
                            fixedFile(QStringLiteral("DATA"), true, 128, 300), protectedVar, internalVar}) {
        const media::TiFileRead back = media::readTiFiles(media::tiFilesBytes(f));
        QVERIFY2(back.file, qPrintable(f.name + ": " + back.error));
        QCOMPARE(back.file->name, f.name);
        QCOMPARE(back.file->type, f.type);
        QCOMPARE(back.file->isProtected, f.isProtected);
        QCOMPARE(back.file->recordLength, f.recordLength);
        QCOMPARE(back.file->recordCount, f.recordCount);
        QCOMPARE(back.file->eofOffset, f.eofOffset);
        QCOMPARE(back.file->data, f.data);
    }
}

// Each row takes a good TIFILES file and spoils one thing. The header is 128 bytes long, with the
// sector count at 0x08, flags at 0x0A, records per sector at 0x0B, the end-of-file offset at 0x0C,
// the record length at 0x0D, the record count from 0x0E and the name from 0x10.
void TestTiFiles::lyingHeaders_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    // 600 bytes fill three sectors, so this file has 128 + 768 = 896 bytes. The sizes in the
    // messages of the first rows leave the header out: 768 - 256 = 512 when cut off, and 768 + 256
    // = 1024 when a sector is added.
    const QByteArray program = media::tiFilesBytes(media::programFile(noise(600, 2), QStringLiteral("GAME")));
    const QByteArray fixed = media::tiFilesBytes(fixedFile(QStringLiteral("DATA"), false, 80, 10));
    const QByteArray variable = media::tiFilesBytes(textFile(QStringLiteral("TEXT"), 10));
    // Takes the bytes by value, so each row spoils a copy of its own and the three good files stay
    // intact for the rows that follow.
    auto with = [](QByteArray b, int at, int value) {
        b[at] = char(value);
        return b;
    };
    QTest::newRow("more sectors than the file holds") << with(program, 0x09, 4) << "gives 4 sectors (1024 bytes)";
    QTest::newRow("cut off") << program.left(program.size() - 256) << "the file holds 512 bytes";
    QTest::newRow("bytes after the sectors") << program + QByteArray(256, '\0') << "the file holds 1024 bytes";
    QTest::newRow("header cut off") << program.left(40) << "cut off after 40 bytes";
    // The sectors are cut off as well as the count set to zero. Header and size agree, and the
    // zero itself is what has to be refused.
    QTest::newRow("empty program") << program.left(128).replace(8, 2, QByteArray(2, '\0')) << "holds no sectors";
    // 0x05 is the program bit 0x01 with the unknown bit 0x04. The next row joins the program bit
    // with 0x80, the bit for variable records: both are known, but they exclude each other.
    QTest::newRow("flag no TI file has") << with(program, 0x0A, 0x05) << "bits no TI file has";
    QTest::newRow("a program that is variable too") << with(program, 0x0A, 0x81) << "a data file too";
    // The good file has 10 records of 80 bytes in 4 sectors. At three a sector, 4 sectors can hold
    // 10 to 12 records, so 40 are too many for them, and the 2 of the next row would need just one
    // sector.
    QTest::newRow("more records than its sectors hold") << with(fixed, 0x0E, 40) << "40 records of 80 bytes";
    QTest::newRow("fewer records than its sectors") << with(fixed, 0x0E, 2) << "2 records of 80 bytes";
    QTest::newRow("records per sector wrong") << with(fixed, 0x0B, 4) << "gives 4 records per sector";
    QTest::newRow("records of no length") << with(fixed, 0x0D, 0) << "records of 0 bytes";
    // Ten lines with a length byte each take 125 bytes, which fit in one sector. For variable
    // files the count at 0x0E is one of sectors and not of records, hence the message.
    QTest::newRow("variable file counting wrong") << with(variable, 0x0E, 3) << "gives 3 sectors but holds 1";
    QTest::newRow("end of file elsewhere") << with(variable, 0x0C, 7) << "end of file lies at byte 7";
    // Byte 128 is the first one after the header and so the length byte of the first record. 90 is
    // more than the record length of 80 that the header gives.
    QTest::newRow("record longer than its length") << with(variable, 128, 90) << "record of 90 bytes";
    // 0x11 is the second character of the name: GAME becomes a G, the control character and ME.
    // With the blank in the next row it reads "G ME"; a blank is padding after the name but not
    // allowed within it.
    QTest::newRow("control character in the name") << with(program, 0x11, 0x07) << "control character 0x07";
    QTest::newRow("blank inside the name") << with(program, 0x11, ' ') << "is no TI name";
}

void TestTiFiles::lyingHeaders() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    // A refusal must leave no file in the result, so that a caller who looks at the file alone
    // can't take a half-read one.
    const media::TiFileRead read = media::readTiFiles(bytes);
    QVERIFY(!read.file);
    QVERIFY2(read.error.contains(error), qPrintable(read.error));
}

// A row with an error expects no text back. For the others `back` can differ from the input,
// because records do not keep their line ends: each comes back with a single LF, also a last line
// that had none.
void TestTiFiles::text_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("split");
    QTest::addColumn<QByteArray>("back"); // as disVarText gives it, or empty when refused
    QTest::addColumn<QString>("error");
    const QByteArray line80(80, 'x'), line81(81, 'y');
    QTest::newRow("LF") << QByteArray("10 PRINT\n20 END\n") << false << QByteArray("10 PRINT\n20 END\n") << "";
    QTest::newRow("CR LF, no end on the last") << QByteArray("A\r\n\r\nB") << false << QByteArray("A\n\nB\n") << "";
    QTest::newRow("80 characters fit") << line80 + '\n' << false << line80 + '\n' << "";
    QTest::newRow("81 refused with its line") << "a\nb\n" + line81 + '\n'
                                              << false << QByteArray() << "Line 3 has 81 characters";
    // The 81 characters become a record of 80 and one of the single character left over, which
    // come back as two lines.
    QTest::newRow("81 split") << line81 + '\n'
                              << true << line81.left(80) + "\ny\n"
                              << "";
    // The length is given because a QByteArray made from a plain literal would end at the NUL, and
    // the row would test "ab" instead.
    QTest::newRow("a NUL is no text") << QByteArray("ab\0cd", 5) << false << QByteArray() << "control character 0x00";
    QTest::newRow("high bytes are no text")
        << QByteArray("ok\n\xC3\xA9t\xC3\xA9\n") << false << QByteArray() << "Line 2 holds the byte 0xc3";
    QTest::newRow("only line ends make empty records") << QByteArray("\n\n") << false << QByteArray("\n\n") << "";
    // 300 lines fill several sectors: no record crosses one.
    QTest::newRow("several sectors") << textLines(300) << false << textLines(300) << "";
}

void TestTiFiles::text() {
    QFETCH(QByteArray, text);
    QFETCH(bool, split);
    QFETCH(QByteArray, back);
    QFETCH(QString, error);
    const media::TiFileRead read =
        media::textAsDisVar80(text, QStringLiteral("TEXT"), split ? LongLines::Split : LongLines::Refuse);
    // Refused rows end here, as the checks below need a file.
    if (!error.isEmpty()) {
        QVERIFY(!read.file);
        QVERIFY2(read.error.contains(error), qPrintable(read.error));
        return;
    }
    QVERIFY2(read.file, qPrintable(read.error));
    QCOMPARE(read.file->type, QStringLiteral("DIS/VAR"));
    QCOMPARE(read.file->recordLength, 80);
    // A full record takes 81 bytes with its length byte, and 256 / 81 gives 3. This is the number
    // for records of full length, and a sector may hold more when they are shorter.
    QCOMPARE(read.file->recordsPerSector, 3);
    QCOMPARE(media::disVarText(*read.file).value_or("<none>"), back);
    // What the text makes is what a TIFILES reader takes without a doubt.
    QVERIFY(media::readTiFiles(media::tiFilesBytes(*read.file)).file);
    // The same bytes as a program are not offered as text: disVarText() goes by the file's type
    // and not by what its data look like.
    QVERIFY(!media::disVarText(media::programFile(text, QStringLiteral("P"))));
}

void TestTiFiles::roundTrips() {
    QFETCH(QString, format);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("disk.dsk"));
    // The leading colons are needed: QFETCH declares a local variable named format, which hides
    // the function of that name.
    QVERIFY(media::writeNewDisk(path, ::format(format), QStringLiteral("WORK"), false).ok);

    // Mirrors what the disk should hold. Each change that succeeds is repeated on this map, a
    // refused one is not, and checkDisk() then holds the disk against it.
    QMap<QString, TiFile> on;
    // A file without any sectors, made from a one-line text by clearing its data, count and end
    // offset together. It has a descriptor but no clusters.
    TiFile empty = textFile(QStringLiteral("EMPTY"), 1);
    empty.data.clear();
    empty.recordCount = 0;
    empty.eofOffset = 0;
    // 40 full sectors and 17 bytes, so the file takes 41 sectors and its end offset is 17. It is
    // protected before it is added, so the protection has to reach the disk along with the file.
    TiFile big = media::programFile(noise(40 * 256 + 17, 3), QStringLiteral("BIG"));
    big.isProtected = true;
    // The files are given out of order, with ZPROG first, so adding has to sort the index. RECORDS
    // has an odd count: 21 records at two a sector leave half of the eleventh sector unused.
    const QList<TiFile> first = {media::programFile(noise(1000, 4), QStringLiteral("ZPROG")),
                                 textFile(QStringLiteral("TEXT"), 120),
                                 fixedFile(QStringLiteral("RECORDS"), true, 128, 21), big, empty};
    for (const TiFile &f : first)
        on.insert(f.name, f);
    media::DiskChange change = media::changeDisk(path, adding(first));
    QVERIFY2(change.ok, qPrintable(change.error));
    QCOMPARE(change.catalog.files.size(), first.size());
    QString problem = checkDisk(path, on);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // A name already there is asked about, then replaced when the user says so.
    const TiFile newer = media::programFile(noise(3000, 5), QStringLiteral("ZPROG"));
    change = media::changeDisk(path, adding({newer}));
    QVERIFY(!change.ok);
    // A refusal for this reason names the files in question in `existing`, so the caller can ask
    // and then run the same change again with OnExisting::Replace, as is done next.
    QCOMPARE(change.existing, QStringList{QStringLiteral("ZPROG")});
    change = media::changeDisk(path, adding({newer}, OnExisting::Replace));
    QVERIFY2(change.ok, qPrintable(change.error));
    on.insert(newer.name, newer);
    problem = checkDisk(path, on);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Renamed to the front of the index, which is sorted again.
    change = media::changeDisk(path, [](const QByteArray &image) {
        return media::renameFile(image, QStringLiteral("ZPROG"), QStringLiteral("AAA"));
    });
    QVERIFY2(change.ok, qPrintable(change.error));
    // Both the key and the name inside the file have to change. checkDisk() pairs the files by key
    // order and then compares the name.
    TiFile renamed = on.take(QStringLiteral("ZPROG"));
    renamed.name = QStringLiteral("AAA");
    on.insert(renamed.name, renamed);
    problem = checkDisk(path, on);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // A protected file stays until it is unprotected.
    auto deleting = [](const QStringList &names) {
        return [names](const QByteArray &image) { return media::deleteFiles(image, names); };
    };
    // BIG is protected and TEXT is not, yet neither may go: a change is made as a whole or not at
    // all. The next checkDisk() still expects TEXT on the disk.
    change = media::changeDisk(path, deleting({QStringLiteral("BIG"), QStringLiteral("TEXT")}));
    QVERIFY(!change.ok);
    QVERIFY2(change.error.contains(QLatin1String("BIG is protected")), qPrintable(change.error));
    change = media::changeDisk(
        path, [](const QByteArray &image) { return media::setProtected(image, {QStringLiteral("BIG")}, false); });
    QVERIFY2(change.ok, qPrintable(change.error));
    on[QStringLiteral("BIG")].isProtected = false;
    problem = checkDisk(path, on);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    const int freeBefore = media::readDiskCatalog(path).freeSectors;
    change = media::changeDisk(path, deleting({QStringLiteral("BIG"), QStringLiteral("TEXT")}));
    QVERIFY2(change.ok, qPrintable(change.error));
    // Taken out of the map but kept, since the same file is added again below and its text
    // compared.
    const TiFile text = on.take(QStringLiteral("TEXT"));
    on.remove(QStringLiteral("BIG"));
    problem = checkDisk(path, on);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(media::readDiskCatalog(path).freeSectors > freeBefore);

    // Added again, and taken off as text as it came.
    change = media::changeDisk(path, adding({text}));
    QVERIFY2(change.ok, qPrintable(change.error));
    on.insert(text.name, text);
    problem = checkDisk(path, on);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QString why;
    // Read from the file on the disk and not taken from the map, so the text has gone the whole
    // way: lines to records, records to sectors, and back.
    const std::optional<TiFile> back = media::fileOnDisk(testing::readTestFile(path), QStringLiteral("TEXT"), &why);
    QVERIFY2(back, qPrintable(why));
    QCOMPARE(media::disVarText(*back).value_or("<none>"), textLines(120));
    // Extracted as TIFILES, it reads back as the same file.
    const media::TiFileRead again = media::readTiFiles(media::tiFilesBytes(*back));
    QVERIFY2(again.file, qPrintable(again.error));
    QCOMPARE(again.file->data, text.data);
}

void TestTiFiles::fragmented() {
    QFETCH(QString, format);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("disk.dsk"));
    QVERIFY(media::writeNewDisk(path, ::format(format), QStringLiteral("FRAG"), false).ok);
    // The number of sectors that one bit of the bitmap stands for on this format. Room is taken in
    // whole units, for descriptors as well as data, so the counts in this test are multiples of
    // it.
    const int unit = media::allocationUnit(::format(format).totalSectors());

    // Sixty one-sector files, then one that takes the rest: the disk is full.
    QMap<QString, TiFile> on;
    QList<TiFile> small;
    // The numbers are padded to two digits, F01 to F60, which keeps the order of the names the
    // same as that of the numbers. Each file takes one unit for its descriptor and one for its
    // data.
    for (int i = 1; i <= 60; ++i)
        small << media::programFile(noise(256, quint32(i)), QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')));
    media::DiskChange change = media::changeDisk(path, adding(small));
    QVERIFY2(change.ok, qPrintable(change.error));
    for (const TiFile &f : qAsConst(small))
        on.insert(f.name, f);
    // A file holds 4096 sectors at most, so a large disk takes two.
    const int freeSectors = media::readDiskCatalog(path).freeSectors;
    // One unit is held back for the descriptor. With 5000 sectors free and a unit of 4, the first
    // file gets 4096 sectors and the second 5000 - 4096 - 8 = 896, the 8 being the two
    // descriptors. Together that is 5000, so nothing stays free.
    const int firstFill = qMin(freeSectors - unit, 4096);
    QList<TiFile> fill = {media::programFile(noise(firstFill * 256, 99), QStringLiteral("FILL1"))};
    if (firstFill < freeSectors - unit)
        fill << media::programFile(noise((freeSectors - firstFill - 2 * unit) * 256, 98), QStringLiteral("FILL2"));
    change = media::changeDisk(path, adding(fill));
    QVERIFY2(change.ok, qPrintable(change.error));
    for (const TiFile &f : qAsConst(fill))
        on.insert(f.name, f);
    // The steps below depend on this being exactly zero. Any room left over would change the
    // message about lacking room and the number of pieces.
    QCOMPARE(media::readDiskCatalog(path).freeSectors, 0);

    // One sector more than there is: refused, with both counts, before anything is written.
    const QByteArray full = testing::readTestFile(path);
    // A single byte still needs a unit for data and a unit for the descriptor, which makes the 2 *
    // unit in the message.
    change = media::changeDisk(path, adding({media::programFile("x", QStringLiteral("MORE"))}));
    QVERIFY(!change.ok);
    QCOMPARE(change.error,
             QStringLiteral("The disk lacks room: the files need %1 sectors, 0 sectors are free.").arg(2 * unit));
    QCOMPARE(testing::readTestFile(path), full);

    // Every other small file goes: the room left is in pieces, and a file that takes all of it is spread over
    // them in order.
    QStringList gone;
    // Removes F02, F04 and so on to F60, 30 files of two units each, which is the 60 * unit
    // checked below. The odd ones stay between them and keep the free room apart.
    for (int i = 2; i <= 60; i += 2)
        gone << QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0'));
    change = media::changeDisk(path, [gone](const QByteArray &image) { return media::deleteFiles(image, gone); });
    QVERIFY2(change.ok, qPrintable(change.error));
    for (const QString &name : qAsConst(gone))
        on.remove(name);
    const int left = media::readDiskCatalog(path).freeSectors;
    QCOMPARE(left, 60 * unit);
    // All of the free room but one unit, which the descriptor of SPREAD itself needs.
    const TiFile spread = media::programFile(noise((left - unit) * 256, 7), QStringLiteral("SPREAD"));
    change = media::changeDisk(path, adding({spread}));
    QVERIFY2(change.ok, qPrintable(change.error));
    on.insert(spread.name, spread);
    const QString problem = checkDisk(path, on);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const media::DiskCatalog c = media::readDiskCatalog(path);
    QCOMPARE(c.freeSectors, 0);
    // The file holds 59 units of data, and more than thirty clusters prove that it really was
    // spread out and that the rows did not test one long run. checkDisk() has already made sure
    // that SPREAD is there, so the loop does find it.
    for (const media::DiskFile &f : c.files)
        if (f.name == QLatin1String("SPREAD"))
            QVERIFY2(f.clusters > 30, qPrintable(QString::number(f.clusters)));
}

void TestTiFiles::fullIndexAndScatteredRoom() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("disk.dsk"));
    QVERIFY(media::writeNewDisk(path, format(QStringLiteral("DSDD")), QStringLiteral("FULL"), false).ok);
    QMap<QString, TiFile> on;
    QList<TiFile> files;
    // The sizes run from 100 to 225 bytes, so each file has one sector of data and a different end
    // offset.
    for (int i = 0; i < 126; ++i)
        files << media::programFile(noise(100 + i, quint32(i)), QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')));
    // Of the 1440 sectors, 2 go to the volume block and the index, 2 to each of the 126 small
    // files and 1 to the descriptor of REST. That leaves 1185, so the disk and the index fill up
    // together.
    const int rest = 1440 - 2 - 2 * 126 - 1;
    files << media::programFile(noise(rest * 256, 500), QStringLiteral("REST"));
    media::DiskChange change = media::changeDisk(path, adding(files));
    QVERIFY2(change.ok, qPrintable(change.error));
    for (const TiFile &f : qAsConst(files))
        on.insert(f.name, f);
    QString problem = checkDisk(path, on);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // 127 files are all the index holds.
    const QByteArray before = testing::readTestFile(path);
    change = media::changeDisk(path, adding({media::programFile("x", QStringLiteral("ONEMORE"))}));
    QVERIFY(!change.ok);
    // The disk has no free sector either, so this also fixes which reason is given: the full index
    // and not the lack of room.
    QVERIFY2(change.error.contains(QLatin1String("holds 127 files")), qPrintable(change.error));
    QCOMPARE(testing::readTestFile(path), before);

    // Every other small file gone leaves its room in 78 pieces: more than a descriptor can list for one file.
    QStringList gone;
    // Removes N001, N003 and so on to N125: 63 files, which free 126 sectors.
    for (int i = 1; i < 126; i += 2)
        gone << QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0'));
    change = media::changeDisk(path, [gone](const QByteArray &image) { return media::deleteFiles(image, gone); });
    QVERIFY2(change.ok, qPrintable(change.error));
    for (const QString &name : qAsConst(gone))
        on.remove(name);
    const QByteArray scattered = testing::readTestFile(path);
    // 125 sectors and a descriptor make 126, exactly what is free. The count of sectors is
    // therefore enough, and the pieces alone are the reason to refuse. A descriptor lists its
    // clusters in three bytes each from 0x1C on, so it has room for (256 - 28) / 3 = 76.
    change = media::changeDisk(path, adding({media::programFile(noise(125 * 256, 8), QStringLiteral("WIDE"))}));
    QVERIFY(!change.ok);
    QVERIFY2(change.error.contains(QLatin1String("more pieces than its descriptor can list")),
             qPrintable(change.error));
    QCOMPARE(testing::readTestFile(path), scattered);
    problem = checkDisk(path, on);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// On a disk of 2880 sectors the bitmap and the data chains count units of two sectors: a file placed by hand at
// unit 100 lies at sector 200, as the independent reader finds it too.
void TestTiFiles::clustersInAllocationUnits() {
    QByteArray image = media::newDiskImage(format(QStringLiteral("DSDD 80 tracks")), QStringLiteral("BIG"));
    // Three sectors on purpose: an odd number in units of two leaves the last sector of the second
    // unit unused, which must count as taken but not as part of the file.
    const QByteArray data = noise(3 * 256, 11);
    // The descriptor is written byte by byte and not with the code under test. The name is padded
    // with blanks to ten, 0x0C holds the flags with the program bit, and 0x0F is the low byte of
    // the sector count. The end offset stays 0, which means that the last sector is full.
    QByteArray fdr(256, '\0');
    fdr.replace(0, 10, "HAND      ");
    fdr[0x0C] = 0x01;
    fdr[0x0F] = 3;
    // Unit 100, highest sector offset 2.
    fdr[0x1C] = 100;
    // A cluster packs two 12-bit numbers into three bytes. The start 0x064 puts 0x64 in the first
    // byte and 0 in the low half of the second; the offset 0x002 puts its 2 in the high half of
    // the second and 0 in the third. The offset counts the file's sectors from 0, so 2 means three
    // sectors.
    fdr[0x1D] = char(0x20);
    image.replace(2 * 256, 256, fdr);
    image.replace(200 * 256, data.size(), data);
    // The first index entry, high byte first. It holds the sector of the descriptor, 2, and not a
    // unit: the index counts in sectors also on a disk whose clusters count in units.
    image[256] = 0;
    image[257] = 2;
    image[0x38] = char(image.at(0x38) | 0x02); // unit 1: sectors 2 and 3
    // Unit 100 is bit 4 of byte 12 in the bitmap, and unit 101 is bit 5 of the same byte. Both are
    // taken although the file reaches only into the first sector of unit 101.
    image[0x38 + 100 / 8] = char(image.at(0x38 + 100 / 8) | 1 << (100 % 8));
    image[0x38 + 101 / 8] = char(image.at(0x38 + 101 / 8) | 1 << (101 % 8));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("disk.dsk"));
    QVERIFY(testing::writeTestFile(path, image));
    const media::DiskCatalog c = media::readDiskCatalog(path);
    QCOMPARE(c.problems, QStringList());
    QCOMPARE(c.files.size(), 1);
    QCOMPARE(c.files.first().runs, (QList<QPair<int, int>>{{200, 3}}));
    // Four units are in use: unit 0 with the volume block and index, unit 1 with the descriptor,
    // and 100 and 101 with the data. That is 8 sectors, so 2872 are free.
    QCOMPARE(c.freeSectors, 2880 - 2 * 4);
    QString why;
    QCOMPARE(media::fileOnDisk(image, QStringLiteral("HAND"), &why).value_or(TiFile()).data, data);
    TiFile hand = media::programFile(data, QStringLiteral("HAND"));
    const QString problem = checkDisk(path, {{hand.name, hand}});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// A disk another writer made (descriptors from sector 2 on, data scattered, a file fragmented): its files stay as
// they were through the changes, and MAME's floptool still takes it for a TI disk with its volume block.
void TestTiFiles::diskWrittenElsewhere() {
    using testing::tiFile;
    // The runs are pairs of first sector and length: 2 + 4 + 3 sectors make the 9 of FRAG. They
    // are far apart, so following the chain wrongly leads to other data.
    QByteArray image = testing::diskWith({tiFile("FRAG", 0x01, 0, 9, 0, 0, {{50, 2}, {300, 4}, {700, 3}}),
                                          tiFile("LIST", 0x00, 80, 4, 0, 10, {{20, 4}})});
    for (const int sector : {50, 51, 300, 301, 302, 303, 700, 701, 702, 20, 21, 22, 23})
        image.replace(sector * 256, 256, noise(256, quint32(sector)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("disk.dsk"));
    QVERIFY(testing::writeTestFile(path, image));
    QMap<QString, TiFile> on;
    for (const QString &name : {QStringLiteral("FRAG"), QStringLiteral("LIST")}) {
        QString why;
        const std::optional<TiFile> f = media::fileOnDisk(image, name, &why);
        QVERIFY2(f, qPrintable(why));
        on.insert(name, *f);
    }
    // The expected files came from fileOnDisk() itself, so one step is checked against the raw
    // image: the third sector of FRAG must be sector 300, where its second run begins.
    QCOMPARE(on.value(QStringLiteral("FRAG")).data.mid(2 * 256, 256), image.mid(300 * 256, 256));
    QString problem = checkDisk(path, on);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    const TiFile added = textFile(QStringLiteral("BOOK"), 400);
    QVERIFY(media::changeDisk(path, adding({added})).ok);
    on.insert(added.name, added);
    // The lambda's `image` is what the disk holds now and hides the outer one, which is still the
    // disk before BOOK was added. The new name sorts before BOOK, so the entry has to move in the
    // index.
    QVERIFY(media::changeDisk(path, [](const QByteArray &image) {
                return media::renameFile(image, QStringLiteral("LIST"), QStringLiteral("ALIST"));
            }).ok);
    TiFile list = on.take(QStringLiteral("LIST"));
    list.name = QStringLiteral("ALIST");
    on.insert(list.name, list);
    // Deleting the fragmented file has to free all three of its runs. checkDisk() would find a
    // forgotten one, as both readers check the bitmap against the files.
    QVERIFY(media::changeDisk(path, [](const QByteArray &image) {
                return media::deleteFiles(image, {QStringLiteral("FRAG")});
            }).ok);
    on.remove(QStringLiteral("FRAG"));
    problem = checkDisk(path, on);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    QProcess floptool;
    // floptool has to be installed and on the search path: if it can't be started,
    // waitForFinished() gives false and the test fails rather than being skipped.
    floptool.start(QStringLiteral("floptool"), {QStringLiteral("identify"), path});
    QVERIFY(floptool.waitForFinished(60000));
    const QString identified = QString::fromLocal8Bit(floptool.readAllStandardOutput());
    QVERIFY2(identified.contains(QRegularExpression(QStringLiteral(R"(\.\+\+\+\. - ti99 )"))), qPrintable(identified));
}

// `kind` tells badInput() how to make the input file. The two flags say what the user could be
// offered after the refusal: taking the file as a program, or splitting its long lines. A file
// with a TIFILES header that lies gets neither.
void TestTiFiles::badInput_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("couldBeProgram");
    QTest::addColumn<bool>("hasLongLines");
    QTest::newRow("lying sizes") << "lying sizes"
                                 << "gives 9 sectors" << false << false;
    QTest::newRow("impossible record count") << "records"
                                             << "200 records of 80 bytes" << false << false;
    QTest::newRow("unknown flags") << "flags"
                                   << "bits no TI file has" << false << false;
    QTest::newRow("control character in the header's name") << "header name"
                                                            << "control character 0x1b" << false << false;
    QTest::newRow("zero length") << "empty"
                                 << "in.bin is empty" << false << false;
    QTest::newRow("2 GiB") << "huge"
                           << "in.bin has 2097152 KiB, more than any TI disk holds" << false << false;
    QTest::newRow("fifo") << "fifo"
                          << "in.bin is not a regular file." << false << false;
    QTest::newRow("not there") << "missing"
                               << "in.bin is not there." << false << false;
    QTest::newRow("binary") << "binary"
                            << "neither a TIFILES file nor plain text: line 1 holds the control character 0x00." << true
                            << false;
    QTest::newRow("long line") << "long"
                               << "Line 2 has 90 characters" << false << true;
}

void TestTiFiles::badInput() {
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QFETCH(bool, couldBeProgram);
    QFETCH(bool, hasLongLines);
    QTemporaryDir dir;
    const QString disk = dir.filePath(QStringLiteral("disk.dsk")), in = dir.filePath(QStringLiteral("in.bin"));
    QVERIFY(media::writeNewDisk(disk, format(QStringLiteral("SSSD")), QStringLiteral("SAFE"), false).ok);
    const QByteArray before = testing::readTestFile(disk);
    // Ten records of 80 bytes in 4 sectors. The branches below overwrite one byte of it: 9 sectors
    // instead of 4, 0xC8 = 200 records instead of 10, a flag bit of 0x40, or an escape character
    // as the third letter of the name.
    QByteArray tifiles = media::tiFilesBytes(fixedFile(QStringLiteral("DATA"), false, 80, 10));
    // Declared out here so that the fifo lives until it has been checked after the read, and not
    // just to the end of its branch.
    std::unique_ptr<testing::ScopedFifo> fifo;
    if (kind == QLatin1String("lying sizes"))
        QVERIFY(testing::writeTestFile(in, tifiles.replace(9, 1, "\x09")));
    else if (kind == QLatin1String("records"))
        QVERIFY(testing::writeTestFile(in, tifiles.replace(0x0E, 1, "\xC8")));
    else if (kind == QLatin1String("flags"))
        QVERIFY(testing::writeTestFile(in, tifiles.replace(0x0A, 1, "\x40")));
    else if (kind == QLatin1String("header name"))
        QVERIFY(testing::writeTestFile(in, tifiles.replace(0x12, 1, "\x1B")));
    else if (kind == QLatin1String("empty"))
        QVERIFY(testing::writeTestFile(in, QByteArray()));
    else if (kind == QLatin1String("huge")) {
        // Sparse: refused by its size, never read.
        QFile huge(in);
        // The shift is done in 64 bits, as 2 << 30 does not fit into an int.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(2) << 30));
    } else if (kind == QLatin1String("fifo")) {
        // Reading from a fifo can wait without end for a writer, so the file has to be refused for
        // its kind before any read. The kind "missing" has no branch: nothing is written, and the
        // path leads nowhere.
        fifo = std::make_unique<testing::ScopedFifo>(in);
        QVERIFY(fifo->made());
    } else if (kind == QLatin1String("binary"))
        QVERIFY(testing::writeTestFile(in, QByteArray("\x00\x01\x02\xFF", 4)));
    else if (kind == QLatin1String("long"))
        QVERIFY(testing::writeTestFile(in, "short\n" + QByteArray(90, 'z') + "\n"));

    // The last argument is the consent to take any bytes as a program. It is false at first, so
    // that binary data are refused with an offer and not silently turned into a program.
    const media::HostFileRead read = media::readHostFile(in, LongLines::Refuse, false);
    QVERIFY(!read.file);
    QVERIFY2(read.error.contains(error), qPrintable(read.error));
    QCOMPARE(read.couldBeProgram, couldBeProgram);
    QCOMPARE(read.hasLongLines, hasLongLines);
    if (fifo)
        QVERIFY(!fifo->heldSomething());
    // What the user may ask for instead is then taken.
    if (couldBeProgram)
        QCOMPARE(media::readHostFile(in, LongLines::Refuse, true).file.value_or(TiFile()).type,
                 QStringLiteral("PROGRAM"));
    // The 90 characters become records of 80 and 10. With "short" and a length byte for each that
    // is 6 + 81 + 11 = 98 bytes, so one sector is enough.
    if (hasLongLines)
        QCOMPARE(media::readHostFile(in, LongLines::Split, false).file.value_or(TiFile()).sectors(), 1);
    QCOMPARE(testing::readTestFile(disk), before);
}

// In most rows the disk is what is wrong. In the row with a control character the disk is good and
// the file to be added is refused, which must leave the disk just as untouched.
void TestTiFiles::refusedDisks_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("damaged") << "damaged"
                             << "The disk is damaged, so nothing is written to it: The allocation bitmap";
    QTest::newRow("symbolic link") << "link"
                                   << "disk.dsk is a symbolic link";
    QTest::newRow("track dump") << "track dump"
                                << "This disk is a track dump";
    QTest::newRow("no TI disk") << "foreign"
                                << "No TI volume block in sector 0.";
    QTest::newRow("a file name with a control character") << "name"
                                                          << "no control characters";
    QTest::newRow("a fifo for the disk") << "fifo"
                                         << "is no regular file";
}

void TestTiFiles::refusedDisks() {
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QTemporaryDir dir;
    // changeDisk() is always given `path`. `real` is used when `path` is made from another file:
    // as the target of the symbolic link, or as the sector image from which the track dump is
    // converted.
    const QString path = dir.filePath(QStringLiteral("disk.dsk")), real = dir.filePath(QStringLiteral("real.dsk"));
    QByteArray image = media::newDiskImage(format(QStringLiteral("DSSD")), QStringLiteral("DISK"));
    std::unique_ptr<testing::ScopedFifo> fifo;
    TiFile file = media::programFile("hello", QStringLiteral("HELLO"));
    if (kind == QLatin1String("damaged")) {
        image[0x38] = 0; // sectors 0 and 1 marked free
    } else if (kind == QLatin1String("foreign")) {
        image.fill('\xE5');
    } else if (kind == QLatin1String("name")) {
        // The hex escape ends before the L, which is no hex digit. A letter from A to F in its
        // place would become part of the number.
        file.name = QStringLiteral("HE\x02LO");
    }
    if (kind == QLatin1String("track dump")) {
        QVERIFY(testing::writeTestFile(real, image));
        QString output;
        QVERIFY2(testing::convertToTrackDump(real, path, &output), qPrintable(output));
    } else if (kind == QLatin1String("link")) {
        QVERIFY(testing::writeTestFile(real, image));
        QVERIFY(QFile::link(real, path));
    } else if (kind == QLatin1String("fifo")) {
        fifo = std::make_unique<testing::ScopedFifo>(path);
        QVERIFY(fifo->made());
    } else {
        QVERIFY(testing::writeTestFile(path, image));
    }
    // The fifo is never read, by the test neither.
    const QByteArray before = fifo ? QByteArray() : testing::readTestFile(kind == QLatin1String("link") ? real : path);
    const media::DiskChange change = media::changeDisk(path, adding({file}));
    QVERIFY(!change.ok);
    QVERIFY2(change.error.contains(error), qPrintable(change.error));
    if (fifo)
        QVERIFY(!fifo->heldSomething());
    else
        QCOMPARE(testing::readTestFile(kind == QLatin1String("link") ? real : path), before);
}

void TestTiFiles::failedWrites() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("disk.dsk"));
    QVERIFY(media::writeNewDisk(path, format(QStringLiteral("SSSD")), QStringLiteral("DISK"), false).ok);
    const QByteArray before = testing::readTestFile(path);
    const TiFile file = media::programFile(noise(2000, 12), QStringLiteral("HELLO"));

    // A file size limit below the disk's: the write fails and the disk is as it was.
    struct rlimit old {};
    // The old limit is read first so that it can be put back. Going over the limit raises SIGXFSZ,
    // which ends the process by default; with the signal ignored, the write returns an error
    // instead, and that is the case to be tested.
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    media::DiskChange change = media::changeDisk(path, adding({file}));
    // Limit and handler are put back before anything is checked. QVERIFY returns from the function
    // when it fails, and the low limit would then stay in force for whatever the process writes
    // afterwards.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!change.ok);
    // Start and end are compared apart, because the reason between them may differ from system to
    // system.
    QVERIFY2(change.error.startsWith(QLatin1String("disk.dsk could not be written: ")) &&
                 change.error.endsWith(QLatin1String("The disk is as it was.")),
             qPrintable(change.error));
    QCOMPARE(testing::readTestFile(path), before);

    // A write that lands other bytes than it was given: the read-back finds it and the old disk goes back.
    const media::DiskWriter lying = [](const QString &p, const QByteArray &data, QString *error) {
        QByteArray other = data;
        // Sector 2 is where the descriptor of the first file on a new disk lies. 2000 bytes need 8
        // sectors, so the 9 is a real change and not the value that was there.
        other[2 * 256 + 0x0F] = 9; // the new file's sector count
        return host::writeWholeFile(p, other, error);
    };
    change = media::changeDisk(path, adding({file}), lying);
    QVERIFY(!change.ok);
    QCOMPARE(change.error, QStringLiteral("disk.dsk did not read back as written, so its old contents were put back."));
    // The writer above puts its 9 there whatever bytes it is given, so the old disk could not come
    // back whole through it. The comparison covers how the old contents are put back and not just
    // the message.
    QCOMPARE(testing::readTestFile(path), before);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTiFiles)
#include "test_ti_files.moc"
