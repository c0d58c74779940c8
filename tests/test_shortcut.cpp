// The shortcut module: desktop entry file, desktop and menu folder look-up, the shell link's batch-file
// fallback through the stand-in link object, and the macOS launch script.
#include "shortcut/shortcut.h"
#include "support/scoped_env.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using shortcut::ShortcutResult;
using testing::ScopedEnv;

namespace {

// QString::toStdString gives UTF-8, the form in which the tests hand folders and names to the
// module; results go back through QString::fromStdString before they are compared.
std::string s(const QString &text) {
    return text.toStdString();
}

} // namespace

// The tests check what the module leaves on disk, byte for byte, in temporary folders that
// QTemporaryDir removes. Where a look-up depends on the user's session, HOME and, if needed,
// XDG_CONFIG_HOME and PATH are pointed at such folders first, since otherwise the outcome would
// depend on the machine.
class TestShortcut : public QObject {
    Q_OBJECT

private slots:
    void desktopEntryFromTheShortcutStep();
    void desktopEntryKeysKeepTableOrder();
    void desktopEntryEscapesOddFolders();
    void desktopFolderLookup_data();
    void desktopFolderLookup();
    void menuFolderLookup();
    void windowsLinkFallsBackToNumberedBatchFiles();
    void windowsLinkPointsToAnExistingExecutable();
    void macLaunchScript();
    void macLaunchScriptQuotesTheFolder();
};

