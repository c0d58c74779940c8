// TI disk catalogs and new disks: images built here with files of every type, fragmented, filling the disk or
// damaged; foreign images; new disks of every geometry as Debian's floptool identifies them and as the
// catalog reads them back; track dumps made from sector dumps by floptool; the overwrite refusal.
#include "machine/catalogue.h"
#include "media/disk_images.h"
#include "media/software_list.h"
#include "media/ti_disk.h"
#include "support/fifo.h"
#include "support/test_files.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include <unistd.h>

using media::DiskCatalog;
using media::NewDiskFormat;

namespace {

using Cluster = testing::TiCluster;
using FileSpec = testing::TiFile;
using testing::convertToTrackDump;
using testing::diskWith;
using testing::markUsed;
using testing::setWord;
// Arguments in order: name, flag byte, record length, sectors, bytes used in the last sector,
// record count, and the clusters as pairs of first sector and length. Zero bytes used in the last
// sector of a file that has sectors means that sector is full: 9 sectors and 0 give 9 * 256 bytes,
// while 33 and 20 give 32 * 256 + 20.
constexpr auto file = testing::tiFile;

// The marks Debian's floptool gives the file for one of its formats, as in "name.dsk : .+++. - ti99  TI99 ...":
// "..++." for a TI size alone, ".+++." when it found a volume block as well. Empty when it names no such format.
QString floptoolMarks(const QString &path, const QString &format) {
    QProcess floptool;
    floptool.start(QStringLiteral("floptool"), {QStringLiteral("identify"), path});
    // A floptool that is not installed or takes over a minute gives a text of its own, so a failed
    // comparison tells this apart from a run that named no such format, which gives an empty
    // string.
    if (!floptool.waitForFinished(60000))
        return QStringLiteral("<no answer>");
    for (const QString &line : QString::fromLocal8Bit(floptool.readAllStandardOutput()).split('\n')) {
        // Cutting two characters after the start of " : " leaves the blank before the marks, which
        // SkipEmptyParts drops along with the runs of blanks between columns. The sample line
        // above becomes ".+++.", "-", "ti99" and so on.
        const QStringList words = line.mid(line.indexOf(QLatin1String(" : ")) + 2).split(' ', Qt::SkipEmptyParts);
        // Lines of other shapes, such as messages, fail the test for three words with a lone "-"
        // in second place. The third word must equal the format in full, so a longer format name
        // that merely starts the same way does not match.
        if (words.size() >= 3 && words.at(1) == QLatin1String("-") && words.at(2) == format)
            return words.at(0);
    }
    return QString();
}

// Looks a format up by its exact name in the list the program itself offers. An unknown name gives
// a default-constructed format, so a misspelt row shows up in the test that uses it and not here.
NewDiskFormat format(const QString &name) {
    for (const NewDiskFormat &f : media::newDiskFormats())
        if (f.name == name)
            return f;
    return {};
}

// Keeps the order of the list, so comparing the result with an expected list checks the order of
// the formats as well as their presence.
QStringList names(const QList<NewDiskFormat> &formats) {
    QStringList out;
    for (const NewDiskFormat &f : formats)
        out << f.name;
    return out;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table of rows for
// the slot named before the suffix. That slot then runs once per row and picks up the columns with
// QFETCH, so a column's name and type must agree in both.
class TestTiDisk : public QObject {
    Q_OBJECT

private slots:
    void fileTypes_data();
    void fileTypes();
    void volume();
    void fullDisk();
    void damage_data();
    void damage();
    void trackDumps_data();
    void trackDumps();
    void offeredFormats_data();
    void offeredFormats();
    void newDisks_data();
    void newDisks();
    void bitmapEndingInsideAByte_data();
    void bitmapEndingInsideAByte();
    void newDiskRefusals_data();
    void newDiskRefusals();
    void overwrite();
    void newDiskNeverThroughALink_data();
    void newDiskNeverThroughALink();
    void fifoSwappedInIsNeverWaitedFor();
};

// Each row is a default 720-sector disk holding one file, with what the catalog should say of it.
// For fixed records the size is count times length: 10 records of 80 give 800 bytes, though at
// three to a sector they take 4 sectors. For variable records and programs it is the full sectors
// plus the bytes used in the last: 2 * 256 + 128 = 640.
void TestTiDisk::fileTypes_data() {
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("recordLength");
    QTest::addColumn<int>("sectors");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("isProtected");
    QTest::addColumn<int>("clusters");
    // Flags: 0x01 program, 0x02 internal, 0x08 protected, 0x80 variable.
    QTest::newRow("DIS/FIX 80, 10 records")
        << diskWith({file("LIST", 0x00, 80, 4, 0, 10, {{20, 4}})}) << "DIS/FIX" << 80 << 4 << qint64(800) << false << 1;
    QTest::newRow("DIS/VAR 80, last sector half full") << diskWith({file("README", 0x80, 80, 3, 128, 3, {{30, 3}})})
                                                       << "DIS/VAR" << 80 << 3 << qint64(640) << false << 1;
    // More than 255 records: the count's high byte is the second one.
    QTest::newRow("INT/FIX 128, 300 records") << diskWith({file("DATA", 0x02, 128, 150, 0, 300, {{40, 150}})})
                                              << "INT/FIX" << 128 << 150 << qint64(38400) << false << 1;
    // 0x8A is 0x80 + 0x08 + 0x02: variable, protected and internal. The protected bit must reach
    // isProtected without disturbing the type.
    QTest::newRow("INT/VAR 254, protected") << diskWith({file("SCORES", 0x8A, 254, 2, 0, 2, {{200, 2}})}) << "INT/VAR"
                                            << 254 << 2 << qint64(512) << true << 1;
    QTest::newRow("PROGRAM of 33 sectors, 20 bytes in the last")
        << diskWith({file("GAME", 0x01, 0, 33, 20, 0, {{100, 33}})}) << "PROGRAM" << 0 << 33 << qint64(32 * 256 + 20)
        << false << 1;
    QTest::newRow("fragmented PROGRAM in three clusters")
        << diskWith({file("FRAG", 0x01, 0, 9, 0, 0, {{50, 2}, {300, 4}, {700, 3}})}) << "PROGRAM" << 0 << 9
        << qint64(9 * 256) << false << 3;
    // Cluster starts above 255 and offsets above 15 need every nibble of the entries in place.
    QTest::newRow("fragmented DIS/VAR, long clusters high on the disk")
        << diskWith({file("LONG", 0x80, 80, 60, 10, 60, {{400, 20}, {600, 40}})}) << "DIS/VAR" << 80 << 60
        << qint64(59 * 256 + 10) << false << 2;
    // An empty file still has a descriptor sector but no cluster, so its size must come out as 0
    // and not as a last sector taken to be full.
    QTest::newRow("empty file") << diskWith({file("EMPTY", 0x80, 80, 0, 0, 0, {})}) << "DIS/VAR" << 80 << 0 << qint64(0)
                                << false << 0;
}

// Reads each image through a file on disk, while volume and damage hand the bytes straight to the
// catalog. The problem list must be empty, so a sound image that raises a false warning fails too.
void TestTiDisk::fileTypes() {
    QFETCH(QByteArray, image);
    QFETCH(QString, type);
    QFETCH(int, recordLength);
    QFETCH(int, sectors);
    QFETCH(qint64, bytes);
    QFETCH(bool, isProtected);
    QFETCH(int, clusters);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("disk.dsk"));
    QVERIFY(testing::writeTestFile(path, image));
    const DiskCatalog c = media::readDiskCatalog(path);
    QVERIFY2(c.ok(), qPrintable(c.error));
    QCOMPARE(c.problems, QStringList());
    QCOMPARE(c.files.size(), 1);
    const media::DiskFile &f = c.files.first();
    QCOMPARE(f.type, type);
    QCOMPARE(f.recordLength, recordLength);
    QCOMPARE(f.sectors, sectors);
    QCOMPARE(f.bytes, bytes);
    QCOMPARE(f.isProtected, isProtected);
    QCOMPARE(f.clusters, clusters);
    // The file's own sectors and its descriptor are what the bitmap marks besides sectors 0 and 1.
    QCOMPARE(c.usedSectors, 2 + 1 + sectors);
    QCOMPARE(c.freeSectors, 720 - c.usedSectors);
}

// Checks the fields of the volume block on a disk of 40 tracks, one side and 9 sectors, 360 in
// all. Six are in use: sectors 0 and 1, two descriptors and one data sector for each of the two
// files.
void TestTiDisk::volume() {
    QByteArray image =
        diskWith({file("ALPHA", 0x01, 0, 1, 0, 0, {{10, 1}}), file("BETA", 0x80, 80, 1, 5, 1, {{11, 1}})}, 1, 9);
    // The name fills the first ten bytes and is padded with blanks. The padding must go while the
    // blank inside "MY DISK" stays. The replacement is ten bytes long as well, so nothing behind
    // it shifts.
    image.replace(0, 10, "MY DISK   ");
    // A 'P' in this byte is what makes the catalog report the whole volume as protected, apart
    // from the protected bit each file has.
    image[0x10] = 'P';
    const DiskCatalog c = media::diskCatalog(image);
    QVERIFY2(c.ok(), qPrintable(c.error));
    QCOMPARE(c.volumeName, QStringLiteral("MY DISK"));
    QVERIFY(c.protectedVolume);
    QCOMPARE(c.tracks, 40);
    QCOMPARE(c.sides, 1);
    QCOMPARE(c.sectorsPerTrack, 9);
    QCOMPARE(c.totalSectors, 360);
    QCOMPARE(c.density, media::Density::Single);
    QCOMPARE(c.usedSectors, 6);
    QCOMPARE(c.freeSectors, 354);
    QCOMPARE(media::describeCatalogFormat(c),
             QStringLiteral("SSSD, 40 tracks, 9 sectors per track, 360 sectors (90 KiB)"));
    QCOMPARE(media::catalogSummary(c), QStringLiteral("Volume MY DISK, 2 files"));
    QCOMPARE(c.files.at(0).name, QStringLiteral("ALPHA"));
    QCOMPARE(c.files.at(1).name, QStringLiteral("BETA"));
}

void TestTiDisk::fullDisk() {
    // 127 files, the most an index holds, sharing every free sector of a 360 KiB disk.
    QList<FileSpec> files;
    // Sectors 0 and 1 and the 127 descriptors come before the data, so the first data sector is
    // 129. The index is one sector of 128 words, and its last word is needed for the zero that
    // ends it.
    const int total = 1440, first = 2 + 127;
    // Whole division gives (1440 - 129) / 127 = 10 sectors a file and leaves a remainder, which
    // the last file takes: it starts at 129 + 126 * 10 = 1389 and runs for 51 sectors.
    const int each = (total - first) / 127;
    for (int i = 0; i < 127; ++i) {
        const int start = first + i * each;
        const int length = i == 126 ? total - start : each;
        // Counting from 1000 keeps the names at equal length, so their text order is their number
        // order; F1, F2, F10 would be reported as an index out of order. Records of 64 bytes fit
        // four to a sector, hence length * 4.
        files << file(QByteArray("F") + QByteArray::number(1000 + i), 0x02, 64, length, 0, length * 4,
                      {{start, length}});
    }
    const DiskCatalog c = media::diskCatalog(diskWith(files, 2, 18));
    QVERIFY2(c.ok(), qPrintable(c.error));
    QCOMPARE(c.problems, QStringList());
    QCOMPARE(c.files.size(), 127);
    QCOMPARE(c.usedSectors, total);
    QCOMPARE(c.freeSectors, 0);
    QCOMPARE(c.files.last().sectors, total - (first + 126 * each));
    QCOMPARE(media::catalogSummary(c), QStringLiteral("Volume BRAMBIX, 127 files"));
}

// Two kinds of row: those with an error, where nothing can be listed and the file count is 0, and
// those with a problem, where the volume is still read and the files that can be made out are
// listed beside the complaint.
void TestTiDisk::damage_data() {
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("error");   // the catalog's error, empty when the volume is readable
    QTest::addColumn<QString>("problem"); // a sentence among its problems
    QTest::addColumn<int>("files");

    const FileSpec good = file("GOOD", 0x01, 0, 2, 0, 0, {{30, 2}});
    // 92160 bytes are 360 sectors of 256, a proper size for a TI disk, so the refusal here has to
    // come from the contents of sector 0.
    QTest::newRow("all zeros") << QByteArray(92160, '\0') << "No TI volume block in sector 0."
                               << "" << 0;
    QByteArray foreign(368640, '\xE5');
    foreign.replace(0, 3, "\xEB\x3C\x90");
    QTest::newRow("foreign image of a TI size") << foreign << "No TI volume block in sector 0."
                                                << "" << 0;
    QTest::newRow("empty image") << QByteArray() << "A file of 0 bytes is too small for a TI disk."
                                 << "" << 0;
    QTest::newRow("volume block alone") << testing::sectorDump(40, 1, 9, 1).left(256)
                                        << "A file of 256 bytes is too small for a TI disk."
                                        << "" << 0;
    QTest::newRow("no TI size, odd length")
        << QByteArray(1001, 'x') << "A file of 1001 bytes is neither a TI sector dump nor a track dump."
        << "" << 0;
    // 260240 bytes are 80 tracks of 3253, so the size alone has it taken for a track dump. The
    // search for its sectors then fails, which gives another message than a file of no known size.
    QTest::newRow("track dump without ID fields")
        << QByteArray(260240, '\0') << "The track dump has a track without all its sectors."
        << "" << 0;

    QByteArray noSectors = diskWith({});
    // The word at 0x0A is the volume's total number of sectors. The rest of the block stays valid,
    // so this count alone makes the volume unreadable.
    setWord(noSectors, 0x0A, 0);
    QTest::newRow("volume of no sectors") << noSectors << "The volume block gives the disk 0 sectors."
                                          << "" << 0;

    // Index entries that name no descriptor record: entry 2 made to point elsewhere.
    const struct {
        const char *row;
        int sector;
        const char *problem;
    } entries[] = {
        {"index entry outside the image", 5000,
         "Entry 2 of the file index points to sector 5000, outside the image's 720 sectors."},
        {"index names one record twice", 2, "Entry 2 of the file index names sector 2 again."},
        {"index entry on an empty sector", 600, "Entry 2 of the file index points to sector 600, which holds no file."},
    };
    for (const auto &e : entries) {
        QByteArray image = diskWith({good});
        // The index starts at byte 256 with two bytes an entry, so offset 2 is entry 2. Entry 1
        // still points to GOOD's descriptor in sector 2, which is why one file is expected in
        // these rows and why a second 2 counts as a repeat.
        setWord(image, 256 + 2, e.sector);
        QTest::newRow(e.row) << image << "" << e.problem << 1;
    }

    QByteArray garbage = diskWith({});
    // Every word of the index becomes 0x0101 = 257, a sector inside the image that holds no file.
    // No zero is left to stop at, so the reader has to end at the sector's edge and still list
    // nothing.
    for (int i = 256; i < 512; ++i)
        garbage[i] = char(0x01);
    QTest::newRow("index of garbage, never ended") << garbage << ""
                                                   << "The file index is not ended by a zero." << 0;

    // The chain has the right length but runs from 700 to 700 + 30 - 1 = 729, while the last
    // sector of the image is 719. The file is listed all the same.
    QTest::newRow("cluster beyond the image's end")
        << diskWith({file("BIG", 0x01, 0, 30, 0, 0, {{700, 30}})}) << ""
        << "File BIG: cluster 1 (sectors 700 to 729) lies outside the image's 720 sectors." << 1;
    QTest::newRow("cluster over the volume block")
        << diskWith({file("LOW", 0x01, 0, 2, 0, 0, {{0, 2}})}) << ""
        << "File LOW: cluster 1 lies over the volume block and the file index." << 1;
    QTest::newRow("data chain shorter than the file") << diskWith({file("SHORT", 0x01, 0, 10, 0, 0, {{40, 4}})}) << ""
                                                      << "File SHORT: its data chain holds 4 sectors of its 10." << 1;

    // Chain entries hold the file offset of a cluster's last sector, counted from 0 over the whole
    // file: 3 after the four sectors at 40, and 5 after the two at 60. With the second set to 0,
    // the chain falls from 3 to 0.
    QByteArray backwards = diskWith({file("BACK", 0x01, 0, 6, 0, 0, {{40, 4}, {60, 2}})});
    // Entries take three bytes, and the middle one is shared: its high nibble is the low digit of
    // the offset, its low nibble belongs to the start sector. Masking with 0x0F clears only the
    // offset, so the cluster still starts at 60. The descriptor is in sector 2, the first after
    // the index.
    backwards[2 * 256 + 0x1D + 3] = char(backwards.at(2 * 256 + 0x1D + 3) & 0x0F); // second offset 0
    backwards[2 * 256 + 0x1E + 3] = 0;
    QTest::newRow("data chain running backwards") << backwards << ""
                                                  << "File BACK: its data chain runs backwards at cluster 2." << 1;

    // The descriptors and data are sound here; only the sequence of the names is wrong. Both files
    // must still be listed, and the complaint names the file that comes too early in the alphabet.
    QTest::newRow("index out of order") << diskWith({file("ZEBRA", 0x01, 0, 1, 0, 0, {{40, 1}}),
                                                     file("APPLE", 0x01, 0, 1, 0, 0, {{41, 1}})})
                                        << ""
                                        << "The file index is out of order at APPLE." << 2;

    // Deleting either would free what the other still holds.
    QTest::newRow("two files in the same sectors")
        << diskWith({file("AONE", 0x01, 0, 3, 0, 0, {{40, 3}}), file("BTWO", 0x01, 0, 2, 0, 0, {{41, 2}})}) << ""
        << "File BTWO uses sectors 41 to 42, which file AONE uses too." << 2;
    // Descriptors go to sectors 2 and 3 in the order of the files, so data starting at sector 2
    // lies on AONE's descriptor. A descriptor counts as a sector its file uses, just as data does.
    QTest::newRow("a file over another's descriptor")
        << diskWith({file("AONE", 0x01, 0, 1, 0, 0, {{40, 1}}), file("BTWO", 0x01, 0, 2, 0, 0, {{2, 2}})}) << ""
        << "File BTWO uses sector 2, which file AONE uses too." << 2;
    QTest::newRow("a file over its own descriptor") << diskWith({file("SELF", 0x01, 0, 2, 0, 0, {{2, 2}})}) << ""
                                                    << "File SELF uses sector 2 twice." << 1;

    // The volume block is compared with the real size in both directions. Here it claims 1440
    // sectors for an image of 720, and the difference of 720 is reported as missing; the next row
    // claims fewer than there are. GOOD lies at sectors 30 and 31, inside either size, and stays
    // listed.
    QByteArray lying = diskWith({good});
    setWord(lying, 0x0A, 1440);
    QTest::newRow("volume block larger than the image")
        << lying << ""
        << "The image is cut off: it ends after 720 of the volume's 1440 sectors, so 720 sectors are missing." << 1;
    QByteArray tooLarge = diskWith({good});
    setWord(tooLarge, 0x0A, 360);
    QTest::newRow("volume block smaller than the image")
        << tooLarge << ""
        << "The volume block gives 360 sectors, the image holds 720." << 1;
}

// The error must match exactly, so a row with an empty one also proves that the volume counts as
// readable. The problem need only be among those found, since one fault may bring further
// complaints.
void TestTiDisk::damage() {
    QFETCH(QByteArray, image);
    QFETCH(QString, error);
    QFETCH(QString, problem);
    QFETCH(int, files);

    const DiskCatalog c = media::diskCatalog(image);
    QCOMPARE(c.error, error);
    if (!problem.isEmpty())
        QVERIFY2(c.problems.contains(problem), qPrintable(c.problems.join(QLatin1String(" | "))));
    QCOMPARE(c.files.size(), files);
    // The summary always has something to show: the volume and its number of files, or the error
    // itself when the disk cannot be read.
    QCOMPARE(media::catalogSummary(c).isEmpty(), false);
    if (!c.ok())
        QCOMPARE(media::catalogSummary(c), error);
}

// SECOND's clusters lie at 100 and 650. With 9 sectors a track a side has 360, so the file spans
// both sides; with 18 a side has 720 and both clusters are on side 0.
void TestTiDisk::trackDumps_data() {
    QTest::addColumn<QByteArray>("image");
    const QList<FileSpec> files = {file("FIRST", 0x01, 0, 3, 0, 0, {{20, 3}}),
                                   file("SECOND", 0x80, 80, 5, 9, 5, {{100, 2}, {650, 3}})};
    QTest::newRow("DSSD, 40 tracks") << diskWith(files, 2, 9);
    QTest::newRow("DSDD, 40 tracks") << diskWith(files, 2, 18);
    // Data on side 1's sectors, which the controllers count from the last track inwards.
    QByteArray quad = media::newDiskImage(format(QStringLiteral("DSDD 80 tracks")), QStringLiteral("QUAD"));
    const QByteArray side1 = diskWith({file("FAR", 0x01, 0, 4, 0, 0, {{2000, 2}, {2878, 2}})}, 2, 18);
    // Takes over sectors 1 and 2, the index and FAR's descriptor. Sector 0 stays that of the
    // 80-track disk, because the image they come from describes a smaller one.
    quad.replace(256, 512, side1.mid(256, 512));
    // Stamps sectors from 3 up with the last two digits of their number, so that two sectors
    // swapped within a track differ: sector 105 gets "05". Padding to two digits keeps the image's
    // size unchanged. Sectors 0 to 2 hold the volume block, the index and the descriptor and are
    // left alone.
    for (int s = 3; s < 2880; ++s)
        quad.replace(s * 256 + 200, 2, QByteArray::number(s % 100).rightJustified(2, '0'));
    QTest::newRow("DSDD, 80 tracks") << quad;
}

// Converts a sector dump with floptool, an independent program, and expects the same catalog from
// both forms. Problems are compared with those of the sector dump, not with an empty list, so what
// counts is that the conversion changes nothing.
void TestTiDisk::trackDumps() {
    QFETCH(QByteArray, image);
    QTemporaryDir dir;
    const QString sectors = dir.filePath(QStringLiteral("disk.dsk"));
    const QString tracks = dir.filePath(QStringLiteral("disk.dtk"));
    QVERIFY(testing::writeTestFile(sectors, image));
    QString output;
    QVERIFY2(convertToTrackDump(sectors, tracks, &output), qPrintable(output));

    const DiskCatalog fromSectors = media::readDiskCatalog(sectors);
    const DiskCatalog fromTracks = media::readDiskCatalog(tracks);
    QVERIFY2(fromTracks.ok(), qPrintable(fromTracks.error));
    QVERIFY(fromTracks.trackDump);
    QCOMPARE(fromTracks.problems, fromSectors.problems);
    QCOMPARE(fromTracks.volumeName, fromSectors.volumeName);
    QCOMPARE(fromTracks.totalSectors, fromSectors.totalSectors);
    QCOMPARE(fromTracks.usedSectors, fromSectors.usedSectors);
    QCOMPARE(fromTracks.files.size(), fromSectors.files.size());
    for (int i = 0; i < fromTracks.files.size(); ++i) {
        QCOMPARE(fromTracks.files.at(i).name, fromSectors.files.at(i).name);
        QCOMPARE(fromTracks.files.at(i).bytes, fromSectors.files.at(i).bytes);
    }
    // Every sector back in its logical place.
    const std::optional<media::DiskGeometry> g = media::readDiskGeometry(tracks);
    // A failed QVERIFY leaves the test function, so the geometry can be dereferenced in the next
    // statement.
    QVERIFY(g && g->format == media::DiskGeometry::Format::TrackDump);
    const std::optional<QByteArray> back = media::trackDumpSectors(testing::readTestFile(tracks), *g);
    QVERIFY(back);
    QCOMPARE(back->size(), image.size());
    QVERIFY(*back == image);
}

// Rows name either a controller, with the drive columns unused, or no controller and then the
// drives with the highest density the card can handle: 1 single, 2 double, 3 high. The offer is
// limited by both: an HD drive at density 2 gets no DSHD, and a single-sided drive at density 3
// gets SSSD only.
void TestTiDisk::offeredFormats_data() {
    QTest::addColumn<QString>("controller");     // the emulator's name of the slot-8 card
    QTest::addColumn<QStringList>("driveTypes"); // used when no controller is named
    QTest::addColumn<int>("density");
    QTest::addColumn<QStringList>("offered");
    const QStringList single = {"SSSD", "DSSD"};
    const QStringList dd = {"SSSD", "DSSD", "DSDD", "DSDD 80 tracks"};
    QTest::newRow("TI card: single density only") << "tifdc" << QStringList() << 0 << single;
    QTest::newRow("CorComp") << "ccdcc" << QStringList() << 0 << dd;
    QTest::newRow("Myarc DDCC") << "ddcc1" << QStringList() << 0 << dd;
    QTest::newRow("BwG") << "bwg" << QStringList() << 0 << dd;
    QTest::newRow("HFDC: high density too") << "hfdc" << QStringList() << 0 << (dd + QStringList{"DSHD"});
    QTest::newRow("no controller") << "none" << QStringList() << 0 << QStringList();
    QTest::newRow("one 40-track drive, double density")
        << "" << QStringList{"525dd"} << 2 << QStringList{"SSSD", "DSSD", "DSDD"};
    QTest::newRow("single-sided drive") << "" << QStringList{"525sssd"} << 3 << QStringList{"SSSD"};
    QTest::newRow("3.5\" HD drive on a double density card") << "" << QStringList{"35hd"} << 2 << dd;
    QTest::newRow("unknown drive type") << "" << QStringList{"8sssd"} << 3 << QStringList();
}

void TestTiDisk::offeredFormats() {
    QFETCH(QString, controller);
    QFETCH(QStringList, driveTypes);
    QFETCH(int, density);
    QFETCH(QStringList, offered);
    if (controller.isEmpty()) {
        QCOMPARE(names(media::offeredFormats(driveTypes, media::Density(density))), offered);
        return;
    }
    // The card as the form's slot-8 list names it.
    QString card = machine::selectItem;
    for (const machine::ControllerCard &c : machine::controllerCards())
        if (c.device == controller)
            card = c.card;
    QCOMPARE(names(media::offeredFormats(card)), offered);
}

// The bitmap has 180 bytes, or 1440 bits, whatever the size of the disk. A smaller disk has its
// surplus bits set, so SSSD has 2 + 1080 = 1082. A larger one lets a bit stand for several
// sectors: 2880 / 1440 = 2 and 5760 / 1440 = 4. Sectors 0 and 1 then share one bit, and on DSHD
// that bit marks 4 sectors as used.
void TestTiDisk::newDisks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("tracks");
    QTest::addColumn<int>("sides");
    QTest::addColumn<int>("density");
    QTest::addColumn<int>("usedSectors"); // sectors 0 and 1, in whole allocation units
    QTest::addColumn<int>("bitmapBits");  // bits set in the bitmap: the used units and those past the end
    QTest::newRow("SSSD") << "SSSD" << qint64(92160) << 40 << 1 << 1 << 2 << 2 + (1440 - 360);
    QTest::newRow("DSSD") << "DSSD" << qint64(184320) << 40 << 2 << 1 << 2 << 2 + (1440 - 720);
    QTest::newRow("DSDD") << "DSDD" << qint64(368640) << 40 << 2 << 2 << 2 << 2;
    QTest::newRow("DSDD 80 tracks: units of 2 sectors") << "DSDD 80 tracks" << qint64(737280) << 80 << 2 << 2 << 2 << 1;
    QTest::newRow("DSHD: units of 4 sectors") << "DSHD" << qint64(1474560) << 80 << 2 << 3 << 4 << 1;
}

