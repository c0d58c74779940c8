// What a launch leads to: the emulator watched to its end, its failure explained from what the real MAME
// prints, in the form's terms; several emulators at once, each with its own log.
#include "emulator/failure_facts.h"
#include "launch/builder.h"
#include "launch/outcome.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/scoped_env.h"
#include "support/test_files.h"
#include "ui_brambix.h"
#include "ui_settings_page.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QtTest>

#include <memory>

// Checks how the end of an emulator is turned into a message for the user. Some tests drive the
// whole window: they queue dialog answers, click Launch, append to the log what MAME would print,
// and then let the fake process end. Others pass log text straight to readFailure and its result
// to explain. A few run the real MAME or a shell, so that the wording and exit codes matched are
// the actual ones. Where a box is expected, its answer has to be queued before the end is
// reported, because that is when the box opens.
Q_DECLARE_METATYPE(cmdline::Piece)

using cmdline::Origin;
using cmdline::Piece;
using testing::TestProgram;

namespace {

// Tests that forward to the real processes, or use them directly, run the program at this path.
// For the others it is only a name in the settings and in the command.
const QString mame = QStringLiteral("/usr/games/mame");
const QString ti994a = QStringLiteral("TI-99/4A Home Computer US");

// Brings the window to the point where Launch can be clicked: a working folder that exists, the
// emulator's path, and the console chosen. Whether processes are real is decided by the caller
// before this call.
Main &startWith(TestProgram &p, const QString &emulator) {
    Main &w = p.start();
    QDir().mkpath(p.path("emu"));
    testing::putInForce(w, &host::Settings::mmdir, p.path("emu"));
    testing::putInForce(w, &host::Settings::mexec, emulator);
    // QVERIFY returns without a value when it fails, which a function returning a reference cannot
    // do, so it sits in a lambda of its own. A failure is recorded, but the function still returns
    // the window.
    [&] { QVERIFY(testing::pick(p.widget<QComboBox>("comborom"), ti994a)); }();
    return w;
}

QString statusText(const Main &w) {
    return w.statusBar()->currentMessage();
}

// Files of the right names and sizes: enough for MAME to get past its ROM check to the images.
void writeBlankRoms(const QString &romFolder) {
    // The first four sets of names are the console's, the rest the floppy controller's; each path
    // is set folder and file name.
    const QList<QPair<QString, int>> files = {{"ti99_4a/994a_rom_hb.u610", 4096}, {"ti99_4a/994a_rom_lb.u611", 4096},
                                              {"ti99_4a/994a_grom0.u500", 6144},  {"ti99_4a/994a_grom1.u501", 6144},
                                              {"ti99_4a/994a_grom2.u502", 6144},  {"ti99_fdc/fdc_dsr.u26", 4096},
                                              {"ti99_fdc/fdc_dsr.u27", 4096}};
    for (const auto &file : files) {
        // QFile does not create folders, so the set's folder has to exist before the file is
        // opened.
        QDir().mkpath(QFileInfo(romFolder + "/" + file.first).path());
        QFile f(romFolder + "/" + file.first);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(file.second, '\0'));
    }
}

} // namespace

class LaunchOutcomeTest : public QObject {
    Q_OBJECT

private slots:
    void missingRomsThroughTheWindow();
    void realRefusalsExplained_data();
    void realRefusalsExplained();
    void missingFilesListedUpToFour_data();
    void missingFilesListedUpToFour();
    void manyMissingSets();
    void notFoundWithoutASet();
    void percentSignsStayAsTheyAre_data();
    void percentSignsStayAsTheyAre();
    void signalsAndOtherEnds();
    void launchesSideBySide();
    void crashIsExplainedFromTheLog_data();
    void crashIsExplainedFromTheLog();
    void showLogLeavesTheBoxUp();
    void logViewUsableBesideTheRealBox();
    void emulatorOutlivesItsWatcher();
};

