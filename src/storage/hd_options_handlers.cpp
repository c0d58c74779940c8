/*
 * Collects what the form says about hard disks into one storage::HardDisks, has
 * storage::hardDiskOptions turn it into emulator options, and keeps the four results in m_state.
 */
#include "app/main_window.h"
#include "machine/catalogue.h"
#include "storage/drive_options.h"
#include "ui_brambix.h"

#include <QComboBox>
#include <QLineEdit>

void Main::_hdimagelogic() {
    storage::HardDisks disks;
    disks.prefix = machine::slotPrefixForSrom(m_state.srom);
    // Hard disks sit only in the expansion box; every system without one names it like the home computers.
    if (disks.prefix.isEmpty())
        disks.prefix = QStringLiteral("-ioport:peb:");
    disks.slot7Card = m_slot[7]->currentText();
    disks.slot8Card = m_slot[8]->currentText();
    // IDE and HFDC rows count from 1 and SCSI rows from ID 0; the same number indexes both the
    // edits and the disks arrays.
    for (int n = 1; n <= 2; ++n)
        disks.ide[n] = m_ideEdit[n]->text();
    for (int n = 1; n <= 3; ++n)
        disks.hfdc[n] = m_hdEdit[n]->text();
    for (int id = 0; id <= 6; ++id)
        disks.scsi[id] = m_scsiEdit[id]->text();

    const storage::HardDiskOptions options = storage::hardDiskOptions(disks);
    m_state.cmyidehd = options.ide;
    m_state.cmyhd = options.hfdc;
    m_state.cmyscsihd = options.scsi;
    m_state.hard = options.hard;
}