// Checks a written disk from three sides: floptool's verdict, the raw bytes of the bitmap and the
// index, and the program's own geometry and catalog readers. A mistake shared by writer and reader
// would pass the last but not the other two.
void TestTiDisk::newDisks() {
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(int, tracks);
    QFETCH(int, sides);
    QFETCH(int, density);
    QFETCH(int, usedSectors);
    QFETCH(int, bitmapBits);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.dsk"));
    const media::NewDiskResult written = media::writeNewDisk(path, format(name), QStringLiteral("WORK"), false);
    QVERIFY2(written.ok, qPrintable(written.error));
    const QByteArray image = testing::readTestFile(path);
    QCOMPARE(qint64(image.size()), size);
    QCOMPARE(floptoolMarks(path, QStringLiteral("ti99")), QStringLiteral(".+++."));

    int bits = 0;
    // Bytes 0x38 to 0xEB are the bitmap. Counting its bits directly also covers those past the
    // disk's end, which the catalog's count of used sectors leaves out.
    for (int i = 0x38; i < 0xEC; ++i)
        bits += qPopulationCount(quint8(image.at(i)));
    QCOMPARE(bits, bitmapBits);
    // An index of zeros is an empty one, since the first zero word ends it.
    QCOMPARE(image.mid(256, 256), QByteArray(256, '\0'));

    const std::optional<media::DiskGeometry> g = media::readDiskGeometry(path);
    QVERIFY(g && g->fromVolumeBlock);
    QCOMPARE(g->tracks, tracks);
    QCOMPARE(g->sides, sides);
    QCOMPARE(int(g->density), density);

    const DiskCatalog c = media::readDiskCatalog(path);
    QVERIFY2(c.ok(), qPrintable(c.error));
    QCOMPARE(c.problems, QStringList());
    QCOMPARE(c.volumeName, QStringLiteral("WORK"));
    QCOMPARE(qint64(c.totalSectors) * 256, size);
    QCOMPARE(c.usedSectors, usedSectors);
    QCOMPARE(c.freeSectors, c.totalSectors - usedSectors);
    QVERIFY(c.files.isEmpty());
}