// The real MAME without ROM files, as a new user meets it: the box names the console's set, the card's set and
// where MAME looks for them; the log holds the header and MAME's own lines.
void LaunchOutcomeTest::missingRomsThroughTheWindow() {
    TestProgram p;
    // MAME's ROM path begins in the home folder: a known one, whatever the machine sets.
    const testing::ScopedEnv home("HOME", QFile::encodeName(p.path("home")));
    // From here on processes are really started, so this test needs MAME installed. It has to be
    // set before the launch click.
    p.processes.forward = host::realServices().processes;
    Main &w = startWith(p, mame);
    QVERIFY(testing::pick(p.widget<QComboBox>("comboslot8"), "Myarc Hard/Floppy Disk Controller Card"));
    p.dialogs.choiceAnswers << 0 << 0; // "Launch Anyway" before the start, "OK" after the end
    testing::click(p.widget<QPushButton>("buttonlaunch"));
    // The click returns while the emulator is still running, so the running state can be checked
    // before control goes back to the event loop and the end can arrive.
    QCOMPARE(statusText(w), "Running " + ti994a + " in MAME");
    QCOMPARE(w.launchBar().runningEmulators(), 1);
    // The check before the start names the missing sets first; the box after the end explains the failure.
    QVERIFY(p.dialogs.boxes.first().text.contains("'ti99_4a'"));
    QVERIFY(p.dialogs.boxes.first().text.contains("'ti99_hfdc'"));
    // The end is reported through the event loop, which this macro keeps turning. The second box
    // is the sign that the failure has been read and explained.
    QTRY_VERIFY_WITH_TIMEOUT(p.dialogs.boxes.size() == 2, 30000);

    const auto &box = p.dialogs.boxes.last();
    QCOMPARE(box.icon, gui::Dialogs::Icon::Warning);
    QCOMPARE(box.choices, (QStringList{"OK", "Show Log", "Copy Details", "Find ROM Sets..."}));
    // The text is checked in parts: the console's remaining file names fall between the first two
    // and are not pinned here.
    const QStringList expected = {
        "MAME cannot start the " + ti994a + ": the ROM files of the console (set ti99_4a: 994a_rom_hb.u610, ",
        " and of the Myarc Hard/Floppy Disk Controller Card in slot 8 (set ti99_hfdc: hfdc_dsr.u34) are missing.",
        "MAME looks for them in: " + p.path("home") +
            "/mame/roms; /usr/local/share/games/mame/roms; "
            "/usr/share/games/mame/roms.",
        "or add your ROM files with ROM Sets...; then launch again."}; // no URL index in the program folder
    for (const QString &part : expected)
        QVERIFY2(box.text.contains(part), qPrintable(box.text));
    QVERIFY(statusText(w).startsWith("MAME ended after "));
    // The time in between depends on the machine, so only the two ends of the message are
    // compared.
    QVERIFY(statusText(w).endsWith(" s: ROM files missing"));
    QCOMPARE(w.launchBar().runningEmulators(), 0);

    const QString log = QString::fromLocal8Bit(p.readFile("logs/1log.txt"));
    // The launch writes its own header before MAME's output goes into the same file; both halves
    // are checked.
    QVERIFY2(log.startsWith("Brambix launch, "), qPrintable(log));
    QVERIFY(log.contains("\nProgram: " + mame + "\n"));
    QVERIFY(log.contains("\nCommand: '" + mame + "' 'ti99_4a' "));
    // MAME lists two sets on this line. The box blames the first, the card's own, rather than the
    // console's, which comes after it.
    QVERIFY(log.contains("hfdc_dsr.u34 NOT FOUND (tried in ti99_hfdc ti99_4a)"));
    QVERIFY(p.dialogs.problems().isEmpty());
}

// Each row runs the real MAME on a command it refuses and explains what it printed.
void LaunchOutcomeTest::realRefusalsExplained_data() {
    QTest::addColumn<QString>("systemName");
    QTest::addColumn<QList<Piece>>("pieces");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("expected");

    // Slot options exist only once the expansion box is attached, so rows with cards need this
    // piece first.
    const Piece box = Piece(Origin::ExpansionBox).arg("-ioport").arg("peb");
    // The valid card in slot 8 is there to be passed over: the explanation has to find the piece
    // for slot 3 and use its form name, Fancy Card, beside MAME's own nosuchcard.
    QTest::newRow("unknown card")
        << "ti99_4a"
        << QList<Piece>{box, Piece(Origin::Slot, 3, "Fancy Card").arg("-ioport:peb:slot3").arg("nosuchcard"),
                        Piece(Origin::Slot, 8, "Myarc Hard/Floppy Disk Controller Card")
                            .arg("-ioport:peb:slot8")
                            .arg("hfdc")}
        << 3
        << QStringList{"This MAME 0.251 has no card 'nosuchcard' for slot 3 of the " + ti994a,
                       "which the Fancy Card in slot 3 asks for",
                       "In that slot it offers: ", "TI-99 RS232/PIO interface (tirs232)", "Choose another card"};
    QTest::newRow("unknown system") << "nosuchsys" << QList<Piece>{} << 5
                                    << QStringList{"This MAME 0.251 has no system 'nosuchsys'."};
    // The made-up option is carried by the piece marked as the UI key. The message can name the UI
    // key only by finding which piece holds the argument MAME rejected.
    QTest::newRow("unknown option")
        << "ti99_4a" << QList<Piece>{box, Piece(Origin::UiKey).arg("-nosuchopt")} << 6
        << QStringList{"This MAME 0.251 does not know the option -nosuchopt, which the UI key adds."};
    QTest::newRow("image that cannot load")
        << "ti99_4a"
        << QList<Piece>{box,
                        Piece(Origin::FloppyDrive, 1, "TI-99 Standard DS/SD Disk Controller Card")
                            .arg("-ioport:peb:slot8")
                            .arg("tifdc")
                            .arg("-flop1")
                            .quotedArg("IMAGE"),
                        Piece(Origin::Video).arg("-video").arg("none").arg("-rompath").arg("ROMS")}
        << 4 << QStringList{"MAME could not load the image IMAGE in floppy drive 1: No such file or directory."};
}

