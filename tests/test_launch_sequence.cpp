// The launch sequence through the window and the process seam: counter and log files, the TIPI question,
// the serial bridge decision, print jobs, start failures, and the buttons beside Launch.
#include "launch/job_files.h"
#include "saved/favorite_file.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/loop_watch.h"
#include "support/test_files.h"
#include "ui_brambix.h"
#include "ui_media_page.h"
#include "ui_settings_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using testing::TestProgram;

namespace {

const QString mame = QStringLiteral("/usr/games/mame");
const QString rs232 = QStringLiteral("TI-99 RS232/PIO Interface Card");

void choose(QComboBox *combo, const QString &text) {
    QVERIFY2(testing::pick(combo, text), qPrintable(combo->objectName() + " offers no " + text));
}

// A started program with the emulator folder and executable set, and the TI-99/4A US chosen.
Main &startTi994a(TestProgram &p) {
    Main &w = p.start();
    QDir().mkpath(p.path("emu"));
    testing::putInForce(w, &host::Settings::mmdir, p.path("emu"));
    testing::putInForce(w, &host::Settings::mexec, mame);
    testing::putInForce(w, &host::Settings::titdir, p.path("tit"));
    testing::settingsPage(w.form())->lineEdittit->setText(p.path("tit"));
    choose(p.widget<QComboBox>("comborom"), "TI-99/4A Home Computer US");
    p.waits.bridgeDelayMs = 0;
    return w;
}

void pressLaunch(TestProgram &p) {
    testing::click(p.widget<QPushButton>("buttonlaunch"));
}

QList<host::ProcessSpec> started(const TestProgram &p) {
    QList<host::ProcessSpec> specs;
    for (const auto &call : p.processes.callsNow()) {
        if (call.detached)
            specs << call.spec;
    }
    return specs;
}

void chooseRs232(TestProgram &p) {
    choose(p.widget<QComboBox>("comboslot3"), rs232);
    QVERIFY(p.widget<QCheckBox>("checkbox_print")->isEnabled());
    QVERIFY(p.widget<QCheckBox>("checkboxsb")->isEnabled());
}

// A disk that fills up, for this process and the children it starts: past `bytes` no file grows (the writes
// fail as on a full disk, with "File too large"), until the limit goes out of scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_handler = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails instead of ending us
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
    bool m_set = false;
};

} // namespace

class LaunchSequenceTest : public QObject {
    Q_OBJECT

private slots:
    void workedExample();
    void countsLaunchesIntoLogFiles();
    void logOfAnotherWindowIsKept();
    void manyLogsOfAnotherWindow();
    void noLogLeftWhenTheDiskIsFull_data();
    void noLogLeftWhenTheDiskIsFull();
    void cutOutputIsNoted();
    void realChildThroughTheWindow();
    void tipiQuestion();
    void serialBridge();
    void serialBridgeNeedsRs232Card();
    void printJobs();
    void startFailureIsReported();
    void tipiCardAfterFavoriteWithoutOne();
    void hexbusUnitOwnsFloppyRowsOneAndTwo();
    void noSystemStartsNothing();
    void imageTool();
    void optionButtons();
};

void LaunchSequenceTest::workedExample() {
    TestProgram p;
    Main &w = startTi994a(p);
    p.widget<QRadioButton>("radiobuttonfullscreen")->click();
    p.widget<QComboBox>("combouikey")->setCurrentText("SCRLOCK");
    pressLaunch(p);
    QCOMPARE(w.launchBar().lastCommand().line(),
             "/usr/games/mame ti99_4a -gromport single  -joyport twinjoy -ioport peb -uimodekey SCRLOCK "
             "-video opengl");
    QCOMPARE(started(p).size(), 1);
    QCOMPARE(started(p)[0].arguments, (QStringList{"ti99_4a", "-gromport", "single", "-joyport", "twinjoy", "-ioport",
                                                   "peb", "-uimodekey", "SCRLOCK", "-video", "opengl", "-verbose",
                                                   "-autoboot_script", p.path("temp/brambix-live.lua")}));
}