void TestTiDisk::bitmapEndingInsideAByte_data() {
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<int>("usedSectors");
    QTest::newRow("freshly made") << false << 2;
    // Descriptors in sectors 2 and 3; the last file ends on sector 312, bit 0 of the bitmap's last byte.
    QTest::newRow("with files") << true << 2 + 2 + 3 + 3;
}

// A 35-track single-sided disk: its 315 sectors end at bit 2 of a bitmap byte whose other bits lie past the disk.
void TestTiDisk::bitmapEndingInsideAByte() {
    QFETCH(bool, withFiles);
    QFETCH(int, usedSectors);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.dsk"));
    const NewDiskFormat tracks35{QStringLiteral("SSSD"), 35, 1, 9, media::Density::Single};
    const media::NewDiskResult written = media::writeNewDisk(path, tracks35, QStringLiteral("SHORT"), false);
    QVERIFY2(written.ok, qPrintable(written.error));
    if (withFiles) {
        // The index and the descriptors on the new disk, their sectors marked beside those it marks.
        QByteArray image = testing::readTestFile(path);
        const QByteArray files = diskWith(
            {file("FIRST", 0x01, 0, 3, 0, 0, {{20, 3}}), file("LAST", 0x80, 80, 3, 40, 3, {{310, 3}})}, 1, 9, 35);
        // Copies sectors 1 to 3, the index and the two descriptors. Sector 0 is left out so that
        // the volume block under test remains the one writeNewDisk made.
        image.replace(256, 3 * 256, files.mid(256, 3 * 256));
        // The bitmaps are joined with OR, not copied, so the bits the new disk has set for itself
        // and past its end survive next to those of the files.
        for (int i = 0x38; i < 0xEC; ++i)
            image[i] = char(image.at(i) | files.at(i));
        QVERIFY(testing::writeTestFile(path, image));
    }
    const DiskCatalog c = media::readDiskCatalog(path);
    QVERIFY2(c.ok(), qPrintable(c.error));
    QCOMPARE(c.problems, QStringList());
    // 315 sectors are 80640 bytes, or 78.75 KiB, which the description rounds down to 78.
    QCOMPARE(media::describeCatalogFormat(c),
             QStringLiteral("SSSD, 35 tracks, 9 sectors per track, 315 sectors (78 KiB)"));
    QCOMPARE(c.files.size(), withFiles ? 2 : 0);
    QCOMPARE(c.usedSectors, usedSectors);
    QCOMPARE(c.freeSectors, 315 - usedSectors);
}

