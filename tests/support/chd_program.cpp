/*
 * Works the hard disk image tab of a started program through its widgets. The constructor starts
 * the window, shows the tab and puts the folders in place; creating and converting then fill the
 * fields, press a button and come back once the chdman job found after the press has finished.
 * What was run is read afterwards from the calls recorded by the process fake.
 */
#include "support/chd_program.h"

#include "hdtools/chdman_job.h"
#include "support/form_driver.h"
#include "ui_brambix.h"
#include "ui_settings_page.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace testing {

ChdProgram::ChdProgram(const QString &toolsFolder) {
    diskFolder = path(QStringLiteral("disk dir $HOME 'it' \"q\" ; & (x) *"));
    QDir().mkpath(diskFolder);
    start();
    showTab(QStringLiteral("tabHdTools"));
    testing::settingsPage(window->form())->lineEditdiskdir->setText(diskFolder);
    testing::settingsPage(window->form())->lineEditmtoolsdir->setText(toolsFolder);
    // The store gets the folder directly, besides the field above; the tools folder goes into its
    // field alone.
    testing::putInForce(*window, &host::Settings::diskdir, diskFolder);
}

void ChdProgram::select(const QString &type, const QString &sizeItem) {
    widget<QComboBox>(QStringLiteral("combohdtypeselect"))->setCurrentText(type);
    widget<QComboBox>(QStringLiteral("combohdsizeselect"))->setCurrentText(sizeItem);
}

void ChdProgram::create(const QString &name) {
    widget<QLineEdit>(QStringLiteral("lineEdit_hdimagecreate"))->setText(name);
    pressAndWait(widget<QPushButton>(QStringLiteral("buttonchd")));
}

void ChdProgram::convert(const QString &source, const QString &name) {
    widget<QLineEdit>(QStringLiteral("lineEdit_chdsource"))->setText(source);
    widget<QLineEdit>(QStringLiteral("lineEdit_chdtarget"))->setText(name);
    pressAndWait(widget<QPushButton>(QStringLiteral("buttonconvert")));
}

void ChdProgram::pressAndWait(QPushButton *button) {
    button->click();
    // The end comes through the event loop, so it cannot have passed before the spy listens.
    if (hdtools::ChdmanJob *job = runningJob()) {
        QSignalSpy ended(job, &hdtools::ChdmanJob::finished);
        // Two minutes at most: after that the warning is printed and the caller goes on, even with
        // the job still running.
        if (!ended.wait(120000))
            qWarning("the chdman run did not end");
    }
}

hdtools::ChdmanJob *ChdProgram::runningJob() const {
    for (hdtools::ChdmanJob *job : window->findChildren<hdtools::ChdmanJob *>())
        if (job->isRunning())
            return job;
    return nullptr;
}

QString ChdProgram::image(const QString &name) const {
    return diskFolder + QLatin1Char('/') + name + QStringLiteral(".hd");
}

QStringList ChdProgram::onlyRunArguments() const {
    // A detached start is turned down like a second run. The warning tells this empty list from
    // that of a run without arguments.
    if (processes.calls.size() != 1 || processes.calls.first().detached) {
        qWarning("expected one waited run, got %d calls", int(processes.calls.size()));
        return {};
    }
    return processes.calls.first().spec.arguments;
}

} // namespace testing
