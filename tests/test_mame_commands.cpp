// Every command the window builds, fed to the real emulator: without ROMs it checks the whole command line
// and ends with status 2 ("required files are missing") when every option is accepted, 3 or 6 when an
// option or slot option is unknown. The commands are built through the real window and the Launch button,
// taken from the process seam as split, and run in parallel in empty temporary working folders.
// BRAMBIX_MAME names another emulator to judge them (a MAME of another release, tests/peers/).
#include "live/running_machine.h"
#include "support/configuration_walk.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/test_files.h"
#include "ui_brambix.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <functional>
#include <initializer_list>
#include <memory>

using testing::TestProgram;

namespace {

const QString kGolden = QStringLiteral(BRAMBIX_SOURCE_DIR "/tests/golden/commands.txt");
const QString mame = qEnvironmentVariable("BRAMBIX_MAME", QStringLiteral("/usr/games/mame"));

// Some releases' start script writes its default settings into HOME: each run keeps them in its own folder.
QProcessEnvironment homeIn(const QString &folder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder);
    return environment;
}

struct Run {
    QString label;
    host::ProcessSpec spec;
    QString configuration; // as the recorded commands name it
};

// The recorded commands (tests/golden/commands.txt, made with no MAME to ask, so by every card's oldest
// name): each configuration's arguments as its "args" line holds them.
QHash<QString, QString> recordedArguments() {
    QHash<QString, QString> recorded;
    QString configuration;
    for (const QString &line : QString::fromUtf8(testing::readTestFile(kGolden)).split('\n')) {
        if (line.startsWith(QLatin1String("# ")))
            configuration = line.mid(2);
        else if (line.startsWith(QLatin1String("args\t")))
            recorded.insert(configuration, line.mid(5));
    }
    return recorded;
}

struct Outcome {
    bool started = false;
    int exitCode = -1;
    QByteArray output;
};

// Runs every command with "-noreadconfig" appended, several at once, each in its own empty folder.
QVector<Outcome> runAll(const QList<Run> &runs) {
    QVector<Outcome> outcomes(runs.size());
    const int width = qMax(2, QThread::idealThreadCount());
    int next = 0, running = 0;
    QEventLoop loop;
    std::function<void()> fill = [&] {
        while (running < width && next < runs.size()) {
            const int i = next++;
            auto folder = std::make_shared<QTemporaryDir>();
            auto *process = new QProcess;
            process->setWorkingDirectory(folder->path());
            process->setProcessEnvironment(homeIn(folder->path()));
            process->setProcessChannelMode(QProcess::MergedChannels);
            process->setProgram(runs[i].spec.program);
            process->setArguments(runs[i].spec.arguments + QStringList{QStringLiteral("-noreadconfig")});
            auto done = [&, i, process, folder](bool started) {
                outcomes[i].started = started;
                outcomes[i].exitCode = started ? process->exitCode() : -1;
                outcomes[i].output = process->readAll();
                process->deleteLater();
                --running;
                fill();
                if (running == 0)
                    loop.quit();
            };
            QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
                             [done] { done(true); });
            QObject::connect(process, &QProcess::errorOccurred, process, [done](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart)
                    done(false);
            });
            ++running;
            process->start();
        }
    };
    fill();
    if (running > 0)
        loop.exec();
    return outcomes;
}

// The emulator's messages about the command line: options it rejected, and parts it accepted but replaced.
QStringList linesWith(const QByteArray &output, std::initializer_list<const char *> phrases) {
    QStringList found;
    for (const QByteArray &line : output.split('\n')) {
        for (const char *phrase : phrases) {
            if (line.contains(phrase)) {
                found << QString::fromLocal8Bit(line);
                break;
            }
        }
    }
    return found;
}

QStringList rejections(const QByteArray &output) {
    // A value the emulator replaces by its own default is as wrong as one it rejects.
    return linesWith(output, {"unknown option", "Unknown slot option", "Ignoring MAME exception",
                              "Error: ", "invalid BIOS", "reverting to"});
}

} // namespace

class MameCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyCommandIsAccepted();

private:
    // Presses Launch and keeps the emulator call it makes.
    void launch(const QString &label);
    QComboBox *combo(const QString &name) { return m_program.widget<QComboBox>(name); }

    TestProgram m_program;
    Main *m_window = nullptr;
    QList<Run> m_runs;
    QString m_version;
};

void MameCommandsTest::initTestCase() {
    if (!QFileInfo(mame).isExecutable()) {
        // A MAME of another release that could not be built says why (tests/peers/make_peer.sh).
        QFile reason(qEnvironmentVariable("BRAMBIX_MAME_FAILED"));
        QFAIL(qPrintable(QStringLiteral("No emulator %1: %2")
                             .arg(mame, reason.open(QIODevice::ReadOnly)
                                            ? QString::fromUtf8(reason.readAll()).trimmed()
                                            : QStringLiteral("make test installs or builds it (as root)"))));
    }
    QTemporaryDir home;
    QProcess version;
    version.setWorkingDirectory(home.path());
    version.setProcessEnvironment(homeIn(home.path()));
    version.start(mame, {QStringLiteral("-version")});
    version.waitForFinished();
    m_version = QString::fromLocal8Bit(version.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0).trimmed();
    qInfo("%s: MAME %s", qPrintable(mame), qPrintable(m_version));
    m_program.serialPorts.ports = QStringList{"/dev/ttyS0"};
    // The window learns this MAME's names for the cards and boot ROMs, as a user's does: its version, what a
    // system's slots offer, its BIOS sets. The check's questions about each whole command go unanswered (the
    // launch then goes on): every command is judged by MAME itself below.
    m_program.processes.onRun = [](const host::ProcessSpec &spec) {
        const QStringList &a = spec.arguments;
        // The slots and media of the system with its expansion box, and with the hard disk controllers in
        // slots 7 and 8; a whole command has further options.
        static const QRegularExpression learnedOption(QStringLiteral("^-(ioport|peb|\\S*slot[78])$"));
        bool ofSlots =
            a.size() >= 2 && (a.last() == QLatin1String("-listslots") || a.last() == QLatin1String("-listmedia"));
        for (int i = 1; ofSlots && i + 1 < a.size(); i += 2)
            ofSlots = learnedOption.match(a[i]).hasMatch();
        const bool learning =
            a == QStringList{QStringLiteral("-version")} || a.value(0) == QLatin1String("-listxml") || ofSlots;
        if (learning)
            return host::realServices().processes->run(spec, 120000);
        host::ProcessResult unanswered;
        unanswered.errorString = QStringLiteral("not asked here");
        return unanswered;
    };
    m_window = &m_program.start();
    testing::prepareWalk(m_program, mame);
}

