/*
 * Turns the main window's widgets into a plain launch::Configuration, from which both the command
 * preview and the request for an emulator check are made. The preview passes a changed copy of
 * that configuration to the derived command, while a check packs it with the executable and
 * folders for work done away from the window. Two further helpers serve pages whose widgets are
 * made late: one runs a builder when a tab page becomes current, the other makes new children
 * visible on a page already on screen.
 */
#include "gui/form_parts.h"

#include "gui/emulator_thread.h"
#include "host/files.h"
#include "launch/job_files.h"
#include "ui_brambix.h"

#include <QDir>
#include <QLayout>
#include <QTabWidget>

namespace gui {

FormTab::FormTab(FormParts &parts)
    : m_parts(parts), m_window(parts.window), m_ui(parts.ui), m_services(parts.services), m_state(parts.state),
      m_slot(parts.slot), m_dskType(parts.dskType), m_dskImage(parts.dskImage), m_dskChoose(parts.dskChoose),
      m_dskClear(parts.dskClear), m_cartEdit(parts.cartEdit), m_cartChoose(parts.cartChoose),
      m_cartClear(parts.cartClear), m_hdEdit(parts.hdEdit), m_hdChoose(parts.hdChoose), m_hdClear(parts.hdClear),
      m_ideEdit(parts.ideEdit), m_ideChoose(parts.ideChoose), m_ideClear(parts.ideClear), m_scsiEdit(parts.scsiEdit),
      m_scsiChoose(parts.scsiChoose), m_scsiClear(parts.scsiClear), m_keyboardPair(parts.keyboardPair),
      m_windowPair(parts.windowPair), m_connectionPair(parts.connectionPair) {}

// The outer function does the slow work and returns a second one for the widget updates.
// LaunchBar::checkConfiguration, for instance, captures its request first, then shows the verdict
// in the returned function.
void FormTab::askEmulator(std::function<std::function<void()>()> work) {
    m_parts.emulator->ask(std::move(work));
}

// Reads live widgets, so it must run on the GUI thread; the result holds values that can be handed
// on.
launch::Configuration formConfiguration(const FormParts &p) {
    launch::Configuration f;
    f.srom = p.state.srom;
    f.ss8 = p.state.ss8;
    f.lastWindowed = p.state.win;
    f.executable = p.state.mexec;
    // The index is the slot number itself, so entries 0 and 1 are not filled here.
    for (int n = 2; n <= 8; ++n)
        f.slotCard[n] = p.slot[n]->currentText();
    f.tipiThisComputer = p.ui->radiobuttonlh->isChecked();
    f.tipiNamedHost = p.ui->radiobuttonrpi->isChecked();
    f.tipiHost = p.ui->lineEdittipihost->text();
    f.tipiStep = p.tipiStep;
    f.printJobChecked = p.ui->checkbox_print->isChecked();
    f.printJob = p.printJob;
    f.offers = p.offers;

    launch::GeneralForm &g = f.general;
    g.system = p.ui->comborom->currentText();
    g.uiKey = p.ui->combouikey->currentText();
    g.emulatedKeyboard = p.ui->radiobuttonemukb->isChecked();
    g.fullscreen = p.ui->radiobuttonfullscreen->isChecked();
    g.windowed = p.ui->radiobuttonwindowed->isChecked();
    g.serialBridge = p.ui->checkboxsb->isChecked();
    g.cartMode = p.ui->combocart->currentText();
    for (int n = 1; n <= 4; ++n)
        g.cartField[n] = p.cartEdit[n]->text();
    g.cartFolder = p.ui->lineEditcartdir->text();
    g.joystick = p.ui->combojoy->currentText();
    g.mouse = p.ui->combomouse->currentText();

    f.floppy.diskFolder = p.ui->lineEditdiskdir->text();
    f.floppy.hexbusFloppy = p.ui->checkBoxhexbusfloppy->isChecked();
    for (int n = 1; n <= 4; ++n) {
        f.floppy.type[n] = p.dskType[n]->currentText();
        f.floppy.image[n] = p.dskImage[n]->text();
    }

    // Copied from slotCard, so this must stay after the loop that fills it.
    f.disks.slot7Card = f.slotCard[7];
    f.disks.slot8Card = f.slotCard[8];
    for (int n = 1; n <= 2; ++n)
        f.disks.ide[n] = p.ideEdit[n]->text();
    for (int n = 1; n <= 3; ++n)
        f.disks.hfdc[n] = p.hdEdit[n]->text();
    // SCSI ids count from 0, unlike the drive numbers above, which start at 1.
    for (int id = 0; id <= 6; ++id)
        f.disks.scsi[id] = p.scsiEdit[id]->text();
    return f;
}

launch::BuiltCommand commandPreview(FormParts &p) {
    launch::Configuration form = formConfiguration(p);
    // The print job the launch would make; the file itself is made only by the launch.
    form.printJob =
        form.printJobChecked ? launch::nextPrintJobPath(p.state.bxdir + QStringLiteral("/print_output")) : QString();
    return p.derived.of(form);
}

void buildWhenShown(FormParts &parts, QWidget *page, QObject *context, std::function<void()> build) {
    QTabWidget *tabs = parts.ui->tabWidget;
    // Compares the page itself, not an index, so moved tabs still match. The builder runs at each
    // switch to the page and must cope with repeats; the connection ends with the context object.
    QObject::connect(tabs, &QTabWidget::currentChanged, context, [tabs, page, build = std::move(build)](int index) {
        if (tabs->widget(index) == page)
            build();
    });
}

void showMadeWidgets(QWidget *page) {
    // A hidden page needs nothing: Qt shows its children along with it.
    if (!page->isVisible())
        return;
    if (QLayout *layout = page->layout())
        layout->activate();
    for (QWidget *child : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Children shown or hidden on purpose keep their state; deeper widgets appear with their
        // parent.
        if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide))
            child->show();
    }
}

emulator::CheckRequest FormTab::checkRequest() const {
    emulator::CheckRequest request;
    request.form = configuration();
    request.executable = m_state.mexec;
    // MAME runs where the launch runs it, so that the same mame.ini counts.
    request.folder = host::emulatorRunFolder(m_state.mmdir);
    // The same folder that LaunchBar::emulatorEnded passes as its cache folder.
    request.cacheFolder = m_state.bxdir + QStringLiteral("/temp");
    return request;
}

} // namespace gui
