#pragma once

// Whether a hard disk or cartridge file is one the emulator can open, read as it reads them: a CHD by its
// header and hunk map, an .rpk cartridge as a zip archive with a layout.xml. Each answer is the reason it
// cannot, in a few words, or empty when it can.

#include <QByteArray>
#include <QString>

namespace media {

// Of a CHD's first bytes (up to its header) and the file's size.
QString chdHeaderProblem(const QByteArray &head, qint64 size);
// Of a file; a file that cannot be read says so.
QString chdProblem(const QString &path);

// Of a cartridge file (not a software-list name).
QString cartridgeProblem(const QString &path);

} // namespace media
