/*
 * Turns changes of the option buttons into edits of the form's rules, and creates the empty file
 * for a print job. The button handlers ignore their argument and pass a rule call to edit().
 */
#include "gui/options_tab.h"
#include "gui/radio_pair.h"
#include "host/files.h"
#include "launch/builder.h"
#include "launch/job_files.h"
#include "machine/catalogue.h"
#include "outside/emulator.h"
#include "outside/tiimagetool.h"
#include "ui_brambix.h"
#include <QDir>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

namespace gui {

OptionsTab::OptionsTab(FormParts &parts) : FormTab(parts) {
    connectOptions();
}

void OptionsTab::connectOptions() {
    connect(m_ui->checkboxsb, &QCheckBox::stateChanged, this, &OptionsTab::_getserial_ports);
    // Unlike stateChanged above, clicked is not emitted when code calls setChecked(), so setting
    // these buttons from code does not run their handlers.
    connect(m_ui->radiobuttonemukb, &QRadioButton::clicked, this, &OptionsTab::_pullkbtype);
    connect(m_ui->radiobuttonnatkb, &QRadioButton::clicked, this, &OptionsTab::_pullkbtype);
    connect(m_ui->radiobuttonfullscreen, &QRadioButton::clicked, this, &OptionsTab::_pullscrmode);
    connect(m_ui->radiobuttonwindowed, &QRadioButton::clicked, this, &OptionsTab::_pullscrmode);
}

void OptionsTab::_pullcheckboxprint() {
    const QString folder = m_state.bxdir + QStringLiteral("/print_output");
    QDir().mkpath(folder);
    // Cleared before the checks, so an unticked box or a failed write leaves no path of an earlier
    // job.
    m_parts.printJob.clear();
    if (!m_ui->checkbox_print->isChecked())
        return;
    const QString job = launch::nextPrintJobPath(folder);
    QString error;
    // The file is created empty right away; its path is kept below only once that has worked.
    if (!host::writeWholeFile(job, QByteArray(), &error)) {
        m_services.dialogs->tell(m_window, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Could not create the print job file ") + job + QStringLiteral(": ") +
                                     error);
        return;
    }
    m_parts.printJob = job;
}

void OptionsTab::_getserial_ports(int) {
    edit([](form::Rules &r) { r.bridgeChanged(); });
}

void OptionsTab::_pullkbtype(bool) {
    edit([](form::Rules &r) { r.keyboardClicked(); });
}

void OptionsTab::_pullscrmode(bool) {
    edit([](form::Rules &r) { r.screenClicked(); });
}

} // namespace gui