void LaunchSequenceTest::countsLaunchesIntoLogFiles() {
    TestProgram p;
    startTi994a(p);
    for (int i = 0; i < 3; ++i)
        pressLaunch(p);
    const QList<host::ProcessSpec> specs = started(p);
    QCOMPARE(specs.size(), 3);
    for (int n = 1; n <= 3; ++n) {
        const host::ProcessSpec &spec = specs[n - 1];
        QVERIFY(QFileInfo::exists(p.path(QString("logs/%1log.txt").arg(n))));
        QCOMPARE(spec.program, mame);
        QCOMPARE(spec.arguments.first(), QString("ti99_4a"));
        QCOMPARE(spec.arguments.mid(spec.arguments.size() - 3),
                 (QStringList{"-verbose", "-autoboot_script", p.path("temp/brambix-live.lua")}));
        QCOMPARE(spec.workingDirectory, p.path("emu"));
        QCOMPARE(spec.outputFile, p.path(QString("logs/%1log.txt").arg(n)));
        QVERIFY(spec.errorToOutputFile);
    }
    // The emulator gets its folder; the program's own working folder stays where it was.
    QCOMPARE(QDir::current().canonicalPath(), QDir(p.path()).canonicalPath());
    // Each log begins with where and how the emulator was started.
    const QString log = QString::fromLocal8Bit(p.readFile("logs/2log.txt"));
    QVERIFY2(log.startsWith("Brambix launch, "), qPrintable(log));
    QVERIFY(log.contains("\nProgram: " + mame + "\n"));
    QVERIFY(log.contains("\nFolder:  " + p.path("emu") + "\n"));
    // Quoted as the Command field shows it, so a copy from either runs the same.
    QVERIFY2(log.contains("\nCommand: " + p.widget<QLineEdit>("lineEditcommand")->text() + "\n"), qPrintable(log));

    // After a restart the numbers go on: no earlier log is emptied, also not one out of order.
    QVERIFY(p.writeFile("logs/7log.txt", "old run"));
    QDir::setCurrent(p.path());
    p.processes.clearCalls();
    startTi994a(p);
    pressLaunch(p);
    QCOMPARE(started(p).size(), 1);
    QCOMPARE(started(p)[0].outputFile, p.path("logs/8log.txt"));
    QCOMPARE(p.readFile("logs/7log.txt"), QByteArray("old run"));
    QVERIFY(p.readFile("logs/1log.txt").startsWith("Brambix launch, "));
    QVERIFY(p.dialogs.problems().isEmpty());
}

// Another window of the same program folder took the number this one would use next: its log stays as it is
// and this launch writes the one after it.
void LaunchSequenceTest::logOfAnotherWindowIsKept() {
    TestProgram p;
    startTi994a(p);
    pressLaunch(p);
    QVERIFY(p.writeFile("logs/2log.txt", "the other window's run"));
    pressLaunch(p);
    const QList<host::ProcessSpec> specs = started(p);
    QCOMPARE(specs.size(), 2);
    QCOMPARE(specs[1].outputFile, p.path("logs/3log.txt"));
    QCOMPARE(p.readFile("logs/2log.txt"), QByteArray("the other window's run"));
    QVERIFY(p.readFile("logs/3log.txt").startsWith("Brambix launch, "));
    pressLaunch(p);
    QCOMPARE(started(p).last().outputFile, p.path("logs/4log.txt"));
    QVERIFY(p.dialogs.problems().isEmpty());
}

// Another window made a hundred logs and more since this one last looked: the launch still finds a number.
void LaunchSequenceTest::manyLogsOfAnotherWindow() {
    TestProgram p;
    startTi994a(p);
    pressLaunch(p);
    for (int n = 2; n <= 151; ++n)
        QVERIFY(p.writeFile(QString("logs/%1log.txt").arg(n), "another window's run"));
    pressLaunch(p);
    QVERIFY2(p.dialogs.problems().isEmpty() && p.dialogs.boxes.isEmpty(), qPrintable(p.dialogs.boxes.value(0).text));
    QCOMPARE(started(p).size(), 2);
    QCOMPARE(started(p).last().outputFile, p.path("logs/152log.txt"));
    QCOMPARE(p.readFile("logs/100log.txt"), QByteArray("another window's run"));
}

