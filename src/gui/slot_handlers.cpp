// Expansion-box slots 2 to 8: each handler turns the chosen card into its slot fragment and opens or
// closes what the card needs. "Select Item" and the empty text (while a system change refills the
// combos) take the empty step only.

#include "gui/main_window.h"
#include "machine/catalogue.h"
#include "ui_brambix.h"

namespace {

bool noCard(const QString &text) {
    return text.isEmpty() || text == machine::selectItem;
}

} // namespace

void Main::slotCard(int slot, const QString &card) {
    const QString fragment = machine::slotFragment(m_state.srom, slot, card, emulatorOffers());
    if (fragment.isEmpty())
        return;
    if (card == machine::tipiCard)
        tipiCardChoice(slot);
    else
        m_state.slot[slot] = fragment;
}

// Slots 4 to 6: a TIPI card may come or go.
void Main::tipiSlotLogic(int slot, const QString &text) {
    m_state.slot[slot].clear();
    _rpilogic();
    if (!noCard(text))
        slotCard(slot, text);
}

void Main::_slot2logic(const QString &text) {
    m_state.slot[2].clear();
    if (!noCard(text))
        slotCard(2, text);
}

void Main::_slot3logic(const QString &text) {
    m_state.slot[3].clear();
    _rpilogic();
    // The connection choice is open only while a TIPI card is chosen.
    if (tipiChosen())
        _rpiemu();
    // Any card but the RS232 card leaves the serial bridge and the print job without their port.
    m_ui->checkbox_print->setEnabled(false);
    m_ui->checkboxsb->setEnabled(false);
    if (noCard(text))
        return;
    slotCard(3, text);
    if (text == machine::rs232Card && !m_state.slot[3].isEmpty()) {
        m_ui->checkboxsb->setEnabled(true);
        m_ui->checkbox_print->setEnabled(true);
        if (machine::cardTableForSrom(m_state.srom) == machine::CardTable::HomeComputer)
            m_ui->combosb->setEnabled(true);
    }
}

void Main::_slot4logic(const QString &text) {
    tipiSlotLogic(4, text);
}

void Main::_slot5logic(const QString &text) {
    tipiSlotLogic(5, text);
}

void Main::_slot6logic(const QString &text) {
    tipiSlotLogic(6, text);
}

void Main::_slot7logic(const QString &text) {
    m_state.slot[7].clear();
    if (noCard(text)) {
        _disableide();
        _disablescsi();
        if (machine::cardTableForSrom(m_state.srom) == machine::CardTable::Evpc)
            _s78clear();
        return;
    }
    if (text == machine::ideCard)
        _ide();
    else if (text == machine::scsiCard)
        _scsi();
    slotCard(7, text);
}

void Main::_slot8logic(const QString &text) {
    m_state.ss8.clear();
    if (noCard(text)) {
        _disablehfdc();
        _disableide();
        closeFloppyRows();
        for (int n = 1; n <= 4; ++n)
            m_dskType[n]->clear();
    } else {
        runSlot8Controller();
    }
    m_state.ss8 = m_slot[8]->currentText();
}

void Main::runSlot8Controller() {
    const machine::ControllerCard *card = machine::controllerCard(m_slot[8]->currentText());
    if (!card)
        return;
    switch (card->handler) {
    case machine::Controller::TiFdc:
        _tifdc();
        break;
    case machine::Controller::CcMy:
        _ccmy();
        break;
    case machine::Controller::Bwg:
        _bwg();
        break;
    case machine::Controller::Hfdc:
        _hfdc();
        break;
    case machine::Controller::None:
        break;
    }
}