void LaunchOutcomeTest::realRefusalsExplained() {
    QFETCH(QString, systemName);
    QFETCH(QList<Piece>, pieces);
    QFETCH(int, status);
    QFETCH(QStringList, expected);
    QTemporaryDir scratch;
    writeBlankRoms(scratch.filePath("roms"));
    // Named but never created, which is what makes MAME report that there is no such file. The
    // spaces check that the path survives as one argument.
    const QString image = scratch.filePath("no disk here.dsk");

    cmdline::Command command;
    command.add(Piece(Origin::Program).word(QString(), mame, mame));
    command.add(Piece(Origin::System).arg(systemName));
    for (Piece piece : pieces) {
        piece.replaceArgument("IMAGE", image);
        piece.replaceArgument("ROMS", scratch.filePath("roms"));
        command.add(piece);
    }
    host::Processes &real = *host::realServices().processes;
    const QStringList arguments = command.arguments();
    // The first argument is the program itself, so it is split off from the rest.
    const host::ProcessResult run =
        real.run({arguments.first(), arguments.mid(1), scratch.path(), QString(), false}, 30000);
    // Checked before the explanation, so a MAME that fails in some other way shows up here and not
    // as a puzzling text mismatch.
    QCOMPARE(run.exitCode, status);

    // The three values are whether a signal ended it, the exit status and the running time. Both
    // output streams are joined so that the reader sees the whole of what MAME printed.
    const launch::Failure failure =
        launch::readFailure({false, run.exitCode, 50}, run.standardOutput + run.standardError);
    // These facts supply what the log alone does not, such as the cards the slot offers. The tests
    // on made-up logs pass empty facts instead.
    const launch::EmulatorFacts facts = emulator::emulatorFacts(failure, command, real, scratch.path());
    const launch::Explanation e = launch::explain(failure, command, ti994a, facts);
    for (QString part : expected) {
        part.replace("IMAGE", image);
        QVERIFY2(e.text.contains(part), qPrintable(e.text));
    }
    // The details carry the whole command whatever the kind of failure.
    QVERIFY(e.details.contains(command.line()));
}

// A set's files are named up to four; from five, the first three and how many more.
void LaunchOutcomeTest::missingFilesListedUpToFour_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("listed");
    // Four is the limit for a full list. At five the list falls back to three names and counts 5 -
    // 3 = 2 more, so it does not end in "and 1 more".
    QTest::newRow("one") << 1 << "(set ti99_4a: f1.bin)";
    QTest::newRow("four, all named") << 4 << "(set ti99_4a: f1.bin, f2.bin, f3.bin, f4.bin)";
    QTest::newRow("five, two more") << 5 << "(set ti99_4a: f1.bin, f2.bin, f3.bin and 2 more)";
}

void LaunchOutcomeTest::missingFilesListedUpToFour() {
    QFETCH(int, count);
    QFETCH(QString, listed);
    QByteArray log;
    // Each line names one file but the same set, so the reader has to gather them under a single
    // entry.
    for (int i = 1; i <= count; ++i)
        log += "f" + QByteArray::number(i) + ".bin NOT FOUND (tried in ti99_4a)\n";
    cmdline::Command command;
    command.add(Piece(Origin::Program).arg(mame));
    command.add(Piece(Origin::System).arg("ti99_4a"));
    const launch::Explanation e = launch::explain(launch::readFailure({false, 2, 100}, log), command, ti994a, {});
    QVERIFY2(e.text.contains("the ROM files of the console " + listed + " are missing."), qPrintable(e.text));
}

