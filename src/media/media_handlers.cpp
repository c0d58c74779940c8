// The cartridge rows' software-list buttons, and the checks of floppy and hard disk images: when a floppy
// image is chosen, and once more before the emulator starts.

#include "app/main_window.h"
#include "emulator/mame.h"
#include "launch/builder.h"
#include "launch/outcome.h"
#include "media/disk_images.h"
#include "media/software_dialog.h"
#include "media/software_list.h"
#include "ui_brambix.h"

#include <QDir>
#include <QEvent>
#include <QStatusBar>

#include <cstdio>

namespace {

// Keeps a button enabled exactly while the widget of its row is: the row's own handlers need not know it.
class EnabledWith : public QObject {
public:
    EnabledWith(QWidget *row, QWidget *button) : QObject(button), m_button(button) {
        button->setEnabled(row->isEnabled());
        row->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::EnabledChange)
            m_button->setEnabled(static_cast<QWidget *>(watched)->isEnabled());
        return false;
    }

private:
    QWidget *m_button;
};

} // namespace

void Main::connectMedia() {
    m_softwareList = {nullptr, m_ui->buttonswlist1, m_ui->buttonswlist2, m_ui->buttonswlist3, m_ui->buttonswlist4};
    using Button = void (Main::*)(bool);
    const std::array<Button, 5> handlers{nullptr, &Main::_butswlist1, &Main::_butswlist2, &Main::_butswlist3,
                                         &Main::_butswlist4};
    for (int row = 1; row <= 4; ++row) {
        new EnabledWith(m_cartEdit[row], m_softwareList[row]);
        connect(m_softwareList[row], &QPushButton::clicked, this, handlers[row]);
    }
    for (int drive = 1; drive <= 4; ++drive) {
        connect(m_dskType[drive], &QComboBox::currentTextChanged, this, [this, drive] { forgetDriveTypeNote(drive); });
        connect(m_dskImage[drive], &QLineEdit::textChanged, this, [this, drive] { forgetDriveTypeNote(drive); });
        // Only the user's own choice is judged at once; the rest waits for Check and Launch.
        connect(m_dskType[drive], QOverload<int>::of(&QComboBox::activated), this,
                [this, drive] { driveTypeSet(drive); });
    }
}

void Main::_butswlist1(bool) {
    chooseSoftware(1);
}
void Main::_butswlist2(bool) {
    chooseSoftware(2);
}
void Main::_butswlist3(bool) {
    chooseSoftware(3);
}
void Main::_butswlist4(bool) {
    chooseSoftware(4);
}

void Main::chooseSoftware(int row) {
    const QString title = QStringLiteral("Software List");
    // MAME runs where the launch runs it, so that the same mame.ini counts; its answer is kept in the cache
    // until that file changes.
    const QString folder = m_state.mmdir.isEmpty() ? QDir::currentPath() : m_state.mmdir;
    emulator::Mame mame(*m_services.processes, m_state.mexec, folder, m_state.bxdir + QStringLiteral("/temp"));
    const emulator::SearchPaths paths = mame.searchPaths();
    const QString file = media::softwareListFile(paths.hashPath, media::cartridgeList);
    if (file.isEmpty()) {
        const QString name = media::cartridgeList + QStringLiteral(".xml");
        QString text;
        if (m_state.mexec.trimmed().isEmpty())
            text = QStringLiteral("No emulator executable is set, so MAME's hash path, where its software list %1 "
                                  "lies, is not known.")
                       .arg(name);
        else if (paths.hashPath.isEmpty())
            text = QStringLiteral("MAME's software list %1 was not found: %2 names no hash path (%3).")
                       .arg(name, m_state.mexec, mame.error().isEmpty() ? QStringLiteral("-showconfig") : mame.error());
        else
            text = QStringLiteral("MAME's software list %1 was not found. Looked in its hash path:\n%2")
                       .arg(name, paths.hashPath.join(QLatin1Char('\n')));
        m_services.dialogs->tell(this, app::Dialogs::Icon::Information, title, text);
        return;
    }
    const std::shared_ptr<const media::SoftwareList> list = media::softwareList(file);
    if (!list->error.isEmpty()) {
        m_services.dialogs->tell(this, app::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Could not read the software list %1: %2").arg(file, list->error));
        return;
    }
    QVector<bool> present;
    present.reserve(list->entries.size());
    for (const media::Software &s : list->entries)
        present << media::romSetPresent(paths.romPath, media::cartridgeList, s.name);

    media::SoftwareDialog dialog(list, present, m_cartEdit[row]->text(), this);
    if (dialog.exec() != QDialog::Accepted || dialog.chosenName().isEmpty())
        return;
    m_cartEdit[row]->setText(dialog.chosenName());
}

void Main::floppyImageChosen(int drive) {
    for (const media::DriveTypeChange &change : media::driveTypeChanges(formSnapshot())) {
        if (change.drive != drive)
            continue;
        m_dskType[drive]->setCurrentIndex(m_dskType[drive]->findText(change.type));
        statusBar()->showMessage(change.text);
        m_driveTypeNote[drive] = change.text;
        return;
    }
    // No type of this controller holds it: said now, and again by Check and Launch.
    driveTypeSet(drive);
}

void Main::driveTypeSet(int drive) {
    const QString name = launch::originName({launch::Origin::FloppyDrive, drive, {}}, {});
    QStringList said;
    for (const media::MediaProblem &problem : media::mediaProblems(formSnapshot()))
        if ((problem.kind == media::MediaProblem::Kind::Unfit || problem.kind == media::MediaProblem::Kind::TooDense) &&
            problem.drive == name)
            said << problem.text;
    if (said.isEmpty())
        return;
    m_driveTypeNote[drive] = said.join(QLatin1Char(' '));
    statusBar()->showMessage(m_driveTypeNote[drive]);
}

void Main::forgetDriveTypeNote(int drive) {
    // What the status bar said of the drive's type and image holds no longer.
    if (!m_driveTypeNote[drive].isEmpty() && statusBar()->currentMessage() == m_driveTypeNote[drive])
        statusBar()->clearMessage();
    m_driveTypeNote[drive].clear();
}