void TestShortcut::desktopEntryFromTheShortcutStep() {
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Desktop")));
    ScopedEnv env("HOME", home.path().toUtf8());
    // xdg-user-dir prefers XDG_CONFIG_HOME over $HOME/.config, so a value inherited from the
    // session would bring in the real user's desktop setting. There is no user-dirs.dirs here,
    // which leaves the default, $HOME/Desktop.
    env.set("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    const QString program = QStringLiteral("/opt/brambix");

    // Both system names must give the same entry. The second pass finds the first one's file in
    // place and has to overwrite it.
    for (const char *myos : {"Linux", "rpi"}) {
        const ShortcutResult result = shortcut::desktopshortcut(s(program), myos);
        QCOMPARE(int(result.outcome), int(ShortcutResult::Outcome::Made));
        const QString file = home.path() + QStringLiteral("/Desktop/Brambixv4.desktop");
        QCOMPARE(QString::fromStdString(result.path), file);
        QCOMPARE(testing::readTestFile(file), QByteArray("[Desktop Entry]\n"
                                                         "Type=Application\n"
                                                         "Exec=/opt/brambix/brambix\n"
                                                         "Path=/opt/brambix\n"
                                                         "Comment=Desktop file to start Brambixv4\n"
                                                         "Icon=/opt/brambix/images/bx1.png\n"
                                                         "Name=Brambixv4\n"));
        QVERIFY(!(QFile::permissions(file) & QFileDevice::ExeOwner));
        // One file after each pass: no numbered second entry and no leftover beside it, unlike the
        // batch files of the Windows link, which do get numbers.
        QCOMPARE(QDir(home.path() + QStringLiteral("/Desktop")).entryList(QDir::Files),
                 QStringList{QStringLiteral("Brambixv4.desktop")});
    }
}

// The setters are called in a mixed order on purpose. Plain keys come out in a fixed order,
// whatever the calls: Categories is set before Path but written after it. Keys with a language
// follow all plain ones in call order, so Name[de] precedes Comment[de] although plain Comment
// precedes plain Name.
void TestShortcut::desktopEntryKeysKeepTableOrder() {
    QTemporaryDir folder;
    shortcut::LinuxShortcut entry(s(folder.path()), "Demo", "/usr/bin/demo");
    // A language makes this a separate Name[de] key; the plain Name is untouched. The title never
    // affects the file name, which stays Demo.desktop from the constructor's name even after the
    // plain title becomes "Demo Title".
    entry.setTitle("Demo Deutsch", "de");
    // The icon index 3 has no place in a desktop entry and is dropped; the Windows link writes its
    // index after a comma.
    entry.setIcon("/icons/demo.png", 3);
    entry.setComment("Ein Kommentar", "de");
    entry.setCategories("Game;Emulator;");
    entry.setComment("A comment");
    entry.setWorkingDirectory("/work");
    entry.setTitle("Demo Title");
    std::string error;
    QVERIFY(entry.save(&error));
    QCOMPARE(testing::readTestFile(folder.path() + QStringLiteral("/Demo.desktop")),
             QByteArray("[Desktop Entry]\n"
                        "Type=Application\n"
                        "Exec=/usr/bin/demo\n"
                        "Path=/work\n"
                        "Comment=A comment\n"
                        "Icon=/icons/demo.png\n"
                        "Categories=Game;Emulator;\n"
                        "Name=Demo Title\n"
                        "Name[de]=Demo Deutsch\n"
                        "Comment[de]=Ein Kommentar\n"));

    // A second save replaces the file; a folder that does not exist is an error, not a crash.
    entry.setComment("Second");
    QVERIFY(entry.save(&error));
    QVERIFY(testing::readTestFile(folder.path() + QStringLiteral("/Demo.desktop")).contains("Comment=Second\n"));
    // Construction with a missing folder goes through; the failure shows only in save, which
    // returns false and fills in the error text.
    shortcut::LinuxShortcut nowhere(s(folder.path() + QStringLiteral("/missing")), "Demo", "/usr/bin/demo");
    QVERIFY(!nowhere.save(&error));
    QVERIFY(!error.empty());
}

void TestShortcut::desktopEntryEscapesOddFolders() {
    // A folder name must never add lines or split the program into several arguments.
    QTemporaryDir folder;
    // Exec is read as a command line, so the space forces quotes around the program and the
    // percent sign, which starts a field code there, is doubled: 50% becomes 50%%. Path is a plain
    // string, so its space and single percent sign stay as they are.
    shortcut::LinuxShortcut entry(s(folder.path()), "Odd", "/home/u/My Games/50%/brambix");
    // The line feed is written as a backslash and the letter n, which keeps the rest of the text
    // inside the Path value instead of starting a second Exec key.
    entry.setWorkingDirectory("/home/u/My Games/50%\nExec=/bin/evil");
    std::string error;
    QVERIFY(entry.save(&error));
    QCOMPARE(testing::readTestFile(folder.path() + QStringLiteral("/Odd.desktop")),
             QByteArray("[Desktop Entry]\n"
                        "Type=Application\n"
                        "Exec=\"/home/u/My Games/50%%/brambix\"\n"
                        "Path=/home/u/My Games/50%\\nExec=/bin/evil\n"
                        "Name=Odd\n"));
}

void TestShortcut::desktopFolderLookup_data() {
    QTest::addColumn<QByteArray>("userDirs"); // user-dirs.dirs content, empty: none
    QTest::addColumn<bool>("withXdgUserDir"); // xdg-user-dir on the search path
    QTest::addColumn<QStringList>("folders"); // folders made below the home folder
    QTest::addColumn<QString>("expected");    // below the home folder; empty: no folder

    // $HOME is written literally: xdg-user-dir runs the file as shell code and expands it to the
    // test's home. Both folders exist, so the result shows that the named one wins over Desktop.
    QTest::newRow("xdg-user-dir names another folder")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n") << true
        << QStringList{QStringLiteral("Schreibtisch"), QStringLiteral("Desktop")} << QStringLiteral("Schreibtisch");
    QTest::newRow("xdg-user-dir default")
        << QByteArray() << true << QStringList{QStringLiteral("Desktop")} << QStringLiteral("Desktop");
    // Same file and folders as in the first row, but without the tool the setting is not looked at
    // and Desktop is taken.
    QTest::newRow("without xdg-user-dir")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n") << false
        << QStringList{QStringLiteral("Schreibtisch"), QStringLiteral("Desktop")} << QStringLiteral("Desktop");
    // When the tool names a folder that does not exist, the answer is no folder; the existing
    // Desktop is not used instead.
    QTest::newRow("named folder missing") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n") << true
                                          << QStringList{QStringLiteral("Desktop")} << QString();
    QTest::newRow("no desktop at all") << QByteArray() << false << QStringList() << QString();
}

void TestShortcut::desktopFolderLookup() {
    QFETCH(QByteArray, userDirs);
    QFETCH(bool, withXdgUserDir);
    QFETCH(QStringList, folders);
    QFETCH(QString, expected);

    QTemporaryDir home;
    for (const QString &folder : folders)
        QVERIFY(QDir(home.path()).mkpath(folder));
    if (!userDirs.isEmpty())
        QVERIFY(testing::writeTestFile(home.path() + QStringLiteral("/.config/user-dirs.dirs"), userDirs));
    ScopedEnv env("HOME", home.path().toUtf8());
    env.set("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    // A search path made of one empty folder hides xdg-user-dir even on machines that have it
    // installed.
    QTemporaryDir emptyPath;
    if (!withXdgUserDir)
        env.set("PATH", emptyPath.path().toUtf8());

    const std::optional<std::string> desktop = shortcut::getDesktopPath();
    if (expected.isEmpty()) {
        QVERIFY(!desktop);
        // A failed look-up must reach the caller as NoDesktop.
        QCOMPARE(int(shortcut::desktopshortcut("/opt/brambix", "Linux").outcome),
                 int(ShortcutResult::Outcome::NoDesktop));
    } else {
        QVERIFY(desktop);
        QCOMPARE(QString::fromStdString(*desktop), home.path() + QLatin1Char('/') + expected);
    }
}

void TestShortcut::menuFolderLookup() {
    QTemporaryDir home;
    ScopedEnv env("HOME", home.path().toUtf8());
    // Before the user's own folder exists, the answer may be a system-wide folder or nothing,
    // depending on the machine, so the test only demands that it lies outside the home folder.
    const std::optional<std::string> before = shortcut::getMenuPath();
    if (before)
        QVERIFY(!QString::fromStdString(*before).startsWith(home.path()));
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".local/share/applications")));
    // Once it exists, the user's folder comes before any other, and the second call sees it
    // because the look-up is made afresh.
    const std::optional<std::string> after = shortcut::getMenuPath();
    QVERIFY(after);
    QCOMPARE(QString::fromStdString(*after), home.path() + QStringLiteral("/.local/share/applications"));
}

