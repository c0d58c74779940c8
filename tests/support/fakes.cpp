#include "support/fakes.h"
#include "support/form_driver.h"

#include <QComboBox>

#include "gui/tabs/install_tab.h"
#include "gui/window/startup.h"
#include "install/install_job.h"
#include "support/test_files.h"

#include <QFile>
#include <QTabWidget>

namespace testing {

QMessageBox::StandardButton FakeDialogs::ask(QWidget *, Icon icon, const QString &title, const QString &text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton) {
    boxes.append({icon, title, text, buttons, defaultButton, {}});
    // A box with nothing but OK is only a message: it is recorded but uses up no answer, so tests
    // need not queue one for it.
    if (buttons == QMessageBox::Ok)
        return QMessageBox::Ok;
    if (answers.isEmpty()) {
        unexpected << QStringLiteral("unanswered question: %1 / %2").arg(title, text);
        return QMessageBox::NoButton;
    }
    return answers.dequeue();
}

bool FakeDialogs::getText(QWidget *, const QString &title, const QString &label, QString *text) {
    textDialogs.append({title, label});
    // The text offered at the start is kept now, since the answer overwrites it below.
    textStarts.append(*text);
    if (textAnswers.isEmpty()) {
        unexpected << QStringLiteral("unanswered text input: %1").arg(title);
        return false;
    }
    // An answer without a value stands for a cancelled dialog and gives false; an empty string is
    // an accepted empty text and gives true. The caller's text is empty in both cases.
    const std::optional<QString> answer = textAnswers.dequeue();
    *text = answer.value_or(QString());
    return answer.has_value();
}

QString FakeDialogs::getOpenFileName(QWidget *, const QString &title, const QString &dir, const QString &filter) {
    fileDialogs.append({QStringLiteral("open"), title, dir, filter});
    if (fileAnswers.isEmpty()) {
        unexpected << QStringLiteral("unanswered file dialog: %1").arg(title);
        return QString();
    }
    // The open, save and folder dialogs share this one queue, so answers must be queued in the
    // order in which the dialogs open, whatever their kind.
    return fileAnswers.dequeue();
}

QStringList FakeDialogs::getOpenFileNames(QWidget *, const QString &title, const QString &dir, const QString &filter) {
    fileDialogs.append({QStringLiteral("open files"), title, dir, filter});
    if (fileAnswers.isEmpty()) {
        unexpected << QStringLiteral("unanswered file dialog: %1").arg(title);
        return {};
    }
    const QString answer = fileAnswers.dequeue();
    // Several files come as one answer with line breaks between them: "a.dsk\nb.dsk" gives two
    // names. The empty answer is handled apart, because splitting it would give a list with one
    // empty name.
    return answer.isEmpty() ? QStringList() : answer.split(QLatin1Char('\n'));
}

QString FakeDialogs::getSaveFileName(QWidget *, const QString &title, const QString &dir, const QString &filter,
                                     bool confirmOverwrite) {
    fileDialogs.append({QStringLiteral("save"), title, dir, filter, confirmOverwrite});
    if (fileAnswers.isEmpty()) {
        unexpected << QStringLiteral("unanswered save dialog: %1").arg(title);
        return QString();
    }
    return fileAnswers.dequeue();
}

QString FakeDialogs::getExistingDirectory(QWidget *, const QString &title, const QString &dir) {
    fileDialogs.append({QStringLiteral("folder"), title, dir, {}});
    if (fileAnswers.isEmpty()) {
        unexpected << QStringLiteral("unanswered folder dialog: %1").arg(title);
        return QString();
    }
    return fileAnswers.dequeue();
}

int FakeDialogs::choose(QWidget *, Icon icon, const QString &title, const QString &text, const QStringList &buttons,
                        int, int escapeIndex) {
    boxes.append({icon, title, text, QMessageBox::NoButton, QMessageBox::NoButton, buttons});
    if (choiceAnswers.isEmpty()) {
        unexpected << QStringLiteral("unanswered choice: %1 / %2").arg(title, text);
        return escapeIndex;
    }
    return choiceAnswers.dequeue();
}

int FakeDialogs::chooseStaying(QWidget *, Icon icon, const QString &title, const QString &text,
                               const QStringList &buttons, int stayIndex, const std::function<void(QWidget *)> &stay,
                               int, int escapeIndex) {
    boxes.append({icon, title, text, QMessageBox::NoButton, QMessageBox::NoButton, buttons, stayIndex});
    // The box is recorded once, however often the stay button is pressed. With stayIndex 2 and the
    // answers 2, 2, 0 the callback runs twice and 0 is returned. When the answers run out after a
    // stay, the escape index ends the loop.
    for (;;) {
        if (choiceAnswers.isEmpty()) {
            unexpected << QStringLiteral("unanswered choice: %1 / %2").arg(title, text);
            return escapeIndex;
        }
        const int answer = choiceAnswers.dequeue();
        // A negative answer ends the box even if stayIndex is negative too, so -1 can stand for
        // having no stay button.
        if (answer < 0 || answer != stayIndex)
            return answer;
        // There is no real box to serve as a parent, so the callback has to cope with null.
        stay(nullptr);
    }
}

// Reports both directions: dialogs that found no answer, and answers no dialog took. An empty list
// means that the two matched.
QStringList FakeDialogs::problems() const {
    QStringList all = unexpected;
    if (!answers.isEmpty())
        all << QStringLiteral("%1 unused box answer(s)").arg(answers.size());
    if (!textAnswers.isEmpty())
        all << QStringLiteral("%1 unused text answer(s)").arg(textAnswers.size());
    if (!fileAnswers.isEmpty())
        all << QStringLiteral("%1 unused file answer(s)").arg(fileAnswers.size());
    if (!choiceAnswers.isEmpty())
        all << QStringLiteral("%1 unused choice answer(s)").arg(choiceAnswers.size());
    return all;
}

// Drops the noted problems as well, so problems() has to be read before this.
void FakeDialogs::clear() {
    boxes.clear();
    fileDialogs.clear();
    textDialogs.clear();
    textStarts.clear();
    answers.clear();
    textAnswers.clear();
    fileAnswers.clear();
    choiceAnswers.clear();
    unexpected.clear();
}

void FakeProcesses::clearCalls() {
    const QMutexLocker lock(&m_runs);
    calls.clear();
}

// Returns a copy made under the lock, for reading while another thread may still be adding runs.
QList<FakeProcesses::Call> FakeProcesses::callsNow() const {
    const QMutexLocker lock(&m_runs);
    return calls;
}

bool FakeProcesses::startDetached(const host::ProcessSpec &spec, QString *error) {
    {
        // The lock covers only the record and is released before anything is forwarded, so a long
        // run does not hold up other threads. A start that fails below is recorded all the same.
        const QMutexLocker lock(&m_runs);
        calls.append({spec, true});
    }
    if (failingPrograms.contains(spec.program)) {
        if (error)
            *error = failingPrograms.value(spec.program);
        return false;
    }
    return forward ? forward->startDetached(spec, error) : true;
}

host::ProcessResult FakeProcesses::run(const host::ProcessSpec &spec, int msecs) {
    {
        const QMutexLocker lock(&m_runs);
        calls.append({spec, false});
    }
    // The order decides: a failing program wins over the real runner, which wins over a raised
    // cancel flag, and onRun is asked last. So onRun is not called for a run that was cancelled
    // before it began.
    if (failingPrograms.contains(spec.program)) {
        host::ProcessResult failed;
        failed.errorString = failingPrograms.value(spec.program);
        return failed;
    }
    if (forward)
        return forward->run(spec, msecs);
    // As the real run: started, and ended at once by the flag raised before.
    if (spec.cancel && spec.cancel->load()) {
        host::ProcessResult cancelled;
        cancelled.started = cancelled.crashed = cancelled.cancelled = true;
        return cancelled;
    }
    if (onRun)
        return onRun(spec);
    host::ProcessResult ok;
    ok.started = true;
    ok.exitCode = 0;
    return ok;
}

bool FakeProcesses::startWatched(const host::ProcessSpec &spec, QObject *context, host::EndHandler ended,
                                 QString *error) {
    {
        const QMutexLocker lock(&m_runs);
        calls.append({spec, true, true});
    }
    if (failingPrograms.contains(spec.program)) {
        if (error)
            *error = failingPrograms.value(spec.program);
        return false;
    }
    if (forward)
        return forward->startWatched(spec, context, std::move(ended), error);
    // The handler waits here until end() is called. The guarded pointer turns null if the context
    // is deleted meanwhile.
    running.append({QPointer<QObject>(context), std::move(ended)});
    return true;
}

void FakeProcesses::end(int index, int exitCode, bool signalled, qint64 elapsedMs) {
    // Taken out before the handler runs, which may itself start another program and add to the
    // list. Later entries move up: calling end(0) twice ends the first two programs.
    const auto entry = running.takeAt(index);
    // With the context gone its handler is dropped uncalled.
    if (!entry.first)
        return;
    entry.second({signalled, exitCode, elapsedMs});
    // The window asks the emulator about a failure away from its thread: the end is told once that is done.
    if (auto *window = qobject_cast<QWidget *>(entry.first.data()))
        settle(window);
}

TestProgram::TestProgram() : m_oldWorkingFolder(QDir::currentPath()) {
    if (!folder.isValid())
        qFatal("no temporary folder");
    // Relative paths used by the program now land in the temporary folder; the old working folder
    // was noted before this.
    QDir::setCurrent(folder.path());
    services.dialogs = &dialogs;
    services.waits = &waits;
    services.processes = &processes;
    services.serialPorts = &serialPorts;
    services.host = &host;
}

TestProgram::~TestProgram() {
    // The window was built on services that point to the fakes in this object, so it goes while
    // they still exist.
    window.reset();
    QDir::setCurrent(m_oldWorkingFolder);
}

Main &TestProgram::create() {
    window = std::make_unique<Main>(services);
    // The values of one installation: the first after an end begins the next record.
    auto ended = std::make_shared<bool>(true);
    // The flag is shared because both connections outlive this method: the end sets it, and the
    // next value clears the old record before it is added.
    QObject::connect(&window->install(), &gui::InstallTab::progressShown, [this, ended](int value) {
        if (*ended)
            installProgress.clear();
        *ended = false;
        installProgress << value;
    });
    QObject::connect(&window->install(), &gui::InstallTab::installFinished, [ended] { *ended = true; });
    window->show(); // as the program shows it
    return *window;
}

void putInForce(Main &window, QString host::Settings::*setting, const QString &value) {
    // One member is changed in a copy of the current settings, so the others keep their values
    // when the whole is put back.
    host::Settings settings = window.settingsStore().current();
    settings.*setting = value;
    window.settingsStore().put(settings);
}

Main &TestProgram::start() {
    create();
    runStartUp(*window);
    // The start asks the emulator away from the window (the first start's offer, a favorite's system).
    settle(window.get());
    return *window;
}

void TestProgram::showTab(const QString &page) const {
    widget<QTabWidget>(QStringLiteral("tabWidget"))->setCurrentWidget(widget<QWidget>(page));
}

QString TestProgram::path(const QString &relative) const {
    // An empty name gives the folder itself, without a slash at the end.
    return relative.isEmpty() ? folder.path() : folder.path() + QLatin1Char('/') + relative;
}

bool TestProgram::writeFile(const QString &relative, const QByteArray &data) const {
    return writeTestFile(path(relative), data);
}

QByteArray TestProgram::readFile(const QString &relative) const {
    QFile file(path(relative));
    // A file that cannot be opened and an empty one give the same result.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testing
