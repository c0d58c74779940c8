// File choosers and clear buttons of the cartridge, floppy and hard disk rows. No file is checked; a
// cancelled chooser leaves its field alone, except a floppy chooser, which empties it. A file outside the
// folder the launch joins to short names is kept with its full path. The launch reads the folder fields,
// so the choosers open in those same fields and those are what "inside" means here: a folder typed but not
// yet saved counts for both alike.

#include "gui/main_window.h"
#include "host/files.h"
#include "storage/media.h"
#include "ui_brambix.h"

#include <QFileInfo>

void Main::chooseCartridge(int row) {
    const QString folder = m_ui->lineEditcartdir->text();
    const QString path = m_services.dialogs->getOpenFileName(
        this, QStringLiteral("Select Cartridge File"),
        host::dialogStartFolder(m_cartEdit[row]->text(), storage::chooserStartFolder(folder)));
    if (QFileInfo(path).fileName().isEmpty())
        return;
    m_cartEdit[row]->setText(storage::cartridgeFieldText(path, folder));
}

void Main::chooseFloppy(int drive) {
    const QString folder = m_ui->lineEditdiskdir->text();
    const QString path = m_services.dialogs->getOpenFileName(
        this, QStringLiteral("Select Floppy Disk Image"),
        host::dialogStartFolder(m_dskImage[drive]->text(), storage::chooserStartFolder(folder)));
    m_dskImage[drive]->setText(storage::floppyFieldText(path, folder));
    if (!path.isEmpty())
        floppyImageChosen(drive);
}

void Main::chooseHardDisk(QLineEdit *field, const QString &title) {
    const QString path = m_services.dialogs->getOpenFileName(
        this, title,
        host::dialogStartFolder(field->text(), storage::chooserStartFolder(m_ui->lineEditdiskdir->text())));
    if (!path.isEmpty())
        field->setText(path);
}

void Main::_butcart1(bool) {
    chooseCartridge(1);
}
void Main::_butcart2(bool) {
    chooseCartridge(2);
}
void Main::_butcart3(bool) {
    chooseCartridge(3);
}
void Main::_butcart4(bool) {
    chooseCartridge(4);
}
void Main::_butdsk1(bool) {
    chooseFloppy(1);
}
void Main::_butdsk2(bool) {
    chooseFloppy(2);
}
void Main::_butdsk3(bool) {
    chooseFloppy(3);
}
void Main::_butdsk4(bool) {
    chooseFloppy(4);
}
void Main::_buthd1(bool) {
    chooseHardDisk(m_hdEdit[1], QStringLiteral("Select HFDC HD1 Image"));
}
void Main::_buthd2(bool) {
    chooseHardDisk(m_hdEdit[2], QStringLiteral("Select HFDC HD2 Image"));
}
void Main::_buthd3(bool) {
    chooseHardDisk(m_hdEdit[3], QStringLiteral("Select HFDC HD3 Image"));
}
void Main::_butidehd1(bool) {
    chooseHardDisk(m_ideEdit[1], QStringLiteral("Select IDE HD1 Image"));
}
void Main::_butidehd2(bool) {
    chooseHardDisk(m_ideEdit[2], QStringLiteral("Select IDE HD2 Image"));
}
void Main::_scsi0(bool) {
    chooseHardDisk(m_scsiEdit[0], QStringLiteral("Select SCSI ID 0 Image"));
}
void Main::_scsi1(bool) {
    chooseHardDisk(m_scsiEdit[1], QStringLiteral("Select SCSI ID 1 Image"));
}
void Main::_scsi2(bool) {
    chooseHardDisk(m_scsiEdit[2], QStringLiteral("Select SCSI ID 2 Image"));
}
void Main::_scsi3(bool) {
    chooseHardDisk(m_scsiEdit[3], QStringLiteral("Select SCSI ID 3 Image"));
}
void Main::_scsi4(bool) {
    chooseHardDisk(m_scsiEdit[4], QStringLiteral("Select SCSI ID 4 Image"));
}
void Main::_scsi5(bool) {
    chooseHardDisk(m_scsiEdit[5], QStringLiteral("Select SCSI ID 5 Image"));
}
void Main::_scsi6(bool) {
    chooseHardDisk(m_scsiEdit[6], QStringLiteral("Select SCSI ID 6 Image"));
}

void Main::_clearc1(bool) {
    m_cartEdit[1]->clear();
}
void Main::_clearc2(bool) {
    m_cartEdit[2]->clear();
}
void Main::_clearc3(bool) {
    m_cartEdit[3]->clear();
}
void Main::_clearc4(bool) {
    m_cartEdit[4]->clear();
}
void Main::_cleard1(bool) {
    m_dskImage[1]->clear();
}
void Main::_cleard2(bool) {
    m_dskImage[2]->clear();
}
void Main::_cleard3(bool) {
    m_dskImage[3]->clear();
}
void Main::_cleard4(bool) {
    m_dskImage[4]->clear();
}
// An HFDC row's clear button also drops that disk's option; the next launch rebuilds them all anyway.
void Main::_clearh1(bool) {
    m_state.cmyhd[1].clear();
    m_hdEdit[1]->clear();
}
void Main::_clearh2(bool) {
    m_state.cmyhd[2].clear();
    m_hdEdit[2]->clear();
}
void Main::_clearh3(bool) {
    m_state.cmyhd[3].clear();
    m_hdEdit[3]->clear();
}
void Main::_clearideh1(bool) {
    m_ideEdit[1]->clear();
}
void Main::_clearideh2(bool) {
    m_ideEdit[2]->clear();
}
void Main::_clearscsi0(bool) {
    m_scsiEdit[0]->clear();
}
void Main::_clearscsi1(bool) {
    m_scsiEdit[1]->clear();
}
void Main::_clearscsi2(bool) {
    m_scsiEdit[2]->clear();
}
void Main::_clearscsi3(bool) {
    m_scsiEdit[3]->clear();
}
void Main::_clearscsi4(bool) {
    m_scsiEdit[4]->clear();
}
void Main::_clearscsi5(bool) {
    m_scsiEdit[5]->clear();
}
void Main::_clearscsi6(bool) {
    m_scsiEdit[6]->clear();
}
