#pragma once

// TI files apart from any disk (the TIFILES form files travel in on the host, plain text, programs) and the
// edits that put them onto a TI disk image and take them off. Plain functions, no widgets.

#include "media/ti_disk.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace media {

// A TI file apart from any disk: its descriptor fields and its data sectors.
struct TiFile {
    QString name;         // TI name, 1-10 chars
    QString type;         // "DIS/FIX", "DIS/VAR", "INT/FIX", "INT/VAR", "PROGRAM" (as DiskFile::type)
    int recordLength = 0; // 0 for PROGRAM
    bool isProtected = false;
    quint8 flags = 0; // the status byte as stored
    int recordsPerSector = 0;
    int eofOffset = 0;   // bytes used in the last sector (0 = whole)
    int recordCount = 0; // level-3 records (fixed) or sectors (variable), as the descriptor holds it
    QByteArray data;     // whole 256-byte sectors

    int sectors() const { return int(data.size() / 256); }
};

// Why the text cannot be a TI file name (1 to 10 characters, no blank, no period, no control character), or
// empty.
QString tiNameProblem(const QString &name);
// A suggestion for a host file's name on a disk: upper case, cut to 10, unfit characters replaced.
QString tiNameFromHost(const QString &hostFileName);
// A host file name for a TI name, safe on every host (no / \ : * ? " < > | and no control characters).
QString hostNameFromTi(const QString &tiName);

struct TiFileRead {
    std::optional<TiFile> file;
    QString error;
};
// A TIFILES file: the 128-byte header and its sectors; every header that lies is refused with the reason.
TiFileRead readTiFiles(const QByteArray &bytes);
QByteArray tiFilesBytes(const TiFile &file);
// Whether the first bytes of a file are a TIFILES header's.
bool looksLikeTiFiles(const QByteArray &head);

enum class LongLines { Refuse, Split };
// Plain text (LF or CR LF) as a DIS/VAR 80 file; the error names the first line that is too long, or why the
// bytes are no text.
TiFileRead textAsDisVar80(const QByteArray &text, const QString &tiName, LongLines longLines);
// The bytes as a PROGRAM file: the "add it as a program anyway" case. Empty bytes give no file (sectors 0).
TiFile programFile(const QByteArray &bytes, const QString &tiName);
// A DIS/VAR file's records as text lines, each ended by a line feed; nothing for any other file.
std::optional<QByteArray> disVarText(const TiFile &file);

// Host file -> TI file, deciding by content: TIFILES, plain text, or refused with the reason (unless asked to
// add it as PROGRAM). Reads only regular files, none larger than any disk.
struct HostFileRead {
    std::optional<TiFile> file;
    QString error;
    bool couldBeProgram = false; // refused as no text, but could be added as a program
    bool hasLongLines = false;   // refused for a line over 80 characters, but could be split
};
HostFileRead readHostFile(const QString &path, LongLines longLines, bool otherAsProgram);

// Edits of a disk image held in memory; each returns the whole new image or the reason nothing changed. Only a
// sector dump whose catalog lists no damage is edited. Adding refuses, before anything is placed: a name given
// twice, a file of more than 4096 sectors, more files than the index's 127, less room than the files need (the
// sectors needed and free named), and a file the free room would split into more pieces than its descriptor
// lists (76). A protected file is neither replaced, deleted nor renamed.
struct DiskEdit {
    bool ok = false;
    QString error;
    QByteArray image;
    QStringList existing; // names already on the disk (add, refused for them)
};
enum class OnExisting { Refuse, Replace };
DiskEdit addFiles(const QByteArray &image, const QList<TiFile> &files, OnExisting onExisting);
DiskEdit deleteFiles(const QByteArray &image, const QStringList &names);
DiskEdit renameFile(const QByteArray &image, const QString &from, const QString &to);
DiskEdit setProtected(const QByteArray &image, const QStringList &names, bool isProtected);
// Why no file of the disk can be changed (no readable TI volume, a track dump, damage its catalog lists), or empty.
QString changeProblem(const DiskCatalog &catalog);
// A file of the disk with its data sectors in order, as the catalog follows its chain; nothing with *error.
std::optional<TiFile> fileOnDisk(const QByteArray &image, const QString &name, QString *error);

// The same on a file: refuses a disk whose catalog lists damage, a track dump it cannot write back, a link;
// writes whole and atomically, reads the result back (catalog equal to the expected one) before keeping it.
struct DiskChange {
    bool ok = false;
    QString error;
    QStringList existing;
    DiskCatalog catalog; // the disk as written (ok), else as it was
};
DiskChange changeDisk(const QString &imagePath, const std::function<DiskEdit(const QByteArray &)> &edit);
// The same with the writer given, as host::writeWholeFile() writes: tests put a failing or a lying one in.
using DiskWriter = std::function<bool(const QString &path, const QByteArray &data, QString *error)>;
DiskChange changeDisk(const QString &imagePath, const std::function<DiskEdit(const QByteArray &)> &edit,
                      const DiskWriter &write);

} // namespace media