// A MAME without any ROM sets names thousands: each is read, the box names a few and counts the rest.
void LaunchOutcomeTest::manyMissingSets() {
    const int sets = 22783;
    QByteArray log;
    for (int i = 0; i < sets; ++i) {
        const QByteArray set = "set" + QByteArray::number(i);
        // Both lines of a set name it first and the console's set second, so each belongs to the
        // set it names first, not to ti99_4a.
        log += "a.bin NOT FOUND (tried in " + set + " ti99_4a)\nb.bin NOT FOUND (tried in " + set + " ti99_4a)\n";
    }
    const launch::Failure failure = launch::readFailure({false, 2, 100}, log);
    QCOMPARE(failure.kind, launch::FailureKind::MissingFiles);
    QCOMPARE(failure.missing.size(), sets);
    // Numbering starts at 0, so the last of 22783 sets is set22782. Finding it last shows that the
    // order of the log is kept and nothing is cut off.
    QCOMPARE(failure.missing.last().set, QString("set22782"));
    QCOMPARE(failure.missing.last().files, (QStringList{"a.bin", "b.bin"}));
    cmdline::Command command;
    command.add(Piece(Origin::Program).arg(mame));
    command.add(Piece(Origin::System).arg("ti99_4a"));
    const launch::Explanation e = launch::explain(failure, command, ti994a, {});
    // The text has to stay short enough for a message box however many sets are missing.
    QVERIFY2(e.text.size() < 2000, qPrintable(e.text.left(3000)));
    // Eight sets, set0 to set7, are named, which leaves 22783 - 8 = 22775 to be counted.
    QVERIFY2(e.text.contains("(set set7: a.bin, b.bin) and of 22775 more sets are missing."), qPrintable(e.text));
    QVERIFY(!e.text.contains("set8:"));
}

// A NOT FOUND line that names no set is no missing set with an empty name.
void LaunchOutcomeTest::notFoundWithoutASet() {
    const launch::Failure failure =
        launch::readFailure({false, 2, 100}, "t_ NOT FOUND (tried in )\nu_ NOT FOUND (tried in  )\n");
    // Without a usable set name the lines give no missing-files failure, even at exit status 2.
    // Blanks between the brackets count as no name too.
    QCOMPARE(failure.kind, launch::FailureKind::Other);
    QVERIFY(failure.missing.isEmpty());
    const launch::Failure mixed =
        launch::readFailure({false, 2, 100}, "t_ NOT FOUND (tried in )\nf.bin NOT FOUND (tried in ti99_4a)\n");
    // The bad line is dropped on its own; the good one after it is still read.
    QCOMPARE(mixed.missing.size(), 1);
    QCOMPARE(mixed.missing[0].set, QString("ti99_4a"));
    QCOMPARE(mixed.missing[0].files, QStringList{"f.bin"});
}

// Names from the user's disk and from MAME's output may hold "%1": the messages carry them as they are.
void LaunchOutcomeTest::percentSignsStayAsTheyAre_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<bool>("signalled");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected");
    // Each row reaches a different message. If such text were filled in by chained arg() calls, a
    // %1 inside one value would be replaced by the next.
    QTest::newRow("image") << QByteArray("Fatal error: Device floppydisk1 load (-flop1 /d/%1%2.dsk) failed: bad %3\n")
                           << false << 1 << "could not load the image /d/%1%2.dsk in floppydisk1: bad %3.";
    QTest::newRow("option") << QByteArray("Error: unknown option: -%1%2\n") << false << 1
                            << "does not know the option -%1%2.";
    QTest::newRow("system") << QByteArray("Unknown system '%2%1'\n") << false << 1 << "has no system '%2%1'.";
    QTest::newRow("no display") << QByteArray("Could not initialize SDL %1 %2\n") << false << 255 << "(SDL: %1 %2)";
    QTest::newRow("other end") << QByteArray("%2 went %1\n") << false << 3
                               << "MAME ended with status 3. The end of its log:\n\n%2 went %1";
    QTest::newRow("signal") << QByteArray("%1%2\n") << true << 11 << ". The end of its log:\n\n%1%2";
}

