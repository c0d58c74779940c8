#include "support/chd_program.h"

#include "hdtools/chdman_job.h"
#include "ui_brambix.h"

#include <QSignalSpy>

namespace testing {

ChdProgram::ChdProgram(const QString &toolsFolder) {
    diskFolder = path(QStringLiteral("disk dir $HOME 'it' \"q\" ; & (x) *"));
    QDir().mkpath(diskFolder);
    start();
    window->form()->lineEditdiskdir->setText(diskFolder);
    window->form()->lineEditmtoolsdir->setText(toolsFolder);
    window->state().diskdir = diskFolder;
}

void ChdProgram::select(const QString &type, const QString &sizeItem) {
    window->form()->combohdtypeselect->setCurrentText(type);
    window->form()->combohdsizeselect->setCurrentText(sizeItem);
}

void ChdProgram::create(const QString &name) {
    window->form()->lineEdit_hdimagecreate->setText(name);
    pressAndWait(window->form()->buttonchd);
}

void ChdProgram::convert(const QString &source, const QString &name) {
    window->form()->lineEdit_chdsource->setText(source);
    window->form()->lineEdit_chdtarget->setText(name);
    pressAndWait(window->form()->buttonconvert);
}

void ChdProgram::pressAndWait(QPushButton *button) {
    button->click();
    // The end comes through the event loop, so it cannot have passed before the spy listens.
    if (hdtools::ChdmanJob *job = runningJob()) {
        QSignalSpy ended(job, &hdtools::ChdmanJob::finished);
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
    if (processes.calls.size() != 1 || processes.calls.first().detached) {
        qWarning("expected one waited run, got %d calls", int(processes.calls.size()));
        return {};
    }
    return processes.calls.first().spec.arguments;
}

} // namespace testing
