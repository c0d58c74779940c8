// The change of system: a favorite's, from a busy configuration (a card in every slot, four cartridges,
// drives and hard disks set, both Hexbus boxes checked) to each family, so that every emptied and every
// unchanged widget is really put to the test; the user's, which keeps what the new system takes and can be
// undone; the boot ROM box; the command fragments a change empties.

#include "machine/catalogue.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/form_snapshot.h"
#include "ui_brambix.h"
#include "ui_hard_disks_page.h"
#include "ui_media_page.h"
#include "ui_options_page.h"
#include "ui_system_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QtTest>

#include <algorithm>

using testing::pick;
using testing::TestProgram;
using testing::widgetState;

namespace {

// Groups the systems by the form a change to them should leave, so rows can share one set of
// expectations: the TI-99/4A and its QI variant are both Home, and the EVPC and the SGCPU share a
// value too. Where two systems of one group differ, as with the boot ROM box, the test compares
// the display name instead.
enum Column { Empty, Ti992, Home, Ti994, Ti998, EvpcSgcpu, Geneve };

const QString busySystem = QStringLiteral("TI-99/8 Home Computer US");

// Fills the pattern's %1 with the numbers from first to last, both included: ("combodsk%1", 1, 4)
// gives combodsk1 to combodsk4. A first above last gives an empty list.
QStringList namesOf(const char *pattern, int first, int last) {
    QStringList names;
    for (int n = first; n <= last; ++n)
        names << QString::fromLatin1(pattern).arg(n);
    return names;
}

// Four widgets for each of four drives, 16 names. They must match the object names in the form,
// because the tests find the widgets by them.
const QStringList floppyRows = namesOf("combodsk%1", 1, 4) + namesOf("lineEditdsk%1", 1, 4) +
                               namesOf("buttondsk%1", 1, 4) + namesOf("buttoncleard%1", 1, 4);
// The SCSI rows count from 0 and the others from 1. The prefix matters as well: the test expects
// quoted text after a name that starts with "lineEdit" and no detail after a button's.
const QStringList hardDiskRows =
    namesOf("lineEdithd%1", 1, 3) + namesOf("buttonhd%1", 1, 3) + namesOf("buttonclearh%1", 1, 3) +
    namesOf("lineEditidehd%1", 1, 2) + namesOf("buttonidehd%1", 1, 2) + namesOf("buttonclearideh%1", 1, 2) +
    namesOf("lineEditscsi%1", 0, 6) + namesOf("buttonscsi%1", 0, 6) + namesOf("buttonclearscsi%1", 0, 6);

// "name enabled" / "name disabled" and the kind's detail, as widgetState() writes it.
QString expected(const QString &name, bool enabled, const QString &detail = QString()) {
    // An empty detail adds no trailing blank, so a closed button reads "buttondsk1 disabled",
    // while a closed, empty field reads "lineEditdsk1 disabled" followed by a pair of quotes.
    return name + (enabled ? QStringLiteral(" enabled") : QStringLiteral(" disabled")) +
           (detail.isEmpty() ? QString() : QLatin1Char(' ') + detail);
}

// The window's widgets as formSnapshot() gives them, but for the command field, which follows at the next turn of
// the event loop (the tests compare the command itself).
QStringList formWidgets(const QWidget &window) {
    QStringList lines = testing::formSnapshot(window);
    // The blank that ends the prefix limits the match to this one widget and spares a longer name
    // with the same beginning.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QString &line) { return line.startsWith("lineEditcommand "); }),
                lines.end());
    return lines;
}

