#pragma once

// The system catalogue and the tables that hang off it: which systems exist, what each offers in its
// combos (favorite files store indices into these lists, so their order is fixed), the cards' option
// words per slot and the floppy controllers' drive types. Plain data and look-ups, no widgets.

#include "machine/offers.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace machine {

// Item texts other code recognises cards and choices by.
inline const QString selectItem = QStringLiteral("Select Item");
inline const QString tipiCard = QStringLiteral("TIPI Card");
inline const QString rs232Card = QStringLiteral("TI-99 RS232/PIO Interface Card");
inline const QString ideCard = QStringLiteral("Nouspikel IDE Interface Card");
inline const QString scsiCard = QStringLiteral("Western Horizon Tech SCSI host adapter");
inline const QString hfdcCard = QStringLiteral("Myarc Hard/Floppy Disk Controller Card");
inline const QString tiFdcCard = QStringLiteral("TI-99 Standard DS/SD Disk Controller Card");
inline const QString bwgCard = QStringLiteral("SNUG BwG Floppy Disk Controller Card");
inline const QString geneve9640 = QStringLiteral("Myarc Geneve 9640");
inline const QString defaultDriveType = QStringLiteral("525dd");
// The TCP port of this computer on which the serial bridge listens and the emulator's RS232 card connects.
constexpr int serialBridgePort = 10000;

enum class Family { Empty, Ti992, HomeComputer, Ti998, EvpcSgcpu, Geneve };

// The card table in force for a system. The SGCPU shares the Geneve card table's option words but the
// emulator offers a few cards under other words there, so it has a table of its own.
enum class CardTable { None, Geneve, Sgcpu, HomeComputer, Evpc };

// Which set of slot item lists a system shows.
enum class SlotLists { None, Geneve, HomeComputer, Ti998, Evpc, Sgcpu };

// The sets of systems that share one command template.
enum class CommandGroup { None, Geneve, Sgcpu, Ti994a, Ti992, Ti998 };

struct System {
    QString display;    // item text in comborom
    QString srom;       // driver value; for the Geneve 9640 the one of boot ROM index 0 (see bootRomSrom)
    QString slotPrefix; // "-peb:", "-ioport:peb:" or empty (no expansion box)
    Family family;
    bool ti994;      // TI-99/4 variant of the home computer family
    bool hasBootRom; // srom follows the boot ROM box
    CardTable cardTable;
    SlotLists slotLists;
    CommandGroup commandGroup;
    // The prefix of the hard disk options: the slot prefix, or for a system without an expansion box the
    // home computers' (it then has no hard disk rows open).
    QString hardDiskPrefix;
    // The option that puts the bus mouse on the system's video bus; empty where there is none.
    QString busMouseOption;
};

// The thirteen systems in the order of comborom after "Select Item" (index i here is combo index i + 1).
const QVector<System> &systems();
// nullptr for "Select Item", the empty text and unknown texts.
const System *systemByDisplay(const QString &display);
// Accepts every boot ROM form of the Geneve 9640; nullptr for the empty and unknown values.
const System *systemBySrom(const QString &srom);
// Both look-ups in one walk through the catalogue, for a command: the system its driver value names (as
// systemBySrom) and the one its system item names (as systemByDisplay). The two agree on every form the
// window makes; a configuration put together by other means may hold a driver of another system.
struct CommandSystems {
    const System *driver = nullptr;
    const System *chosen = nullptr;
};
CommandSystems commandSystems(const QString &srom, const QString &display);
// srom of the Geneve 9640 for boot ROM box index 0..2; empty for any other index.
QString bootRomSrom(int index);
// The srom with its boot ROM named as this MAME names that BIOS set (matched by its description, then by its
// name); the srom as it is when nothing is learned or it has no boot ROM. A boot ROM this MAME lacks leaves
// the bare driver, so MAME starts its own default, and its text in `lacking`.
QString bootRomSromFor(const QString &srom, const EmulatorOffers &offers, QString *lacking = nullptr);
QString slotPrefixForSrom(const QString &srom);
QString hardDiskPrefixForSrom(const QString &srom);
// The same of a system looked up already (nullptr: none).
QString slotPrefixOf(const System *system);
QString hardDiskPrefixOf(const System *system);
CardTable cardTableForSrom(const QString &srom);
// Family of a comborom text; Family::Empty for "Select Item", empty or unknown text.
Family familyOf(const QString &display);

// The form a change of system leaves, as a function of the system alone (nullptr: the empty selection).
// What the refills then set off (the slot handlers' empty steps, the cartridge mode step) comes on top.
enum class KeyboardMode { Off, Emulated, Natural };
struct SystemLayout {
    bool chosen = false; // a system: the launch button and the slot combos open
    QStringList joystickItems, mouseItems;
    bool joystickEnabled = false, mouseEnabled = false;
    bool cartridgePort = false;        // the mode combo opens; without a port the cartridge rows close
    bool refillCartridgeModes = false; // the empty selection leaves the mode combo as it was
    QStringList cartridgeModes;
    bool refillSlots = false; // the slot combos get slotItems(); a TI-99/2 leaves them as they were
    bool slotsEnabled = false;
    bool keepHexbusChecks = false; // a TI-99/2 keeps them; every other system unchecks both
    bool hexbusFloppyEnabled = false;
    KeyboardMode keyboard = KeyboardMode::Off;
    bool bootRomBox = false;
};
SystemLayout systemLayout(const System *system);

