// The window with a running machine, for a screenshot: the real Main with the real MAME on stand-in ROMs, a
// TI-99/4A with the TI disk controller, launched; then a disk chosen in DSK2 from the rows. Prints READY
// once the status bar says what the drive holds, keeps both up for the given seconds, then quits the machine.
// With "catalog", DSK2's catalog is opened then and a text file added through it while the machine holds the disk.
// Each machine that reports prints UP. With "follow", a second machine (the EU console, another disk in DSK1) is
// launched after it, and the first is picked again in the Machine menu, which stays open on its Follow list: the rows
// show the first's drives.
//
//     DISPLAY=:N HOME=<scratch> tools/live_screenshot DISK-FOLDER [SECONDS [follow|catalog]]
// The stand-in ROMs go where Debian's MAME looks first, $HOME/mame/roms: give it a scratch HOME, with
// "skip_gameinfo 1" in $HOME/.mame/mame.ini, or MAME's information screen holds the machine before its start.
// MAME's warning that the ROMs are incorrect holds it all the same, until a key is pressed in its window
// (`xdotool search --name MAME windowactivate --sync key space` until UP is printed).

#include "catalog_steps.h"
#include "gui/launch_bar/launch_bar.h"
#include "gui/launch_bar/running_emulators.h"
#include "live/running_machine.h"
#include "media/ti_disk.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/stand_in_roms.h"
#include "ui_brambix.h"
#include "ui_settings_page.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <cstdio>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    if (argc < 2)
        return 2;
    const QString disks = QString::fromLocal8Bit(argv[1]);
    const int seconds = argc > 2 ? atoi(argv[2]) : 20;
    const bool follow = argc > 3 && QByteArray(argv[3]) == "follow";
    const bool catalog = argc > 3 && QByteArray(argv[3]) == "catalog";
    QDir().mkpath(disks);
    for (const char *name : {"boot", "games", "work"})
        media::writeNewDisk(disks + "/" + name + ".dsk", media::newDiskFormats().first(), QString(name).toUpper(),
                            true);
    const QString home = qEnvironmentVariable("HOME"); // before the fixture's own
    testing::TestProgram p;
    p.processes.forward = host::realServices().processes;
    Main &w = p.start();
    const QString emu = p.path("emu");
    QDir().mkpath(emu);
    QString error;
    if (!testing::makeStandInRoms("/usr/games/mame", {"ti99_4a", "-ioport", "peb", "-ioport:peb:slot8", "tifdc"},
                                  home + "/mame/roms", &error))
        qFatal("%s", qPrintable(error));
    testing::settingsPage(w.form())->lineEditmmdir->setText(emu);
    testing::settingsPage(w.form())->lineEditmexec->setText("/usr/games/mame");
    testing::settingsPage(w.form())->lineEditdiskdir->setText(disks);
    testing::putInForce(w, &host::Settings::mmdir, emu);
    testing::putInForce(w, &host::Settings::mexec, "/usr/games/mame");
    w.resize(1280, 700);
    w.show();
    testing::pick(p.widget<QComboBox>("comborom"), "TI-99/4A Home Computer US");
    testing::pick(p.widget<QComboBox>("comboslot8"), "TI-99 Standard DS/SD Disk Controller Card");
    p.dialogs.fileAnswers << disks + "/boot.dsk";
    testing::click(p.widget<QPushButton>("buttondsk1"));
    gui::RunningEmulators &running = w.launchBar().running();
    // MAME 0.251 on stand-in ROMs ends with signal 11 at many starts: launched again until one runs.
    const auto launch = [&] {
        const int before = running.machines().size();
        const auto up = [&] {
            return running.machines().size() > before && running.followed() && running.followed()->isReady();
        };
        for (int attempt = 0; attempt < 20 && !up(); ++attempt) {
            // Past the check, which stand-in ROMs do not pass: the command built and started as Launch does.
            w.launchBar()._combologic();
            w.launchBar().startEmulator();
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 30000 && running.machines().size() > before && !up())
                QTest::qWait(20);
            if (running.machines().size() == before)
                QTest::qWait(1000); // the end's explanation
        }
        if (!up()) {
            for (const auto &box : p.dialogs.boxes)
                std::fprintf(stderr, "%s: %s\n", qPrintable(box.title), qPrintable(box.text));
            std::fprintf(stderr, "%s\n", qPrintable(w.statusBar()->currentMessage()));
            qFatal("no machine ran");
        }
        std::printf("UP %s\n", qPrintable(running.followed()->systemName()));
        std::fflush(stdout);
    };
    launch();
    std::printf("%s\n", qPrintable(w.statusBar()->currentMessage()));
    std::fflush(stdout);
    p.showTab("tabMedia");
    p.dialogs.fileAnswers << disks + "/games.dsk";
    testing::click(p.widget<QPushButton>("buttondsk2"));
    QElapsedTimer clock;
    clock.start();
    while (!w.statusBar()->currentMessage().startsWith("DSK2 of the running") && clock.elapsed() < 20000)
        QTest::qWait(20);
    if (follow) {
        if (!testing::makeStandInRoms("/usr/games/mame", {"ti99_4ae", "-ioport", "peb", "-ioport:peb:slot8", "tifdc"},
                                      home + "/mame/roms", &error))
            qFatal("%s", qPrintable(error));
        // Named in the form as a favorite would name them: the rows' buttons would change the running drives.
        testing::pick(p.widget<QComboBox>("comborom"), "TI-99/4A Home Computer EU");
        p.widget<QLineEdit>("lineEditdsk1")->setText(disks + "/work.dsk");
        p.widget<QLineEdit>("lineEditdsk2")->clear();
        launch();
    }
    w.raise(); // above MAME's window, which opened last
    w.activateWindow();
    QTest::qWait(500);
    if (follow) {
        auto *button = p.widget<QToolButton>("buttonmachine");
        QMenu *menu = button->menu();
        QMenu *list = menu->findChildren<QMenu *>().value(0);
        QTimer::singleShot(300, menu, [&] {
            list->actions().value(0)->trigger(); // the first machine, as the user picks it
            menu->setActiveAction(list->menuAction());
            QTimer::singleShot(800, menu, [&] {
                std::printf("READY %s\n", qPrintable(w.statusBar()->currentMessage()));
                std::fflush(stdout);
                QTimer::singleShot(seconds * 1000, menu, &QMenu::close);
            });
        });
        button->showMenu();
    } else if (catalog) {
        const QString notes = disks + "/notes.txt";
        QFile file(notes);
        if (!file.open(QIODevice::WriteOnly) || file.write("High scores of the week\n") < 0)
            qFatal("no notes");
        file.close();
        addThroughCatalog(p, p.widget<QPushButton>("buttoncatalog2"), notes, {"NOTES"}, seconds);
    } else {
        std::printf("READY %s\n", qPrintable(w.statusBar()->currentMessage()));
        std::fflush(stdout);
        QTest::qWait(seconds * 1000);
    }
    for (live::RunningMachine *machine : running.machines())
        machine->request({"exit"}, nullptr);
    clock.restart();
    while (running.count() > 0 && clock.elapsed() < 20000)
        QTest::qWait(50);
    return 0;
}
