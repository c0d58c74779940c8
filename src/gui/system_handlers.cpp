// Choice of system and boot ROM: empties the previous system's fragments, sets the form up for the new
// one and only then sets srom, so the slot handlers that run during the refills take their empty steps.

#include "gui/main_window.h"
#include "gui/radio_pair.h"
#include "machine/catalogue.h"
#include "ui_brambix.h"

#include <QButtonGroup>
#include <QSignalBlocker>

namespace {

// Rebuilding a combo runs its handler once, with the first new item: emptying it first would only run the
// same empty step twice.
void refill(QComboBox *combo, const QStringList &items) {
    {
        // The blocker lasts only for the inner braces, so signals are on again when the items are
        // added. With an empty item list nothing becomes current and the combo's handler does not
        // run at all.
        const QSignalBlocker quiet(combo);
        combo->clear();
    }
    combo->addItems(items);
}

} // namespace

// The handler arrays are indexed by slot or cartridge number, with null entries for the numbers
// that have no handler; the loops start at 2 and 1 so that those entries are never connected.
void Main::connectMachine() {
    connect(m_ui->comborom, &QComboBox::currentTextChanged, this, &Main::_pullcomboromText);
    connect(m_ui->combobiosv, &QComboBox::currentTextChanged, this, &Main::_pullcombobiosText);
    using SlotHandler = void (Main::*)(const QString &);
    const std::array<SlotHandler, 9> slotHandlers = {nullptr,
                                                     nullptr,
                                                     &Main::_slot2logic,
                                                     &Main::_slot3logic,
                                                     &Main::_slot4logic,
                                                     &Main::_slot5logic,
                                                     &Main::_slot6logic,
                                                     &Main::_slot7logic,
                                                     &Main::_slot8logic};
    for (int n = 2; n <= 8; ++n)
        connect(m_slot[n], &QComboBox::currentTextChanged, this, slotHandlers[n]);
    connect(m_ui->combocart, &QComboBox::currentTextChanged, this, &Main::_cartselect);
    connect(m_ui->checkBoxhexbusfloppy, &QCheckBox::stateChanged, this, &Main::_pullcheckboxhbfloppy);
    connect(m_ui->checkBoxhexbusrs232, &QCheckBox::stateChanged, this, &Main::_pullcheckboxhbrs232);
    // The clicked signal comes from the user's click and not from setChecked, so code that sets
    // these buttons does not start _rpiemu. The text and check box signals above and below also
    // fire when the program changes a value.
    connect(m_ui->radiobuttonlh, &QRadioButton::clicked, this, &Main::_rpiemu);
    connect(m_ui->radiobuttonrpi, &QRadioButton::clicked, this, &Main::_rpiemu);
    connect(m_ui->lineEdittipihost, &QLineEdit::textChanged, this, &Main::_pulltipihost);
    const std::array<SlotHandler, 5> cartHandlers = {nullptr, &Main::_pullcart1text, &Main::_pullcart2text,
                                                     &Main::_pullcart3text, &Main::_pullcart4text};
    for (int n = 1; n <= 4; ++n)
        connect(m_cartEdit[n], &QLineEdit::textChanged, this, cartHandlers[n]);
}

// A system change starts the command from nothing: each fragment is emptied, including those of
// cartridges 1 to 4 and slots 2 to 8, so no option of the previous system can remain.
void Main::_pullcomboromText(const QString &text) {
    LaunchState &s = m_state;
    for (QString *field : {&s.srom, &s.args, &s.cart, &s.cmd, &s.gromport, &s.hexbus, &s.joy, &s.busmouse})
        field->clear();
    for (int n = 1; n <= 4; ++n)
        s.mycart[n].clear();
    for (int n = 2; n <= 8; ++n)
        s.slot[n].clear();

    // Handlers run inside this call and may store fragments of their own, so the clearing must
    // come before it; done afterwards, it would wipe what they stored for the new system.
    applySystemForm(text);

    // Only the Geneve can change its boot ROM here. A text that names no system gives a null
    // pointer below, and srom then stays empty.
    m_ui->combobiosv->setEnabled(text == machine::geneve9640);
    if (const machine::System *system = machine::systemByDisplay(text))
        s.srom = system->hasBootRom ? machine::bootRomSrom(m_ui->combobiosv->currentIndex()) : system->srom;
    // The refilled slot lists show what this MAME lacks for the new system.
    learnOffers();
    // The refill replaced the slot items, so this has to follow applySystemForm; marks set earlier
    // would have gone with the old items.
    markOfferedCards();
}

