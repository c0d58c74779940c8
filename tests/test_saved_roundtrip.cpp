// A favorite brings back the form it was saved from: the form is set as a user would, saved, replaced by
// another state, and loaded; the stored widgets and the command the launch builds must equal those before
// the save. Also the loader's ordering hazards, with every subsystem's handlers in place.
#include "launch/builder.h"
#include "machine/catalogue.h"
#include "saved/favorite_file.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/form_snapshot.h"
#include "ui_brambix.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using testing::TestProgram;

namespace {

void reset(TestProgram &program) {
    program.dialogs.answers.enqueue(QMessageBox::Yes);
    program.widget<QPushButton>("buttonresetform")->click();
}

// Form steps as a user takes them, one "widget=value" each: a combo's item text ("#N" for index N), a line
// edit's text, "on"/"off" for a check box, "click" for a button; or "reset", the reset answered Yes.
void apply(TestProgram &program, const QStringList &steps) {
    for (const QString &step : steps) {
        if (step == QLatin1String("reset")) {
            reset(program);
            continue;
        }
        const int eq = step.indexOf(QLatin1Char('='));
        const QString name = step.left(eq), value = step.mid(eq + 1);
        QWidget *w = program.widget<QWidget>(name);
        if (!w->isEnabled())
            qFatal("step %s: %s is disabled", qPrintable(step), qPrintable(name));
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            const bool byIndex = value.startsWith(QLatin1Char('#'));
            if (byIndex && value.mid(1).toInt() < combo->count())
                combo->setCurrentIndex(value.mid(1).toInt());
            else if (byIndex || !testing::pick(combo, value))
                qFatal("step %s: no such item", qPrintable(step));
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            edit->setText(value);
        } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
            box->setChecked(value == QLatin1String("on"));
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            button->click();
        }
    }
}

struct Snapshot {
    QStringList widgets;
    QString cmd;
};

// Slot n's part of the command the form would launch now.
QString slotLine(Main &window, int n) {
    return launch::slotPieces(window.configuration())[n].line();
}

Snapshot takeSnapshot(TestProgram &program) {
    Snapshot s;
    s.widgets = testing::formSnapshot(*program.window, testing::favoriteWidgets());
    program.window->launchBar()._combologic();
    s.cmd = program.window->launchBar().lastCommand().line();
    return s;
}

void save(TestProgram &program, const QString &name) {
    program.dialogs.textAnswers.enqueue(name);
    program.widget<QPushButton>("buttonsavecfg")->click();
}

const QString kHfdc = "Myarc Hard/Floppy Disk Controller Card";

} // namespace

class TestSavedRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void sameSlot8CardGetsFreshDriveTypes();
    void firstDriveTypeComesBack_data();
    void firstDriveTypeComesBack();
    void storedIndexBeyondItsList();
    void emptyTipiChoiceTakesThisComputer();
    void thisComputerTipiEndsWithThePort();
    void hostileFileLoadsWhatItCan();
};

