/*
 * Changes the form's widgets from test code and waits out the emulator questions this raises.
 * Selecting and clicking both end in settle(), which runs a nested event loop until the window has
 * no question out, so a test reads the form after the answers. The page accessors climb from a
 * form's tab widget to its window, since the pages are reached through Main's tab objects; the
 * form must therefore sit inside a Main.
 */
#include "support/form_driver.h"

#include "gui/tabs/favorites_tab.h"
#include "gui/tabs/hard_disks_tab.h"
#include "gui/tabs/hd_tools_tab.h"
#include "gui/tabs/install_tab.h"
#include "gui/tabs/media_tab.h"
#include "gui/tabs/settings_tab.h"
#include "gui/tabs/system_tab.h"
#include "gui/window/main_window.h"
#include "launch/builder.h"
#include "ui_brambix.h"
#include "ui_options_page.h"
#include "ui_settings_page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace testing {

// n is the index itself, with no offset: slot 2 reads entry 2 of the pieces.
QString FormFixture::slotLine(int n) const {
    return launch::slotPieces(program->window->configuration())[n].line();
}

void makePages(Main &window) {
    window.media().page();
    window.hardDisks().page();
    window.install().page();
    window.hdTools().page();
    window.options().page();
    window.favorites().page();
    window.settings().page();
}

Ui::MediaPage *mediaPage(const Ui::Main *form) {
    return &qobject_cast<Main *>(form->tabMedia->window())->media().page();
}

Ui::HardDisksPage *hardDisksPage(const Ui::Main *form) {
    return &qobject_cast<Main *>(form->tabHardDisks->window())->hardDisks().page();
}

Ui::OptionsPage *optionsPage(const Ui::Main *form) {
    return &qobject_cast<Main *>(form->tabOptions->window())->options().page();
}

Ui::SystemPage *systemPage(const Ui::Main *form) {
    return &qobject_cast<Main *>(form->tabSystem->window())->system().page();
}

Ui::SettingsPage *settingsPage(const Ui::Main *form) {
    return &qobject_cast<Main *>(form->tabSettings->window())->settings().page();
}

// False also when the text was found and selected but settle() ran out of time.
bool pick(QComboBox *combo, const QString &text) {
    const int index = combo->findText(text);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return settle(combo);
}

// Entry 0 belongs to slot 2, so a list of seven ends at slot 8. Stops at the first card that
// fails, leaving the earlier picks in place.
QString pickCards(TestProgram &program, const QStringList &cards) {
    for (int n = 2; n < 2 + cards.size(); ++n) {
        const QString &card = cards[n - 2];
        if (card.isEmpty())
            continue;
        // Queued before the pick, because the question comes up while the selection is being
        // handled.
        if (card == QLatin1String("TIPI Card"))
            program.dialogs.answers << QMessageBox::Yes;
        if (!pick(program.widget<QComboBox>(QStringLiteral("comboslot%1").arg(n)), card))
            return card;
    }
    return {};
}

bool sendsTipiCard(Main &window) {
    const launch::BuiltCommand built = window.commandPreview();
    for (const cmdline::Piece &piece : built.command.pieces())
        if (piece.origin().kind == cmdline::Origin::Slot && piece.origin().detail == QLatin1String("TIPI Card"))
            return true;
    return false;
}

// In pickCards() order this puts the RS232 card in slot 3, the SCSI adapter in slot 7 and the HFDC
// in slot 8.
QStringList cardsWithMostRows() {
    return {QString(),
            QStringLiteral("TI-99 RS232/PIO Interface Card"),
            QString(),
            QString(),
            QString(),
            QStringLiteral("Western Horizon Tech SCSI host adapter"),
            QStringLiteral("Myarc Hard/Floppy Disk Controller Card")};
}

bool choose(QComboBox *combo, const QString &text) {
    const int index = combo->findText(text);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    // Qt emits this signal only for a user's choice, not for setCurrentIndex(), so it is sent by
    // hand.
    emit combo->activated(index);
    return settle(combo);
}

void click(QAbstractButton *button) {
    button->click();
    // A failed QVERIFY here records the failure and leaves only this helper; the calling test
    // function runs on.
    QVERIFY(settle(button));
}

// A widget whose top-level window is not a Main counts as settled at once.
bool settle(QWidget *inside) {
    Main *window = qobject_cast<Main *>(inside->window());
    QDeadlineTimer deadline(120000);
    // Checked again after each wake, since one answer need not be the last.
    while (window && window->askingEmulator() && !deadline.hasExpired()) {
        // Woken by each answer, so that a timing of it holds no polling.
        QEventLoop loop;
        QObject::connect(window, &Main::emulatorAnswered, &loop, &QEventLoop::quit);
        QTimer::singleShot(qMax<qint64>(1, deadline.remainingTime()), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return !window || !window->askingEmulator();
}

QStringList items(const QComboBox *combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// A combo with items A and B, the second current, gives "name enabled [A|B] at 1".
QString widgetState(const QWidget *widget) {
    QString state =
        widget->objectName() + (widget->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled"));
    if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
        state += QStringLiteral(" [%1] at %2").arg(items(combo).join(QLatin1Char('|'))).arg(combo->currentIndex());
    } else if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) {
        state += QStringLiteral(" \"%1\"").arg(edit->text());
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (button->isCheckable())
            state += button->isChecked() ? QStringLiteral(" checked") : QStringLiteral(" unchecked");
    }
    return state;
}

} // namespace testing
