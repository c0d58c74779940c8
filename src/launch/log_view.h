#pragma once

// The launch logs inside the program: a read-only view of one log with the others to switch to, copy, and
// the logs folder in the desktop's file manager.

#include "app/services.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace launch {

// The launch logs of the folder ("<N>log.txt"), as paths, the newest (highest N) first.
QStringList logFiles(const QString &logsFolder);

// The end of a log, whole lines only, at most `limit` bytes of it: the emulator's last words are at the end.
struct LogTail {
    QString text;
    qint64 size = 0;  // of the whole file
    bool cut = false; // the text starts later than the file
    QString error;    // why it could not be read; the rest is empty then
};
LogTail readLogTail(const QString &path, qint64 limit);

// What the view reads of one log: a few MiB show at once, and that is where the emulator's messages are.
constexpr qint64 logViewLimit = 2 * 1024 * 1024;

// The desktop's file manager on the folder, for `myos`.
app::ProcessSpec folderOpenerCall(const QString &myos, const QString &folder);

// Why the desktop's opener failed, from how it ended: "xdg-open ended with status 3 (a program it needs was
// not found)".
QString openerEndText(const QString &program, const app::ProcessEnd &end);

class LogView : public QDialog {
    Q_OBJECT

public:
    LogView(const QString &logsFolder, const QString &myos, const app::Services &services, QWidget *parent);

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
    app::Services m_services;
    QComboBox *m_files;
    QLabel *m_note;
    QPlainTextEdit *m_text;
};

} // namespace launch
