/*
 * Finds a MAME on first start, checks the form's configuration against it and marks the cards it
 * lacks. A question to the emulator goes through askEmulator in two steps: work that runs on the
 * background thread from values copied beforehand, and the function it returns, which brings the
 * answer back to the window. The answers share m_offers, from which the card marks and slot
 * fragments are derived, and m_offersAsked, by which an overtaken answer is recognised.
 */
#include "emulator/finder.h"
#include "emulator/mame.h"
#include "emulator/preflight.h"
#include "emulator/verdict.h"
#include "gui/main_window.h"
#include "gui/settings_form.h"
#include "host/files.h"
#include "host/settings.h"
#include "launch/builder.h"
#include "machine/catalogue.h"
#include "ui_brambix.h"

#include <QStandardItemModel>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRunnable>
#include <QStatusBar>

using Icon = gui::Dialogs::Icon;

namespace {

// The test findEmulator applies to a candidate path. A folder can carry the execute permission
// too, so being executable is not enough and the path must also be a file.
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
    // An executable already set, even one that does not exist, ends the search; a setting of
    // blanks counts as unset.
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
    // Only a MAME that answers is offered; its answer is kept for the first check. Asked away from the window.
    host::Processes *processes = m_services.processes;
    // The folder is copied here, as are the found paths in the capture, so that the work does not
    // read the window's state from the other thread.
    const QString programFolder = s.bxdir;
    askEmulator([this, processes, found, programFolder]() -> std::function<void()> {
        emulator::Mame mame(*processes, found.executable, programFolder, programFolder + QStringLiteral("/temp"));
        const QString version = mame.version();
        return [this, found, version] {
            if (!version.isEmpty())
                offerFoundEmulator(found, version);
        };
    });
}

// Runs on the window's thread once the found program has given its version. Declining, or a folder
// that cannot be created, leaves the form and the settings as they were.
void Main::offerFoundEmulator(const emulator::FoundEmulator &found, const QString &version) {
    LaunchState &s = m_state;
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
    // Without a tools folder found beside the emulator, the text already in the field is kept.
    if (!found.toolsFolder.isEmpty())
        m_ui->lineEditmtoolsdir->setText(found.toolsFolder);
    // The settings are read back from the form, so the fields must be filled first. They are put
    // in force before the write: if the file cannot be written, the choice still holds for this
    // session.
    const host::Settings settings = gui::formSettings(*m_ui);
    gui::setInForce(s, settings);
    const QString file = s.bxdir + QStringLiteral("/brambix.xml");
    QString error;
    if (!host::writeWholeFile(file, host::settingsFileText(settings), &error)) {
        m_services.dialogs->tell(
            this, Icon::Warning, QStringLiteral("Error!"),
            host::writeFailureText(s.bxdir,
                                   QStringLiteral("Could not write the settings file %1: %2").arg(file, error)));
        return;
    }
    statusBar()->showMessage(QStringLiteral("Settings saved to ") + QDir::toNativeSeparators(file));
}

// Copies what a check needs into one value. It reads the form, so it must be called on the
// window's thread, before the question is handed over.
emulator::CheckRequest Main::checkRequest() const {
    emulator::CheckRequest request;
    request.form = formSnapshot();
    request.executable = m_state.mexec;
    // MAME runs where the launch runs it, so that the same mame.ini counts.
    request.folder = m_state.mmdir.isEmpty() ? QDir::currentPath() : m_state.mmdir;
    request.cacheFolder = m_state.bxdir + QStringLiteral("/temp");
    return request;
}

// `work` must return a callable function, since the result is called without a test for empty. The
// count goes up before the work is queued, so a question that has not started yet already counts
// as out.
void Main::askEmulator(std::function<std::function<void()>()> work) {
    ++m_emulatorQuestions;
    m_emulatorThread.start(QRunnable::create([this, work = std::move(work)] {
        std::function<void()> done = work();
        // Back on the window's thread; the window waits for this thread before it goes.
        QMetaObject::invokeMethod(
            this,
            [this, done = std::move(done)] {
                // The answer is applied before the count drops and the signal goes out, so a
                // listener finds the window updated and this question no longer counted.
                done();
                --m_emulatorQuestions;
                emit emulatorAnswered();
            },
            Qt::QueuedConnection);
    }));
}