void TestShortcut::windowsLinkFallsBackToNumberedBatchFiles() {
    QTemporaryDir desktop, program;
    const std::string exe = s(program.path() + QStringLiteral("/brambix.exe")); // not there
    // An existing batch file is kept and the next free number is put straight after the name: the
    // first pass writes Brambixv4.bat, the second finds it and writes Brambixv41.bat, the third
    // Brambixv42.bat. The link keeps one name and is rewritten to point at the newest batch file.
    for (const char *expected : {"Brambixv4.bat", "Brambixv41.bat", "Brambixv42.bat"}) {
        shortcut::WindowsShortcut link(s(desktop.path()), "Brambixv4", exe);
        link.setTitle("Brambixv4");
        link.setWorkingDirectory(s(program.path()));
        link.setComment("Desktop file to start Brambixv4");
        std::string error;
        QVERIFY2(link.save(&error), error.c_str());
        const QString batch = program.path() + QLatin1Char('/') + QLatin1String(expected);
        // The batch file holds just the quoted program path, with no line end.
        QCOMPARE(testing::readTestFile(batch), QByteArray("\"") + exe.c_str() + "\"");
        QCOMPARE(testing::readTestFile(QString::fromStdString(link.path())),
                 QByteArray("Target=") + batch.toUtf8() + "\nWorkingDirectory=" + program.path().toUtf8() +
                     "\nDescription=Desktop file to start Brambixv4\nIconLocation=\n");
    }
    // The link's path follows from folder and name alone, so it is known without a save.
    QCOMPARE(QString::fromStdString(shortcut::WindowsShortcut(s(desktop.path()), "Brambixv4", exe).path()),
             desktop.path() + QStringLiteral("/Brambixv4.lnk"));

    // Without a working folder the batch file goes into the current folder.
    QTemporaryDir current;
    const QString old = QDir::currentPath();
    QDir::setCurrent(current.path());
    shortcut::WindowsShortcut link(s(desktop.path()), "Other", exe);
    std::string error;
    // The result is kept until the old folder is back. The current folder belongs to the whole
    // process, and a failing QVERIFY returns at once, which would leave later tests in a folder
    // that has been removed.
    const bool saved = link.save(&error);
    QDir::setCurrent(old);
    QVERIFY(saved);
    QVERIFY(QFile::exists(current.path() + QStringLiteral("/Other.bat")));
}