// The limits are for names given to new disks only: "MY DISK" is refused here, although the
// catalog reads that very name from an existing image in the volume test. DISKÄ is short enough,
// so it is refused for its last letter.
void TestTiDisk::newDiskRefusals_data() {
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << ""
                           << "The volume needs a name.";
    QTest::newRow("eleven characters") << "ABCDEFGHIJK"
                                       << "A volume name has at most 10 characters.";
    const QString chars = "A volume name holds no blank, no period and only ASCII letters, digits and signs.";
    QTest::newRow("blank") << "MY DISK" << chars;
    QTest::newRow("period") << "DSK.1" << chars;
    QTest::newRow("not ASCII") << QStringLiteral("DISKÄ") << chars;
}

void TestTiDisk::newDiskRefusals() {
    QFETCH(QString, volume);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.dsk"));
    const media::NewDiskResult r = media::writeNewDisk(path, format(QStringLiteral("SSSD")), volume, false);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, error);
    // The name is checked before anything is written; a refusal must not leave an empty or partial
    // file behind.
    QVERIFY(!QFile::exists(path));
}

// Without permission an existing file is kept byte for byte, and the result's exists flag sets
// this refusal apart from others, so a caller can ask and call again with overwrite set.
void TestTiDisk::overwrite() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.dsk"));
    QVERIFY(testing::writeTestFile(path, "precious"));
    const NewDiskFormat sssd = format(QStringLiteral("SSSD"));

    const media::NewDiskResult refused = media::writeNewDisk(path, sssd, QStringLiteral("NEW"), false);
    QVERIFY(!refused.ok);
    QVERIFY(refused.exists);
    QCOMPARE(refused.error, QStringLiteral("%1 already exists.").arg(path));
    QCOMPARE(testing::readTestFile(path), QByteArray("precious"));

    const media::NewDiskResult replaced = media::writeNewDisk(path, sssd, QStringLiteral("NEW"), true);
    QVERIFY2(replaced.ok, qPrintable(replaced.error));
    QCOMPARE(media::readDiskCatalog(path).volumeName, QStringLiteral("NEW"));

    // A folder is never replaced, and a write into a folder that is not there leaves nothing and says why.
    const media::NewDiskResult folder = media::writeNewDisk(dir.path(), sssd, QStringLiteral("NEW"), true);
    QVERIFY(!folder.ok);
    QCOMPARE(folder.error, QStringLiteral("%1 is not a regular file.").arg(dir.path()));
    const QString missing = dir.filePath(QStringLiteral("no such folder/new.dsk"));
    const media::NewDiskResult nowhere = media::writeNewDisk(missing, sssd, QStringLiteral("NEW"), false);
    QVERIFY(!nowhere.ok);
    // Only the start of the message is compared, because the reason after it is not fixed by this
    // test.
    QVERIFY2(nowhere.error.startsWith(missing + QStringLiteral(" could not be written: ")), qPrintable(nowhere.error));
    QVERIFY(!QFile::exists(missing));
}

