#include "gui/window/main_window.h"

#include "gui/dialogs/disk_drives.h"
#include "gui/launch_bar/launch_bar.h"
#include "gui/launch_bar/live_controls.h"
#include "gui/shared/accessibility.h"
#include "gui/shared/app.h"
#include "gui/shared/emulator_thread.h"
#include "gui/shared/quick_load_keys.h"
#include "gui/shared/screen_fit.h"
#include "gui/shared/settings_form.h"
#include "gui/shared/style.h"
#include "gui/shared/tab_keys.h"
#include "gui/tabs/favorites_tab.h"
#include "gui/tabs/hard_disks_tab.h"
#include "gui/tabs/hd_tools_tab.h"
#include "gui/tabs/install_tab.h"
#include "gui/tabs/media_tab.h"
#include "gui/tabs/options_tab.h"
#include "gui/tabs/settings_tab.h"
#include "gui/tabs/system_tab.h"
#include "gui/window/about.h"
#include "saved/favorite_file.h"
#include "ui_brambix.h"

#include <QAction>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// A line edit claims the keys it edits with before the window's shortcuts see them (Ctrl+U deletes to
// the start of the line where the X11 key bindings apply); the menu's keys win in every field.
class MenuKeysFirst : public QObject {
public:
    explicit MenuKeysFirst(QMenu *menu) : QObject(menu), m_menu(menu) {}

    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(int(key->modifiers() & ~Qt::KeypadModifier) | key->key());
        for (const QAction *action : m_menu->actions()) {
            if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
                event->ignore(); // not the field's: the shortcut runs
                return true;
            }
        }
        return false;
    }

private:
    QMenu *m_menu;
};