void LaunchOutcomeTest::percentSignsStayAsTheyAre() {
    QFETCH(QByteArray, log);
    QFETCH(bool, signalled);
    QFETCH(int, status);
    QFETCH(QString, expected);
    // The same markers stand in the program path and in the system name, so that a value filled in
    // earlier is tested as well as the log's own words.
    const QString program = "/opt/mame %1%2/mame";
    cmdline::Command command;
    command.add(Piece(Origin::Program).arg(program));
    command.add(Piece(Origin::System).arg("ti99_4a"));
    const QString display = "TI-99/4A %1";
    const launch::Explanation e =
        launch::explain(launch::readFailure({signalled, status, 100}, log), command, display, {});
    QVERIFY2(e.text.contains(expected), qPrintable(e.text));
    QVERIFY2(e.details.contains(program + " ti99_4a\n"), qPrintable(e.details));
    // A failure of a known kind opens with the system's name. Status 3 with an unrecognised log
    // opens with the status instead, and an end by signal has its own opening, so both are exempt.
    if (!signalled)
        QVERIFY2(e.text.startsWith("MAME cannot start the " + display + ": ") || status == 3, qPrintable(e.text));
    QCOMPARE(launch::leftOutText({{3, "Card %1%2"}}, "0.289 %1"),
             QString("the Card %1%2 in slot 3 is not in MAME 0.289 %1"));
}

void LaunchOutcomeTest::signalsAndOtherEnds() {
    // An empty command: the explanation must do without a program or system when the log and the
    // end are all there is.
    const cmdline::Command none;
    const QByteArray log = "line one\nline two\nSomething odd happened\n";
    const launch::Explanation crashed = launch::explain(launch::readFailure({true, 11, 2000}, log), none, ti994a, {});
    QVERIFY2(crashed.text.startsWith("MAME stopped on signal 11 ("), qPrintable(crashed.text));
    // The log's last line break is trimmed, so the text ends on the last word printed.
    QVERIFY(crashed.text.endsWith("line one\nline two\nSomething odd happened"));
    QCOMPARE(crashed.shortReason, QString("stopped on signal 11"));

    const launch::Explanation other = launch::explain(launch::readFailure({false, 1, 0}, log), none, ti994a, {});
    QVERIFY(other.text.startsWith("MAME ended with status 1. The end of its log:\n\nline one"));

    // Exit status 0 outranks the log: a line that looks like a fatal error makes no failure of a
    // normal end.
    const launch::Failure clean = launch::readFailure({false, 0, 0}, "Fatal error: ignored at status 0\n");
    QCOMPARE(clean.kind, launch::FailureKind::None);

    // Times are given in milliseconds. Below a minute a decimal is shown; 75000 is 75 s, so 1 min
    // 15 s; 3723000 is 1 h 2 min 3 s, and from an hour on the seconds are dropped.
    QCOMPARE(launch::durationText(400), QString("0.4 s"));
    QCOMPARE(launch::durationText(75000), QString("1 min 15 s"));
    QCOMPARE(launch::durationText(3723000), QString("1 h 2 min"));
}

// An end by a signal, or a cartridge load MAME refused, explained from the log in the form's terms: the device
// MAME was starting, the images it had opened, and a cartridge file it cannot load (the file was sound at the
// check, and changed before MAME read it).
void LaunchOutcomeTest::crashIsExplainedFromTheLog_data() {
    QTest::addColumn<bool>("junk"); // the cartridge file overwritten before the end
    QTest::addColumn<bool>("signalled");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("log"); // after MAME's line that it opened the cartridge
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QString>("reason"); // in the status bar
    // The console's own start is put off, as the indented line says, so the crash belongs to the
    // last device started, the processor.
    const QByteArray starting = "Starting TI-99/4A Home Computer (US) ':'\n  (missing dependencies; rescheduling)\n"
                                "Starting Texas Instruments TMS9900 ':maincpu'\n";
    // The test replaces <cart> with the path of its cartridge, which is not known while the rows
    // are built.
    const QString crashed = "MAME stopped on signal 11 (Segmentation fault). It crashed while starting the " + ti994a +
                            " before the machine ran: the log ends as it starts the Texas Instruments TMS9900 of the "
                            "console. It had opened the images of cartridge 1 (<cart>).";
    const QString junkText = "no cartridge MAME can load: it is no zip archive, as an .rpk cartridge is.";
    // The cartridge file stays sound here, so the text names it as opened but does not blame it.
    QTest::newRow("a crash as the processor starts")
        << false << true << 11 << starting << QStringList{crashed} << "stopped on signal 11";
    // The log is the same as in the row above; only the file on disk differs. The added sentence
    // and the changed reason must therefore come from looking at the file itself.
    QTest::newRow("a crash on a cartridge of junk")
        << true << true << 11 << starting
        << QStringList{crashed, "The file of cartridge 1, <cart>, is " + junkText +
                                    " This MAME can crash on such a file; choose another for cartridge 1."}
        << "crashed on the file of cartridge 1";
    // MAME's line gives neither the path nor the form's name for the place, yet the message has to
    // name both.
    QTest::newRow("a load refused")
        << true << false << 4 << QByteArray("Fatal error: Device TI-99 cartridge load failed: Invalid image\n")
        << QStringList{"MAME could not load the image <cart> in cartridge 1: Invalid image.", "The file is " + junkText}
        << "cannot load the image in cartridge 1";
}