// Item lists by system; nullptr stands for the empty selection.
QStringList joystickItems(const System *system);
QStringList mouseItems(const System *system);
// Cartridge port modes; empty for systems without a cartridge port. (The empty selection leaves the
// combo alone; this returns an empty list for it too.)
QStringList cartridgeModes(const System *system);
// How many cartridge rows a mode opens: 1 or 4; 0 for any other text.
int cartridgeRowsOpen(const QString &mode);
// Items of comboslot2..comboslot8 (slot 2..8). The empty selection gives {"Select Item"}; a system
// without an expansion box gives an empty list (its slot combos keep what they hold).
QStringList slotItems(const System *system, int slot);

// Option word of a card in a slot under a card table, by its oldest name; empty when the table gives the card
// none there.
QString optionWord(CardTable table, int slot, const QString &card);
// The item text of the expansion-box card with this option name in some release; empty for none.
QString cardOfWord(const QString &word);
// Every name the card has had in the emulator, oldest first; empty as optionWord.
QStringList optionWords(CardTable table, int slot, const QString &card);
// A card's option in a slot: the slot's connector ("<prefix>slotN") and the card's word; the printed
// fragment of a few cards ends in a blank. An empty word when the srom has no card table or the table
// gives the card no word in that slot. With `offers` learned for the slot, the word is the first of the
// card's names that the slot offers; none offered: an empty word and `lacking`.
struct SlotOption {
    QString connector, word;
    bool trailingBlank = false;
    bool lacking = false; // this MAME has no such card in that slot
};
SlotOption slotOption(const QString &srom, int slot, const QString &card, const EmulatorOffers &offers = {});
SlotOption slotOption(const System *system, int slot, const QString &card, const EmulatorOffers &offers = {});

// The same for any card of slots 2 to 8: a slot-8 floppy controller by its device name.
SlotOption cardOption(const QString &srom, int slot, const QString &card, const EmulatorOffers &offers = {});
SlotOption cardOption(const System *system, int slot, const QString &card, const EmulatorOffers &offers = {});

// The slot fragment " <prefix>slotN <word>" (the Horizon RAM disk with a trailing blank where its table
// says so); empty when the srom has no card table or the table gives the card no word in that slot.
// The TIPI card's fragment goes on behind this (see tipi.h).
QString slotFragment(const QString &srom, int slot, const QString &card, const EmulatorOffers &offers = {});

// The hard disk drives of a controller card (the IDE and SCSI cards in slot 7, the HFDC in slot 8) as this
// MAME names them: each drive's sub-slot, the whole option without its "-", in the order of the form's rows
// (IDE 1-2, SCSI IDs 0-6, HFDC 1-3), and the hard disk device plugged there. Learned from the sub-slots
// below the card that offer a hard disk device, whatever they are called; nothing learned for the card:
// the names every release so far has given them. Empty for another card.
struct HardDiskDrives {
    QStringList connectors;
    QString device;
    bool operator==(const HardDiskDrives &o) const { return connectors == o.connectors && device == o.device; }
};
HardDiskDrives hardDiskDrives(const QString &srom, int slot, const QString &card, const EmulatorOffers &offers);
HardDiskDrives hardDiskDrives(const System *system, int slot, const QString &card, const EmulatorOffers &offers);
// The names every release so far gives them, below the slot prefix ("-ioport:peb:").
HardDiskDrives tableHardDiskDrives(const QString &prefix, int slot, const QString &card);

// How densely a disk is recorded, and the densest a floppy controller reads.
enum class Density { Single = 1, Double = 2, High = 3 };

// Slot-8 floppy controllers.
enum class Controller { None, TiFdc, CcMy, Bwg, Hfdc };
struct ControllerCard {
    QString card;           // item text in comboslot8
    Controller handler;     // which controller handler sets the form up
    QString device;         // the emulator's name of the card in slot 8
    QStringList driveTags;  // the emulator's connector of floppy drive 1, 2, ...; one per drive
    QStringList driveTypes; // items of combodsk1..combodsk4, by index
    // The densest recording the card's controller chip reads, whatever drive is attached: the TI card's FD1771
    // knows single density (FM) only.
    Density density;

    int drives() const { return int(driveTags.size()); }
};
const QVector<ControllerCard> &controllerCards();
// nullptr when the text names no controller ("Select Item", empty, unknown).
const ControllerCard *controllerCard(const QString &slot8Text);
// Drive type list of a slot-8 card; empty when it names no controller.
QStringList driveTypes(const QString &slot8Text);

} // namespace machine
