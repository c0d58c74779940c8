/*
 * Builds the main window: it loads the form, gathers the numbered widgets into arrays indexed by
 * their digit, groups the radio buttons and lets each subsystem connect its own signals. The
 * arrays and groups are filled before the connect functions run, so those can rely on them. The
 * File menu comes last, with an event filter on the line edits that lets its shortcuts win over
 * the field's own editing keys.
 */
#include "gui/main_window.h"

#include "gui/app.h"
#include "gui/style.h"
#include "ui_brambix.h"

#include <QAction>
#include <QButtonGroup>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>

namespace {

// A line edit claims the keys it edits with before the window's shortcuts see them (Ctrl+U deletes to
// the start of the line where the X11 key bindings apply); the menu's keys win in every field.
class MenuKeysFirst : public QObject {
public:
    explicit MenuKeysFirst(QMenu *menu) : QObject(menu), m_menu(menu) {}

    bool eventFilter(QObject *, QEvent *event) override {
        // Qt sends ShortcutOverride to the focused widget before it tries the shortcuts; a field
        // that accepts it gets the key as an ordinary key press instead.
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Joins modifiers and key into one code, for Ctrl+U 0x04000000 and 0x55. The keypad flag
        // is removed because the menu's shortcuts are written without it.
        const QKeySequence pressed(int(key->modifiers() & ~Qt::KeypadModifier) | key->key());
        for (const QAction *action : m_menu->actions()) {
            // A disabled action leaves the key to the field.
            if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
                event->ignore(); // not the field's: the shortcut runs
                // True keeps the event from the field, which could otherwise accept it again.
                return true;
            }
        }
        return false;
    }

private:
    QMenu *m_menu;
};

} // namespace

Main::Main(QWidget *parent) : Main(gui::realServices(), parent) {}

Main::Main(const gui::Services &services, QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::Main>()), m_services(services) {
    m_emulatorThread.setMaxThreadCount(1);
    gui::useFittingStyle();
    m_ui->setupUi(this);

    // One walk over the form instead of one per row widget.
    QHash<QString, QWidget *> byName;
    for (QWidget *widget : findChildren<QWidget *>())
        byName.insert(widget->objectName(), widget);
    // The slot's own type chooses the cast: m_slot[2] is a QComboBox pointer, so comboslot2 must
    // be a combo box. A missing name or another type gives null, which the assertion catches in a
    // debug build.
    auto find = [&byName](auto *&slot, const QString &name) {
        using W = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
        slot = qobject_cast<W *>(byName.value(name));
        Q_ASSERT_X(slot, "Main", qPrintable(name));
    };
    for (int n = 2; n <= 8; ++n)
        find(m_slot[n], QStringLiteral("comboslot%1").arg(n));
    for (int n = 1; n <= 4; ++n) {
        find(m_dskType[n], QStringLiteral("combodsk%1").arg(n));
        find(m_dskImage[n], QStringLiteral("lineEditdsk%1").arg(n));
        find(m_dskChoose[n], QStringLiteral("buttondsk%1").arg(n));
        find(m_dskClear[n], QStringLiteral("buttoncleard%1").arg(n));
        find(m_cartEdit[n], QStringLiteral("lineEditcart%1").arg(n));
        find(m_cartChoose[n], QStringLiteral("buttoncart%1").arg(n));
        find(m_cartClear[n], QStringLiteral("buttonclearc%1").arg(n));
    }
    for (int n = 1; n <= 3; ++n) {
        find(m_hdEdit[n], QStringLiteral("lineEdithd%1").arg(n));
        find(m_hdChoose[n], QStringLiteral("buttonhd%1").arg(n));
        find(m_hdClear[n], QStringLiteral("buttonclearh%1").arg(n));
    }
    for (int n = 1; n <= 2; ++n) {
        find(m_ideEdit[n], QStringLiteral("lineEditidehd%1").arg(n));
        find(m_ideChoose[n], QStringLiteral("buttonidehd%1").arg(n));
        find(m_ideClear[n], QStringLiteral("buttonclearideh%1").arg(n));
    }
    for (int n = 0; n <= 6; ++n) {
        find(m_scsiEdit[n], QStringLiteral("lineEditscsi%1").arg(n));
        find(m_scsiChoose[n], QStringLiteral("buttonscsi%1").arg(n));
        find(m_scsiClear[n], QStringLiteral("buttonclearscsi%1").arg(n));
    }

    // The pairs must not be linked to each other, so each gets its own group.
    auto pair = [this](QRadioButton *a, QRadioButton *b) {
        // A QButtonGroup is exclusive by default, and the window as its parent deletes it.
        auto *group = new QButtonGroup(this);
        group->addButton(a);
        group->addButton(b);
        return group;
    };
    m_keyboardPair = pair(m_ui->radiobuttonemukb, m_ui->radiobuttonnatkb);
    m_windowPair = pair(m_ui->radiobuttonfullscreen, m_ui->radiobuttonwindowed);
    m_connectionPair = pair(m_ui->radiobuttonlh, m_ui->radiobuttonrpi);

    connectApp();
    connectMachine();
    connectStorage();
    connectMedia();
    connectLaunch();
    connectSaved();
    connectInstall();
    connectHdtools();
    connectPreview();
    connectEmulator();
    buildFileMenu();
    show();
}

Main::~Main() {
    // A question still out hands its answer to this window: it must be done before the window goes.
    m_emulatorThread.waitForDone();
    // The QPointer is null once the splash screen is gone, and deleting null does nothing.
    delete splash;
}

void Main::buildFileMenu() {
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));

    QAction *update = file->addAction(QStringLiteral("&Update URL File"));
    update->setObjectName(QStringLiteral("actionUpdateUrlFile"));
    update->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    update->setStatusTip(QStringLiteral("Update to latest URL file"));
    connect(update, &QAction::triggered, this, &Main::get_urlfile);

    QAction *exit = file->addAction(QStringLiteral("&Exit Brambix"));
    exit->setObjectName(QStringLiteral("actionExitBrambix"));
    exit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    exit->setStatusTip(QStringLiteral("Exit Brambix"));
    connect(exit, &QAction::triggered, this, [] { gui::close_application(); });

    buildHelpMenu();

    // The filter belongs to the menu and reads its actions at each key press, so a changed
    // shortcut or enabled state counts at once. Only line edits that exist by now get it, so this
    // has to follow setupUi().
    auto *menuKeys = new MenuKeysFirst(file);
    for (QLineEdit *field : findChildren<QLineEdit *>())
        field->installEventFilter(menuKeys);
}
