/*
 * Keeps the form's state and its Qt widgets in step. findPageRows() binds the widgets in the order
 * form::forEachWidget walks the state; readForm() and renderForm() repeat that walk with a running
 * index, so the three must use the same number of slots for each kind of part. Changes go through
 * editForm(), which reads the state, lets the rules change a copy, renders it and then tells
 * formChanged. A page not made yet has null slots, and its values live on in p.form. The FormTab
 * methods give the tabs this machinery, along with checks that can tell the user what is missing.
 */
#include "gui/shared/form_parts.h"

#include "gui/shared/emulator_thread.h"
#include "gui/shared/form_places.h"
#include "gui/shared/radio_pair.h"
#include "gui/shared/settings_form.h"
#include "host/files.h"
#include "launch/job_files.h"
#include "ui_brambix.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace gui {

// The window and form pointers are copied here, so both must be set in `parts` before a tab is
// constructed, and `parts` must outlive the tab.
FormTab::FormTab(FormParts &parts)
    : m_parts(parts), m_window(parts.window), m_ui(parts.ui), m_services(parts.services), m_state(parts.state) {}

host::Settings FormTab::formSettings() const {
    return gui::formSettings(m_parts);
}

void FormTab::showSettings(const host::Settings &settings) {
    gui::showSettings(m_parts, settings);
}

// `work` runs off the window's thread and so must not touch widgets; the function it returns may.
void FormTab::askEmulator(std::function<std::function<void()>()> work) {
    m_parts.emulator->ask(std::move(work));
}

