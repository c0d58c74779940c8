#pragma once

#include "emulator/finder.h"
#include "emulator/verdict.h"
#include "gui/dialogs.h"
#include "launch/launch_state.h"
#include "launch/piece.h"
#include "machine/offers.h"
#include "machine/tipi.h"
#include "saved/favorite_file.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSplashScreen>
#include <QThreadPool>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Ui {
class Main;
}

namespace install {
class InstallJob;
struct JobResult;
struct Listing;
} // namespace install

namespace launch {
struct BuiltCommand;
struct EmulatorFacts;
struct Failure;
struct FormSnapshot;
class LogView;
} // namespace launch

// The one main window. Every handler of every subsystem is a member; each group below names the file
// that defines it. Handlers are public so tests can drive a step directly as well as through the form.
class Main : public QMainWindow {
    Q_OBJECT

public:
    explicit Main(QWidget *parent = nullptr); // wired to the real Qt services
    explicit Main(const gui::Services &services, QWidget *parent = nullptr);
    ~Main() override;

    Ui::Main *form() const { return m_ui.get(); }
    LaunchState &state() { return m_state; }
    const gui::Services &services() const { return m_services; }

    // ---- Application shell: src/app/settings_handlers.cpp, src/app/main_window.cpp
    void flashSplash();
    void _getosplatform();
    void _ccdirs();
    void _createbrxconfig();
    void _savebrxcfg(bool checked);
    void _butmmdir(bool checked);
    void _butmtools(bool checked);
    void _buttitdir(bool checked);
    void _butcartdir(bool checked);
    void _butdiskdir(bool checked);
    void _butmmexec(bool checked);
    void pbupdate();
    void _about();   // src/app/about.cpp: Help > About Brambix
    int pbvalue = 0; // installer progress, 0 to 100, shown by pbupdate
    // Closes itself after two seconds; a window that goes sooner takes it along.
    QPointer<QSplashScreen> splash;

