// Start-up, the settings file and the settings choosers, on the real window in a temporary program folder.
#include "gui/shared/app.h"
#include "gui/tabs/favorites_tab.h"
#include "gui/tabs/settings_tab.h"
#include "gui/window/startup.h"
#include "host/platform.h"
#include "host/settings.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/test_files.h"
#include "ui_brambix.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSplashScreen>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using testing::TestProgram;

namespace {

// Each test starts its own program in a fresh folder, so windows, settings files and recorded
// dialogs are not shared between tests. Dialogs are faked: a test queues the answer first, then
// triggers the action, then inspects the recorded boxes or file dialogs. Settings are checked at
// three places, the file's bytes, the form's fields and the settings store, because a value can
// reach one without the others. The port and platform tests need no window, and the last test runs
// the built program as a child process to watch how it ends.
const QByteArray kEmptySettings = "<BRAMBIX>\n"
                                  "  <MMDIR></MMDIR>\n"
                                  "  <MTOOLS></MTOOLS>\n"
                                  "  <MEXEC></MEXEC>\n"
                                  "  <TITDIR></TITDIR>\n"
                                  "  <CARTDIR></CARTDIR>\n"
                                  "  <DISKDIR></DISKDIR>\n"
                                  "  <UIKEY></UIKEY>\n"
                                  "</BRAMBIX>\n";

// The order matters: savedSettingsRoundTrip pairs entry i with its own value i and loops to a
// fixed 6, so a new field needs a change in both places.
const char *kSettingsFields[] = {"lineEditmmdir", "lineEditmtoolsdir", "lineEditmexec",
                                 "lineEdittit",   "lineEditcartdir",   "lineEditdiskdir"};

// Each listing of the ports is told apart by its number, and by the thread that made it.
class CountedPorts : public host::SerialPorts {
public:
    // Counting before use makes the first listing ttyS1. The second entry names the calling thread
    // by comparing it with the application's, so a caller can tell from the result alone which
    // listing it got and where that was made.
    QStringList portNames() override {
        const int n = ++m_listings;
        return {QStringLiteral("/dev/ttyS%1").arg(n), QThread::currentThread() == qApp->thread()
                                                          ? QStringLiteral("window's thread")
                                                          : QStringLiteral("another thread")};
    }
    int listings() const { return m_listings; }

private:
    // Atomic because a listing may run on a pool thread while the window's thread lists or reads
    // the count.
    std::atomic<int> m_listings{0};
};

} // namespace

// Qt Test runs the private slots one by one as tests. A slot whose name ends in _data is not a
// test itself: it fills the table, and its partner then runs once for each row.
class TestAppStartup : public QObject {
    Q_OBJECT

private slots:
    void firstStartInEmptyFolder();
    void savedSettingsRoundTrip();
    void saveAnsweredNoKeepsFileButTakesValues_data();
    void saveAnsweredNoKeepsFileButTakesValues();
    void uiKeyFromSettings_data();
    void uiKeyFromSettings();
    void malformedSettingsAreNotOverwritten();
    void missingElementsReadEmpty();
    void deeplyNestedSettingsDoNotCrash();
    void failedSaveKeepsOldFileAndTells();
    void choosers_data();
    void choosers();
    void platformIdentifier_data();
    void platformIdentifier();
    void macosSetsLayerVariable();
    void splashComesAfterTheWindowsFirstPaint();
    void portsListedEarlyServeStartUpOnly();
    void endedWhileStartUpAsksLeavesNoChild();
};