// A log whose header does not fit on the disk is refused and leaves no file behind.
void LaunchSequenceTest::noLogLeftWhenTheDiskIsFull_data() {
    QTest::addColumn<int>("room");
    QTest::newRow("full") << 0;
    QTest::newRow("room for part of the header") << 20;
}

void LaunchSequenceTest::noLogLeftWhenTheDiskIsFull() {
    QFETCH(int, room);
    QTemporaryDir folder;
    QVERIFY(QDir().mkpath(folder.filePath("logs")));
    const QByteArray header(200, 'h');
    QString error;
    QString made;
    {
        const FileSizeLimit full{rlim_t(room)};
        QVERIFY(full.isSet());
        made = launch::createLog(folder.path(), header, &error);
    }
    QVERIFY2(made.isEmpty(), qPrintable(made));
    QVERIFY(!error.isEmpty());
    QCOMPARE(QDir(folder.filePath("logs")).entryList(QDir::Files | QDir::Hidden), QStringList());
    // With room again the same number is taken.
    QCOMPARE(launch::createLog(folder.path(), header, &error), folder.filePath("logs/1log.txt"));
}

// The emulator's output stopped by a disk that filled up: the log says where it ends and the status bar says
// it is cut; a log with room takes nothing of the kind.
void LaunchSequenceTest::cutOutputIsNoted() {
    TestProgram p;
    Main &w = startTi994a(p);
    pressLaunch(p);
    pressLaunch(p);
    QCOMPARE(p.processes.running.size(), 2);
    const QString cutLog = started(p)[0].outputFile, wholeLog = started(p)[1].outputFile;
    const qint64 headerSize = QFileInfo(cutLog).size();
    const rlim_t room = rlim_t(headerSize) + 4096;
    {
        const FileSizeLimit nearlyFull(room);
        QVERIFY(nearlyFull.isSet());
        // As the emulator writes: an appending descriptor, 3 MB in pieces, failures unheard.
        const int out = ::open(QFile::encodeName(cutLog).constData(), O_WRONLY | O_APPEND);
        QVERIFY(out >= 0);
        const QByteArray line = QByteArray(99, 'o') + '\n';
        for (int i = 0; i < 30000; ++i)
            (void)!::write(out, line.constData(), size_t(line.size()));
        ::close(out);
        QCOMPARE(QFileInfo(cutLog).size(), qint64(room));
        p.processes.end(0, 0);
    }
    const QByteArray log = p.readFile(cutLog.mid(p.path().size() + 1));
    QCOMPARE(log.size(), qint64(room));
    QVERIFY2(log.endsWith(launch::cutOutputNote()), log.right(200).constData());
    QVERIFY(log.startsWith("Brambix launch, "));
    const QString status = w.statusBar()->currentMessage();
    QVERIFY2(status.startsWith("MAME ended after ") && status.contains("ended normally") &&
                 status.contains("log is cut off"),
             qPrintable(status));

    const QByteArray whole = p.readFile(wholeLog.mid(p.path().size() + 1));
    p.processes.end(0, 0);
    QCOMPARE(p.readFile(wholeLog.mid(p.path().size() + 1)), whole);
    QVERIFY2(!w.statusBar()->currentMessage().contains("cut"), qPrintable(w.statusBar()->currentMessage()));

    // A log removed while the emulator ran is not made again.
    pressLaunch(p);
    QVERIFY(QFile::remove(started(p).last().outputFile));
    p.processes.end(0, 0);
    QVERIFY(!QFileInfo::exists(started(p).last().outputFile));
    QVERIFY(p.dialogs.problems().isEmpty());
}