// Questions to MAME put while the window is being shown wait for its first paint: starting MAME meanwhile
// would take the machine from the window's first paint.
class AskAfterFirstPaint : public QObject {
public:
    AskAfterFirstPaint(QWidget *window, gui::EmulatorThread *emulator) : QObject(window), m_emulator(emulator) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show) {
            m_emulator->hold();
            // A window shown minimized is painted only when it is restored: its questions wait no longer.
            QTimer::singleShot(1000, this, [this] { m_emulator->release(); });
        } else if (event->type() == QEvent::Paint || event->type() == QEvent::Hide) {
            watched->removeEventFilter(this);
            // After the paint, not inside it.
            QMetaObject::invokeMethod(
                this, [this] { m_emulator->release(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    gui::EmulatorThread *m_emulator;
};

} // namespace

Main::Main(const gui::Services &services, QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::Main>()),
      m_emulator(std::make_unique<gui::EmulatorThread>(services.processes)) {
    gui::useFittingStyle();
    m_ui->setupUi(this);
    m_parts.window = this;
    m_parts.ui = m_ui.get();
    m_parts.services = services;
    // Through the thread's own, so that the window's end ends the runs it would otherwise wait for.
    m_parts.services.processes = m_emulator->processes();
    m_parts.emulator = m_emulator.get();
    m_parts.settings = &m_settingsStore;
    connect(m_emulator.get(), &gui::EmulatorThread::answered, this, &Main::emulatorAnswered);
    new AskAfterFirstPaint(this, m_emulator.get());
    m_system = std::make_unique<gui::SystemTab>(m_parts); // the first tab shown: its widgets now
    findRows();

    m_settings = std::make_unique<gui::SettingsTab>(m_parts);
    m_hardDisks = std::make_unique<gui::HardDisksTab>(m_parts);
    m_media = std::make_unique<gui::MediaTab>(m_parts);
    m_system->connectPage();
    connect(m_system.get(), &gui::SystemTab::cartridgeKindsWanted, m_media.get(),
            &gui::MediaTab::learnCartridgeExtensions);
    connect(m_system.get(), &gui::SystemTab::floppyKindsWanted, m_media.get(), &gui::MediaTab::learnFloppyExtensions);
    connect(m_settings.get(), &gui::SettingsTab::diskFolderChanged, m_media.get(), &gui::MediaTab::diskFolderChanged);
    connect(m_settings.get(), &gui::SettingsTab::diskFolderDone, m_media.get(), &gui::MediaTab::diskFolderDone);
    m_options = std::make_unique<gui::OptionsTab>(m_parts);
    m_launch = std::make_unique<gui::LaunchBar>(m_parts, *m_system, *m_options);
    connect(m_system.get(), &gui::SystemTab::offersApplied, m_launch.get(), &gui::LaunchBar::schedulePreview);
    connect(m_media.get(), &gui::MediaTab::floppyRowSet, &m_launch->liveControls(), &gui::LiveControls::floppyRowSet);
    connect(&m_launch->liveControls(), &gui::LiveControls::followedDrives, m_media.get(),
            &gui::MediaTab::showMachineDrives);
    connect(&m_launch->liveControls(), &gui::LiveControls::noneFollowed, m_media.get(), &gui::MediaTab::showFormDrives);
    m_diskDrives = std::make_unique<gui::RunningDrives>([this] { return m_launch->running().machines(); });
    m_media->setDiskDrives(m_diskDrives.get());
    connect(&m_settingsStore, &host::SettingsStore::changed, m_launch.get(), &gui::LaunchBar::schedulePreview);
    m_parts.formChanged = [this](const form::FormState &before, const form::FormState &after,
                                 const form::Rules::Ran &ran) { m_system->formChanged(before, after, ran); };
    m_hdTools = std::make_unique<gui::HdToolsTab>(m_parts);
    m_favorites = std::make_unique<gui::FavoritesTab>(m_parts);
    connect(m_favorites.get(), &gui::FavoritesTab::formReset, m_hdTools.get(), &gui::HdToolsTab::resetPage);
    new saved::QuickLoadKeys(this);
    m_install = std::make_unique<gui::InstallTab>(m_parts);
    connect(m_install.get(), &gui::InstallTab::pageBuilt, this, &Main::fitPage);
    connect(m_media.get(), &gui::MediaTab::pageBuilt, this, &Main::fitPage);
    connect(m_hardDisks.get(), &gui::HardDisksTab::pageBuilt, this, &Main::fitPage);
    connect(m_hdTools.get(), &gui::HdToolsTab::pageBuilt, this, &Main::fitPage);
    connect(m_options.get(), &gui::OptionsTab::pageBuilt, this, &Main::fitPage);
    connect(m_favorites.get(), &gui::FavoritesTab::pageBuilt, this, &Main::fitPage);
    connect(m_settings.get(), &gui::SettingsTab::pageBuilt, this, &Main::fitPage);
    m_launch->connectLater();
    buildFileMenu();
    gui::addTabKeys(this, m_ui->tabWidget);
    gui::nameControls(this);
    gui::placeTabStops(m_ui->tabWidget, m_ui->tabSystem);
    fitScreen();
}

Main::~Main() {
    // A question still out would hand its answer to a tab: it ends, unanswered, before the tabs go, and its
    // MAME with it; none waits for MAME's own time-out.
    m_emulator->abandon();
}

bool Main::askingEmulator() const {
    return m_emulator->busy();
}

void Main::fitScreen() {
    // The form's size is for a large screen; on a small one the window opens at what the screen leaves free
    // (its panels and docks taken), its frame included, and the tabs scroll what no longer fits. Never below
    // the minimum size: the launch bar and the status bar need that. Every dialog opens the same way.
    gui::keepWindowsOnScreen();
    gui::fitOnScreen(this);
}

void Main::fitPage(QWidget *page) {
    // As the window's own widgets were at its start. The page's minimum size is its scroll area's, the same
    // on every page: the window's needs no change.
    gui::nameControls(page, this);
    for (QLineEdit *field : page->findChildren<QLineEdit *>())
        field->installEventFilter(m_menuKeys);
    gui::placeTabStops(m_ui->tabWidget, page);
    m_launch->previewFollows(page);
}

void Main::keyPressEvent(QKeyEvent *event) {
    const int number = saved::quickLoadNumber(event->key());
    if (number == 0) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    event->accept();
    m_favorites->quickLoad(number);
}

void Main::findRows() {
    // The pages made on first show start as the form opens them.
    form::closeImageRows(m_parts.form);
    gui::OptionsTab::asItsFormOpens(m_parts.form);
    gui::findPageRows(m_parts, this);
    m_parts.form = gui::readForm(m_parts);
}

void Main::buildFileMenu() {
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));

    QAction *update = file->addAction(QStringLiteral("&Update URL File"));
    update->setObjectName(QStringLiteral("actionUpdateUrlFile"));
    update->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    update->setStatusTip(QStringLiteral("Update to latest URL file"));
    connect(update, &QAction::triggered, m_install.get(), &gui::InstallTab::get_urlfile);

    QAction *exit = file->addAction(QStringLiteral("&Exit Brambix"));
    exit->setObjectName(QStringLiteral("actionExitBrambix"));
    exit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    exit->setStatusTip(QStringLiteral("Exit Brambix"));
    connect(exit, &QAction::triggered, this, [] { gui::close_application(); });

    buildHelpMenu();

    m_menuKeys = new MenuKeysFirst(file);
    for (QLineEdit *field : findChildren<QLineEdit *>())
        field->installEventFilter(m_menuKeys);
}

void Main::buildHelpMenu() {
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction *about = help->addAction(QStringLiteral("&About Brambix"));
    about->setObjectName(QStringLiteral("actionAboutBrambix"));
    about->setStatusTip(QStringLiteral("The program's version, Qt's and MAME's"));
    connect(about, &QAction::triggered, this, &Main::_about);
}

void Main::_about() {
    gui::showAbout(m_parts);
}