    // ---- Machine configuration: src/machine/*_handlers.cpp
    void _pullcomboromText(const QString &text);
    void _pullcombobiosText(const QString &text);
    void _slot2logic(const QString &text);
    void _slot3logic(const QString &text);
    void _slot4logic(const QString &text);
    void _slot5logic(const QString &text);
    void _slot6logic(const QString &text);
    void _slot7logic(const QString &text);
    void _slot8logic(const QString &text);
    void _cartselect(const QString &text);
    void _pullcheckboxhbfloppy(int state);
    void _pullcheckboxhbrs232(int state);
    void _pullcart1text(const QString &text);
    void _pullcart2text(const QString &text);
    void _pullcart3text(const QString &text);
    void _pullcart4text(const QString &text);
    void _rpilogic();
    void _rpiemu();
    void _emutipiset();
    void _pulltipihost(const QString &text);
    // machine: further members below this line
private:
    bool tipiChosen() const;                           // one of slots 3 to 6 shows the TIPI card
    void tipiCardChoice(int slot);                     // the TIPI card was chosen in this slot
    void slotCard(int slot, const QString &card);      // the card's fragment, or the TIPI card-choice step
    void tipiSlotLogic(int slot, const QString &text); // the handler of slot 4, 5 or 6
    void runSlot8Controller();                         // the controller handler of the slot-8 card, if any
    void applySystemForm(const QString &display);      // enabled states and item lists of a system change

public:
    // ---- Storage devices: src/storage/*_handlers.cpp
    void _tifdc();
    void _ccmy();
    void _bwg();
    void _hfdc();
    void _enablehfdc();
    void _disablehfdc();
    void _s78clear();
    void _ide();
    void _scsi();
    void _enableide();
    void _disableide();
    void _enablescsi();
    void _disablescsi();
    void _hdimagelogic();
    void _butcart1(bool checked);
    void _butcart2(bool checked);
    void _butcart3(bool checked);
    void _butcart4(bool checked);
    void _butdsk1(bool checked);
    void _butdsk2(bool checked);
    void _butdsk3(bool checked);
    void _butdsk4(bool checked);
    void _buthd1(bool checked);
    void _buthd2(bool checked);
    void _buthd3(bool checked);
    void _butidehd1(bool checked);
    void _butidehd2(bool checked);
    void _scsi0(bool checked);
    void _scsi1(bool checked);
    void _scsi2(bool checked);
    void _scsi3(bool checked);
    void _scsi4(bool checked);
    void _scsi5(bool checked);
    void _scsi6(bool checked);
    void _clearc1(bool checked);
    void _clearc2(bool checked);
    void _clearc3(bool checked);
    void _clearc4(bool checked);
    void _cleard1(bool checked);
    void _cleard2(bool checked);
    void _cleard3(bool checked);
    void _cleard4(bool checked);
    void _clearh1(bool checked);
    void _clearh2(bool checked);
    void _clearh3(bool checked);
    void _clearideh1(bool checked);
    void _clearideh2(bool checked);
    void _clearscsi0(bool checked);
    void _clearscsi1(bool checked);
    void _clearscsi2(bool checked);
    void _clearscsi3(bool checked);
    void _clearscsi4(bool checked);
    void _clearscsi5(bool checked);
    void _clearscsi6(bool checked);
    // storage: further members below this line
private:
    // Rows 1..drives open with the types, the rest closed; the HFDC hard disk rows opened or closed.
    void setUpFloppyDrives(int drives, const QStringList &types, bool hfdcHardDisks);
    void setFloppyRowEnabled(int drive, bool enabled);
    void closeFloppyRows(); // image names emptied, rows disabled; the drive types stay
    void chooseCartridge(int row);
    void chooseFloppy(int drive);
    void chooseHardDisk(QLineEdit *field, const QString &title);

public:
    // ---- Emulator launch: src/launch/*_handlers.cpp
    void _buttonLaunch(bool checked);
    void _combologic();
    void _pullcheckboxprint();
    void _getserial_ports(int state);
    void _launchtit(bool checked);
    void _butexplogs(bool checked);
    void _pulluikey(const QString &text);
    void _pullkbtype(bool checked);
    void _pullscrmode(bool checked);
    // launch: further members below this line
    // Milliseconds between starting the serial bridge and the emulator, for the bridge to start listening.
    int bridgeDelayMs = 2000;
    // Starts a program without waiting for it; one that cannot be started is reported in an "Error!" box.
    bool startChild(const host::ProcessSpec &spec);
    // The form and the settings as the command builder reads them; nothing is changed.
    launch::FormSnapshot formSnapshot() const;
    // The command the last launch built.
    const launch::Command &lastCommand() const { return m_command; }
    // The command for the form as it is now, as the next launch would build it; no file is made, nothing
    // changes.
    launch::BuiltCommand commandPreview() const;
    // After the verdict on a launch: its box, then the serial bridge and the emulator unless it stops there.
    void launchChecked(const emulator::CheckResult &result);