// Writes a combo box's entries and current index in the form the tests expect from widgetState():
// two entries A and B with the first chosen give "[A|B] at 0". A box without entries has index -1
// and gives "[] at -1".
QString items(const QStringList &list, int current) {
    return QStringLiteral("[%1] at %2").arg(list.join(QLatin1Char('|'))).arg(current);
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each row of its data table, so
// a test starts with a newly opened form and inherits no choices. QObject has to stay the first
// base class, as moc demands. The form is read in two ways, through the widgets with look() and
// through the command fragments with formState() and slotLine(), since a box can go on showing a
// card whose fragment is already gone.
class TestMachineSystem : public QObject, testing::FormFixture {
    Q_OBJECT

    QString look(const QString &name) const { return widgetState(program->widget<QWidget>(name)); }
    // Brings the form to the state from which the changes start. A check that fails inside returns
    // from this method alone and the calling test runs on, so the first failure in the log is the
    // one to read.
    void makeBusy();

private slots:
    void init() { open(); }
    void cleanup() { close(); }

    void formAfterAChangeFromABusyConfiguration_data();
    void formAfterAChangeFromABusyConfiguration();
    void bootRomBoxDecidesTheGeneveSrom();
    void betweenTheTwoTi992SystemsTheFormStays();
    void goingToTheEmptySelectionKeepsTheCartridgeRows();
    void switchKeepsWhatTheNewSystemTakes();
    void switchIsUndone();
};

void TestMachineSystem::makeBusy() {
    program->serialPorts.ports = QStringList{QStringLiteral("ttyS0")};
    Ui::Main *ui = this->ui();
    // The system has to come first, because the entries of the slot boxes depend on it; the cards
    // below could not be picked without one.
    QVERIFY(pick(testing::systemPage(ui)->comborom, busySystem));
    // The index is the slot number. The two empty strings fill places 0 and 1, so cards[4] is the
    // TIPI card for slot 4 and cards[7] the IDE card for slot 7.
    const QStringList cards = {QString(),
                               QString(),
                               QStringLiteral("TI-99 32k Memory Expansion Card"),
                               machine::rs232Card,
                               machine::tipiCard,
                               QStringLiteral("SNUG High-Speed GPL Card"),
                               QStringLiteral("Horizon 4000 Ramdisk"),
                               machine::ideCard,
                               machine::hfdcCard};
    for (int n = 2; n <= 8; ++n)
        QVERIFY(pick(program->widget<QComboBox>(QStringLiteral("comboslot%1").arg(n)), cards[n]));
    // click() does nothing on a disabled button, so the TIPI card must already sit in its slot.
    // The setChecked() calls that follow work on a disabled box as well.
    testing::systemPage(ui)->radiobuttonrpi->click();
    testing::optionsPage(ui)->checkboxsb->setChecked(true);
    testing::optionsPage(ui)->checkbox_print->setChecked(true);
    QVERIFY(pick(testing::mediaPage(ui)->combocart, QStringLiteral("Multi")));
    // Each field gets a text of its own, such as "cart2" or "disk2", so a value that lands in the
    // wrong row shows up in a comparison.
    for (int n = 1; n <= 4; ++n) {
        program->widget<QLineEdit>(QStringLiteral("lineEditcart%1").arg(n))->setText(QStringLiteral("cart%1").arg(n));
        program->widget<QLineEdit>(QStringLiteral("lineEditdsk%1").arg(n))->setText(QStringLiteral("disk%1").arg(n));
    }
    // setText() fills closed fields too. The SCSI rows therefore hold paths although no SCSI card
    // is chosen, which lets the test see that a change of system empties closed rows as well.
    for (const QString &name :
         namesOf("lineEdithd%1", 1, 3) + namesOf("lineEditidehd%1", 1, 2) + namesOf("lineEditscsi%1", 0, 6))
        program->widget<QLineEdit>(name)->setText(QStringLiteral("/images/") + name);
    testing::systemPage(ui)->checkBoxhexbusfloppy->setChecked(true);
    testing::systemPage(ui)->checkBoxhexbusrs232->setChecked(true);

    // The busy state really is busy.
    QVERIFY(testing::optionsPage(ui)->checkboxsb->isEnabled() && testing::optionsPage(ui)->checkbox_print->isEnabled());
    // An open host field proves that the click on the radio button took effect.
    QVERIFY(testing::systemPage(ui)->lineEdittipihost->isEnabled());
    // Read back after the Hexbus boxes are checked, to show that those later steps left the path
    // in place.
    QCOMPARE(testing::hardDisksPage(ui)->lineEditidehd1->text(), QStringLiteral("/images/lineEditidehd1"));
    QVERIFY(testing::mediaPage(ui)->lineEditdsk4->isEnabled());
    // A card shown in a box is not enough: its fragment must have reached the command state, or
    // finding it empty after the change would prove nothing. The message names the slot that
    // failed.
    for (int n = 2; n <= 7; ++n)
        QVERIFY2(!slotLine(n).isEmpty(), qPrintable(QString::number(n)));
}

// The display text must equal the entry in the system box, for it is both picked there and looked
// up in the catalogue. The column travels as an int, a type QFETCH can read without registering
// the enum.
void TestMachineSystem::formAfterAChangeFromABusyConfiguration_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("column");
    QTest::newRow("empty selection") << "Select Item" << int(Empty);
    QTest::newRow("TI-99/2") << "TI-99/2 BASIC Computer (24 KiB ROM)" << int(Ti992);
    QTest::newRow("TI-99/4A") << "TI-99/4A Home Computer US" << int(Home);
    QTest::newRow("TI-99/4A QI") << "TI-99/4A QI Home Computer US" << int(Home);
    QTest::newRow("TI-99/4") << "TI-99/4 Home Computer EU" << int(Ti994);
    QTest::newRow("TI-99/8") << "TI-99/8 Home Computer EU" << int(Ti998);
    QTest::newRow("EVPC") << "TI-99/4A With EVPC US" << int(EvpcSgcpu);
    QTest::newRow("SGCPU") << "TI-99/4P (aka SGCPU)" << int(EvpcSgcpu);
    QTest::newRow("Geneve") << "Myarc Geneve 9640" << int(Geneve);
    QTest::newRow("GenMod") << "Myarc Geneve 9640 (GenMod)" << int(Geneve);
}

