// The cartridge rows' software-list buttons, and the checks of floppy and hard disk images: when a floppy
// image is chosen, and once more before the emulator starts.

#include "emulator/mame.h"
#include "gui/main_window.h"
#include "gui/software_dialog.h"
#include "launch/builder.h"
#include "launch/outcome.h"
#include "media/disk_images.h"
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

namespace {

// What the Software List dialog shows, read away from the window: MAME's search paths, its list, each entry's set.
struct SoftwareFound {
    emulator::SearchPaths paths;
    QString error; // why MAME gave no search paths
    QString file;  // the list's file; empty when none was found
    std::shared_ptr<const media::SoftwareList> list;
    QVector<bool> present;
};

SoftwareFound findSoftware(host::Processes &processes, const QString &executable, const QString &folder,
                           const QString &cacheFolder) {
    SoftwareFound found;
    emulator::Mame mame(processes, executable, folder, cacheFolder);
    found.paths = mame.searchPaths();
    found.error = mame.error();
    found.file = media::softwareListFile(found.paths.hashPath, media::cartridgeList);
    if (found.file.isEmpty())
        return found;
    found.list = media::softwareList(found.file);
    found.present.reserve(found.list->entries.size());
    for (const media::Software &s : found.list->entries)
        found.present << media::romSetPresent(found.paths.romPath, media::cartridgeList, s.name);
    return found;
}

} // namespace

void Main::chooseSoftware(int row) {
    // MAME runs where the launch runs it, so that the same mame.ini counts; its answer is kept in the cache
    // until that file changes.
    const QString executable = m_state.mexec;
    const QString folder = m_state.mmdir.isEmpty() ? QDir::currentPath() : m_state.mmdir;
    const QString cacheFolder = m_state.bxdir + QStringLiteral("/temp");
    host::Processes *processes = m_services.processes;
    askEmulator([=]() -> std::function<void()> {
        auto found = std::make_shared<const SoftwareFound>(findSoftware(*processes, executable, folder, cacheFolder));
        return [this, row, executable, found] {
            const QString title = QStringLiteral("Software List");
            if (found->file.isEmpty()) {
                const QString name = media::cartridgeList + QStringLiteral(".xml");
                QString text;
                if (executable.trimmed().isEmpty())
                    text = QStringLiteral("No emulator executable is set, so MAME's hash path, where its software "
                                          "list %1 lies, is not known.")
                               .arg(name);
                else if (found->paths.hashPath.isEmpty())
                    text = QStringLiteral("MAME's software list %1 was not found: %2 names no hash path (%3).")
                               .arg(name, executable,
                                    found->error.isEmpty() ? QStringLiteral("-showconfig") : found->error);
                else
                    text = QStringLiteral("MAME's software list %1 was not found. Looked in its hash path:\n%2")
                               .arg(name, found->paths.hashPath.join(QLatin1Char('\n')));
                m_services.dialogs->tell(this, gui::Dialogs::Icon::Information, title, text);
                return;
            }
            if (!found->list->error.isEmpty()) {
                m_services.dialogs->tell(
                    this, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                    QStringLiteral("Could not read the software list %1: %2").arg(found->file, found->list->error));
                return;
            }
            media::SoftwareDialog dialog(found->list, found->present, m_cartEdit[row]->text(), this);
            if (dialog.exec() != QDialog::Accepted || dialog.chosenName().isEmpty())
                return;
            m_cartEdit[row]->setText(dialog.chosenName());
        };
    });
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