void MameCommandsTest::launch(const QString &label) {
    // A card this MAME lacks is told before the start, which goes on with Launch Anyway; the TIPI card is
    // asked about only when the command sends it.
    QVERIFY(testing::settle(m_window));
    if (!m_window->commandPreview().leftOut.isEmpty())
        m_program.dialogs.choiceAnswers << 0;
    if (testing::sendsTipiCard(*m_window))
        m_program.dialogs.answers << QMessageBox::Yes;
    m_program.processes.clearCalls();
    QPushButton *button = m_program.widget<QPushButton>("buttonlaunch");
    QVERIFY2(button->isEnabled(), qPrintable(label));
    testing::click(button);
    QVERIFY2(m_program.dialogs.problems().isEmpty(), qPrintable(m_program.dialogs.problems().join('\n')));
    for (const auto &call : m_program.processes.callsNow()) {
        if (call.spec.program == mame && call.detached) // not the check's questions to the emulator
            m_runs << Run{label + QStringLiteral(": ") + m_window->launchBar().lastCommand().line(), call.spec, label};
    }
    QVERIFY2(!m_program.processes.calls.isEmpty() && m_program.processes.calls.last().spec.program == mame,
             qPrintable(label));
}

void MameCommandsTest::everyCommandIsAccepted() {
    testing::walkConfigurations(m_program, [this](const QString &label) { launch(label); });
    const QVector<Outcome> outcomes = runAll(m_runs);
    QStringList rejected;
    for (int i = 0; i < m_runs.size(); ++i) {
        const Outcome &o = outcomes[i];
        const QStringList said = rejections(o.output);
        if (!o.started || o.exitCode != 2 || !said.isEmpty())
            rejected << QStringLiteral("%1\n  status %2: %3").arg(m_runs[i].label).arg(o.exitCode).arg(said.join("; "));
    }
    qInfo("%d commands run", static_cast<int>(m_runs.size()));
    // One message each: Qt Test cuts a long message short, which would hide all but the first few.
    for (const QString &refusal : rejected)
        qWarning("%s", qPrintable(refusal));
    QVERIFY2(rejected.isEmpty(), qPrintable(QStringLiteral("%1 of %2 commands refused by %3, each above")
                                                .arg(rejected.size())
                                                .arg(m_runs.size())
                                                .arg(mame)));

    // Where this MAME's names make a command differ from the main record, the difference is recorded per
    // release (tests/golden/commands-<version>.txt; BRAMBIX_UPDATE_GOLDEN=1 writes it anew). 0.251's commands
    // are the main record itself.
    const QHash<QString, QString> recorded = recordedArguments();
    QStringList differing;
    int changed = 0;
    for (const Run &run : qAsConst(m_runs)) {
        // The script that talks to the running machine ends every command alike: the record leaves it out.
        const QStringList arguments = run.spec.arguments.mid(0, run.spec.arguments.size() - 2);
        if (run.spec.arguments.mid(arguments.size()) !=
            QStringList{QStringLiteral("-autoboot_script"), live::scriptPath(m_program.path())})
            QFAIL(qPrintable("no script at the end of the command of " + run.configuration));
        const QString args = arguments.join('\t').replace(m_program.path(), QStringLiteral("<program>"));
        if (recorded.value(run.configuration) == args)
            continue;
        ++changed;
        differing << "# " + run.configuration << "args\t" + args;
    }
    qInfo("%d of %d commands differ from the main record", changed, static_cast<int>(m_runs.size()));
    if (m_version == QLatin1String("0.251")) {
        QVERIFY2(differing.isEmpty(), qPrintable(differing.mid(0, 20).join('\n')));
        return;
    }
    const QString file = QStringLiteral(BRAMBIX_SOURCE_DIR "/tests/golden/commands-%1.txt").arg(m_version);
    const QByteArray text = (differing.join('\n') + '\n').toUtf8();
    if (qEnvironmentVariableIntValue("BRAMBIX_UPDATE_GOLDEN") == 1) {
        QVERIFY(testing::writeTestFile(file, text));
        return;
    }
    if (!QFileInfo::exists(file)) {
        qInfo("no record of MAME %s's commands (%s)", qPrintable(m_version), qPrintable(file));
        return;
    }
    const QStringList was = QString::fromUtf8(testing::readTestFile(file)).split('\n');
    const QStringList now = QString::fromUtf8(text).split('\n');
    for (int i = 0; i < qMin(was.size(), now.size()); ++i)
        QVERIFY2(was[i] == now[i],
                 qPrintable(QStringLiteral("%1\nrecorded: %2\nnow:      %3").arg(file, was[i], now[i])));
    QCOMPARE(now.size(), was.size());
}

QTEST_MAIN(MameCommandsTest)
#include "test_mame_commands.moc"
