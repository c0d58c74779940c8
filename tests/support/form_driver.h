#pragma once

// Drives the form as the user does: picks combo items by their text, reads a widget's whole state.

#include "support/fakes.h"

#include <QComboBox>
#include <QString>
#include <QStringList>

#include <memory>

class QAbstractButton;
class QWidget;

namespace Ui {
class Main;
class MediaPage;
class HardDisksPage;
class OptionsPage;
class SettingsPage;
class SystemPage;
} // namespace Ui

class Main;

namespace testing {

// The page of the Cartridges & Floppies or the Hard Disks tab of the window with this form, made now if it was not.
Ui::MediaPage *mediaPage(const Ui::Main *form);
Ui::HardDisksPage *hardDisksPage(const Ui::Main *form);
Ui::OptionsPage *optionsPage(const Ui::Main *form);
Ui::SettingsPage *settingsPage(const Ui::Main *form);
Ui::SystemPage *systemPage(const Ui::Main *form);

// A started program for tests of the form: open() in init(), close() in cleanup().
class FormFixture {
protected:
    std::unique_ptr<TestProgram> program;
    void open() {
        program = std::make_unique<TestProgram>();
        program->start();
    }
    void close() { program.reset(); }
    Ui::Main *ui() const { return program->window->form(); }
    LaunchState &state() const { return program->window->state(); }
    form::FormState &formState() const { return program->window->formState(); }
    QComboBox *slot(int n) const { return program->widget<QComboBox>(QStringLiteral("comboslot%1").arg(n)); }
    // Slot n's part of the command the form would launch now, as printed.
    QString slotLine(int n) const;
};

// Selects the item with this exact text and waits for the questions to the emulator that asked; false when the
// combo has none.
bool pick(QComboBox *combo, const QString &text);
// The same, as the user's own choice (the combo's `activated` signal as well).
bool choose(QComboBox *combo, const QString &text);
// Picks the cards of slots 2 to 8 in turn, an empty text leaving its slot as it is, and answers Yes to the
// question the TIPI card asks; the card a slot does not offer, or an empty text when all were picked.
QString pickCards(TestProgram &program, const QStringList &cards);
// Whether the command the window would launch now sends a TIPI card, the one Launch asks about before the start.
bool sendsTipiCard(Main &window);
// Slots 2 to 8 with the cards that open the most rows: the RS232 card's options, every SCSI and HFDC disk.
QStringList cardsWithMostRows();
// Clicks and waits, as the user would, for the questions to the emulator it asked (Check, Launch).
void click(QAbstractButton *button);
// Waits until the window of `inside` has no question to the emulator out; false when one is still out after
// two minutes.
bool settle(QWidget *inside);

// The combo's item texts in order.
QStringList items(const QComboBox *combo);

// Enabled state, text or items with the current index, and check state of a form widget, as one line.
QString widgetState(const QWidget *widget);

} // namespace testing
