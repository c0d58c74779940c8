// Expansion-box slots on the form: the fragment each card writes, the serial bridge interlock of slot 3
// and the hard disk rows that the cards of slots 7 and 8 open and close.

#include "machine/catalogue.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "ui_brambix.h"
#include "ui_hard_disks_page.h"
#include "ui_media_page.h"
#include "ui_options_page.h"
#include "ui_system_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest>

using testing::pick;
using testing::TestProgram;
using testing::widgetState;

// Drives the form as a user would, by choosing entries in the slot boxes, and compares what
// follows with fixed strings and widget states. The tests choose a system before touching a slot,
// because the expected text and rules differ by system. Most pair a _data table with a body that
// Qt Test runs once per row. QObject has to stay the first base, since moc requires that of a
// class with Q_OBJECT.
class TestMachineSlots : public QObject, testing::FormFixture {
    Q_OBJECT

private slots:
    // Qt Test calls this pair around every data row, not just once per test function, so a row
    // cannot build on cards or texts chosen by an earlier one and has to set up its own starting
    // state.
    void init() { open(); }
    void cleanup() { close(); }

    void cardFragments_data();
    void cardFragments();
    void theSecondHighSpeedGplEntryOfTheEvpcWritesTheSameFragment();
    void rs232CardOpensTheSerialBridge_data();
    void rs232CardOpensTheSerialBridge();
    void hardDiskRowsFollowTheLastCardChoice_data();
    void hardDiskRowsFollowTheLastCardChoice();
    void evpcSlot7BackToSelectItem_data();
    void evpcSlot7BackToSelectItem();
    void offersAnswerKeepsTheChosenRows();
};