// Records the busy form, changes the system and compares widget by widget. An expected state is
// either built with expected(), where the change must set it, or taken from the recorded state,
// where it must leave the widget alone.
void TestMachineSystem::formAfterAChangeFromABusyConfiguration() {
    QFETCH(QString, display);
    QFETCH(int, column);
    makeBusy();
    // Any widget later compared with its old state must be listed here. For a name that is
    // missing, the map would hand back an empty string and the comparison would fail for the wrong
    // reason.
    QStringList watched = floppyRows + hardDiskRows + namesOf("comboslot%1", 2, 8) + namesOf("lineEditcart%1", 1, 4) +
                          namesOf("buttoncart%1", 1, 4) + namesOf("buttonclearc%1", 1, 4);
    watched << "combocart"
            << "checkbox_print"
            << "checkBoxhexbusfloppy"
            << "checkBoxhexbusrs232";
    QMap<QString, QString> before;
    for (const QString &name : watched)
        before[name] = look(name);
    // Copied before the change, because formState() refers to the live state, which the change
    // rewrites.
    const QString ss8Before = formState().ss8;

    Ui::Main *ui = this->ui();
    // The form the system sets up when it starts anew: the user's change keeps what the new system takes of
    // the old form, which is nothing for no system and the TI-99/2, and nothing from no system.
    if (column != Empty && column != Ti992)
        testing::systemPage(ui)->comborom->setCurrentIndex(0);
    QVERIFY(pick(testing::systemPage(ui)->comborom, display));

    // These two cases stand apart in most checks below: the empty selection closes the form but
    // keeps the cartridge rows, and the TI-99/2 leaves many widgets with their old contents.
    const bool empty = column == Empty, ti992 = column == Ti992;
    const bool cartPort = column == Home || column == Ti994 || column == Ti998 || column == EvpcSgcpu;
    // May be null when the display text names no system; the check of srom at the end then expects
    // an empty string.
    const machine::System *system = machine::systemByDisplay(display);

    QCOMPARE(ui->buttonlaunch->isEnabled(), !empty);
    // Compares the name and not the column, because GenMod is in the Geneve column but has its
    // boot ROM box closed.
    QCOMPARE(testing::systemPage(ui)->combobiosv->isEnabled(), display == machine::geneve9640);

    const QStringList twin = {"Twin Joysticks"};
    QStringList joy = column == Ti994 ? QStringList{"Twin Joysticks", "Mechatronics Mouse", "TI-99/4 IR Handset"}
                      : column == Home || column == Ti998       ? QStringList{"Twin Joysticks", "Mechatronics Mouse"}
                      : column == EvpcSgcpu || column == Geneve ? twin
                                                                : QStringList();
    // For the Geneve this expects "combojoy enabled [Twin Joysticks] at 0", for the TI-99/2
    // "combojoy disabled [] at -1".
    QCOMPARE(look("combojoy"), expected("combojoy", !empty && !ti992, items(joy, joy.isEmpty() ? -1 : 0)));
    // On the TI-99/4A and its QI variant the mouse box is open yet has no entries, "[] at -1";
    // with the bus mouse it holds that one entry, already chosen.
    const bool busMouse = column == EvpcSgcpu || column == Geneve;
    QCOMPARE(look("combomouse"), expected("combomouse", column == Home || busMouse,
                                          busMouse ? items({"Geneve Bus Mouse"}, 0) : items({}, -1)));

    // Three outcomes: the empty selection keeps the mode and its list, a system with a cartridge
    // port starts at the first of its own modes, and the TI-99/2 and the Geneve get a closed box
    // without entries.
    if (empty)
        QCOMPARE(look("combocart"), before["combocart"]);
    else if (cartPort)
        QCOMPARE(look("combocart"), expected("combocart", true, items(machine::cartridgeModes(system), 0)));
    else
        QCOMPARE(look("combocart"), expected("combocart", false, items({}, -1)));
    for (int n = 1; n <= 4; ++n) {
        const QString edit = QStringLiteral("lineEditcart%1").arg(n), choose = QStringLiteral("buttoncart%1").arg(n),
                      clear = QStringLiteral("buttonclearc%1").arg(n);
        // The first mode opens one row, so just the first choose button may be enabled. With the
        // empty selection even that one closes, although its text field stays as it was.
        QCOMPARE(look(choose), expected(choose, cartPort && n == 1));
        if (empty) {
            QCOMPARE(look(edit), before[edit]);
            QCOMPARE(look(clear), before[clear]);
        } else if (cartPort) {
            // Of the four texts "cart1" to "cart4" none may remain, and rows 2 to 4 must close
            // again.
            QCOMPARE(look(edit), expected(edit, n == 1, "\"\""));
            QCOMPARE(look(clear), expected(clear, n == 1));
        } else {
            QCOMPARE(look(edit), expected(edit, false, "\"\""));
            // Without a cartridge port the text goes and the field closes, but the clear button
            // keeps its earlier state.
            QCOMPARE(look(clear), before[clear]);
        }
    }

    // The TI-99/2 keeps both check marks, with the RS232 box closed. Elsewhere both marks are
    // gone, and the floppy box is open on the TI-99/8 alone.
    if (ti992) {
        QCOMPARE(look("checkBoxhexbusfloppy"), expected("checkBoxhexbusfloppy", true, "checked"));
        QCOMPARE(look("checkBoxhexbusrs232"), expected("checkBoxhexbusrs232", false, "checked"));
    } else {
        QCOMPARE(look("checkBoxhexbusfloppy"), expected("checkBoxhexbusfloppy", column == Ti998, "unchecked"));
        QCOMPARE(look("checkBoxhexbusrs232"), expected("checkBoxhexbusrs232", false, "unchecked"));
    }

    const bool keyboard = column == Home || column == Ti994 || column == Ti998 || column == EvpcSgcpu;
    // One of the two keyboard buttons is checked wherever the pair is open: the natural one on the
    // TI-99/8, the emulated one on the other systems. With no system, the TI-99/2 or the Geneve
    // neither is.
    QCOMPARE(look("radiobuttonemukb"),
             expected("radiobuttonemukb", keyboard, keyboard && column != Ti998 ? "checked" : "unchecked"));
    QCOMPARE(look("radiobuttonnatkb"),
             expected("radiobuttonnatkb", keyboard, column == Ti998 ? "checked" : "unchecked"));

    // On the TI-99/2 a slot box closes but goes on showing its card, so the expected text is the
    // old one with " enabled" swapped for " disabled". Otherwise the list is filled anew for the
    // system and stands at its first entry.
    for (int n = 2; n <= 8; ++n) {
        const QString name = QStringLiteral("comboslot%1").arg(n);
        if (ti992)
            QCOMPARE(look(name), before[name].replace(" enabled", " disabled"));
        else
            QCOMPARE(look(name), expected(name, !empty, items(machine::slotItems(system, n), 0)));
    }

    // Closing this box does not take its check mark away, whichever system follows.
    QCOMPARE(look("checkboxsb"), expected("checkboxsb", false, "checked"));
    if (ti992)
        QCOMPARE(look("checkbox_print"), before["checkbox_print"]);
    else
        QCOMPARE(look("checkbox_print"), expected("checkbox_print", false, "checked"));

    // The connection closes on the TI-99/2 too, although the box of slot 4 still shows the TIPI
    // card there.
    QCOMPARE(look("radiobuttonlh"), expected("radiobuttonlh", false, "unchecked"));
    QCOMPARE(look("radiobuttonrpi"), expected("radiobuttonrpi", false, "unchecked"));
    QCOMPARE(look("lineEdittipihost"), expected("lineEdittipihost", false, "\"\""));

    for (const QString &name : floppyRows + hardDiskRows) {
        if (ti992)
            QCOMPARE(look(name), before[name]);
        else if (name.startsWith("combodsk"))
            QCOMPARE(look(name), expected(name, false, items({}, -1)));
        else if (name.startsWith("lineEdit"))
            QCOMPARE(look(name), expected(name, false, "\"\""));
        else
            QCOMPARE(look(name), expected(name, false));
    }

    const form::FormState &s = formState();
    // Holds for the TI-99/2 as well: its boxes still show cards, but no card may remain in the
    // command.
    for (int n = 2; n <= 8; ++n)
        QCOMPARE(slotLine(n), QString());
    QCOMPARE(s.srom, system ? system->srom : QString());
    // The TI-99/2 is the one change that leaves this value; the others put it back to the
    // unselected entry.
    QCOMPARE(s.ss8, ti992 ? ss8Before : QStringLiteral("Select Item"));
}