// Start-up must create its folders and a settings file with empty elements without asking or
// warning, so the dialog record has to stay empty to the end.
void TestAppStartup::firstStartInEmptyFolder() {
    TestProgram program;
    Main &window = program.start();

    // The folder name doubles as the failure message, since the loop would otherwise not tell
    // which folder is missing.
    for (const char *folder : {"favorites", "logs", "temp", "print_output"})
        QVERIFY2(QFileInfo(program.path(QString::fromLatin1(folder))).isDir(), folder);
    // Compares the whole file, so element order, indentation and the final line break are fixed
    // too.
    QCOMPARE(program.readFile("brambix.xml"), kEmptySettings);
    for (const char *name : kSettingsFields)
        QVERIFY(program.widget<QLineEdit>(name)->text().isEmpty());
    QCOMPARE(program.widget<QLineEdit>("lineEditbxdir")->text(), QDir(program.path()).absolutePath());
    QCOMPARE(window.state().bxdir, QDir(program.path()).absolutePath());
    QCOMPARE(window.windowTitle(), QStringLiteral("Brambix Mess v5.0.122823 RC1"));
    // UIKEY is empty here, and an empty key leaves the choice as it was (see the "empty" row of
    // uiKeyFromSettings_data), so the first entry stays selected.
    QCOMPARE(program.widget<QComboBox>("combouikey")->currentIndex(), 0);
    QCOMPARE(window.state().myos, QStringLiteral("Linux"));
    QVERIFY(program.dialogs.boxes.isEmpty());
}

// Takes values from the form to the file by a real button click, then from the file into a new
// window. Checking the bytes in between keeps a writer and a reader with the same mistake from
// passing together.
void TestAppStartup::savedSettingsRoundTrip() {
    TestProgram program;
    program.start();
    // The values carry what XML and encoding can spoil: & and both angle brackets must be escaped,
    // blanks must survive, and Ü must be written as UTF-8.
    const QStringList values = {"/home/ann/MAME & Co",     "/opt/<tools>",           "/usr/games/mame",
                                "/home/ann/TI Image Tool", "/home/ann/Cartridges Ü", "/home/ann/disks>old"};
    for (int i = 0; i < 6; ++i)
        program.widget<QLineEdit>(kSettingsFields[i])->setText(values[i]);
    program.widget<QComboBox>("combouikey")->setCurrentIndex(3);

    // Queued before the click, because mouseClick delivers its events at once and the question is
    // asked while it runs.
    program.dialogs.answers.enqueue(QMessageBox::Yes);
    QTest::mouseClick(program.widget<QPushButton>("buttonsavebrxconfig"), Qt::LeftButton);
    QVERIFY2(program.dialogs.problems().isEmpty(), qPrintable(program.dialogs.problems().join("; ")));
    // One box only: the question. A successful save adds no message, unlike a refused or failed
    // one, which shows a second box.
    QCOMPARE(program.dialogs.boxes.size(), 1);
    QCOMPARE(program.dialogs.boxes[0].title, QStringLiteral("Brambix Message?"));
    QCOMPARE(program.dialogs.boxes[0].text, QStringLiteral("Do you want to save Brambix Configuration?"));
    QCOMPARE(program.dialogs.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);

    QCOMPARE(program.readFile("brambix.xml"), QString("<BRAMBIX>\n"
                                                      "  <MMDIR>/home/ann/MAME &amp; Co</MMDIR>\n"
                                                      "  <MTOOLS>/opt/&lt;tools&gt;</MTOOLS>\n"
                                                      "  <MEXEC>/usr/games/mame</MEXEC>\n"
                                                      "  <TITDIR>/home/ann/TI Image Tool</TITDIR>\n"
                                                      "  <CARTDIR>/home/ann/Cartridges Ü</CARTDIR>\n"
                                                      "  <DISKDIR>/home/ann/disks&gt;old</DISKDIR>\n"
                                                      "  <UIKEY>HOME</UIKEY>\n"
                                                      "</BRAMBIX>\n")
                                                  .toUtf8());

    // A second start in the same folder reads the values back.
    program.window.reset();
    // The old window is dropped before this start, so what the fields show now must have come from
    // the file.
    Main &again = program.start();
    for (int i = 0; i < 6; ++i)
        QCOMPARE(program.widget<QLineEdit>(kSettingsFields[i])->text(), values[i]);
    QCOMPARE(again.settingsStore().current().mmdir, values[0]);
    QCOMPARE(again.settingsStore().current().diskdir, values[5]);
    QCOMPARE(program.widget<QComboBox>("combouikey")->currentText(), QStringLiteral("HOME"));
}