void LaunchOutcomeTest::crashIsExplainedFromTheLog() {
    QFETCH(bool, junk);
    QFETCH(bool, signalled);
    QFETCH(int, status);
    QFETCH(QByteArray, log);
    QFETCH(QStringList, said);
    QFETCH(QString, reason);
    TestProgram p;
    Main &w = startWith(p, mame);
    const QString cart = p.path("carts/game.rpk");
    // The cartridge must be a valid one at this point, or the check before the launch would
    // object.
    QVERIFY(testing::writeTestCartridge(cart));
    testing::settingsPage(w.form())->lineEditcartdir->setText(p.path("carts"));
    p.widget<QLineEdit>("lineEditcart1")->setText("game.rpk");
    testing::click(p.widget<QPushButton>("buttonlaunch"));
    QCOMPARE(p.processes.running.size(), 1);
    // Overwritten only after the start, so the check has passed and the junk is met when the end
    // is explained.
    if (junk)
        QVERIFY(testing::writeTestFile(cart, QByteArray(4096, 'x')));
    QFile file(p.path("logs/1log.txt"));
    // Appending keeps the header that the launch wrote. The fake process prints nothing, so the
    // test supplies MAME's lines itself.
    QVERIFY(file.open(QIODevice::Append));
    file.write(":gromport:single:cartridge: opened image file " + cart.toUtf8() + " with flags=00000001\n" + log);
    file.close();
    // Queued before the end, because the failure box asks for its answer as soon as the end is
    // handled.
    p.dialogs.choiceAnswers << 0; // OK
    p.processes.end(0, status, signalled);
    // Lets pending work in the window finish before the boxes are counted.
    QVERIFY(testing::settle(p.window.get()));
    QCOMPARE(p.dialogs.boxes.size(), 1);
    const QString text = p.dialogs.boxes[0].text;
    // The part is a copy, so replace can fill in the path in place and hand back the result for
    // the comparison.
    for (QString part : said)
        QVERIFY2(text.contains(part.replace("<cart>", cart)), qPrintable(text));
    QVERIFY2(statusText(w).endsWith(": " + reason), qPrintable(statusText(w)));
    QVERIFY(p.dialogs.problems().isEmpty());
}

// A second launch while the first runs: each has its own log, each end is told on its own, a clean end
// shows no box.
void LaunchOutcomeTest::launchesSideBySide() {
    TestProgram p;
    Main &w = startWith(p, mame);
    auto *launchButton = p.widget<QPushButton>("buttonlaunch");
    testing::click(launchButton);
    testing::click(launchButton);
    QCOMPARE(p.processes.running.size(), 2);
    QCOMPARE(w.launchBar().runningEmulators(), 2);
    QList<testing::FakeProcesses::Call> starts; // without the check's questions before each start
    for (const auto &call : p.processes.callsNow())
        if (call.detached)
            starts << call;
    QCOMPARE(starts.size(), 2);
    const QString first = starts[0].spec.outputFile, second = starts[1].spec.outputFile;
    // A start has to be watched as well as detached, or the window would not hear of the end.
    QVERIFY(starts[0].watched);
    QCOMPARE(first, p.path("logs/1log.txt"));
    QCOMPARE(second, p.path("logs/2log.txt"));

    // The later launch ends first, so the ends come out of order. 65000 ms is 1 min 5 s.
    p.processes.end(1, 0, false, 65000);
    QCOMPARE(statusText(w), QString("MAME ended after 1 min 5 s: ended normally"));
    QVERIFY(p.dialogs.boxes.isEmpty());
    QCOMPARE(w.launchBar().runningEmulators(), 1);

    // Written only to the first launch's log. If the end were explained from the newest log
    // instead, the option would not be found.
    QFile log(first);
    QVERIFY(log.open(QIODevice::Append));
    log.write("Error: unknown option: -video\n");
    log.close();
    p.dialogs.choiceAnswers << 2; // Copy Details
    // The first launch still has index 0, as the end of the second one does not move it.
    p.processes.end(0, 6);
    QCOMPARE(p.dialogs.boxes.size(), 1);
    // The launch's own command holds -video, which lets the message say where the option came
    // from.
    QVERIFY2(p.dialogs.boxes[0].text.contains("does not know the option -video, which the video option adds."),
             qPrintable(p.dialogs.boxes[0].text));
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY(copied.contains("Command: " + mame + " ti99_4a "));
    QVERIFY(copied.contains("Log: " + first));
    QCOMPARE(w.launchBar().runningEmulators(), 0);
    QVERIFY(p.dialogs.problems().isEmpty());
}