// Each row names a system, a slot, a card and the exact text that slot should add to the command
// line. The Geneve, GenMod and SGCPU rows expect the prefix " -peb:slotN", the others "
// -ioport:peb:slotN". The leading space belongs to the fragment.
void TestMachineSlots::cardFragments_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("fragment");
    const QString geneve = machine::geneve9640, genmod = "Myarc Geneve 9640 (GenMod)",
                  ti4a = "TI-99/4A Home Computer US", evpc = "TI-99/4A With EVPC US", sgcpu = "TI-99/4P (aka SGCPU)";
    QTest::newRow("Geneve RS232") << geneve << 3 << "TI-99 RS232/PIO Interface Card"
                                  << " -peb:slot3 tirs232";
    QTest::newRow("Geneve Horizon") << geneve << 2 << "Horizon 4000 Ramdisk"
                                    << " -peb:slot2 horizon";
    QTest::newRow("GenMod memex") << genmod << 2 << "Geneve Memory Expansion Card"
                                  << " -peb:slot2 memex";
    QTest::newRow("GenMod FORTi") << genmod << 7 << "FORTi Sound Card"
                                  << " -peb:slot7 forti";
    // The trailing space is part of the expected value: the comparison is exact, and the same card
    // in slot 4 of this system is expected without it. Slot 5 of the EVPC system has the same
    // trailing space, so trimming these strings would make both rows fail.
    QTest::newRow("4A Horizon 3") << ti4a << 3 << "Horizon 4000 Ramdisk"
                                  << " -ioport:peb:slot3 horizon ";
    QTest::newRow("4A Horizon 4") << ti4a << 4 << "Horizon 4000 Ramdisk"
                                  << " -ioport:peb:slot4 horizon";
    QTest::newRow("4A SAMS") << ti4a << 2 << "SuperAMS Memory Expansion Card"
                             << " -ioport:peb:slot2 samsmem";
    // An empty fragment means that the card can be picked here but must write nothing. The body
    // still requires the pick to succeed, so this row also fails if the entry disappears from the
    // box.
    QTest::newRow("4A memex") << ti4a << 6 << "Geneve Memory Expansion Card"
                              << "";
    QTest::newRow("4A IDE") << ti4a << 7 << "Nouspikel IDE Interface Card"
                            << " -ioport:peb:slot7 ide";
    QTest::newRow("4A SCSI") << "TI-99/4A Home Computer EU" << 7 << "Western Horizon Tech SCSI host adapter"
                             << " -ioport:peb:slot7 whtscsi";
    QTest::newRow("QI HSGPL") << "TI-99/4A QI Home Computer US" << 5 << "SNUG High-Speed GPL Card"
                              << " -ioport:peb:slot5 hsgpl";
    QTest::newRow("4 PGRAM") << "TI-99/4 Home Computer US" << 4 << "PGRAM(+) memory card"
                             << " -ioport:peb:slot4 pgram";
    QTest::newRow("8 P-CODE") << "TI-99/8 Home Computer EU" << 5 << "TI-99 P-CODE Card"
                              << " -ioport:peb:slot5 pcode";
    QTest::newRow("8 FORTi") << "TI-99/8 Home Computer US" << 7 << "FORTi Sound Card"
                             << " -ioport:peb:slot7 forti";
    QTest::newRow("EVPC evpc") << evpc << 2 << "SNUG Enhanced Video Processor Card"
                               << " -ioport:peb:slot2 evpc";
    QTest::newRow("EVPC Horizon 5") << evpc << 5 << "Horizon 4000 Ramdisk"
                                    << " -ioport:peb:slot5 horizon ";
    QTest::newRow("EVPC Horizon 4") << evpc << 4 << "Horizon 4000 Ramdisk"
                                    << " -ioport:peb:slot4 horizon";
    QTest::newRow("EVPC SID") << evpc << 4 << "SID Master 99"
                              << " -ioport:peb:slot4 sidmaster";
    QTest::newRow("EVPC HSGPL 6") << evpc << 6 << "SNUG High-Speed GPL Card"
                                  << " -ioport:peb:slot6 hsgpl";
    QTest::newRow("EVPC FORTi 7") << evpc << 7 << "FORTi Sound Card"
                                  << " -ioport:peb:slot7 forti";
    QTest::newRow("EVPC memex 7") << evpc << 7 << "Geneve Memory Expansion Card"
                                  << "";
    QTest::newRow("SGCPU evpc") << sgcpu << 2 << "SNUG Enhanced Video Processor Card"
                                << " -peb:slot2 evpc";
    QTest::newRow("SGCPU MEXP-1") << sgcpu << 4 << "Myarc Memory Expansion Card MEXP-1"
                                  << " -peb:slot4 myarcmem";
    QTest::newRow("SGCPU Horizon 6") << sgcpu << 6 << "Horizon 4000 Ramdisk"
                                     << " -peb:slot6 horizon";
    QTest::newRow("SGCPU PGRAM") << sgcpu << 3 << "PGRAM(+) memory card"
                                 << "";
    QTest::newRow("SGCPU memex 7") << sgcpu << 7 << "Geneve Memory Expansion Card"
                                   << "";
    QTest::newRow("SGCPU IDE") << sgcpu << 7 << "Nouspikel IDE Interface Card"
                               << " -peb:slot7 ide";
}

// Checks one row in both directions: picking the card writes its fragment and leaves slots 2 to 7
// otherwise empty, then going back to "Select Item" removes it again.
void TestMachineSlots::cardFragments() {
    QFETCH(QString, system);
    QFETCH(int, slot);
    QFETCH(QString, card);
    QFETCH(QString, fragment);
    QVERIFY(pick(testing::systemPage(ui())->comborom, system));
    // The fetched int named slot hides the fixture's slot() function, so the function is reachable
    // here only through this->.
    QVERIFY(pick(this->slot(slot), card));
    QCOMPARE(slotLine(slot), fragment);
    // Catches a card whose text lands in the wrong slot. For a card in slot 3, slots 2, 4, 5, 6
    // and 7 must be empty. Slot 8 is outside this loop and is checked once at the end.
    for (int n = 2; n <= 7; ++n)
        if (n != slot)
            QCOMPARE(slotLine(n), QString());
    QVERIFY(pick(this->slot(slot), machine::selectItem));
    QCOMPARE(slotLine(slot), QString());
    QCOMPARE(slotLine(8), QString());
}

