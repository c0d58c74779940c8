/*
 * Turns the systems, cards and disk controllers chosen on the form into MAME option names and
 * words, from constant tables. A system is found by its display text or its srom, and its row then
 * selects the card table, the slot item lists and the option prefixes used by the other lookups.
 * Card choices pass through optionWords into slotOption or cardOption, which compare the built-in
 * words with what the installed MAME offers; hardDiskDrives builds on that result. Lookups that
 * return pointers point into the static tables, so the caller frees nothing and must expect null
 * for no match.
 */
#include "machine/catalogue.h"

#include <algorithm>
#include <array>

namespace machine {

namespace {

// Both prefixes carry the dash of a command line option and end in a colon, so "slot3" can be
// appended directly. Lookups in the learned options cut the dash with mid(1), which relies on it
// being exactly one character.
const QString peb = QStringLiteral("-peb:");
const QString ioportPeb = QStringLiteral("-ioport:peb:");

// The Geneve's boot ROMs by the names MAME gives its BIOS sets (a number would be read as an index), with the
// texts of the boot ROM box, which are MAME's descriptions of the same sets.
struct BootRom {
    const char *name, *description;
};
// The position in this table is the index that bootRomSrom takes and bootRomIndex returns, so
// reordering changes the meaning of an index. The front entry also supplies the srom of the
// geneve9640 row in systems().
const std::array<BootRom, 3> geneveBootRoms = {{
    {"0.98", "Geneve Boot ROM 0.98 (1987)"},
    {"1.00", "Geneve Boot ROM 1.00 (1990)"},
    {"2.00", "Geneve Boot ROM 2.00 (2021)"},
}};
const QString geneveDriver = QStringLiteral("geneve");
const QString biosOption = QStringLiteral("-bios");

// A boot ROM's srom is more than a driver name: for the first entry it is "geneve -bios 0.98".
// bootRomIndex compares against exactly this text, so the spacing matters.
QString bootRomSromOf(const BootRom &rom) {
    return QStringLiteral("%1 %2 %3").arg(geneveDriver, biosOption, QLatin1String(rom.name));
}

// Card item texts.
const QString forti = QStringLiteral("FORTi Sound Card");
const QString memex = QStringLiteral("Geneve Memory Expansion Card");
const QString horizon = QStringLiteral("Horizon 4000 Ramdisk");
const QString sid = QStringLiteral("SID Master 99");
const QString speech = QStringLiteral("TI-99 Speech Synthesizer Adapter Card");
const QString pgram = QStringLiteral("PGRAM(+) memory card");
const QString pcode = QStringLiteral("TI-99 P-CODE Card");
const QString mexp = QStringLiteral("Myarc Memory Expansion Card MEXP-1");
const QString sams = QStringLiteral("SuperAMS Memory Expansion Card");
const QString mem32k = QStringLiteral("TI-99 32k Memory Expansion Card");
const QString hsgpl = QStringLiteral("SNUG High-Speed GPL Card");
const QString evpc = QStringLiteral("SNUG Enhanced Video Processor Card");
const QString corcomp = QStringLiteral("CorComp Disk Controller Card");
const QString corcompA = QStringLiteral("CorComp Disk Controller Card REV A");
const QString myarcFdc = QStringLiteral("Myarc Disk Controller Card");

// A set of slots as bits (bit n is slot n).
using Slots = unsigned;
// Both ends are included: in(2, 4) sets bits 2, 3 and 4, which is 4 + 8 + 16 = 28. A `from` above
// `to` gives 0, no slot at all.
constexpr Slots in(int from, int to) {
    Slots bits = 0;
    for (int n = from; n <= to; ++n)
        bits |= 1u << n;
    return bits;
}
constexpr Slots at(int n) {
    return 1u << n;
}

// Columns follow CardTable: Geneve, Sgcpu, HomeComputer, Evpc (CardTable::None has no column).
// `words` are the card's option names in the emulator, oldest first: a release that renames a card adds one
// here, and the command takes the first that the installed MAME offers in the slot.
struct CardRow {
    // A reference, not a copy: the named card text has to outlive the table. The text is also the
    // key cardRow compares with.
    const QString &card;
    // A card with one name leaves the second entry null, so loops over the words have to test for
    // null.
    std::array<const char *, 2> words;
    // One mask per card table column. A 0 means the card has no option in any slot of that column,
    // whatever the item lists of the form show.
    std::array<Slots, 4> slots;
    // Slots in which slotFragment ends the option with an extra blank; an empty initializer means
    // none.
    std::array<Slots, 4> trailingBlank;
};

// Example: horizon in the Evpc column has the blank mask at(3) | in(5, 7), 8 + 224 = 232, so slots
// 3, 5, 6 and 7 get the trailing blank and slot 4 does not. The slot-8 controllers have no row
// here; cardOption takes them from controllerCards. The array size must follow when a row is
// added.
const std::array<CardRow, 16> cardRows = {{
    {memex, {"memex"}, {in(2, 7), in(2, 6), 0, 0}, {}},
    {horizon, {"horizon"}, {in(2, 7), in(2, 7), in(3, 7), in(3, 7)}, {0, 0, at(3), at(3) | in(5, 7)}},
    {speech, {"speech", "speechadapter"}, {in(2, 7), in(2, 7), in(3, 7), in(3, 7)}, {}},
    {sid, {"sidmaster"}, {in(2, 7), in(2, 7), in(2, 7), in(3, 7)}, {}},
    {evpc, {"evpc"}, {at(2), at(2), 0, at(2)}, {}},
    {mexp, {"myarcmem"}, {0, in(3, 6), in(2, 3), in(3, 7)}, {}},
    {sams, {"samsmem"}, {0, in(3, 6), at(2), in(3, 7)}, {}},
    {mem32k, {"32kmem"}, {0, 0, in(2, 3), in(3, 7)}, {}},
    {pcode, {"pcode"}, {0, in(3, 6), in(3, 7), in(3, 7)}, {}},
    {hsgpl, {"hsgpl"}, {0, in(3, 6), at(5), in(3, 6)}, {}},
    {rs232Card, {"tirs232"}, {at(3), at(3), at(3), at(3)}, {}},
    {tipiCard, {"tipi"}, {in(3, 6), in(3, 6), in(3, 6), in(3, 6)}, {}},
    {ideCard, {"ide"}, {at(7), at(7), at(7), at(7)}, {}},
    {scsiCard, {"whtscsi"}, {at(7), at(7), at(7), at(7)}, {}},
    {forti, {"forti"}, {in(2, 7), at(7), in(3, 7), at(7)}, {}},
    {pgram, {"pgram"}, {0, 0, in(3, 6), in(3, 6)}, {}},
}};

// Needs the whole srom text to match: "geneve" without a BIOS option gives -1, as does the srom of
// another system.
int bootRomIndex(const QString &srom) {
    for (std::size_t i = 0; i < geneveBootRoms.size(); ++i)
        if (srom == bootRomSromOf(geneveBootRoms[i]))
            return int(i);
    return -1;
}

// Gives -1 for CardTable::None, so the result must be tested before it indexes `slots` or
// `trailingBlank`.
int column(CardTable table) {
    switch (table) {
    case CardTable::Geneve:
        return 0;
    case CardTable::Sgcpu:
        return 1;
    case CardTable::HomeComputer:
        return 2;
    case CardTable::Evpc:
        return 3;
    case CardTable::None:
        break;
    }
    return -1;
}

const CardRow *cardRow(const QString &card) {
    for (const CardRow &row : cardRows)
        if (row.card == card)
            return &row;
    return nullptr;
}

// Slot item lists per set, slots 2..8 (index 0 and 1 unused).
using SlotItemLists = std::array<QStringList, 9>;

// Slots 3 to 6 share one base list: slot 3 adds slot3Extra, slot 5 adds slot5Extra, and slots 4
// and 6 take it unchanged. The two empty lists in front keep the array index equal to the slot
// number.
SlotItemLists lists(const QStringList &slot2, const QStringList &slot4, const QString &slot3Extra,
                    const QString &slot5Extra, const QStringList &slot7, const QStringList &slot8) {
    return {
        QStringList(), QStringList(), slot2, slot4 + QStringList{slot3Extra}, slot4, slot4 + QStringList{slot5Extra},
        slot4,         slot7,         slot8};
}

// Filled by hand because the slots are grouped differently than in lists(): 2 and 7 share the
// base, 3 to 6 add the TIPI card, and only 3 has the RS232 card as well.
SlotItemLists geneveLists() {
    const QStringList base = {selectItem, forti, memex, horizon, sid, speech};
    SlotItemLists all;
    all[2] = all[7] = base;
    all[3] = base + QStringList{rs232Card, tipiCard};
    all[4] = all[5] = all[6] = base + QStringList{tipiCard};
    all[8] = QStringList{selectItem, corcomp, corcompA, hfdcCard, tiFdcCard};
    return all;
}

// The home lists serve both homeLists and ti998Lists, the evpc lists both evpcLists and
// sgcpuLists, so an edit here reaches two sets. They copy card texts defined above, which
// therefore have to stay above them. These lists decide only what the form shows; a card also
// needs its bits in cardRows, or a controllerCards entry for slot 8, to yield an option.
const QStringList homeSlot2 = {selectItem, mexp, sams, mem32k};
const QStringList homeSlot8 = {selectItem, corcomp, corcompA, myarcFdc, hfdcCard, tiFdcCard, bwgCard};
const QStringList evpcSlot2 = {selectItem, evpc};
const QStringList evpcSlot7 = {selectItem, forti, memex, horizon, ideCard, sid, speech};
const QStringList evpcSlot8 = {selectItem, corcomp, corcompA, hfdcCard, tiFdcCard, bwgCard};

SlotItemLists homeLists() {
    return lists(homeSlot2, {selectItem, forti, memex, horizon, pgram, sid, pcode, speech, tipiCard}, rs232Card, hsgpl,
                 {selectItem, forti, memex, horizon, ideCard, sid, speech, scsiCard}, homeSlot8);
}

SlotItemLists ti998Lists() {
    return lists(homeSlot2, {selectItem, forti, memex, horizon, pgram, pcode, speech, tipiCard}, rs232Card, hsgpl,
                 {selectItem, forti, memex, horizon, ideCard, sid, speech}, homeSlot8);
}

SlotItemLists evpcLists() {
    return lists(evpcSlot2, {selectItem, horizon, mexp, pgram, sid, hsgpl, sams, mem32k, pcode, speech}, rs232Card,
                 hsgpl, evpcSlot7, evpcSlot8);
}

SlotItemLists sgcpuLists() {
    return lists(evpcSlot2, {selectItem, horizon, mexp, pgram, sid, hsgpl, sams, pcode, speech}, rs232Card, hsgpl,
                 evpcSlot7, evpcSlot8);
}

// The sets are built once, on the first call, and handed out by reference for the rest of the run.
// SlotLists::None gives nine empty lists, without even "Select Item".
const SlotItemLists &slotItemLists(SlotLists set) {
    static const SlotItemLists none;
    static const SlotItemLists geneve = geneveLists();
    static const SlotItemLists home = homeLists();
    static const SlotItemLists ti998 = ti998Lists();
    static const SlotItemLists evpcSet = evpcLists();
    static const SlotItemLists sgcpu = sgcpuLists();
    switch (set) {
    case SlotLists::Geneve:
        return geneve;
    case SlotLists::HomeComputer:
        return home;
    case SlotLists::Ti998:
        return ti998;
    case SlotLists::Evpc:
        return evpcSet;
    case SlotLists::Sgcpu:
        return sgcpu;
    case SlotLists::None:
        break;
    }
    return none;
}

} // namespace

// The vector is built once and never changed, which keeps the System pointers returned by the
// lookups valid. The geneve9640 row stores the srom of the first boot ROM only; commandSystems
// maps the other ROMs to the same row through hasBootRom.
const QVector<System> &systems() {
    using F = Family;
    using T = CardTable;
    using L = SlotLists;
    using G = CommandGroup;
    const QString colorbus = QStringLiteral("-colorbus");
    static const QVector<System> all = {
        {QStringLiteral("TI-99/2 BASIC Computer (24 KiB ROM)"), QStringLiteral("ti99_224"), QString(), F::Ti992, false,
         false, T::None, L::None, G::Ti992, ioportPeb, QString()},
        {QStringLiteral("TI-99/2 BASIC Computer (32 KiB ROM)"), QStringLiteral("ti99_232"), QString(), F::Ti992, false,
         false, T::None, L::None, G::Ti992, ioportPeb, QString()},
        {QStringLiteral("TI-99/4 Home Computer US"), QStringLiteral("ti99_4"), ioportPeb, F::HomeComputer, true, false,
         T::HomeComputer, L::HomeComputer, G::Ti994a, ioportPeb, QString()},
        {QStringLiteral("TI-99/4 Home Computer EU"), QStringLiteral("ti99_4e"), ioportPeb, F::HomeComputer, true, false,
         T::HomeComputer, L::HomeComputer, G::Ti994a, ioportPeb, QString()},
        {QStringLiteral("TI-99/4A Home Computer US"), QStringLiteral("ti99_4a"), ioportPeb, F::HomeComputer, false,
         false, T::HomeComputer, L::HomeComputer, G::Ti994a, ioportPeb, QString()},
        {QStringLiteral("TI-99/4A Home Computer EU"), QStringLiteral("ti99_4ae"), ioportPeb, F::HomeComputer, false,
         false, T::HomeComputer, L::HomeComputer, G::Ti994a, ioportPeb, QString()},
        {QStringLiteral("TI-99/4A QI Home Computer US"), QStringLiteral("ti99_4qi"), ioportPeb, F::HomeComputer, false,
         false, T::HomeComputer, L::HomeComputer, G::Ti994a, ioportPeb, QString()},
        {QStringLiteral("TI-99/8 Home Computer US"), QStringLiteral("ti99_8"), ioportPeb, F::Ti998, false, false,
         T::HomeComputer, L::Ti998, G::Ti998, ioportPeb, QString()},
        {QStringLiteral("TI-99/8 Home Computer EU"), QStringLiteral("ti99_8e"), ioportPeb, F::Ti998, false, false,
         T::HomeComputer, L::Ti998, G::Ti998, ioportPeb, QString()},
        {QStringLiteral("TI-99/4A With EVPC US"), QStringLiteral("ti99_4ev"), ioportPeb, F::EvpcSgcpu, false, false,
         T::Evpc, L::Evpc, G::Ti994a, ioportPeb, QStringLiteral("-ioport:peb:slot2:evpc:colorbus")},
        {QStringLiteral("TI-99/4P (aka SGCPU)"), QStringLiteral("ti99_4p"), peb, F::EvpcSgcpu, false, false, T::Sgcpu,
         L::Sgcpu, G::Sgcpu, peb, QStringLiteral("-peb:slot2:evpc:colorbus")},
        {geneve9640, bootRomSromOf(geneveBootRoms.front()), peb, F::Geneve, false, true, T::Geneve, L::Geneve,
         G::Geneve, peb, colorbus},
        {QStringLiteral("Myarc Geneve 9640 (GenMod)"), QStringLiteral("genmod"), peb, F::Geneve, false, false,
         T::Geneve, L::Geneve, G::Geneve, peb, colorbus},
    };
    return all;
}

namespace {

// What a family opens on the form besides its item lists.
struct FamilyForm {
    Family family;
    bool joystick;
    bool mouse;
    bool cartridgePort;
    bool hexbusFloppy;
    KeyboardMode keyboard;
    bool expansionBox;
};

// One row per family that systems() uses. The first row doubles as the fallback in systemLayout,
// so its place matters.
const FamilyForm familyForms[] = {
    {Family::Ti992, false, false, false, true, KeyboardMode::Off, false},
    {Family::HomeComputer, true, true, true, false, KeyboardMode::Emulated, true},
    {Family::Ti998, true, false, true, true, KeyboardMode::Natural, true},
    {Family::EvpcSgcpu, true, true, true, false, KeyboardMode::Emulated, true},
    {Family::Geneve, true, true, false, false, KeyboardMode::Off, true},
};

} // namespace

// Joins the family's row with the item lists of the system. With no system the layout keeps its
// default values except for refillSlots, and slotItems then supplies the single item for the
// slots.
SystemLayout systemLayout(const System *system) {
    SystemLayout layout;
    if (!system) {
        layout.refillSlots = true; // with "Select Item" alone
        return layout;
    }
    // Starts from the first row so that `form` is never null, even for a family without a row of
    // its own.
    const FamilyForm *form = &familyForms[0];
    for (const FamilyForm &f : familyForms) {
        if (f.family == system->family)
            form = &f;
    }
    layout.chosen = true;
    layout.joystickItems = joystickItems(system);
    layout.mouseItems = mouseItems(system);
    layout.joystickEnabled = form->joystick;
    // The TI-99/4 rows share the HomeComputer family with the TI-99/4A, whose form row opens the
    // mouse. The ti994 flag closes it again for them: ti99_4 gets false, ti99_4a true.
    layout.mouseEnabled = form->mouse && !system->ti994;
    layout.cartridgePort = form->cartridgePort;
    layout.refillCartridgeModes = true;
    layout.cartridgeModes = cartridgeModes(system);
    // A family without an expansion box gets neither a refill nor open slots, so for Ti992 the
    // slot lists are not marked for refilling.
    layout.refillSlots = form->expansionBox;
    layout.slotsEnabled = form->expansionBox;
    layout.keepHexbusChecks = system->family == Family::Ti992;
    layout.hexbusFloppyEnabled = form->hexbusFloppy;
    layout.keyboard = form->keyboard;
    layout.bootRomBox = system->hasBootRom;
    return layout;
}

const System *systemByDisplay(const QString &display) {
    for (const System &system : systems())
        if (system.display == display)
            return &system;
    return nullptr;
}

// The empty display text switches off the second search in commandSystems, leaving only the match
// by srom.
const System *systemBySrom(const QString &srom) {
    return commandSystems(srom, QString()).driver;
}

// Finds two systems in one pass, each independent of the other: `driver` by srom and `chosen` by
// display text. The first match wins, and an empty text matches nothing. Example: "geneve -bios
// 2.00" equals no stored srom, but it is a known boot ROM, so the row with hasBootRom becomes the
// driver; "genmod" is found by its own srom.
CommandSystems commandSystems(const QString &srom, const QString &display) {
    CommandSystems found;
    const bool bootRom = !srom.isEmpty() && bootRomIndex(srom) >= 0;
    for (const System &system : systems()) {
        if (!found.driver && !srom.isEmpty() && (system.srom == srom || (system.hasBootRom && bootRom)))
            found.driver = &system;
        if (!found.chosen && !display.isEmpty() && system.display == display)
            found.chosen = &system;
    }
    return found;
}

// The reverse of bootRomIndex: 1 gives "geneve -bios 1.00", and an index outside the table gives
// an empty string.
QString bootRomSrom(int index) {
    return index >= 0 && index < int(geneveBootRoms.size()) ? bootRomSromOf(geneveBootRoms[std::size_t(index)])
                                                            : QString();
}

// Adapts a boot ROM srom to the BIOS sets the installed MAME lists. Any other srom, or an empty
// set list, returns the text unchanged, since there is nothing to compare. `lacking` is written
// only when the ROM is not found, so a caller must clear it beforehand if it reuses the string.
QString bootRomSromFor(const QString &srom, const EmulatorOffers &offers, QString *lacking) {
    const int index = bootRomIndex(srom);
    if (index < 0 || offers.biosSets.isEmpty())
        return srom;
    const BootRom &rom = geneveBootRoms[std::size_t(index)];
    // The description is tried first because it identifies the ROM even where the set goes by a
    // different name; the name from the installed MAME then replaces the built-in one.
    for (const BiosSet &set : offers.biosSets)
        if (set.description == QLatin1String(rom.description))
            return QStringLiteral("%1 %2 %3").arg(geneveDriver, biosOption, set.name);
    // Releases before the 2.00 ROM describe the others without their year.
    for (const BiosSet &set : offers.biosSets)
        if (set.name == QLatin1String(rom.name))
            return srom;
    // Neither description nor name was found. The bare driver is returned, so MAME starts with its
    // default BIOS instead of being given a set it does not know, and the caller can report the
    // missing ROM by its description.
    if (lacking)
        *lacking = QLatin1String(rom.description);
    return geneveDriver;
}

QString hardDiskPrefixForSrom(const QString &srom) {
    return hardDiskPrefixOf(systemBySrom(srom));
}

QString slotPrefixForSrom(const QString &srom) {
    return slotPrefixOf(systemBySrom(srom));
}

// An unknown system still gets the "-ioport:peb:" prefix here, whereas slotPrefixOf gives an empty
// one, on which cardOption returns no option for slot 8.
QString hardDiskPrefixOf(const System *system) {
    return system ? system->hardDiskPrefix : ioportPeb;
}

QString slotPrefixOf(const System *system) {
    return system ? system->slotPrefix : QString();
}

CardTable cardTableForSrom(const QString &srom) {
    const System *system = systemBySrom(srom);
    return system ? system->cardTable : CardTable::None;
}

Family familyOf(const QString &display) {
    const System *system = systemByDisplay(display);
    return system ? system->family : Family::Empty;
}

// The handset is tied to the ti994 flag, not to the family, so the TI-99/4A rows of the same
// family get two items and the TI-99/4 rows three.
QStringList joystickItems(const System *system) {
    const QString twin = QStringLiteral("Twin Joysticks");
    const QString mouse = QStringLiteral("Mechatronics Mouse");
    if (!system)
        return {};
    switch (system->family) {
    case Family::HomeComputer:
        if (system->ti994)
            return {twin, mouse, QStringLiteral("TI-99/4 IR Handset")};
        return {twin, mouse};
    case Family::Ti998:
        return {twin, mouse};
    case Family::EvpcSgcpu:
    case Family::Geneve:
        return {twin};
    case Family::Ti992:
    case Family::Empty:
        break;
    }
    return {};
}

QStringList mouseItems(const System *system) {
    if (system && (system->family == Family::EvpcSgcpu || system->family == Family::Geneve))
        return {QStringLiteral("Geneve Bus Mouse")};
    return {};
}

// cartridgeRowsOpen compares with these same texts, so a renamed or added mode has to be changed
// in both places.
QStringList cartridgeModes(const System *system) {
    if (!system)
        return {};
    switch (system->family) {
    case Family::HomeComputer:
    case Family::EvpcSgcpu:
        return {QStringLiteral("Single"), QStringLiteral("Multi"), QStringLiteral("Gram Kracker")};
    case Family::Ti998:
        return {QStringLiteral("Single"), QStringLiteral("Multi")};
    case Family::Ti992:
    case Family::Geneve:
    case Family::Empty:
        break;
    }
    return {};
}

// "Multi" opens four rows, the two other known modes one; an empty or unknown text opens none.
int cartridgeRowsOpen(const QString &mode) {
    if (mode == QLatin1String("Single") || mode == QLatin1String("Gram Kracker"))
        return 1;
    if (mode == QLatin1String("Multi"))
        return 4;
    return 0;
}

// The range test comes first because the lists have indexes 0 to 8 and the first two are unused.
// No system gives "Select Item" alone, while a system with SlotLists::None gives an empty list.
QStringList slotItems(const System *system, int slot) {
    if (slot < 2 || slot > 8)
        return {};
    if (!system)
        return {selectItem};
    return slotItemLists(system->slotLists)[slot];
}

// The candidate option words of a card, oldest first, or an empty list when the card has no option
// in that slot. Example: forti in the Sgcpu column has only bit 7, so slot 7 gives {"forti"} and
// slot 6 nothing; speech in slot 4 of the Geneve gives both of its words.
QStringList optionWords(CardTable table, int slot, const QString &card) {
    const int col = column(table);
    const CardRow *row = cardRow(card);
    // The order of the tests matters: the column and row are checked before they are used, and the
    // slot is limited to 0 to 31 because shifting a 32-bit value further is undefined.
    if (col < 0 || !row || slot < 0 || slot > 31 || !(row->slots[col] & at(slot)))
        return {};
    QStringList words;
    for (const char *word : row->words)
        if (word)
            words << QString::fromLatin1(word);
    return words;
}

// Accepts each name a card has had, so "speech" and "speechadapter" lead to the same card text.
// Device names of slot-8 controllers are not searched and give an empty string.
QString cardOfWord(const QString &word) {
    for (const CardRow &row : cardRows)
        for (const char *name : row.words)
            if (name && word == QLatin1String(name))
                return row.card;
    return {};
}

QString optionWord(CardTable table, int slot, const QString &card) {
    return optionWords(table, slot, card).value(0);
}

SlotOption slotOption(const QString &srom, int slot, const QString &card, const EmulatorOffers &offers) {
    return slotOption(systemBySrom(srom), slot, card, offers);
}

// Three results are possible: an empty option when the table has no word for the card here, an
// option with a word, or one with `lacking` set and no word when MAME lists the slot but none of
// the card's names. Callers have to test the word before using it.
SlotOption slotOption(const System *system, int slot, const QString &card, const EmulatorOffers &offers) {
    const CardTable table = system ? system->cardTable : CardTable::None;
    const QStringList words = optionWords(table, slot, card);
    if (words.isEmpty())
        return {};
    // A non-empty word list proves that both the card's row and the table's column exist, so
    // neither is tested again here.
    SlotOption option{slotPrefixOf(system) + QStringLiteral("slot%1").arg(slot), words.first(),
                      bool(cardRow(card)->trailingBlank[column(table)] & at(slot))};
    // Learned options are keyed without the dash: "-peb:slot3" is looked up as "peb:slot3". If the
    // connector was not learned, the oldest word stays and the card does not count as lacking.
    const auto offered = offers.slotOptions.constFind(option.connector.mid(1));
    if (offered == offers.slotOptions.constEnd())
        return option;
    // Searches in the order of the card's words, so the older name is taken if MAME offers both.
    const auto name =
        std::find_if(words.begin(), words.end(), [&](const QString &word) { return offered->contains(word); });
    if (name == words.end()) {
        option.word.clear();
        option.lacking = true;
    } else {
        option.word = *name;
    }
    return option;
}

// Starts with a blank so that it can be appended to a command: horizon in slot 4 of a Geneve gives
// " -peb:slot4 horizon". A missing or lacking card gives an empty string. No mask in cardRows
// includes slot 8, so its controllers yield nothing here.
QString slotFragment(const QString &srom, int slot, const QString &card, const EmulatorOffers &offers) {
    const SlotOption option = slotOption(srom, slot, card, offers);
    if (option.word.isEmpty())
        return QString();
    return QStringLiteral(" %1 %2%3")
        .arg(option.connector, option.word, option.trailingBlank ? QStringLiteral(" ") : QString());
}

namespace {

// The hard disk controllers: the sub-slot of a drive below "<slot>:<card word>:", the number of the first
// row's sub-slot and the form's row count, the hard disk device's names oldest first (a release that renames
// it adds one).
struct HardDiskController {
    const QString &card;
    int slot;
    const char *subSlot;
    int firstNumber, rows;
    QStringList devices;
};

const std::array<HardDiskController, 3> &hardDiskControllers() {
    static const std::array<HardDiskController, 3> all = {{
        {ideCard, 7, "ata:%1", 0, 2, {QStringLiteral("hdd")}},
        {scsiCard, 7, "scsibus:%1", 0, 7, {QStringLiteral("harddisk")}},
        {hfdcCard, 8, "h%1", 1, 3, {QStringLiteral("generic")}},
    }};
    return all;
}

// Card and slot must both match: the IDE card is a hard disk controller here only in slot 7, the
// HFDC only in slot 8.
const HardDiskController *hardDiskController(int slot, const QString &card) {
    for (const HardDiskController &controller : hardDiskControllers())
        if (controller.card == card && controller.slot == slot)
            return &controller;
    return nullptr;
}

// `below` must already end in a colon. For the HFDC, firstNumber 1 and three rows give h1, h2 and
// h3; for the IDE card, 0 and two rows give ata:0 and ata:1. The oldest device name is used, as
// nothing learned is consulted.
HardDiskDrives tableDrives(const HardDiskController &controller, const QString &below) {
    HardDiskDrives drives;
    for (int row = 0; row < controller.rows; ++row)
        drives.connectors << below + QString::fromLatin1(controller.subSlot).arg(controller.firstNumber + row);
    drives.device = controller.devices.first();
    return drives;
}

} // namespace

SlotOption cardOption(const QString &srom, int slot, const QString &card, const EmulatorOffers &offers) {
    return cardOption(systemBySrom(srom), slot, card, offers);
}

// Covers all slots, unlike slotOption, and follows the same rule for slot 8: an unlearned
// connector keeps the built-in word, a learned one without it sets `lacking`. Without a slot
// prefix, as for no system, slot 8 gives an empty option.
SlotOption cardOption(const System *system, int slot, const QString &card, const EmulatorOffers &offers) {
    if (slot != 8)
        return slotOption(system, slot, card, offers);
    // The slot-8 controllers are in no card table: their word is the device name.
    const ControllerCard *controller = controllerCard(card);
    const QString prefix = slotPrefixOf(system);
    if (!controller || prefix.isEmpty())
        return {};
    SlotOption option{prefix + QStringLiteral("slot8"), controller->device, false, false};
    const auto offered = offers.slotOptions.constFind(option.connector.mid(1));
    if (offered != offers.slotOptions.constEnd() && !offered->contains(option.word)) {
        option.word.clear();
        option.lacking = true;
    }
    return option;
}

// Works from the built-in tables alone, with the card's oldest word. Example: prefix "-peb:", slot
// 8 and the HFDC give "peb:slot8:hfdc:h1" to "h3" with the device "generic". A card that is no
// hard disk controller in that slot gives an empty result.
HardDiskDrives tableHardDiskDrives(const QString &prefix, int slot, const QString &card) {
    const HardDiskController *controller = hardDiskController(slot, card);
    const ControllerCard *slot8 = controllerCard(card);
    const CardRow *row = cardRow(card);
    const QString word =
        slot == 8 ? (slot8 ? slot8->device : QString()) : (row ? QString::fromLatin1(row->words[0]) : QString());
    if (!controller || word.isEmpty())
        return {};
    return tableDrives(*controller, QStringLiteral("%1slot%2:%3:").arg(prefix.mid(1)).arg(slot).arg(word));
}

HardDiskDrives hardDiskDrives(const QString &srom, int slot, const QString &card, const EmulatorOffers &offers) {
    return hardDiskDrives(systemBySrom(srom), slot, card, offers);
}

// Prefers the sub-slots the installed MAME lists and falls back to the table when it lists none
// below this card. The path uses the word cardOption settled on, so a renamed card is searched
// under its current name; a lacking card has no drives.
HardDiskDrives hardDiskDrives(const System *system, int slot, const QString &card, const EmulatorOffers &offers) {
    const HardDiskController *controller = hardDiskController(slot, card);
    const SlotOption option = cardOption(system, slot, card, offers);
    if (!controller || option.word.isEmpty())
        return {};
    const QString below = option.connector.mid(1) + QLatin1Char(':') + option.word + QLatin1Char(':');
    HardDiskDrives drives;
    // Learned: the sub-slots of the card that take one of its devices, in the order of their names (0 to 9).
    bool learned = false;
    // Keys are sorted, so those beginning with `below` stand together: the walk starts at the
    // first possible one and stops at the first key with another beginning.
    for (auto it = offers.slotOptions.lowerBound(below);
         it != offers.slotOptions.constEnd() && it.key().startsWith(below); ++it) {
        // Set before the device is checked: if sub-slots are known but none takes a hard disk of
        // this controller, the result stays empty rather than falling back to the table.
        learned = true;
        const auto device = std::find_if(controller->devices.begin(), controller->devices.end(),
                                         [&](const QString &name) { return it.value().contains(name); });
        if (device == controller->devices.end())
            continue;
        // One device name serves all connectors, the one found at the first matching sub-slot.
        if (drives.device.isEmpty())
            drives.device = *device;
        drives.connectors << it.key();
    }
    return learned ? drives : tableDrives(*controller, below);
}

// The device name of each card is used twice: as the slot-8 option word in cardOption and as part
// of the path to its hard disks. The TI controller takes mid(0, 3) of the four drives, so it has
// "0", "1" and "2"; the HFDC numbers its floppy drives from f1.
const QVector<ControllerCard> &controllerCards() {
    const QStringList fourTypes = {QStringLiteral("35dd"), defaultDriveType, QStringLiteral("525qd")};
    const QStringList fourDrives = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    // The CorComp, Myarc and BwG cards read double density; the HFDC high density as well.
    static const QVector<ControllerCard> all = {
        {tiFdcCard,
         Controller::TiFdc,
         QStringLiteral("tifdc"),
         fourDrives.mid(0, 3),
         {defaultDriveType},
         Density::Single},
        {corcomp, Controller::CcMy, QStringLiteral("ccdcc"), fourDrives, fourTypes, Density::Double},
        {corcompA, Controller::CcMy, QStringLiteral("ccfdc"), fourDrives, fourTypes, Density::Double},
        {myarcFdc, Controller::CcMy, QStringLiteral("ddcc1"), fourDrives, fourTypes, Density::Double},
        {bwgCard, Controller::Bwg, QStringLiteral("bwg"), fourDrives, fourTypes, Density::Double},
        {hfdcCard,
         Controller::Hfdc,
         QStringLiteral("hfdc"),
         {QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f3"), QStringLiteral("f4")},
         {QStringLiteral("35dd"), QStringLiteral("35hd"), defaultDriveType, QStringLiteral("525qd")},
         Density::High},
    };
    return all;
}

const ControllerCard *controllerCard(const QString &slot8Text) {
    for (const ControllerCard &card : controllerCards())
        if (card.card == slot8Text)
            return &card;
    return nullptr;
}

// A text that names no controller, such as "Select Item", gives an empty list.
QStringList driveTypes(const QString &slot8Text) {
    const ControllerCard *card = controllerCard(slot8Text);
    return card ? card->driveTypes : QStringList();
}

} // namespace machine