void TestMachineSystem::bootRomBoxDecidesTheGeneveSrom() {
    Ui::Main *ui = this->ui();
    const form::FormState &s = formState();
    // Set before the Geneve is chosen, to show that the choice of system reads the index already
    // there: 2 gives "-bios 2.00", and below 0 gives 0.98 and 1 gives 1.00.
    testing::systemPage(ui)->combobiosv->setCurrentIndex(2);
    QVERIFY(pick(testing::systemPage(ui)->comborom, machine::geneve9640));
    QCOMPARE(s.srom, QStringLiteral("geneve -bios 2.00"));
    QVERIFY(pick(program->widget<QComboBox>("comboslot2"), "Horizon 4000 Ramdisk"));
    testing::systemPage(ui)->combobiosv->setCurrentIndex(0);
    QCOMPARE(s.srom, QStringLiteral("geneve -bios 0.98"));
    QCOMPARE(slotLine(2), QStringLiteral(" -peb:slot2 horizon")); // the card table stays the same

    QVERIFY(pick(testing::systemPage(ui)->comborom, "Myarc Geneve 9640 (GenMod)"));
    QVERIFY(!testing::systemPage(ui)->combobiosv->isEnabled());
    QCOMPARE(s.srom, QStringLiteral("genmod"));
    QCOMPARE(program->widget<QComboBox>("comboslot2")->currentText(), QStringLiteral("Horizon 4000 Ramdisk"));
    // Has no effect on GenMod's fragment, but the index is remembered and gives "-bios 1.00" once
    // the Geneve is back.
    testing::systemPage(ui)->combobiosv->setCurrentIndex(1);
    QCOMPARE(s.srom, QStringLiteral("genmod"));

    // The box kept its index while disabled.
    QVERIFY(pick(testing::systemPage(ui)->comborom, machine::geneve9640));
    QCOMPARE(s.srom, QStringLiteral("geneve -bios 1.00"));
    // clear() leaves the box at index -1. No boot ROM can be named then, and the whole system
    // fragment becomes empty instead of a "geneve" without its option.
    testing::systemPage(ui)->combobiosv->clear();
    QCOMPARE(s.srom, QString());
}

