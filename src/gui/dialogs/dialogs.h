#pragma once

// The window's questions to the user: every box and file chooser goes through this, so tests can answer and
// record.

#include "host/services.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace gui {

class Dialogs {
public:
    enum class Icon { Information, Warning, Critical, Question };

    virtual ~Dialogs() = default;
    // A box with the given buttons; returns the button chosen (NoButton when the box was closed).
    virtual QMessageBox::StandardButton ask(QWidget *parent, Icon icon, const QString &title, const QString &text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) = 0;
    // Text input, beginning with *text; returns false when cancelled.
    virtual bool getText(QWidget *parent, const QString &title, const QString &label, QString *text) = 0;
    // Return the empty string when cancelled. `filter` as QFileDialog takes it; empty: every file.
    virtual QString getOpenFileName(QWidget *parent, const QString &title, const QString &dir,
                                    const QString &filter = QString()) = 0;
    // As getOpenFileName() for several files at once; empty when cancelled.
    virtual QStringList getOpenFileNames(QWidget *parent, const QString &title, const QString &dir,
                                         const QString &filter = QString()) = 0;
    // `dir` may name the suggested file; `filter` as QFileDialog takes it ("Shell scripts (*.sh)"). Without
    // `confirmOverwrite` the caller asks about an existing file itself.
    virtual QString getSaveFileName(QWidget *parent, const QString &title, const QString &dir, const QString &filter,
                                    bool confirmOverwrite = true) = 0;
    virtual QString getExistingDirectory(QWidget *parent, const QString &title, const QString &dir) = 0;
    // A box with buttons of these texts; returns the index chosen. Escape and closing the box choose
    // `escapeIndex` (-1: the box only closes through a button).
    virtual int choose(QWidget *parent, Icon icon, const QString &title, const QString &text,
                       const QStringList &buttons, int defaultIndex = 0, int escapeIndex = -1) = 0;
    // As choose(), with text that can be selected and copied, and one button that acts without closing the
    // box: clicking `stayIndex` runs `stay` with the box, which is a parent under which what `stay` opens stays
    // usable while the box is up. A negative `stayIndex` gives every button the usual close.
    virtual int chooseStaying(QWidget *parent, Icon icon, const QString &title, const QString &text,
                              const QStringList &buttons, int stayIndex, const std::function<void(QWidget *box)> &stay,
                              int defaultIndex = 0, int escapeIndex = -1) = 0;

    // A box with OK only.
    void tell(QWidget *parent, Icon icon, const QString &title, const QString &text) {
        ask(parent, icon, title, text, QMessageBox::Ok, QMessageBox::Ok);
    }
    QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) {
        return ask(parent, Icon::Question, title, text, buttons, defaultButton);
    }
};

// How long the window waits for what it starts; tests make them short.
struct Waits {
    int bridgeDelayMs = 2000;      // from the serial bridge's start to the emulator's: the bridge must listen first
    qint64 unpackLimitBytes = -1;  // the most one archive may unpack to; -1: the built-in ceiling
    int downloadIdleMsecs = 30000; // a transfer that receives nothing for this long fails,
    int lowSpeedBytes = 1024;      // and so does one slower than this many bytes per second
    int lowSpeedSecs = 60;         // for this many seconds
};

// The host's services, the dialogs and the waits; borrowed pointers, as in host::Services.
struct Services : host::Services {
    Dialogs *dialogs = nullptr;
    const Waits *waits = nullptr;
};

// The real Qt dialogs beside host::realServices(), created once for the program's life.
Services realServices();

} // namespace gui
