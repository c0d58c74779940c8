/*
 * Lets the user fill and empty the hard disk rows: a choose button puts the path picked in a file
 * dialog into its row's field, and a clear button empties that field. The widgets come late: the
 * first call of page() has them made, looks up the rows by name, wires the buttons and then emits
 * pageBuilt. The handlers reach their fields through the arrays filled by findRows(), which hold
 * null until then, so page() has to run before a handler is called directly. This code keeps no
 * copy of a chosen path; the line edit holds it.
 */
#include "gui/tabs/hard_disks_tab.h"
#include "host/files.h"
#include "launch/builder.h"
#include "machine/catalogue.h"
#include "storage/drive_options.h"
#include "storage/media.h"
#include "ui_brambix.h"
#include "ui_hard_disks_page.h"
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>

namespace gui {

HardDisksTab::HardDisksTab(FormParts &parts) : FormTab(parts) {
    buildWhenShown(parts, m_ui->tabHardDisks, this, [this] { page(); });
}

// Defined here because the unique_ptr member needs the complete Ui::HardDisksPage to delete it,
// and the header only declares that class.
HardDisksTab::~HardDisksTab() = default;

// The last argument is the first digit in the widget names. HFDC and IDE rows count from 1, so
// their arrays have one slot more than there are rows and slot 0 has no widget; the SCSI rows
// count from 0 and fill all seven slots.
void HardDisksTab::findRows() {
    QWidget *page = m_ui->tabHardDisks;
    m_hdEdit = numberedWidgets<QLineEdit, 4>(page, "lineEdithd%1", 1);
    m_hdChoose = numberedWidgets<QPushButton, 4>(page, "buttonhd%1", 1);
    m_hdClear = numberedWidgets<QPushButton, 4>(page, "buttonclearh%1", 1);
    m_ideEdit = numberedWidgets<QLineEdit, 3>(page, "lineEditidehd%1", 1);
    m_ideChoose = numberedWidgets<QPushButton, 3>(page, "buttonidehd%1", 1);
    m_ideClear = numberedWidgets<QPushButton, 3>(page, "buttonclearideh%1", 1);
    m_scsiEdit = numberedWidgets<QLineEdit, 7>(page, "lineEditscsi%1", 0);
    m_scsiChoose = numberedWidgets<QPushButton, 7>(page, "buttonscsi%1", 0);
    m_scsiClear = numberedWidgets<QPushButton, 7>(page, "buttonclearscsi%1", 0);
}

// findRows() has to come before connectHardDisks(), which takes the buttons out of the arrays. The
// signal is tied to the call that makes the page, so later calls just return it.
Ui::HardDisksPage &HardDisksTab::page() {
    if (makeStatePage(m_parts, m_page, m_ui->tabHardDisks, [this] {
            findRows();
            connectHardDisks();
        }))
        emit pageBuilt(m_ui->tabHardDisks);
    return *m_page;
}

void HardDisksTab::connectHardDisks() {
    using Button = void (HardDisksTab::*)(bool);
    // Button and handler are paired by index alone, so each handler must stand at its row's digit.
    // A null handler skips its slot, which keeps the missing button 0 of HFDC and IDE away from
    // connect().
    auto wire = [this](const auto &buttons, const auto &handlers) {
        for (size_t n = 0; n < handlers.size(); ++n)
            if (handlers[n])
                connect(buttons[n], &QPushButton::clicked, this, handlers[n]);
    };
    // Without the leading nullptr, _buthd1 would move to index 0, where no button exists, and
    // HD1's button would run _buthd2.
    wire(m_hdChoose,
         std::array<Button, 4>{nullptr, &HardDisksTab::_buthd1, &HardDisksTab::_buthd2, &HardDisksTab::_buthd3});
    wire(m_hdClear,
         std::array<Button, 4>{nullptr, &HardDisksTab::_clearh1, &HardDisksTab::_clearh2, &HardDisksTab::_clearh3});
    wire(m_ideChoose, std::array<Button, 3>{nullptr, &HardDisksTab::_butidehd1, &HardDisksTab::_butidehd2});
    wire(m_ideClear, std::array<Button, 3>{nullptr, &HardDisksTab::_clearideh1, &HardDisksTab::_clearideh2});
    wire(m_scsiChoose, std::array<Button, 7>{&HardDisksTab::_scsi0, &HardDisksTab::_scsi1, &HardDisksTab::_scsi2,
                                             &HardDisksTab::_scsi3, &HardDisksTab::_scsi4, &HardDisksTab::_scsi5,
                                             &HardDisksTab::_scsi6});
    wire(m_scsiClear,
         std::array<Button, 7>{&HardDisksTab::_clearscsi0, &HardDisksTab::_clearscsi1, &HardDisksTab::_clearscsi2,
                               &HardDisksTab::_clearscsi3, &HardDisksTab::_clearscsi4, &HardDisksTab::_clearscsi5,
                               &HardDisksTab::_clearscsi6});
}

// The disk folder is read from the form at each click, so a folder changed since the last dialog
// counts at once. An empty path means nothing was picked, and the row then keeps its old text.
void HardDisksTab::chooseHardDisk(QLineEdit *field, const QString &title) {
    const QString path = m_services.dialogs->getOpenFileName(
        m_window, title, storage::rowChooserFolder(field->text(), readForm(m_parts).diskFolder.text),
        storage::chooserFilter(storage::RowKind::HardDisk));
    if (!path.isEmpty())
        field->setText(path);
}

// The bool is the checked state that clicked() sends; it is part of the Button signature and has
// no use here.
void HardDisksTab::_buthd1(bool) {
    chooseHardDisk(m_hdEdit[1], QStringLiteral("Select HFDC HD1 Image"));
}

void HardDisksTab::_buthd2(bool) {
    chooseHardDisk(m_hdEdit[2], QStringLiteral("Select HFDC HD2 Image"));
}

void HardDisksTab::_buthd3(bool) {
    chooseHardDisk(m_hdEdit[3], QStringLiteral("Select HFDC HD3 Image"));
}

void HardDisksTab::_butidehd1(bool) {
    chooseHardDisk(m_ideEdit[1], QStringLiteral("Select IDE HD1 Image"));
}

void HardDisksTab::_butidehd2(bool) {
    chooseHardDisk(m_ideEdit[2], QStringLiteral("Select IDE HD2 Image"));
}

// For SCSI the index is the ID itself, so ID 0 uses slot 0.
void HardDisksTab::_scsi0(bool) {
    chooseHardDisk(m_scsiEdit[0], QStringLiteral("Select SCSI ID 0 Image"));
}

void HardDisksTab::_scsi1(bool) {
    chooseHardDisk(m_scsiEdit[1], QStringLiteral("Select SCSI ID 1 Image"));
}

void HardDisksTab::_scsi2(bool) {
    chooseHardDisk(m_scsiEdit[2], QStringLiteral("Select SCSI ID 2 Image"));
}

void HardDisksTab::_scsi3(bool) {
    chooseHardDisk(m_scsiEdit[3], QStringLiteral("Select SCSI ID 3 Image"));
}

void HardDisksTab::_scsi4(bool) {
    chooseHardDisk(m_scsiEdit[4], QStringLiteral("Select SCSI ID 4 Image"));
}

void HardDisksTab::_scsi5(bool) {
    chooseHardDisk(m_scsiEdit[5], QStringLiteral("Select SCSI ID 5 Image"));
}

void HardDisksTab::_scsi6(bool) {
    chooseHardDisk(m_scsiEdit[6], QStringLiteral("Select SCSI ID 6 Image"));
}

// Clearing empties the field and leaves the image file alone; Qt reports it through textChanged,
// as it does a path set by chooseHardDisk().
void HardDisksTab::_clearh1(bool) {
    m_hdEdit[1]->clear();
}

void HardDisksTab::_clearh2(bool) {
    m_hdEdit[2]->clear();
}

void HardDisksTab::_clearh3(bool) {
    m_hdEdit[3]->clear();
}

void HardDisksTab::_clearideh1(bool) {
    m_ideEdit[1]->clear();
}

void HardDisksTab::_clearideh2(bool) {
    m_ideEdit[2]->clear();
}

void HardDisksTab::_clearscsi0(bool) {
    m_scsiEdit[0]->clear();
}

void HardDisksTab::_clearscsi1(bool) {
    m_scsiEdit[1]->clear();
}

void HardDisksTab::_clearscsi2(bool) {
    m_scsiEdit[2]->clear();
}

void HardDisksTab::_clearscsi3(bool) {
    m_scsiEdit[3]->clear();
}

void HardDisksTab::_clearscsi4(bool) {
    m_scsiEdit[4]->clear();
}

void HardDisksTab::_clearscsi5(bool) {
    m_scsiEdit[5]->clear();
}

void HardDisksTab::_clearscsi6(bool) {
    m_scsiEdit[6]->clear();
}

} // namespace gui
