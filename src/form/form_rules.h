#pragma once

// What each change of the form does to the rest of it, on the form as a value. The rules change lists as a
// combo box changes them: a change of a list's current item runs that list's rule at once, before the rule
// that made it goes on, exactly as the form's signals did; a box checked or a field changed by a rule runs
// its rule too. A radio button set by a rule runs nothing, as only a click does.

#include "form/form_state.h"
#include "launch/configuration.h"
#include "machine/catalogue.h"
#include "machine/offers.h"
#include "saved/favorite_file.h"

#include <functional>

namespace form {

class Rules {
public:
    // `offers` is what this MAME offers the chosen system; `serialPorts` lists this computer's serial ports
    // when the serial bridge's box is checked.
    Rules(FormState &form, const machine::EmulatorOffers &offers, std::function<QStringList()> serialPorts);

    // The user's own changes, each after the widget already holds it.
    void systemChosen();        // a favorite's or the reset's system: every card and row starts empty
    void systemSwitched();      // comborom: the new system keeps what it takes of the old one's form
    void bootRomChosen();       // combobiosv
    void slotChosen(int slot);  // comboslot3 .. comboslot8
    void cartModeChosen();      // combocart
    void hexbusFloppyChanged(); // checkBoxhexbusfloppy
    void hexbusRs232Changed();  // checkBoxhexbusrs232
    void bridgeChanged();       // checkboxsb: the port list follows
    void tipiHostChanged();     // lineEdittipihost
    void connectionClicked();   // radiobuttonlh, radiobuttonrpi
    void keyboardClicked();     // radiobuttonemukb, radiobuttonnatkb
    void screenClicked();       // radiobuttonfullscreen, radiobuttonwindowed

    // Steps a favorite's load takes beside the user's changes.
    void tipiConnectionSet(); // the connection a favorite asked for, on the radio buttons
    void slot8Controller();   // the rows the slot-8 controller card opens, if it is one
    void scsiCard();          // the SCSI card's rows, when slot 7 holds it

    // Every element of the favorite put on the form in the order its table gives; elements whose stored
    // index the list cannot show are added to *skipped.
    void loadFavorite(const saved::StoredFavorite &favorite, QList<saved::SkippedElement> *skipped);
    // All tabs' fields emptied as "Reset Form" does; the favorites list and HD Tools are the window's.
    void resetForm();

    // Which rules a change ran that mean more than the form: a new system asks MAME anew, a new floppy unit
    // or controller asks which files its drives take.
    struct Ran {
        bool system = false, slot8 = false, hexbusFloppy = false;
    };
    const Ran &ran() const { return m_ran; }

    // Lists and fields as the widgets change them, each running the rule its change runs.
    void setCurrent(Combo &combo, int index); // an index outside the list leaves none current
    void clear(Combo &combo);
    void addItems(Combo &combo, const QStringList &items);
    void refill(Combo &combo, const QStringList &items); // emptied quietly, then filled: its rule runs once
    void setText(Field &field, const QString &text);
    void setChecked(Check &check, bool checked);
    FormState &form() { return m_form; } // the state the rules change

    // The steps the rules above are made of.
    void tipiRowsFollow();                             // the connection opens while a TIPI card is chosen
    void setUpController(machine::Controller handler); // when the slot-8 card is this controller's
    void hfdcChosen();                                 // the HFDC in slot 8, the IDE card in slot 7
    void ideChosen();                                  // the IDE card in slot 7, the HFDC in slot 8
    void hfdcController();                             // the HFDC's floppy and hard disk rows
    void slots7And8Emptied();                          // the EVPC's slot 7 emptied
    void setUpFloppyDrives(int drives, const QStringList &types);
    void setFloppyRowEnabled(int drive, bool enabled);
    void closeFloppyRows();      // image names emptied, rows disabled; the drive types stay
    void setHfdcRows(bool open); // a closed row loses its image
    void setIdeRows(bool open);
    void setScsiRows(bool open);

private:
    void changed(const Combo &combo);
    void changed(const Field &field);
    void changed(const Check &check);

    bool tipiChosen() const;
    bool slotTakes(int slot, const QString &card) const;
    void tipiSlotChosen(int slot);
    void tipiCardChoice(int slot);
    void setUpSystem(const QString &display);
    void keepFrom(const FormState &old);
    void slot3Chosen();
    void slot7Chosen();
    void slot8Chosen();
    template <size_t N> void setHardDiskRows(std::array<Row, N> &rows, int first, bool open);

    FormState &m_form;
    const machine::EmulatorOffers &m_offers;
    std::function<QStringList()> m_serialPorts;
    Ran m_ran;
};

// What the command, the checks and the launch read of the form; the executable, the print job and the offers
// are the caller's to fill in.
launch::Configuration configurationOf(const FormState &form);

// The favorite the form holds: what the favorite file stores of it.
saved::Favorite favoriteOf(const FormState &form);

// The image rows that held a name in `before` and hold none in `after`, as the status bar names them
// ("cartridges 1–2 and floppy drives 1–3"); empty when none was emptied.
QString emptiedRows(const FormState &before, const FormState &after);

// The cards and image rows that `before` held and `after` lost, as a system change names them ("the RS232
// Card in slot 3 and floppy drive 4"); empty when nothing was lost.
QString emptiedParts(const FormState &before, const FormState &after);

} // namespace form