void TestShortcut::windowsLinkPointsToAnExistingExecutable() {
    QTemporaryDir desktop, program;
    const QString exe = program.path() + QStringLiteral("/brambix.exe");
    // The file's presence decides the target: the link now names the program itself, and the check
    // at the end shows that no batch file was made.
    QVERIFY(testing::writeTestFile(exe, "MZ"));
    shortcut::WindowsShortcut link(s(desktop.path()), "Brambixv4", s(exe));
    link.setIcon("C:/icons/bx.ico", 2);
    link.setWorkingDirectory(s(program.path()));
    std::string error;
    QVERIFY(link.save(&error));
    QCOMPARE(testing::readTestFile(QString::fromStdString(link.path())),
             QByteArray("Target=") + exe.toUtf8() + "\nWorkingDirectory=" + program.path().toUtf8() +
                 "\nDescription=\nIconLocation=C:/icons/bx.ico,2\n");
    QCOMPARE(QDir(program.path()).entryList(QStringList{QStringLiteral("*.bat")}), QStringList());
}

void TestShortcut::macLaunchScript() {
    QTemporaryDir program;
    // An older script is replaced as a whole. HOME is not set here because the script goes into
    // the program folder, not onto the desktop.
    QVERIFY(testing::writeTestFile(program.path() + QStringLiteral("/bxlaunch.sh"), "old script\n"));
    const ShortcutResult result = shortcut::desktopshortcut(s(program.path()), "macos");
    QCOMPARE(int(result.outcome), int(ShortcutResult::Outcome::Made));
    const QString script = program.path() + QStringLiteral("/bxlaunch.sh");
    QCOMPARE(testing::readTestFile(script), QByteArray("#!/bin/bash\ncd ") + program.path().toUtf8() + "\n./brambix");
    QVERIFY(!(QFile::permissions(script) & QFileDevice::ExeOwner));
}

void TestShortcut::macLaunchScriptQuotesTheFolder() {
    // Running the script changes to the program folder and starts ./brambix there, whatever the name holds.
    QTemporaryDir base;
    // The name defeats simple quoting: the apostrophe would end a single-quoted string, $(...)
    // would still run inside double quotes, and unquoted text would split at the spaces and the
    // semicolon.
    const QString program = base.path() + QStringLiteral("/My Apps $(touch pwned); it's");
    QVERIFY(QDir().mkpath(program));
    QVERIFY(testing::writeTestFile(program + QStringLiteral("/brambix"), "#!/bin/sh\npwd > started.txt\n"));
    // The script starts ./brambix directly, so this file needs the execute permission.
    QFile::setPermissions(program + QStringLiteral("/brambix"),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
    QCOMPARE(int(shortcut::desktopshortcut(s(program), "macos").outcome), int(ShortcutResult::Outcome::Made));

    QProcess bash;
    // Starting one level above the program folder means that only the script's own cd can bring
    // started.txt into the right place.
    bash.setWorkingDirectory(base.path());
    // Bash gets the script as an argument, so it runs although it is not executable.
    bash.start(QStringLiteral("bash"), {program + QStringLiteral("/bxlaunch.sh")});
    QVERIFY(bash.waitForFinished(10000));
    QCOMPARE(bash.exitCode(), 0);
    QCOMPARE(testing::readTestFile(program + QStringLiteral("/started.txt")), program.toUtf8() + "\n");
    // Had the substitution run, its file would lie in the folder current at that moment: the base
    // folder before the cd, the program folder after it. Hence both checks.
    QVERIFY(!QFile::exists(base.path() + QStringLiteral("/pwned")));
    QVERIFY(!QFile::exists(program + QStringLiteral("/pwned")));
}

// No test needs a window, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestShortcut)
#include "test_shortcut.moc"