void TestAppStartup::saveAnsweredNoKeepsFileButTakesValues_data() {
    // The button travels through the table as an int and is cast back to StandardButton when it is
    // queued.
    QTest::addColumn<int>("answer");
    QTest::newRow("No") << int(QMessageBox::No);
    // Closing the box without choosing gives NoButton, which must count as a refusal and not as
    // consent.
    QTest::newRow("box closed") << int(QMessageBox::NoButton);
}

void TestAppStartup::saveAnsweredNoKeepsFileButTakesValues() {
    QFETCH(int, answer);
    TestProgram program;
    Main &window = program.start();
    program.widget<QLineEdit>("lineEditmmdir")->setText("/new/emulator");

    program.dialogs.answers.enqueue(QMessageBox::StandardButton(answer));
    window.settings()._savebrxcfg(false);
    // Box 0 is the question and box 1 the notice that nothing was saved.
    QCOMPARE(program.dialogs.boxes.size(), 2);
    QCOMPARE(program.dialogs.boxes[1].title, QStringLiteral("Brambix Message"));
    QCOMPARE(program.dialogs.boxes[1].text, QStringLiteral("Brambix Configuration Not Saved!"));
    QCOMPARE(program.readFile("brambix.xml"), kEmptySettings);
    // The value is in force for the next launch all the same.
    QCOMPARE(window.settingsStore().current().mmdir, QStringLiteral("/new/emulator"));
}

void TestAppStartup::uiKeyFromSettings_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index"); // 4 is the index set before the load: unchanged
    // The first four rows must move the choice away from 4. For example "PGUP" has to end at 1,
    // while a stored key that matches no entry leaves 4 standing.
    QTest::newRow("SCRLOCK") << "SCRLOCK" << 0;
    QTest::newRow("PGUP") << "PGUP" << 1;
    QTest::newRow("PGDN") << "PGDN" << 2;
    QTest::newRow("HOME") << "HOME" << 3;
    QTest::newRow("END") << "END" << 4;
    // Matching is case-sensitive: "scrlock" is not taken for SCRLOCK, so the index does not go to
    // 0.
    QTest::newRow("lower case") << "scrlock" << 4;
    QTest::newRow("other key") << "F12" << 4;
    QTest::newRow("empty") << "" << 4;
}

// The file is replaced after start-up and then loaded again by getbrxconfig, so the index can be
// set to a known value between the first load and the one under test.
void TestAppStartup::uiKeyFromSettings() {
    QFETCH(QString, stored);
    QFETCH(int, index);
    TestProgram program;
    Main &window = program.start();
    host::Settings settings;
    settings.uikey = stored;
    // settingsFileText builds the file, so the row's key arrives in the same form as the program's
    // own files.
    QVERIFY(program.writeFile("brambix.xml", host::settingsFileText(settings)));
    program.widget<QComboBox>("combouikey")->setCurrentIndex(4);
    gui::getbrxconfig(window.settings());
    QCOMPARE(program.widget<QComboBox>("combouikey")->currentIndex(), index);
}

void TestAppStartup::malformedSettingsAreNotOverwritten() {
    TestProgram program;
    const QByteArray broken = "<BRAMBIX>\n  <MMDIR>/games\n</BRAMBIX>\n";
    QVERIFY(program.writeFile("brambix.xml", broken));
    program.start();
    // A file that can't be read must stay byte for byte as it was. Writing the empty defaults over
    // it, as a first start does when there is none, would lose paths the user could still rescue
    // by hand.
    QCOMPARE(program.readFile("brambix.xml"), broken);
    QCOMPARE(program.widget<QLineEdit>("lineEditmmdir")->text(), QString());
    QCOMPARE(program.dialogs.boxes.size(), 1);
    QCOMPARE(program.dialogs.boxes[0].icon, gui::Dialogs::Icon::Warning);
    QVERIFY(program.dialogs.boxes[0].text.contains(program.path("brambix.xml")));
    QVERIFY(program.dialogs.boxes[0].text.contains("line 3"));
}