void TestSavedRoundTrip::roundTrip_data() {
    QTest::addColumn<QStringList>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("between"); // what the form shows when the favorite is loaded
    QTest::addColumn<QString>("load");        // "list" or a quick-load key number

    const QStringList geneve = {
        "comborom=Myarc Geneve 9640",
        "combobiosv=#2",
        "comboslot2=Geneve Memory Expansion Card",
        "comboslot3=TI-99 RS232/PIO Interface Card",
        "checkboxsb=on",
        "combosb=#2",
        "comboslot8=" + kHfdc,
        "combodsk1=35hd",
        "combodsk2=525qd",
        "lineEditdsk1=Boot & Tools.dsk",
        "lineEditdsk2=<work> disk.dsk",
        "lineEdithd1=/disks/hfdc <1>.hd",
        "lineEdithd3=/disks/Ünïcode hd.hd",
        "comboslot4=TIPI Card",
        "radiobuttonrpi=click",
        "lineEdittipihost=my pi.local",
    };
    const QStringList ti99_4a = {
        "comborom=TI-99/4A Home Computer US",
        "combocart=Multi",
        "lineEditcart1=Tom & Jerry.rpk",
        "lineEditcart2=<Extended> BASIC.rpk",
        "lineEditcart4=Ärger 99.rpk",
        "combojoy=Mechatronics Mouse",
        "comboslot2=TI-99 32k Memory Expansion Card",
        "comboslot3=TI-99 RS232/PIO Interface Card",
        "checkboxsb=on",
        "combosb=#1",
        "comboslot5=SNUG High-Speed GPL Card",
        "comboslot7=Nouspikel IDE Interface Card",
        "lineEditidehd1=/hd/ide one.hd",
        "lineEditidehd2=/hd/ide&2.hd",
        "comboslot8=CorComp Disk Controller Card",
        "combodsk2=525qd",
        "combodsk4=525qd",
        "lineEditdsk1=a.dsk",
        "lineEditdsk4=d>4.dsk",
    };
    const QStringList scsi = {
        "comborom=TI-99/4A Home Computer EU",
        "combocart=Gram Kracker",
        "lineEditcart1=gk & co.rpk",
        "comboslot3=Horizon 4000 Ramdisk",
        "comboslot6=TI-99 P-CODE Card",
        "comboslot7=Western Horizon Tech SCSI host adapter",
        "lineEditscsi0=/hd/scsi 0.hd",
        "lineEditscsi6=/hd/Ω<6>.hd",
        "comboslot8=TI-99 Standard DS/SD Disk Controller Card",
        "lineEditdsk3=c.dsk",
    };
    const QStringList ti99_8 = {
        "comborom=TI-99/8 Home Computer US",
        "combocart=Multi",
        "lineEditcart3=third.rpk",
        "comboslot3=TIPI Card",
        "comboslot5=SNUG High-Speed GPL Card",
        "comboslot8=SNUG BwG Floppy Disk Controller Card",
        "combodsk1=525qd",
        "combodsk4=525qd",
        "lineEditdsk2=b & b.dsk",
        "radiobuttonrpi=click",
        "lineEdittipihost=tipi",
    };
    const QStringList evpc = {
        "comborom=TI-99/4A With EVPC US",
        "comboslot2=SNUG Enhanced Video Processor Card",
        "comboslot5=#10", // the second "SNUG High-Speed GPL Card"
        "comboslot7=Nouspikel IDE Interface Card",
        "comboslot8=" + kHfdc,
        "combodsk1=35hd",
        "lineEdithd1=/hd/h1.hd",
        "lineEditidehd1=/hd/i1.hd",
    };
    const QStringList sgcpu = {"comborom=TI-99/4P (aka SGCPU)", "comboslot2=SNUG Enhanced Video Processor Card",
                               "comboslot8=SNUG BwG Floppy Disk Controller Card", "combodsk2=525qd",
                               "lineEditdsk2=sg.dsk"};
    const QStringList ti99_2 = {"comborom=TI-99/2 BASIC Computer (32 KiB ROM)"};
    const QStringList otherSystem = {"reset",
                                     "comborom=Myarc Geneve 9640 (GenMod)",
                                     "comboslot5=TIPI Card",
                                     "comboslot8=CorComp Disk Controller Card",
                                     "combodsk1=525qd",
                                     "lineEditdsk1=other.dsk"};
    const QStringList sameSystem = {"comboslot3=#0", "comboslot2=#0", "comboslot5=#0", "combodsk1=#0",
                                    "lineEditdsk1=changed.dsk"};

    const QStringList afterReset = {"reset"};
    QTest::newRow("Geneve with HFDC, TIPI and bridge, after reset")
        << geneve << "My Geneve & Ü" << afterReset << "list";
    QTest::newRow("Geneve, with the TI-99/8 shown")
        << geneve << "fav4" << QStringList{"reset", "comborom=TI-99/8 Home Computer EU"} << "4";
    QTest::newRow("TI-99/4A with IDE, RS232 and bridge, after reset") << ti99_4a << "fav2" << afterReset << "2";
    QTest::newRow("TI-99/4A with IDE, with the GenMod shown") << ti99_4a << "a4" << otherSystem << "list";
    QTest::newRow("TI-99/4A with SCSI, after reset") << scsi << "scsi" << afterReset << "list";
    // The HFDC's handler closes the SCSI card's rows as it opens its own; the loaded card opens them again.
    const QStringList scsiHfdc = {"comborom=TI-99/4A Home Computer EU", "comboslot8=" + kHfdc,
                                  "comboslot7=Western Horizon Tech SCSI host adapter", "lineEditscsi3=/hd/scsi 3.hd",
                                  "lineEdithd1=/hd/hfdc 1.hd"};
    QTest::newRow("TI-99/4A with SCSI and HFDC, after reset") << scsiHfdc << "scsi hfdc" << afterReset << "list";
    QTest::newRow("TI-99/4A with SCSI and HFDC, after reset, by key") << scsiHfdc << "fav7" << afterReset << "7";
    QTest::newRow("TI-99/8 with BwG and TIPI, after reset") << ti99_8 << "fav8" << afterReset << "8";
    QTest::newRow("TI-99/8, its cards and drive types changed") << ti99_8 << "fav9" << sameSystem << "9";
    QTest::newRow("EVPC with slot-5 duplicate, IDE and HFDC, after reset") << evpc << "evpc" << afterReset << "list";
    QTest::newRow("SGCPU with the BwG card, the same card shown")
        << sgcpu << "sg" << QStringList{"comboslot2=#0", "combodsk2=35dd", "combodsk4=525qd"} << "list";
    const QStringList bwg35 = {"comborom=TI-99/4A Home Computer US", "comboslot8=SNUG BwG Floppy Disk Controller Card",
                               "combodsk4=35dd", "lineEditdsk4=four.dsk"};
    QTest::newRow("TI-99/4A with BwG, DSK4 at 35dd, after reset") << bwg35 << "bwg" << afterReset << "list";
    QTest::newRow("TI-99/2, after reset") << ti99_2 << "fav12" << afterReset << "12";
    // A reader turns a bare carriage return into a line feed; the writer keeps it as a reference.
    const QStringList lineEnds = {"comborom=TI-99/4P (aka SGCPU)", "comboslot8=SNUG BwG Floppy Disk Controller Card",
                                  "lineEditdsk1=\r\nfirst\rline\n\tdisk.dsk ", "lineEditdsk2= two\r"};
    QTest::newRow("SGCPU, image names with line ends and tabs, after reset")
        << lineEnds << "ends" << afterReset << "list";
    QTest::newRow("TI-99/2, with the other TI-99/2 shown")
        << ti99_2 << "two" << QStringList{"comborom=TI-99/2 BASIC Computer (24 KiB ROM)"} << "list";
}

