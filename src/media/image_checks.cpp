#include "media/image_checks.h"

#include "host/files.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace media {

namespace {

// 0 past the end of `data`.
quint64 bigEndian(const QByteArray &data, int offset, int bytes) {
    quint64 value = 0;
    if (offset + bytes > data.size())
        return 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | static_cast<unsigned char>(data.at(offset + i));
    return value;
}

// The header length of each CHD version MAME reads; it opens no other.
int chdHeaderLength(quint64 version) {
    switch (version) {
    case 3:
        return 120;
    case 4:
        return 108;
    case 5:
        return 124;
    }
    return 0;
}

} // namespace

QString chdHeaderProblem(const QByteArray &head, qint64 size) {
    if (!head.startsWith("MComprHD"))
        return QStringLiteral("it does not begin as a CHD image does (\"MComprHD\")");
    if (head.size() < 16)
        return QStringLiteral("it is cut off: it holds %1 bytes, and a CHD header at least 108").arg(size);
    const quint64 length = bigEndian(head, 8, 4), version = bigEndian(head, 12, 4);
    const int wanted = chdHeaderLength(version);
    if (!wanted)
        return QStringLiteral("it is a CHD of version %1, and MAME reads versions 3 to 5").arg(version);
    if (length != quint64(wanted))
        return QStringLiteral("its header says it is %1 bytes long, where a version %2 header is %3 bytes")
            .arg(length)
            .arg(version)
            .arg(wanted);
    if (size < wanted)
        return QStringLiteral("it is cut off: it holds %1 bytes of a %2-byte CHD header").arg(size).arg(wanted);
    return QString();
}

QString chdProblem(const QString &path) {
    // Only a regular file, judged on the file opened: reading a fifo would wait for a writer.
    QFile file;
    if (host::openRegular(file, path) != host::OpenFailure::None)
        return QStringLiteral("it cannot be read as a regular file");
    const QByteArray head = file.read(124);
    const qint64 size = file.size();
    const QString header = chdHeaderProblem(head, size);
    if (!header.isEmpty())
        return header;
    // MAME reads the hunk map when it opens the file: it must be there whole.
    const quint64 version = bigEndian(head, 12, 4);
    quint64 mapEnd = 0;
    if (version < 5) { // the map follows the header, 16 bytes a hunk
        mapEnd = chdHeaderLength(version) + bigEndian(head, 24, 4) * 16;
    } else {
        const quint64 logical = bigEndian(head, 32, 8), mapOffset = bigEndian(head, 40, 8);
        const quint64 hunkBytes = bigEndian(head, 56, 4);
        const quint64 hunks = hunkBytes ? (logical + hunkBytes - 1) / hunkBytes : 0;
        if (mapOffset > quint64(size) || hunks > quint64(size)) { // past the end, whatever the map holds
            mapEnd = qMax(mapOffset, hunks);
        } else if (bigEndian(head, 16, 4) == 0) { // uncompressed: 4 bytes a hunk
            mapEnd = mapOffset + hunks * 4;
        } else { // compressed: 16 bytes that begin with the map's length, then the map
            mapEnd = mapOffset + 16;
            if (mapEnd <= quint64(size) && file.seek(qint64(mapOffset)))
                mapEnd += bigEndian(file.read(4), 0, 4);
        }
    }
    if (mapEnd > quint64(size))
        return QStringLiteral("it is cut off: its hunk map ends at byte %1 of a %2-byte file").arg(mapEnd).arg(size);
    return QString();
}

namespace {

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;

// The most of layout.xml that is read: a cartridge's layout is a few hundred bytes.
constexpr qint64 layoutLimit = 1 << 20;

struct Layout {
    QString problem;
    bool hasBoard = false;
    QStringList files; // the resources' files
};

Layout readLayout(const QByteArray &text) {
    Layout layout;
    QXmlStreamReader xml(text);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("romset")) {
        layout.problem =
            xml.hasError()
                ? QStringLiteral("its layout.xml is no XML (line %1: %2)").arg(xml.lineNumber()).arg(xml.errorString())
                : QStringLiteral("its layout.xml has no <romset>");
        return layout;
    }
    QStringList path{QStringLiteral("romset")};
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            if (path.size() == 2 && path[1] == QLatin1String("resources") && name == QLatin1String("rom"))
                layout.files << xml.attributes().value(QLatin1String("file")).toString();
            if (path.size() == 2 && path[1] == QLatin1String("configuration") && name == QLatin1String("pcb") &&
                !xml.attributes().value(QLatin1String("type")).isEmpty())
                layout.hasBoard = true;
            path << name;
        } else if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        }
    }
    if (xml.hasError())
        layout.problem =
            QStringLiteral("its layout.xml is no XML (line %1: %2)").arg(xml.lineNumber()).arg(xml.errorString());
    else if (!layout.hasBoard)
        layout.problem = QStringLiteral("its layout.xml names no circuit board (<pcb type=...> in <configuration>)");
    return layout;
}

} // namespace

QString cartridgeProblem(const QString &path) {
    // Opened once and judged on the open file: a fifo swapped in would wait for a writer.
    QFile file;
    if (host::openRegular(file, path) != host::OpenFailure::None)
        return QStringLiteral("it is no regular file");
    // MAME reads the archive by its central directory at the end, as a seekable zip reader does.
    Reader reader(archive_read_new(), archive_read_free);
    if (!reader)
        return QStringLiteral("it cannot be read");
    archive_read_support_format_zip_seekable(reader.get());
    if (archive_read_open_fd(reader.get(), file.handle(), 16384) != ARCHIVE_OK)
        return QStringLiteral("it is no zip archive, as an .rpk cartridge is");
    QSet<QString> held;
    QByteArray layoutText;
    bool hasLayout = false;
    archive_entry *entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        const QString name = QString::fromUtf8(archive_entry_pathname(entry));
        held.insert(name);
        if (name != QLatin1String("layout.xml") || archive_entry_filetype(entry) != AE_IFREG)
            continue;
        hasLayout = true;
        char buffer[16384];
        la_ssize_t got = 0;
        while ((got = archive_read_data(reader.get(), buffer, sizeof buffer)) > 0 && layoutText.size() < layoutLimit)
            layoutText.append(buffer, int(got));
        if (got < 0)
            return QStringLiteral("its layout.xml cannot be unpacked (%1)")
                .arg(QString::fromLocal8Bit(archive_error_string(reader.get())));
    }
    if (status != ARCHIVE_EOF)
        return QStringLiteral("it is no zip archive, as an .rpk cartridge is");
    if (!hasLayout)
        return QStringLiteral("the archive has no layout.xml, which tells MAME the cartridge's board and ROMs");
    const Layout layout = readLayout(layoutText);
    if (!layout.problem.isEmpty())
        return layout.problem;
    for (const QString &file : layout.files)
        if (!held.contains(file))
            return QStringLiteral("its layout.xml names the file %1, which the archive does not hold").arg(file);
    return QString();
}

} // namespace media
