#include "support/chd_program.h"

#include "ui_brambix.h"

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
    window->form()->buttonchd->click();
}

void ChdProgram::convert(const QString &source, const QString &name) {
    window->form()->lineEdit_chdsource->setText(source);
    window->form()->lineEdit_chdtarget->setText(name);
    window->form()->buttonconvert->click();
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
