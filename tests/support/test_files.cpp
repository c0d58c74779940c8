/*
 * Writes, reads and lists files for tests and builds the images they work on: an empty CHD, a
 * zipped cartridge and TI sector dumps. diskWith starts from the volume block that sectorDump
 * makes, then adds the index, the file descriptors and the allocation bits with setWord and
 * markUsed. The last two helpers look outside the test: one runs floptool, the other reads a
 * process's state from /proc.
 */
#include "support/test_files.h"

#include "support/test_archives.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace testing {

bool writeTestFile(const QString &path, const QByteArray &data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readTestFile(const QString &path) {
    QFile file(path);
    // A file that is there but empty gives empty bytes, so it can be told from a missing one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList folderTree(const QString &folder, bool withContents) {
    QStringList found;
    // System adds what is neither file nor folder, such as fifos and links whose target is gone.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString line = QDir(folder).relativeFilePath(path);
        // isFile() looks through a link, hence the separate link test. Base64 keeps the bytes on
        // one printable line: a.txt holding "hi" becomes "a.txt=aGk=".
        if (withContents && QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
            line += QLatin1Char('=') + QString::fromLatin1(readTestFile(path).toBase64());
        found << line;
    }
    // The iterator gives no fixed order, so two listings could not be compared unsorted.
    found.sort();
    return found;
}

QByteArray emptyChd() {
    // setWord writes two bytes, so each wider big-endian field gets its low word only: 124 goes to
    // bytes 10 and 11 of the 32-bit field at 8. The upper bytes and the fields not set stay zero.
    QByteArray header(124, '\0');
    header.replace(0, 8, "MComprHD");
    setWord(header, 10, 124); // the header's length and version, big-endian 32-bit
    setWord(header, 14, 5);
    setWord(header, 46, 124);  // the (empty) map right after the header
    setWord(header, 58, 4096); // hunk bytes
    setWord(header, 62, 256);  // unit bytes
    return header;
}

bool writeTestCartridge(const QString &path) {
    const QByteArray layout = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                              "<romset version=\"1.0\">\n"
                              "  <resources><rom id=\"romimage\" file=\"game.bin\"/></resources>\n"
                              "  <configuration><pcb type=\"standard\"><socket id=\"rom_socket\" uses=\"romimage\"/>"
                              "</pcb></configuration>\n"
                              "</romset>\n";
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A zip whatever the name ends in: the archive writer picks the format by the name.
    const QString zip = path + QStringLiteral(".zip");
    if (!writeTestArchive(zip, {TestEntry(QStringLiteral("layout.xml"), layout),
                                TestEntry(QStringLiteral("game.bin"), QByteArray(8192, '\0'))}))
        return false;
    // QFile::rename() does not overwrite, so an older cartridge has to go first.
    QFile::remove(path);
    return QFile::rename(zip, path);
}

QByteArray sectorDump(int tracks, int sides, int sectorsPerTrack, int density, bool block0) {
    // 40 tracks, 2 sides and 9 sectors give 720 sectors, a file of 184320 bytes; the count is
    // stored below as 0x02, 0xD0.
    const int sectors = tracks * sides * sectorsPerTrack;
    QByteArray image(sectors * 256, '\0');
    if (block0) {
        image.replace(0, 10, "BRAMBIX   ");
        image[0x0A] = char(sectors >> 8);
        image[0x0B] = char(sectors & 0xFF);
        image[0x0C] = char(sectorsPerTrack);
        image.replace(0x0D, 3, "DSK");
        image[0x10] = ' ';
        image[0x11] = char(tracks);
        image[0x12] = char(sides);
        image[0x13] = char(density);
        image[0x38] = 0x03; // sectors 0 and 1 in use
    }
    return image;
}

TiFile tiFile(const QByteArray &name, int flags, int recordLength, int sectors, int eof, int records,
              QList<TiCluster> clusters) {
    return TiFile{name, flags, recordLength, sectors, eof, records, clusters};
}

// 720 is stored as 0x02, 0xD0. Bits above the sixteenth are dropped, and both bytes must lie
// inside the image.
void setWord(QByteArray &image, int offset, int value) {
    image[offset] = char(value >> 8);
    image[offset + 1] = char(value & 0xFF);
}

// The bitmap has one bit per sector, lowest bit first: sector 10 is bit 2 of byte 0x39. The image
// must begin with the volume block.
void markUsed(QByteArray &image, int sector) {
    image[0x38 + sector / 8] = char(image.at(0x38 + sector / 8) | 1 << (sector % 8));
}

QByteArray diskWith(const QList<TiFile> &files, int sides, int perTrack, int tracks) {
    QByteArray image = sectorDump(tracks, sides, perTrack, perTrack == 9 ? 1 : 2);
    for (int i = 0; i < files.size(); ++i) {
        const TiFile &f = files.at(i);
        const int fdr = 2 + i;
        // Sector 1 is the index, two bytes per file, so the first file's entry at 256 says sector
        // 2.
        setWord(image, 256 + 2 * i, fdr);
        markUsed(image, fdr);
        QByteArray record(256, '\0');
        record.replace(0, 10, f.name.leftJustified(10, ' '));
        record[0x0C] = char(f.flags);
        // Records per sector: 3 for a length of 80. A length of 0 is stored as 0 instead of being
        // divided by.
        record[0x0D] = char(f.recordLength ? 256 / f.recordLength : 0);
        setWord(record, 0x0E, f.sectors);
        record[0x10] = char(f.eof);
        record[0x11] = char(f.recordLength);
        record[0x12] = char(f.records & 0xFF);
        record[0x13] = char(f.records >> 8);
        // Number of the file's last sector so far, counted from 0 across its clusters: lengths 3
        // and 2 give 2, then 4.
        int highest = -1;
        for (int c = 0; c < f.clusters.size(); ++c) {
            const TiCluster &cl = f.clusters.at(c);
            highest += cl.length;
            record[0x1C + 3 * c] = char(cl.start & 0xFF);
            // Two 12-bit numbers share three bytes: start 0x123 with last sector 0x045 is stored
            // as 0x23, 0x51, 0x04.
            record[0x1D + 3 * c] = char((cl.start >> 8 & 0x0F) | (highest & 0x0F) << 4);
            record[0x1E + 3 * c] = char(highest >> 4);
            // A cluster may reach past the end of the disk; its descriptor keeps the numbers as
            // given, while the bitmap gets the sectors that exist.
            for (int s = cl.start; s < cl.start + cl.length && s < image.size() / 256; ++s)
                markUsed(image, s);
        }
        image.replace(fdr * 256, 256, record);
    }
    return image;
}

bool convertToTrackDump(const QString &from, const QString &to, QString *output) {
    QProcess floptool;
    floptool.setProcessChannelMode(QProcess::MergedChannels);
    floptool.start(QStringLiteral("floptool"),
                   {QStringLiteral("flopconvert"), QStringLiteral("ti99"), QStringLiteral("tdf"), from, to});
    // False after a minute, and also when floptool cannot be started. `output` is written in
    // either case and must not be null.
    const bool done = floptool.waitForFinished(60000);
    *output = QString::fromLocal8Bit(floptool.readAll());
    return done && floptool.exitStatus() == QProcess::NormalExit && floptool.exitCode() == 0;
}

bool processGone(const QString &pid) {
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    // The state follows the name in brackets, as in "1234 (mame) Z 1", so the bracket in the
    // pattern keeps a Z elsewhere from counting.
    return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
}

} // namespace testing
