#pragma once

// MAME's software lists (hash/<list>.xml) as the cartridge rows offer them: the entries a list names and
// whether the ROM path holds an entry's set. Plain functions; the reading is cached per file.

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace media {

// The list of cartridges the TI-99/4A drivers take by short name.
inline const QString cartridgeList = QStringLiteral("ti99_cart");

struct Software {
    QString name;        // the short name the emulator is given
    QString description; // what the list calls it
    QString year, publisher;
};

struct SoftwareList {
    QString file;              // the file it was read from
    QVector<Software> entries; // in the file's order
    QString error;             // why the file could not be read; empty when it was
};

// MAME's longest list is about 20 MB; a longer file is refused unread.
constexpr qint64 maximumListBytes = qint64(64) << 20;

// Parses a software list file. A file that is no software list (or no regular file, or a longer one than
// `maximumListBytes`) gives an error and no entries.
SoftwareList parseSoftwareList(const QString &file);
// The same for a file's content; `file` stays empty.
SoftwareList parseSoftwareListData(const QByteArray &data);

// The list in the file, read once as long as the file keeps its size and modification time.
std::shared_ptr<const SoftwareList> softwareList(const QString &file);

// The file "<list>.xml" in the first of the hash folders that holds one; empty when none does.
QString softwareListFile(const QStringList &hashFolders, const QString &list);

// The entry a filter names exactly: by its short name, else by its name, either in any case; -1 when none does.
// Typing "parsec" means Parsec, not the Beyond Parsec that sorts before it.
int exactEntry(const QVector<Software> &entries, const QString &text);

// Whether one of the ROM folders holds the set of `name` from `list`: "<list>/<name>.zip" (or .7z), or a
// folder "<list>/<name>".
bool romSetPresent(const QStringList &romFolders, const QString &list, const QString &name);

} // namespace media
