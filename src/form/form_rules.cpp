/*
 * Keeps a plain copy of the form consistent: each change to a list, field or box runs the rule
 * that opens, closes, fills or empties the parts depending on it. The setters (setCurrent,
 * setText, setChecked and the list helpers) write a value and call changed(), which finds the
 * widget's rule by address; that rule may use the setters again, so one choice can cascade. Code
 * that writes a member directly skips the rules on purpose. The chosen system comes first, since
 * its srom decides which cards the slots take, and the cards in turn decide which rows are open. A
 * favorite is loaded through the same setters step by step, while the free functions at the end
 * only read a state: into a launch configuration, into a favorite, or into a text of what a change
 * emptied.
 */
#include "form/form_rules.h"

#include "launch/outcome.h"
#include "machine/catalogue.h"

#include <QHash>
#include <QTextStream>

#include <optional>
#include <type_traits>

namespace form {

namespace {

// An empty text (a list with no current item) and the list's select entry both count as no card.
bool noCard(const QString &text) {
    return text.isEmpty() || text == machine::selectItem;
}

// Checking one button of a pair unchecks the other, as a click would; unchecking leaves the other as it is.
void setPaired(Pair &pair, Pair::Checked button, bool checked) {
    if (checked)
        pair.checked = button;
    else if (pair.checked == button)
        pair.checked = Pair::Neither;
}

// TIPIEMU: "0" this computer, "1" the named host; any other text asks for neither.
TipiConnection tipiConnection(const QString &stored) {
    if (stored == QLatin1String("0"))
        return TipiConnection::ThisComputer;
    if (stored == QLatin1String("1"))
        return TipiConnection::NamedHost;
    return TipiConnection::None;
}

// The part of the form a favorite's element names, by its widget's object name.
struct Named {
    Combo *combo = nullptr;
    Field *field = nullptr;
    Check *check = nullptr;
};

// The form's lists, fields and boxes by their widgets' object names.
QHash<QString, Named> namedParts(FormState &form) {
    // The map points into `form`, so it is valid only as long as that form stays where it is. Each
    // entry has just the pointer of its part's own type set; the other two stay null.
    QHash<QString, Named> parts;
    const auto add = [&parts](const QString &name, auto &&part) {
        using Part = std::decay_t<decltype(part)>;
        if constexpr (std::is_same_v<Part, Combo>)
            parts[name].combo = &part;
        else if constexpr (std::is_same_v<Part, Field>)
            parts[name].field = &part;
        else if constexpr (std::is_same_v<Part, Check>)
            parts[name].check = &part;
    };
    // Button pairs have two names and no single part to point to, so they are left out;
    // loadFavorite and favoriteOf treat the connection pair separately.
    forEachWidget(form, Overloaded{[&](const WidgetName &name, auto &&part) { add(name.text(), part); },
                                   [](const WidgetName &, const WidgetName &, Pair &) {}});
    return parts;
}

// decltype of a generic lambda's parameter is a reference, often const. Decaying it first lets an
// int and an optional int both count as numbers; the other members are handled as text.
template <class Member>
constexpr bool isNumber =
    std::is_same_v<std::decay_t<Member>, int> || std::is_same_v<std::decay_t<Member>, std::optional<int>>;

// Whether the list can show this stored index. An empty list can show no item at all, which is what the
// writer's 0 or -1 for it says.
bool fitsList(const Combo &combo, int index) {
    if (combo.items.isEmpty())
        return index == 0 || index == -1;
    // A filled list refuses -1 as well: with three items only 0, 1 and 2 fit.
    return index >= 0 && index < combo.items.size();
}

} // namespace

// serialPorts is called each time the bridge box becomes checked, not once here, so the list shows
// the ports of that moment.
Rules::Rules(FormState &form, const machine::EmulatorOffers &offers, std::function<QStringList()> serialPorts)
    : m_form(form), m_offers(offers), m_serialPorts(std::move(serialPorts)) {}

// Lists, fields and boxes as the widgets change them.

void Rules::setCurrent(Combo &combo, int index) {
    // An index outside the list means no item: with four items, 4 becomes -1. Setting the index
    // the list already has returns before the rule, which keeps rules that set each other's
    // widgets from running needlessly.
    const int current = index >= 0 && index < combo.items.size() ? index : -1;
    if (current == combo.current)
        return;
    combo.current = current;
    changed(combo);
}

// The items are gone before the rule runs, so it sees an empty list. A list that had no current
// item is emptied without running a rule.
void Rules::clear(Combo &combo) {
    combo.items.clear();
    if (combo.current == -1)
        return;
    combo.current = -1;
    changed(combo);
}

// Further items go behind those already there and run no rule; only the first filling selects an
// item and so counts as a choice.
void Rules::addItems(Combo &combo, const QStringList &items) {
    if (items.isEmpty())
        return;
    const bool wasEmpty = combo.items.isEmpty();
    combo.items += items;
    // A list that was empty gets its first item current; one that had items keeps its current index.
    if (wasEmpty && combo.current == -1) {
        combo.current = 0;
        changed(combo);
    }
}

// The index is reset directly, not through clear(), so the rule does not run for the emptied
// state. It runs once, for the new first item, even when the first item was current before. With
// no new items it does not run at all.
void Rules::refill(Combo &combo, const QStringList &items) {
    combo.items.clear();
    combo.current = -1;
    addItems(combo, items);
}

// The rule runs only for a real change, and a null and an empty text compare equal. loadFavorite
// therefore calls tipiHostChanged itself, for a host that is the same as before.
void Rules::setText(Field &field, const QString &text) {
    if (field.text == text)
        return;
    field.text = text;
    changed(field);
}

void Rules::setChecked(Check &check, bool checked) {
    if (check.checked == checked)
        return;
    check.checked = checked;
    changed(check);
}

// The match is by address, so the list must be a member of m_form; a copy would match nothing.
// Slot 2, the drive types and the other lists have no rule.
void Rules::changed(const Combo &combo) {
    if (&combo == &m_form.system)
        systemChosen();
    else if (&combo == &m_form.bootRom)
        bootRomChosen();
    else if (&combo == &m_form.cartMode)
        cartModeChosen();
    else
        for (int n = 3; n <= 8; ++n)
            if (&combo == &m_form.slot[n])
                slotChosen(n);
}

void Rules::changed(const Field &field) {
    if (&field == &m_form.tipiHost)
        tipiHostChanged();
}

void Rules::changed(const Check &check) {
    if (&check == &m_form.hexbusFloppy)
        hexbusFloppyChanged();
    else if (&check == &m_form.hexbusRs232)
        hexbusRs232Changed();
    else if (&check == &m_form.bridge)
        bridgeChanged();
}

// The system and its boot ROM.

void Rules::systemChosen() {
    // srom is empty while setUpSystem refills the lists, so the slot rules that run meanwhile do
    // not judge cards by the previous system. It gets its new value last, and stays empty when the
    // text names no known system.
    m_ran.system = true;
    const QString text = m_form.system.text();
    m_form.srom.clear();
    setUpSystem(text);
    m_form.bootRom.enabled = text == machine::geneve9640;
    // A system with a boot ROM takes its srom from the boot ROM list's current index; the others
    // have a fixed one.
    if (const machine::System *system = machine::systemByDisplay(text))
        m_form.srom = system->hasBootRom ? machine::bootRomSrom(m_form.bootRom.current) : system->srom;
}

void Rules::systemSwitched() {
    // The new system must already stand in m_form.system, written without setCurrent, whose rule
    // would have emptied the old choices before this copy. old.srom still belongs to the system
    // set up before, so an empty one means there was none.
    const FormState old = m_form;
    systemChosen();
    // From no system the form starts anew: the rows that choice left are no configuration of the user's.
    if (!old.srom.isEmpty())
        keepFrom(old);
}

// The old form's choices the new system offers, put back in the order a favorite's load puts them: the
// lists the system filled, the cards (each opening its rows), then the rows' names and drive types.
void Rules::keepFrom(const FormState &old) {
    FormState &f = m_form;
    if (!machine::systemByDisplay(f.system.text()))
        return;
    const auto keep = [this](Combo &combo, const Combo &was) {
        // The choice is looked up by its text, as the same item can have another index in the new
        // system's list: a card at 5 before may be at 3 now. What the new list lacks, or a
        // disabled list, keeps the value the system's setup gave it.
        const int at = int(combo.items.indexOf(was.text()));
        if (was.current >= 0 && at >= 0 && combo.enabled)
            setCurrent(combo, at);
    };
    keep(f.joystick, old.joystick);
    keep(f.mouse, old.mouse);
    // A changed mode empties all four cartridge names in cartModeChosen, so the mode comes back
    // before the names.
    keep(f.cartMode, old.cartMode);
    if (old.keyboard.checked != Pair::Neither && f.keyboard.firstEnabled)
        f.keyboard.checked = old.keyboard.checked;

    // Slot 8's list holds the controllers the system takes; the other slots' cards also need their option.
    for (int n = 2; n <= 8; ++n)
        if (!noCard(old.slot[n].text()) && (n == 8 || slotTakes(n, old.slot[n].text())))
            keep(f.slot[n], old.slot[n]);
    if (f.slot[8].enabled && !noCard(f.slot[8].text()))
        slot8Controller();
    // With the SCSI card in slot 7 and the HFDC in slot 8, the HFDC's rule has just closed the
    // SCSI rows. scsiCard opens them again and then reopens the HFDC's rows, so both sets end up
    // open.
    if (f.slot[7].enabled && f.slot[7].text() == machine::scsiCard)
        scsiCard();
    // The Hexbus units stay on a system that has the Hexbus.
    if (f.hexbusFloppy.enabled) {
        // The RS232 unit depends on the floppy unit's box too, because setUpSystem leaves its own
        // box disabled for every system. These rules can open or close floppy rows, so they run
        // before the names are put back.
        setChecked(f.hexbusFloppy, old.hexbusFloppy.checked);
        setChecked(f.hexbusRs232, old.hexbusRs232.checked);
    }

    // Only rows that are open now get their old name back. This has to follow all the card rules
    // above, as closing a row empties its path.
    const auto keepNames = [](auto &rows, const auto &was) {
        for (size_t n = 0; n < rows.size(); ++n)
            if (rows[n].path.enabled)
                rows[n].path.text = was[n].path.text;
    };
    keepNames(f.cart, old.cart);
    keepNames(f.floppy, old.floppy);
    keepNames(f.hfdc, old.hfdc);
    keepNames(f.ide, old.ide);
    keepNames(f.scsi, old.scsi);
    // The controller's rule has selected the default type on each drive it has, so the old types
    // are put back after it.
    for (int n = 1; n <= 4; ++n)
        keep(f.driveType[n], old.driveType[n]);

    if (f.connection.firstEnabled && old.connection.checked != Pair::Neither) {
        // The button is set before the host's text, because tipiHostChanged does nothing while
        // neither button is checked.
        f.connection.checked = old.connection.checked;
        if (old.connection.checked == Pair::Second) {
            f.tipiHost.enabled = true;
            setText(f.tipiHost, old.tipiHost.text);
        }
    }
    if (f.bridge.enabled && old.bridge.checked) {
        setChecked(f.bridge, true);
        keep(f.bridgePort, old.bridgePort);
    }
    if (f.printJob.enabled)
        f.printJob.checked = old.printJob.checked;
}

void Rules::setUpSystem(const QString &display) {
    // An unknown name gives a null system, and the layout for it has `chosen` false; the branches
    // below that test it handle this case.
    const machine::System *system = machine::systemByDisplay(display);
    const machine::SystemLayout layout = machine::systemLayout(system);
    FormState &f = m_form;

    f.launchEnabled = layout.chosen;
    refill(f.joystick, layout.joystickItems);
    f.joystick.enabled = layout.joystickEnabled;
    refill(f.mouse, layout.mouseItems);
    f.mouse.enabled = layout.mouseEnabled;
    f.connection.checked = Pair::Neither;
    f.connection.firstEnabled = f.connection.secondEnabled = false;
    f.tipiHost.text.clear(); // no TIPI card is chosen yet: the host's rule would do nothing
    f.tipiHost.enabled = false;

    // Refilling the mode list selects "Single", whose rule sets the cartridge rows.
    if (layout.refillCartridgeModes) {
        refill(f.cartMode, layout.cartridgeModes);
        f.cartMode.enabled = layout.cartridgePort;
    }
    for (int n = 1; n <= 4; ++n) {
        if (!layout.chosen) {
            // Without a system only the choose buttons close, and the cartridge names stay. A
            // system without a cartridge port also loses the names. With a port, the mode's rule
            // has set the rows already.
            f.cart[n].chooseEnabled = false;
        } else if (!layout.cartridgePort) {
            f.cart[n].path.text.clear();
            f.cart[n].path.enabled = false;
            f.cart[n].chooseEnabled = false;
        }
    }

    if (!layout.chosen) {
        for (int n = 1; n <= 4; ++n)
            clear(f.driveType[n]);
        for (int n = 1; n <= 3; ++n) {
            f.hfdc[n].chooseEnabled = false;
            f.hfdc[n].path.enabled = false;
        }
    }
    for (int n = 2; n <= 8; ++n) {
        // The slots are refilled one after the other, and each runs its rule while later slots
        // still hold their old cards. If slot 5 held the TIPI card, the connection choice stays
        // open through slots 3 and 4 and closes when slot 5 is refilled.
        if (layout.refillSlots)
            refill(f.slot[n], machine::slotItems(system, n));
        f.slot[n].enabled = layout.slotsEnabled;
    }

    // Unchecking runs hexbusFloppyChanged, which reads slot 8 to see whether a controller keeps
    // the floppy rows, so it comes after the slots are refilled.
    if (!layout.keepHexbusChecks) {
        setChecked(f.hexbusFloppy, false);
        setChecked(f.hexbusRs232, false);
    }
    f.hexbusFloppy.enabled = layout.hexbusFloppyEnabled;
    f.hexbusRs232.enabled = false;

    // Second is the natural keyboard and First the emulated one, as configurationOf reads them.
    // With the keyboard choice off, neither button stays checked.
    const bool keyboard = layout.keyboard != machine::KeyboardMode::Off;
    if (!keyboard)
        f.keyboard.checked = Pair::Neither;
    else
        setPaired(f.keyboard, layout.keyboard == machine::KeyboardMode::Natural ? Pair::Second : Pair::First, true);
    f.keyboard.firstEnabled = f.keyboard.secondEnabled = keyboard;

    f.bridge.enabled = false;
    f.bootRomShown = layout.bootRomBox;
}

// Only the Geneve's srom follows this list; for the other systems a change here must not replace
// the one systemChosen set.
void Rules::bootRomChosen() {
    if (m_form.system.text() == machine::geneve9640)
        m_form.srom = machine::bootRomSrom(m_form.bootRom.current);
}

// The expansion box's slots.

bool Rules::slotTakes(int slot, const QString &card) const {
    // The card is taken when it has an option word for this system and MAME. The answer depends on
    // m_form.srom, so the system must be set before the slots are judged.
    return !machine::slotOption(m_form.srom, slot, card, m_offers).word.isEmpty();
}

bool Rules::tipiChosen() const {
    for (int n = 3; n <= 6; ++n)
        if (m_form.slot[n].text() == machine::tipiCard)
            return true;
    return false;
}

void Rules::slotChosen(int slot) {
    switch (slot) {
    case 3:
        slot3Chosen();
        break;
    case 4:
    case 5:
    case 6:
        tipiSlotChosen(slot);
        break;
    case 7:
        slot7Chosen();
        break;
    case 8:
        slot8Chosen();
        break;
    default:
        break;
    }
}

// Slots 4 to 6: a TIPI card may come or go.
void Rules::tipiSlotChosen(int slot) {
    // The rows follow first, since this slot may have lost the only TIPI card or gained the first
    // one. While another of slots 3 to 6 still holds one, they stay open.
    tipiRowsFollow();
    if (m_form.slot[slot].text() == machine::tipiCard && slotTakes(slot, machine::tipiCard))
        tipiCardChoice(slot);
}

void Rules::slot3Chosen() {
    FormState &f = m_form;
    const QString text = f.slot[3].text();
    // tipiRowsFollow opens the host field for any TIPI card; connectionClicked then closes it
    // again if this computer is the chosen connection.
    tipiRowsFollow();
    // The connection choice is open only while a TIPI card is chosen.
    if (tipiChosen())
        connectionClicked();
    // Any card but the RS232 card leaves the serial bridge and the print job without their port.
    f.printJob.enabled = false;
    f.bridge.enabled = false;
    if (noCard(text))
        return;
    if (text == machine::tipiCard && slotTakes(3, text))
        tipiCardChoice(3);
    if (text == machine::rs232Card && slotTakes(3, text)) {
        f.bridge.enabled = true;
        f.printJob.enabled = true;
        // On the other card tables the port list is left to bridgeChanged, which opens it when the
        // box is checked.
        if (machine::cardTableForSrom(f.srom) == machine::CardTable::HomeComputer)
            f.bridgePort.enabled = true;
    }
}

void Rules::slot7Chosen() {
    const QString text = m_form.slot[7].text();
    if (noCard(text)) {
        setIdeRows(false);
        setScsiRows(false);
        if (machine::cardTableForSrom(m_form.srom) == machine::CardTable::Evpc)
            slots7And8Emptied();
        return;
    }
    if (text == machine::ideCard)
        ideChosen();
    else if (text == machine::scsiCard)
        scsiCard();
}

void Rules::slot8Chosen() {
    m_ran.slot8 = true;
    // ss8 is empty while the rules below run and takes the slot's text at the end, even when that
    // text is the select entry.
    m_form.ss8.clear();
    if (noCard(m_form.slot[8].text())) {
        setHfdcRows(false);
        setIdeRows(false);
        closeFloppyRows();
        for (int n = 1; n <= 4; ++n)
            clear(m_form.driveType[n]);
    } else {
        slot8Controller();
    }
    m_form.ss8 = m_form.slot[8].text();
}

// Safe to repeat for the image names of the drives the card has, but not for their types: each run
// refills the type lists and selects the default again. Callers that keep or load drive types must
// do so afterwards. A text that is no controller card changes nothing.
void Rules::slot8Controller() {
    const machine::ControllerCard *card = machine::controllerCard(m_form.slot[8].text());
    if (!card || card->handler == machine::Controller::None)
        return;
    if (card->handler == machine::Controller::Hfdc)
        hfdcChosen();
    else
        setUpController(card->handler);
}

// Slot 7 of the EVPC system emptied: the drives lose their images unless a controller still holds them.
void Rules::slots7And8Emptied() {
    // This is called with no card in slot 7, so a text other than the select entry is the empty
    // one, of a list without a current item. Only then do the HFDC and floppy rows close whatever
    // slot 8 holds.
    if (m_form.slot[7].text() != machine::selectItem) {
        setHfdcRows(false);
        closeFloppyRows();
    }
    const QString slot8 = m_form.slot[8].text();
    if (slot8.isEmpty() || slot8 == machine::selectItem) {
        for (int n = 1; n <= 3; ++n)
            m_form.hfdc[n].path.text.clear();
        closeFloppyRows();
    }
}

// The card's floppy rows; the HFDC's hard disk rows open with the HFDC only.
void Rules::setUpController(machine::Controller handler) {
    const machine::ControllerCard *card = machine::controllerCard(m_form.slot[8].text());
    if (card && card->handler == handler) {
        setUpFloppyDrives(card->drives(), card->driveTypes);
        setHfdcRows(card->handler == machine::Controller::Hfdc);
    }
}

// The card is looked up by its fixed name and used without a test, so the catalogue must list the
// HFDC.
void Rules::hfdcController() {
    const machine::ControllerCard *card = machine::controllerCard(machine::hfdcCard);
    setUpFloppyDrives(card->drives(), card->driveTypes);
    setHfdcRows(true);
}

void Rules::hfdcChosen() {
    if (m_form.slot[8].text() == machine::hfdcCard) {
        hfdcController();
        setIdeRows(false);
        setScsiRows(false);
    }
    // The block above closed the IDE rows for the HFDC; an IDE card in slot 7 opens them again.
    // Closing emptied their paths, which is why keepFrom puts the names back after the slots.
    if (m_form.slot[7].text() == machine::ideCard)
        setIdeRows(true);
}

void Rules::ideChosen() {
    if (m_form.slot[7].text() == machine::ideCard) {
        setIdeRows(true);
        setScsiRows(false);
    }
    // An HFDC in slot 8 keeps its rows beside the IDE card; with any other choice there, the hard
    // disk rows of the HFDC close.
    if (m_form.slot[8].text() == machine::hfdcCard) {
        hfdcController();
    } else {
        setScsiRows(false);
        setHfdcRows(false);
    }
}

void Rules::scsiCard() {
    if (m_form.slot[7].text() == machine::scsiCard) {
        setScsiRows(true);
        setIdeRows(false);
        setHfdcRows(false);
    }
    // This must follow the block above, which closed the HFDC's rows. They open again with empty
    // paths, and the floppy types return to the default.
    if (m_form.slot[8].text() == machine::hfdcCard)
        hfdcController();
}

// Floppy and hard disk rows.

void Rules::setFloppyRowEnabled(int drive, bool enabled) {
    m_form.driveType[drive].enabled = enabled;
    m_form.floppy[drive].path.enabled = enabled;
    m_form.floppy[drive].chooseEnabled = enabled;
    m_form.floppy[drive].clearEnabled = enabled;
}

void Rules::closeFloppyRows() {
    for (int n = 1; n <= 4; ++n) {
        m_form.floppy[n].path.text.clear();
        setFloppyRowEnabled(n, false);
    }
}

// Every drive of the card gets its own copy of the list with "525dd" selected; image names stay,
// except on drives the card does not have.
void Rules::setUpFloppyDrives(int drives, const QStringList &types) {
    for (int n = 1; n <= 4; ++n)
        clear(m_form.driveType[n]);
    for (int n = 1; n <= 4; ++n) {
        // With a card of three drives, rows 1 to 3 open and get the list, while row 4 closes and
        // loses its image. The lists were cleared first, because addItems would otherwise append
        // to the old types.
        const bool present = n <= drives;
        setFloppyRowEnabled(n, present);
        if (present) {
            addItems(m_form.driveType[n], types);
            setCurrent(m_form.driveType[n], m_form.driveType[n].find(machine::defaultDriveType));
        } else {
            m_form.floppy[n].path.text.clear();
        }
    }
}

// Opens or closes rows first..N-1; a closed row loses its path.
template <size_t N> void Rules::setHardDiskRows(std::array<Row, N> &rows, int first, bool open) {
    for (size_t n = first; n < N; ++n) {
        if (!open)
            rows[n].path.text.clear();
        rows[n].path.enabled = open;
        rows[n].chooseEnabled = open;
        rows[n].clearEnabled = open;
    }
}

void Rules::setHfdcRows(bool open) {
    setHardDiskRows(m_form.hfdc, 1, open);
}

void Rules::setIdeRows(bool open) {
    setHardDiskRows(m_form.ide, 1, open);
}

void Rules::setScsiRows(bool open) {
    // SCSI rows are numbered by their ID from 0, while the HFDC and IDE rows count from 1 and
    // leave element 0 alone.
    setHardDiskRows(m_form.scsi, 0, open);
}

// The Hexbus floppy unit's two drives use floppy rows 1 and 2. With a slot-8 controller (TI-99/8) the
// rows belong to the controller as well, so the box neither closes its rows 3 and 4 nor empties its lists.
void Rules::hexbusFloppyChanged() {
    m_ran.hexbusFloppy = true;
    FormState &f = m_form;
    const bool controller =
        machine::cardTableForSrom(f.srom) != machine::CardTable::None && machine::controllerCard(f.slot[8].text());
    if (f.hexbusFloppy.checked) {
        const int rows = controller ? 2 : 4; // rows 3 and 4 stay as the controller set them
        for (int n = 1; n <= rows; ++n)
            setFloppyRowEnabled(n, n <= 2);
        // An empty list gets the default type as its current item. A list the controller has
        // filled keeps its selection and gains this entry at its end.
        addItems(f.driveType[1], {machine::defaultDriveType});
        addItems(f.driveType[2], {machine::defaultDriveType});
        return;
    }
    // Running the controller's rule again rebuilds its rows and type lists, which also drops the
    // entry added while the box was checked.
    if (controller) {
        slot8Controller();
        return;
    }
    // The rows only close here: their image names stay, unlike in closeFloppyRows.
    for (int n = 1; n <= 4; ++n)
        setFloppyRowEnabled(n, false);
    clear(f.driveType[1]);
    clear(f.driveType[2]);
}

void Rules::hexbusRs232Changed() {
    QTextStream(stdout) << (m_form.hexbusRs232.checked ? "checked" : "unchecked") << '\n';
}

// Cartridges.

void Rules::cartModeChosen() {
    const int open = machine::cartridgeRowsOpen(m_form.cartMode.text());
    // A mode that opens no rows leaves the rows and their names untouched. With a mode that opens
    // two, rows 1 and 2 open, 3 and 4 close, and all four names are emptied.
    if (open == 0)
        return;
    for (int n = 1; n <= 4; ++n) {
        m_form.cart[n].path.enabled = n <= open;
        m_form.cart[n].chooseEnabled = n <= open;
        m_form.cart[n].clearEnabled = n <= open;
    }
    for (int n = 1; n <= 4; ++n)
        m_form.cart[n].path.text.clear();
}

// Options.

void Rules::bridgeChanged() {
    FormState &f = m_form;
    if (f.bridge.checked) {
        f.bridgeWanted = true;
        // The select entry goes in alone first, so that it becomes the current item; the ports
        // added after it do not move the selection. The test for an empty function matters, as
        // calling one would throw.
        addItems(f.bridgePort, {machine::selectItem});
        f.bridgePort.enabled = true;
        addItems(f.bridgePort, m_serialPorts ? m_serialPorts() : QStringList());
    } else {
        clear(f.bridgePort);
        f.bridgePort.enabled = false;
        f.bridgeWanted = false;
    }
}

void Rules::keyboardClicked() {
    if (m_form.keyboard.checked == Pair::First)
        setPaired(m_form.keyboard, Pair::Second, false);
    if (m_form.keyboard.checked == Pair::Second)
        setPaired(m_form.keyboard, Pair::First, false);
}

// With neither button checked, the last choice is kept.
void Rules::screenClicked() {
    if (m_form.screen.checked == Pair::First)
        m_form.lastWindowed = false;
    if (m_form.screen.checked == Pair::Second)
        m_form.lastWindowed = true;
}

// The TIPI card's connection.

void Rules::tipiRowsFollow() {
    const bool open = tipiChosen();
    m_form.connection.firstEnabled = m_form.connection.secondEnabled = open;
    // Only the host's text goes with the last TIPI card; the checked button stays, but cannot be
    // clicked.
    if (!open)
        setText(m_form.tipiHost, QString());
    m_form.tipiHost.enabled = open;
}

void Rules::connectionClicked() {
    if (m_form.connection.checked == Pair::First) {
        setText(m_form.tipiHost, QString());
        m_form.tipiHost.enabled = false;
    }
    // Each run writes the name "TIPI" over the host's text, so a name to be kept must be set after
    // it, as keepFrom does.
    if (m_form.connection.checked == Pair::Second) {
        m_form.tipiHost.enabled = true;
        setText(m_form.tipiHost, QStringLiteral("TIPI"));
    }
}

void Rules::tipiConnectionSet() {
    if (m_form.tipiWanted == TipiConnection::ThisComputer)
        m_form.connection.checked = Pair::First;
    else if (m_form.tipiWanted == TipiConnection::NamedHost)
        m_form.connection.checked = Pair::Second;
}

void Rules::tipiCardChoice(int slot) {
    // The connection a favorite asked for goes first; if it asked for none, the button already
    // checked stays.
    tipiConnectionSet();
    // A favorite saved without a TIPI card stores no connection; the card must still reach the command, so
    // it takes the start value, this computer.
    if (m_form.connection.checked == Pair::Neither)
        m_form.connection.checked = Pair::First;
    // The card choice and the host change write the same step, so whichever happened last is what
    // a slot remembers.
    m_form.tipiStep[slot] = machine::TipiStep::CardChoice;
}

void Rules::tipiHostChanged() {
    if (machine::cardTableForSrom(m_form.srom) == machine::CardTable::None)
        return;
    if (m_form.connection.checked == Pair::Neither)
        return;
    // Each slot with a TIPI card is marked, not only the one chosen last.
    for (int n = 3; n <= 6; ++n)
        if (m_form.slot[n].text() == machine::tipiCard)
            m_form.tipiStep[n] = machine::TipiStep::HostChange;
}

// Favorites.

void Rules::loadFavorite(const saved::StoredFavorite &f, QList<saved::SkippedElement> *skipped) {
    // In this order: the shared values, the controllers of the cards shown now, the elements step by step
    // (saved::Step says why in that order), the TIPI slots' host step, the RS232 card's box.
    if (f.sbe)
        m_form.bridgeWanted = *f.sbe == 1;
    // The wish is stored before the slots are loaded, because tipiCardChoice reads it as soon as a
    // slot gets the TIPI card.
    if (f.tipiemu)
        m_form.tipiWanted = tipiConnection(*f.tipiemu);

    // The drive rows of the cards on the form: before the slots, as a slot that keeps its card runs no
    // rule; after them, as the slot-8 controller's rule closes the SCSI card's rows that slot 7 opened.
    const auto driveRows = [this] {
        slot8Controller();
        if (m_form.slot[7].text() == machine::scsiCard)
            scsiCard();
    };
    driveRows();

    const QHash<QString, Named> parts = namedParts(m_form);
    const auto load = [&](const saved::Element &e, const auto &value) {
        using saved::Kind;
        if (e.kind == Kind::Connection) {
            // The stored value has already gone into tipiWanted above; here it matters only that
            // the element is there.
            if (value)
                tipiConnectionSet();
            return;
        }
        // A name the form lacks gives null pointers, which are not tested below: each element must
        // name a part of the kind its value needs.
        const Named part = parts.value(e.widgetName());
        if constexpr (isNumber<decltype(value)>) {
            // An element the favorite does not have leaves its widget as it is.
            if (!value)
                return;
            if (e.kind == Kind::Bridge) {
                // Any value but 1 unchecks and disables the box. Checking it fills the port list,
                // against which a stored port index is then tested.
                part.check->enabled = *value == 1;
                setChecked(*part.check, *value == 1);
            } else if (fitsList(*part.combo, *value)) {
                setCurrent(*part.combo, *value);
            } else {
                // The list keeps its present item, and the caller learns which element was passed
                // over; `skipped` must not be null.
                skipped->append(
                    {e.tagName(), QStringLiteral("holds %1, which is not an item of its list").arg(*value)});
            }
        } else if (value) {
            setText(*part.field, *value);
        }
    };
    // Every step walks all the rows and loads only its own, so the order comes from the step
    // numbers and not from the rows. Rows of one step load in the order forEachRow gives them.
    for (int step = int(saved::Step::System); step <= int(saved::Step::Connection); ++step) {
        saved::forEachRow(f, [&](const saved::Element &e, const auto &value) {
            if (int(e.step) == step)
                load(e, value);
        });
        // This selects the default drive type again, so it must not run after the stored types are
        // loaded.
        if (step == int(saved::Step::Slots))
            driveRows();
    }
    // Called directly because setText runs no rule for an unchanged host; the TIPI slots need
    // their host step in that case too.
    tipiHostChanged();

    // A stored bridge value other than 1 has disabled the box, but with the RS232 card in slot 3
    // the user must still be able to check it.
    if (m_form.slot[3].text() == machine::rs232Card)
        m_form.bridge.enabled = true;
}

void Rules::resetForm() {
    FormState &f = m_form;
    // If the first system is already current, no rule runs. The parts below are therefore reset
    // one by one instead of relying on setUpSystem.
    setCurrent(f.system, 0);
    setChecked(f.bridge, false);
    // Unchecking the bridge has emptied the port list, in which case 0 falls outside it and the
    // list stays without an item.
    setCurrent(f.bridgePort, 0);
    setCurrent(f.bootRom, 0);
    for (int n = 1; n <= 4; ++n) {
        f.floppy[n].path.text.clear();
        clear(f.driveType[n]);
    }
    for (int n = 1; n <= 4; ++n) {
        f.cart[n].path.text.clear();
        f.cart[n].path.enabled = false;
    }
    clear(f.cartMode);
    for (int n = 0; n <= 6; ++n) {
        f.scsi[n].path.text.clear();
        f.scsi[n].path.enabled = false;
        f.scsi[n].clearEnabled = false;
        f.scsi[n].chooseEnabled = false;
    }
    f.connection = Pair{Pair::Neither, false, false};
    setText(f.tipiHost, QString());
    f.tipiHost.enabled = false;
}

// A plain copy that runs no rule. Lists are passed on by their text, not their index, and rows are
// copied whether they are open or closed.
launch::Configuration configurationOf(const FormState &s) {
    launch::Configuration f;
    f.srom = s.srom;
    f.ss8 = s.ss8;
    f.lastWindowed = s.lastWindowed;
    for (int n = 2; n <= 8; ++n)
        f.slotCard[n] = s.slot[n].text();
    f.tipiThisComputer = s.connection.checked == Pair::First;
    f.tipiNamedHost = s.connection.checked == Pair::Second;
    f.tipiHost = s.tipiHost.text;
    f.tipiStep = s.tipiStep;
    f.printJobChecked = s.printJob.checked;

    launch::GeneralForm &g = f.general;
    g.system = s.system.text();
    g.uiKey = s.uiKey.text();
    g.emulatedKeyboard = s.keyboard.checked == Pair::First;
    g.fullscreen = s.screen.checked == Pair::First;
    g.windowed = s.screen.checked == Pair::Second;
    g.serialBridge = s.bridge.checked;
    g.cartMode = s.cartMode.text();
    for (int n = 1; n <= 4; ++n)
        g.cartField[n] = s.cart[n].path.text;
    g.cartFolder = s.cartFolder.text;
    g.joystick = s.joystick.text();
    g.mouse = s.mouse.text();

    f.floppy.diskFolder = s.diskFolder.text;
    f.floppy.hexbusFloppy = s.hexbusFloppy.checked;
    for (int n = 1; n <= 4; ++n) {
        f.floppy.type[n] = s.driveType[n].text();
        f.floppy.image[n] = s.floppy[n].path.text;
    }

    // These reuse the slot texts copied above, so the slot loop must come first.
    f.disks.slot7Card = f.slotCard[7];
    f.disks.slot8Card = f.slotCard[8];
    for (int n = 1; n <= 2; ++n)
        f.disks.ide[n] = s.ide[n].path.text;
    for (int n = 1; n <= 3; ++n)
        f.disks.hfdc[n] = s.hfdc[n].path.text;
    for (int id = 0; id <= 6; ++id)
        f.disks.scsi[id] = s.scsi[id].path.text;
    return f;
}

saved::Favorite favoriteOf(const FormState &form) {
    // namedParts hands out pointers that can be written through, so it needs a form that is not
    // const; the copy is only read.
    FormState copy = form;
    const QHash<QString, Named> parts = namedParts(copy);
    saved::Favorite favorite;
    saved::forEachRow(favorite, [&](const saved::Element &e, auto &member) {
        using saved::Kind;
        if constexpr (isNumber<decltype(member)>) {
            const Named part = parts.value(e.widgetName());
            if (e.kind == Kind::Bridge) {
                member = part.check->checked ? 1 : 0;
                return;
            }
            const int index = part.combo->current;
            // A port's index counts only while the bridge is checked; otherwise 0 is stored.
            if (e.kind == Kind::BridgePort)
                member = form.bridge.checked ? index : 0;
            else if (e.kind == Kind::IndexOrZero || e.kind == Kind::DriveType)
                member = qMax(0, index);
            else
                member = index;
        } else if (e.kind == Kind::Connection) {
            // Neither button gives an empty text, which tipiConnection reads back as no
            // connection.
            member = form.connection.checked == Pair::First    ? QStringLiteral("0")
                     : form.connection.checked == Pair::Second ? QStringLiteral("1")
                                                               : QString();
        } else {
            member = parts.value(e.widgetName()).field->text;
        }
    });
    return favorite;
}

namespace {

// "1–2, 4": runs of numbers as ranges.
QString numberRuns(const QList<int> &numbers) {
    QStringList runs;
    for (int i = 0; i < numbers.size();) {
        // The numbers must be ascending. For 1, 2, 4 the first run extends to index 1 and gives
        // 1–2, and the next starts at index 2 and gives 4 alone.
        int j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        runs << (j == i ? QString::number(numbers[i]) : QStringLiteral("%1\u2013%2").arg(numbers[i]).arg(numbers[j]));
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}

template <size_t N>
void addEmptied(QStringList *parts, const char *one, const char *several, const std::array<Row, N> &before,
                const std::array<Row, N> &after, int first) {
    QList<int> emptied;
    // A row counts when it had a path and now has none; a path replaced by another does not. The
    // loop runs upwards, giving numberRuns the ascending order it needs.
    for (size_t n = first; n < N; ++n)
        if (!before[n].path.text.isEmpty() && after[n].path.text.isEmpty())
            emptied << int(n);
    // Floppy rows 1, 2 and 4 emptied give "floppy drives 1–2, 4"; row 3 alone gives "floppy drive
    // 3".
    if (!emptied.isEmpty())
        *parts << QStringLiteral("%1 %2").arg(QLatin1String(emptied.size() == 1 ? one : several), numberRuns(emptied));
}

} // namespace

QString emptiedParts(const FormState &before, const FormState &after) {
    QStringList parts;
    for (int n = 2; n <= 8; ++n) {
        const QString card = before.slot[n].text();
        // A card replaced by another counts as lost too, not only an emptied slot.
        if (!noCard(card) && after.slot[n].text() != card)
            parts << QStringLiteral("the %1 in slot %2").arg(card).arg(n);
    }
    if (before.hexbusFloppy.checked && !after.hexbusFloppy.checked)
        parts << QStringLiteral("the Hexbus floppy drive unit");
    if (before.hexbusRs232.checked && !after.hexbusRs232.checked)
        parts << QStringLiteral("the Hexbus RS232 unit");
    // All the emptied rows enter the list as one phrase, already joined, and only if there are
    // any.
    const QString rows = emptiedRows(before, after);
    if (!rows.isEmpty())
        parts << rows;
    return launch::joinedAnd(parts);
}

QString emptiedRows(const FormState &before, const FormState &after) {
    QStringList parts;
    addEmptied(&parts, "cartridge", "cartridges", before.cart, after.cart, 1);
    addEmptied(&parts, "floppy drive", "floppy drives", before.floppy, after.floppy, 1);
    addEmptied(&parts, "HFDC hard disk", "HFDC hard disks", before.hfdc, after.hfdc, 1);
    addEmptied(&parts, "IDE hard disk", "IDE hard disks", before.ide, after.ide, 1);
    addEmptied(&parts, "SCSI hard disk", "SCSI hard disks", before.scsi, after.scsi, 0);
    return launch::joinedAnd(parts);
}

} // namespace form
