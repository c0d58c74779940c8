// The TIPI card's connection: on this computer (an emulated TIPI) or on a host named in the host field.

#include "gui/main_window.h"
#include "gui/radio_pair.h"
#include "machine/catalogue.h"
#include "machine/tipi.h"
#include "ui_brambix.h"

// Only slots 3 to 6 are searched, the same range that _pulltipihost updates; one TIPI card is
// enough.
bool Main::tipiChosen() const {
    for (int n = 3; n <= 6; ++n)
        if (m_slot[n]->currentText() == machine::tipiCard)
            return true;
    return false;
}

// Without a TIPI card the host name is emptied, but the radio buttons keep their selection while
// disabled.
void Main::_rpilogic() {
    const bool open = tipiChosen();
    m_ui->radiobuttonlh->setEnabled(open);
    m_ui->radiobuttonrpi->setEnabled(open);
    if (!open)
        m_ui->lineEdittipihost->clear();
    m_ui->lineEdittipihost->setEnabled(open);
}

// Unchecking the other button first means that only one branch takes effect per click. Choosing
// the host puts "TIPI" in the field over whatever was typed, and a changed text runs
// _pulltipihost, which rebuilds the fragments.
void Main::_rpiemu() {
    if (m_ui->radiobuttonlh->isChecked()) {
        gui::setRadioChecked(m_ui->radiobuttonrpi, false);
        m_ui->lineEdittipihost->clear();
        m_ui->lineEdittipihost->setEnabled(false);
    }
    if (m_ui->radiobuttonrpi->isChecked()) {
        gui::setRadioChecked(m_ui->radiobuttonlh, false);
        m_ui->lineEdittipihost->setEnabled(true);
        m_ui->lineEdittipihost->setText(QStringLiteral("TIPI"));
    }
}

// Any stored value other than "0" or "1", an empty one included, leaves both buttons as they were.
// tipiCardChoice relies on this when it tests whether a default is needed.
void Main::_emutipiset() {
    if (m_state.emutipi == QLatin1String("0")) {
        gui::setRadioChecked(m_ui->radiobuttonlh, true);
        gui::setRadioChecked(m_ui->radiobuttonrpi, false);
    } else if (m_state.emutipi == QLatin1String("1")) {
        gui::setRadioChecked(m_ui->radiobuttonrpi, true);
        gui::setRadioChecked(m_ui->radiobuttonlh, false);
    }
}

void Main::tipiCardChoice(int slot) {
    _emutipiset();
    // A favorite saved without a TIPI card stores no connection; the card must still reach the command, so
    // it takes the start value, this computer.
    if (!m_ui->radiobuttonlh->isChecked() && !m_ui->radiobuttonrpi->isChecked())
        gui::setRadioChecked(m_ui->radiobuttonlh, true);
    // Read after the default above, so a card chosen without a stored connection gets its fragment
    // for this computer.
    const bool thisComputer = m_ui->radiobuttonlh->isChecked();
    if (thisComputer || m_ui->radiobuttonrpi->isChecked()) {
        m_state.slot[slot] = machine::tipiFragment(m_state.srom, slot, machine::TipiStep::CardChoice, thisComputer,
                                                   m_ui->lineEdittipihost->text());
        // Records which step built the slot's fragment; _pulltipihost replaces the mark when a
        // host change rebuilds it.
        m_tipiStep[slot] = machine::TipiStep::CardChoice;
    }
}

// Does nothing when the system has no card table or no connection is selected. Otherwise each slot
// from 3 to 6 holding a TIPI card gets its own fragment, since the slot number is part of what is
// passed.
void Main::_pulltipihost(const QString &) {
    if (machine::cardTableForSrom(m_state.srom) == machine::CardTable::None)
        return;
    const bool thisComputer = m_ui->radiobuttonlh->isChecked();
    if (!thisComputer && !m_ui->radiobuttonrpi->isChecked())
        return;
    for (int n = 3; n <= 6; ++n)
        if (m_slot[n]->currentText() == machine::tipiCard) {
            m_state.slot[n] = machine::tipiFragment(m_state.srom, n, machine::TipiStep::HostChange, thisComputer,
                                                    m_ui->lineEdittipihost->text());
            m_tipiStep[n] = machine::TipiStep::HostChange;
        }
}