// The layout decides what is refilled, enabled or emptied. It is also asked for when the text
// names no system; chosen is the flag that then keeps the launch button disabled.
void Main::applySystemForm(const QString &display) {
    const machine::System *system = machine::systemByDisplay(display);
    const machine::SystemLayout layout = machine::systemLayout(system);

    m_ui->buttonlaunch->setEnabled(layout.chosen);
    refill(m_ui->combojoy, layout.joystickItems);
    m_ui->combojoy->setEnabled(layout.joystickEnabled);
    refill(m_ui->combomouse, layout.mouseItems);
    m_ui->combomouse->setEnabled(layout.mouseEnabled);
    gui::clearPair(m_connectionPair);
    m_ui->radiobuttonlh->setEnabled(false);
    m_ui->radiobuttonrpi->setEnabled(false);
    m_ui->lineEdittipihost->clear();
    m_ui->lineEdittipihost->setEnabled(false);

    // Refilling the mode combo selects "Single", whose mode step sets the cartridge rows.
    if (layout.refillCartridgeModes) {
        // When the layout asks for no refill, the mode list keeps its items, its selection and its
        // enabled state.
        refill(m_ui->combocart, layout.cartridgeModes);
        m_ui->combocart->setEnabled(layout.cartridgePort);
    }
    // This must follow the mode refill, whose step sets the same rows and could open them again.
    // Without a system only the choose buttons close and the names stay; a system without a
    // cartridge port also loses the names; with a port the rows stay as the mode step left them.
    for (int n = 1; n <= 4; ++n) {
        if (!layout.chosen) {
            m_cartChoose[n]->setEnabled(false);
        } else if (!layout.cartridgePort) {
            m_cartEdit[n]->clear();
            m_cartEdit[n]->setEnabled(false);
            m_cartChoose[n]->setEnabled(false);
        }
    }

    // Without a system the floppy type lists are emptied, while the hard disk rows are only
    // disabled and keep their paths.
    if (!layout.chosen) {
        for (int n = 1; n <= 4; ++n)
            m_dskType[n]->clear();
        for (int n = 1; n <= 3; ++n) {
            m_hdChoose[n]->setEnabled(false);
            m_hdEdit[n]->setEnabled(false);
        }
    }
    // The slots are refilled one by one in rising order and each refill runs that slot's handler.
    // While slot 7's handler runs, slot 8 therefore still shows the previous system's card.
    for (int n = 2; n <= 8; ++n) {
        if (layout.refillSlots)
            refill(m_slot[n], machine::slotItems(system, n));
        m_slot[n]->setEnabled(layout.slotsEnabled);
    }

    // Unchecking a box that was checked runs its handler; a box already unchecked emits nothing.
    if (!layout.keepHexbusChecks) {
        m_ui->checkBoxhexbusfloppy->setChecked(false);
        m_ui->checkBoxhexbusrs232->setChecked(false);
    }
    m_ui->checkBoxhexbusfloppy->setEnabled(layout.hexbusFloppyEnabled);
    // Starts disabled for each system, even where the floppy box beside it is enabled.
    m_ui->checkBoxhexbusrs232->setEnabled(false);

    // Natural selects the natural keyboard button and every other mode except Off selects the
    // emulated one. Off leaves neither selected and disables both.
    const bool keyboard = layout.keyboard != machine::KeyboardMode::Off;
    if (!keyboard)
        gui::clearPair(m_keyboardPair);
    else
        gui::setRadioChecked(
            layout.keyboard == machine::KeyboardMode::Natural ? m_ui->radiobuttonnatkb : m_ui->radiobuttonemukb, true);
    m_ui->radiobuttonemukb->setEnabled(keyboard);
    m_ui->radiobuttonnatkb->setEnabled(keyboard);

    m_ui->checkboxsb->setEnabled(false);
}

// The test keeps a change in the boot ROM list from overwriting the srom of a system that does not
// use it.
void Main::_pullcombobiosText(const QString &) {
    if (m_ui->comborom->currentText() == machine::geneve9640)
        m_state.srom = machine::bootRomSrom(m_ui->combobiosv->currentIndex());
}
