// The installed emulator through the window, with the real MAME 0.251 and no real ROMs: the first start finds
// it, the check before a launch and the Check button ask it and name what it would refuse in the form's terms,
// and a repeated check runs no emulator until the executable changes.
#include "emulator/finder.h"
#include "emulator/mame.h"
#include "emulator/preflight.h"
#include "launch/builder.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/loop_watch.h"
#include "support/real_mame_program.h"
#include "support/scoped_env.h"
#include "support/test_archives.h"
#include "support/test_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using testing::TestProgram;

// The tests come in two kinds. Some call findEmulator(), gatherFacts() and preflight() directly,
// partly with made-up files or facts; the others press Check or Launch in a real window and read
// the boxes and process calls that were recorded. Where the real emulator is asked, MameProgram
// gives it a fresh home folder, so the ROM sets found there are those the test wrote. Calls that
// are waited for are questions to the emulator, and a detached call is the launch itself. This
// registration lets a command piece be a column of a test table.
Q_DECLARE_METATYPE(cmdline::Piece)

namespace {

// Both the program the tests run and the path the finder is expected to report; initTestCase()
// stops the run when it is absent.
const QString mame = QStringLiteral("/usr/games/mame");
// These names are used to pick entries in the window's lists and again inside expected messages,
// so they must match the window's wording to the letter.
const QString ti994a = QStringLiteral("TI-99/4A Home Computer US");
const QString hfdc = QStringLiteral("Myarc Hard/Floppy Disk Controller Card");

// Files of the console's set with the right names: MAME starts the machine with them (and warns).
void writeBlankConsoleRoms(const QString &romFolder) {
    // Names and lengths of the files, which are filled with zero bytes. A failed check in this
    // helper returns from the helper alone; the calling test is marked as failed but goes on.
    const QList<QPair<QString, int>> files = {{"994a_rom_hb.u610", 4096},
                                              {"994a_rom_lb.u611", 4096},
                                              {"994a_grom0.u500", 6144},
                                              {"994a_grom1.u501", 6144},
                                              {"994a_grom2.u502", 6144}};
    for (const auto &file : files)
        QVERIFY(testing::writeTestFile(romFolder + "/ti99_4a/" + file.first, QByteArray(file.second, '\0')));
}

// The real MAME in a home folder of its own: Debian's mame.ini puts $HOME/mame/roms first in the ROM path.
struct MameProgram : testing::RealMameProgram {
    MameProgram() : RealMameProgram("emu", mame) {}
    int waitedRuns() const {
        int n = 0;
        for (const auto &call : processes.callsNow())
            n += !call.detached;
        return n;
    }
    // The system change's question for its cartridge port's file kinds: -listmedia without the hard disk
    // controllers, whose drives' media the check asks about as well.
    int cartridgeQuestionRuns() const {
        int n = 0;
        for (const auto &call : processes.callsNow()) {
            const QStringList &args = call.spec.arguments;
            n += !call.detached && args.contains("-listmedia") && !args.contains("hfdc") && !args.contains("ide") &&
                 !args.contains("whtscsi");
        }
        return n;
    }
    QString status() const { return window->statusBar()->currentMessage(); }
};

// A stand-in for MAME: the shell `case` patterns given (of the arguments between blanks), else the real one.
QString standIn(const QString &path, const QString &cases) {
    // The arguments are joined with a blank at both ends, so the pattern *" -listslots "* matches
    // that whole word and not part of a longer one. A case that ends in exit replaces the real
    // answer. One that merely sleeps falls through to the exec line, which passes the arguments on
    // with their blanks intact.
    testing::writeTestFile(
        path, QStringLiteral("#!/bin/sh\ncase \" $* \" in\n%1esac\nexec %2 \"$@\"\n").arg(cases, mame).toUtf8());
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

// Answers exactly as the real emulator does but is a file of the test's own, so its modification
// time can be changed without touching the installed program.
QString wrapperScript(const QString &folder) {
    const QString path = folder + "/mame-wrapper";
    testing::writeTestFile(path, QStringLiteral("#!/bin/sh\nexec %1 \"$@\"\n").arg(mame).toUtf8());
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

using testing::sectorDump;

} // namespace

class EmulatorCheck : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this first and skips the other tests if it fails, so an absent emulator shows
    // as one clear message and not as a row of odd failures.
    void initTestCase() { QVERIFY2(QFileInfo(mame).isExecutable(), "Debian's mame package is needed"); }

    void finderLooksWhereMameIsUsuallyInstalled_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("myos");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("tools");
        // The executable lies outside the home folder, so the emulator folder becomes "mame"
        // inside the home. The tools folder is wherever chdman turns up, here /usr/bin.
        QTest::newRow("Debian package, chdman on the search path")
            << "/usr/local/bin:/usr/bin:/usr/games"
            << "Linux" << QStringList{"/usr/games/mame", "/usr/bin/chdman"} << "/usr/games/mame"
            << "/home/ann/mame"
            << "/usr/bin";
        // The search path leads nowhere, so the executable must come from a list of usual places.
        // Without chdman the tools folder stays empty, which does not spoil the find.
        QTest::newRow("not on the search path") << "/usr/bin"
                                                << "rpi" << QStringList{"/usr/local/bin/mame"} << "/usr/local/bin/mame"
                                                << "/home/ann/mame"
                                                << "";
        // Two emulators and two copies of chdman are present. The earlier folder of the search
        // path wins, and chdman beside the executable wins over the one in /usr/bin. As the
        // executable is inside the home, its own folder is the emulator folder.
        QTest::newRow("search path first, chdman beside it")
            << "/home/ann/mame0251:/usr/games"
            << "Linux"
            << QStringList{"/usr/games/mame", "/home/ann/mame0251/mame", "/home/ann/mame0251/chdman", "/usr/bin/chdman"}
            << "/home/ann/mame0251/mame"
            << "/home/ann/mame0251"
            << "/home/ann/mame0251";
        // On Windows the path is split at semicolons, backslashes turn into slashes and the last
        // one is dropped: "C:\Emu\MAME\" is reported as "C:/Emu/MAME".
        QTest::newRow("Windows unpacked")
            << "C:\\Windows;C:\\Emu\\MAME\\"
            << "Windows" << QStringList{"C:/Emu/MAME/mame.exe", "C:/Emu/MAME/chdman.exe"} << "C:/Emu/MAME/mame.exe"
            << "C:/Emu/MAME"
            << "C:/Emu/MAME";
        // Found with an empty search path. Unlike the unpacked copy above, an executable in the
        // program folder does not make that folder the emulator folder; the one in the home is
        // used.
        QTest::newRow("Windows program folder")
            << ""
            << "Windows" << QStringList{"C:/Program Files/MAME/mame.exe"} << "C:/Program Files/MAME/mame.exe"
            << "/home/ann/mame"
            << "";
        QTest::newRow("macOS Homebrew") << "/usr/bin"
                                        << "macos" << QStringList{"/opt/homebrew/bin/mame"} << "/opt/homebrew/bin/mame"
                                        << "/home/ann/mame"
                                        << "";
        // chdman alone is no find: without an emulator the tools folder stays empty as well.
        QTest::newRow("none") << "/usr/bin"
                              << "Linux" << QStringList{"/usr/bin/chdman"} << ""
                              << ""
                              << "";
    }
    void finderLooksWhereMameIsUsuallyInstalled() {
        QFETCH(QString, path);
        QFETCH(QString, myos);
        QFETCH(QStringList, installed);
        QFETCH(QString, executable);
        QFETCH(QString, folder);
        QFETCH(QString, tools);
        const QSet<QString> files(installed.begin(), installed.end());
        // The question whether a file exists is answered from the row's list and not from the
        // disk, so Windows and macOS layouts can be tried on the system that runs the tests.
        const emulator::FoundEmulator found =
            emulator::findEmulator(path, myos, "/home/ann", [&](const QString &file) { return files.contains(file); });
        QCOMPARE(found.executable, executable);
        QCOMPARE(found.folder, folder);
        QCOMPARE(found.toolsFolder, tools);
    }

