// The window's answers say where to act and what was done: a box that lacks a setting names its field and tab,
// a made image is named by its path, a typed extension is not doubled, a system change names the rows it
// emptied, a copy says what it copied, and the boot ROM list shows only where it applies.
#include "hdtools/chdman_job.h"
#include "machine/catalogue.h"
#include "support/chd_program.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "ui_brambix.h"
#include "ui_settings_page.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QtTest>

#include <functional>

using testing::ChdProgram;
using testing::TestProgram;

namespace {

const QString mame = QStringLiteral("/usr/games/mame");
const QString ti994a = QStringLiteral("TI-99/4A Home Computer US");
const QString ti998 = QStringLiteral("TI-99/8 Home Computer US");

// The text that showMessage last put up. It is empty once that message has timed out or been
// cleared, so tests read it straight after the action they check.
QString status(const TestProgram &p) {
    return p.window->statusBar()->currentMessage();
}

// A chdman that writes the image it is asked for, as the real one does.
host::ProcessResult writingChdman(const host::ProcessSpec &spec) {
    host::ProcessResult r;
    r.started = true;
    // Without "-o" indexOf gives -1 and the next line names the first argument as the file. That
    // does no harm, because the exit code line tests output >= 0 before it opens anything. If "-o"
    // comes last, value() gives an empty name, the open fails and the run ends with 1.
    const int output = int(spec.arguments.indexOf(QStringLiteral("-o")));
    QFile image(spec.arguments.value(output + 1));
    // Exit code 0 needs all three in this order: the option found, the file opened, and all 5
    // bytes of "image" written.
    r.exitCode = output >= 0 && image.open(QIODevice::WriteOnly) && image.write("image") == 5 ? 0 : 1;
    return r;
}

void startTi994a(TestProgram &p) {
    QDir().mkpath(p.path("emu"));
    testing::putInForce(*p.window, &host::Settings::mmdir, p.path("emu"));
    testing::putInForce(*p.window, &host::Settings::mexec, mame);
    QVERIFY(testing::pick(p.widget<QComboBox>("comborom"), ti994a));
}

} // namespace

class AppMessagesTest : public QObject {
    Q_OBJECT

private slots:
    void boxesNameThePlaceToAct();
    void typedFavoriteExtensionIsNotDoubled_data();
    void typedFavoriteExtensionIsNotDoubled();
    void unusableFavoriteNameIsAskedAgain();
    void favoriteNamesDifferingInCaseAreOne();
    void typedExecutableIsAskedAbout_data();
    void typedExecutableIsAskedAbout();
    void systemChangeNamesTheRowsItEmptied_data();
    void systemChangeNamesTheRowsItEmptied();
    void copiesSayWhatWasCopied();
    void bootRomListOnlyWhereItApplies_data();
    void bootRomListOnlyWhereItApplies();
};

void AppMessagesTest::boxesNameThePlaceToAct() {
    struct Case {
        const char *name;
        std::function<void(ChdProgram &)> act;
        std::function<QString(const ChdProgram &)> text; // the whole text of the last box
    };
    const QList<Case> cases = {
        {"no disk folder: the field and its tab",
         [](ChdProgram &p) {
             testing::settingsPage(p.window->form())->lineEditdiskdir->clear();
             p.select("IDE", "50");
             p.create("disk");
         },
         [](const ChdProgram &) {
             return QStringLiteral("Select a disk folder first! Set it in \"Disk folder\" on the Settings tab.");
         }},
        {"image created: the file, not only its folder",
         [](ChdProgram &p) {
             p.processes.onRun = writingChdman;
             p.select("IDE", "50");
             p.create("my disk");
         },
         [](const ChdProgram &p) { return "Hard Disk Image Created in " + p.image("my disk"); }},
        {"image converted: the file as well",
         [](ChdProgram &p) {
             p.processes.onRun = writingChdman;
             p.convert(p.diskFolder + "/old.chd", "new disk");
         },
         [](const ChdProgram &p) { return "Hard Disk Image Converted and saved in " + p.image("new disk"); }},
        {"no emulator: the field, its tab, or the installer",
         [](ChdProgram &p) {
             startTi994a(p);
             testing::putInForce(*p.window, &host::Settings::mexec, QString());
             testing::click(p.widget<QPushButton>("buttonlaunch"));
         },
         [](const ChdProgram &) {
             return QStringLiteral("Could not start the emulator: no emulator executable is set. Set it in "
                                   "\"Emulator executable\" on the Settings tab, or install MAME on the Install "
                                   "tab.");
         }},
    };
    for (const Case &c : cases) {
        ChdProgram p;
        c.act(p);
        QVERIFY2(!p.dialogs.boxes.isEmpty(), c.name);
        QVERIFY2(p.lastBox().text == c.text(p), qPrintable(QString("%1: %2").arg(c.name, p.lastBox().text)));
        QVERIFY2(p.dialogs.problems().isEmpty(), c.name);
    }
}