// The whole road to a real child: an executable in a folder with a blank stands in for the emulator.
void LaunchSequenceTest::realChildThroughTheWindow() {
    TestProgram p;
    Main &w = startTi994a(p);
    QDir().mkpath(p.path("my emulator"));
    const QString recorder = p.path("my emulator/argrecorder");
    QVERIFY(QFile::copy(BRAMBIX_PROGRAM_DIR "/../test-helpers/argrecorder", recorder));
    testing::putInForce(w, &host::Settings::mexec, recorder);
    testing::mediaPage(w.form())->lineEditcart1->setText("Extended Basic.rpk");
    testing::settingsPage(w.form())->lineEditcartdir->setText(p.path("my carts"));
    QVERIFY(testing::writeTestCartridge(p.path("my carts/Extended Basic.rpk")));
    const QString record = p.path("record.json");
    qputenv("ARGRECORDER_FILE", QFile::encodeName(record));
    p.processes.forward = host::realServices().processes;
    pressLaunch(p);
    // The check before the start asks the stand-in for its version first, which it records too.
    const auto readRecord = [&] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!started(p).isEmpty() &&
                                 readRecord().value("arguments").toVariant().toStringList() == started(p)[0].arguments,
                             30000);
    const QJsonObject recorded = readRecord();
    QCOMPARE(recorded.value("arguments").toVariant().toStringList(), started(p)[0].arguments);
    QVERIFY(started(p)[0].arguments.contains(p.path("my carts") + "/Extended Basic.rpk"));
    QCOMPARE(recorded.value("workingFolder").toString(), QDir(p.path("emu")).canonicalPath());
    const QByteArray log = p.readFile("logs/1log.txt");
    QVERIFY2(log.contains("recorder standard output") && log.contains("recorder standard error"), log.constData());
}

void LaunchSequenceTest::tipiQuestion() {
    TestProgram p;
    startTi994a(p);
    choose(p.widget<QComboBox>("comboslot5"), "TIPI Card");
    p.dialogs.answers << QMessageBox::No;
    pressLaunch(p);
    QCOMPARE(p.dialogs.boxes.size(), 1);
    QCOMPARE(p.dialogs.boxes[0].title, QString("Verify!"));
    QCOMPARE(p.dialogs.boxes[0].text, QString("Ensure your dedicated or emulated TIPI is booted and at login before "
                                              "clicking YES or click NO to abort."));
    QCOMPARE(p.dialogs.boxes[0].buttons, QMessageBox::No | QMessageBox::Yes);
    QVERIFY(started(p).isEmpty());
    QVERIFY(!QFileInfo::exists(p.path("logs/1log.txt"))); // a log only for a start

    p.dialogs.answers << QMessageBox::Yes;
    pressLaunch(p);
    QCOMPARE(started(p).size(), 1);
    QVERIFY(p.dialogs.problems().isEmpty());
}

