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

QString paragraphs(const QList<media::MediaProblem> &problems) {
    QStringList texts;
    for (const media::MediaProblem &p : problems)
        texts << p.text;
    return texts.join(QStringLiteral("\n\n"));
}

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
        return;
    }
    // No type of this controller holds it: said now, and asked again at the launch.
    for (const media::MediaProblem &problem : media::mediaProblems(formSnapshot())) {
        if (problem.kind == media::MediaProblem::Kind::Unfit &&
            problem.drive == launch::originName({launch::Origin::FloppyDrive, drive, {}}, {})) {
            statusBar()->showMessage(problem.text);
            return;
        }
    }
}

bool Main::mediaCheckLaunch() {
    const QList<media::DriveTypeChange> changes = media::driveTypeChanges(formSnapshot());
    if (!changes.isEmpty()) {
        QStringList said;
        for (const media::DriveTypeChange &change : changes) {
            m_dskType[change.drive]->setCurrentIndex(m_dskType[change.drive]->findText(change.type));
            said << change.text;
        }
        statusBar()->showMessage(said.join(QLatin1Char(' ')));
        // The command was built with the old types: build it again, as the launch would have.
        const launch::BuiltCommand built = launch::buildCommand(formSnapshot());
        m_state = built.state;
        m_command = built.command;
        std::fputs((m_state.cmd + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
    }

    QList<media::MediaProblem> refusals, warnings;
    for (const media::MediaProblem &p : media::mediaProblems(formSnapshot()))
        (p.refuses() ? refusals : warnings) << p;
    if (!refusals.isEmpty()) {
        m_services.dialogs->tell(this, app::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("The emulator was not started.\n\n") + paragraphs(refusals));
        return false;
    }
    if (warnings.isEmpty())
        return true;
    const int answer =
        m_services.dialogs->choose(this, app::Dialogs::Icon::Warning, QStringLiteral("Verify!"), paragraphs(warnings),
                                   QStringList{QStringLiteral("Launch Anyway"), QStringLiteral("Cancel")}, 1, 1);
    return answer == 0;
}
