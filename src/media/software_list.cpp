/*
 * Turns a software list XML file into entries and answers lookups on them and on the hash and ROM
 * folders. A caller finds the file with softwareListFile, then gets its contents from
 * softwareList, which goes through parseSoftwareList and parseSoftwareListData only when its
 * cached copy is out of date. Failures travel in the list's error field. The cache is the only
 * shared state, and one mutex guards it.
 */
#include "media/software_list.h"

#include "host/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QXmlStreamReader>

namespace media {

namespace {

// The text children of one <software> element; parts, infos and the rest are skipped unread.
Software readSoftware(QXmlStreamReader &xml) {
    Software s;
    s.name = xml.attributes().value(QLatin1String("name")).toString();
    // Each child must be consumed up to its end tag, by readElementText or skipCurrentElement, so
    // that the loop stops at the end of this element and not inside a child.
    while (xml.readNextStartElement()) {
        const QStringRef tag = xml.name();
        if (tag == QLatin1String("description"))
            s.description = xml.readElementText();
        else if (tag == QLatin1String("year"))
            s.year = xml.readElementText();
        else if (tag == QLatin1String("publisher"))
            s.publisher = xml.readElementText();
        else
            xml.skipCurrentElement();
    }
    return s;
}

struct CachedList {
    qint64 size = -1;
    QDateTime modified;
    std::shared_ptr<const SoftwareList> list;
};

} // namespace

SoftwareList parseSoftwareList(const QString &file) {
    SoftwareList list;
    // A fifo would wait for a writer with the window: only a regular file, judged once opened.
    QFile in;
    QString reason;
    if (host::openRegular(in, file, &reason) != host::OpenFailure::None) {
        list.file = file;
        list.error = reason;
        return list;
    }
    // Read whole: the lists are a few hundred kilobytes and the reader is faster on memory than on a file.
    const QByteArray data = in.read(maximumListBytes + 1);
    // The read asks for one byte over the limit, so exactly 67108864 bytes pass and a single byte
    // more is refused.
    if (data.size() > maximumListBytes) {
        list.file = file;
        list.error = QStringLiteral("longer than any software list (%1 MiB)").arg(maximumListBytes >> 20);
        return list;
    }
    list = parseSoftwareListData(data);
    // Set after parsing, because the assignment above replaces the whole struct.
    list.file = file;
    return list;
}

SoftwareList parseSoftwareListData(const QByteArray &data) {
    SoftwareList list;
    QXmlStreamReader xml(data);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("softwarelist")) {
        list.error = xml.hasError() ? xml.errorString() : QStringLiteral("the file holds no software list");
        return list;
    }
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("software")) {
            Software s = readSoftware(xml);
            if (!s.name.isEmpty())
                list.entries.push_back(std::move(s));
        } else {
            xml.skipCurrentElement();
        }
    }
    // The loop ends the same way at the closing tag and on malformed XML; only hasError tells them
    // apart. Entries read before the error are dropped, so a list is whole or empty.
    if (xml.hasError()) {
        list.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        list.entries.clear();
    }
    return list;
}

std::shared_ptr<const SoftwareList> softwareList(const QString &file) {
    // The window's dialog and the configuration check, on a thread of its own, both read lists.
    static QMutex mutex;
    static QHash<QString, CachedList> cache;
    const QMutexLocker lock(&mutex);
    const QFileInfo info(file);
    const QString key = info.absoluteFilePath();
    CachedList &entry = cache[key];
    // Taken before parsing: if the file changes meanwhile, the stored values are the old ones and
    // the next call reads it again.
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.lastModified();
    if (!entry.list || entry.size != size || entry.modified != modified) {
        entry.list = std::make_shared<const SoftwareList>(parseSoftwareList(file));
        entry.size = size;
        entry.modified = modified;
    }
    return entry.list;
}

QString softwareListFile(const QStringList &hashFolders, const QString &list) {
    for (const QString &folder : hashFolders) {
        const QString file = QDir(folder).filePath(list + QStringLiteral(".xml"));
        if (QFileInfo(file).isFile())
            return file;
    }
    return QString();
}

bool romSetPresent(const QStringList &romFolders, const QString &list, const QString &name) {
    // An empty name would leave the list's own folder as the base, and that folder would pass for
    // a set.
    if (name.isEmpty())
        return false;
    for (const QString &folder : romFolders) {
        const QString base = folder + QLatin1Char('/') + list + QLatin1Char('/') + name;
        if (QFileInfo(base).isDir() || QFileInfo(base + QStringLiteral(".zip")).isFile() ||
            QFileInfo(base + QStringLiteral(".7z")).isFile())
            return true;
    }
    return false;
}

int exactEntry(const QVector<Software> &entries, const QString &text) {
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return -1;
    // Short names are tried across all entries before any description, so a name match in entry 5
    // wins over a description match in entry 2.
    for (const auto &field : {&Software::name, &Software::description})
        for (int i = 0; i < entries.size(); ++i)
            if ((entries.at(i).*field).compare(wanted, Qt::CaseInsensitive) == 0)
                return i;
    return -1;
}

} // namespace media
