// Cartridge port mode and the Hexbus units.

#include "gui/main_window.h"
#include "machine/catalogue.h"
#include "ui_brambix.h"

#include <QTextStream>

void Main::_cartselect(const QString &text) {
    const int open = machine::cartridgeRowsOpen(text);
    if (open == 0)
        return;
    for (int n = 1; n <= 4; ++n) {
        m_cartEdit[n]->setEnabled(n <= open);
        m_cartChoose[n]->setEnabled(n <= open);
        m_cartClear[n]->setEnabled(n <= open);
    }
    for (int n = 1; n <= 4; ++n)
        m_cartEdit[n]->clear();
}

// The cartridge fields are read at launch; typing in them needs no step of its own.
void Main::_pullcart1text(const QString &) {}
void Main::_pullcart2text(const QString &) {}
void Main::_pullcart3text(const QString &) {}
void Main::_pullcart4text(const QString &) {}

// The Hexbus floppy unit's two drives use floppy rows 1 and 2. With a slot-8 controller (TI-99/8) the
// rows belong to the controller as well, so the box neither closes its rows 3 and 4 nor empties its lists.
void Main::_pullcheckboxhbfloppy(int state) {
    const bool controller = machine::cardTableForSrom(m_state.srom) != machine::CardTable::None &&
                            machine::controllerCard(m_slot[8]->currentText());
    if (state == Qt::Checked) {
        const int rows = controller ? 2 : 4; // rows 3 and 4 stay as the controller set them
        for (int n = 1; n <= rows; ++n)
            setFloppyRowEnabled(n, n <= 2);
        m_dskType[1]->addItem(machine::defaultDriveType);
        m_dskType[2]->addItem(machine::defaultDriveType);
        return;
    }
    if (controller) {
        runSlot8Controller();
        return;
    }
    for (int n = 1; n <= 4; ++n)
        setFloppyRowEnabled(n, false);
    m_dskType[1]->clear();
    m_dskType[2]->clear();
}

void Main::_pullcheckboxhbrs232(int state) {
    QTextStream(stdout) << (state == Qt::Checked ? "checked" : "unchecked") << '\n';
}