    void firstStartOffersTheInstalledMame_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void firstStartOffersTheInstalledMame() {
        QFETCH(bool, yes);
        TestProgram program;
        QTemporaryDir home;
        program.host.env["PATH"] = "/usr/local/bin:/usr/bin:/usr/games";
        program.host.env["HOME"] = home.path();
        program.processes.forward = host::realServices().processes;
        program.dialogs.answers << (yes ? QMessageBox::Yes : QMessageBox::No);
        program.start();

        QCOMPARE(program.dialogs.boxes.size(), 1);
        QCOMPARE(program.dialogs.boxes[0].text, QString("Found MAME 0.251 at /usr/games/mame. Use it?"));
        QCOMPARE(program.dialogs.boxes[0].defaultButton, QMessageBox::Yes);
        const QByteArray settings = program.readFile("brambix.xml");
        if (yes) {
            QVERIFY2(settings.contains("<MEXEC>/usr/games/mame</MEXEC>"), settings.constData());
            QVERIFY(settings.contains("<MMDIR>" + QFile::encodeName(home.path()) + "/mame</MMDIR>"));
            QVERIFY(settings.contains("<MTOOLS>/usr/bin</MTOOLS>"));
            QVERIFY(QFileInfo(home.path() + "/mame").isDir());
            QCOMPARE(program.window->settingsStore().current().mexec, mame);
            QCOMPARE(program.widget<QLineEdit>("lineEditmtoolsdir")->text(), QString("/usr/bin"));
        } else {
            QVERIFY(settings.contains("<MEXEC></MEXEC>"));
            QVERIFY(program.window->settingsStore().current().mexec.isEmpty());
        }
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    // Pieces this MAME refuses, put in as the form would (the form no longer offers them): named as the form
    // names them, with what this MAME offers instead.
    void refusalsNamedAsTheFormNamesThem_data() {
        QTest::addColumn<QString>("system");
        QTest::addColumn<cmdline::Piece>("piece");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("first"); // the piece right after the system, else at the end
        QTest::newRow("SGCPU slot 7 memory expansion")
            << "TI-99/4P (aka SGCPU)"
            << cmdline::Piece(cmdline::Origin::Slot, 7, "Geneve Memory Expansion Card").arg("-peb:slot7").arg("memex")
            << "This MAME 0.251 has no card 'memex' for slot 7 of the TI-99/4P (aka SGCPU), which the Geneve Memory "
               "Expansion Card in slot 7 asks for. It offers there: "
            << false;
        QTest::newRow("floppy without a controller")
            << ti994a << cmdline::Piece(cmdline::Origin::FloppyDrive, 1, hfdc).arg("-flop1").quotedArg("/disks/a.dsk")
            << "This MAME 0.251 has no medium '-flop1' in this configuration, which floppy drive 1 asks for; it "
               "offers: cart, cass1, cass2."
            << false;
        const cmdline::Piece otherCardsDisk = cmdline::Piece(cmdline::Origin::HardDisk, 1, "HFDC")
                                                  .arg("-ioport:peb:slot8:hfdc:h1")
                                                  .arg("generic")
                                                  .arg("-hard1")
                                                  .quotedArg("/disks/hd.chd");
        const QString noSuchSlot = "This MAME 0.251 has no slot 'ioport:peb:slot8:hfdc:h1' in this configuration, "
                                   "which hard disk 1 of the Myarc HFDC asks for.";
        QTest::newRow("hard disk of a card not chosen") << ti994a << otherCardsDisk << noSuchSlot << false;
        // MAME names the first option it refuses, here the one at once after the system.
        QTest::newRow("hard disk of a card not chosen, right after the system")
            << ti994a << otherCardsDisk << noSuchSlot << true;
    }
    void refusalsNamedAsTheFormNamesThem() {
        QFETCH(QString, system);
        QFETCH(cmdline::Piece, piece);
        QFETCH(QString, problem);
        QFETCH(bool, first);
        MameProgram program;
        QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), system));
        const cmdline::Command formCommand = program.window->commandPreview().command;
        cmdline::Command command;
        for (const cmdline::Piece &formPiece : formCommand.pieces()) {
            command.add(formPiece);
            if (first && formPiece.origin().kind == cmdline::Origin::System)
                command.add(piece);
        }
        if (!first)
            command.add(piece);
        if (first)
            QCOMPARE(command.arguments().value(2), piece.arguments().value(0));
        emulator::Mame emulator(*program.services.processes, mame, program.path("emu"));
        const QList<emulator::Problem> problems =
            emulator::preflight(command, emulator::gatherFacts(emulator, command), system);
        // No ROMs here: the console's set is named after the piece, and nothing else.
        QCOMPARE(problems.size(), 2);
        QVERIFY2(problems[0].text.startsWith(problem), qPrintable(problems[0].text));
        QVERIFY2(problems[1].text.startsWith("The ROM set '"), qPrintable(problems[1].text));
        QVERIFY(problems[1].text.contains("is missing: MAME looks for it in " + program.romFolder() + ";"));
        if (piece.arguments().contains("memex"))
            QVERIFY(problems[0].text.contains("Myarc Memory expansion card MEXP-1 (myarcmem)"));
    }

    // A release that reaches a card another way (the speech synthesizer on the I/O port) is told so.
    void movedCardIsPointedTo() {
        cmdline::Command command;
        command.add(cmdline::Piece(cmdline::Origin::Program).arg(mame));
        command.add(cmdline::Piece(cmdline::Origin::System).arg("ti99_4a"));
        command.add(cmdline::Piece(cmdline::Origin::Slot, 3, "TI-99 Speech Synthesizer Adapter Card")
                        .arg("-ioport:peb:slot3")
                        .arg("speech"));
        // Filled by hand, so no emulator is run and a release other than the installed one can be
        // played through.
        emulator::Facts facts;
        facts.version = "0.270";
        // Slot 3 refuses "speech", and the slot's own offers below hold nothing like it. The I/O
        // port offers "speechsyn", so the hint has to come from another slot and from a name that
        // is not quite the same.
        facts.refused.insert("ioport:peb:slot3", "speech");
        facts.offers.insert("ioport", {{"peb", "Peripheral expansion box"}, {"speechsyn", "TI-99 Speech synthesizer"}});
        facts.offers.insert("ioport:peb:slot3", {{"32kmem", "TI-99 32KiB memory expansion card"}});
        const QList<emulator::Problem> problems = emulator::preflight(command, facts, ti994a);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems[0].text.endsWith("It offers a card of that name as \"-ioport speechsyn\" (TI-99 Speech "
                                           "synthesizer)."),
                 qPrintable(problems[0].text));
    }

    // A card's files where the launch finds them: in its own set, or in the console's folder or zip.
    void missingRomsStopTheLaunchUntilLaunchAnyway_data() {
        QTest::addColumn<QString>("cardFile"); // under the ROM folder; empty: nowhere
        QTest::newRow("card set missing") << QString();
        QTest::newRow("card's own set") << "ti99_hfdc/hfdc_dsr.u34";
        QTest::newRow("in the console's folder") << "ti99_4a/hfdc_dsr.u34";
        QTest::newRow("in the console's zip") << "ti99_4a.zip";
    }
    void missingRomsStopTheLaunchUntilLaunchAnyway() {
        QFETCH(QString, cardFile);
        MameProgram program;
        QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), ti994a));
        QVERIFY(testing::pick(program.widget<QComboBox>("comboslot8"), hfdc));
        auto *launchButton = program.widget<QPushButton>("buttonlaunch");

        // Nothing installed: both sets named, Cancel starts nothing.
        program.dialogs.choiceAnswers << 1;
        testing::click(launchButton);
        QCOMPARE(program.dialogs.boxes.size(), 1);
        const auto box = program.dialogs.boxes.first();
        QCOMPARE(box.title, QString("Verify!"));
        QCOMPARE(box.choices, (QStringList{"Launch Anyway", "Cancel", "Find ROM Sets..."}));
        QVERIFY2(box.text.contains("The ROM set 'ti99_4a' of the " + ti994a + " is missing"), qPrintable(box.text));
        QVERIFY(box.text.contains("The ROM set 'ti99_hfdc' of the " + hfdc + " in slot 8 is missing"));
        QVERIFY(!program.started());

        // The console's files and the card's where the launch finds them: the launch starts with no box.
        writeBlankConsoleRoms(program.romFolder());
        const QByteArray blank(16384, '\0');
        if (cardFile.endsWith(".zip")) {
            QFile::remove(program.romFolder() + "/ti99_4a.zip");
            QVERIFY(testing::writeTestArchive(program.romFolder() + "/" + cardFile,
                                              {testing::TestEntry("hfdc_dsr.u34", blank)}));
        } else if (!cardFile.isEmpty()) {
            QVERIFY(testing::writeTestFile(program.romFolder() + "/" + cardFile, blank));
        }
        if (cardFile.isEmpty())
            program.dialogs.choiceAnswers << 0; // Launch Anyway
        testing::click(launchButton);
        QCOMPARE(program.dialogs.boxes.size(), cardFile.isEmpty() ? 2 : 1);
        if (cardFile.isEmpty()) {
            QVERIFY(!program.dialogs.boxes.last().text.contains("ti99_4a"));
            QVERIFY(program.dialogs.boxes.last().text.contains("'ti99_hfdc'"));
        }
        QVERIFY(program.started());
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    // One verdict: what Check says of a configuration is what Launch says of it, through the real window and
    // MAME, without ROMs; Launch stops on media that would fail at once and asks about the rest.
    void checkAndLaunchSayTheSame_data() {
        QTest::addColumn<QStringList>("steps");  // widget=value; <p> is the program folder
        QTest::addColumn<QStringList>("images"); // files under the program folder: sd, dd or qd sector dumps
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("stops");
        const QString corcomp = "comboslot8=CorComp Disk Controller Card";
        QTest::newRow("a missing image") << QStringList{"comborom=" + ti994a, corcomp, "lineEditdiskdir=<p>/disks",
                                                        "lineEditdsk4=<p>/disks/NOPE.dsk"}
                                         << QStringList() << "The image of floppy drive 4 is missing: " << true;
        QTest::newRow("one image in two drives")
            << QStringList{"comborom=" + ti994a, corcomp, "lineEditdiskdir=<p>/disks", "lineEditdsk1=a.dsk",
                           "lineEditdsk2=a.dsk"}
            << QStringList{"disks/a.dsk=dd"} << "Floppy drive 1 and floppy drive 2 both name " << true;
        QTest::newRow("the Hexbus floppy unit")
            << QStringList{"comborom=TI-99/8 Home Computer US", "checkBoxhexbusfloppy=on", "lineEditdiskdir=<p>/disks",
                           "lineEditdsk1=a.dsk"}
            << QStringList{"disks/a.dsk=sd"} << "The ROM set 'ti_hx5102' of the Hexbus floppy drive unit is missing"
            << false;
        QTest::newRow("the Geneve's TI controller")
            << QStringList{"comborom=Myarc Geneve 9640", "comboslot8=TI-99 Standard DS/SD Disk Controller Card"}
            << QStringList() << "The ROM set 'ti99_fdc' of the TI-99 Standard DS/SD Disk Controller Card in slot 8"
            << false;
        QTest::newRow("a software-list cartridge")
            << QStringList{"comborom=" + ti994a, "lineEditcart1=parsec"} << QStringList()
            << "The ROM set 'ti99_cart/parsec' of cartridge 1 (Parsec) is missing: MAME looks for it in " << false;
        QTest::newRow("double density in the TI controller")
            << QStringList{"comborom=" + ti994a, "comboslot8=TI-99 Standard DS/SD Disk Controller Card",
                           "lineEditdiskdir=<p>/disks", "lineEditdsk1=a.dsk"}
            << QStringList{"disks/a.dsk=dd"}
            << "The TI-99 Standard DS/SD Disk Controller Card reads single density only; a.dsk in floppy drive 1"
            << false;
        QTest::newRow("a drive too small, set by hand")
            << QStringList{"comborom=" + ti994a, corcomp, "lineEditdiskdir=<p>/disks", "lineEditdsk1=qd.dsk",
                           "combodsk1=525dd"}
            << QStringList{"disks/qd.dsk=qd"} << "Floppy drive 1 (525dd) cannot hold qd.dsk" << false;
    }
    void checkAndLaunchSayTheSame() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, images);
        QFETCH(QString, said);
        QFETCH(bool, stops);
        MameProgram program;
        for (const QString &image : images) {
            const QString kind = image.section('=', 1);
            const QByteArray dump = kind == "sd"   ? sectorDump(40, 1, 9, 1)
                                    : kind == "dd" ? sectorDump(40, 2, 18, 2)
                                                   : sectorDump(80, 2, 18, 2);
            QVERIFY(testing::writeTestFile(program.path(image.section('=', 0, 0)), dump));
        }
        testing::makePages(*program.window);
        for (QString step : steps) {
            step.replace("<p>", program.path());
            const QString name = step.section('=', 0, 0), value = step.section('=', 1);
            if (auto *combo = program.window->findChild<QComboBox *>(name))
                QVERIFY2(testing::pick(combo, value), qPrintable(step));
            else if (auto *edit = program.window->findChild<QLineEdit *>(name))
                edit->setText(value);
            else
                program.widget<QCheckBox>(name)->setChecked(value == "on");
        }
        program.dialogs.choiceAnswers << 0; // OK: the console's set is missing
        testing::click(program.widget<QPushButton>("buttoncheck"));
        QCOMPARE(program.dialogs.boxes.size(), 1);
        const QString heading = "The emulator would not start this configuration as it is:\n\n";
        const QString checked = program.dialogs.boxes[0].text;
        QVERIFY2(checked.startsWith(heading) && checked.contains(said), qPrintable(checked));

        program.dialogs.choiceAnswers << (stops ? 0 : 1); // OK, or Cancel
        testing::click(program.widget<QPushButton>("buttonlaunch"));
        QCOMPARE(program.dialogs.boxes.size(), 2);
        const auto launched = program.dialogs.boxes[1];
        // The console's set is missing in every row: both boxes offer to find it.
        QCOMPARE(launched.choices.last(), QString("Find ROM Sets..."));
        const QString opening = stops ? "The emulator was not started.\n\n" : heading;
        QCOMPARE(launched.title, QString(stops ? "Error!" : "Verify!"));
        QVERIFY2(launched.text.startsWith(opening), qPrintable(launched.text));
        QCOMPARE(launched.text.mid(opening.size()), checked.mid(heading.size()));
        QVERIFY(!program.started());
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    // A disk folder relative to the program's working folder reaches MAME, which runs in its own folder, as a
    // whole path; the program's working folder stays.
    void relativeDiskFolderLaunched() {
        MameProgram program;
        QVERIFY(testing::writeTestFile(program.path("disks/a.dsk"), sectorDump(40, 2, 18, 2)));
        QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), ti994a));
        QVERIFY(testing::pick(program.widget<QComboBox>("comboslot8"), "CorComp Disk Controller Card"));
        program.widget<QLineEdit>("lineEditdiskdir")->setText("disks");
        program.widget<QLineEdit>("lineEditdsk1")->setText("a.dsk");
        const QString before = QDir::currentPath();
        program.dialogs.choiceAnswers << 0; // Launch Anyway: the console's ROMs are missing
        testing::click(program.widget<QPushButton>("buttonlaunch"));
        QCOMPARE(program.dialogs.boxes.size(), 1);
        QVERIFY2(!program.dialogs.boxes[0].text.contains("floppy drive"), qPrintable(program.dialogs.boxes[0].text));
        QVERIFY(program.started());
        host::ProcessSpec spec;
        for (const auto &call : program.processes.callsNow())
            if (call.detached)
                spec = call.spec;
        QCOMPARE(spec.workingDirectory, program.path("emu"));
        const QString image = spec.arguments.value(int(spec.arguments.indexOf("-flop1")) + 1);
        QCOMPARE(image, program.path("disks/a.dsk"));
        QCOMPARE(QDir::currentPath(), before);
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    // A MAME slow to answer leaves the window's event loop turning: while Check asks it, and while a failed
    // start is explained.
    void slowAnswersLeaveTheWindowTurning() {
        MameProgram program;
        const QString stand =
            standIn(program.path("slow-mame"),
                    "*\" -verbose \"*) echo \"Unknown slot option 'nocard' in slot 'ioport'\" >&2; exit 3;;\n"
                    "*\" -listslots \"*) sleep 3;;\n");
        testing::putInForce(*program.window, &host::Settings::mexec, stand);
        QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), ti994a));

        // The press comes from within the measured loop, as the user's would.
        testing::LoopWatch loop;
        qint64 longest = 0;
        const auto watch = [&](QPushButton *button, const std::function<bool()> &busy) {
            loop.start();
            QTimer::singleShot(0, button, &QPushButton::click);
            QTest::qWait(50);
            QTRY_VERIFY_WITH_TIMEOUT(!busy(), 120000);
            longest = loop.stop();
        };
        program.dialogs.choiceAnswers << 0; // OK in the check's box
        watch(program.widget<QPushButton>("buttoncheck"), [&] { return program.window->askingEmulator(); });
        QVERIFY2(longest < 2000, qPrintable(QString::number(longest)));
        QCOMPARE(program.dialogs.boxes.size(), 1);

        program.dialogs.choiceAnswers << 0 << 0; // Launch Anyway, then OK in the failure box
        watch(program.widget<QPushButton>("buttonlaunch"),
              [&] { return program.dialogs.boxes.size() < 3 || program.window->askingEmulator(); });
        QVERIFY2(longest < 2000, qPrintable(QString::number(longest)));
        QVERIFY(program.started());
        QCOMPARE(program.dialogs.boxes[2].title, QString("MAME Failed"));
        QVERIFY2(program.dialogs.boxes[2].text.contains("nocard"), qPrintable(program.dialogs.boxes[2].text));
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    // Closing the window waits for no MAME: the question being asked has its MAME ended with what that
    // started, the questions queued behind it are dropped, and the window goes long before the hung MAME's
    // time-out would have ended it.
    void closeEndsTheQuestionsOut() {
        MameProgram program;
        QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), ti994a));
        const QString stand = standIn(program.path("hung-mame"), "*) date +%s%3N >> \"$0.started\"\nsleep 300 &\n"
                                                                 "echo \"$$ $!\" >> \"$0.pids\"\nwait\nexit 1;;\n");
        testing::putInForce(*program.window, &host::Settings::mexec, stand);
        program.widget<QPushButton>("buttoncheck")->click();
        program.widget<QPushButton>("buttoncheck")->click(); // waits behind the first
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(stand + ".pids"), 60000);
        QVERIFY(program.window->askingEmulator());

        program.window.reset();
        const qint64 gone = QDateTime::currentMSecsSinceEpoch();
        const qint64 started = testing::readTestFile(stand + ".started").split('\n').value(0).toLongLong();
        QVERIFY(started > 0);
        // Waiting for MAME would have taken its whole time-out from its start; the window took a moment.
        QVERIFY2(gone - started < emulator::Mame::defaultTimeoutMsecs / 2, qPrintable(QString::number(gone - started)));
        const QStringList pids = QString::fromLatin1(testing::readTestFile(stand + ".pids"))
                                     .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        QVERIFY(!pids.isEmpty());
        for (const QString &pid : pids)
            QTRY_VERIFY2_WITH_TIMEOUT(testing::processGone(pid), qPrintable(pid), 10000);
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    // The Check button asks the same; a check repeated runs no emulator until the executable changes.
    void checkButtonAndItsCache() {
        MameProgram program;
        writeBlankConsoleRoms(program.romFolder());
        const QString wrapper = wrapperScript(program.path());
        testing::putInForce(*program.window, &host::Settings::mexec, wrapper);
        program.widget<QLineEdit>("lineEditmexec")->setText(wrapper);
        QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), ti994a));
        auto *check = program.widget<QPushButton>("buttoncheck");

        testing::click(check);
        QCOMPARE(program.status(), QString("The emulator accepts this configuration."));
        QVERIFY(program.dialogs.boxes.isEmpty());
        const int cold = program.waitedRuns();
        // The system's cartridge extensions were asked at the system change; a check does not ask them.
        const int checkRuns = cold - program.cartridgeQuestionRuns();
        QVERIFY(cold > 0);
        program.window->statusBar()->clearMessage();
        testing::click(check);
        QCOMPARE(program.status(), QString("The emulator accepts this configuration."));
        QCOMPARE(program.waitedRuns(), cold);

        // A card with one of its two files: told in a box that offers the ROM Sets dialog.
        QVERIFY(testing::writeTestFile(program.romFolder() + "/ti99_speech/cd2325a.u2a", QByteArray(16384, '\0')));
        QVERIFY(testing::pick(program.widget<QComboBox>("comboslot3"), "TI-99 Speech Synthesizer Adapter Card"));
        program.dialogs.choiceAnswers << 0;
        testing::click(check);
        QCOMPARE(program.dialogs.boxes.size(), 1);
        QCOMPARE(program.dialogs.boxes[0].choices, (QStringList{"OK", "Find ROM Sets..."}));
        QVERIFY2(program.dialogs.boxes[0].text.contains("The ROM set 'ti99_speech' of the TI-99 Speech Synthesizer "
                                                        "Adapter Card in slot 3 lacks cd2326a.u2b."),
                 qPrintable(program.dialogs.boxes[0].text));
        QVERIFY(!program.started());
        QVERIFY(testing::pick(program.widget<QComboBox>("comboslot3"), "Select Item"));

        // The executable is touched: every answer is asked anew.
        QFile script(wrapper);
        QVERIFY(script.open(QIODevice::ReadWrite));
        QVERIFY(script.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        script.close();
        const int before = program.waitedRuns();
        testing::click(check);
        QCOMPARE(program.status(), QString("The emulator accepts this configuration."));
        QCOMPARE(program.waitedRuns(), before + checkRuns);
        QVERIFY(program.dialogs.problems().isEmpty());
    }
    // "Accepted" is said of the form as it was checked: the form's next change takes it away, another message
    // stays.
    void acceptanceGoesWithTheFormChecked() {
        MameProgram program;
        writeBlankConsoleRoms(program.romFolder());
        QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), ti994a));
        testing::click(program.widget<QPushButton>("buttoncheck"));
        QCOMPARE(program.status(), QString("The emulator accepts this configuration."));
        QApplication::processEvents(); // what the check itself changed is no change of the form
        QCOMPARE(program.status(), QString("The emulator accepts this configuration."));

        auto *slot3 = program.widget<QComboBox>("comboslot3");
        QVERIFY(testing::pick(slot3, "TI-99 Speech Synthesizer Adapter Card"));
        QApplication::processEvents();
        QCOMPARE(program.status(), QString());

        program.window->statusBar()->showMessage(QStringLiteral("Command copied to the clipboard."));
        QVERIFY(testing::pick(slot3, "Select Item"));
        QApplication::processEvents();
        QCOMPARE(program.status(), QString("Command copied to the clipboard."));
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    // An audit that fails says so: the console's set is not passed over as if MAME had found it.
    void failedAuditIsNamed() {
        MameProgram program;
        const QString stand =
            standIn(program.path("audit-fails"), "*\" -verifyroms \"*) echo 'audit interrupted' >&2; exit 1;;\n");
        testing::putInForce(*program.window, &host::Settings::mexec, stand);
        QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), ti994a));
        testing::click(program.widget<QPushButton>("buttoncheck"));
        QCOMPARE(program.dialogs.boxes.size(), 1);
        QVERIFY2(program.dialogs.boxes[0].text.contains("MAME could not audit the ROM set 'ti99_4a' of the " + ti994a +
                                                        ": audit interrupted. MAME looks for it in "),
                 qPrintable(program.dialogs.boxes[0].text));
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    // A software-list cartridge's set is a ROM set like the console's: when it alone is missing, Check offers
    // the dialog that places it.
    void missingCartridgeSetAloneOffersRomSets() {
        MameProgram program;
        writeBlankConsoleRoms(program.romFolder());
        QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), ti994a));
        testing::makePages(*program.window);
        program.widget<QLineEdit>("lineEditcart1")->setText("parsec");
        program.dialogs.choiceAnswers << 0; // OK
        testing::click(program.widget<QPushButton>("buttoncheck"));
        QCOMPARE(program.dialogs.boxes.size(), 1);
        const auto box = program.dialogs.boxes[0];
        QCOMPARE(box.choices, (QStringList{"OK", "Find ROM Sets..."}));
        QVERIFY2(box.text.contains("The ROM set 'ti99_cart/parsec' of cartridge 1 (Parsec) is missing"),
                 qPrintable(box.text));
        QVERIFY2(!box.text.contains("'ti99_4a'"), qPrintable(box.text));
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    // An audit that knows no such set, of a system whose slots MAME listed, says nothing of the set: it is not
    // told as missing (nor as an audit that failed).
    void auditWithoutTheSystemIsNoMissingSet() {
        MameProgram program;
        const QString stand =
            standIn(program.path("audit-unknown"),
                    "*\" -verifyroms \"*) echo \"No matching systems found for 'ti99_4a'\"; exit 5;;\n");
        testing::putInForce(*program.window, &host::Settings::mexec, stand);
        QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), ti994a));
        testing::click(program.widget<QPushButton>("buttoncheck"));
        QVERIFY2(program.dialogs.boxes.isEmpty(), qPrintable(program.dialogs.boxes.value(0).text));
        QCOMPARE(program.status(), QString("The emulator accepts this configuration."));
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    // The emulator folder is the executable's own only inside the home folder, not in a folder whose name
    // merely begins like it.
    void emulatorFolderOnlyInsideTheHome_data() {
        QTest::addColumn<QString>("myos");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("folder");
        QTest::newRow("inside the home") << "Linux"
                                         << "/home/ann"
                                         << "/home/ann/bin/mame"
                                         << "/home/ann/bin";
        // "/home/ann2/bin/mame" begins with the letters of "/home/ann" but lies in another folder.
        // A plain comparison of beginnings would take it as inside the home.
        QTest::newRow("another home of a longer name") << "Linux"
                                                       << "/home/ann"
                                                       << "/home/ann2/bin/mame"
                                                       << "/home/ann/mame";
        // The closing slash must neither change the result nor leave a double slash in it: the
        // folder is "/home/ann/mame".
        QTest::newRow("home given with a slash") << "Linux"
                                                 << "/home/ann/"
                                                 << "/home/annex/mame"
                                                 << "/home/ann/mame";
        QTest::newRow("macOS, another user's folder") << "macos"
                                                      << "/Users/ann"
                                                      << "/Users/anne/mame/mame"
                                                      << "/Users/ann/mame";
    }
    void emulatorFolderOnlyInsideTheHome() {
        QFETCH(QString, myos);
        QFETCH(QString, home);
        QFETCH(QString, executable);
        QFETCH(QString, folder);
        // The executable's own folder serves as the search path, so it is found there and the test
        // turns on the choice of the emulator folder alone.
        const emulator::FoundEmulator found = emulator::findEmulator(
            QFileInfo(executable).path(), myos, home, [&](const QString &file) { return file == executable; });
        QCOMPARE(found.executable, executable);
        QCOMPARE(found.folder, folder);
    }

    // A card this MAME refuses goes with its drives' sub-slots: MAME is asked again without them, so it sends
    // back no unknown option of the card's and the check names the card alone.
    void refusedCardGoesWithItsSubSlots() {
        cmdline::Command command;
        command.add(cmdline::Piece(cmdline::Origin::Program).arg(mame));
        command.add(cmdline::Piece(cmdline::Origin::System).arg("ti99_4a"));
        command.add(cmdline::Piece(cmdline::Origin::ExpansionBox).arg("-ioport").arg("peb"));
        // A card name the emulator does not know. The two pieces that follow hang their drives on
        // sub-slots of this card, which exist only if the card does.
        command.add(cmdline::Piece(cmdline::Origin::Slot, 8, hfdc).arg("-ioport:peb:slot8").arg("nohfdc"));
        command.add(
            cmdline::Piece(cmdline::Origin::FloppyDrive, 1, hfdc).arg("-ioport:peb:slot8:nohfdc:f1").arg("525dd"));
        command.add(
            cmdline::Piece(cmdline::Origin::HardDisk, 1, "HFDC").arg("-ioport:peb:slot8:nohfdc:h1").arg("generic"));
        testing::FakeProcesses processes;
        processes.forward = host::realServices().processes;
        QTemporaryDir folder;
        emulator::Mame emulator(processes, mame, folder.path());
        const emulator::Facts facts = emulator::gatherFacts(emulator, command);
        QCOMPARE(facts.refused.value("ioport:peb:slot8"), QString("nohfdc"));
        // Stays empty because the sub-slot options were taken out together with the card. Left in,
        // they would come back as unknown options and hide the real cause.
        QCOMPARE(facts.unknownOptions, QStringList());
        // What remains once the card and its drives are gone: the system and the expansion box.
        // The program itself is not part of this list.
        QCOMPARE(facts.accepted, (QStringList{"ti99_4a", "-ioport", "peb"}));
        const QList<emulator::Problem> problems = emulator::preflight(command, facts, ti994a);
        QVERIFY(!problems.isEmpty());
        QVERIFY2(problems[0].text.startsWith("This MAME 0.251 has no card 'nohfdc' for slot 8 of the " + ti994a),
                 qPrintable(problems[0].text));
        // The colon matters: "nohfdc:" occurs in the path of a sub-slot, while the message about
        // the card has the name in quotes without one.
        for (const emulator::Problem &problem : problems)
            QVERIFY2(!problem.text.contains("nohfdc:"), qPrintable(problem.text));
    }

    // A clone console borrows its parent's set (ti99_4a): a card's files there are found as the launch finds
    // them, on each console that is a clone; a card set found nowhere is named, also on the EVPC console,
    // whose expansion box MAME lists with every card it offers.
    void cardFilesInTheParentSet_data() {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("cardFile"); // under the ROM folder; empty: nowhere
        QTest::newRow("EU, parent's folder") << "TI-99/4A Home Computer EU"
                                             << "ti99_4a/hfdc_dsr.u34";
        // Here the card's file lies in an archive named after the parent console, so both the
        // parent and the inside of its zip have to be looked at.
        QTest::newRow("QI, parent's zip") << "TI-99/4A QI Home Computer US"
                                          << "ti99_4a.zip";
        QTest::newRow("EVPC, parent's folder") << "TI-99/4A With EVPC US"
                                               << "ti99_4a/hfdc_dsr.u34";
        QTest::newRow("EU, nowhere") << "TI-99/4A Home Computer EU" << QString();
        QTest::newRow("EVPC, nowhere") << "TI-99/4A With EVPC US" << QString();
    }
    void cardFilesInTheParentSet() {
        QFETCH(QString, system);
        QFETCH(QString, cardFile);
        MameProgram program;
        QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), system));
        QVERIFY(testing::pick(program.widget<QComboBox>("comboslot8"), hfdc));
        const QByteArray blank(16384, '\0');
        if (cardFile.endsWith(".zip"))
            QVERIFY(testing::writeTestArchive(program.romFolder() + "/" + cardFile,
                                              {testing::TestEntry("hfdc_dsr.u34", blank)}));
        else if (!cardFile.isEmpty())
            QVERIFY(testing::writeTestFile(program.romFolder() + "/" + cardFile, blank));
        // Takes the command as the form builds it and runs the check on it directly, with no click
        // and so no box to answer.
        const cmdline::Command command = program.window->commandPreview().command;
        emulator::Mame emulator(*program.services.processes, mame, program.path("emu"));
        const QString text =
            emulator::problemsText(emulator::preflight(command, emulator::gatherFacts(emulator, command), system));
        // Two truth values are compared: the card's set must be named exactly when its file was
        // put nowhere. The console's own ROMs are not installed, so the text as a whole need not
        // be empty.
        QCOMPARE(text.contains("The ROM set 'ti99_hfdc' of the " + hfdc + " in slot 8 is missing"), cardFile.isEmpty());
        // Holds in both cases: a file that was found is not reported, and a set missing as a whole
        // is named by its set and not by its file.
        QVERIFY2(!text.contains("hfdc_dsr.u34"), qPrintable(text));
        QVERIFY2(!text.contains("'ti99_evpc'"), qPrintable(text)); // the EVPC console's own card
    }
};

// Creates the application object for widgets, runs the slots and returns the number of failures.
// The include after it brings in the code moc generates for a class declared in a source file.
QTEST_MAIN(EmulatorCheck)
#include "test_emulator_check.moc"
