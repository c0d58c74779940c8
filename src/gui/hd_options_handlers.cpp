/*
 * Works out the hard disk options from one snapshot of the form and stores the four results in the
 * launch state together.
 */
#include "gui/main_window.h"
#include "launch/builder.h"
#include "machine/catalogue.h"
#include "storage/drive_options.h"
#include "ui_brambix.h"

#include <QComboBox>
#include <QLineEdit>

void Main::_hdimagelogic() {
    const storage::HardDiskOptions options = storage::hardDiskOptions(launch::hardDiskPieces(formSnapshot()));
    m_state.cmyidehd = options.ide;
    m_state.cmyhd = options.hfdc;
    m_state.cmyscsihd = options.scsi;
    m_state.hard = options.hard;
}
