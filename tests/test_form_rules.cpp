// The form's rules on the form as a value, without a window: the order in which a favorite's load puts its
// elements (each step on the lists the step before it filled), the serial bridge's box and the quiet rules of
// a list as a combo box changes it.

#include "form/form_rules.h"
#include "machine/catalogue.h"
#include "saved/favorite_file.h"

#include <QtTest>

namespace {

const QString ti994a = QStringLiteral("TI-99/4A Home Computer US");
const QStringList ports = {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")};

// The form as it opens: every system listed, none chosen.
form::FormState freshForm() {
    form::FormState s;
    s.system.items << machine::selectItem;
    for (const machine::System &system : machine::systems())
        s.system.items << system.display;
    s.system.current = 0;
    return s;
}

struct Form {
    form::FormState state = freshForm();
    machine::EmulatorOffers offers;
    form::Rules rules{state, offers, [] { return ports; }};
};

int indexIn(const QStringList &items, const QString &text) {
    return int(items.indexOf(text));
}

// Where a card is among the items a system's slot lists.
int slotIndex(const QString &system, int slot, const QString &card) {
    return indexIn(machine::slotItems(machine::systemByDisplay(system), slot), card);
}

} // namespace

class TestFormRules : public QObject {
    Q_OBJECT

private slots:
    void favoriteLoadsStepByStep();
    void serialBridgeFromTheFavorite_data();
    void serialBridgeFromTheFavorite();
    void listsChangeAsComboBoxesDo();
    void storedIndexAtTheListsEnd_data();
    void storedIndexAtTheListsEnd();
};

// Each element lands on a list its earlier step filled, and no later step undoes it: the cartridge mode
// empties the names before they are set, the slot-8 controller builds the drive types before they are
// chosen, the bridge's box fills the port list before the port is chosen, and the stored connection wins
// over the one the TIPI card takes when it is chosen.
void TestFormRules::favoriteLoadsStepByStep() {
    Form f;
    saved::StoredFavorite stored;
    stored.rom = indexIn(f.state.system.items, ti994a);
    stored.cartconfig = indexIn(machine::cartridgeModes(machine::systemByDisplay(ti994a)), QStringLiteral("Multi"));
    for (int n = 1; n <= 4; ++n) {
        stored.cart[n] = QStringLiteral("cart%1.rpk").arg(n);
        stored.dskImage[n] = QStringLiteral("disk%1.dsk").arg(n);
    }
    stored.slot[3] = slotIndex(ti994a, 3, machine::rs232Card);
    stored.slot[5] = slotIndex(ti994a, 5, machine::tipiCard);
    stored.slot[8] = slotIndex(ti994a, 8, machine::bwgCard);
    const QStringList types = machine::driveTypes(machine::bwgCard);
    stored.dskType[1] = indexIn(types, QStringLiteral("35dd"));
    stored.dskType[2] = indexIn(types, QStringLiteral("525qd"));
    stored.sbe = 1;
    stored.comport = 2; // "Select Item", then the ports
    stored.tipiemu = QStringLiteral("1");
    stored.tipihost = QStringLiteral("pi.local");
    QList<saved::SkippedElement> skipped;
    f.rules.loadFavorite(stored, &skipped);

    QVERIFY(skipped.isEmpty());
    const form::FormState &s = f.state;
    QCOMPARE(s.system.text(), ti994a);
    QCOMPARE(s.srom, QStringLiteral("ti99_4a"));
    QCOMPARE(s.cartMode.text(), QStringLiteral("Multi"));
    for (int n = 1; n <= 4; ++n) {
        QCOMPARE(s.cart[n].path.text, QStringLiteral("cart%1.rpk").arg(n));
        QVERIFY(s.cart[n].path.enabled);
        QCOMPARE(s.floppy[n].path.text, QStringLiteral("disk%1.dsk").arg(n));
        QVERIFY(s.floppy[n].path.enabled);
    }
    QCOMPARE(s.driveType[1].text(), QStringLiteral("35dd"));
    QCOMPARE(s.driveType[2].text(), QStringLiteral("525qd"));
    QCOMPARE(s.driveType[3].text(), machine::defaultDriveType);
    QCOMPARE(s.ss8, machine::bwgCard);
    QVERIFY(s.bridge.checked && s.bridge.enabled && s.bridgeWanted);
    QCOMPARE(s.bridgePort.text(), ports[1]);
    QCOMPARE(s.connection.checked, form::Pair::Second);
    QCOMPARE(s.tipiHost.text, QStringLiteral("pi.local"));
    QCOMPARE(s.tipiStep[5], machine::TipiStep::HostChange);

    // The form's favorite is the one loaded.
    const saved::Favorite back = form::favoriteOf(s);
    QCOMPARE(back.rom, *stored.rom);
    QCOMPARE(back.dskType[2], *stored.dskType[2]);
    QCOMPARE(back.comport, 2);
    QCOMPARE(back.tipiemu, QStringLiteral("1"));
    QCOMPARE(back.cart[4], QStringLiteral("cart4.rpk"));
}

void TestFormRules::serialBridgeFromTheFavorite_data() {
    QTest::addColumn<int>("sbe");
    QTest::addColumn<QString>("slot3"); // empty: the slot keeps "Select Item" and runs no rule
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");
    QTest::newRow("stored on") << 1 << QString() << true << true;
    // Another card's rule closes the box that the stored "on" opened; it stays checked.
    QTest::newRow("stored on, TIPI card in slot 3") << 1 << machine::tipiCard << false << true;
    QTest::newRow("stored on, RS232 card in slot 3") << 1 << machine::rs232Card << true << true;
    QTest::newRow("stored off") << 0 << QString() << false << false;
    QTest::newRow("stored off, RS232 card in slot 3") << 0 << machine::rs232Card << true << false;
    QTest::newRow("other number counts as off") << 2 << QString() << false << false;
}

void TestFormRules::serialBridgeFromTheFavorite() {
    QFETCH(int, sbe);
    QFETCH(QString, slot3);
    QFETCH(bool, enabled);
    QFETCH(bool, checked);
    Form f;
    saved::StoredFavorite stored;
    stored.rom = indexIn(f.state.system.items, ti994a);
    stored.sbe = sbe;
    stored.slot[3] = slot3.isEmpty() ? 0 : slotIndex(ti994a, 3, slot3);
    QList<saved::SkippedElement> skipped;
    f.rules.loadFavorite(stored, &skipped);
    QCOMPARE(f.state.bridge.enabled, enabled);
    QCOMPARE(f.state.bridge.checked, checked);
    QCOMPARE(f.state.bridgeWanted, checked);
    QCOMPARE(f.state.bridgePort.items, checked ? QStringList{machine::selectItem} + ports : QStringList());
}

// A list's rule runs when its current item changes, as a combo box's signal does: once for a refill, not for
// items added behind a current one, not for a list emptied that had none current.
void TestFormRules::listsChangeAsComboBoxesDo() {
    Form f;
    QVERIFY(f.rules.ran().system == false);
    f.rules.setCurrent(f.state.system, indexIn(f.state.system.items, ti994a));
    QVERIFY(f.rules.ran().system);
    QCOMPARE(f.state.srom, QStringLiteral("ti99_4a"));
    // The refill of slot 8 ran its rule with "Select Item": the floppy rows are closed.
    QCOMPARE(f.state.slot[8].current, 0);
    QVERIFY(!f.state.floppy[1].path.enabled);

    f.state.floppy[2].path.text = QStringLiteral("kept.dsk");
    f.rules.setCurrent(f.state.slot[8], slotIndex(ti994a, 8, machine::tiFdcCard));
    QCOMPARE(f.state.driveType[1].text(), machine::defaultDriveType);
    QCOMPARE(f.state.floppy[2].path.text, QStringLiteral("kept.dsk"));
    QVERIFY(!f.state.floppy[4].path.enabled); // the TI card has three drives

    // An index outside the list leaves none current, and the slot's rule closes the rows.
    f.rules.setCurrent(f.state.slot[8], 99);
    QCOMPARE(f.state.slot[8].current, -1);
    QVERIFY(f.state.floppy[2].path.text.isEmpty());
    QVERIFY(f.state.driveType[1].items.isEmpty());

    form::Combo combo;
    f.rules.addItems(combo, {QStringLiteral("a")});
    QCOMPARE(combo.current, 0);
    f.rules.setCurrent(combo, -1);
    f.rules.addItems(combo, {QStringLiteral("b")});
    QCOMPARE(combo.current, -1);
}

// The last item of a list loads; the index one past it (the list's item count) is no item and is told.
void TestFormRules::storedIndexAtTheListsEnd_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("past"); // added to the index of the list's last item
    QTest::newRow("system, last item") << "ROM" << 0;
    QTest::newRow("system, the item count") << "ROM" << 1;
    QTest::newRow("slot 3, last item") << "SLOT3" << 0;
    QTest::newRow("slot 3, the item count") << "SLOT3" << 1;
}

void TestFormRules::storedIndexAtTheListsEnd() {
    QFETCH(QString, element);
    QFETCH(int, past);
    Form f;
    saved::StoredFavorite stored;
    const QStringList slotItems = machine::slotItems(machine::systemByDisplay(ti994a), 3);
    int index = 0;
    if (element == "ROM") {
        index = int(f.state.system.items.size()) - 1 + past;
        stored.rom = index;
    } else {
        stored.rom = indexIn(f.state.system.items, ti994a);
        index = int(slotItems.size()) - 1 + past;
        stored.slot[3] = index;
    }
    QList<saved::SkippedElement> skipped;
    f.rules.loadFavorite(stored, &skipped);
    if (past == 0) {
        QVERIFY(skipped.isEmpty());
        if (element == "ROM")
            QCOMPARE(f.state.system.text(), f.state.system.items.last());
        else
            QCOMPARE(f.state.slot[3].text(), slotItems.last());
        return;
    }
    QCOMPARE(skipped.size(), 1);
    QCOMPARE(skipped[0].tag, element);
    QCOMPARE(skipped[0].reason, QStringLiteral("holds %1, which is not an item of its list").arg(index));
}

QTEST_GUILESS_MAIN(TestFormRules)
#include "test_form_rules.moc"