void TestAppStartup::missingElementsReadEmpty() {
    TestProgram program;
    // Well-formed but incomplete: unknown elements such as Other are passed over, absent ones read
    // as empty, and neither is worth a warning.
    QVERIFY(program.writeFile("brambix.xml", "<BRAMBIX><MEXEC>/usr/games/mame</MEXEC><Other>x</Other></BRAMBIX>"));
    Main &window = program.start();
    QVERIFY(program.dialogs.boxes.isEmpty());
    QCOMPARE(window.settingsStore().current().mexec, QStringLiteral("/usr/games/mame"));
    QCOMPARE(program.widget<QLineEdit>("lineEditmexec")->text(), QStringLiteral("/usr/games/mame"));
    QVERIFY(window.settingsStore().current().mmdir.isEmpty());
}

void TestAppStartup::deeplyNestedSettingsDoNotCrash() {
    TestProgram program;
    // Deep enough that a reader or a tree clean-up using one stack frame per level would be likely
    // to run out of stack.
    const int depth = 200000;
    QByteArray nested = "<BRAMBIX><DISKDIR>/disks";
    for (int i = 0; i < depth; ++i)
        nested += "<a>";
    nested += "x";
    for (int i = 0; i < depth; ++i)
        nested += "</a>";
    nested += "</DISKDIR><MMDIR>/mame</MMDIR></BRAMBIX>";
    QVERIFY(program.writeFile("brambix.xml", nested));
    Main &window = program.start();
    // MMDIR stands after the nested element, so finding it shows that reading went on correctly
    // behind all the closing tags.
    QCOMPARE(window.settingsStore().current().mmdir, QStringLiteral("/mame"));
    // Text at every depth belongs to the outer element: "/disks" directly inside DISKDIR and "x"
    // from the innermost level join to "/disksx".
    QCOMPARE(window.settingsStore().current().diskdir, QStringLiteral("/disksx"));
}

void TestAppStartup::failedSaveKeepsOldFileAndTells() {
    TestProgram program;
    Main &window = program.start();
    // A folder where the file should be: the write fails whoever runs the test, root included.
    QVERIFY(QFile::remove(program.path("brambix.xml")));
    // Start-up has already written a file of this name, and mkdir fails while it exists, so the
    // removal has to come first.
    QVERIFY(QDir(program.path()).mkdir("brambix.xml"));
    program.dialogs.answers.enqueue(QMessageBox::Yes);
    window.settings()._savebrxcfg(false);
    // The question answered Yes, then the warning that names the path. The save must not fail
    // silently.
    QCOMPARE(program.dialogs.boxes.size(), 2);
    QCOMPARE(program.dialogs.boxes[1].icon, gui::Dialogs::Icon::Warning);
    QVERIFY(program.dialogs.boxes[1].text.contains(program.path("brambix.xml")));
    QVERIFY(QFileInfo(program.path("brambix.xml")).isDir());
}

void TestAppStartup::choosers_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("field");
    QTest::newRow("emulator folder") << "buttonmmdir"
                                     << "folder"
                                     << "Select MAME/MESS Directory"
                                     << "lineEditmmdir";
    QTest::newRow("tools folder") << "buttonmtoolsdir"
                                  << "folder"
                                  << "Select MAME/MESS Tools Directory"
                                  << "lineEditmtoolsdir";
    QTest::newRow("TIImageTool") << "buttontitdir"
                                 << "folder"
                                 << "Select TiImageTool Directory"
                                 << "lineEdittit";
    QTest::newRow("cartridges") << "buttoncartdir"
                                << "folder"
                                << "Select Cartridge Directory"
                                << "lineEditcartdir";
    QTest::newRow("disks") << "buttondiskdir"
                           << "folder"
                           << "Select Disk Directory"
                           << "lineEditdiskdir";
    // The only row that picks a file, so it expects an "open" dialog where the others expect a
    // folder dialog.
    QTest::newRow("executable") << "buttonmexec"
                                << "open"
                                << "Select MAME/MESS Executable"
                                << "lineEditmexec";
}