void AppMessagesTest::typedFavoriteExtensionIsNotDoubled_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("lower case") << "My Parsec.xml"
                                << "My Parsec.xml";
    QTest::newRow("upper case, a quick-load name") << "FAV7.XML"
                                                   << "fav7.xml";
    QTest::newRow("none typed") << "My Parsec"
                                << "My Parsec.xml";
}

void AppMessagesTest::typedFavoriteExtensionIsNotDoubled() {
    QFETCH(QString, typed);
    QFETCH(QString, fileName);
    TestProgram p;
    p.start();
    // Queued before the click, because the name is asked for while click() runs.
    p.dialogs.textAnswers << typed;
    p.widget<QPushButton>("buttonsavecfg")->click();
    QVERIFY(QFileInfo::exists(p.path("favorites/" + fileName)));
    QVERIFY(!QFileInfo::exists(p.path("favorites/" + fileName + ".xml")));
    QCOMPARE(p.widget<QComboBox>("comboloadsystem")->currentText(), fileName);
    // chopped(4) takes off ".xml": for "fav7.xml" the message begins "Saved favorite fav7 to".
    QCOMPARE(status(p), "Saved favorite " + fileName.chopped(4) + " to " +
                            QDir::toNativeSeparators(p.path("favorites/" + fileName)));
    QVERIFY(p.dialogs.problems().isEmpty());
}

// A name the file system cannot take is told why, and the box comes again with the name as typed, to be mended.
void AppMessagesTest::unusableFavoriteNameIsAskedAgain() {
    TestProgram p;
    p.start();
    p.dialogs.textAnswers << QString("Parsec: Level 2") << QString("Parsec Level 2");
    p.widget<QPushButton>("buttonsavecfg")->click();
    QCOMPARE(p.dialogs.textStarts, (QStringList{QString(), "Parsec: Level 2"}));
    QCOMPARE(p.dialogs.boxes.size(), 1);
    QCOMPARE(p.dialogs.boxes[0].text, QString("The favorite name \"Parsec: Level 2\" cannot be used: it holds :, and a "
                                              "file name may not hold any of / \\ : * ? < > | or double quotes. Type "
                                              "another."));
    QVERIFY(QFileInfo::exists(p.path("favorites/Parsec Level 2.xml")));
    QCOMPARE(p.widget<QComboBox>("comboloadsystem")->currentText(), QString("Parsec Level 2.xml"));
    QVERIFY(p.dialogs.problems().isEmpty());
}

// On Windows and macOS two names that differ only in case are one file: a favorites folder keeps one of them, so
// that it lists and loads the same wherever it is copied.
void AppMessagesTest::favoriteNamesDifferingInCaseAreOne() {
    TestProgram p;
    p.start();
    QVERIFY(p.writeFile("favorites/parsec.xml", "<old/>"));
    p.dialogs.textAnswers << QString("Parsec");
    p.dialogs.answers << QMessageBox::Yes;
    p.widget<QPushButton>("buttonsavecfg")->click();
    QCOMPARE(p.dialogs.boxes.size(), 1);
    QCOMPARE(p.dialogs.boxes[0].text,
             QString("The favorite parsec.xml differs from Parsec.xml only in case, and is replaced by it. Do you "
                     "want to overwrite?"));
    QCOMPARE(QDir(p.path("favorites")).entryList(QDir::Files), QStringList{"Parsec.xml"});
    QVERIFY(p.readFile("favorites/Parsec.xml").contains("<BRAMBIX"));
    QVERIFY(p.dialogs.problems().isEmpty());
}

// An executable or emulator folder typed on the Settings tab but not saved is not passed over: Check and Launch
// ask whether to use it, and the one chosen is the one asked and started.
void AppMessagesTest::typedExecutableIsAskedAbout_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("choice");   // Use Typed, Keep in Force, Cancel
    QTest::addColumn<QString>("used"); // the executable run, if any; empty: none
    QTest::newRow("Check with the typed one") << "buttoncheck" << 0 << "/opt/typed/mame";
    QTest::newRow("Check with the one in force") << "buttoncheck" << 1 << "/usr/games/mame";
    QTest::newRow("Launch with the typed one") << "buttonlaunch" << 0 << "/opt/typed/mame";
    QTest::newRow("Launch cancelled") << "buttonlaunch" << 2 << "";
}