// Selects by index because two entries of this box are expected to lead to the same card. Going
// from 10 to 5 is a real index change, so the combo box signals both times; setting an index that
// is already current would signal nothing and test nothing.
void TestMachineSlots::theSecondHighSpeedGplEntryOfTheEvpcWritesTheSameFragment() {
    QVERIFY(pick(testing::systemPage(ui())->comborom, "TI-99/4A With EVPC US"));
    slot(5)->setCurrentIndex(10);
    QCOMPARE(slotLine(5), QStringLiteral(" -ioport:peb:slot5 hsgpl"));
    slot(5)->setCurrentIndex(5);
    QCOMPARE(slotLine(5), QStringLiteral(" -ioport:peb:slot5 hsgpl"));
}

// portCombo tells whether choosing the card should also enable the port box. Of the three systems
// only the TI-99/4A row expects it; the other two expect the box to stay as the test left it.
void TestMachineSlots::rs232CardOpensTheSerialBridge_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<bool>("portCombo");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("Geneve") << machine::geneve9640 << false << " -peb:slot3 tirs232";
    QTest::newRow("TI-99/4A") << "TI-99/4A Home Computer US" << true << " -ioport:peb:slot3 tirs232";
    QTest::newRow("EVPC") << "TI-99/4A With EVPC US" << false << " -ioport:peb:slot3 tirs232";
}

void TestMachineSlots::rs232CardOpensTheSerialBridge() {
    QFETCH(QString, system);
    QFETCH(bool, portCombo);
    QFETCH(QString, fragment);
    // The fake port list is filled before the system and the card are picked, so that a port is
    // already there when their handlers run.
    program->serialPorts.ports = QStringList{QStringLiteral("ttyS0")};
    QVERIFY(pick(testing::systemPage(ui())->comborom, system));
    // Disabled by hand so that the later check has a known start: true then shows that the card
    // enabled the box, false that the card left it alone.
    testing::optionsPage(ui())->combosb->setEnabled(false);
    QVERIFY(pick(slot(3), machine::rs232Card));
    QCOMPARE(slotLine(3), fragment);
    QVERIFY(testing::optionsPage(ui())->checkboxsb->isEnabled());
    QVERIFY(testing::optionsPage(ui())->checkbox_print->isEnabled());
    QCOMPARE(testing::optionsPage(ui())->combosb->isEnabled(), portCombo);
    // Both boxes are ticked while they are enabled, so the end of the test can tell disabling from
    // unticking: they must come out disabled but still checked.
    testing::optionsPage(ui())->checkboxsb->setChecked(true);
    testing::optionsPage(ui())->checkbox_print->setChecked(true);

    // Another card takes the port away as "Select Item" does; the check marks stay.
    QVERIFY(pick(slot(3), "Horizon 4000 Ramdisk"));
    QVERIFY(!testing::optionsPage(ui())->checkboxsb->isEnabled());
    QVERIFY(!testing::optionsPage(ui())->checkbox_print->isEnabled());
    // The card is put back so that the step to "Select Item" starts from enabled boxes. Without
    // this they would already be disabled by the Horizon card, and the last checks would prove
    // nothing.
    QVERIFY(pick(slot(3), machine::rs232Card));
    QVERIFY(testing::optionsPage(ui())->checkboxsb->isEnabled());
    QVERIFY(pick(slot(3), machine::selectItem));
    QVERIFY(!testing::optionsPage(ui())->checkboxsb->isEnabled());
    QVERIFY(!testing::optionsPage(ui())->checkbox_print->isEnabled());
    QVERIFY(testing::optionsPage(ui())->checkboxsb->isChecked());
    QVERIFY(testing::optionsPage(ui())->checkbox_print->isChecked());
    QCOMPARE(slotLine(3), QString());
}