// Show Log opens the log beside the failure box, which stays up for Copy Details; the log shows its end, where
// MAME says why it stopped, and marks the lines the box was read from.
void LaunchOutcomeTest::showLogLeavesTheBoxUp() {
    TestProgram p;
    Main &w = startWith(p, mame);
    testing::click(p.widget<QPushButton>("buttonlaunch"));
    QCOMPARE(p.processes.running.size(), 1);
    QByteArray said;
    // Enough lines to overflow the view; without them the scroll bar would have no range and the
    // check for the end would prove nothing.
    for (int n = 1; n <= 136; ++n)
        said += "Verbose line " + QByteArray::number(n) + ": what MAME did before it stopped\n";
    said += "994a_rom_hb.u610 NOT FOUND (tried in ti99_4a)\n"
            "994a_grom0.u500 NOT FOUND (tried in ti99_4a)\n"
            "Required files are missing, the machine cannot be run.\n";
    QFile log(p.path("logs/1log.txt"));
    QVERIFY(log.open(QIODevice::Append));
    log.write(said);
    log.close();

    // Two answers for one box: Show Log leaves it waiting, so it takes the next answer as well.
    p.dialogs.choiceAnswers << 1 << 2; // Show Log, then Copy Details in the same box
    p.processes.end(0, 2);
    QVERIFY2(p.dialogs.problems().isEmpty(), qPrintable(p.dialogs.problems().join("; ")));
    QCOMPARE(p.dialogs.boxes.size(), 1);
    // Index 1 is Show Log, the one button that does not close the box.
    QCOMPARE(p.dialogs.boxes[0].stayIndex, 1);
    QVERIFY(QGuiApplication::clipboard()->text().contains("Log: " + p.path("logs/1log.txt")));

    auto *view = w.findChild<QDialog *>("logview");
    QVERIFY(view && view->isVisible());
    auto *text = view->findChild<QPlainTextEdit *>("logviewtext");
    // The launch's header stands before these lines, so only the end is compared.
    QVERIFY(text->toPlainText().endsWith(QString::fromLatin1(said)));
    const QScrollBar *bar = text->verticalScrollBar();
    // With a maximum of 0 the next comparison would hold even if the view had never scrolled.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    QStringList marked;
    for (const QTextEdit::ExtraSelection &mark : text->extraSelections()) {
        QVERIFY(mark.format.hasProperty(QTextFormat::BackgroundBrush));
        marked << mark.cursor.block().text();
    }
    // Only the lines naming files are marked. The closing line about required files is left plain,
    // though it follows them directly.
    QCOMPARE(marked, (QStringList{"994a_rom_hb.u610 NOT FOUND (tried in ti99_4a)",
                                  "994a_grom0.u500 NOT FOUND (tried in ti99_4a)"}));
}

