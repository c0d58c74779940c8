// The command of the form as it is, beside Launch: shown at every change, copied, or saved as a script that
// starts the emulator without Brambix; and the launch logs in a view of their own.

#include "gui/log_view.h"
#include "gui/main_window.h"
#include "host/files.h"
#include "launch/builder.h"
#include "launch/script_export.h"
#include "ui_brambix.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <QWindow>

namespace {

bool isWindows(const LaunchState &s) {
    return s.myos == QLatin1String("Windows");
}

// The whole command, one part of the form to a line: a tip wrapped by width breaks options at their hyphens.
QString commandTip(const launch::Command &command) {
    QStringList lines;
    for (const launch::Piece &piece : command.pieces()) {
        const QString text = piece.line().trimmed();
        if (!text.isEmpty())
            lines << text.toHtmlEscaped();
    }
    return lines.isEmpty() ? QString()
                           : QStringLiteral("<p style=\"white-space:nowrap\">") + lines.join(QStringLiteral("<br>")) +
                                 QStringLiteral("</p>");
}

} // namespace

void Main::connectPreview() {
    // Every widget of the form can change the command; the handlers that a change runs may change others,
    // and the settings come into force on a button: all of it within one turn of the event loop.
    const QList<QWidget *> own{m_ui->lineEditcommand, m_ui->buttoncopycommand, m_ui->buttonexportscript,
                               m_ui->buttonexplogs};
    for (QComboBox *combo : m_ui->centralwidget->findChildren<QComboBox *>())
        connect(combo, &QComboBox::currentTextChanged, this, &Main::schedulePreview);
    for (QLineEdit *field : m_ui->centralwidget->findChildren<QLineEdit *>()) {
        if (!own.contains(field))
            connect(field, &QLineEdit::textChanged, this, &Main::schedulePreview);
    }
    for (QAbstractButton *button : m_ui->centralwidget->findChildren<QAbstractButton *>()) {
        if (own.contains(button))
            continue;
        connect(button, &QAbstractButton::toggled, this, &Main::schedulePreview);
        connect(button, &QAbstractButton::clicked, this, &Main::schedulePreview);
    }
    connect(m_ui->buttoncopycommand, &QPushButton::clicked, this, &Main::_buttoncopycommand);
    connect(m_ui->buttonexportscript, &QPushButton::clicked, this, &Main::_buttonexportscript);
    schedulePreview();
}

void Main::schedulePreview() {
    if (m_previewPending)
        return;
    m_previewPending = true;
    QMetaObject::invokeMethod(this, &Main::updatePreview, Qt::QueuedConnection);
}

void Main::updatePreview() {
    m_previewPending = false;
    const bool chosen = launch::commandGroupOf(m_ui->comborom->currentText()) != launch::CommandGroup::None;
    const launch::Command command = chosen ? commandPreview().command : launch::Command();
    const QString line = command.line();
    QLineEdit *field = m_ui->lineEditcommand;
    if (field->text() != line) {
        field->setText(line);
        field->setCursorPosition(0); // the program and the system first
        field->setToolTip(commandTip(command));
    }
    m_ui->buttoncopycommand->setEnabled(chosen);
    m_ui->buttonexportscript->setEnabled(chosen);
}

void Main::_buttoncopycommand(bool) {
    updatePreview(); // what is copied is what the form says now
    if (m_ui->lineEditcommand->text().isEmpty())
        return;
    QGuiApplication::clipboard()->setText(m_ui->lineEditcommand->text());
    statusBar()->showMessage(QStringLiteral("Command copied to the clipboard."), 5000);
}

void Main::_buttonexportscript(bool) {
    if (launch::commandGroupOf(m_ui->comborom->currentText()) == launch::CommandGroup::None)
        return;
    const launch::BuiltCommand built = commandPreview();
    if (m_state.mexec.trimmed().isEmpty()) {
        m_services.dialogs->tell(this, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Could not export the script: no emulator executable is set."));
        return;
    }
    // The launch's own arguments and folder: the emulator folder, or the current one when none is set.
    const QStringList arguments = built.command.arguments() << QStringLiteral("-verbose");
    const QString folder = m_state.mmdir.isEmpty() ? QDir::currentPath() : m_state.mmdir;
    const bool windows = isWindows(m_state);
    QString problem;
    const QByteArray text =
        windows ? launch::batchFile(arguments, folder, &problem) : launch::shellScript(arguments, folder, &problem);
    if (text.isEmpty()) {
        m_services.dialogs->tell(this, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Could not export the script: ") + problem);
        return;
    }

    const QString suggested = m_state.bxdir + QLatin1Char('/') + built.state.srom.section(QLatin1Char(' '), 0, 0) +
                              (windows ? QStringLiteral(".bat") : QStringLiteral(".sh"));
    const QString path = m_services.dialogs->getSaveFileName(this, QStringLiteral("Export Script"), suggested,
                                                             windows ? QStringLiteral("Batch files (*.bat *.cmd)")
                                                                     : QStringLiteral("Shell scripts (*.sh)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!host::writeWholeFile(path, text, &error)) {
        m_services.dialogs->tell(this, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Could not write the script %1: %2").arg(path, error));
        return;
    }
    if (!windows) {
        // Runnable by whoever may read it.
        QFile::Permissions mode = QFile::permissions(path);
        if (mode & QFile::ReadOwner)
            mode |= QFile::ExeOwner | QFile::ExeUser;
        if (mode & QFile::ReadGroup)
            mode |= QFile::ExeGroup;
        if (mode & QFile::ReadOther)
            mode |= QFile::ExeOther;
        if (!QFile::setPermissions(path, mode)) {
            m_services.dialogs->tell(
                this, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                QStringLiteral("The script %1 is written but could not be made executable.").arg(path));
            return;
        }
    }
    statusBar()->showMessage(QStringLiteral("Script written: ") + QDir::toNativeSeparators(path), 10000);
}

void Main::_butexplogs(bool) {
    showLog(QString());
}

void Main::showLog(const QString &file, QWidget *box) {
    const QString folder = m_state.bxdir + QStringLiteral("/logs");
    if (!m_logView)
        m_logView = new launch::LogView(folder, m_state.myos, m_services, this);
    if (!m_logView->showFile(file)) {
        delete m_logView;
        m_services.dialogs->tell(this, gui::Dialogs::Icon::Information, QStringLiteral("Information"),
                                 QStringLiteral("There is no log yet. Brambix writes one at each launch, into %1.")
                                     .arg(QDir::toNativeSeparators(folder)));
        return;
    }
    // Beside the window, not in front of it: the log can stay open while the form is changed and launched.
    m_logView->show();
    m_logView->raise();
    m_logView->activateWindow();
    // A box blocks every window of its own parent's but those it is the parent of: the view takes the box as
    // its window's parent while the box is up, and the main window again after.
    QWindow *view = m_logView->windowHandle();
    if (box && box->windowHandle() && view) {
        view->setTransientParent(box->windowHandle());
        connect(box, &QObject::destroyed, m_logView, [this, view] { view->setTransientParent(windowHandle()); });
    }
}