namespace {

// Describes one group of hard disk rows by widget name. %1 takes the row number, and first and
// last are both included: the HFDC and IDE groups count from 1, the SCSI group from 0, which gives
// it seven rows.
struct RowSet {
    QString edit, choose, clear; // patterns with %1
    int first, last;
};
const RowSet hfdcRows = {"lineEdithd%1", "buttonhd%1", "buttonclearh%1", 1, 3};
const RowSet ideRows = {"lineEditidehd%1", "buttonidehd%1", "buttonclearideh%1", 1, 2};
const RowSet scsiRows = {"lineEditscsi%1", "buttonscsi%1", "buttonclearscsi%1", 0, 6};

// Reads the real widgets into one string, a line per widget, in the order edit, choose, clear for
// each row. The overload below builds its text in the same order, so the two must be changed
// together. Returning a string leaves the QCOMPARE to the test function, where a failure can end
// the test.
QString rowStates(const TestProgram &program, const RowSet &rows) {
    QString all;
    for (int n = rows.first; n <= rows.last; ++n)
        for (const QString &pattern : {rows.edit, rows.choose, rows.clear})
            all += widgetState(program.widget<QWidget>(pattern.arg(n))) + QLatin1Char('\n');
    return all;
}

// "open kept", "open cleared", "closed cleared" as the rows would show them.
QString rowStates(const RowSet &rows, const QString &expectation) {
    const bool open = expectation.startsWith("open");
    const QString enabled = open ? " enabled" : " disabled";
    QString all;
    for (int n = rows.first; n <= rows.last; ++n) {
        const QString edit = rows.edit.arg(n);
        all += edit + enabled +
               (expectation.endsWith("kept") ? QStringLiteral(" \"/images/%1\"").arg(edit) : QStringLiteral(" \"\"")) +
               '\n';
        all += rows.choose.arg(n) + enabled + '\n' + rows.clear.arg(n) + enabled + '\n';
    }
    return all;
}

} // namespace

// slot7 and slot8 are the starting cards; lastCard then replaces the one in lastSlot. In names
// such as "IDE, HFDC" the first card is the last choice and the second sits in the other slot.
// Order matters: IDE chosen last beside the HFDC keeps both groups' texts, while HFDC chosen last
// beside IDE leaves the IDE rows open but cleared.
void TestMachineSlots::hardDiskRowsFollowTheLastCardChoice_data() {
    QTest::addColumn<QString>("slot7");
    QTest::addColumn<QString>("slot8");
    QTest::addColumn<int>("lastSlot");
    QTest::addColumn<QString>("lastCard");
    QTest::addColumn<QString>("hfdc");
    QTest::addColumn<QString>("ide");
    QTest::addColumn<QString>("scsi");
    const QString ide = machine::ideCard, scsi = machine::scsiCard, hfdc = machine::hfdcCard,
                  corcomp = "CorComp Disk Controller Card", horizon = "Horizon 4000 Ramdisk",
                  select = machine::selectItem;
    QTest::newRow("IDE, HFDC") << horizon << hfdc << 7 << ide << "open kept"
                               << "open kept"
                               << "closed cleared";
    QTest::newRow("IDE, other") << horizon << corcomp << 7 << ide << "closed cleared"
                                << "open kept"
                                << "closed cleared";
    QTest::newRow("IDE, none") << horizon << select << 7 << ide << "closed cleared"
                               << "open kept"
                               << "closed cleared";
    QTest::newRow("SCSI, HFDC") << horizon << hfdc << 7 << scsi << "open cleared"
                                << "closed cleared"
                                << "open kept";
    QTest::newRow("SCSI, other") << horizon << corcomp << 7 << scsi << "closed cleared"
                                 << "closed cleared"
                                 << "open kept";
    QTest::newRow("HFDC, IDE") << ide << corcomp << 8 << hfdc << "open kept"
                               << "open cleared"
                               << "closed cleared";
    QTest::newRow("HFDC, SCSI") << scsi << corcomp << 8 << hfdc << "open kept"
                                << "closed cleared"
                                << "closed cleared";
    QTest::newRow("HFDC, other") << horizon << corcomp << 8 << hfdc << "open kept"
                                 << "closed cleared"
                                 << "closed cleared";
    // "unchanged" compares with the state just before the last choice instead of a fixed one.
    // Emptying slot 7 must leave the rows of the HFDC in slot 8 alone, whatever state the setup
    // gave them.
    QTest::newRow("slot 7 emptied") << ide << hfdc << 7 << select << "unchanged"
                                    << "closed cleared"
                                    << "closed cleared";
    QTest::newRow("slot 8 emptied") << scsi << hfdc << 8 << select << "closed cleared"
                                    << "closed cleared"
                                    << "unchanged";
    QTest::newRow("other card in 7") << scsi << hfdc << 7 << horizon << "unchanged"
                                     << "unchanged"
                                     << "unchanged";
}

