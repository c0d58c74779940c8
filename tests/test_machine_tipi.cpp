// The TIPI card's connection choice: how the radio pair and the host field open and close, and which of
// the two fragment forms each step leaves in the TIPI slots.

#include "cmdline/args.h"
#include "machine/catalogue.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "ui_brambix.h"
#include "ui_system_page.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using testing::pick;
using testing::TestProgram;

// The expected fragments show two forms for the local host: "rpi.localhost" when choosing the card
// writes it, and "rpi.localhost:9901" when the connection is written again afterwards. The prefix
// depends on the system, "-peb:" on the Geneve and "-ioport:peb:" on the home computers. Each test
// begins with a newly opened form.
class TestMachineTipi : public QObject, testing::FormFixture {
    Q_OBJECT

    QLineEdit *host() const { return testing::systemPage(ui())->lineEdittipihost; }

private slots:
    void init() { open(); }
    void cleanup() { close(); }

    void cardChoiceThenClicks();
    void cardChoiceOnTheHomeComputer();
    void clickThatLeavesTheHostTextKeepsTheCardChoiceForm();
    void storedChoiceOneAfterASystemChange();
    void twoTipiSlotsShareTheConnection();
    void removingTheLastCardClosesTheChoice();
    void slot3ChangeResetsTheNamedHost();
    void storedChoiceDoesNotTouchTheHostField();
    void hostTextStaysOneArgument();
    void dedicatedHostInEveryTipiSlot_data();
    void dedicatedHostInEveryTipiSlot();
};

// Walks through the forms in turn: the card choice checks the local host and writes it without a
// port, the named host opens the field with "TIPI", and the way back empties and closes the field
// and adds the port.
void TestMachineTipi::cardChoiceThenClicks() {
    QVERIFY(pick(testing::systemPage(ui())->comborom, machine::geneve9640));
    QVERIFY(pick(slot(4), machine::tipiCard));
    QVERIFY(testing::systemPage(ui())->radiobuttonlh->isChecked());
    QVERIFY(!testing::systemPage(ui())->radiobuttonrpi->isChecked());
    QCOMPARE(slotLine(4), QStringLiteral(" -peb:slot4 tipi -conn rpi.localhost"));

    testing::systemPage(ui())->radiobuttonrpi->click();
    QVERIFY(!testing::systemPage(ui())->radiobuttonlh->isChecked());
    QVERIFY(host()->isEnabled());
    QCOMPARE(host()->text(), QStringLiteral("TIPI"));
    QCOMPARE(slotLine(4), QStringLiteral(" -peb:slot4 tipi -conn rpi.TIPI"));

    testing::systemPage(ui())->radiobuttonlh->click();
    QVERIFY(!testing::systemPage(ui())->radiobuttonrpi->isChecked());
    QVERIFY(!host()->isEnabled());
    QCOMPARE(host()->text(), QString());
    QCOMPARE(slotLine(4), QStringLiteral(" -peb:slot4 tipi -conn rpi.localhost:9901"));
}

void TestMachineTipi::cardChoiceOnTheHomeComputer() {
    QVERIFY(pick(testing::systemPage(ui())->comborom, "TI-99/4A Home Computer US"));
    QVERIFY(pick(slot(3), machine::tipiCard));
    QCOMPARE(slotLine(3), QStringLiteral(" -ioport:peb:slot3 tipi -conn rpi.localhost"));
    testing::systemPage(ui())->radiobuttonrpi->click();
    // Typing alone updates the fragment, without another click: the text follows "rpi." unchanged,
    // so "pi.local" gives "rpi.pi.local".
    host()->setText("pi.local");
    QCOMPARE(slotLine(3), QStringLiteral(" -ioport:peb:slot3 tipi -conn rpi.pi.local"));
}

void TestMachineTipi::clickThatLeavesTheHostTextKeepsTheCardChoiceForm() {
    QVERIFY(pick(testing::systemPage(ui())->comborom, "TI-99/8 Home Computer US"));
    QVERIFY(pick(slot(6), machine::tipiCard));
    // The local host is already checked and the host field already empty, so this click changes no
    // text and the fragment stays without ":9901".
    testing::systemPage(ui())->radiobuttonlh->click();
    QVERIFY(testing::systemPage(ui())->radiobuttonlh->isChecked());
    QCOMPARE(slotLine(6), QStringLiteral(" -ioport:peb:slot6 tipi -conn rpi.localhost"));
}

