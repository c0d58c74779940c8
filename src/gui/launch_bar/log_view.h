#pragma once

// The launch logs inside the program: a read-only view of one log with the others to switch to, copy, and
// the logs folder in the desktop's file manager.

#include "gui/dialogs/dialogs.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace launch {

class LogView : public QDialog {
    Q_OBJECT

public:
    LogView(const QString &logsFolder, const QString &myos, const gui::Services &services, QWidget *parent);

    // Lists the logs anew and shows `file`, or the newest log when it is empty; false when there is nothing
    // to show.
    bool showFile(const QString &file = QString());

private:
    void showChosen();
    void copy();
    void openFolder();
    void tellOpenerFailure(const QString &reason);
    // Marks the lines in which MAME said why it stopped, as the failure box reads them.
    void markFailureLines();

    QString m_folder, m_myos;
    gui::Services m_services;
    QComboBox *m_files;
    QLabel *m_note;
    QPlainTextEdit *m_text;
};

} // namespace launch