// Sets up both slots, fills the rows, makes the one choice under test and compares the three
// groups.
void TestMachineSlots::hardDiskRowsFollowTheLastCardChoice() {
    QFETCH(QString, slot7);
    QFETCH(QString, slot8);
    QFETCH(int, lastSlot);
    QFETCH(QString, lastCard);
    QFETCH(QString, hfdc);
    QFETCH(QString, ide);
    QFETCH(QString, scsi);
    QVERIFY(pick(testing::systemPage(ui())->comborom, "TI-99/4A Home Computer US"));
    QVERIFY(pick(slot(7), slot7));
    QVERIFY(pick(slot(8), slot8));
    // The texts go in after both starting cards, since picking a card can clear rows. Closed rows
    // are filled too, because setText works on a disabled field; that is how "closed cleared" can
    // show that a text was removed.
    for (const RowSet &rows : {hfdcRows, ideRows, scsiRows})
        for (int n = rows.first; n <= rows.last; ++n)
            program->widget<QLineEdit>(rows.edit.arg(n))->setText("/images/" + rows.edit.arg(n));
    const QString before[] = {rowStates(*program, hfdcRows), rowStates(*program, ideRows),
                              rowStates(*program, scsiRows)};

    QVERIFY(pick(slot(lastSlot), lastCard));

    // sets, expectations and before are matched by position, so all three must keep the order
    // HFDC, IDE, SCSI.
    const RowSet sets[] = {hfdcRows, ideRows, scsiRows};
    const QString expectations[] = {hfdc, ide, scsi};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(rowStates(*program, sets[i]),
                 expectations[i] == "unchanged" ? before[i] : rowStates(sets[i], expectations[i]));
}

// The EVPC system's slot 7 back to "Select Item" empties the drives only when slot 8 has no controller.
void TestMachineSlots::evpcSlot7BackToSelectItem_data() {
    QTest::addColumn<QString>("slot8");
    QTest::addColumn<bool>("emptied");
    QTest::newRow("no controller") << QString(machine::selectItem) << true;
    QTest::newRow("controller") << "CorComp Disk Controller Card" << false;
}