namespace {

bool ownEnabled(const QWidget *widget) {
    // The widget's own state: a closed group around it is not the rules'.
    return !widget->testAttribute(Qt::WA_Disabled);
}

// The widgets of the form's state in the table's order, each checked for its kind once; null while its page
// is not made yet.
std::vector<QWidget *> bindWidgets(const FormParts &p) {
    std::vector<QWidget *> bound;
    const auto bind = [&p, &bound](const form::WidgetName &name, const QMetaObject &kind) {
        QWidget *widget = p.named.value(name.text());
        // next() casts without a check of its own and relies on this one: a widget of the wrong
        // kind ends the program here.
        if (widget && !widget->inherits(kind.className()))
            qFatal("The form's %s is no %s", qPrintable(name.text()), kind.className());
        // A missing widget takes its slot as null, so those after it keep their index.
        bound.push_back(widget);
    };
    // This state only drives the walk; the handlers use the names and leave its values alone.
    form::FormState s;
    form::forEachWidget(
        s, form::Overloaded{
               [&](const form::WidgetName &name, form::Combo &) { bind(name, QComboBox::staticMetaObject); },
               [&](const form::WidgetName &name, form::Field &) { bind(name, QLineEdit::staticMetaObject); },
               [&](const form::WidgetName &name, form::Check &) { bind(name, QCheckBox::staticMetaObject); },
               [&](const form::WidgetName &name, form::Button) { bind(name, QWidget::staticMetaObject); },
               [&](const form::WidgetName &first, const form::WidgetName &second, form::Pair &) {
                   // A pair takes two slots, the first button before the second: a combo, a pair
                   // and a field fill slots 0, 1 and 2, and 3.
                   bind(first, QRadioButton::staticMetaObject);
                   bind(second, QRadioButton::staticMetaObject);
               },
           });
    return bound;
}

// The next bound widget of the walk, of the kind its part was bound with.
template <class Widget> Widget *next(const FormParts &p, size_t &at) {
    // The index moves on for a null slot too, so a handler must take all the slots of its part
    // before it returns early.
    return static_cast<Widget *>(p.bound[at++]);
}

QStringList itemsOf(const QComboBox *combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

form::Pair::Checked checkedOf(const QRadioButton *first, const QRadioButton *second) {
    if (first->isChecked())
        return form::Pair::First;
    return second->isChecked() ? form::Pair::Second : form::Pair::Neither;
}

} // namespace

// Names add up over the pages made so far, and a name found again replaces the earlier widget.
void findPageRows(FormParts &p, QWidget *root) {
    // One walk over the part instead of one per row widget.
    for (QWidget *widget : root->findChildren<QWidget *>())
        p.named.insert(widget->objectName(), widget);
    // Bound anew as a whole: earlier pages keep their widgets through `named`, and the new page's
    // null slots get filled.
    p.bound = bindWidgets(p);
}

form::FormState readForm(const FormParts &p) {
    // A page not made yet shows what the state last held.
    form::FormState s = p.form;
    size_t at = 0;
    form::forEachWidget(s, form::Overloaded{
                               [&](const form::WidgetName &, form::Combo &combo) {
                                   const QComboBox *widget = next<QComboBox>(p, at);
                                   if (!widget)
                                       return;
                                   combo.items = itemsOf(widget);
                                   combo.current = widget->currentIndex();
                                   combo.enabled = ownEnabled(widget);
                               },
                               [&](const form::WidgetName &, form::Field &field) {
                                   if (const QLineEdit *widget = next<QLineEdit>(p, at)) {
                                       field.text = widget->text();
                                       field.enabled = ownEnabled(widget);
                                   }
                               },
                               [&](const form::WidgetName &, form::Check &check) {
                                   if (const QCheckBox *widget = next<QCheckBox>(p, at)) {
                                       check.checked = widget->isChecked();
                                       check.enabled = ownEnabled(widget);
                                   }
                               },
                               [&](const form::WidgetName &, form::Button button) {
                                   if (const QWidget *widget = next<QWidget>(p, at))
                                       button.enabled = ownEnabled(widget);
                               },
                               [&](const form::WidgetName &, const form::WidgetName &, form::Pair &pair) {
                                   // Both slots are taken before the null test, otherwise the
                                   // parts after this one would read the wrong widgets.
                                   const QRadioButton *a = next<QRadioButton>(p, at), *b = next<QRadioButton>(p, at);
                                   if (!a || !b)
                                       return;
                                   pair.checked = checkedOf(a, b);
                                   pair.firstEnabled = ownEnabled(a);
                                   pair.secondEnabled = ownEnabled(b);
                               },
                           });
    // isHidden() asks for the widget's own flag; isVisible() would also be false whenever another
    // tab is in front. The widget must be in `named` by now, whichever pages are made.
    s.bootRomShown = !p.named.value(QStringLiteral("combobiosv"))->isHidden();
    return s;
}

void renderForm(FormParts &p, const form::FormState &s) {
    // The setters below emit change signals, and an editForm() reached from them returns at once
    // while this lives.
    const RulesWait wait(p);
    const auto enable = [](QWidget *widget, bool enabled) {
        if (ownEnabled(widget) != enabled)
            widget->setEnabled(enabled);
    };
    // The handlers take the parts by non-const reference, so the walk goes over a copy.
    form::FormState copy = s;
    size_t at = 0;
    form::forEachWidget(copy, form::Overloaded{
                                  [&](const form::WidgetName &, form::Combo &combo) {
                                      QComboBox *widget = next<QComboBox>(p, at);
                                      if (!widget)
                                          return;
                                      // Refilling moves the current index: clear() sets it to -1
                                      // and adding items to an empty combo can select item 0. The
                                      // index is therefore compared only afterwards, so a state
                                      // with index 2 ends at 2, and one with -1 at no selection.
                                      if (itemsOf(widget) != combo.items) {
                                          widget->clear();
                                          widget->addItems(combo.items);
                                      }
                                      if (widget->currentIndex() != combo.current)
                                          widget->setCurrentIndex(combo.current);
                                      enable(widget, combo.enabled);
                                  },
                                  [&](const form::WidgetName &, form::Field &field) {
                                      QLineEdit *widget = next<QLineEdit>(p, at);
                                      if (!widget)
                                          return;
                                      // setText() moves the cursor to the end and drops the undo
                                      // history, so a field the user is typing in is left alone
                                      // while its text already matches.
                                      if (widget->text() != field.text)
                                          widget->setText(field.text);
                                      enable(widget, field.enabled);
                                  },
                                  [&](const form::WidgetName &, form::Check &check) {
                                      QCheckBox *widget = next<QCheckBox>(p, at);
                                      if (!widget)
                                          return;
                                      if (widget->isChecked() != check.checked)
                                          widget->setChecked(check.checked);
                                      enable(widget, check.enabled);
                                  },
                                  [&](const form::WidgetName &, form::Button button) {
                                      if (QWidget *widget = next<QWidget>(p, at))
                                          enable(widget, button.enabled);
                                  },
                                  [&](const form::WidgetName &, const form::WidgetName &, form::Pair &pair) {
                                      QRadioButton *a = next<QRadioButton>(p, at), *b = next<QRadioButton>(p, at);
                                      if (!a || !b)
                                          return;
                                      if (checkedOf(a, b) != pair.checked) {
                                          // Qt does not let setChecked(false) clear the checked
                                          // button of an exclusive group, so Neither has to go
                                          // through the group, which both buttons therefore need.
                                          if (pair.checked == form::Pair::Neither)
                                              gui::clearPair(a->group());
                                          else
                                              gui::setRadioChecked(pair.checked == form::Pair::First ? a : b, true);
                                      }
                                      enable(a, pair.firstEnabled);
                                      enable(b, pair.secondEnabled);
                                  },
                              });
    QWidget *bootRoms = p.named.value(QStringLiteral("combobiosv"));
    // Equal values mean a mismatch: hidden (true) while it should be shown (true), or the reverse.
    // The label follows the combo and is not compared itself.
    if (bootRoms->isHidden() == s.bootRomShown) {
        p.named.value(QStringLiteral("labelBios"))->setVisible(s.bootRomShown);
        bootRoms->setVisible(s.bootRomShown);
    }
    // Also stores the values of pages not made yet, whose null slots the walk passed over;
    // readForm() starts from them.
    p.form = s;
}

void editForm(FormParts &p, const std::function<void(form::Rules &)> &change) {
    if (p.rendering)
        return;
    // What the user just changed in a widget is already in `before`; `after` differs from it only
    // by what `change` and the rules do.
    const form::FormState before = readForm(p);
    form::FormState after = before;
    host::SerialPorts *ports = p.services.serialPorts;
    form::Rules rules(after, p.offers, [ports] { return ports ? ports->portNames() : QStringList(); });
    change(rules);
    renderForm(p, after);
    // Told once rendering is over, so a handler may call editForm() again and have its rules run.
    if (p.formChanged)
        p.formChanged(before, after, rules.ran());
}

launch::Configuration formConfiguration(const FormParts &p) {
    // The state covers only what the widgets show; the executable, the print job and the offers
    // come from the settings and the shared parts.
    launch::Configuration f = form::configurationOf(readForm(p));
    f.executable = p.settings->current().mexec;
    f.printJob = p.printJob;
    f.offers = p.offers;
    return f;
}

launch::BuiltCommand commandPreview(FormParts &p) {
    // This still carries the print job of the last launch, which has to be replaced before the
    // command is derived.
    launch::Configuration form = formConfiguration(p);
    // The print job the launch would make; the file itself is made only by the launch.
    form.printJob =
        form.printJobChecked ? launch::nextPrintJobPath(p.state.bxdir + QStringLiteral("/print_output")) : QString();
    return p.derived.of(form);
}

void buildWhenShown(FormParts &parts, QWidget *page, QObject *context, std::function<void()> build) {
    QTabWidget *tabs = parts.ui->tabWidget;
    // Runs on each change to the page, so `build` must do nothing once the widgets exist, as
    // makeOnce() does. A page that is already current when this connects gets no call until it is
    // left and chosen again. The page is compared by widget, so its index may change.
    QObject::connect(tabs, &QTabWidget::currentChanged, context, [tabs, page, build = std::move(build)](int index) {
        if (tabs->widget(index) == page)
            build();
    });
}

void showMadeWidgets(QWidget *page) {
    // Children of a page not shown yet appear together with it.
    if (!page->isVisible())
        return;
    if (QLayout *layout = page->layout())
        layout->activate();
    for (QWidget *child : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The attribute is set once code has shown or hidden a widget itself; one hidden on
        // purpose during setup stays hidden. Deeper widgets appear with their parents, so direct
        // children are enough.
        if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide))
            child->show();
    }
}