void LaunchSequenceTest::serialBridge() {
    TestProgram p;
    p.serialPorts.ports = QStringList{"/dev/ttyS0", "/dev/ttyUSB0"};
    startTi994a(p);
    chooseRs232(p);
    auto *box = p.widget<QCheckBox>("checkboxsb");
    auto *ports = p.widget<QComboBox>("combosb");
    box->setChecked(true);
    QVERIFY(p.window->formState().bridgeWanted);
    QVERIFY(ports->isEnabled());
    QCOMPARE(ports->count(), 3);
    QCOMPARE(ports->itemText(0), QString("Select Item"));

    // No port chosen: the error box, nothing started.
    pressLaunch(p);
    QCOMPARE(p.dialogs.boxes.size(), 1);
    QCOMPARE(p.dialogs.boxes[0].title, QString("Error!"));
    QCOMPARE(p.dialogs.boxes[0].text, QString("Serial bridge not configured correctly!"));
    QVERIFY(started(p).isEmpty());

    // The bridge first, then the emulator with the bridge's connection.
    ports->setCurrentIndex(2);
    pressLaunch(p);
    const QList<host::ProcessSpec> specs = started(p);
    QCOMPARE(specs.size(), 2);
    QCOMPARE(specs[0].program, QString("java"));
    QCOMPARE(specs[0].arguments,
             (QStringList{"-jar", p.path("tit") + "/tiimagetool.jar", "BRIDGE", "/dev/ttyUSB0", "10000"}));
    QCOMPARE(specs[1].program, mame);
    const int serial = specs[1].arguments.indexOf("-serl1");
    QVERIFY(serial > 0);
    QCOMPARE(specs[1].arguments[serial + 1], QString("socket.localhost:10000"));

    // The bridge's time to listen passes with the window turning: the press comes from within a measured loop.
    p.waits.bridgeDelayMs = 2000;
    p.processes.clearCalls();
    testing::LoopWatch watch;
    watch.start();
    QTimer::singleShot(0, p.widget<QPushButton>("buttonlaunch"), &QPushButton::click);
    QTRY_COMPARE_WITH_TIMEOUT(started(p).size(), 1, 30000);
    QCOMPARE(started(p)[0].program, QString("java"));
    QVERIFY(testing::settle(p.window.get()));
    const qint64 longest = watch.stop();
    QCOMPARE(started(p).size(), 2);
    QCOMPARE(started(p)[1].program, mame);
    QVERIFY2(longest < 1000, qPrintable(QString::number(longest)));

    // Unchecking empties the list.
    box->setChecked(false);
    QCOMPARE(ports->count(), 0);
    QVERIFY(!ports->isEnabled());
    QVERIFY(!p.window->formState().bridgeWanted);
    QVERIFY(p.dialogs.problems().isEmpty());
}

void LaunchSequenceTest::serialBridgeNeedsRs232Card() {
    TestProgram p;
    p.serialPorts.ports = QStringList{"/dev/ttyS0"};
    startTi994a(p);
    chooseRs232(p);
    auto *box = p.widget<QCheckBox>("checkboxsb");
    box->setChecked(true);
    p.widget<QComboBox>("combosb")->setCurrentIndex(1);
    // Taking the card out leaves the box checked but disabled; the launch unchecks it.
    choose(p.widget<QComboBox>("comboslot3"), "Select Item");
    QVERIFY(box->isChecked());
    pressLaunch(p);
    QVERIFY(!box->isChecked());
    QVERIFY(!p.window->formState().bridgeWanted);
    QCOMPARE(p.widget<QComboBox>("combosb")->count(), 0);
    const QList<host::ProcessSpec> specs = started(p);
    QCOMPARE(specs.size(), 1);
    QVERIFY(!specs[0].arguments.contains("-serl1"));
}

void LaunchSequenceTest::printJobs() {
    TestProgram p;
    startTi994a(p);
    chooseRs232(p);
    auto *print = p.widget<QCheckBox>("checkbox_print");
    print->setChecked(true);
    for (const char *name : {"print_output/a", "print_output/b", "print_output/printjob4.txt"})
        QVERIFY(p.writeFile(name, "kept"));
    pressLaunch(p);
    // Three files: printjob4.txt is taken and kept, printjob5.txt is the new job.
    const QString job = p.path("print_output/printjob5.txt");
    QVERIFY(QFileInfo::exists(job));
    QCOMPARE(p.readFile("print_output/printjob4.txt"), QByteArray("kept"));
    QStringList arguments = started(p).last().arguments;
    QCOMPARE(arguments[arguments.indexOf("-parl") + 1], job);
    QVERIFY(p.window->launchBar().lastCommand().line().contains(" -parl \"" + job + "\""));

    // Without the RS232 card the box ends unchecked and disabled, and no job is made.
    choose(p.widget<QComboBox>("comboslot3"), "Select Item");
    pressLaunch(p);
    QVERIFY(!print->isChecked());
    QVERIFY(!print->isEnabled());
    QVERIFY(!started(p).last().arguments.contains("-parl"));
    QCOMPARE(QDir(p.path("print_output")).entryList(QDir::Files).size(), 4);

    // The Geneve command carries no print job option, but the job file is made all the same.
    choose(p.widget<QComboBox>("comborom"), "Myarc Geneve 9640");
    chooseRs232(p);
    print->setChecked(true);
    pressLaunch(p);
    QVERIFY(QFileInfo::exists(p.path("print_output/printjob6.txt")));
    QVERIFY(!started(p).last().arguments.contains("-parl"));
}

