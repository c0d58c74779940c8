#pragma once

#include "gui/dialogs/rom_sets_dialog.h"
#include "gui/shared/form_parts.h"

#include <QPointer>
#include <QString>
#include <QStringList>

namespace gui {

// Opens the ROM Sets dialog on the sets the form's configuration needs, asked of the installed MAME on the
// emulator's thread; offers a ROM folder in the emulator folder's mame.ini when none takes files.
class RomSetsOpener : public FormTab {
    Q_OBJECT

public:
    explicit RomSetsOpener(FormParts &parts);
    void open();
    RomSetsDialog *dialog() const { return m_dialog; }
    // What "Add ROM Files..." asks with; a test answers at once.
    PathChooser chooser = RomSetsDialog::fileDialogChooser();

private:
    // The folder added to the ROM path, or empty when the user declined or the ini could not be written.
    QString offerRomFolder(QWidget *parent, const QString &problem, const QStringList &romPath,
                           const QStringList &iniPath);

    QPointer<RomSetsDialog> m_dialog;
};

} // namespace gui
