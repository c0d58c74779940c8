#pragma once

// Drives the form as the user does: picks combo items by their text, reads a widget's whole state.

#include "support/fakes.h"

#include <QString>
#include <QStringList>

#include <memory>

class QComboBox;
class QWidget;

namespace testing {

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
    QComboBox *slot(int n) const { return program->widget<QComboBox>(QStringLiteral("comboslot%1").arg(n)); }
};

// Selects the item with this exact text; false when the combo has none.
bool pick(QComboBox *combo, const QString &text);

// The combo's item texts in order.
QStringList items(const QComboBox *combo);

// Enabled state, text or items with the current index, and check state of a form widget, as one line.
QString widgetState(const QWidget *widget);

} // namespace testing