void AppMessagesTest::typedExecutableIsAskedAbout() {
    QFETCH(QString, button);
    QFETCH(int, choice);
    QFETCH(QString, used);
    TestProgram p;
    p.start();
    testing::putInForce(*p.window, &host::Settings::mexec, "/usr/games/mame");
    QVERIFY(testing::pick(p.widget<QComboBox>("comborom"), "TI-99/4A Home Computer US"));
    p.widget<QLineEdit>("lineEditmexec")->setText("/opt/typed/mame");
    p.processes.clearCalls();
    p.dialogs.choiceAnswers << choice;
    testing::click(p.widget<QPushButton>(button));
    QVERIFY(!p.dialogs.boxes.isEmpty());
    QCOMPARE(p.dialogs.boxes[0].text,
             QString("The Settings tab holds the emulator executable /opt/typed/mame (in force: /usr/games/mame), not "
                     "saved yet. %1 with the typed one? Save Settings keeps it for the next start too.")
                 .arg(button == "buttoncheck" ? "Check" : "Launch"));
    // Only the executable chosen is asked (an executable that answers nothing may have been asked already).
    for (const auto &call : p.processes.callsNow())
        QCOMPARE(call.spec.program, used);
    if (used == "/opt/typed/mame")
        QVERIFY(!p.processes.calls.isEmpty());
    QCOMPARE(p.window->settingsStore().current().mexec,
             choice == 0 ? QString("/opt/typed/mame") : QString("/usr/games/mame"));
}

void AppMessagesTest::systemChangeNamesTheRowsItEmptied_data() {
    QTest::addColumn<QStringList>("carts");    // rows 1 to 4 of the TI-99/4A in Multi mode
    QTest::addColumn<QStringList>("floppies"); // rows 1 to 4 with the TI controller in slot 8
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("message"); // empty: the status bar keeps what it said
    const QString dash = QStringLiteral("\u2013");
    // The TI-99/8 takes the cartridges in Multi mode and the TI disk controller with its three drives.
    QTest::newRow("to the TI-99/8, everything kept")
        << QStringList{"parsec", "tombstn", "", ""} << QStringList{"a.dsk", "b.dsk", "c.dsk", ""} << ti998
        << "Switched to " + ti998 + ", with every card and image kept.";
    QTest::newRow("a drive the card lacks")
        << QStringList{"parsec", "", "x.rpk", "y.rpk"} << QStringList{"", "", "", "d.dsk"} << ti998
        << "Switched to " + ti998 + ": emptied floppy drive 4.";
    QTest::newRow("no cartridge port") << QStringList{"parsec", "", "x.rpk", "y.rpk"}
                                       << QStringList{"a.dsk", "", "", ""} << machine::geneve9640
                                       << "Switched to " + machine::geneve9640 + ": emptied cartridges 1, 3" + dash +
                                              "4.";
    QTest::newRow("no expansion box") << QStringList{"", "", "", ""} << QStringList{"a.dsk", "", "", ""}
                                      << "TI-99/2 BASIC Computer (24 KiB ROM)"
                                      << "Switched to TI-99/2 BASIC Computer (24 KiB ROM); it has no expansion box, "
                                         "so the cards in the slots are not used.";
    QTest::newRow("no system: the cartridge stays, closed")
        << QStringList{"parsec", "", "", ""} << QStringList{"", "a.dsk", "", ""} << QString("Select Item")
        << "No system chosen: emptied floppy drive 2.";
}

void AppMessagesTest::systemChangeNamesTheRowsItEmptied() {
    QFETCH(QStringList, carts);
    QFETCH(QStringList, floppies);
    QFETCH(QString, system);
    QFETCH(QString, message);
    TestProgram p;
    p.start();
    startTi994a(p);
    // The Multi mode and the controller card are chosen before the rows are filled, so that the
    // rows belong to the configuration being left.
    QVERIFY(testing::pick(p.widget<QComboBox>("combocart"), "Multi"));
    QVERIFY(testing::pick(p.widget<QComboBox>("comboslot8"), machine::tiFdcCard));
    for (int n = 1; n <= 4; ++n) {
        p.widget<QLineEdit>(QString("lineEditcart%1").arg(n))->setText(carts[n - 1]);
        p.widget<QLineEdit>(QString("lineEditdsk%1").arg(n))->setText(floppies[n - 1]);
    }
    // Replaces whatever the earlier picks left in the status bar. A row with an empty message
    // passes only if "before" is still there after the change.
    p.window->statusBar()->showMessage("before");
    QVERIFY(testing::pick(p.widget<QComboBox>("comborom"), system));
    QCOMPARE(status(p), message.isEmpty() ? QString("before") : message);
    QVERIFY(p.dialogs.problems().isEmpty());
}

