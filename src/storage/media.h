#pragma once

#include <QString>

namespace storage {

// What a cartridge field receives for a chosen file: its name without the folder, a final ".zip"
// (exactly so, case-sensitive) removed. Empty for a cancelled dialog.
QString cartridgeFieldText(const QString &chosenPath);

// What a floppy field receives: the name without the folder (the launch looks for it in the disk folder).
QString floppyFieldText(const QString &chosenPath);

// The folder a chooser opens in: the settings value, or the working folder when that is empty.
QString chooserStartFolder(const QString &setting);

} // namespace storage
