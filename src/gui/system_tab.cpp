#include "gui/system_tab.h"
#include "emulator/finder.h"
#include "emulator/mame.h"
#include "emulator/preflight.h"
#include "emulator/verdict.h"
#include "gui/hard_disks_tab.h"
#include "gui/media_tab.h"
#include "gui/radio_pair.h"
#include "gui/settings_form.h"
#include "host/files.h"
#include "host/settings.h"
#include "launch/builder.h"
#include "launch/outcome.h"
#include "machine/catalogue.h"
#include "machine/tipi.h"
#include "ui_brambix.h"
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QRunnable>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTextStream>

namespace gui {

namespace {

// The controller card in slot 8 when it is one that this handler sets up.
const machine::ControllerCard *slot8Card(const QComboBox *slot8, machine::Controller handler) {
    const machine::ControllerCard *card = machine::controllerCard(slot8->currentText());
    return card && card->handler == handler ? card : nullptr;
}

} // namespace

using Icon = gui::Dialogs::Icon;

namespace {

bool noCard(const QString &text) {
    return text.isEmpty() || text == machine::selectItem;
}

} // namespace

namespace {

// Rebuilding a combo runs its handler once, with the first new item: emptying it first would only run the
// same empty step twice.
void refill(QComboBox *combo, const QStringList &items) {
    {
        const QSignalBlocker quiet(combo);
        combo->clear();
    }
    combo->addItems(items);
}

// The image rows a system change can empty, by the words the status bar uses for them.
struct ImageRows {
    const char *one, *several;
    QList<QLineEdit *> fields;
    int first; // the number of fields[0]
};

QList<ImageRows> imageRows(const FormParts &p) {
    return {{"cartridge", "cartridges", {p.cartEdit[1], p.cartEdit[2], p.cartEdit[3], p.cartEdit[4]}, 1},
            {"floppy drive", "floppy drives", {p.dskImage[1], p.dskImage[2], p.dskImage[3], p.dskImage[4]}, 1},
            {"HFDC hard disk", "HFDC hard disks", {p.hdEdit[1], p.hdEdit[2], p.hdEdit[3]}, 1},
            {"IDE hard disk", "IDE hard disks", {p.ideEdit[1], p.ideEdit[2]}, 1},
            {"SCSI hard disk",
             "SCSI hard disks",
             {p.scsiEdit[0], p.scsiEdit[1], p.scsiEdit[2], p.scsiEdit[3], p.scsiEdit[4], p.scsiEdit[5], p.scsiEdit[6]},
             0}};
}

QList<QStringList> imageTexts(const FormParts &p) {
    QList<QStringList> texts;
    for (const ImageRows &rows : imageRows(p)) {
        texts.append(QStringList());
        for (const QLineEdit *field : rows.fields)
            texts.last() << field->text();
    }
    return texts;
}

// "1–2, 4": runs of numbers as ranges.
QString numberRuns(const QList<int> &numbers) {
    QStringList runs;
    for (int i = 0; i < numbers.size();) {
        int j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        runs << (j == i ? QString::number(numbers[i]) : QStringLiteral("%1\u2013%2").arg(numbers[i]).arg(numbers[j]));
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}

// The rows that held an image before the change and hold none now; empty when none was emptied.
QString emptiedRowsText(const FormParts &p, const QList<QStringList> &before) {
    const QList<ImageRows> rows = imageRows(p);
    QStringList parts;
    for (int r = 0; r < rows.size(); ++r) {
        QList<int> emptied;
        for (int n = 0; n < rows[r].fields.size(); ++n)
            if (!before[r][n].isEmpty() && rows[r].fields[n]->text().isEmpty())
                emptied << rows[r].first + n;
        if (!emptied.isEmpty())
            parts << QStringLiteral("%1 %2").arg(QLatin1String(emptied.size() == 1 ? rows[r].one : rows[r].several),
                                                 numberRuns(emptied));
    }
    return launch::joinedAnd(parts);
}

// The boot ROM list belongs to the systems that take one; elsewhere it would only show a choice that does nothing.
void showBootRomList(Ui::Main *ui, bool shown) {
    ui->labelBios->setVisible(shown);
    ui->combobiosv->setVisible(shown);
}

} // namespace

SystemTab::SystemTab(FormParts &parts, MediaTab &media, HardDisksTab &hardDisks)
    : FormTab(parts), m_media(media), m_hardDisks(hardDisks) {
    connectMachine();
    showBootRomList(m_ui, machine::systemLayout(machine::systemByDisplay(m_ui->comborom->currentText())).bootRomBox);
}

// The Hexbus floppy unit's two drives use floppy rows 1 and 2. With a slot-8 controller (TI-99/8) the
// rows belong to the controller as well, so the box neither closes its rows 3 and 4 nor empties its lists.
void SystemTab::_pullcheckboxhbfloppy(int state) {
    m_media.learnFloppyExtensions();
    const bool controller = machine::cardTableForSrom(m_state.srom) != machine::CardTable::None &&
                            machine::controllerCard(m_slot[8]->currentText());
    if (state == Qt::Checked) {
        const int rows = controller ? 2 : 4; // rows 3 and 4 stay as the controller set them
        for (int n = 1; n <= rows; ++n)
            m_media.setFloppyRowEnabled(n, n <= 2);
        m_dskType[1]->addItem(machine::defaultDriveType);
        m_dskType[2]->addItem(machine::defaultDriveType);
        return;
    }
    if (controller) {
        runSlot8Controller();
        return;
    }
    for (int n = 1; n <= 4; ++n)
        m_media.setFloppyRowEnabled(n, false);
    m_dskType[1]->clear();
    m_dskType[2]->clear();
}

void SystemTab::_pullcheckboxhbrs232(int state) {
    QTextStream(stdout) << (state == Qt::Checked ? "checked" : "unchecked") << '\n';
}

void SystemTab::learnOffers() {
    const emulator::CheckRequest request = checkRequest();
    const quint64 asked = ++m_parts.offersAsked;
    host::Processes *processes = m_services.processes;
    askEmulator([this, processes, request, asked]() -> std::function<void()> {
        const machine::EmulatorOffers offers = emulator::learnFormOffers(*processes, request);
        return [this, offers, asked] {
            // A later system choice has asked again: its answer counts.
            if (asked == m_parts.offersAsked)
                applyOffers(offers);
        };
    });
}

void SystemTab::applyOffers(const machine::EmulatorOffers &offers) {
    if (offers == m_parts.offers)
        return;
    m_parts.offers = offers;
    markOfferedCards();
    emit offersApplied();
}

void SystemTab::markOfferedCards() {
    const QString mame = m_parts.offers.version.isEmpty() ? QStringLiteral("this MAME")
                                                          : QStringLiteral("MAME ") + m_parts.offers.version;
    for (int n = 2; n <= 8; ++n) {
        auto *model = qobject_cast<QStandardItemModel *>(m_slot[n]->model());
        if (!model)
            continue;
        for (int i = 0; i < model->rowCount(); ++i) {
            QStandardItem *item = model->item(i);
            const bool lacking = machine::slotOption(m_state.srom, n, item->text(), m_parts.offers).lacking;
            item->setEnabled(!lacking);
            item->setToolTip(lacking ? QStringLiteral("not in %1").arg(mame) : QString());
        }
    }
}

bool SystemTab::slotTakes(int slot, const QString &card) const {
    return !machine::slotOption(m_state.srom, slot, card, m_parts.offers).word.isEmpty();
}

// Slots 4 to 6: a TIPI card may come or go.
void SystemTab::tipiSlotLogic(int slot, const QString &text) {
    _rpilogic();
    if (text == machine::tipiCard && slotTakes(slot, text))
        tipiCardChoice(slot);
}

void SystemTab::_slot3logic(const QString &text) {
    _rpilogic();
    // The connection choice is open only while a TIPI card is chosen.
    if (tipiChosen())
        _rpiemu();
    // Any card but the RS232 card leaves the serial bridge and the print job without their port.
    m_ui->checkbox_print->setEnabled(false);
    m_ui->checkboxsb->setEnabled(false);
    if (noCard(text))
        return;
    if (text == machine::tipiCard && slotTakes(3, text))
        tipiCardChoice(3);
    if (text == machine::rs232Card && slotTakes(3, text)) {
        m_ui->checkboxsb->setEnabled(true);
        m_ui->checkbox_print->setEnabled(true);
        if (machine::cardTableForSrom(m_state.srom) == machine::CardTable::HomeComputer)
            m_ui->combosb->setEnabled(true);
    }
}

void SystemTab::_slot4logic(const QString &text) {
    tipiSlotLogic(4, text);
}

void SystemTab::_slot5logic(const QString &text) {
    tipiSlotLogic(5, text);
}

void SystemTab::_slot6logic(const QString &text) {
    tipiSlotLogic(6, text);
}

void SystemTab::_slot7logic(const QString &text) {
    if (noCard(text)) {
        m_hardDisks._disableide();
        m_hardDisks._disablescsi();
        if (machine::cardTableForSrom(m_state.srom) == machine::CardTable::Evpc)
            _s78clear();
        return;
    }
    if (text == machine::ideCard)
        _ide();
    else if (text == machine::scsiCard)
        _scsi();
}

void SystemTab::_slot8logic(const QString &text) {
    m_state.ss8.clear();
    if (noCard(text)) {
        m_hardDisks._disablehfdc();
        m_hardDisks._disableide();
        m_media.closeFloppyRows();
        for (int n = 1; n <= 4; ++n)
            m_dskType[n]->clear();
    } else {
        runSlot8Controller();
    }
    m_state.ss8 = m_slot[8]->currentText();
    m_media.learnFloppyExtensions();
}

void SystemTab::runSlot8Controller() {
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

void SystemTab::connectMachine() {
    connect(m_ui->comborom, &QComboBox::currentTextChanged, this, &SystemTab::_pullcomboromText);
    connect(m_ui->combobiosv, &QComboBox::currentTextChanged, this, &SystemTab::_pullcombobiosText);
    using SlotHandler = void (SystemTab::*)(const QString &);
    const std::array<SlotHandler, 9> slotHandlers = {nullptr,
                                                     nullptr,
                                                     nullptr,
                                                     &SystemTab::_slot3logic,
                                                     &SystemTab::_slot4logic,
                                                     &SystemTab::_slot5logic,
                                                     &SystemTab::_slot6logic,
                                                     &SystemTab::_slot7logic,
                                                     &SystemTab::_slot8logic};
    for (int n = 3; n <= 8; ++n)
        connect(m_slot[n], &QComboBox::currentTextChanged, this, slotHandlers[n]);
    connect(m_ui->combocart, &QComboBox::currentTextChanged, &m_media, &MediaTab::_cartselect);
    connect(m_ui->checkBoxhexbusfloppy, &QCheckBox::stateChanged, this, &SystemTab::_pullcheckboxhbfloppy);
    connect(m_ui->checkBoxhexbusrs232, &QCheckBox::stateChanged, this, &SystemTab::_pullcheckboxhbrs232);
    connect(m_ui->radiobuttonlh, &QRadioButton::clicked, this, &SystemTab::_rpiemu);
    connect(m_ui->radiobuttonrpi, &QRadioButton::clicked, this, &SystemTab::_rpiemu);
    connect(m_ui->lineEdittipihost, &QLineEdit::textChanged, this, &SystemTab::_pulltipihost);
}

void SystemTab::_pullcomboromText(const QString &text) {
    const QList<QStringList> imagesBefore = imageTexts(m_parts);
    LaunchState &s = m_state;
    s.srom.clear();

    applySystemForm(text);
    // The rows the new system does not take are emptied on the way; the user learns which.
    const QString emptied = emptiedRowsText(m_parts, imagesBefore);
    if (!emptied.isEmpty())
        m_window->statusBar()->showMessage(machine::systemByDisplay(text)
                                               ? QStringLiteral("Switched to %1: emptied %2.").arg(text, emptied)
                                               : QStringLiteral("No system chosen: emptied %1.").arg(emptied));

    m_ui->combobiosv->setEnabled(text == machine::geneve9640);
    if (const machine::System *system = machine::systemByDisplay(text))
        s.srom = system->hasBootRom ? machine::bootRomSrom(m_ui->combobiosv->currentIndex()) : system->srom;
    // The refilled slot lists show what this MAME lacks for the new system.
    learnOffers();
    markOfferedCards();
}

void SystemTab::applySystemForm(const QString &display) {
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
        refill(m_ui->combocart, layout.cartridgeModes);
        m_ui->combocart->setEnabled(layout.cartridgePort);
    }
    for (int n = 1; n <= 4; ++n) {
        if (!layout.chosen) {
            m_cartChoose[n]->setEnabled(false);
        } else if (!layout.cartridgePort) {
            m_cartEdit[n]->clear();
            m_cartEdit[n]->setEnabled(false);
            m_cartChoose[n]->setEnabled(false);
        }
    }

    if (!layout.chosen) {
        for (int n = 1; n <= 4; ++n)
            m_dskType[n]->clear();
        for (int n = 1; n <= 3; ++n) {
            m_hdChoose[n]->setEnabled(false);
            m_hdEdit[n]->setEnabled(false);
        }
    }
    for (int n = 2; n <= 8; ++n) {
        if (layout.refillSlots)
            refill(m_slot[n], machine::slotItems(system, n));
        m_slot[n]->setEnabled(layout.slotsEnabled);
    }

    if (!layout.keepHexbusChecks) {
        m_ui->checkBoxhexbusfloppy->setChecked(false);
        m_ui->checkBoxhexbusrs232->setChecked(false);
    }
    m_ui->checkBoxhexbusfloppy->setEnabled(layout.hexbusFloppyEnabled);
    m_ui->checkBoxhexbusrs232->setEnabled(false);

    const bool keyboard = layout.keyboard != machine::KeyboardMode::Off;
    if (!keyboard)
        gui::clearPair(m_keyboardPair);
    else
        gui::setRadioChecked(
            layout.keyboard == machine::KeyboardMode::Natural ? m_ui->radiobuttonnatkb : m_ui->radiobuttonemukb, true);
    m_ui->radiobuttonemukb->setEnabled(keyboard);
    m_ui->radiobuttonnatkb->setEnabled(keyboard);

    m_ui->checkboxsb->setEnabled(false);
    showBootRomList(m_ui, layout.bootRomBox);
}

void SystemTab::_pullcombobiosText(const QString &) {
    if (m_ui->comborom->currentText() == machine::geneve9640)
        m_state.srom = machine::bootRomSrom(m_ui->combobiosv->currentIndex());
}

bool SystemTab::tipiChosen() const {
    for (int n = 3; n <= 6; ++n)
        if (m_slot[n]->currentText() == machine::tipiCard)
            return true;
    return false;
}

void SystemTab::_rpilogic() {
    const bool open = tipiChosen();
    m_ui->radiobuttonlh->setEnabled(open);
    m_ui->radiobuttonrpi->setEnabled(open);
    if (!open)
        m_ui->lineEdittipihost->clear();
    m_ui->lineEdittipihost->setEnabled(open);
}

void SystemTab::_rpiemu() {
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

void SystemTab::_emutipiset() {
    if (m_state.emutipi == LaunchState::TipiConnection::ThisComputer) {
        gui::setRadioChecked(m_ui->radiobuttonlh, true);
        gui::setRadioChecked(m_ui->radiobuttonrpi, false);
    } else if (m_state.emutipi == LaunchState::TipiConnection::NamedHost) {
        gui::setRadioChecked(m_ui->radiobuttonrpi, true);
        gui::setRadioChecked(m_ui->radiobuttonlh, false);
    }
}

void SystemTab::tipiCardChoice(int slot) {
    _emutipiset();
    // A favorite saved without a TIPI card stores no connection; the card must still reach the command, so
    // it takes the start value, this computer.
    if (!m_ui->radiobuttonlh->isChecked() && !m_ui->radiobuttonrpi->isChecked())
        gui::setRadioChecked(m_ui->radiobuttonlh, true);
    if (m_ui->radiobuttonlh->isChecked() || m_ui->radiobuttonrpi->isChecked())
        m_parts.tipiStep[slot] = machine::TipiStep::CardChoice;
}

void SystemTab::_pulltipihost(const QString &) {
    if (machine::cardTableForSrom(m_state.srom) == machine::CardTable::None)
        return;
    if (!m_ui->radiobuttonlh->isChecked() && !m_ui->radiobuttonrpi->isChecked())
        return;
    for (int n = 3; n <= 6; ++n)
        if (m_slot[n]->currentText() == machine::tipiCard)
            m_parts.tipiStep[n] = machine::TipiStep::HostChange;
}

void SystemTab::_tifdc() {
    setUpSlot8Floppies(machine::Controller::TiFdc);
}

void SystemTab::_ccmy() {
    setUpSlot8Floppies(machine::Controller::CcMy);
}

void SystemTab::_bwg() {
    setUpSlot8Floppies(machine::Controller::Bwg);
}

void SystemTab::setUpSlot8Floppies(machine::Controller handler) {
    if (const machine::ControllerCard *card = slot8Card(m_slot[8], handler))
        setUpController(*card);
}

// The card's floppy rows; the HFDC's hard disk rows open with the HFDC only.
void SystemTab::setUpController(const machine::ControllerCard &card) {
    m_media.setUpFloppyDrives(card.drives(), card.driveTypes);
    m_hardDisks.setHfdcRows(card.handler == machine::Controller::Hfdc);
}

void SystemTab::_hfdc() {
    if (m_slot[8]->currentText() == machine::hfdcCard) {
        _enablehfdc();
        m_hardDisks._disableide();
        m_hardDisks._disablescsi();
    }
    if (m_slot[7]->currentText() == machine::ideCard)
        m_hardDisks._enableide();
}

void SystemTab::_enablehfdc() {
    setUpController(*machine::controllerCard(machine::hfdcCard));
}

// Slot 7 of the EVPC system emptied: the drives lose their images unless a controller still holds them.
void SystemTab::_s78clear() {
    if (m_slot[7]->currentText() != machine::selectItem) {
        m_hardDisks._disablehfdc();
        m_media.closeFloppyRows();
    }
    const QString slot8 = m_slot[8]->currentText();
    if (slot8.isEmpty() || slot8 == machine::selectItem) {
        for (int n = 1; n <= 3; ++n)
            m_hdEdit[n]->clear();
        m_media.closeFloppyRows();
    }
}

void SystemTab::_ide() {
    if (m_slot[7]->currentText() == machine::ideCard) {
        m_hardDisks._enableide();
        m_hardDisks._disablescsi();
    }
    if (m_slot[8]->currentText() == machine::hfdcCard) {
        _enablehfdc();
    } else {
        m_hardDisks._disablescsi();
        m_hardDisks._disablehfdc();
    }
}

void SystemTab::_scsi() {
    if (m_slot[7]->currentText() == machine::scsiCard) {
        m_hardDisks._enablescsi();
        m_hardDisks._disableide();
        m_hardDisks._disablehfdc();
    }
    if (m_slot[8]->currentText() == machine::hfdcCard)
        _enablehfdc();
}

} // namespace gui
