#pragma once

#include <QString>
#include <QStringList>

namespace storage {

// What a cartridge field receives for a chosen file. A ".zip" set (exactly so, case-sensitive) becomes its
// bare name, which the emulator looks up in its software list; any other file in the cartridge folder its
// name without the folder; a file elsewhere its full path. Empty for a cancelled dialog.
QString cartridgeFieldText(const QString &chosenPath, const QString &cartFolder);

// What a floppy field receives: the name without the folder when the file is in the disk folder (the
// launch looks for it there), otherwise the full path, so the emulator gets the file the user picked.
QString floppyFieldText(const QString &chosenPath, const QString &diskFolder);

// Whether the file lies directly in the folder (an empty folder holds nothing).
bool isInFolder(const QString &filePath, const QString &folder);

// A field's file as the emulator gets it: a full path as it is, a name joined to its folder, a relative folder
// taken from this program's working folder (MAME runs in its own). With no folder a name stays as it is.
QString mediaPath(const QString &folder, const QString &field);

// The folder a chooser opens in: the settings value, or the home folder when that is empty.
QString chooserStartFolder(const QString &setting);

// Where the chooser of a media row opens: the folder of the file the row names (a name or a path relative to
// `folderSetting`, the row's folder, lies in it), else the row's folder, else the home folder.
QString rowChooserFolder(const QString &field, const QString &folderSetting);

// The kinds of image a row takes, for its chooser.
enum class RowKind { Cartridge, Floppy, HardDisk };
// The chooser's filter for a row: the row's own kinds first, every file beside them.
// Floppy rows add the extensions this MAME's floppy drives take, when known, to the common ones; cartridge rows
// offer what this MAME's cartridge port takes, or ".rpk" while that is not known.
QString chooserFilter(RowKind kind, const QStringList &mameExtensions = {});

} // namespace storage