// Copy beside the command and Copy Details of the failure box each say in the status bar what they copied.
void AppMessagesTest::copiesSayWhatWasCopied() {
    TestProgram p;
    p.start();
    startTi994a(p);
    // Emptied so that text left from earlier cannot pass for the copied command.
    QGuiApplication::clipboard()->clear();
    p.widget<QPushButton>("buttoncopycommand")->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), p.widget<QLineEdit>("lineEditcommand")->text());
    QCOMPARE(status(p), QString("Command copied to the clipboard."));

    testing::click(p.widget<QPushButton>("buttonlaunch"));
    QCOMPARE(p.processes.running.size(), 1);
    p.dialogs.choiceAnswers << 2; // Copy Details
    // The failure box opens within this call, so its answer is queued above and the box can be
    // counted right below.
    p.processes.end(0, 1);
    QCOMPARE(p.dialogs.boxes.size(), 1);
    QVERIFY(QGuiApplication::clipboard()->text().contains("Log: " + p.path("logs/1log.txt")));
    QCOMPARE(status(p), QString("Failure details and the log's path copied to the clipboard."));

    // Closing the box copies nothing and says nothing of a copy.
    testing::click(p.widget<QPushButton>("buttonlaunch"));
    p.dialogs.choiceAnswers << 0; // OK
    p.processes.end(0, 1);
    // The message about the ended run must still stand; the copy message would begin differently.
    QVERIFY2(status(p).startsWith("MAME ended after"), qPrintable(status(p)));
    QVERIFY(p.dialogs.problems().isEmpty());
}

void AppMessagesTest::bootRomListOnlyWhereItApplies_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no system yet") << QString("Select Item") << false;
    // The plain literals are wrapped in QString because all elements of the braced list must have
    // one type, that of ti994a and ti998. "Myarc Geneve 9640 (GenMod)" is among those that hide
    // the list, so a match on part of the name would fail here.
    for (const QString &system :
         {QString("TI-99/2 BASIC Computer (24 KiB ROM)"), QString("TI-99/4 Home Computer US"), ti994a, ti998,
          QString("TI-99/4A With EVPC US"), QString("TI-99/4P (aka SGCPU)"), QString("Myarc Geneve 9640 (GenMod)")})
        QTest::newRow(qPrintable(system)) << system << false;
    QTest::newRow("Geneve 9640") << machine::geneve9640 << true;
}

void AppMessagesTest::bootRomListOnlyWhereItApplies() {
    QFETCH(QString, system);
    QFETCH(bool, shown);
    TestProgram p;
    p.start();
    auto *list = p.widget<QComboBox>("combobiosv");
    auto *caption = p.widget<QLabel>("labelBios");
    // isHidden() tells whether the widget itself was hidden, whereas isVisible() would also depend
    // on its parents being shown.
    QVERIFY(list->isHidden());
    // From another system, so that a list left shown by the one before would show.
    QVERIFY(testing::pick(p.widget<QComboBox>("comborom"), machine::geneve9640));
    QVERIFY(!list->isHidden() && !caption->isHidden() && list->isEnabled());
    // In the "Geneve 9640" row this picks the same system again, and the list must stay shown.
    QVERIFY(testing::pick(p.widget<QComboBox>("comborom"), system));
    QCOMPARE(!list->isHidden(), shown);
    QCOMPARE(!caption->isHidden(), shown);

    // A hidden list is still what the favorite stores.
    list->setCurrentIndex(2);
    p.dialogs.textAnswers << QString("boot");
    p.widget<QPushButton>("buttonsavecfg")->click();
    // The stored value is the index set above, 2, in every row, whether the list is shown or
    // hidden.
    QVERIFY(p.readFile("favorites/boot.xml").contains("<BOOTBIOS>2</BOOTBIOS>"));
    QVERIFY(p.dialogs.problems().isEmpty());
}

// Makes a QApplication, which the widgets need, and runs the slots. The .moc include below is
// needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AppMessagesTest)
#include "test_app_messages.moc"
