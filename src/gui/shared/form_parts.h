#pragma once

#include "emulator/verdict.h"
#include "form/form_rules.h"
#include "gui/dialogs/dialogs.h"
#include "host/settings_store.h"
#include "launch/builder.h"
#include "launch/launch_state.h"
#include "machine/offers.h"
#include "machine/tipi.h"

#include <QHash>
#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QWidget;

namespace Ui {
class Main;
}

namespace gui {

class EmulatorThread;

// What the window's tabs share: the services, the form's state with the widgets it is bound to, the settings
// store and the values the command builder reads beside them. Main owns it; each tab keeps its own widgets and
// changes the rest only through the form's state and the store.
struct FormParts {
    QMainWindow *window = nullptr; // the parent of every box
    Ui::Main *ui = nullptr;
    Services services;
    LaunchState state;
    host::SettingsStore *settings = nullptr; // the settings in force, their one copy
    EmulatorThread *emulator = nullptr;
    // What the installed MAME offers the chosen system (its cards' names, its boot ROMs), asked from MAME or
    // its cache; empty while nothing could be learned.
    machine::EmulatorOffers offers;
    // The emulator, tools and TIImageTool fields of the Settings page while it is not made (settings_form.h).
    host::Settings settingsShown;
    QString printJob;               // the print job file of the last launch, empty for none
    launch::DerivedCommand derived; // the command of the form's latest configuration

    QHash<QString, QWidget *> named; // the form's widgets by object name, of the pages made so far
    std::vector<QWidget *> bound;    // the widgets of the form's state in its table's order; null: not made yet
    form::FormState form;            // the form's state as last rendered or read; a page not made shows it
    bool rendering = false;          // the widgets are being set from the form's state: their rules wait
    // After the rules changed the form and it was rendered: the form before and after, and which rules ran.
    std::function<void(const form::FormState &, const form::FormState &, const form::Rules::Ran &)> formChanged;
};

// While it lives, a widget's change runs no rule: for what the window sets that is no change of the form (a
// list item marked, a state rendered).
class RulesWait {
public:
    explicit RulesWait(FormParts &parts) : m_parts(parts), m_was(parts.rendering) { parts.rendering = true; }
    ~RulesWait() { m_parts.rendering = m_was; }
    RulesWait(const RulesWait &) = delete;
    RulesWait &operator=(const RulesWait &) = delete;

private:
    FormParts &m_parts;
    bool m_was;
};

// The widgets under `root`, a page just made or the window, added to the form's widgets by name.
void findPageRows(FormParts &parts, QWidget *root);

// The widgets of `page` named `pattern` with their number for "%1", from `first` on, indexed by that number;
// null where the page has none.
template <class Widget, size_t N>
std::array<Widget *, N> numberedWidgets(const QWidget *page, const char *pattern, int first) {
    std::array<Widget *, N> found{};
    for (int n = first; n < int(N); ++n)
        found[size_t(n)] = page->findChild<Widget *>(QString::fromLatin1(pattern).arg(n));
    return found;
}

// The form's state as its widgets show it, with what its rules chose last.
form::FormState readForm(const FormParts &parts);

// The widgets set to the state where they differ; their own rules do not run meanwhile.
void renderForm(FormParts &parts, const form::FormState &state);

// The form's state changed by `change`, rendered once, then told to `formChanged`. Nothing while rendering: a
// widget set from the state runs no rule of its own.
void editForm(FormParts &parts, const std::function<void(form::Rules &)> &change);

// The form and the settings in force as one value; nothing is changed.
launch::Configuration formConfiguration(const FormParts &parts);

// The command for the form as it is now, as the next launch would build it; no file is made, nothing changes.
launch::BuiltCommand commandPreview(FormParts &parts);

// Calls `build` whenever `page` becomes the current tab: a page whose widgets are made on first use makes them
// then, if nothing needed them before.
void buildWhenShown(FormParts &parts, QWidget *page, QObject *context, std::function<void()> build);

// Shows the widgets just made in `page` at once if it is shown: added to a shown widget, they would show only
// at the next turn of the event loop, after a paint of the page without them.
void showMadeWidgets(QWidget *page);

// Sets up a page's own form in its empty tab page on first use; true when it was made now.
template <class Form> bool makeOnce(std::unique_ptr<Form> &form, QWidget *page) {
    if (form)
        return false;
    form = std::make_unique<Form>();
    form->setupUi(page);
    showMadeWidgets(page);
    return true;
}

// Makes a page whose widgets show part of the form's state, if it is not made yet: set up, found by name and
// rows, wired by `wire`, set to the state as the pages made before hold it; true when it was made now.
template <class Form>
bool makeStatePage(FormParts &parts, std::unique_ptr<Form> &form, QWidget *page, const std::function<void()> &wire) {
    if (form)
        return false;
    const form::FormState state = readForm(parts);
    makeOnce(form, page);
    findPageRows(parts, page);
    wire();
    renderForm(parts, state);
    return true;
}

// A part of the window: one tab, or the launch bar. Its handlers keep their names and the members they used.
class FormTab : public QObject {
public:
    Ui::Main *form() const { return m_ui; }
    LaunchState &state() { return m_state; }
    host::SettingsStore &settingsStore() { return *m_parts.settings; }
    const Services &services() const { return m_services; }
    QMainWindow *window() const { return m_window; }
    // The settings in force: the one copy, the store's.
    const host::Settings &inForce() const { return m_parts.settings->current(); }
    // The settings as the form shows them, and shown on it (settings_form.h).
    host::Settings formSettings() const;
    void showSettings(const host::Settings &settings);

protected:
    explicit FormTab(FormParts &parts);

    launch::Configuration configuration() const { return formConfiguration(m_parts); }
    void edit(const std::function<void(form::Rules &)> &change) { editForm(m_parts, change); }
    launch::BuiltCommand commandPreview() const { return gui::commandPreview(m_parts); }
    const machine::EmulatorOffers &emulatorOffers() const { return m_parts.offers; }
    // Where MAME runs: the emulator folder in force, or the current one when none is set.
    QString emulatorRunFolder() const;
    // Whether the form shows a system; "Choose a system first." told when it does not (`tell`).
    bool systemChosen(bool tell = false) const;
    // Whether an emulator executable is in force; when not and `couldNot` is given, the box says that could not
    // be done for it and where one is set.
    bool emulatorSet(const QString &couldNot = QString()) const;
    // The question to MAME about the form as it is now.
    emulator::CheckRequest checkRequest() const;
    // Runs `work` on the emulator's own thread; what it returns runs on the window's thread afterwards.
    void askEmulator(std::function<std::function<void()>()> work);

    FormParts &m_parts;
    QMainWindow *const m_window;
    Ui::Main *const m_ui;
    const Services &m_services;
    LaunchState &m_state;
};

} // namespace gui
