// Floppy disk controllers in slot 8 and the hard disk rows of the HFDC, IDE and SCSI cards.

#include "gui/main_window.h"
#include "machine/catalogue.h"
#include "ui_brambix.h"

namespace {

// The controller card in slot 8 when it is one that this handler sets up.
const machine::ControllerCard *slot8Card(const QComboBox *slot8, machine::Controller handler) {
    // A null card and a card with another handler both give null, so a handler called while slot 8
    // shows something else changes nothing.
    const machine::ControllerCard *card = machine::controllerCard(slot8->currentText());
    return card && card->handler == handler ? card : nullptr;
}

// Opens or closes hard disk rows first..N-1; a closed row loses its path.
template <size_t N>
void setHardDiskRows(const std::array<QLineEdit *, N> &paths, const std::array<QPushButton *, N> &choose,
                     const std::array<QPushButton *, N> &clear, int first, bool open) {
    // The rows before first stay untouched: the HFDC and IDE callers pass 1, so entry 0 of their
    // arrays is skipped, while the SCSI callers pass 0 and reach the whole array.
    for (size_t n = first; n < N; ++n) {
        // Opening leaves the path alone, so a row that is already open and filled can be opened
        // again without losing its image.
        if (!open)
            paths[n]->clear();
        paths[n]->setEnabled(open);
        choose[n]->setEnabled(open);
        clear[n]->setEnabled(open);
    }
}

} // namespace

// The position in each handler array is the row number. Rows counted from 1 therefore start with a
// null entry, which keeps handler n beside button n.
void Main::connectStorage() {
    using Button = void (Main::*)(bool);
    // The handler list sets the length of the loop, so each button array must be at least as long.
    // The null test comes before the button is read, so button 0 of the rows counted from 1 is
    // never used.
    auto wire = [this](const auto &buttons, const auto &handlers) {
        for (size_t n = 0; n < handlers.size(); ++n)
            if (handlers[n])
                connect(buttons[n], &QPushButton::clicked, this, handlers[n]);
    };
    wire(m_cartChoose,
         std::array<Button, 5>{nullptr, &Main::_butcart1, &Main::_butcart2, &Main::_butcart3, &Main::_butcart4});
    wire(m_cartClear,
         std::array<Button, 5>{nullptr, &Main::_clearc1, &Main::_clearc2, &Main::_clearc3, &Main::_clearc4});
    wire(m_dskChoose,
         std::array<Button, 5>{nullptr, &Main::_butdsk1, &Main::_butdsk2, &Main::_butdsk3, &Main::_butdsk4});
    wire(m_dskClear,
         std::array<Button, 5>{nullptr, &Main::_cleard1, &Main::_cleard2, &Main::_cleard3, &Main::_cleard4});
    wire(m_hdChoose, std::array<Button, 4>{nullptr, &Main::_buthd1, &Main::_buthd2, &Main::_buthd3});
    wire(m_hdClear, std::array<Button, 4>{nullptr, &Main::_clearh1, &Main::_clearh2, &Main::_clearh3});
    wire(m_ideChoose, std::array<Button, 3>{nullptr, &Main::_butidehd1, &Main::_butidehd2});
    wire(m_ideClear, std::array<Button, 3>{nullptr, &Main::_clearideh1, &Main::_clearideh2});
    // The SCSI rows count from 0, so this list and the clear list below have no null entry in
    // front; adding one would shift each button to its neighbour's handler.
    wire(m_scsiChoose, std::array<Button, 7>{&Main::_scsi0, &Main::_scsi1, &Main::_scsi2, &Main::_scsi3, &Main::_scsi4,
                                             &Main::_scsi5, &Main::_scsi6});
    wire(m_scsiClear,
         std::array<Button, 7>{&Main::_clearscsi0, &Main::_clearscsi1, &Main::_clearscsi2, &Main::_clearscsi3,
                               &Main::_clearscsi4, &Main::_clearscsi5, &Main::_clearscsi6});
}

// The drive number is used directly as an array index; the callers here pass 1 to 4.
void Main::setFloppyRowEnabled(int drive, bool enabled) {
    m_dskType[drive]->setEnabled(enabled);
    m_dskImage[drive]->setEnabled(enabled);
    m_dskChoose[drive]->setEnabled(enabled);
    m_dskClear[drive]->setEnabled(enabled);
}

// Empties the image names as well as disabling the rows. The drive type lists keep their items,
// unlike in setUpFloppyDrives, which rebuilds them.
void Main::closeFloppyRows() {
    for (int n = 1; n <= 4; ++n) {
        m_dskImage[n]->clear();
        setFloppyRowEnabled(n, false);
    }
}