    // ---- Launch outcome: src/launch/outcome_handlers.cpp
    // Starts the emulator of the last built command, watched, with its log; false after telling the user why.
    bool startEmulator();
    // The emulator of launch `run` ended: the status bar says so, a failure is explained in a box.
    struct EmulatorRun {
        QString log, systemDisplay;
        launch::Command command;
    };
    void emulatorEnded(const EmulatorRun &run, const host::ProcessEnd &end);
    // Its status line and failure box, once the emulator has been asked what the failure needs.
    void explainEnd(const EmulatorRun &run, const host::ProcessEnd &end, const launch::Failure &failure,
                    const launch::EmulatorFacts &facts, bool cut);
    int runningEmulators() const { return m_runningEmulators; }

private:
    int m_runningEmulators = 0;
    int m_nextLog = 0; // the number of the next log file, 0 until the logs folder was looked at
    launch::Command m_command;
    QString m_printJob; // the print job file of the last launch, empty for none
    // Which step wrote each TIPI slot last: the two place the connection's port differently.
    std::array<machine::TipiStep, 9> m_tipiStep{};

public:
    // ---- Command preview, script export and log view: src/launch/preview_handlers.cpp
    void updatePreview(); // the command field shows the command of the form as it is
    void _buttoncopycommand(bool checked);
    void _buttonexportscript(bool checked);
    // The log view on this log, the newest when empty; the box saying there is none yet when there is none.
    // Opened from a box (`box`), the view stays usable beside it while the box is up.
    void showLog(const QString &file, QWidget *box = nullptr);

private:
    void connectPreview();
    void schedulePreview(); // one update at the next event-loop turn for every change before it
    bool m_previewPending = false;
    QPointer<launch::LogView> m_logView;

public:
    // ---- Saved configurations: src/saved/*_handlers.cpp
    void _butsavecfg(bool checked);
    void _loadfav();
    void _getfavs();
    void _getsystem(int index);
    void _butresetform(bool checked);
    // saved: further members below this line
    void quickLoad(int number);                                      // F1 to F12: fav1.xml to fav12.xml
    QByteArray favoriteText() const;                                 // the favorite file of the form as it is
    bool writeFavorite(const QString &path, const QByteArray &text); // false after telling the user why
    saved::Favorite favoriteValues() const;                          // what favoriteText() writes
    QWidget *favoriteWidget(const QString &objectName) const;        // a favorite element's widget, or null
    void openFavorite(const QString &fileName);                      // its list item made current, the file read once

private:
    // A warning about a favorite file (or with `note` an information).
    void tellFavorite(const QString &text, bool note = false);
    mutable QHash<QString, QWidget *> m_favoriteWidgets; // by object name: each is looked up once

public:
    // ---- Emulator installation: src/install/*_handlers.cpp
    void get_urlfile();
    void _getmamever(bool checked);
    void _mameinstalldir(bool checked);
    void _installmame(bool checked);
    // install: further members below this line
    QList<int> installProgress;    // every progress value the last installation showed, in order
    qint64 unpackLimitBytes = -1;  // the most one archive may unpack to; -1: the limit for the archive's size
    int downloadIdleMsecs = 30000; // a transfer that receives nothing for this long fails,
    int lowSpeedBytes = 1024;      // and so does one slower than this many bytes per second
    int lowSpeedSecs = 60;         // for this many seconds
    // A fetch or an installation is under way; the Install tab's Cancel (`installcancel`) stops it.
    bool installRunning() const;

signals:
    void installStarted(install::InstallJob *job); // made and shown, about to start
    void installFinished(); // the job has ended, what it owned is enabled again and its end is shown

private:
    install::InstallJob *startInstallJob(); // with its signals shown and what it owns disabled
    void endInstallJob();
    void showInstallProgress(int value);
    void showJobBox(const install::JobResult &result);
    void showListing(const install::Listing &offered, const QString &shown, const QString &extension);
    void installationEnded(const install::JobResult &result);
    void finishSetup(const install::JobResult &result);
    bool writeInstalledSettings(const QString &emulatorFolder, const QString &executable);
    QPointer<install::InstallJob> m_installJob;
    std::vector<std::pair<QPointer<QObject>, bool>> m_installOwned; // disabled by the job, with their state before

public:
    // ---- Hard disk image tools: src/hdtools/*_handlers.cpp
    void _getchdtype(const QString &text);
    void _cfghd(const QString &text);
    void _createhd(bool checked);
    void _butchdsrc(bool checked);
    void _chdconvert(bool checked);
    void _clearchdsrc(bool checked);
    void _clearchdtgt(bool checked);
    // hdtools: further members below this line