void TestMachineTipi::storedChoiceOneAfterASystemChange() {
    QVERIFY(pick(testing::systemPage(ui())->comborom, "TI-99/4A Home Computer EU"));
    QVERIFY(pick(slot(4), machine::tipiCard));
    testing::systemPage(ui())->radiobuttonrpi->click();
    host()->setText("mypi");
    // Written straight into the state, past the radio buttons, so that the stored choice and what
    // the form shows can be told apart below.
    formState().tipiWanted = form::TipiConnection::NamedHost; // as a loaded favorite leaves it

    // Without its card the connection is closed; the change of system keeps the choice the favorite stored.
    QVERIFY(pick(slot(4), machine::selectItem));
    QVERIFY(pick(testing::systemPage(ui())->comborom, "TI-99/4A QI Home Computer US"));
    // The change of system clears the host and the check mark, while the stored choice survives
    // unseen until a card is chosen again.
    QCOMPARE(host()->text(), QString());
    QVERIFY(!testing::systemPage(ui())->radiobuttonrpi->isChecked());
    QVERIFY(pick(slot(5), machine::tipiCard));
    // The new card takes up the stored choice, not the local host that a card choice checks
    // otherwise.
    QVERIFY(testing::systemPage(ui())->radiobuttonrpi->isChecked());
    QVERIFY(!testing::systemPage(ui())->radiobuttonlh->isChecked());
    // Here the host is named but its text is still empty, so nothing stands between "rpi." and the
    // port. Typing "pi" replaces the whole ending with "rpi.pi".
    QCOMPARE(slotLine(5), QStringLiteral(" -ioport:peb:slot5 tipi -conn rpi.:9901"));
    host()->setText("pi");
    QCOMPARE(slotLine(5), QStringLiteral(" -ioport:peb:slot5 tipi -conn rpi.pi"));
    // Typing a host name leaves the stored choice as the favorite set it.
    QCOMPARE(formState().tipiWanted, form::TipiConnection::NamedHost);
}

void TestMachineTipi::twoTipiSlotsShareTheConnection() {
    QVERIFY(pick(testing::systemPage(ui())->comborom, machine::geneve9640));
    QVERIFY(pick(slot(3), machine::tipiCard));
    QVERIFY(pick(slot(5), machine::tipiCard));
    QCOMPARE(slotLine(3), QStringLiteral(" -peb:slot3 tipi -conn rpi.localhost"));
    QCOMPARE(slotLine(5), QStringLiteral(" -peb:slot5 tipi -conn rpi.localhost"));
    // One click and one text must reach both slots, since the form has a single pair of buttons
    // and a single host field.
    testing::systemPage(ui())->radiobuttonrpi->click();
    host()->setText("box");
    QCOMPARE(slotLine(3), QStringLiteral(" -peb:slot3 tipi -conn rpi.box"));
    QCOMPARE(slotLine(5), QStringLiteral(" -peb:slot5 tipi -conn rpi.box"));

    // A TIPI card remains in slot 3, so taking the other one away must neither close the
    // connection nor touch its host.
    QVERIFY(pick(slot(5), "SID Master 99"));
    QCOMPARE(slotLine(5), QStringLiteral(" -peb:slot5 sidmaster"));
    QVERIFY(testing::systemPage(ui())->radiobuttonrpi->isEnabled());
    QVERIFY(host()->isEnabled());
    QCOMPARE(host()->text(), QStringLiteral("box"));
    QCOMPARE(slotLine(3), QStringLiteral(" -peb:slot3 tipi -conn rpi.box"));
}

void TestMachineTipi::removingTheLastCardClosesTheChoice() {
    QVERIFY(pick(testing::systemPage(ui())->comborom, "TI-99/4A Home Computer US"));
    // A card of another kind, there to show at the end that closing the connection leaves the
    // other slots' fragments alone.
    QVERIFY(pick(slot(2), "TI-99 32k Memory Expansion Card"));
    QVERIFY(pick(slot(4), machine::tipiCard));
    testing::systemPage(ui())->radiobuttonrpi->click();
    host()->setText("pi");
    QVERIFY(pick(slot(4), machine::selectItem));
    QVERIFY(!testing::systemPage(ui())->radiobuttonlh->isEnabled());
    QVERIFY(!testing::systemPage(ui())->radiobuttonrpi->isEnabled());
    // The check mark stays on the closed button, whereas a change of system removes it.
    QVERIFY(testing::systemPage(ui())->radiobuttonrpi->isChecked());
    QVERIFY(!host()->isEnabled());
    QCOMPARE(host()->text(), QString());
    QCOMPARE(slotLine(4), QString());
    QCOMPARE(slotLine(2), QStringLiteral(" -ioport:peb:slot2 32kmem"));
}

