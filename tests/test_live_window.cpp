// The window with a running machine, the test playing the script's part in the channel folder: the boot
// check in the status bar, the floppy rows changing the running machine's drives, the controls and their
// faults, and the rows back to the form when the machine ends.

#include "gui/launch_bar/launch_bar.h"
#include "gui/launch_bar/running_emulators.h"
#include "gui/window/main_window.h"
#include "live/running_machine.h"
#include "media/ti_disk.h"
#include "storage/media.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "ui_brambix.h"
#include "ui_settings_page.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

using testing::TestProgram;

namespace {

constexpr int boundMs = 10000; // the window polls the folder every few milliseconds

const QString drive1 = ":ioport:peb:slot8:tifdc:0:525dd";
const QString drive2 = ":ioport:peb:slot8:tifdc:1:525dd";

// What the script writes: whole, under a scratch name first.
void put(const QString &folder, const QString &name, const QByteArray &text) {
    QFile file(folder + "/" + name + ".part");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    QVERIFY(QFile::rename(file.fileName(), folder + "/" + name));
}

QByteArray report(const QString &flop1, const QString &flop2, bool paused = false) {
    return QString("paused %1\n"
                   "image\t%2\tflop1\t%3\n"
                   "image\t%4\tflop2\t%5\n"
                   "card\t:ioport\tpeb\n"
                   "card\t:ioport:peb:slot8\ttifdc\n"
                   "card\t:ioport:peb:slot8:tifdc:0\t525dd\n"
                   "card\t:ioport:peb:slot8:tifdc:1\t525dd\n"
                   "card\t:ioport:peb:slot8:tifdc:2\t525dd\n")
        .arg(paused ? 1 : 0)
        .arg(drive1, flop1, drive2, flop2)
        .toUtf8();
}

QByteArray hello(const QString &flop1, const QString &flop2) {
    return "brambix-live 1\nnotifier register_frame_done\n" + report(flop1, flop2);
}

QByteArray reply(const QString &request, const QString &answer, const QByteArray &machine) {
    return "brambix-live 1\nid " + request.section('\t', 0, 0).toUtf8() + "\n" + answer.toUtf8() + "\n" + machine;
}

class Window {
public:
    Window() : w(p.start()) {
        QDir().mkpath(p.path("emu"));
        QDir().mkpath(p.path("disks"));
        testing::putInForce(w, &host::Settings::mmdir, p.path("emu"));
        testing::putInForce(w, &host::Settings::mexec, "/usr/games/mame");
        p.waits.bridgeDelayMs = 0;
        QVERIFY(testing::pick(p.widget<QComboBox>("comborom"), "TI-99/4A Home Computer US"));
        QVERIFY(testing::pick(p.widget<QComboBox>("comboslot8"), "TI-99 Standard DS/SD Disk Controller Card"));
        for (const char *name : {"a", "games", "work"})
            QVERIFY(media::writeNewDisk(disk(name), media::newDiskFormats().first(), QString(name).toUpper(), false)
                        .error.isEmpty());
    }
    QString disk(const QString &name) const { return p.path("disks/" + name + ".dsk"); }
    void chooseDisk(int drive, const QString &path) {
        p.dialogs.fileAnswers << path;
        testing::click(p.widget<QPushButton>(QString("buttondsk%1").arg(drive)));
    }
    // Launches; the channel folder of the started MAME.
    QString launch() {
        testing::click(p.widget<QPushButton>("buttonlaunch"));
        const host::ProcessSpec spec = p.processes.calls.last().spec;
        for (const QString &entry : spec.environment)
            if (entry.startsWith("BRAMBIX_LIVE="))
                return entry.mid(13);
        return QString();
    }
    // The request the window put in the folder, taken out as the script takes it.
    QString takeRequest(const QString &folder) {
        QFile file(folder + "/request");
        QElapsedTimer clock;
        clock.start();
        while (!file.exists() && clock.elapsed() < boundMs)
            QTest::qWait(2);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QString line = QString::fromUtf8(file.readAll()).trimmed();
        file.remove();
        return line;
    }
    QString status() const { return w.statusBar()->currentMessage(); }
    // The file floppy row `drive` names; empty for an empty row.
    QString row(int drive) const {
        const QString text = p.widget<QLineEdit>(QString("lineEditdsk%1").arg(drive))->text();
        return text.isEmpty() ? QString()
                              : storage::mediaPath(testing::settingsPage(w.form())->lineEditdiskdir->text(), text);
    }
    // The title of the catalog Catalog opens for row `drive`, closed again.
    QString catalogTitle(int drive) {
        auto *button = p.widget<QPushButton>(QString("buttoncatalog%1").arg(drive));
        QString title;
        if (!QTest::qWaitFor([button] { return button->isEnabled(); }, boundMs))
            return title;
        QObject guard; // no late turn of the timer once this returns
        QTimer::singleShot(0, &guard, [&] {
            if (auto *dialog = w.findChild<QDialog *>("diskCatalogDialog")) {
                title = dialog->windowTitle();
                dialog->reject();
            }
        });
        button->click();
        return title;
    }
    QAction *action(const QString &name) const { return w.findChild<QAction *>(name); }