// Runs each button twice, first with a path chosen and then cancelled, so the second half also
// shows that a cancel keeps a filled field and doesn't clear it.
void TestAppStartup::choosers() {
    QFETCH(QString, button);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, field);
    TestProgram program;
    Main &window = program.start();
    auto *edit = program.widget<QLineEdit>(field);

    program.dialogs.fileAnswers.enqueue("/chosen/path with blanks");
    QTest::mouseClick(program.widget<QPushButton>(button), Qt::LeftButton);
    QCOMPARE(edit->text(), QStringLiteral("/chosen/path with blanks"));
    QCOMPARE(program.dialogs.fileDialogs.size(), 1);
    QCOMPARE(program.dialogs.fileDialogs[0].kind, kind);
    QCOMPARE(program.dialogs.fileDialogs[0].title, title);
    // Nothing set yet: the user's files are in the home folder, not in the program's.
    QCOMPARE(program.dialogs.fileDialogs[0].dir, QDir::homePath());

    // A null string is what Qt's file dialogs return on cancel. Copying it into the field
    // unchecked would erase the path chosen above.
    program.dialogs.fileAnswers.enqueue(QString()); // cancelled
    QTest::mouseClick(program.widget<QPushButton>(button), Qt::LeftButton);
    QCOMPARE(edit->text(), QStringLiteral("/chosen/path with blanks"));
    // Only a save hands the new path to the rest of the program.
    QVERIFY(window.settingsStore().current().mmdir.isEmpty() && window.settingsStore().current().mexec.isEmpty());
    QVERIFY(program.dialogs.problems().isEmpty());
}

void TestAppStartup::platformIdentifier_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QString>("processor");
    // The expected identifier; an empty one means the combination is not recognised.
    QTest::addColumn<QString>("myos");
    QTest::newRow("Linux PC") << "Linux"
                              << "x86_64"
                              << "x86_64"
                              << "Linux";
    QTest::newRow("Raspberry Pi 32-bit") << "Linux"
                                         << "armv7l"
                                         << "armv7l"
                                         << "rpi";
    // On Linux both the 32-bit and the 64-bit ARM names give "rpi", while another architecture
    // such as riscv64 gives nothing.
    QTest::newRow("Raspberry Pi OS 64-bit") << "Linux"
                                            << "aarch64"
                                            << "aarch64"
                                            << "rpi";
    QTest::newRow("Linux other") << "Linux"
                                 << "riscv64"
                                 << "riscv64"
                                 << "";
    QTest::newRow("Intel Mac") << "Darwin"
                               << "x86_64"
                               << "x86_64"
                               << "macos";
    QTest::newRow("Apple silicon") << "Darwin"
                                   << "arm64"
                                   << "arm64"
                                   << "macos";
    QTest::newRow("Windows Intel") << "Windows"
                                   << "AMD64"
                                   << "Intel64 Family 6 Model 158"
                                   << "Windows";
    QTest::newRow("Windows AMD") << "Windows"
                                 << "AMD64"
                                 << "AMD64 Family 25 Model 33"
                                 << "Windows";
    // The processor text says nothing useful here, so the machine name alone must be enough for
    // "Windows".
    QTest::newRow("Windows x86 by machine") << "Windows"
                                            << "x86_64"
                                            << "Unknown"
                                            << "Windows";
    // Windows alone does not decide: with an ARM machine and processor the result stays empty.
    QTest::newRow("Windows on ARM") << "Windows"
                                    << "ARM64"
                                    << "ARMv8 (64-bit) Family 8"
                                    << "";
    QTest::newRow("other system") << "FreeBSD"
                                  << "amd64"
                                  << "amd64"
                                  << "";
}

// platformId works only from the three strings passed in, so all systems can be checked on
// whichever one runs the test.
void TestAppStartup::platformIdentifier() {
    QFETCH(QString, system);
    QFETCH(QString, machine);
    QFETCH(QString, processor);
    QFETCH(QString, myos);
    QCOMPARE(host::platformId(system, machine, processor), myos);
}