void TestSavedRoundTrip::roundTrip() {
    QFETCH(QStringList, form);
    QFETCH(QString, name);
    QFETCH(QStringList, between);
    QFETCH(QString, load);
    TestProgram program;
    program.serialPorts.ports = QStringList{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"};
    program.start();
    apply(program, form);
    const Snapshot before = takeSnapshot(program);

    save(program, name);
    const Snapshot saved = takeSnapshot(program); // the save reads the file back at once
    QCOMPARE(saved.widgets, before.widgets);
    QCOMPARE(saved.cmd, before.cmd);

    apply(program, between);
    QVERIFY(takeSnapshot(program).cmd != before.cmd);

    if (load == QLatin1String("list")) {
        auto *list = program.widget<QComboBox>("comboloadsystem");
        list->setCurrentIndex(0);
        list->setCurrentIndex(list->findText(saved::favoriteFileName(name)));
    } else {
        QTest::keyClick(program.window.get(), Qt::Key(Qt::Key_F1 + load.toInt() - 1));
    }
    QVERIFY2(program.dialogs.problems().isEmpty(), qPrintable(program.dialogs.problems().join("; ")));
    QCOMPARE(program.dialogs.boxes.size(), int(between.count("reset"))); // the reset's question
    const Snapshot after = takeSnapshot(program);
    QCOMPARE(after.widgets, before.widgets);
    QCOMPARE(after.cmd, before.cmd);
}

void TestSavedRoundTrip::sameSlot8CardGetsFreshDriveTypes() {
    TestProgram program;
    Main &window = program.start();
    apply(program, {"comborom=TI-99/4A Home Computer US", "comboslot8=" + kHfdc, "combodsk1=35dd", "combodsk2=525qd",
                    "lineEdithd2=/hd/two.hd"});
    // Drive 1 at the list's first type stores 0, and that type comes back, not the controller's own choice.
    save(program, "fav3");
    QCOMPARE(program.widget<QComboBox>("combodsk1")->currentText(), QStringLiteral("35dd"));

    // The same card stays in slot 8, so its handler does not run when the slot is set; the loader
    // rebuilds the lists first, so that the types come out as saved and not as changed here.
    apply(program, {"combodsk1=35hd", "combodsk2=35dd", "combodsk3=525qd"});
    QTest::keyClick(&window, Qt::Key_F3);
    QCOMPARE(program.widget<QComboBox>("combodsk1")->currentText(), QStringLiteral("35dd"));
    QCOMPARE(program.widget<QComboBox>("combodsk2")->currentText(), QStringLiteral("525qd"));
    QCOMPARE(program.widget<QComboBox>("combodsk3")->currentText(), QStringLiteral("525dd"));
    QCOMPARE(program.widget<QComboBox>("combodsk1")->count(), 4);
    QCOMPARE(program.widget<QLineEdit>("lineEdithd2")->text(), QStringLiteral("/hd/two.hd"));
}

// A drive at its list's first type stores 0; that type comes back on every controller and drive, also where
// the controller selects another one.
void TestSavedRoundTrip::firstDriveTypeComesBack_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<int>("drive");
    for (const machine::ControllerCard &card : machine::controllerCards())
        for (int n = 1; n <= card.drives(); ++n)
            QTest::addRow("%s, DSK%d", qPrintable(card.device), n) << card.card << n;
}

