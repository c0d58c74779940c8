// Argument splitting, and the emulator call reaching a real child process exactly as split.
#include "cmdline/args.h"
#include "outside/emulator.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// Checks how one command line is cut into arguments, and that a list of arguments reaches a
// started process unchanged. splitArguments() is tried on a table of lines, then together with
// quoted() and quotedIfBlank(), which prepare values before they are joined into a line. The last
// test leaves the splitter out: it passes a ready list to emulatorCall(), starts a recorder
// program with the result and compares the JSON record the recorder writes.
class ArgsTest : public QObject {
    Q_OBJECT

private slots:
    void splitting_data();
    void splitting();
    void quotedValuesStayOneArgument();
    void blankFreeValuesStayUnquoted();
    void childReceivesExactArguments();
};

void ArgsTest::splitting_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("arguments");

    // No text gives an empty list, not a list with one empty argument; the row of blanks below
    // gives the same.
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("blanks only") << QStringLiteral("   ") << QStringList();
    QTest::newRow("runs of blanks count as one")
        << QStringLiteral("  mame  ti99_4a   -gromport single  -joyport twinjoy ")
        << QStringList{"mame", "ti99_4a", "-gromport", "single", "-joyport", "twinjoy"};
    QTest::newRow("quoted stretch keeps blanks and loses quotes")
        << QStringLiteral("-flop1 \"/home/user/my disks/game.dsk\"")
        << QStringList{"-flop1", "/home/user/my disks/game.dsk"};
    // A quote may open in the middle of a word. The folder before it and the quoted name form one
    // argument, because no unquoted blank lies between them.
    QTest::newRow("folder joined to a quoted name")
        << QStringLiteral("-cart1 /home/user/carts/\"Extended Basic.rpk\" -verbose")
        << QStringList{"-cart1", "/home/user/carts/Extended Basic.rpk", "-verbose"};
    // Traced: a is taken, the quote opens, "b c" keeps its blank, the quote closes, d is joined on
    // and the next blank ends the argument. That leaves "ab cd" and "e".
    QTest::newRow("quotes inside a word") << QStringLiteral("a\"b c\"d e") << QStringList{"ab cd", "e"};
    // The quotes keep the place of an empty value. Were it dropped, the option before it would
    // take x as its value.
    QTest::newRow("empty quotes make an empty argument")
        << QStringLiteral("-parl \"\" x") << QStringList{"-parl", "", "x"};
    QTest::newRow("unclosed quote runs to the end")
        << QStringLiteral("-hard1 \"/a b -video opengl") << QStringList{"-hard1", "/a b -video opengl"};
    // The backslash escapes nothing and single quotes group nothing: 'q' keeps its quotes and
    // "$(echo /)" falls apart at its blank.
    QTest::newRow("shell characters pass through")
        << QStringLiteral("x ; rm -rf $(echo /) `id` & | * > out < in \\ 'q' $HOME")
        << QStringList{"x", ";", "rm",  "-rf", "$(echo", "/)", "`id`", "&",    "|",
                       "*", ">", "out", "<",   "in",     "\\", "'q'",  "$HOME"};
    QTest::newRow("tabs and newlines are no separators") << QStringLiteral("a\tb c\nd") << QStringList{"a\tb", "c\nd"};
}

void ArgsTest::splitting() {
    QFETCH(QString, line);
    QFETCH(QStringList, arguments);
    QCOMPARE(cmdline::splitArguments(line), arguments);
}

void ArgsTest::quotedValuesStayOneArgument() {
    // A quote inside a value would end the quoted stretch and let the rest become options of its own.
    const QString hostile = QStringLiteral("game\" -hard1 \"/etc/passwd");
    QCOMPARE(cmdline::splitArguments("-cart1 " + cmdline::quoted(hostile) + " -verbose"),
             (QStringList{"-cart1", "game -hard1 /etc/passwd", "-verbose"}));
    // The inner quote is dropped even where there is no blank and so no reason to quote: /opt/a"b
    // arrives as /opt/ab.
    QCOMPARE(cmdline::splitArguments(cmdline::quotedIfBlank("/opt/a\"b") + " ti99_4a"),
             (QStringList{"/opt/ab", "ti99_4a"}));
    // An empty value becomes a pair of quotes and so comes back as one empty argument instead of
    // vanishing.
    QCOMPARE(cmdline::splitArguments(cmdline::quoted(QString())), QStringList{QString()});
}

void ArgsTest::blankFreeValuesStayUnquoted() {
    QCOMPARE(cmdline::quotedIfBlank(QStringLiteral("/usr/games/mame")), QStringLiteral("/usr/games/mame"));
    QCOMPARE(cmdline::quotedIfBlank(QStringLiteral("C:/Program Files/mame/mame.exe")),
             QStringLiteral("\"C:/Program Files/mame/mame.exe\""));
    QCOMPARE(cmdline::splitArguments(cmdline::quotedIfBlank(QStringLiteral("/opt/my mame/mame")) + " ti99_4a"),
             (QStringList{"/opt/my mame/mame", "ti99_4a"}));
}

// The recorder sits in a folder with a blank, as an emulator under "Program Files" would.
void ArgsTest::childReceivesExactArguments() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString programFolder = dir.path() + "/my emulator";
    const QString workingFolder = dir.path() + "/work folder";
    QVERIFY(QDir().mkpath(programFolder) && QDir().mkpath(workingFolder));
    const QString recorder = programFolder + "/argrecorder";
    QVERIFY(QFile::copy(BRAMBIX_PROGRAM_DIR "/../test-helpers/argrecorder", recorder));
    const QString record = dir.path() + "/record.json";
    const QString log = dir.path() + "/1log.txt";
    // Creates the log empty. The temporary QFile closes it again at the end of the statement.
    QVERIFY(QFile(log).open(QIODevice::WriteOnly));
    // The child inherits this variable and learns from it where to write, so it must be set before
    // the start.
    qputenv("ARGRECORDER_FILE", QFile::encodeName(record));

    // The first entry is the program, the rest its arguments. The quotes around Basic must arrive
    // as they are, since no line is split on this way.
    const QStringList command{recorder, "ti99_4a",   "-cart1",  "/c/Extended \"Basic\".rpk",
                              ";",      "$(reboot)", "`id`",    "&",
                              "|",      "*",         "-verbose"};
    const host::ProcessSpec spec = outside::emulatorCall(command, workingFolder, log);
    QString error;
    QVERIFY2(host::realServices().processes->startDetached(spec, &error), qPrintable(error));
    // A detached start does not wait for the child, so the record's appearance is the sign that it
    // ran.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 30000);

    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject recorded = QJsonDocument::fromJson(file.readAll()).object();
    QStringList received;
    for (const QJsonValue &v : recorded.value("arguments").toArray())
        received << v.toString();
    QCOMPARE(received, command.mid(1));
    // Canonical, because the temporary folder may be reached through a symbolic link while the
    // child reports the resolved path.
    QCOMPARE(recorded.value("workingFolder").toString(), QDir(workingFolder).canonicalPath());
    // Both streams land in the log file; the recorder wrote them before its record.
    QFile logFile(log);
    QVERIFY(logFile.open(QIODevice::ReadOnly));
    const QByteArray logged = logFile.readAll();
    QVERIFY2(logged.contains("recorder standard output\n"), logged.constData());
    QVERIFY2(logged.contains("recorder standard error\n"), logged.constData());
}

QTEST_GUILESS_MAIN(ArgsTest)
#include "test_args.moc"