    TestProgram p;
    Main &w;
};

} // namespace

class LiveWindowTest : public QObject {
    Q_OBJECT

private slots:
    void bootCheck();
    void rowsActOnTheRunningMachine();
    void controls();
    void followsTheLastStarted();
    void timeLimit();
};

void LiveWindowTest::bootCheck() {
    Window t;
    t.chooseDisk(1, t.disk("a"));
    const QString folder = t.launch();
    QVERIFY(!folder.isEmpty());
    // Launch adds the script and shows it: the command field is what was started.
    const host::ProcessSpec spec = t.p.processes.calls.last().spec;
    QCOMPARE(spec.arguments.mid(spec.arguments.size() - 2),
             (QStringList{"-autoboot_script", t.p.path("temp/brambix-live.lua")}));
    QVERIFY(QFileInfo(t.p.path("temp/brambix-live.lua")).size() > 0);
    QVERIFY(
        t.w.form()->lineEditcommand->text().endsWith("'-autoboot_script' '" + t.p.path("temp/brambix-live.lua") + "'"));
    QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());
    const QString flop1 = spec.arguments.value(spec.arguments.indexOf("-flop1") + 1);
    QVERIFY(flop1.endsWith("a.dsk"));
    put(folder, "hello", hello(flop1, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(t.status(), QString("The running TI-99/4A Home Computer US is the machine on the form."),
                              boundMs);

    // A machine that came up without the disk says so.
    const QString second = t.launch();
    put(second, "hello", hello(QString(), QString()));
    QTRY_COMPARE_WITH_TIMEOUT(t.status(),
                              QString("The running TI-99/4A Home Computer US differs from the form: flop1 holds "
                                      "nothing, not a.dsk."),
                              boundMs);
    t.p.processes.end(0, 0);
    t.p.processes.end(0, 0);
    QVERIFY(!QFileInfo::exists(folder) && !QFileInfo::exists(second));
    QVERIFY2(t.p.dialogs.problems().isEmpty(), qPrintable(t.p.dialogs.problems().join('\n')));
}

void LiveWindowTest::rowsActOnTheRunningMachine() {
    Window t;
    const QString folder = t.launch();
    put(folder, "hello", hello(QString(), QString()));
    QTRY_VERIFY_WITH_TIMEOUT(t.p.widget<QToolButton>("buttonmachine")->isVisible() || t.status().contains("differs") ||
                                 t.status().contains("is the machine"),
                             boundMs);

    // Chosen: the drive is loaded at once and the status bar says what it holds.
    t.chooseDisk(2, t.disk("games"));
    QString request = t.takeRequest(folder);
    QCOMPARE(request.section('\t', 1), "load\t" + drive2 + "\t" + t.disk("games"));
    put(folder, "reply", reply(request, "ok", report(QString(), t.disk("games"))));
    QTRY_COMPARE_WITH_TIMEOUT(
        t.status(), QString("DSK2 of the running TI-99/4A Home Computer US holds GAMES (games.dsk)"), boundMs);

    // The same image in a second drive is refused before MAME is asked; the row shows the drive again.
    t.chooseDisk(1, t.disk("games"));
    QVERIFY(t.status().startsWith("games.dsk is in DSK2 of the running"));
    QCOMPARE(t.row(1), QString());
    QTest::qWait(20);
    QVERIFY(!QFileInfo::exists(folder + "/request"));

    // A drive that refuses the image: MAME's words.
    t.chooseDisk(1, t.disk("work"));
    request = t.takeRequest(folder);
    put(folder, "reply",
        reply(request, "error MAME: Unable to identify the image format", report({}, t.disk("games"))));
    QTRY_VERIFY_WITH_TIMEOUT(t.status().contains("did not take work.dsk: MAME: Unable to identify the image format"),
                             boundMs);
    QCOMPARE(t.row(1), QString());

    // Cleared: the drive is emptied.
    testing::click(t.p.widget<QPushButton>("buttoncleard2"));
    request = t.takeRequest(folder);
    QCOMPARE(request.section('\t', 1), "unload\t" + drive2);
    put(folder, "reply", reply(request, "ok", report({}, {})));
    QTRY_COMPARE_WITH_TIMEOUT(t.status(), QString("DSK2 of the running TI-99/4A Home Computer US is empty"), boundMs);

    // MAME ends with a request on its way: it is answered so, the window goes on, the rows are the form's.
    t.chooseDisk(2, t.disk("work"));
    QVERIFY(!t.takeRequest(folder).isEmpty());
    t.p.processes.end(0, 0);
    QVERIFY2(t.status().startsWith("MAME ended"), qPrintable(t.status()));
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!t.p.widget<QToolButton>("buttonmachine")->isVisibleTo(&t.w));
    t.chooseDisk(1, t.disk("a"));
    QVERIFY(t.p.widget<QLineEdit>("lineEditdsk1")->text().endsWith("a.dsk")); // the form's row again
    QVERIFY2(t.p.dialogs.problems().isEmpty(), qPrintable(t.p.dialogs.problems().join('\n')));
}