// Every drive of the card gets its own copy of the list with "525dd" selected; image names stay,
// except on drives the card does not have. The HFDC's hard disk rows open with the HFDC only.
void Main::setUpFloppyDrives(int drives, const QStringList &types, bool hfdcHardDisks) {
    // All four lists are emptied before any is filled, so a drive the new card lacks keeps no
    // types from the previous card. With a card of three drives, rows 1 to 3 are filled and
    // opened, while row 4 ends disabled with an empty list and no image name.
    for (int n = 1; n <= 4; ++n)
        m_dskType[n]->clear();
    for (int n = 1; n <= 4; ++n) {
        const bool present = n <= drives;
        setFloppyRowEnabled(n, present);
        if (present) {
            m_dskType[n]->addItems(types);
            // findText gives -1 when the card's list lacks the default type, and index -1 leaves
            // the combo with nothing selected.
            m_dskType[n]->setCurrentIndex(m_dskType[n]->findText(machine::defaultDriveType));
        } else {
            m_dskImage[n]->clear();
        }
    }
    // Passing false does more than disable the rows: their paths are emptied too, so going from
    // the HFDC to a floppy-only controller drops the hard disk images.
    setHardDiskRows(m_hdEdit, m_hdChoose, m_hdClear, 1, hfdcHardDisks);
}

// Shares its steps with _ccmy and _bwg; they differ only in the handler that slot8Card must find.
// The drive count and the type list come from the card itself.
void Main::_tifdc() {
    if (const machine::ControllerCard *card = slot8Card(m_slot[8], machine::Controller::TiFdc))
        setUpFloppyDrives(card->drives(), card->driveTypes, false);
}

void Main::_ccmy() {
    if (const machine::ControllerCard *card = slot8Card(m_slot[8], machine::Controller::CcMy))
        setUpFloppyDrives(card->drives(), card->driveTypes, false);
}

void Main::_bwg() {
    if (const machine::ControllerCard *card = slot8Card(m_slot[8], machine::Controller::Bwg))
        setUpFloppyDrives(card->drives(), card->driveTypes, false);
}

// The two slots are tested independently, and slot 7 comes last for a reason: with the HFDC in
// slot 8 and the IDE card in slot 7, the IDE rows are first closed and then reopened, so they end
// open with empty paths. In the other order they would end closed.
void Main::_hfdc() {
    if (m_slot[8]->currentText() == machine::hfdcCard) {
        _enablehfdc();
        _disableide();
        _disablescsi();
    }
    if (m_slot[7]->currentText() == machine::ideCard)
        _enableide();
}

// Looks the card up by its fixed name, not by slot 8's text, so the callers decide whether the
// HFDC is present. The catalogue must contain that card, since its drive count and types are read
// straight away.
void Main::_enablehfdc() {
    const machine::ControllerCard *hfdc = machine::controllerCard(machine::hfdcCard);
    setUpFloppyDrives(hfdc->drives(), hfdc->driveTypes, true);
}

// Closes the hard disk rows only; the floppy rows that the HFDC also serves stay as they are.
void Main::_disablehfdc() {
    setHardDiskRows(m_hdEdit, m_hdChoose, m_hdClear, 1, false);
}

// Slot 7 of the EVPC system emptied: the drives lose their images unless a controller still holds them.
void Main::_s78clear() {
    if (m_slot[7]->currentText() != machine::selectItem) {
        _disablehfdc();
        closeFloppyRows();
    }
    const QString slot8 = m_slot[8]->currentText();
    // A combo with no current item returns an empty text, which counts here as no controller, just
    // like the prompt item.
    if (slot8.isEmpty() || slot8 == machine::selectItem) {
        // Only the paths go; whether these rows are enabled is left unchanged.
        for (int n = 1; n <= 3; ++n)
            m_hdEdit[n]->clear();
        closeFloppyRows();
    }
}

// An HFDC in slot 8 is set up again whatever slot 7 holds: its image names and hard disk paths
// survive, but its drive types return to the default. Without an HFDC, the SCSI and HFDC hard disk
// rows are closed even when slot 7 holds no IDE card.
void Main::_ide() {
    if (m_slot[7]->currentText() == machine::ideCard) {
        _enableide();
        _disablescsi();
    }
    if (m_slot[8]->currentText() == machine::hfdcCard) {
        _enablehfdc();
    } else {
        _disablescsi();
        _disablehfdc();
    }
}

// The HFDC test has to come last, because the SCSI branch closes the HFDC's rows. With both cards
// present those rows are reopened, but their paths were emptied on the way, whereas _ide keeps
// them.
void Main::_scsi() {
    if (m_slot[7]->currentText() == machine::scsiCard) {
        _enablescsi();
        _disableide();
        _disablehfdc();
    }
    if (m_slot[8]->currentText() == machine::hfdcCard)
        _enablehfdc();
}

void Main::_enableide() {
    setHardDiskRows(m_ideEdit, m_ideChoose, m_ideClear, 1, true);
}

void Main::_disableide() {
    setHardDiskRows(m_ideEdit, m_ideChoose, m_ideClear, 1, false);
}

void Main::_enablescsi() {
    setHardDiskRows(m_scsiEdit, m_scsiChoose, m_scsiClear, 0, true);
}

void Main::_disablescsi() {
    setHardDiskRows(m_scsiEdit, m_scsiChoose, m_scsiClear, 0, false);
}