    // ---- Media: src/media/media_handlers.cpp
    void _butswlist1(bool checked);
    void _butswlist2(bool checked);
    void _butswlist3(bool checked);
    void _butswlist4(bool checked);
    // After a floppy image is chosen: a drive type that holds it when the row's cannot, said in the status bar.
    void floppyImageChosen(int drive);
    // After the user sets a drive type: whether it holds the row's image, said in the status bar.
    void driveTypeSet(int drive);

private:
    void connectMedia();
    void forgetDriveTypeNote(int drive);
    void chooseSoftware(int row);
    std::array<QPushButton *, 5> m_softwareList{}; // buttonswlist1..4
    std::array<QString, 5> m_driveTypeNote{};      // what the status bar was told of each drive's type

public:
    // ---- The installed emulator: src/emulator/emulator_handlers.cpp
    // With no emulator set: offers the MAME found where it is usually installed, and saves it on Yes.
    void firstStartEmulator();
    // The question of a first start once the MAME found has told its version.
    void offerFoundEmulator(const emulator::FoundEmulator &found, const QString &version);
    void _buttoncheck(bool checked);
    // What the installed MAME offers the chosen system (its cards' names, its boot ROMs), asked from MAME or
    // its cache; the slot lists then show the cards it lacks disabled. Empty while nothing could be learned.
    const machine::EmulatorOffers &emulatorOffers() const { return m_offers; }
    // Asks it away from the window; the slot lists follow when MAME has answered.
    void learnOffers();
    // Whether a question to the emulator is still out (a check, the offers of a system, an explanation), or a
    // start waits for the serial bridge.
    bool askingEmulator() const { return m_emulatorQuestions > 0 || m_startsWaiting > 0; }

signals:
    void emulatorAnswered(); // a question to the emulator is done and its answer shown, or a waiting start done

private:
    void connectEmulator();
    void markOfferedCards(); // the slot items of cards this MAME lacks disabled, with the reason
    void applyOffers(const machine::EmulatorOffers &offers);
    emulator::CheckRequest checkRequest() const;
    // Runs `work` on the emulator's own thread; what it returns runs on the window's thread afterwards.
    void askEmulator(std::function<std::function<void()>()> work);
    // The verdict on the form as it is now, handed to `then` on the window's thread; the window stays usable
    // meanwhile.
    void checkConfiguration(std::function<void(const emulator::CheckResult &)> then);
    void setChecking(bool on);
    static QString checkBoxText(const emulator::Verdict &verdict);
    machine::EmulatorOffers m_offers;
    QThreadPool m_emulatorThread; // one thread: the questions are asked in the order they were put
    int m_emulatorQuestions = 0;
    int m_checksRunning = 0;
    int m_startsWaiting = 0;   // starts behind the serial bridge's delay
    quint64 m_offersAsked = 0; // the latest question for the offers; an older answer is not applied

protected:
    void keyPressEvent(QKeyEvent *event) override; // quick-load keys: src/saved/

private:
    // Each subsystem connects its own widgets, in its own handlers file.
    void connectApp();
    void connectMachine();
    void connectStorage();
    void connectLaunch();
    void connectSaved();
    void connectInstall();
    void connectHdtools();
    void buildFileMenu();
    void buildHelpMenu();

    std::unique_ptr<Ui::Main> m_ui;
    gui::Services m_services;
    LaunchState m_state;

protected:
    // Rows of numbered widgets, indexed by their own digit (m_slot[2] is comboslot2); unused indices are null.
    std::array<QComboBox *, 9> m_slot{};
    std::array<QComboBox *, 5> m_dskType{};
    std::array<QLineEdit *, 5> m_dskImage{};
    std::array<QPushButton *, 5> m_dskChoose{}, m_dskClear{};
    std::array<QLineEdit *, 5> m_cartEdit{};
    std::array<QPushButton *, 5> m_cartChoose{}, m_cartClear{};
    std::array<QLineEdit *, 4> m_hdEdit{};
    std::array<QPushButton *, 4> m_hdChoose{}, m_hdClear{};
    std::array<QLineEdit *, 3> m_ideEdit{};
    std::array<QPushButton *, 3> m_ideChoose{}, m_ideClear{};
    std::array<QLineEdit *, 7> m_scsiEdit{};
    std::array<QPushButton *, 7> m_scsiChoose{}, m_scsiClear{};

    // The three radio pairs act as exclusive pairs for the user; gui::clearPair() lifts that to clear both.
    QButtonGroup *m_keyboardPair = nullptr;
    QButtonGroup *m_windowPair = nullptr;
    QButtonGroup *m_connectionPair = nullptr;
};