void LiveWindowTest::controls() {
    Window t;
    const QString folder = t.launch();
    put(folder, "hello", hello(QString(), QString()));
    QTRY_VERIFY_WITH_TIMEOUT(t.action("actionmachinepause")->isEnabled(), boundMs);

    t.action("actionmachinepause")->trigger();
    QString request = t.takeRequest(folder);
    QCOMPARE(request.section('\t', 1), QString("pause"));
    put(folder, "reply", reply(request, "ok", report({}, {}, true)));
    QTRY_COMPARE_WITH_TIMEOUT(t.status(), QString("The running TI-99/4A Home Computer US is paused."), boundMs);
    QCOMPARE(t.action("actionmachinepause")->text(), QString("Res&ume"));

    // A full disk while the state is saved: the state saved before stays as it was.
    // Beside the program's own files, under the favorite's name.
    const QString name = QFileInfo(t.w.state().myfile).completeBaseName();
    QVERIFY(!name.isEmpty());
    const QString state = t.p.path("states/" + name + ".sta");
    QDir().mkpath(t.p.path("states"));
    QVERIFY(t.p.writeFile("states/" + name + ".sta", "the state before"));
    t.action("actionmachinesavestate")->trigger();
    request = t.takeRequest(folder);
    QCOMPARE(request.section('\t', 1), "savestate\t" + state + ".new");
    QVERIFY(t.p.writeFile("states/" + name + ".sta.new", "half"));
    put(folder, "reply", reply(request, "error MAME wrote no state to " + state + ".new", report({}, {}, true)));
    QTRY_VERIFY_WITH_TIMEOUT(t.status().startsWith("Could not save the state"), boundMs);
    QVERIFY(t.status().contains("The state saved before is kept."));
    QCOMPARE(t.p.readFile("states/" + name + ".sta"), QByteArray("the state before"));
    QVERIFY(!QFileInfo::exists(state + ".new"));

    // Saved whole, it takes the old one's place; loaded back.
    t.action("actionmachinesavestate")->trigger();
    request = t.takeRequest(folder);
    QVERIFY(t.p.writeFile("states/" + name + ".sta.new", "the state now"));
    put(folder, "reply", reply(request, "ok", report({}, {}, true)));
    QTRY_VERIFY_WITH_TIMEOUT(t.status().startsWith("The state of the running"), boundMs);
    QCOMPARE(t.p.readFile("states/" + name + ".sta"), QByteArray("the state now"));
    t.action("actionmachineloadstate")->trigger();
    request = t.takeRequest(folder);
    QCOMPARE(request.section('\t', 1), "loadstate\t" + state);
    put(folder, "reply", reply(request, "ok", report({}, {}, true)));
    QTRY_VERIFY_WITH_TIMEOUT(t.status().startsWith("The running TI-99/4A Home Computer US is back at the state"),
                             boundMs);

    const QList<QPair<QString, QString>> simple{
        {"actionmachinereset", "reset"}, {"actionmachinescreenshot", "snapshot"}, {"actionmachinequit", "exit"}};
    for (const auto &control : simple) {
        const QString before = t.status();
        t.action(control.first)->trigger();
        request = t.takeRequest(folder);
        QCOMPARE(request.section('\t', 1), control.second);
        put(folder, "reply", reply(request, "ok", report({}, {})));
        QTRY_VERIFY_WITH_TIMEOUT(t.status() != before, boundMs);
    }
    QVERIFY(t.status().contains("quitting"));
    t.p.processes.end(0, 0);
    QVERIFY2(t.p.dialogs.problems().isEmpty(), qPrintable(t.p.dialogs.problems().join('\n')));
}