void TestTiDisk::newDiskNeverThroughALink_data() {
    QTest::addColumn<bool>("targetThere");
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("dangling link") << false << false;
    QTest::newRow("dangling link, replace allowed") << false << true;
    QTest::newRow("link to a file, replace allowed") << true << true;
}

// A link where the new disk goes is refused: a dangling one would otherwise make its target, in any folder.
void TestTiDisk::newDiskNeverThroughALink() {
    QFETCH(bool, targetThere);
    QFETCH(bool, overwrite);
    // Link and target are in separate folders, so a file turning up in the second could only have
    // been written through the link.
    QTemporaryDir disks, elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target")),
                  link = disks.filePath(QStringLiteral("new.dsk"));
    if (targetThere)
        QVERIFY(testing::writeTestFile(target, "precious"));
    QVERIFY(QFile::link(target, link));
    const media::NewDiskResult r =
        media::writeNewDisk(link, format(QStringLiteral("SSSD")), QStringLiteral("NEW"), overwrite);
    QVERIFY(!r.ok);
    // The refusal must not look like that of an existing file, which could be answered by allowing
    // the replacement: with overwrite set a link is refused just the same.
    QVERIFY(!r.exists);
    QCOMPARE(r.error, QStringLiteral("%1 is a symbolic link; a new disk is written only as a file of its own. Choose "
                                     "another name.")
                          .arg(link));
    // The link itself must still be there and point to the same place, so it was neither removed
    // nor replaced by a regular file.
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    // QFile::exists follows links and says false for a dangling one, so a check of that kind on
    // the link would report the name as free. Here it is asked about the target, which must be as
    // present or absent as before.
    QCOMPARE(QFile::exists(target), targetThere);
    if (targetThere)
        QCOMPARE(testing::readTestFile(target), QByteArray("precious"));
}