// Calls must come in pairs, because the cursor is set on the first check and restored after the
// last. With two presses the count goes 0, 1, 2; the first answer brings it to 1 and changes
// nothing, the second to 0 and restores the cursor.
void Main::setChecking(bool on) {
    // Presses while a check runs are checked in turn after it; the window stays usable meanwhile.
    static const QString asking = QStringLiteral("Asking MAME about this configuration...");
    if (on) {
        if (m_checksRunning++ == 0)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        statusBar()->showMessage(asking);
    } else if (--m_checksRunning == 0) {
        QApplication::restoreOverrideCursor();
        // A message that has replaced the asking text meanwhile is left standing.
        if (statusBar()->currentMessage() == asking)
            statusBar()->clearMessage();
    }
}

void Main::learnOffers() {
    const emulator::CheckRequest request = checkRequest();
    // Each request takes the next number. If two choices take 4 and 5, the answer to 4 finds
    // m_offersAsked at 5 and is dropped.
    const quint64 asked = ++m_offersAsked;
    host::Processes *processes = m_services.processes;
    askEmulator([this, processes, request, asked]() -> std::function<void()> {
        const machine::EmulatorOffers offers = emulator::learnFormOffers(*processes, request);
        return [this, offers, asked] {
            // A later system choice has asked again: its answer counts.
            if (asked == m_offersAsked)
                applyOffers(offers);
        };
    });
}

void Main::applyOffers(const machine::EmulatorOffers &offers) {
    if (offers == m_offers)
        return;
    // Stored first, because markOfferedCards and the fragments below read m_offers. An empty
    // fragment stays empty, and a slot showing the TIPI card keeps the fragment it has.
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
        // Items can be disabled one by one only through a QStandardItemModel, which is what a
        // QComboBox uses by default; a box with another model is passed over.
        auto *model = qobject_cast<QStandardItemModel *>(m_slot[n]->model());
        if (!model)
            continue;
        for (int i = 0; i < model->rowCount(); ++i) {
            QStandardItem *item = model->item(i);
            const bool lacking = machine::slotOption(m_state.srom, n, item->text(), m_offers).lacking;
            // Written in both directions, so a card disabled for one system becomes available
            // again when the next offers include it. Disabling stops a new choice but does not
            // deselect a card already current.
            item->setEnabled(!lacking);
            item->setToolTip(lacking ? QStringLiteral("not in %1").arg(mame) : QString());
        }
    }
}

void Main::checkConfiguration(std::function<void(const emulator::CheckResult &)> then) {
    const emulator::CheckRequest request = checkRequest();
    host::Processes *processes = m_services.processes;
    // A system choice still being learned is overtaken: the check learns the offers itself.
    ++m_offersAsked;
    setChecking(true);
    askEmulator([this, processes, request, then = std::move(then)]() -> std::function<void()> {
        // The result is shared because std::function copies its captures; the copies then point to
        // one result instead of duplicating it.
        auto result = std::make_shared<const emulator::CheckResult>(emulator::checkConfiguration(*processes, request));
        return [this, result, then] {
            // The busy state ends before `then` runs, as `then` may open a dialog that waits for
            // the user. The offers are applied first as well, so `then` sees the form already
            // marked.
            setChecking(false);
            applyOffers(result->offers);
            then(*result);
        };
    });
}

void Main::_buttoncheck(bool) {
    const QString system = m_ui->comborom->currentText();
    if (launch::commandGroupOf(system) == launch::CommandGroup::None) {
        m_services.dialogs->tell(this, Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Choose a system first."));
        return;
    }
    // An empty verdict means acceptance and goes to the status bar without interrupting; findings
    // open a dialog.
    checkConfiguration([this](const emulator::CheckResult &result) {
        if (result.verdict.isEmpty()) {
            statusBar()->showMessage(QStringLiteral("The emulator accepts this configuration."));
            return;
        }
        m_services.dialogs->tell(this, Icon::Warning, QStringLiteral("Verify!"), checkBoxText(result.verdict));
    });
}

QString Main::checkBoxText(const emulator::Verdict &verdict) {
    return emulator::problemsText(verdict.findings);
}