void LiveWindowTest::followsTheLastStarted() {
    Window t;
    t.chooseDisk(1, t.disk("work"));
    const QString first = t.launch();
    const QString second = t.launch();
    put(first, "hello", hello(t.disk("a"), {}));
    put(second, "hello", hello({}, {}));
    gui::RunningEmulators &running = t.w.launchBar().running();
    QCOMPARE(running.machines().size(), 2);
    QCOMPARE(running.followed(), running.machines().last());
    QTRY_VERIFY_WITH_TIMEOUT(running.followed()->isReady() && running.machines().first()->isReady(), boundMs);
    // The rows show what the followed machine's drives hold.
    QCOMPARE(t.row(1), QString());
    t.chooseDisk(2, t.disk("games"));
    QVERIFY(!t.takeRequest(second).isEmpty());
    QVERIFY(!QFileInfo::exists(first + "/request"));
    put(second, "reply", reply("1", "ok", report({}, t.disk("games"))));
    QTRY_VERIFY_WITH_TIMEOUT(t.status().startsWith("DSK2"), boundMs);
    QCOMPARE(t.row(2), t.disk("games"));

    // Picked from the menu, the first one is followed: its drives fill the rows, and Catalog shows the disk
    // in its drive.
    QMenu *follow = t.p.widget<QToolButton>("buttonmachine")->menu()->findChildren<QMenu *>().value(0);
    QVERIFY(follow && follow->isEnabled());
    QCOMPARE(follow->actions().size(), 2);
    follow->actions().first()->trigger();
    QCOMPARE(running.followed(), running.machines().first());
    QCOMPARE(t.status(), QString("The floppy rows show the drives of the running TI-99/4A Home Computer US."));
    QCOMPARE(t.row(1), t.disk("a"));
    QCOMPARE(t.row(2), QString());
    t.chooseDisk(2, t.disk("work"));
    QVERIFY(!t.takeRequest(first).isEmpty());
    // A name put in a row by anything but its buttons (a favorite loaded) is the form's; the drive keeps its
    // disk, and Catalog shows that one.
    t.p.widget<QLineEdit>("lineEditdsk1")->setText(t.disk("games"));
    t.p.widget<QLineEdit>("lineEditdsk4")->setText(t.disk("a"));
    QCOMPARE(t.catalogTitle(1), QString("Catalog of a.dsk"));

    // When it ends, the other one is followed again; when that ends too, the rows are the form's.
    t.p.processes.end(0, 0);
    QCOMPARE(running.machines().size(), 1);
    QCOMPARE(running.followed(), running.machines().first());
    QCOMPARE(t.row(1), QString());
    QCOMPARE(t.row(2), t.disk("games"));
    QCOMPARE(t.catalogTitle(2), QString("Catalog of games.dsk"));
    t.p.processes.end(0, 0);
    QVERIFY(!running.followed());
    QCOMPARE(t.row(1), t.disk("games"));
    QCOMPARE(t.row(2), QString());
    QCOMPARE(t.row(4), t.disk("a"));
    QCOMPARE(t.catalogTitle(1), QString("Catalog of games.dsk"));
    QVERIFY2(t.p.dialogs.problems().isEmpty(), qPrintable(t.p.dialogs.problems().join('\n')));
}

// A machine that does not answer: the request is answered when its time is up and taken back, the window goes
// on, and the late answer is not taken for the next request's.
void LiveWindowTest::timeLimit() {
    Window t;
    const QString folder = t.launch();
    put(folder, "hello", hello({}, {}));
    QTRY_VERIFY_WITH_TIMEOUT(t.action("actionmachinepause")->isEnabled(), boundMs);
    live::RunningMachine *machine = t.w.launchBar().running().followed();
    machine->setAnswerLimit(50);
    t.chooseDisk(2, t.disk("games"));
    QTRY_VERIFY_WITH_TIMEOUT(t.status().contains("did not take games.dsk: MAME did not answer in 0.05 seconds; the "
                                                 "machine may be paused in its menu or hung"),
                             boundMs);
    QVERIFY(!QFileInfo::exists(folder + "/request"));
    QCOMPARE(t.row(2), QString());

    machine->setAnswerLimit(live::answerLimitMs);
    put(folder, "reply", reply("1", "ok", report({}, t.disk("games"))));
    t.action("actionmachinepause")->trigger();
    const QString request = t.takeRequest(folder);
    QCOMPARE(request, QString("2\tpause"));
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(folder + "/reply"), boundMs); // passed over
    put(folder, "reply", reply(request, "ok", report({}, t.disk("games"), true)));
    QTRY_COMPARE_WITH_TIMEOUT(t.status(), QString("The running TI-99/4A Home Computer US is paused."), boundMs);
    QCOMPARE(t.row(2), t.disk("games")); // what the late answer told of the drive is true all the same
    t.p.processes.end(0, 0);
    QVERIFY2(t.p.dialogs.problems().isEmpty(), qPrintable(t.p.dialogs.problems().join('\n')));
}

QTEST_MAIN(LiveWindowTest)
#include "test_live_window.moc"
