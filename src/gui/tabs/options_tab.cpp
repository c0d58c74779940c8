/*
 * Builds the Options page when it is first needed and turns its clicks into changes of the form's
 * state. page() makes the widgets through makeStatePage, which gets connectOptions as its wiring
 * step, and pageBuilt follows. The screen buttons and the bridge box run their rules through
 * edit(), while the print box is read back with readForm. The print job's path lives in the shared
 * m_parts and is set only once its file has been written.
 */
#include "gui/tabs/options_tab.h"
#include "gui/shared/radio_pair.h"
#include "host/files.h"
#include "launch/builder.h"
#include "launch/job_files.h"
#include "machine/catalogue.h"
#include "outside/emulator.h"
#include "outside/tiimagetool.h"
#include "ui_brambix.h"
#include "ui_options_page.h"

#include <QDir>
#include <QMainWindow>

namespace gui {

OptionsTab::OptionsTab(FormParts &parts) : FormTab(parts) {
    buildWhenShown(parts, m_ui->tabOptions, this, [this] { page(); });
}

OptionsTab::~OptionsTab() = default;

Ui::OptionsPage &OptionsTab::page() {
    if (makeStatePage(m_parts, m_page, m_ui->tabOptions, [this] { connectOptions(); }))
        emit pageBuilt(m_ui->tabOptions);
    return *m_page;
}

void OptionsTab::asItsFormOpens(form::FormState &s) {
    s.uiKey = form::Combo{{QStringLiteral("SCRLOCK"), QStringLiteral("PGUP"), QStringLiteral("PGDN"),
                           QStringLiteral("HOME"), QStringLiteral("END")},
                          0,
                          true};
    s.screen = form::Pair{form::Pair::Second, true, true}; // windowed
    s.bridge = form::Check{false, false};
    s.bridgePort = form::Combo{QStringList(), -1, false};
    s.printJob = form::Check{false, false};
}

void OptionsTab::connectOptions() {
    makePair(m_page->radiobuttonfullscreen, m_page->radiobuttonwindowed, m_ui->tabOptions);
    // stateChanged comes for a change made by code too; clicked, used for the two screen buttons,
    // does not come from setChecked().
    connect(m_page->checkboxsb, &QCheckBox::stateChanged, this, &OptionsTab::_getserial_ports);
    connect(m_page->radiobuttonfullscreen, &QRadioButton::clicked, this, &OptionsTab::_pullscrmode);
    connect(m_page->radiobuttonwindowed, &QRadioButton::clicked, this, &OptionsTab::_pullscrmode);
    connect(m_page->buttonexplogs, &QPushButton::clicked, this, &OptionsTab::logsAsked);
    connect(m_page->buttonlaunchtit, &QPushButton::clicked, this, &OptionsTab::imageToolAsked);
}

void OptionsTab::closeRs232Options() {
    // The print box has no handler: cleared as the state, no rule runs for it. The bridge's box runs its own.
    form::FormState state = readForm(m_parts);
    state.printJob = form::Check{false, false};
    renderForm(m_parts, state);
    // This tests the copy read at the top, where only printJob was altered, so it still tells
    // whether the bridge was on.
    if (state.bridge.checked)
        edit([](form::Rules &r) { r.setChecked(r.form().bridge, false); }); // the port list empties
}

// The old path is dropped before the box is looked at, so an unticked box or a failed write leaves
// no print job. The folder is made in either case.
void OptionsTab::_pullcheckboxprint() {
    const QString folder = m_state.bxdir + QStringLiteral("/print_output");
    QDir().mkpath(folder);
    m_parts.printJob.clear();
    if (!readForm(m_parts).printJob.checked)
        return;
    const QString job = launch::nextPrintJobPath(folder);
    QString error;
    if (!host::writeWholeFile(job, QByteArray(), &error)) {
        m_services.dialogs->tell(m_window, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Could not create the print job file ") + job + QStringLiteral(": ") +
                                     error);
        return;
    }
    // Kept only after the empty file was written: a path in printJob names a file that could be
    // created.
    m_parts.printJob = job;
}

void OptionsTab::_getserial_ports(int) {
    edit([](form::Rules &r) { r.bridgeChanged(); });
}

void OptionsTab::_pullscrmode(bool) {
    edit([](form::Rules &r) { r.screenClicked(); });
}

} // namespace gui