// The real box: Show Log leaves it up, its text can be selected, and the log view opened under it takes
// clicks while it is up, as the user's clicks reach windows.
void LaunchOutcomeTest::logViewUsableBesideTheRealBox() {
    TestProgram p;
    Main &w = p.start();
    QVERIFY(p.writeFile("logs/1log.txt", "the log\n"));
    // Cleared so that text left from an earlier test cannot pass for the copy made here.
    QGuiApplication::clipboard()->clear();
    bool upAfterShowLog = false, selectable = false;
    QString copiedBesideTheBox;
    // The click goes to the top-level window at the button's position, so Qt's modal blocking
    // applies. Sent to the button itself, it would arrive even in a window the box had blocked.
    const auto clickIn = [](QWidget *window, QWidget *button) {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          button->mapTo(window, button->rect().center()));
    };
    // chooseStaying does not return until the box is closed, so these steps are queued beforehand
    // and run from the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        selectable = box->textInteractionFlags() & Qt::TextSelectableByMouse;
        const auto button = [box](const QString &label) {
            for (QAbstractButton *b : box->buttons())
                if (b->text() == label)
                    return b;
            return static_cast<QAbstractButton *>(nullptr);
        };
        clickIn(box, button("Show Log"));
        // Results are only noted here and compared after the box has gone. A failed check inside
        // the lambda would return early and leave the box open.
        upAfterShowLog = box->isVisible();
        if (auto *view = w.findChild<QDialog *>("logview")) {
            clickIn(view, view->findChild<QPushButton *>("logviewcopy"));
            copiedBesideTheBox = QGuiApplication::clipboard()->text();
        }
        clickIn(box, button("OK"));
        if (box->isVisible())
            box->done(0); // the click did not reach it: end the box, the comparison below fails
    });
    // The index 1 marks Show Log as the button that keeps the box up and runs the callback. The
    // callback opens the view under the box, so that the modal box does not block it.
    const int chosen = gui::realServices().dialogs->chooseStaying(
        &w, gui::Dialogs::Icon::Warning, "MAME Failed", "MAME ended with status 1.", {"OK", "Show Log", "Copy Details"},
        1, [&w](QWidget *box) { w.launchBar().showLog(QString(), box); }, 0, 0);
    QCOMPARE(chosen, 0);
    QVERIFY(upAfterShowLog);
    QVERIFY(selectable);
    QCOMPARE(copiedBesideTheBox, QString("the log\n"));
    // The view must outlive the box it was opened under, and still be found from the main window.
    QVERIFY(w.findChild<QDialog *>("logview")->isVisible());
}

// The real watched start: the end is told with its status, and a watcher that goes (the window closing)
// neither stops the process nor hears of its end.
void LaunchOutcomeTest::emulatorOutlivesItsWatcher() {
    QTemporaryDir scratch;
    host::Processes &real = *host::realServices().processes;
    QString error;
    std::optional<host::ProcessEnd> ended;
    QObject watcher;
    // One command checks four things: pwd the working folder, the echo that error output lands in
    // the same file, the file name where the output goes, and exit 3 the status.
    const host::ProcessSpec quick{
        "/bin/sh", {"-c", "pwd; echo to-error >&2; exit 3"}, scratch.path(), scratch.filePath("out.txt"), true};
    QVERIFY2(real.startWatched(
                 quick, &watcher, [&](const host::ProcessEnd &end) { ended = end; }, &error),
             qPrintable(error));
    // The end comes through the event loop, so the test waits for the optional to be filled rather
    // than reading it at once.
    QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 10000);
    QCOMPARE(ended->exitCode, 3);
    QVERIFY(!ended->signalled);
    QFile out(scratch.filePath("out.txt"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), QFile::encodeName(scratch.path()) + "\nto-error\n");

    bool told = false;
    auto goingWatcher = std::make_unique<QObject>();
    // The delay leaves time to remove the watcher while the process is still running. The relative
    // file name puts late.txt in the scratch folder.
    const host::ProcessSpec slow{"/bin/sh", {"-c", "sleep 0.5; echo still here > late.txt"}, scratch.path(), {}, false};
    QVERIFY(real.startWatched(
        slow, goingWatcher.get(), [&](const host::ProcessEnd &) { told = true; }, &error));
    // Stands for the window closing: the callback goes with its watcher, while the process must
    // carry on.
    goingWatcher.reset();
    // The file can appear only if the shell lived on past its sleep.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(scratch.filePath("late.txt")), 10000);
    // The file is written just before the shell exits, so a little more time is given for a
    // wrongly kept callback to arrive.
    QTest::qWait(200);
    QVERIFY(!told);

    // A program that does not exist is reported by the call itself, through its result and the
    // error text, so the caller need not wait for an end.
    QVERIFY(!real.startWatched(
        {"/nonexistent/mame", {}, {}, {}, false}, &watcher, [](const host::ProcessEnd &) {}, &error));
    QCOMPARE(error, QString("No such file or directory"));
}

// Windows, clicks and the clipboard need a full widget application, so this main is used and not
// the one without a GUI.
QTEST_MAIN(LaunchOutcomeTest)
#include "test_launch_outcome.moc"