void LaunchSequenceTest::startFailureIsReported() {
    TestProgram p;
    startTi994a(p);
    p.processes.failingPrograms[mame] = "No such file or directory";
    pressLaunch(p);
    QCOMPARE(p.dialogs.boxes.size(), 1);
    QCOMPARE(p.dialogs.boxes[0].icon, gui::Dialogs::Icon::Warning);
    QCOMPARE(p.dialogs.boxes[0].title, QString("Error!"));
    // The executable named, and where to set another, by the field's own caption.
    QCOMPARE(p.dialogs.boxes[0].text, "Could not start the emulator executable " + mame +
                                          ": No such file or directory. Set it in \"Emulator executable\" on the "
                                          "Settings tab, or install MAME on the Install tab.");

    // No executable set: said so, rather than starting the driver name.
    testing::putInForce(*p.window, &host::Settings::mexec, QString());
    p.processes.clearCalls();
    pressLaunch(p);
    QCOMPARE(p.dialogs.boxes.last().text,
             QString("Could not start the emulator: no emulator executable is set. Set it in \"Emulator "
                     "executable\" on the Settings tab, or install MAME on the Install tab."));
    QVERIFY(started(p).isEmpty());
    testing::putInForce(*p.window, &host::Settings::mexec, mame);

    // A bridge that cannot start stops the launch before the emulator.
    p.processes.failingPrograms.clear();
    p.processes.failingPrograms["java"] = "not found";
    p.processes.clearCalls();
    p.serialPorts.ports = QStringList{"/dev/ttyS0"};
    chooseRs232(p);
    p.widget<QCheckBox>("checkboxsb")->setChecked(true);
    p.widget<QComboBox>("combosb")->setCurrentIndex(1);
    pressLaunch(p);
    QCOMPARE(p.dialogs.boxes.last().text, QString("Could not start java: not found"));
    QCOMPARE(started(p).size(), 1);
}

void LaunchSequenceTest::imageTool() {
    TestProgram p;
    Main &w = p.start();
    testing::settingsPage(w.form())->lineEdittit->setText("/opt/my tools/tit");
    p.widget<QPushButton>("buttonlaunchtit")->click();
    QCOMPARE(started(p).size(), 1);
    QCOMPARE(started(p)[0].program, QString("java"));
    QCOMPARE(started(p)[0].arguments, (QStringList{"-jar", "/opt/my tools/tit/tiimagetool.jar"}));

    // The log view has its own tests (test_launch_preview).
    QVERIFY(p.dialogs.problems().isEmpty());
}

void LaunchSequenceTest::optionButtons() {
    TestProgram p;
    Main &w = p.start();
    auto *uikey = p.widget<QComboBox>("combouikey");
    choose(p.widget<QComboBox>("comborom"), "TI-99/4A Home Computer US");
    const auto uiKeyArgument = [&] {
        const QStringList args = w.commandPreview().command.arguments();
        const int option = args.indexOf("-uimodekey");
        return option < 0 ? QString("none") : args.value(option + 1);
    };
    uikey->setCurrentText("HOME");
    QCOMPARE(uiKeyArgument(), QString("HOME"));
    uikey->addItem("F12"); // no key of the emulator's: no option
    uikey->setCurrentText("F12");
    QCOMPARE(uiKeyArgument(), QString("none"));

    auto *full = p.widget<QRadioButton>("radiobuttonfullscreen");
    auto *windowed = p.widget<QRadioButton>("radiobuttonwindowed");
    windowed->click();
    QVERIFY(windowed->isChecked() && !full->isChecked());
    QVERIFY(w.commandPreview().command.arguments().contains("-window"));
    full->click();
    QVERIFY(full->isChecked() && !windowed->isChecked());
    QVERIFY(!w.commandPreview().command.arguments().contains("-window"));

    auto *emulated = p.widget<QRadioButton>("radiobuttonemukb");
    auto *natural = p.widget<QRadioButton>("radiobuttonnatkb");
    natural->click();
    QVERIFY(natural->isChecked() && !emulated->isChecked());
    emulated->click();
    QVERIFY(emulated->isChecked() && !natural->isChecked());
}