void TestAppStartup::macosSetsLayerVariable() {
    TestProgram program;
    // The fake host must be changed before start(), because start-up derives myos from it and sets
    // the variable during that call.
    program.host.system = "Darwin";
    program.host.machine = program.host.processor = "arm64";
    Main &window = program.start();
    QCOMPARE(window.state().myos, QStringLiteral("macos"));
    // Read from the fake host's environment, which keeps the setting apart from the test process's
    // own.
    QCOMPARE(program.host.env.value("QT_MAC_WANTS_LAYER"), QStringLiteral("1"));
}

void TestAppStartup::splashComesAfterTheWindowsFirstPaint() {
    TestProgram program;
    // The picture must be in place before start-up looks for it; its odd size later proves that
    // this very file was shown.
    QVERIFY(QDir(program.path()).mkpath("images"));
    QVERIFY(QPixmap(48, 27).save(program.path("images/splashbrx2.png")));
    // create() and runStartUp() are called separately here, so the test can look at the splash
    // before the event loop has painted anything.
    Main &window = program.create();
    runStartUp(window);
    // A QPointer turns null when its object is deleted, so the last check sees the splash really
    // destroyed and not just hidden, without touching freed memory.
    QPointer<QSplashScreen> splash = window.settings().splash;
    QVERIFY(splash);
    // Start-up itself paints nothing: the window's first paint comes first, then the splash over it.
    QVERIFY(!splash->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The pointer is tested first on each try, since the splash may delete itself while events are
    // being processed.
    QTRY_VERIFY(splash && splash->isVisible());
    QCOMPARE(splash->pixmap().size(), QSize(48, 27));
    // Closed by its own timer, two seconds after start-up showed it.
    QTRY_VERIFY_WITH_TIMEOUT(!splash, 10000);
}

// The listing numbers tell the story: 1 is made on demand, 2 early on another thread, 3 on demand
// again because 2 was used up, 4 early but too late to use, and 5 on demand after start-up.
void TestAppStartup::portsListedEarlyServeStartUpOnly() {
    CountedPorts host;
    gui::PortsListedEarly ports(host);
    QCOMPARE(ports.portNames(), (QStringList{"/dev/ttyS1", "window's thread"})); // nothing listed early yet

    ports.listNow();
    // Number 2 must be handed over even if it is still being made when asked for. A new listing
    // here would show 3 or the window's thread.
    QCOMPARE(ports.portNames(), (QStringList{"/dev/ttyS2", "another thread"}));
    // Taken once: the next question lists afresh.
    QCOMPARE(ports.portNames(), (QStringList{"/dev/ttyS3", "window's thread"}));

    // After start-up a list made early is never handed out, however late it would be.
    ports.listNow();
    ports.startUpDone();
    // Only the thread is compared: the early listing may still be running, so which of the two
    // gets number 4 and which number 5 is open.
    QCOMPARE(ports.portNames().last(), QStringLiteral("window's thread"));
    // The early listing runs in the global pool and uses the local host object, so it must finish
    // before the count is read and host goes out of scope.
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(host.listings(), 5);
}

// The program ended from outside (as Ctrl+C or a logout end it) while start-up asks MAME about the favorite's
// system: it ends as on a close, so the MAME it asked ends with it and lets go of the caller's output. The
// output is a pipe, given as standard output and as a further descriptor, as a shell's "3>&1" leaves it.
void TestAppStartup::endedWhileStartUpAsksLeavesNoChild() {
    QTemporaryDir folder;
    const QString stand = folder.filePath("hung-mame");
    QVERIFY(testing::writeTestFile(stand, "#!/bin/sh\nsleep 300 &\necho \"$$ $!\" >> \"$0.pids\"\nwait\n"));
    QVERIFY(QFile::setPermissions(stand, QFile::permissions(stand) | QFile::ExeOwner));
    QVERIFY(QDir(folder.path()).mkdir("emu"));
    host::Settings settings;
    settings.mexec = stand;
    settings.mmdir = folder.filePath("emu");
    QVERIFY(testing::writeTestFile(folder.filePath("brambix.xml"), host::settingsFileText(settings)));
    {
        // A window inside this process produces a valid favorite for the chosen system. The block
        // ends before the fork, so this window is gone by the time the real program starts.
        TestProgram program;
        Main &window = program.start();
        QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), "TI-99/4A Home Computer US"));
        QVERIFY(testing::writeTestFile(folder.filePath("favorites/fav1.xml"), window.favorites().favoriteText()));
    }

    int output[2];
    // O_CLOEXEC closes both original ends when the child runs the program. Only the copies made by
    // dup2 survive, as dup2 clears the flag, so the program holds the output exactly as
    // descriptors 1 and 3.
    QCOMPARE(::pipe2(output, O_CLOEXEC), 0);
    // Encoded before the fork, because building these strings allocates memory, which is not
    // allowed in the child between fork and exec.
    const QByteArray program = QFile::encodeName(BRAMBIX_PROGRAM_DIR "/brambix"),
                     where = QFile::encodeName(folder.path());
    const pid_t brambix = ::fork();
    // The child goes to the prepared folder, so the program starts there. If any step fails it
    // leaves with 127 through _exit, which skips the test's own exit handlers, and the exit status
    // check below then fails.
    if (brambix == 0) {
        // Only calls safe between fork and exec.
        if (::dup2(output[1], STDOUT_FILENO) >= 0 && ::dup2(output[1], 3) >= 0 && ::chdir(where.constData()) == 0)
            ::execl(program.constData(), program.constData(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    // The parent's write end is closed straight after this. While it stayed open, the read below
    // could never report the end of the output.
    QVERIFY(brambix > 0);
    ::close(output[1]);
    // Declared before the guard, which captures it by reference: the guard kills whatever is
    // listed by the time it runs, and nothing extra if the test fails earlier.
    QStringList pids;
    // A failing QVERIFY or QCOMPARE returns from the function at once, so the clean-up is tied to
    // leaving the scope. Otherwise a failed run would leave the program and a sleep of 300 seconds
    // behind.
    const auto cleanUp = qScopeGuard([&] {
        ::kill(brambix, SIGKILL);
        ::waitpid(brambix, nullptr, 0);
        for (const QString &pid : pids)
            ::kill(pid.toInt(), SIGKILL);
        ::close(output[0]);
    });

    // The file appears only once the script runs, which shows that start-up is now waiting for its
    // answer. A signal sent sooner would test a different moment.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(stand + ".pids"), 60000);
    QCOMPARE(::kill(brambix, SIGTERM), 0);
    // The caller's output ends within many seconds: nothing holds it any more.
    bool ended = false;
    // With a silent pipe, 300 turns of 100 ms give about 30 seconds. Each poll is short, so the
    // loop ends soon after the last writer lets go.
    for (int turn = 0; turn < 300 && !ended; ++turn) {
        pollfd ready{output[0], POLLIN, 0};
        char bytes[4096];
        // poll also reports a hang-up, though only POLLIN is asked for. Ordinary output is read
        // and dropped; a read of 0 bytes comes only when no process holds the write end any more,
        // neither as descriptor 1 nor as 3.
        if (::poll(&ready, 1, 100) > 0)
            ended = ::read(output[0], bytes, sizeof bytes) == 0;
    }
    // Read after the wait, so runs added in the meantime are included. Each run adds one line with
    // two numbers, and splitting at blanks and line breaks gives one flat list.
    pids = QString::fromLatin1(testing::readTestFile(stand + ".pids"))
               .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    QVERIFY(ended);
    int status = 0;
    // This wait has no time limit, so it comes only after the output is known to have ended; a
    // program that hangs fails the check above instead of blocking here.
    QCOMPARE(::waitpid(brambix, &status, 0), brambix);
    // Death by the signal would make WIFEXITED false. Exit status 0 shows that the program caught
    // SIGTERM and went through its normal end.
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(QString::number(status)));
    // With an empty list the loop below would check nothing and pass.
    QVERIFY(!pids.isEmpty());
    // Checks the script and its sleep separately, because a process can let go of the output and
    // still be running.
    for (const QString &pid : pids)
        QTRY_VERIFY2_WITH_TIMEOUT(testing::processGone(pid), qPrintable(pid), 10000);
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAppStartup)
#include "test_app_startup.moc"