// Changing slot 3 puts a named host back to "TIPI" while a TIPI card is chosen; removing the last TIPI card
// from slot 3 leaves the host field closed.
void TestMachineTipi::slot3ChangeResetsTheNamedHost() {
    QVERIFY(pick(testing::systemPage(ui())->comborom, "TI-99/4A Home Computer US"));
    QVERIFY(pick(slot(4), machine::tipiCard));
    testing::systemPage(ui())->radiobuttonrpi->click();
    host()->setText("pi");
    // The TIPI card sits in slot 4 and is not touched, yet the change in slot 3 replaces "pi" with
    // "TIPI" in the field and in slot 4's fragment.
    QVERIFY(pick(slot(3), "Horizon 4000 Ramdisk"));
    QCOMPARE(host()->text(), QStringLiteral("TIPI"));
    QCOMPARE(slotLine(4), QStringLiteral(" -ioport:peb:slot4 tipi -conn rpi.TIPI"));

    // Slot 4 is emptied first so that slot 3 then holds the last TIPI card.
    QVERIFY(pick(slot(4), machine::selectItem));
    QVERIFY(pick(slot(3), machine::tipiCard));
    testing::systemPage(ui())->radiobuttonrpi->click();
    QVERIFY(pick(slot(3), machine::selectItem));
    QVERIFY(testing::systemPage(ui())->radiobuttonrpi->isChecked());
    QVERIFY(!host()->isEnabled());
    // The reset to "TIPI" must not outlast the card: with none left the field ends up empty, not
    // with the default name.
    QCOMPARE(host()->text(), QString());
    QCOMPARE(slotLine(3), QString());
}

// Adding a second card moves the check mark to the local host but leaves the field open with its
// text, unlike a click on that button, which empties and closes it.
void TestMachineTipi::storedChoiceDoesNotTouchTheHostField() {
    QVERIFY(pick(testing::systemPage(ui())->comborom, machine::geneve9640));
    QVERIFY(pick(slot(4), machine::tipiCard));
    testing::systemPage(ui())->radiobuttonrpi->click();
    QCOMPARE(host()->text(), QStringLiteral("TIPI"));
    QVERIFY(pick(slot(6), machine::tipiCard)); // the stored choice "0" checks the partner
    QVERIFY(testing::systemPage(ui())->radiobuttonlh->isChecked());
    QVERIFY(!testing::systemPage(ui())->radiobuttonrpi->isChecked());
    QVERIFY(host()->isEnabled());
    QCOMPARE(host()->text(), QStringLiteral("TIPI"));
    QCOMPARE(slotLine(6), QStringLiteral(" -peb:slot6 tipi -conn rpi.localhost"));
    // The two cards share the one connection the radio buttons show.
    QCOMPARE(slotLine(4), QStringLiteral(" -peb:slot4 tipi -conn rpi.localhost:9901"));
}

void TestMachineTipi::hostTextStaysOneArgument() {
    QVERIFY(pick(testing::systemPage(ui())->comborom, machine::geneve9640));
    QVERIFY(pick(slot(4), machine::tipiCard));
    testing::systemPage(ui())->radiobuttonrpi->click();
    // Blanks and quotes in the typed text must not split it, or "-autoboot_script" would become an
    // option of its own in the emulator's command.
    host()->setText(QStringLiteral("pi -autoboot_script \"evil.lua\""));
    // Compares the split arguments and not the raw fragment, so the test does not depend on how
    // the text is quoted. Four must come out, the last holding the whole host text without its
    // inner quotes.
    QCOMPARE(cmdline::splitArguments(slotLine(4)),
             QStringList({"-peb:slot4", "tipi", "-conn", "rpi.pi -autoboot_script evil.lua"}));
    // Blank-free host names are written as typed.
    host()->setText(QStringLiteral("tipi.local"));
    QCOMPARE(slotLine(4), QStringLiteral(" -peb:slot4 tipi -conn rpi.tipi.local"));
}

// Whichever slot holds the only TIPI card, the dedicated host can be chosen and its name reaches the card.
void TestMachineTipi::dedicatedHostInEveryTipiSlot_data() {
    QTest::addColumn<int>("slotNumber");
    // Gives the rows "slot 3" to "slot 6", each run in a form of its own, so the card under test
    // is the sole TIPI card.
    for (int n = 3; n <= 6; ++n)
        QTest::addRow("slot %d", n) << n;
}

void TestMachineTipi::dedicatedHostInEveryTipiSlot() {
    QFETCH(int, slotNumber);
    QVERIFY(pick(testing::systemPage(ui())->comborom, machine::geneve9640));
    QVERIFY(pick(slot(slotNumber), machine::tipiCard));
    // Checked before the click, because click() on a disabled button does nothing and the failure
    // would show up later and less clearly.
    QVERIFY(testing::systemPage(ui())->radiobuttonrpi->isEnabled());
    testing::systemPage(ui())->radiobuttonrpi->click();
    QVERIFY(testing::systemPage(ui())->radiobuttonrpi->isChecked());
    host()->setText("pi.local");
    // The slot number is put into the expected text, so the row for slot 5 wants " -peb:slot5 tipi
    // -conn rpi.pi.local".
    QCOMPARE(slotLine(slotNumber), QStringLiteral(" -peb:slot%1 tipi -conn rpi.pi.local").arg(slotNumber));
}

QTEST_MAIN(TestMachineTipi)
#include "test_machine_tipi.moc"
