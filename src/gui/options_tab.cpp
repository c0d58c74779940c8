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
    connect(m_ui->radiobuttonemukb, &QRadioButton::clicked, this, &OptionsTab::_pullkbtype);
    connect(m_ui->radiobuttonnatkb, &QRadioButton::clicked, this, &OptionsTab::_pullkbtype);
    connect(m_ui->radiobuttonfullscreen, &QRadioButton::clicked, this, &OptionsTab::_pullscrmode);
    connect(m_ui->radiobuttonwindowed, &QRadioButton::clicked, this, &OptionsTab::_pullscrmode);
}

void OptionsTab::_pullcheckboxprint() {
    const QString folder = m_state.bxdir + QStringLiteral("/print_output");
    QDir().mkpath(folder);
    m_parts.printJob.clear();
    if (!m_ui->checkbox_print->isChecked())
        return;
    const QString job = launch::nextPrintJobPath(folder);
    QString error;
    if (!host::writeWholeFile(job, QByteArray(), &error)) {
        m_services.dialogs->tell(m_window, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Could not create the print job file ") + job + QStringLiteral(": ") +
                                     error);
        return;
    }
    m_parts.printJob = job;
}

void OptionsTab::_getserial_ports(int) {
    if (m_ui->checkboxsb->isChecked()) {
        m_state.sbe = true;
        m_ui->combosb->addItem(machine::selectItem);
        m_ui->combosb->setEnabled(true);
        m_ui->combosb->addItems(m_services.serialPorts->portNames());
    } else {
        m_ui->combosb->clear();
        m_ui->combosb->setEnabled(false);
        m_state.sbe = false;
    }
}

void OptionsTab::_pullkbtype(bool) {
    if (m_ui->radiobuttonemukb->isChecked())
        gui::setRadioChecked(m_ui->radiobuttonnatkb, false);
    if (m_ui->radiobuttonnatkb->isChecked())
        gui::setRadioChecked(m_ui->radiobuttonemukb, false);
}

void OptionsTab::_pullscrmode(bool) {
    if (m_ui->radiobuttonfullscreen->isChecked()) {
        gui::setRadioChecked(m_ui->radiobuttonwindowed, false);
        m_state.win = false;
    }
    if (m_ui->radiobuttonwindowed->isChecked()) {
        gui::setRadioChecked(m_ui->radiobuttonfullscreen, false);
        m_state.win = true;
    }
}

} // namespace gui