// The readers of an image look at the file they opened, not at the name before: a fifo put in the image's
// place between a look and an open would otherwise wait for a writer with the window, for good.
void TestTiDisk::fifoSwappedInIsNeverWaitedFor() {
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("disk.dsk")), regular = dir.filePath(QStringLiteral("regular"));
    QVERIFY(testing::writeTestFile(regular, testing::sectorDump(40, 1, 9, 1)));
    QVERIFY(testing::writeTestFile(image, testing::sectorDump(40, 1, 9, 1)));
    testing::ScopedFifo fifo(dir.filePath(QStringLiteral("fifo")));
    QVERIFY(fifo.made());
    // The image's name is the regular file and the fifo by turns, each put there in one step.
    std::atomic<bool> stop{false};
    // The thread works on local variables by reference, so it has to be joined before this
    // function returns.
    std::thread swapper([&] {
        const QByteArray to = QFile::encodeName(image), spare = QFile::encodeName(image + QStringLiteral(".new"));
        for (int turn = 0; !stop; turn ^= 1) {
            const QByteArray from =
                QFile::encodeName(dir.filePath(turn ? QStringLiteral("fifo") : QStringLiteral("regular")));
            // A hard link under a spare name leaves "regular" and "fifo" in place for the next
            // turns, and rename then puts it over the image in one step. The image's name
            // therefore never goes missing, and a reader finds one of the two. The turns must
            // alternate: renaming onto another link of the same file does nothing and would leave
            // the spare name taken.
            if (::link(from.constData(), spare.constData()) == 0)
                ::rename(spare.constData(), to.constData());
        }
    });
    int catalogs = 0, refusals = 0;
    // Many rounds are needed because the swap has to fall between a reader's look and its open.
    // The loop ends early once the fifo reports that it held a reader. No checks are made inside
    // it, since a failing one would return while the thread is still running.
    for (int round = 0; round < 20000 && !fifo.heldSomething(); ++round) {
        const DiskCatalog c = media::readDiskCatalog(image);
        catalogs += c.ok();
        // Either outcome is right, depending on what the name stood for at that moment. Anything
        // else, such as a read error, adds to neither count and leaves the sum below 20000.
        refusals += c.error == QStringLiteral("disk.dsk is not a regular file.");
        // The results of these three readers do not matter here, only that they return without
        // waiting on the fifo.
        media::readDiskGeometry(image);
        media::chdHeaderOk(image);
        media::parseSoftwareList(image);
    }
    // The flag must be set before the join, or the swapper would never end, and the join must come
    // before the checks: a failed QVERIFY returns at once, and destroying a thread that is still
    // joinable ends the whole program.
    stop = true;
    swapper.join();
    QVERIFY(!fifo.heldSomething());
    QCOMPARE(catalogs + refusals, 20000);
}

QTEST_GUILESS_MAIN(TestTiDisk)
#include "test_ti_disk.moc"
