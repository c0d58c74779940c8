#include "gui/system_tab.h"
#include "emulator/mame.h"
#include "emulator/verdict.h"
#include "gui/media_tab.h"
#include "machine/catalogue.h"
#include "ui_brambix.h"
#include <QMainWindow>
#include <QStandardItemModel>
#include <QStatusBar>

namespace gui {

namespace {

// The boot ROM list belongs to the systems that take one; elsewhere it would only show a choice that does nothing.
void showBootRomList(Ui::Main *ui, bool shown) {
    ui->labelBios->setVisible(shown);
    ui->combobiosv->setVisible(shown);
}

} // namespace

SystemTab::SystemTab(FormParts &parts, MediaTab &media) : FormTab(parts), m_media(media) {
    connectMachine();
    showBootRomList(m_ui, machine::systemLayout(machine::systemByDisplay(m_ui->comborom->currentText())).bootRomBox);
}

// The Hexbus floppy unit's two drives use floppy rows 1 and 2. With a slot-8 controller (TI-99/8) the
// rows belong to the controller as well, so the box neither closes its rows 3 and 4 nor empties its lists.
void SystemTab::_pullcheckboxhbfloppy(int) {
    edit([](form::Rules &r) { r.hexbusFloppyChanged(); });
}

void SystemTab::_pullcheckboxhbrs232(int) {
    edit([](form::Rules &r) { r.hexbusRs232Changed(); });
}

void SystemTab::formChanged(const form::FormState &before, const form::FormState &after, const form::Rules::Ran &ran) {
    if (ran.system) {
        // The rows the new system does not take were emptied on the way; the user learns which.
        const QString emptied = form::emptiedRows(before, after);
        const QString text = after.system.text();
        if (!emptied.isEmpty())
            m_window->statusBar()->showMessage(machine::systemByDisplay(text)
                                                   ? QStringLiteral("Switched to %1: emptied %2.").arg(text, emptied)
                                                   : QStringLiteral("No system chosen: emptied %1.").arg(emptied));
        // The refilled slot lists show what this MAME lacks for the new system.
        learnOffers();
        markOfferedCards();
        m_media.learnCartridgeExtensions();
    }
    if (ran.slot8 || ran.hexbusFloppy)
        m_media.learnFloppyExtensions();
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
    // A marked item is no choice of the user's: the slot's rule does not run again for it.
    const RulesWait wait(m_parts);
    const QString mame = m_parts.offers.version.isEmpty() ? QStringLiteral("this MAME")
                                                          : QStringLiteral("MAME ") + m_parts.offers.version;
    for (int n = 2; n <= 8; ++n) {
        auto *model = qobject_cast<QStandardItemModel *>(m_slot[n]->model());
        if (!model)
            continue;
        for (int i = 0; i < model->rowCount(); ++i) {
            QStandardItem *item = model->item(i);
            const bool lacking = machine::slotOption(m_parts.form.srom, n, item->text(), m_parts.offers).lacking;
            item->setEnabled(!lacking);
            item->setToolTip(lacking ? QStringLiteral("not in %1").arg(mame) : QString());
        }
    }
}

void SystemTab::_slot3logic(const QString &) {
    edit([](form::Rules &r) { r.slotChosen(3); });
}

void SystemTab::_slot4logic(const QString &) {
    edit([](form::Rules &r) { r.slotChosen(4); });
}

void SystemTab::_slot5logic(const QString &) {
    edit([](form::Rules &r) { r.slotChosen(5); });
}

void SystemTab::_slot6logic(const QString &) {
    edit([](form::Rules &r) { r.slotChosen(6); });
}

void SystemTab::_slot7logic(const QString &) {
    edit([](form::Rules &r) { r.slotChosen(7); });
}

void SystemTab::_slot8logic(const QString &) {
    edit([](form::Rules &r) { r.slotChosen(8); });
}

void SystemTab::runSlot8Controller() {
    edit([](form::Rules &r) { r.slot8Controller(); });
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
    connect(m_ui->checkBoxhexbusfloppy, &QCheckBox::stateChanged, this, &SystemTab::_pullcheckboxhbfloppy);
    connect(m_ui->checkBoxhexbusrs232, &QCheckBox::stateChanged, this, &SystemTab::_pullcheckboxhbrs232);
    connect(m_ui->radiobuttonlh, &QRadioButton::clicked, this, &SystemTab::_rpiemu);
    connect(m_ui->radiobuttonrpi, &QRadioButton::clicked, this, &SystemTab::_rpiemu);
    connect(m_ui->lineEdittipihost, &QLineEdit::textChanged, this, &SystemTab::_pulltipihost);
}

void SystemTab::_pullcomboromText(const QString &) {
    edit([](form::Rules &r) { r.systemChosen(); });
}

void SystemTab::_pullcombobiosText(const QString &) {
    edit([](form::Rules &r) { r.bootRomChosen(); });
}

void SystemTab::_rpilogic() {
    edit([](form::Rules &r) { r.tipiRowsFollow(); });
}

void SystemTab::_rpiemu() {
    edit([](form::Rules &r) { r.connectionClicked(); });
}

void SystemTab::_emutipiset() {
    edit([](form::Rules &r) { r.tipiConnectionSet(); });
}

void SystemTab::_pulltipihost(const QString &) {
    edit([](form::Rules &r) { r.tipiHostChanged(); });
}

void SystemTab::_tifdc() {
    edit([](form::Rules &r) { r.setUpController(machine::Controller::TiFdc); });
}

void SystemTab::_ccmy() {
    edit([](form::Rules &r) { r.setUpController(machine::Controller::CcMy); });
}

void SystemTab::_bwg() {
    edit([](form::Rules &r) { r.setUpController(machine::Controller::Bwg); });
}

void SystemTab::_hfdc() {
    edit([](form::Rules &r) { r.hfdcChosen(); });
}

void SystemTab::_enablehfdc() {
    edit([](form::Rules &r) { r.hfdcController(); });
}

// Slot 7 of the EVPC system emptied: the drives lose their images unless a controller still holds them.
void SystemTab::_s78clear() {
    edit([](form::Rules &r) { r.slots7And8Emptied(); });
}

void SystemTab::_ide() {
    edit([](form::Rules &r) { r.ideChosen(); });
}

void SystemTab::_scsi() {
    edit([](form::Rules &r) { r.scsiCard(); });
}

} // namespace gui