void TestMachineSystem::betweenTheTwoTi992SystemsTheFormStays() {
    Ui::Main *ui = this->ui();
    QVERIFY(pick(testing::systemPage(ui)->comborom, "TI-99/2 BASIC Computer (32 KiB ROM)"));
    testing::systemPage(ui)->checkBoxhexbusfloppy->setChecked(true);
    testing::mediaPage(ui)->lineEditdsk1->setText("basic.dsk");
    // Three states joined into one string, so that a single comparison covers a drive box, its
    // image and a slot.
    const QString rows = look("combodsk1") + look("lineEditdsk1") + look("comboslot3");
    QVERIFY(pick(testing::systemPage(ui)->comborom, "TI-99/2 BASIC Computer (24 KiB ROM)"));
    QCOMPARE(look("combodsk1") + look("lineEditdsk1") + look("comboslot3"), rows);
    QVERIFY(testing::systemPage(ui)->checkBoxhexbusfloppy->isChecked());
    QCOMPARE(formState().srom, QStringLiteral("ti99_224"));
}

void TestMachineSystem::goingToTheEmptySelectionKeepsTheCartridgeRows() {
    Ui::Main *ui = this->ui();
    QVERIFY(pick(testing::systemPage(ui)->comborom, "TI-99/4A Home Computer EU"));
    QVERIFY(pick(testing::mediaPage(ui)->combocart, "Gram Kracker"));
    testing::mediaPage(ui)->lineEditcart1->setText("gk");
    // Index 0 is the entry for no system.
    testing::systemPage(ui)->comborom->setCurrentIndex(0);
    QCOMPARE(testing::mediaPage(ui)->combocart->currentText(), QStringLiteral("Gram Kracker"));
    QCOMPARE(testing::mediaPage(ui)->lineEditcart1->text(), QStringLiteral("gk"));
    QVERIFY(testing::mediaPage(ui)->lineEditcart1->isEnabled());
    // Choosing a new cartridge needs a system, but the kept text can still be edited and cleared.
    QVERIFY(!testing::mediaPage(ui)->buttoncart1->isEnabled());
    QVERIFY(testing::mediaPage(ui)->buttonclearc1->isEnabled());
}