void TestSavedRoundTrip::firstDriveTypeComesBack() {
    QFETCH(QString, card);
    QFETCH(int, drive);
    TestProgram program;
    program.start();
    const QString combo = QStringLiteral("combodsk%1").arg(drive);
    apply(program, {"comborom=TI-99/4A Home Computer US", "comboslot8=" + card, combo + "=#0"});
    const QString first = machine::controllerCard(card)->driveTypes.first();
    QCOMPARE(program.widget<QComboBox>(combo)->currentText(), first);
    const Snapshot before = takeSnapshot(program);
    save(program, "first");
    QVERIFY(program.readFile("favorites/first.xml")
                .contains(QStringLiteral("<DSK%1TYPE>0</DSK%1TYPE>").arg(drive).toUtf8()));

    auto *types = program.widget<QComboBox>(combo);
    apply(program, {combo + "=#" + QString::number(types->count() - 1)});
    auto *list = program.widget<QComboBox>("comboloadsystem");
    list->setCurrentIndex(0);
    list->setCurrentIndex(list->findText("first.xml"));
    QCOMPARE(types->currentText(), first);
    const Snapshot after = takeSnapshot(program);
    QCOMPARE(after.widgets, before.widgets);
    QCOMPARE(after.cmd, before.cmd);
    QVERIFY2(program.dialogs.problems().isEmpty(), qPrintable(program.dialogs.problems().join("; ")));
}

void TestSavedRoundTrip::storedIndexBeyondItsList() {
    TestProgram program;
    Main &window = program.start();
    saved::Favorite f;
    f.rom = 5; // TI-99/4A Home Computer US
    f.slot[3] = 40;
    f.slot[8] = 5; // TI-99 Standard DS/SD Disk Controller Card
    f.dskType[2] = 7;
    f.dskType[3] = -2;
    f.joy = 9;
    f.slot[5] = -1;
    QVERIFY(program.writeFile("favorites/fav6.xml", saved::favoriteFileText(f)));
    QTest::keyClick(&window, Qt::Key_F6);
    // The combos keep what the system change and the controller gave them.
    QCOMPARE(program.widget<QComboBox>("comborom")->currentText(), QStringLiteral("TI-99/4A Home Computer US"));
    QCOMPARE(program.widget<QComboBox>("comboslot3")->currentText(), QStringLiteral("Select Item"));
    QCOMPARE(program.widget<QComboBox>("comboslot5")->currentText(), QStringLiteral("Select Item"));
    QCOMPARE(program.widget<QComboBox>("combojoy")->currentIndex(), 0);
    QCOMPARE(program.widget<QComboBox>("combodsk2")->currentText(), QStringLiteral("525dd"));
    QCOMPARE(program.widget<QComboBox>("combodsk3")->currentText(), QStringLiteral("525dd"));
    QCOMPARE(program.widget<QComboBox>("comboslot8")->currentText(),
             QStringLiteral("TI-99 Standard DS/SD Disk Controller Card"));
    QCOMPARE(slotLine(window, 3), QString());
    window.launchBar()._combologic(); // the launch builds the command of what the form shows
    QVERIFY(window.launchBar().lastCommand().line().contains(QLatin1String("ti99_4a")));
    QVERIFY(window.launchBar().lastCommand().line().contains(QLatin1String(":tifdc:1 525dd")));
    // Told once, after the load.
    QCOMPARE(program.dialogs.boxes.size(), 1);
    QCOMPARE(program.dialogs.boxes[0].text, "The favorite file " + program.path("favorites/fav6.xml") +
                                                " was loaded without these elements:\n"
                                                "JOY holds 9, which is not an item of its list\n"
                                                "SLOT3 holds 40, which is not an item of its list\n"
                                                "SLOT5 holds -1, which is not an item of its list\n"
                                                "DSK2TYPE holds 7, which is not an item of its list\n"
                                                "DSK3TYPE holds -2, which is not an item of its list");
}