QString FormTab::emulatorRunFolder() const {
    return host::emulatorRunFolder(inForce().mmdir);
}

bool FormTab::systemChosen(bool tell) const {
    // What decides is the command group of the system's text, not whether the text is empty.
    if (launch::commandGroupOf(readForm(m_parts).system.text()) != launch::CommandGroup::None)
        return true;
    if (tell)
        m_services.dialogs->tell(m_window, Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Choose a system first."));
    return false;
}

bool FormTab::emulatorSet(const QString &couldNot) const {
    // Without an executable the command would start with the driver name as its program.
    if (!inForce().mexec.trimmed().isEmpty())
        return true;
    // Without `couldNot` this is a silent question.
    if (couldNot.isEmpty())
        return false;
    // With "The check cannot run" the box reads: The check cannot run: no emulator executable is
    // set. Set it in "…" on the … tab, or install MAME on the … tab.
    m_services.dialogs->tell(
        m_window, Dialogs::Icon::Warning, QStringLiteral("Error!"),
        withPlaceToSetEmulator(m_ui, couldNot + QStringLiteral(": no emulator executable is set.")));
    return false;
}

// Reads widgets, so it has to be called on the window's thread and the result handed to the work
// given to askEmulator().
emulator::CheckRequest FormTab::checkRequest() const {
    emulator::CheckRequest request;
    request.form = configuration();
    request.executable = inForce().mexec;
    // MAME runs where the launch runs it, so that the same mame.ini counts.
    request.folder = emulatorRunFolder();
    request.cacheFolder = m_state.bxdir + QStringLiteral("/temp");
    return request;
}

} // namespace gui