// The user's change between the US and the EU console keeps every card, drive, image and connection: the
// command differs in the system alone.
void TestMachineSystem::switchKeepsWhatTheNewSystemTakes() {
    makeBusy();
    Ui::Main *ui = this->ui();
    // The SCSI card is not chosen: its closed rows hold nothing the user could have typed.
    for (int n = 0; n <= 6; ++n)
        program->widget<QLineEdit>(QStringLiteral("lineEditscsi%1").arg(n))->clear();
    QStringList before = formWidgets(*program->window);
    QStringList command = program->window->commandPreview().command.arguments();
    QVERIFY(pick(testing::systemPage(ui)->comborom, "TI-99/8 Home Computer EU"));
    QStringList after = formWidgets(*program->window);
    // The system box's own line must differ after the change, so it is taken out of both lists
    // before they are compared.
    const auto system = [](const QString &line) { return line.startsWith("comborom "); };
    before.erase(std::remove_if(before.begin(), before.end(), system), before.end());
    after.erase(std::remove_if(after.begin(), after.end(), system), after.end());
    QCOMPARE(after, before);
    // Guards the replacement below: the system's name must be argument 1. With that one word
    // exchanged, the remaining arguments have to agree in value and order.
    QCOMPARE(command.indexOf("ti99_8"), 1);
    command[1] = "ti99_8e";
    QCOMPARE(program->window->commandPreview().command.arguments(), command);
    QCOMPARE(program->window->statusBar()->currentMessage(),
             QStringLiteral("Switched to TI-99/8 Home Computer EU, with every card and image kept."));
}