void TestSavedRoundTrip::emptyTipiChoiceTakesThisComputer() {
    TestProgram program;
    Main &window = program.start();
    apply(program, {"comborom=TI-99/4A Home Computer US", "comboslot4=TIPI Card", "radiobuttonrpi=click"});
    window.formState().tipiWanted = form::TipiConnection::NamedHost; // as an earlier favorite may have left it

    saved::Favorite f;
    f.rom = 12;    // Myarc Geneve 9640
    f.slot[4] = 6; // TIPI Card
    QVERIFY(program.writeFile("favorites/fav2.xml", saved::favoriteFileText(f)));
    QTest::keyClick(&window, Qt::Key_F2);
    QCOMPARE(window.formState().tipiWanted, form::TipiConnection::None);
    QCOMPARE(program.widget<QComboBox>("comboslot4")->currentText(), QStringLiteral("TIPI Card"));
    // No connection stored: the card takes the start value, this computer, and stays in the command.
    QVERIFY(program.widget<QRadioButton>("radiobuttonlh")->isChecked());
    QVERIFY(!program.widget<QRadioButton>("radiobuttonrpi")->isChecked());
    QCOMPARE(slotLine(window, 4), QStringLiteral(" -peb:slot4 tipi -conn rpi.localhost:9901"));
    window.launchBar()._combologic();
    QVERIFY2(window.launchBar().lastCommand().line().contains(QLatin1String(" -peb:slot4 tipi -conn")),
             qPrintable(window.launchBar().lastCommand().line()));
    QVERIFY(program.dialogs.boxes.isEmpty());
}

void TestSavedRoundTrip::thisComputerTipiEndsWithThePort() {
    TestProgram program;
    Main &window = program.start();
    // Choosing the card writes the connection without the port; a loaded favorite ends with the host
    // step, which names the port. Both reach the same TIPI.
    apply(program, {"comborom=TI-99/4A Home Computer US", "comboslot3=TIPI Card"});
    QCOMPARE(slotLine(window, 3), QStringLiteral(" -ioport:peb:slot3 tipi -conn rpi.localhost"));
    save(program, "fav1");
    QVERIFY(program.widget<QRadioButton>("radiobuttonlh")->isChecked());
    QCOMPARE(slotLine(window, 3), QStringLiteral(" -ioport:peb:slot3 tipi -conn rpi.localhost:9901"));
}

void TestSavedRoundTrip::hostileFileLoadsWhatItCan() {
    TestProgram program;
    Main &window = program.start();
    apply(program, {"comborom=Myarc Geneve 9640", "comboslot8=" + kHfdc, "lineEdithd1=/hd/kept.hd"});
    // Wrong root, duplicates, numbers out of range, deep nesting: well-formed, so read as far as it goes.
    const QByteArray hostile = "<NOTAFAVORITE><ROM>5</ROM><ROM>13</ROM><SLOT3>-7</SLOT3>"
                               "<SLOT8>99999999999999</SLOT8><JOY>2147483647</JOY><CART1>x</CART1><CART1>y</CART1>" +
                               QByteArray("<a>").repeated(50000) + QByteArray("</a>").repeated(50000) +
                               "<SBE>1</SBE></NOTAFAVORITE>";
    QVERIFY(program.writeFile("favorites/fav5.xml", hostile));
    QTest::keyClick(&window, Qt::Key_F5);
    QCOMPARE(program.dialogs.boxes.size(), 1);
    QCOMPARE(program.dialogs.boxes[0].text, "The favorite file " + program.path("favorites/fav5.xml") +
                                                " was loaded without these elements:\n"
                                                "JOY holds 2147483647, which is not an item of its list\n"
                                                "SLOT3 holds -7, which is not an item of its list\n"
                                                "SLOT8 is out of range");
    QCOMPARE(program.widget<QComboBox>("comborom")->currentText(), QStringLiteral("TI-99/4A Home Computer US"));
    // Refilled by the system change, and kept.
    QCOMPARE(program.widget<QComboBox>("comboslot3")->currentIndex(), 0);
    QCOMPARE(program.widget<QComboBox>("comboslot8")->currentIndex(), 0);
    QCOMPARE(program.widget<QComboBox>("combojoy")->currentIndex(), 0);
    QCOMPARE(program.widget<QLineEdit>("lineEditcart1")->text(), QStringLiteral("x"));
    QVERIFY(program.widget<QCheckBox>("checkboxsb")->isChecked());
    window.launchBar()._combologic();
    QVERIFY(window.launchBar().lastCommand().line().contains(QLatin1String(" ti99_4a ")));

    // The window goes on working: the next favorite loads in full.
    apply(program, {"comboslot8=CorComp Disk Controller Card", "combodsk1=525qd"});
    save(program, "after");
    QCOMPARE(program.widget<QComboBox>("combodsk1")->currentText(), QStringLiteral("525qd"));
}

QTEST_MAIN(TestSavedRoundTrip)
#include "test_saved_roundtrip.moc"
