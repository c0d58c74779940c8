#include "gui/tabs/system_tab.h"
#include "emulator/mame.h"
#include "emulator/verdict.h"
#include "gui/shared/radio_pair.h"
#include "machine/catalogue.h"
#include "ui_brambix.h"
#include "ui_system_page.h"
#include <QMainWindow>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStatusBar>

#include <algorithm>

namespace gui {

namespace {

// The boot ROM list belongs to the systems that take one; elsewhere it would only show a choice that does nothing.
void showBootRomList(Ui::SystemPage *ui, bool shown) {
    ui->labelBios->setVisible(shown);
    ui->combobiosv->setVisible(shown);
}

} // namespace

SystemTab::SystemTab(FormParts &parts) : FormTab(parts) {
    makeOnce(m_page, m_ui->tabSystem);
}

SystemTab::~SystemTab() = default;

void SystemTab::connectPage() {
    m_slot = {nullptr,
              nullptr,
              m_page->comboslot2,
              m_page->comboslot3,
              m_page->comboslot4,
              m_page->comboslot5,
              m_page->comboslot6,
              m_page->comboslot7,
              m_page->comboslot8};
    makePair(m_page->radiobuttonemukb, m_page->radiobuttonnatkb, m_window);
    makePair(m_page->radiobuttonlh, m_page->radiobuttonrpi, m_window);
    connectMachine();
    // The undo of a change of system: a button beside the status line that names what the change emptied,
    // and Ctrl+Z anywhere a field does not take it for its own text.
    m_undoButton = new QPushButton(QStringLiteral("&Undo"), m_window);
    m_undoButton->setObjectName(QStringLiteral("buttonundosystem"));
    m_undoButton->setToolTip(QStringLiteral("Put back the system, cards and images before the change (Ctrl+Z)"));
    m_undoButton->setFlat(true);
    m_undoButton->hide();
    m_window->statusBar()->addPermanentWidget(m_undoButton);
    connect(m_undoButton, &QPushButton::clicked, this, &SystemTab::undoSystemChange);
    m_undoKey = new QShortcut(QKeySequence::Undo, m_window);
    m_undoKey->setObjectName(QStringLiteral("shortcutundosystem"));
    m_undoKey->setEnabled(false);
    connect(m_undoKey, &QShortcut::activated, this, &SystemTab::undoSystemChange);
    showBootRomList(m_page.get(),
                    machine::systemLayout(machine::systemByDisplay(m_page->comborom->currentText())).bootRomBox);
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
    if (!m_switching)
        offerUndo(std::nullopt);
    if (ran.system) {
        // What the new system does not take was emptied on the way; the user learns which.
        const QString text = after.system.text();
        const bool chosen = machine::systemByDisplay(text);
        if (m_switching && chosen) {
            const QString emptied = form::emptiedParts(before, after);
            // A system without the expansion box leaves the slots as they were, for the next system that has it.
            const bool idleCards =
                !after.slot[8].enabled && std::any_of(after.slot.begin() + 2, after.slot.end(),
                                                      [](const form::Combo &slot) { return slot.current > 0; });
            m_window->statusBar()->showMessage(
                !emptied.isEmpty() ? QStringLiteral("Switched to %1: emptied %2.").arg(text, emptied)
                : idleCards ? QStringLiteral("Switched to %1; it has no expansion box, so the cards in the slots are "
                                             "not used.")
                                  .arg(text)
                            : QStringLiteral("Switched to %1, with every card and image kept.").arg(text));
        } else if (const QString emptied = form::emptiedRows(before, after); !emptied.isEmpty()) {
            m_window->statusBar()->showMessage(chosen ? QStringLiteral("Switched to %1: emptied %2.").arg(text, emptied)
                                                      : QStringLiteral("No system chosen: emptied %1.").arg(emptied));
        }
        // The refilled slot lists show what this MAME lacks for the new system.
        learnOffers();
        markOfferedCards();
        emit cartridgeKindsWanted();
    }
    if (ran.slot8 || ran.hexbusFloppy)
        emit floppyKindsWanted();
}

void SystemTab::learnOffers() {
    const emulator::CheckRequest request = checkRequest();
    const quint64 asked = ++m_offersAsked;
    host::Processes *processes = m_services.processes;
    askEmulator([this, processes, request, asked]() -> std::function<void()> {
        const machine::EmulatorOffers offers = emulator::learnFormOffers(*processes, request);
        return [this, offers, asked] {
            // A later system choice has asked again: its answer counts.
            if (asked == m_offersAsked)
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
            const bool lacking = machine::cardOption(m_parts.form.srom, n, item->text(), m_parts.offers).lacking;
            item->setEnabled(!lacking);
            item->setToolTip(lacking ? QStringLiteral("not in %1").arg(mame) : QString());
        }
    }
    // A boot ROM this MAME lacks is marked as such a card is.
    if (auto *model = qobject_cast<QStandardItemModel *>(m_page->combobiosv->model())) {
        for (int i = 0; i < model->rowCount(); ++i) {
            QString lacking;
            machine::bootRomSromFor(machine::bootRomSrom(i), m_parts.offers, &lacking);
            model->item(i)->setEnabled(lacking.isEmpty());
            model->item(i)->setToolTip(lacking.isEmpty() ? QString() : QStringLiteral("not in %1").arg(mame));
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

void SystemTab::connectMachine() {
    connect(m_page->comborom, &QComboBox::currentTextChanged, this, &SystemTab::_pullcomboromText);
    connect(m_page->combobiosv, &QComboBox::currentTextChanged, this, &SystemTab::_pullcombobiosText);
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
    connect(m_page->checkBoxhexbusfloppy, &QCheckBox::stateChanged, this, &SystemTab::_pullcheckboxhbfloppy);
    connect(m_page->checkBoxhexbusrs232, &QCheckBox::stateChanged, this, &SystemTab::_pullcheckboxhbrs232);
    connect(m_page->radiobuttonlh, &QRadioButton::clicked, this, &SystemTab::_rpiemu);
    connect(m_page->radiobuttonrpi, &QRadioButton::clicked, this, &SystemTab::_rpiemu);
    connect(m_page->lineEdittipihost, &QLineEdit::textChanged, this, &SystemTab::_pulltipihost);
    connect(m_page->radiobuttonemukb, &QRadioButton::clicked, this, &SystemTab::_pullkbtype);
    connect(m_page->radiobuttonnatkb, &QRadioButton::clicked, this, &SystemTab::_pullkbtype);
}

void SystemTab::_pullkbtype(bool) {
    edit([](form::Rules &r) { r.keyboardClicked(); });
}

void SystemTab::_pullcomboromText(const QString &) {
    if (m_parts.rendering)
        return;
    // The form as it stood, with the system it showed then: the widget already holds the new one.
    form::FormState was = readForm(m_parts);
    was.system = m_parts.form.system;
    m_switching = true;
    edit([](form::Rules &r) { r.systemSwitched(); });
    m_switching = false;
    offerUndo(machine::systemByDisplay(was.system.text()) ? std::optional<form::FormState>(was) : std::nullopt);
}

void SystemTab::offerUndo(std::optional<form::FormState> form) {
    m_undo = std::move(form);
    m_undoButton->setVisible(m_undo.has_value());
    m_undoKey->setEnabled(m_undo.has_value());
}

void SystemTab::undoSystemChange() {
    if (!m_undo)
        return;
    const form::FormState was = *m_undo;
    offerUndo(std::nullopt);
    renderForm(m_parts, was);
    m_window->statusBar()->showMessage(QStringLiteral("Back to %1 as it was.").arg(was.system.text()));
    learnOffers();
    markOfferedCards();
    emit floppyKindsWanted();
    emit offersApplied();
}

void SystemTab::_pullcombobiosText(const QString &) {
    edit([](form::Rules &r) { r.bootRomChosen(); });
}

void SystemTab::_rpiemu() {
    edit([](form::Rules &r) { r.connectionClicked(); });
}

void SystemTab::_pulltipihost(const QString &) {
    edit([](form::Rules &r) { r.tipiHostChanged(); });
}

} // namespace gui
