// Floppy and hard disk images before the emulator gets them: the geometry of TI disk images built here (and
// what Debian's floptool makes of the same files), the drive types of the TI, CorComp, HFDC and BwG
// controllers that hold them, CHD headers (a real CHD from chdman), and the window: the drive type chosen
// for an image, the warnings and refusals at launch.
#include "machine/catalogue.h"
#include "media/disk_images.h"
#include "support/fakes.h"
#include "support/fifo.h"
#include "support/form_driver.h"
#include "support/test_files.h"
#include "ui_brambix.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QtTest>

using media::Density;
using media::DiskGeometry;
using testing::TestProgram;

// Lets a Density travel inside a QVariant, which is how Qt Test stores the values of a data table
// until QFETCH takes them out again.
Q_DECLARE_METATYPE(media::Density)

namespace {

// DiskProgram puts this path in force as the emulator, and started() compares it with the program
// of each recorded call, so both must use the same string.
const QString mame = QStringLiteral("/usr/games/mame");

using testing::sectorDump;

// All bytes are zero, so nothing in the content describes the disk and the geometry has to come
// from the length alone.
QByteArray trackDump(int size) {
    return QByteArray(size, '\0');
}

// The arguments are tracks, sides, sectors per track and the density code for block 0. With
// 256-byte sectors, 80 * 2 * 18 * 256 = 737280 bytes, which is 720 KiB.
const QByteArray dsqd = sectorDump(80, 2, 18, 2); // 720 KiB
const QByteArray dsdd = sectorDump(40, 2, 18, 2); // 360 KiB
const QByteArray dshd = sectorDump(80, 2, 36, 3); // 1440 KiB
const QByteArray sssd = sectorDump(40, 1, 9, 1);  // 90 KiB
// 80 tracks * 2 sides * 3253 bytes per track = 520480.
const QByteArray dssd80 = trackDump(520480);      // 80 tracks, FM, as a track dump

// What Debian's floptool identifies each file as: "ti99", "tdf", or "" for neither.
QMap<QString, QString> floptoolFormats(const QStringList &files) {
    QProcess floptool;
    // All files go into one call, so the output can hold several blocks of lines that have to be
    // told apart below.
    floptool.start(QStringLiteral("floptool"), QStringList{QStringLiteral("identify")} + files);
    floptool.waitForFinished(60000);
    QMap<QString, QString> formats;
    QString current;
    for (const QString &line : QString::fromLocal8Bit(floptool.readAllStandardOutput()).split('\n')) {
        // A line that names a file has the name before " : ". Only the first such separator
        // counts, and the name must not be empty.
        const int colon = line.indexOf(QLatin1String(" : "));
        // An indented line belongs to the file named last, so current stays as it is and a format
        // found there is booked under that file.
        if (colon > 0 && !line.startsWith(' '))
            current = line.left(colon).trimmed();
        // A file for which neither text appears gets no entry at all. The caller's value() then
        // returns an empty string, which compares equal to the "" in the test table.
        if (line.contains(QLatin1String("TI99 sector dump")))
            formats[current] = QStringLiteral("ti99");
        else if (line.contains(QLatin1String("TI99 track dump")))
            formats[current] = QStringLiteral("tdf");
    }
    return formats;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot with the same name plus _data first
// to fill its table. The first group asks the media functions directly, the second goes through a
// started window.
class TestMediaDisks : public QObject {
    Q_OBJECT

private slots:
    void geometry_data();
    void geometry();
    void driveTypes_data();
    void driveTypes();
    void chdHeaders();

    void choosingAnImageSetsADriveTypeThatHoldsIt();
    void launchKeepsTheDriveTypesAndWarns();
    void densityOfTheController();
    void launchWarnsWhereNoTypeFits();
    void launchRefusesMissingAndSharedImages();
    void hardDisksAreCheckedForTheirFile();
    void fifoAsAnImageIsNamedNotRead();
};

// Each row streams its values in the order of these columns and with their types, and geometry()
// fetches them by name. A new column therefore needs a value in the same place in every row and a
// QFETCH there.
void TestMediaDisks::geometry_data() {
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("trackDump");
    QTest::addColumn<int>("tracks");
    QTest::addColumn<int>("sides");
    QTest::addColumn<Density>("density");
    // Expected value of fromVolumeBlock: true where block 0 was believed, false where the size of
    // the file decided.
    QTest::addColumn<bool>("fromBlock0");
    QTest::addColumn<QString>("floptool");
    const auto S = Density::Single, D = Density::Double, H = Density::High;
    QTest::newRow("SSSD 90 KiB") << sssd << true << false << 40 << 1 << S << true << "ti99";
    // The last argument leaves out the description in block 0, so the same 92160 bytes must lead
    // to the same geometry by their size.
    QTest::newRow("SSSD 90 KiB, no block 0")
        << sectorDump(40, 1, 9, 1, false) << true << false << 40 << 1 << S << false << "ti99";
    QTest::newRow("DSSD 180 KiB") << sectorDump(40, 2, 9, 1) << true << false << 40 << 2 << S << true << "ti99";
    // 184320 bytes are 40 * 2 * 9 sectors but also 40 * 1 * 18. Without block 0 the double-sided,
    // single-density reading is the expected one.
    QTest::newRow("DSSD 180 KiB, no block 0")
        << sectorDump(40, 2, 9, 1, false) << true << false << 40 << 2 << S << false << "ti99";
    // The same size: only block 0 tells it from DSSD.
    QTest::newRow("SSDD 180 KiB") << sectorDump(40, 1, 18, 2) << true << false << 40 << 1 << D << true << "ti99";
    QTest::newRow("DSDD 360 KiB") << dsdd << true << false << 40 << 2 << D << true << "ti99";
    // 368640 bytes fit 40 tracks with 18 sectors as well as 80 tracks with 9. Without block 0 the
    // expected choice is 40 tracks in double density.
    QTest::newRow("DSDD 360 KiB, no block 0")
        << sectorDump(40, 2, 18, 2, false) << true << false << 40 << 2 << D << false << "ti99";
    // The same 368640 bytes as DSDD, so this row passes only if block 0 is read and believed.
    QTest::newRow("DSSD 80 tracks, 360 KiB")
        << sectorDump(80, 2, 9, 1) << true << false << 80 << 2 << S << true << "ti99";
    QTest::newRow("DSQD 720 KiB") << dsqd << true << false << 80 << 2 << D << true << "ti99";
    QTest::newRow("DSQD 720 KiB, no block 0")
        << sectorDump(80, 2, 18, 2, false) << true << false << 80 << 2 << D << false << "ti99";
    QTest::newRow("DSHD 1440 KiB") << dshd << true << false << 80 << 2 << H << true << "ti99";
    // A density code of 0 does not discredit the rest of block 0: fromBlock0 stays true, and 18
    // sectors per track are expected to count as double density.
    QTest::newRow("density byte left empty")
        << sectorDump(40, 2, 18, 0) << true << false << 40 << 2 << D << true << "ti99";
    // Block 0 claims 80 tracks for a 360 KiB file: the size wins.
    QByteArray lying = dsdd;
    // Byte 0x11 of block 0 holds the number of tracks. 80 * 2 * 18 * 256 would be 737280 bytes
    // while the file has 368640, so the whole block is set aside and fromBlock0 is expected to be
    // false.
    lying[0x11] = char(80);
    QTest::newRow("block 0 against the size") << lying << true << false << 40 << 2 << D << false << "ti99";
    // 40 * 2 * 3253 = 260240. Track dumps carry no block 0 at the start, so fromBlock0 is false in
    // each of these rows.
    QTest::newRow("track dump DSSD 40 tracks") << trackDump(260240) << true << true << 40 << 2 << S << false << "tdf";
    QTest::newRow("track dump DSSD 80 tracks") << dssd80 << true << true << 80 << 2 << S << false << "tdf";
    // Double density has longer tracks: 40 * 2 * 6872 = 549760, and twice that for 80 tracks in
    // the next row.
    QTest::newRow("track dump DSDD 40 tracks") << trackDump(549760) << true << true << 40 << 2 << D << false << "tdf";
    QTest::newRow("track dump DSDD 80 tracks") << trackDump(1099520) << true << true << 80 << 2 << D << false << "tdf";
    // A third track length, 40 * 2 * 6144 = 491520. It is still expected to be a track dump and
    // not a sector dump.
    QTest::newRow("track dump, 16 sectors, 40 tracks")
        << trackDump(491520) << true << true << 40 << 2 << D << false << "tdf";
    // 100000 is not a multiple of 256, so it cannot be whole sectors. For rows with known set to
    // false, geometry() returns before it looks at tracks, sides, density and fromBlock0, so those
    // values are only fillers.
    QTest::newRow("no TI size") << QByteArray(100000, '\0') << false << false << 0 << 0 << S << false << "";
    // An empty file must give no geometry at all, rather than one with zero tracks.
    QTest::newRow("empty") << QByteArray() << false << false << 0 << 0 << S << false << "";
}

void TestMediaDisks::geometry() {
    QFETCH(QByteArray, image);
    QFETCH(bool, known);
    // Within this function the fetched value hides the trackDump() helper of the same name.
    QFETCH(bool, trackDump);
    QFETCH(int, tracks);
    QFETCH(int, sides);
    QFETCH(Density, density);
    QFETCH(bool, fromBlock0);
    QFETCH(QString, floptool);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("image.dsk"));
    QVERIFY(testing::writeTestFile(file, image));
    // This goes through a file on disk, unlike driveTypes(), which hands the first bytes and the
    // size to diskGeometry() itself.
    const std::optional<DiskGeometry> g = media::readDiskGeometry(file);
    // Compared before anything reads *g, since an empty optional must not be dereferenced.
    QCOMPARE(g.has_value(), known);
    // The emulator's own tool reads the file as the same kind of TI image, or as none.
    QCOMPARE(floptoolFormats({file}).value(file), floptool);
    // Reached without a geometry only where the row expects none, because the comparison above has
    // already ended the test otherwise.
    if (!g)
        return;
    QCOMPARE(g->format == DiskGeometry::Format::TrackDump, trackDump);
    QCOMPARE(g->tracks, tracks);
    QCOMPARE(g->sides, sides);
    QCOMPARE(g->density, density);
    QCOMPARE(g->fromVolumeBlock, fromBlock0);
}

// Each row gives the types a controller offers, the type now set and an image. The lists come from
// the catalogue, so a change to a controller's types there can change what these rows should
// expect.
void TestMediaDisks::driveTypes_data() {
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("better"); // empty: keep the current type
    QTest::addColumn<bool>("holds");     // whether the type then in force holds the image
    const QStringList ti = machine::driveTypes(machine::tiFdcCard);
    const QStringList corcomp = machine::driveTypes(QStringLiteral("CorComp Disk Controller Card"));
    const QStringList hfdc = machine::driveTypes(machine::hfdcCard);
    const QStringList bwg = machine::driveTypes(machine::bwgCard);
    QTest::newRow("TI: DSDD fits") << ti << "525dd" << dsdd << "" << true;
    // The type stays although it does not fit: with nothing better to offer, better is empty and
    // holds is false.
    QTest::newRow("TI: DSQD has no drive") << ti << "525dd" << dsqd << "" << false;
    // A 35dd drive would hold this image too, as the next row shows, but coming from 525dd the
    // 5.25-inch type is expected.
    QTest::newRow("CorComp: DSQD to the 5.25-inch 80-track drive") << corcomp << "525dd" << dsqd << "525qd" << true;
    QTest::newRow("CorComp: DSQD in 35dd stays") << corcomp << "35dd" << dsqd << "" << true;
    // The number of tracks decides here, not the density: the image is single density, yet its 80
    // tracks are too many for 525dd.
    QTest::newRow("CorComp: 80-track track dump") << corcomp << "525dd" << dssd80 << "525qd" << true;
    QTest::newRow("CorComp: DSHD has no drive") << corcomp << "525dd" << dshd << "" << false;
    QTest::newRow("BwG: DSHD has no drive") << bwg << "525qd" << dshd << "" << false;
    QTest::newRow("BwG: SSSD fits everywhere") << bwg << "35dd" << sssd << "" << true;
    QTest::newRow("HFDC: DSHD to 35hd") << hfdc << "525dd" << dshd << "35hd" << true;
    // 35hd would hold 720 KiB as well. The row pins down that the high-density type is not chosen
    // where 525qd is enough.
    QTest::newRow("HFDC: DSQD to 525qd, not 35hd") << hfdc << "525dd" << dsqd << "525qd" << true;
    QTest::newRow("HFDC: DSHD from 35dd") << hfdc << "35dd" << dshd << "35hd" << true;
    // The list is written out here so that the number of sides is the only thing that separates
    // the two types.
    QTest::newRow("single-sided drive, double-sided image")
        << QStringList{"525sssd", "525sd"} << "525sssd" << sectorDump(40, 2, 9, 1) << "525sd" << true;
    // driveCapacity() knows nothing of 8dsdd, so no better type is proposed and the type counts as
    // holding the image, even with 1440 KiB.
    QTest::newRow("a type not known here is not judged") << corcomp << "8dsdd" << dshd << "" << true;
}

void TestMediaDisks::driveTypes() {
    QFETCH(QStringList, offered);
    QFETCH(QString, current);
    QFETCH(QByteArray, image);
    QFETCH(QString, better);
    QFETCH(bool, holds);
    // Only block 0, the first 256 bytes, is passed on, so the full size has to be given
    // separately. It would otherwise be lost with the cut.
    const std::optional<DiskGeometry> g = media::diskGeometry(image.left(256), image.size());
    QVERIFY(g);
    QCOMPARE(media::betterDriveType(offered, current, *g), better);
    const QString inForce = better.isEmpty() ? current : better;
    // A type without a known capacity passes through the second half. For 8dsdd, driveCapacity()
    // is empty and the result is true; for 525dd with a DSQD image the capacity is known,
    // driveHolds() is false, and so is the result.
    QCOMPARE(media::driveHolds(inForce, *g) || !media::driveCapacity(inForce), holds);
}

// Checks chdHeaderOk() against one image made by chdman and against three paths it must turn down:
// other content, a file that is too short, and no file.
void TestMediaDisks::chdHeaders() {
    QTemporaryDir dir;
    const QString chd = dir.filePath(QStringLiteral("real.chd"));
    QProcess chdman;
    // Makes a blank, uncompressed hard disk of 20 cylinders, 2 heads and 32 sectors of 256 bytes,
    // which is 327680 bytes of disk. The numbers are small only to keep the file small.
    chdman.start(QStringLiteral("chdman"), {"createhd", "-o", chd, "-chs", "20,2,32", "-ss", "256", "-c", "none"});
    QVERIFY(chdman.waitForFinished(60000));
    QCOMPARE(chdman.exitCode(), 0);
    QVERIFY(media::chdHeaderOk(chd));
    QVERIFY(testing::writeTestFile(dir.filePath(QStringLiteral("raw.hd")), dsdd));
    QVERIFY(!media::chdHeaderOk(dir.filePath(QStringLiteral("raw.hd"))));
    // These five bytes are how a CHD begins, but the file ends within the signature, so a matching
    // start alone must not be enough.
    QVERIFY(testing::writeTestFile(dir.filePath(QStringLiteral("short.chd")), "MComp"));
    QVERIFY(!media::chdHeaderOk(dir.filePath(QStringLiteral("short.chd"))));
    QVERIFY(!media::chdHeaderOk(dir.filePath(QStringLiteral("missing.chd"))));
}

namespace {

// A started window on the TI-99/4A with a controller in slot 8 and a disk folder.
struct DiskProgram : TestProgram {
    // Starts the window first, as the settings and widgets used below belong to it. The emulator
    // folder and the disk folder are both made on disk, and the tests may then name images without
    // a path.
    explicit DiskProgram(const QString &controller, const QString &system = "TI-99/4A Home Computer US") {
        Main &w = start();
        QDir().mkpath(path(QStringLiteral("emu")));
        testing::putInForce(w, &host::Settings::mmdir, path(QStringLiteral("emu")));
        testing::putInForce(w, &host::Settings::mexec, mame);
        disks = path(QStringLiteral("my disks"));
        QDir().mkpath(disks);
        // Images named without a path are looked up in this folder, which is where disk() writes
        // them.
        widget<QLineEdit>(QStringLiteral("lineEditdiskdir"))->setText(disks);
        testing::pick(widget<QComboBox>(QStringLiteral("comborom")), system);
        testing::pick(widget<QComboBox>(QStringLiteral("comboslot8")), controller);
    }
    // Returns the full path, which is what a file dialog would answer. Tests that type the bare
    // name into a field ignore it.
    QString disk(const QString &name, const QByteArray &content) {
        testing::writeTestFile(disks + '/' + name, content);
        return disks + '/' + name;
    }
    // Drives are counted from 1, as in the names of the widgets.
    QComboBox *type(int drive) { return widget<QComboBox>(QStringLiteral("combodsk%1").arg(drive)); }
    QLineEdit *image(int drive) { return widget<QLineEdit>(QStringLiteral("lineEditdsk%1").arg(drive)); }
    void launch() { testing::click(widget<QPushButton>(QStringLiteral("buttonlaunch"))); }
    // Counts only detached calls of the emulator, so other processes the program may run do not
    // appear as a launch.
    QList<host::ProcessSpec> started() const {
        QList<host::ProcessSpec> specs;
        for (const auto &call : processes.callsNow())
            if (call.detached && call.spec.program == mame)
                specs << call.spec;
        return specs;
    }
    QString status() { return window->statusBar()->currentMessage(); }
    QString disks;
};

// The drive type argument of a controller's drive in the command.
QString typeInCommand(const QStringList &args, const QString &driveConnector) {
    // The type follows its connector as the next argument: after "-ioport:peb:slot8:hfdc:f1" comes
    // "525dd". If the connector were the last argument, value() would give an empty string.
    return args.value(int(args.indexOf(driveConnector)) + 1);
}

} // namespace

void TestMediaDisks::choosingAnImageSetsADriveTypeThatHoldsIt() {
    DiskProgram p(QStringLiteral("CorComp Disk Controller Card"));
    // The answer has to be queued before the click, because the click opens the faked file dialog
    // at once.
    p.dialogs.fileAnswers << p.disk(QStringLiteral("big.dsk"), dsqd);
    p.widget<QPushButton>(QStringLiteral("buttondsk1"))->click();
    // The file lies in the disk folder, so the field shows only its name.
    QCOMPARE(p.image(1)->text(), QStringLiteral("big.dsk"));
    QCOMPARE(p.type(1)->currentText(), QStringLiteral("525qd"));
    QVERIFY2(p.status().contains(QLatin1String("525qd")) && p.status().contains(QLatin1String("80 tracks")),
             qPrintable(p.status()));

    // An image the drive holds leaves the type and says nothing.
    p.window->statusBar()->clearMessage();
    p.dialogs.fileAnswers << p.disk(QStringLiteral("small.dsk"), dsdd);
    p.widget<QPushButton>(QStringLiteral("buttondsk2"))->click();
    QCOMPARE(p.type(2)->currentText(), QStringLiteral("525dd"));
    QCOMPARE(p.status(), QString());

    // The TI controller has no drive for it: the type stays and the status bar says why.
    DiskProgram ti(machine::tiFdcCard);
    ti.dialogs.fileAnswers << ti.disk(QStringLiteral("big.dsk"), dsqd);
    ti.widget<QPushButton>(QStringLiteral("buttondsk1"))->click();
    QCOMPARE(ti.type(1)->currentText(), QStringLiteral("525dd"));
    QVERIFY2(ti.status().contains(QLatin1String("cannot hold")), qPrintable(ti.status()));
    QVERIFY(ti.dialogs.problems().isEmpty() && p.dialogs.problems().isEmpty());
}

void TestMediaDisks::launchKeepsTheDriveTypesAndWarns() {
    // As a favorite leaves it: the images named, the controller's default type. The form's types go into the
    // command as they are, after a warning that names the types that would hold each image.
    for (int answer : {1, 0}) {
        // A new program for each answer, so that boxes and started processes of the first round do
        // not count in the second.
        DiskProgram p(machine::hfdcCard);
        p.disk(QStringLiteral("hd.dsk"), dshd);
        p.disk(QStringLiteral("qd.dsk"), dsqd);
        p.image(1)->setText(QStringLiteral("hd.dsk"));
        p.image(2)->setText(QStringLiteral("qd.dsk"));
        // The answer is an index into the choices of the box: 0 is "Launch Anyway", 1 is "Cancel".
        p.dialogs.choiceAnswers << answer;
        p.launch();
        // Both drives are reported in a single box, so one answer settles the launch.
        QCOMPARE(p.dialogs.boxes.size(), 1);
        const QString text = p.dialogs.boxes[0].text;
        for (const char *part :
             {"Floppy drive 1 (525dd) cannot hold hd.dsk", "Drive types that would: 35hd.",
              "Floppy drive 2 (525dd) cannot hold qd.dsk", "Drive types that would: 35dd, 35hd, 525qd."})
            QVERIFY2(text.contains(QLatin1String(part)), qPrintable(text));
        QCOMPARE(p.started().size(), answer == 0 ? 1 : 0);
        if (answer == 0) {
            const QStringList args = p.started()[0].arguments;
            // The HFDC names its connectors f1, f2 and so on, counted like the drives in the
            // window. The CorComp card below counts from 0, so its connector 0 is drive 1.
            QCOMPARE(typeInCommand(args, "-ioport:peb:slot8:hfdc:f1"), QStringLiteral("525dd"));
            QCOMPARE(typeInCommand(args, "-ioport:peb:slot8:hfdc:f2"), QStringLiteral("525dd"));
        }
        QCOMPARE(p.type(1)->currentText(), QStringLiteral("525dd"));
        QVERIFY(p.dialogs.problems().isEmpty());
    }
    // A type set back by hand after the image chose one: kept, said at once, and the earlier note is gone.
    DiskProgram p(QStringLiteral("CorComp Disk Controller Card"));
    p.dialogs.fileAnswers << p.disk(QStringLiteral("big.dsk"), dsqd);
    p.widget<QPushButton>(QStringLiteral("buttondsk1"))->click();
    QVERIFY2(p.status().startsWith(QLatin1String("Floppy drive 1 set to 525qd")), qPrintable(p.status()));
    QVERIFY(testing::choose(p.type(1), QStringLiteral("525dd")));
    QVERIFY2(p.status().startsWith(QLatin1String("Floppy drive 1 (525dd) cannot hold big.dsk")),
             qPrintable(p.status()));
    // 35dd holds 80 tracks in double density, so the warning must vanish from the status bar as
    // soon as the type fits.
    QVERIFY(testing::choose(p.type(1), QStringLiteral("35dd")));
    QCOMPARE(p.status(), QString());
    // Back to the type that does not fit, so that the launch below has something to ask about.
    QVERIFY(testing::choose(p.type(1), QStringLiteral("525dd")));
    p.dialogs.choiceAnswers << 0;
    p.launch();
    QCOMPARE(p.dialogs.boxes.size(), 1);
    QVERIFY(p.dialogs.boxes[0].text.contains(QLatin1String("Floppy drive 1 (525dd) cannot hold big.dsk")));
    QCOMPARE(p.started().size(), 1);
    QCOMPARE(typeInCommand(p.started()[0].arguments, "-ioport:peb:slot8:ccdcc:0"), QStringLiteral("525dd"));
    QCOMPARE(p.type(1)->currentText(), QStringLiteral("525dd"));
    QVERIFY(p.dialogs.problems().isEmpty());
}

void TestMediaDisks::densityOfTheController() {
    // The TI card reads single density only, whatever its drives hold; the others read it.
    for (const QString &controller : {machine::tiFdcCard, QStringLiteral("CorComp Disk Controller Card")}) {
        DiskProgram p(controller);
        p.disk(QStringLiteral("dd.dsk"), dsdd);
        p.disk(QStringLiteral("sd.dsk"), sssd);
        // The single-density image goes into drive 1 of both controllers, to show that the warning
        // picks out drive 2 alone.
        p.image(1)->setText(QStringLiteral("sd.dsk"));
        p.image(2)->setText(QStringLiteral("dd.dsk"));
        const bool warned = controller == machine::tiFdcCard;
        // An answer is queued only for the TI card, whose box is then cancelled. With the CorComp
        // card no box may appear and the emulator starts.
        if (warned)
            p.dialogs.choiceAnswers << 1;
        p.launch();
        QCOMPARE(p.dialogs.boxes.size(), warned ? 1 : 0);
        QCOMPARE(p.started().size(), warned ? 0 : 1);
        if (warned) {
            const QString text = p.dialogs.boxes[0].text;
            // The drive type is no cause here, since 525dd holds 360 KiB. The text must therefore
            // blame the card and give the geometry of the image.
            QVERIFY2(text.contains("The TI-99 Standard DS/SD Disk Controller Card reads single density only; dd.dsk in "
                                   "floppy drive 2 is 40 tracks, double-sided, double density"),
                     qPrintable(text));
            QVERIFY(text.contains("Controllers that read it: CorComp Disk Controller Card"));
            QVERIFY(!text.contains("sd.dsk"));
        }
        QVERIFY(p.dialogs.problems().isEmpty());
    }
}

void TestMediaDisks::launchWarnsWhereNoTypeFits() {
    // No type of the controller holds the image: asked, naming the drive, the geometry and what would fit.
    for (int answer : {1, 0}) {
        DiskProgram p(machine::tiFdcCard);
        p.disk(QStringLiteral("qd.dsk"), dsqd);
        p.disk(QStringLiteral("odd.img"), QByteArray(100000, 'x')); // no geometry known: no word about it
        p.image(1)->setText(QStringLiteral("odd.img"));
        p.image(2)->setText(QStringLiteral("qd.dsk"));
        p.dialogs.choiceAnswers << answer;
        p.launch();
        QCOMPARE(p.dialogs.boxes.size(), 1);
        const testing::FakeDialogs::Box box = p.dialogs.boxes[0];
        QCOMPARE(box.title, QStringLiteral("Verify!"));
        QCOMPARE(box.choices, (QStringList{"Launch Anyway", "Cancel"}));
        // The types listed are ones that would hold the image, although the TI card does not offer
        // them for its drives.
        for (const char *part : {"Floppy drive 2 (525dd)", "qd.dsk", "80 tracks, double-sided, double density",
                                 "35dd, 525qd", "TI-99 Standard DS/SD Disk Controller Card"})
            QVERIFY2(box.text.contains(QLatin1String(part)), qPrintable(box.text));
        QVERIFY(!box.text.contains(QLatin1String("odd.img")));
        QCOMPARE(p.started().size(), answer == 0 ? 1 : 0);
        QVERIFY(p.dialogs.problems().isEmpty());
    }
    // The Hexbus unit's drives take one type only.
    DiskProgram hexbus(machine::tiFdcCard, QStringLiteral("TI-99/8 Home Computer US"));
    hexbus.widget<QCheckBox>(QStringLiteral("checkBoxhexbusfloppy"))->setChecked(true);
    // The same image as above, but the warning must now speak of the Hexbus unit instead of the
    // card in slot 8.
    hexbus.disk(QStringLiteral("qd.dsk"), dsqd);
    hexbus.image(1)->setText(QStringLiteral("qd.dsk"));
    hexbus.dialogs.choiceAnswers << 1;
    hexbus.launch();
    QCOMPARE(hexbus.dialogs.boxes.size(), 1);
    QVERIFY2(hexbus.dialogs.boxes[0].text.contains(QLatin1String("Hexbus floppy unit")),
             qPrintable(hexbus.dialogs.boxes[0].text));
    QCOMPARE(hexbus.started().size(), 0);
}

void TestMediaDisks::launchRefusesMissingAndSharedImages() {
    struct Case {
        const char *label;
        QStringList fields; // drives 1..4
        QStringList named;  // what the box must name
    };
    // The fields fill the drives from 1 upward, and drives beyond the list are left alone. An
    // empty string leaves a gap, so the second case pairs drives 1 and 3.
    const QList<Case> cases{
        {"missing", {"a.dsk", "gone.dsk"}, {"floppy drive 2", "/gone.dsk"}},
        {"one file in two drives", {"a.dsk", "", "a.dsk"}, {"Floppy drive 1 and floppy drive 3", "/a.dsk"}},
        {"the same file by its full path", {"a.dsk", "<full>"}, {"floppy drive 2", "/a.dsk"}},
        {"the same file through a link", {"a.dsk", "link.dsk"}, {"floppy drive 2", "link.dsk"}},
    };
    for (const Case &c : cases) {
        DiskProgram p(QStringLiteral("CorComp Disk Controller Card"));
        const QString a = p.disk(QStringLiteral("a.dsk"), dsdd);
        // The link is made in every case, though only the last one uses it. It has another name
        // but leads to the same file, so comparing the texts of the fields would not find the
        // clash.
        QVERIFY(QFile::link(a, p.disks + QStringLiteral("/link.dsk")));
        // "<full>" stands for the full path of a.dsk, which is not known until the program has
        // made its folder.
        for (int n = 0; n < c.fields.size(); ++n)
            p.image(n + 1)->setText(c.fields[n] == QLatin1String("<full>") ? a : c.fields[n]);
        p.launch();
        QVERIFY2(p.dialogs.boxes.size() == 1, c.label);
        const testing::FakeDialogs::Box box = p.dialogs.boxes[0];
        QCOMPARE(box.title, QStringLiteral("Error!"));
        // With Ok as the only button there is no way to launch anyway, which is why no answer is
        // queued.
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        for (const QString &part : c.named)
            QVERIFY2(box.text.contains(part), qPrintable(QStringLiteral("%1: %2").arg(c.label, box.text)));
        QVERIFY2(p.started().isEmpty(), c.label);
    }
}

void TestMediaDisks::hardDisksAreCheckedForTheirFile() {
    DiskProgram p(machine::hfdcCard);
    const QString chd = p.disks + QStringLiteral("/real disk.chd");
    QProcess chdman;
    chdman.start(QStringLiteral("chdman"), {"createhd", "-o", chd, "-chs", "20,2,32", "-ss", "256", "-c", "none"});
    QVERIFY(chdman.waitForFinished(60000));
    QCOMPARE(chdman.exitCode(), 0);
    // A floppy sector dump serves as a file that exists but has no CHD header.
    const QString raw = p.disk(QStringLiteral("raw.hd"), dsdd);
    p.widget<QLineEdit>(QStringLiteral("lineEdithd1"))->setText(chd);
    p.widget<QLineEdit>(QStringLiteral("lineEdithd2"))->setText(raw);

    // Cancels, so a file with the wrong content is only asked about, while the missing file
    // further down is refused outright.
    p.dialogs.choiceAnswers << 1;
    p.launch();
    QCOMPARE(p.dialogs.boxes.size(), 1);
    QCOMPARE(p.dialogs.boxes[0].title, QStringLiteral("Verify!"));
    QVERIFY2(p.dialogs.boxes[0].text.contains(QLatin1String("hard disk 2 of the Myarc HFDC")) &&
                 p.dialogs.boxes[0].text.contains(raw) && !p.dialogs.boxes[0].text.contains(chd),
             qPrintable(p.dialogs.boxes[0].text));
    QVERIFY(p.started().isEmpty());

    // A missing one is refused, whatever else is asked.
    p.dialogs.clear();
    p.widget<QLineEdit>(QStringLiteral("lineEdithd3"))->setText(p.disks + QStringLiteral("/gone.chd"));
    p.launch();
    QCOMPARE(p.dialogs.boxes.size(), 1);
    QCOMPARE(p.dialogs.boxes[0].title, QStringLiteral("Error!"));
    QVERIFY(p.dialogs.boxes[0].text.contains(QLatin1String("hard disk 3 of the Myarc HFDC")));
    QVERIFY(p.started().isEmpty());

    // Only real CHDs: started without a word.
    p.dialogs.clear();
    p.widget<QLineEdit>(QStringLiteral("lineEdithd2"))->clear();
    p.widget<QLineEdit>(QStringLiteral("lineEdithd3"))->clear();
    p.launch();
    QVERIFY(p.dialogs.boxes.isEmpty());
    QCOMPARE(p.started().size(), 1);
    // contains() looks for an argument equal to the whole path, so the space in "real disk.chd"
    // must not have split it in two.
    QVERIFY(p.started()[0].arguments.contains(chd));
}

// A fifo (or another file that is no regular file) chosen as an image is never opened, as reading it would wait
// for a writer with the window: choosing it changes nothing, and the launch names it and refuses.
void TestMediaDisks::fifoAsAnImageIsNamedNotRead() {
    DiskProgram p(QStringLiteral("CorComp Disk Controller Card"));
    const QString floppy = p.disks + QStringLiteral("/pipe.dsk"), hard = p.disks + QStringLiteral("/pipe.chd");
    // Declared after p and therefore destroyed before it, while the folder that holds them still
    // belongs to a living program.
    testing::ScopedFifo floppyFifo(floppy), hardFifo(hard);
    QVERIFY(floppyFifo.made() && hardFifo.made());
    // Both readers must come back with nothing. If either opened the fifo for reading, the test
    // would hang here instead of failing.
    QVERIFY(!media::readDiskGeometry(floppy));
    QVERIFY(!media::chdHeaderOk(hard));

    p.dialogs.fileAnswers << floppy;
    p.widget<QPushButton>(QStringLiteral("buttondsk1"))->click();
    // The name is still taken over into the field. Only the type stays at its default, as there is
    // no geometry to judge it by.
    QCOMPARE(p.image(1)->text(), QStringLiteral("pipe.dsk"));
    QCOMPARE(p.type(1)->currentText(), QStringLiteral("525dd"));
    // The disk folder itself is a second kind of path that exists without being a regular file,
    // and the one box has to name both drives.
    p.image(2)->setText(p.disks);
    p.launch();
    QCOMPARE(p.dialogs.boxes.size(), 1);
    const testing::FakeDialogs::Box box = p.dialogs.boxes[0];
    QCOMPARE(box.title, QStringLiteral("Error!"));
    for (const QString &part : {QStringLiteral("floppy drive 1 is not a regular file: ") + floppy,
                                QStringLiteral("floppy drive 2 is not a regular file: ") + p.disks})
        QVERIFY2(box.text.contains(part), qPrintable(box.text));
    QVERIFY(p.started().isEmpty());
    // Asked last, after the direct calls, the choice in the dialog and the launch have all had the
    // chance to touch the fifos.
    QVERIFY(!floppyFifo.heldSomething() && !hardFifo.heldSomething());
}

// Supplies main() with an application object, which the windows in these tests need. The moc file
// is included below because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_MAIN(TestMediaDisks)
#include "test_media_disks.moc"