// A favorite saved without a TIPI card stores no connection; a TIPI card chosen after loading it must
// still reach the command.
void LaunchSequenceTest::tipiCardAfterFavoriteWithoutOne() {
    TestProgram p;
    Main &w = startTi994a(p);
    saved::Favorite f;
    f.rom = p.widget<QComboBox>("comborom")->findText("TI-99/4A Home Computer US");
    QVERIFY(p.writeFile("favorites/fav2.xml", saved::favoriteFileText(f)));
    QTest::keyClick(&w, Qt::Key_F2);
    QCOMPARE(w.formState().tipiWanted, form::TipiConnection::None);
    choose(p.widget<QComboBox>("comboslot4"), "TIPI Card");
    p.dialogs.answers << QMessageBox::Yes;
    pressLaunch(p);
    QCOMPARE(started(p).size(), 1);
    const QStringList args = started(p)[0].arguments;
    const int slot = args.indexOf("-ioport:peb:slot4");
    QVERIFY2(slot >= 0 && args.value(slot + 1) == "tipi", qPrintable(args.join(' ')));
    QVERIFY(p.dialogs.problems().isEmpty());
}

// With the Hexbus floppy unit checked, rows 1 and 2 are its drives: the slot-8 controller gets their drive
// types but not their images, so no image is opened by two drives at once.
void LaunchSequenceTest::hexbusUnitOwnsFloppyRowsOneAndTwo() {
    TestProgram p;
    startTi994a(p);
    choose(p.widget<QComboBox>("comborom"), "TI-99/8 Home Computer US");
    choose(p.widget<QComboBox>("comboslot8"), "TI-99 Standard DS/SD Disk Controller Card");
    p.widget<QCheckBox>("checkBoxhexbusfloppy")->setChecked(true);
    const QString d = p.path("d"); // the launch refuses images that are not there
    p.widget<QLineEdit>("lineEditdiskdir")->setText(d);
    for (int n = 1; n <= 3; ++n) {
        p.widget<QLineEdit>(QStringLiteral("lineEditdsk%1").arg(n))->setText(QStringLiteral("%1.dsk").arg(n));
        QVERIFY(p.writeFile(QStringLiteral("d/%1.dsk").arg(n), QByteArray()));
    }
    pressLaunch(p);
    QCOMPARE(started(p).size(), 1);
    const QStringList args = started(p)[0].arguments;
    for (const char *image : {"/1.dsk", "/2.dsk", "/3.dsk"})
        QCOMPARE(args.count(d + QString::fromLatin1(image)), 1);
    QCOMPARE(args.value(args.indexOf(d + "/3.dsk") - 1), QString("-flop3"));
    QCOMPARE(args.value(args.indexOf(d + "/1.dsk") - 1), QString("-flop4"));
    QCOMPARE(args.value(args.indexOf(d + "/2.dsk") - 1), QString("-flop5"));
    QVERIFY(args.contains("-ioport:peb:slot8:tifdc:0") && args.contains("-ioport:peb:slot8:tifdc:1"));
}

// A favorite whose system index lies outside the list leaves no system chosen.
void LaunchSequenceTest::noSystemStartsNothing() {
    TestProgram p;
    startTi994a(p);
    p.widget<QComboBox>("comborom")->setCurrentIndex(-1);
    p.processes.clearCalls();                   // the questions to the emulator that choosing the system asked
    p.window->launchBar()._buttonLaunch(false); // the button is closed then; its handler must still be safe
    QVERIFY(p.processes.calls.isEmpty());
    QCOMPARE(p.dialogs.boxes.size(), 1);
    QCOMPARE(p.dialogs.boxes[0].text, QString("Choose a system first."));
}

QTEST_MAIN(LaunchSequenceTest)
#include "test_launch_sequence.moc"