// A change of system that empties cards and rows names each of them and is undone by the button beside the
// message or by Ctrl+Z, until the form changes otherwise.
void TestMachineSystem::switchIsUndone() {
    makeBusy();
    Ui::Main *ui = this->ui();
    // isHidden() asks about the button's own state; isVisible() would also be false when a parent
    // is not shown.
    auto *undo = program->widget<QPushButton>("buttonundosystem");
    QVERIFY(undo->isHidden());
    const QStringList before = formWidgets(*program->window);
    const QStringList command = program->window->commandPreview().command.arguments();
    // Used three times, each time from the busy TI-99/8 form; the undo before it has to restore
    // that form in full. The check that the form differs from before keeps the later comparisons
    // from passing when nothing happened.
    const auto switchToGeneve = [&] {
        QVERIFY(pick(testing::systemPage(ui)->comborom, machine::geneve9640));
        QVERIFY(formWidgets(*program->window) != before);
        QVERIFY(!undo->isHidden());
    };
    switchToGeneve();
    const QString said = program->window->statusBar()->currentMessage();
    // The IDE card and the Hexbus unit stand for what the Geneve cannot take over; a card is named
    // together with its slot.
    QVERIFY2(said.startsWith("Switched to Myarc Geneve 9640: emptied ") &&
                 said.contains("the " + machine::ideCard + " in slot 7") &&
                 said.contains("the Hexbus floppy drive unit"),
             qPrintable(said));
    // The Geneve takes these where they were.
    QVERIFY2(!said.contains(machine::rs232Card) && !said.contains(machine::hfdcCard), qPrintable(said));

    testing::click(undo);
    QCOMPARE(formWidgets(*program->window), before);
    QCOMPARE(program->window->commandPreview().command.arguments(), command);
    QCOMPARE(formState().srom, QStringLiteral("ti99_8"));
    QVERIFY(undo->isHidden());
    QCOMPARE(program->window->statusBar()->currentMessage(),
             QStringLiteral("Back to TI-99/8 Home Computer US as it was."));

    // Ctrl+Z on the system box, as after Ctrl+PgDn there.
    switchToGeneve();
    testing::systemPage(ui)->comborom->setFocus();
    // The key goes straight to the system box, which must pass the undo on as the button does.
    QTest::keyClick(testing::systemPage(ui)->comborom, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(formWidgets(*program->window), before);

    // Another change after the switch: nothing to undo.
    switchToGeneve();
    const QStringList changed = formWidgets(*program->window);
    // The card in slot 3 survived the switch, so emptying the slot is a real change to the form
    // and must withdraw the offer.
    QVERIFY(pick(slot(3), machine::selectItem));
    QVERIFY(undo->isHidden());
    const QStringList later = formWidgets(*program->window);
    QTest::keyClick(testing::systemPage(ui)->comborom, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(formWidgets(*program->window), later);
    // Shows that emptying slot 3 altered the form; otherwise the unchanged form after Ctrl+Z would
    // prove nothing.
    QVERIFY(later != changed);
}

QTEST_MAIN(TestMachineSystem)
#include "test_machine_system.moc"