// Slot 8 is set first, so that its card is in place when slot 7 changes. The drive and hard disk
// fields are filled after both picks, leaving the return to "Select Item" as the only step that
// can empty them.
void TestMachineSlots::evpcSlot7BackToSelectItem() {
    QFETCH(QString, slot8);
    QFETCH(bool, emptied);
    QVERIFY(pick(testing::systemPage(ui())->comborom, "TI-99/4A With EVPC US"));
    QVERIFY(pick(slot(8), slot8));
    QVERIFY(pick(slot(7), machine::ideCard));
    for (int n = 1; n <= 4; ++n) {
        auto *row = program->widget<QWidget>(QStringLiteral("buttondsk%1").arg(n));
        row->setEnabled(true); // opened by hand so that closing it shows
        program->widget<QLineEdit>(QStringLiteral("lineEditdsk%1").arg(n))->setText("disk");
    }
    testing::hardDisksPage(ui())->lineEdithd1->setText("/images/hd1");
    // A sample is enough for the unchanged case: one widget of each of the four kinds, taken from
    // drives 1, 2 and 4.
    const QString drivesBefore =
        widgetState(testing::mediaPage(ui())->combodsk1) + widgetState(testing::mediaPage(ui())->lineEditdsk1) +
        widgetState(testing::mediaPage(ui())->buttondsk4) + widgetState(testing::mediaPage(ui())->buttoncleard2);
    // Kept because the emptied case expects the hard disk text to go while the field stays enabled
    // or disabled as it was.
    const bool hdEnabled = testing::hardDisksPage(ui())->lineEdithd1->isEnabled();

    QVERIFY(pick(slot(7), machine::selectItem));

    if (!emptied) {
        QCOMPARE(widgetState(testing::mediaPage(ui())->combodsk1) +
                     widgetState(testing::mediaPage(ui())->lineEditdsk1) +
                     widgetState(testing::mediaPage(ui())->buttondsk4) +
                     widgetState(testing::mediaPage(ui())->buttoncleard2),
                 drivesBefore);
        QCOMPARE(testing::hardDisksPage(ui())->lineEdithd1->text(), QStringLiteral("/images/hd1"));
        return;
    }
    QCOMPARE(testing::hardDisksPage(ui())->lineEdithd1->text(), QString());
    QCOMPARE(testing::hardDisksPage(ui())->lineEdithd1->isEnabled(), hdEnabled);
    for (int n = 1; n <= 4; ++n) {
        QCOMPARE(program->widget<QLineEdit>(QStringLiteral("lineEditdsk%1").arg(n))->text(), QString());
        for (const char *pattern : {"combodsk%1", "lineEditdsk%1", "buttondsk%1", "buttoncleard%1"})
            QVERIFY(!program->widget<QWidget>(QString::fromLatin1(pattern).arg(n))->isEnabled());
    }
}

// MAME's answer marks the cards it lacks, the chosen one too; marking it is no choice of the user's, so its
// slot's rule does not run again (the IDE card's would set up the HFDC's drives anew, at their first type).
void TestMachineSlots::offersAnswerKeepsTheChosenRows() {
    QVERIFY(pick(testing::systemPage(ui())->comborom, "TI-99/4A Home Computer US"));
    QVERIFY(pick(slot(8), machine::hfdcCard));
    QVERIFY(pick(slot(7), machine::ideCard));
    QVERIFY(pick(testing::mediaPage(ui())->combodsk1, "35dd"));
    machine::EmulatorOffers offers;
    offers.version = "0.289";
    offers.system = "ti99_4a";
    // The answer offers only "scsi" for slot 7, so the chosen IDE card, whose option is "ide", is
    // one that MAME lacks. The key is the option name without the leading space and dash of the
    // fragment.
    offers.slotOptions.insert("ioport:peb:slot7", QStringList{"scsi"});
    program->window->system().applyOffers(offers);
    auto *items = qobject_cast<QStandardItemModel *>(slot(7)->model());
    // Proves that the answer reached the box before the drive type is compared; otherwise the last
    // check would also pass if nothing had been applied. A combo box keeps its current entry when
    // that item is disabled.
    QVERIFY(!items->item(slot(7)->currentIndex())->isEnabled());
    QCOMPARE(testing::mediaPage(ui())->combodsk1->currentText(), QString("35dd"));
}

// Supplies main(), which creates the application object before the tests build widgets. The moc
// output is included below because the Q_OBJECT class is defined in this source file, and it needs
// the full class definition above it.
QTEST_MAIN(TestMachineSlots)
#include "test_machine_slots.moc"
