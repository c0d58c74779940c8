#include "app/files.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "emulator/finder.h"
#include "emulator/mame.h"
#include "emulator/preflight.h"
#include "launch/builder.h"
#include "machine/catalogue.h"
#include "ui_brambix.h"

#include <QStandardItemModel>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStatusBar>

#include <optional>

using Icon = app::Dialogs::Icon;

namespace {

// The wait cursor while the emulator is asked; a cold check takes a few tenths of a second.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

bool isExecutableFile(const QString &path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

void Main::connectEmulator() {
    connect(m_ui->buttoncheck, &QPushButton::clicked, this, &Main::_buttoncheck);
}

void Main::firstStartEmulator() {
    LaunchState &s = m_state;
    if (!s.mexec.trimmed().isEmpty())
        return;
    // Without a search path the host says nothing about where its programs are installed.
    const QString path = m_services.host->environment(QStringLiteral("PATH"));
    if (path.isEmpty())
        return;
    const bool windows = s.myos == QLatin1String("Windows");
    const QString home = m_services.host->environment(windows ? QStringLiteral("USERPROFILE") : QStringLiteral("HOME"));
    const emulator::FoundEmulator found = emulator::findEmulator(path, s.myos, home, isExecutableFile);
    if (found.executable.isEmpty())
        return;
    // Only a MAME that answers is offered; its answer is kept for the first check.
    emulator::Mame mame(*m_services.processes, found.executable, s.bxdir, s.bxdir + QStringLiteral("/temp"));
    const QString version = mame.version();
    if (version.isEmpty())
        return;

    const auto answer = m_services.dialogs->question(
        this, QStringLiteral("Brambix Message?"),
        QStringLiteral("Found MAME %1 at %2. Use it?").arg(version, QDir::toNativeSeparators(found.executable)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;

    // The emulator folder is MAME's working folder at every launch, so it must exist.
    if (!QDir().mkpath(found.folder)) {
        m_services.dialogs->tell(this, Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Could not create the emulator folder %1.").arg(found.folder));
        return;
    }
    m_ui->lineEditmexec->setText(found.executable);
    m_ui->lineEditmmdir->setText(found.folder);
    if (!found.toolsFolder.isEmpty())
        m_ui->lineEditmtoolsdir->setText(found.toolsFolder);
    const app::Settings settings = app::formSettings(*m_ui);
    app::setInForce(s, settings);
    const QString file = s.bxdir + QStringLiteral("/brambix.xml");
    QString error;
    if (!app::writeWholeFile(file, app::settingsFileText(settings), &error)) {
        m_services.dialogs->tell(
            this, Icon::Warning, QStringLiteral("Error!"),
            app::writeFailureText(s.bxdir,
                                  QStringLiteral("Could not write the settings file %1: %2").arg(file, error)));
        return;
    }
    statusBar()->showMessage(QStringLiteral("Settings saved to ") + QDir::toNativeSeparators(file));
}

void Main::learnOffers() {
    machine::EmulatorOffers offers;
    const machine::System *system = machine::systemByDisplay(m_ui->comborom->currentText());
    if (system && !m_state.mexec.trimmed().isEmpty()) {
        // The driver with the expansion box: what its slots offer does not depend on the cards chosen.
        const launch::BuiltCommand built = commandPreview();
        QStringList arguments{built.command.arguments().value(1)};
        for (const launch::Piece &piece : built.command.pieces())
            if (piece.origin().kind == launch::Origin::ExpansionBox)
                arguments << piece.arguments();
        const QString folder = m_state.mmdir.isEmpty() ? QDir::currentPath() : m_state.mmdir;
        emulator::Mame mame(*m_services.processes, m_state.mexec, folder, m_state.bxdir + QStringLiteral("/temp"));
        std::optional<WaitCursor> wait;
        mame.beforeFirstRun = [&wait] { wait.emplace(); };
        offers = emulator::learnOffers(mame, arguments, system->hasBootRom);
    }
    if (offers == m_offers)
        return;
    m_offers = offers;
    markOfferedCards();
    // The slot fragments follow the names this MAME gives the cards.
    for (int n = 2; n <= 7; ++n)
        if (m_slot[n]->currentText() != machine::tipiCard && !m_state.slot[n].isEmpty())
            m_state.slot[n] = machine::slotFragment(m_state.srom, n, m_slot[n]->currentText(), m_offers);
    schedulePreview();
}

void Main::markOfferedCards() {
    const QString mame =
        m_offers.version.isEmpty() ? QStringLiteral("this MAME") : QStringLiteral("MAME ") + m_offers.version;
    for (int n = 2; n <= 8; ++n) {
        auto *model = qobject_cast<QStandardItemModel *>(m_slot[n]->model());
        if (!model)
            continue;
        for (int i = 0; i < model->rowCount(); ++i) {
            QStandardItem *item = model->item(i);
            const bool lacking = machine::slotOption(m_state.srom, n, item->text(), m_offers).lacking;
            item->setEnabled(!lacking);
            item->setToolTip(lacking ? QStringLiteral("not in %1").arg(mame) : QString());
        }
    }
}

QString Main::configurationProblems(const launch::Command &command, const QString &systemDisplay, bool *unanswered) {
    // MAME runs where the launch runs it, so that the same mame.ini counts.
    const QString folder = m_state.mmdir.isEmpty() ? QDir::currentPath() : m_state.mmdir;
    emulator::Mame mame(*m_services.processes, command.arguments().value(0), folder,
                        m_state.bxdir + QStringLiteral("/temp"));
    // The wait cursor only when MAME is asked: an answer from the cache takes a fraction of a millisecond.
    std::optional<WaitCursor> wait;
    mame.beforeFirstRun = [&wait] { wait.emplace(); };
    const emulator::Facts facts = emulator::gatherFacts(mame, command);
    *unanswered = !facts.error.isEmpty();
    QList<emulator::Problem> problems = emulator::preflight(command, facts, systemDisplay);
    // A card this MAME lacks is not in the command, so MAME cannot refuse it: it is told here.
    const QList<launch::LeftOutCard> leftOut = commandPreview().leftOut;
    if (!leftOut.isEmpty())
        problems.prepend({QStringLiteral("The command leaves out what this MAME lacks: %1.")
                              .arg(launch::leftOutText(leftOut, m_offers.version))});
    return problems.isEmpty() ? QString() : emulator::problemsText(problems);
}

bool Main::preflightLaunch() {
    bool unanswered = false;
    const QString problems = configurationProblems(m_command, m_ui->comborom->currentText(), &unanswered);
    // An emulator that cannot even be asked is left to the start, which tells why it did not run.
    if (problems.isEmpty() || unanswered)
        return true;
    const int choice = m_services.dialogs->choose(this, Icon::Warning, QStringLiteral("Verify!"), problems,
                                                  {QStringLiteral("Launch Anyway"), QStringLiteral("Cancel")}, 1, 1);
    return choice == 0;
}

void Main::_buttoncheck(bool) {
    const QString system = m_ui->comborom->currentText();
    if (launch::commandGroupOf(system) == launch::CommandGroup::None) {
        m_services.dialogs->tell(this, Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Choose a system first."));
        return;
    }
    learnOffers();
    bool unanswered = false;
    const QString problems = configurationProblems(commandPreview().command, system, &unanswered);
    if (problems.isEmpty()) {
        statusBar()->showMessage(QStringLiteral("The emulator accepts this configuration."));
        return;
    }
    m_services.dialogs->tell(this, Icon::Warning, QStringLiteral("Verify!"), problems);
}
