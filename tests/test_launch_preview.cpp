// The command beside Launch: what it shows against what the launch starts, when it follows the form, Copy,
// the exported scripts run for real; and the log view.
#include "gui/launch_bar/log_view.h"
#include "launch/builder.h"
#include "launch/job_files.h"
#include "launch/script_export.h"
#include "live/running_machine.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/test_files.h"
#include "ui_brambix.h"
#include "ui_settings_page.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextDocument>
#include <QtTest>

using testing::TestProgram;

namespace {

// Adjacent string literals join at compile time, so BRAMBIX_PROGRAM_DIR has to be a quoted
// literal. The tests don't run this file in place: they copy it to paths with quotes and blanks
// and start the copy.
const QString recorderBuilt = QStringLiteral(BRAMBIX_PROGRAM_DIR "/../test-helpers/argrecorder");

// Steps as "widget=value": a combo picks the item, a line edit gets the text, a check box or radio button
// "on" is clicked when not checked yet.
// "<p>" in a value stands for the program folder.
void apply(TestProgram &p, const QStringList &steps) {
    // findChild sees only widgets that exist already, so this call stands ahead of the lookups by
    // name.
    testing::makePages(*p.window);
    // The steps run in list order, each with its signals, so a step that depends on another, such
    // as a disk name on its controller card, comes after it. A failing QVERIFY2 leaves only this
    // function, not the test that called it.
    for (const QString &step : steps) {
        const QString name = step.section(QLatin1Char('='), 0, 0);
        // Everything after the first "=" is the value, further "=" signs included:
        // "lineEditdsk1=a=b.dsk" puts "a=b.dsk" into lineEditdsk1.
        const QString value = step.section(QLatin1Char('='), 1).replace("<p>", p.path());
        QWidget *widget = p.window->findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable("no widget " + name));
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            QVERIFY2(testing::pick(combo, value), qPrintable(name + " offers no " + value));
        } else if (auto *field = qobject_cast<QLineEdit *>(widget)) {
            field->setText(value);
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            // click() on a disabled button does nothing and reports nothing, so the step would be
            // lost without this check.
            QVERIFY2(button->isEnabled(), qPrintable(name + " is disabled"));
            // A click on a checked box would clear it. click() rather than setChecked() also sends
            // the clicked signal, as a user's press does. The value after "=" is not looked at for
            // buttons.
            if (!button->isChecked())
                button->click();
        }
    }
}

// Image files in the program folder the launch takes: a CHD header, or a 360 KiB floppy sector dump.
void makeImages(TestProgram &p, const QStringList &files) {
    // Parent folders are made first, since writing a file does not create them: "disks/boot.dsk"
    // needs "disks". The ending picks the content: .rpk a cartridge, .chd a header, anything else
    // 368640 zero bytes.
    for (const QString &file : files) {
        QVERIFY(QDir().mkpath(QFileInfo(p.path(file)).path()));
        if (file.endsWith(".rpk"))
            QVERIFY(testing::writeTestCartridge(p.path(file)));
        else
            QVERIFY(p.writeFile(file, file.endsWith(".chd") ? testing::emptyChd() : QByteArray(360 * 1024, '\0')));
    }
}

// The words a POSIX shell makes of a line, each as its own argument.
QStringList shellWords(const QString &line) {
    // The line is spliced into a for loop and run as shell code, so quoting, variables, globs and
    // command substitution all take effect as they would at a prompt. printf ends each word with a
    // NUL, the one character an argument can't hold, so blanks and line breaks inside a word
    // survive.
    QProcess shell;
    shell.start("/bin/sh", {"-c", "for word in " + line + "; do printf '%s\\0' \"$word\"; done"});
    // QVERIFY returns without a value and can't be used in a function with a result. The failure
    // comes back as a word list that matches no expected command.
    if (!shell.waitForFinished(60000))
        return {"the shell did not end"};
    // The size is passed along because the output holds NULs. For 'a b' 'c' it is "a b", NUL, "c",
    // NUL, which splits into "a b", "c" and an empty rest.
    const QByteArray out = shell.readAllStandardOutput();
    QStringList words = QString::fromUtf8(out.constData(), out.size()).split(QChar(0));
    words.removeLast(); // after the last NUL
    return words;
}

// A started program whose emulator folder and executable hold blanks.
Main &startProgram(TestProgram &p) {
    // The ports are set before start(), so they are there from the window's beginning. Port names
    // are fixed here, which lets a row pick /dev/ttyUSB0 on a machine without one.
    p.serialPorts.ports = QStringList{"/dev/ttyS0", "/dev/ttyUSB0"};
    Main &w = p.start();
    QDir().mkpath(p.path("emu folder"));
    testing::putInForce(w, &host::Settings::mmdir, p.path("emu folder"));
    // Only the emulator folder is created; no file is made at the executable's path. Launches in
    // these tests are read from p.processes, not from a running emulator.
    testing::putInForce(w, &host::Settings::mexec, p.path("my mame/mame"));
    p.waits.bridgeDelayMs = 0;
    return w;
}

// Reads the command field after pending events have run. Without that turn a test would see the
// command from before its last change. Calling it and dropping the result is a way to let the
// pending update finish.
QString shown(const TestProgram &p) {
    QCoreApplication::processEvents(); // the update waits for the next event-loop turn
    return p.window->form()->lineEditcommand->text();
}

// What the recorder wrote of its arguments and working folder.
QJsonObject record(const QString &file) {
    // A missing or unreadable file gives an empty object. Its "arguments" and "workingFolder" then
    // compare as empty, so a recorder that never ran fails the test in the comparison.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(in.readAll()).object();
}

// Runs a program to its end with the recorder's output file set; false when it did not end well.
bool runRecorded(const QString &program, const QStringList &arguments, const QString &recordFile) {
    QProcess process;
    // setProcessEnvironment replaces the whole environment, so the system's variables are taken
    // over first and the recorder's is added to them.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ARGRECORDER_FILE", recordFile);
    process.setProcessEnvironment(environment);
    // The child starts in a folder unlike the emulator folder. A recorded working folder that
    // matches therefore comes from the script's own cd, not from inheritance.
    process.setWorkingDirectory(QDir::tempPath());
    process.start(program, arguments);
    // This is false when the program could not be started as well as when it ran past 60 seconds.
    if (!process.waitForFinished(60000))
        return false;
    // The script's error output goes to the test log here, because the caller sees only false.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qWarning() << process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// File names a shell or cmd.exe would take apart, each in an argument of its own.
const QStringList trickyNames = {"two  blanks.rpk",
                                 "it's.dsk",
                                 "$HOME and ${PATH}.dsk",
                                 "a;b&c|d.dsk",
                                 "`date` $(id).dsk",
                                 "back\\slash\\",
                                 "*.dsk",
                                 "-dash",
                                 "",
                                 "Grüße.dsk",
                                 "line\nbreak.dsk",
                                 "\"quoted\".rpk"};

// The log view on a program with one log, on this system; its "Open Logs Folder" button.
QPushButton *logsFolderButton(TestProgram &p, const QString &myos) {
    // Writing a log comes before showLog, so there is something to open the view for. qFatal
    // stands in for QVERIFY, which can't return from a function with a result. The button belongs
    // to the dialog, which is found below the main window, so it is good only as long as p lives.
    Main &w = p.start();
    w.state().myos = myos;
    if (!p.writeFile("logs/1log.txt", "log\n"))
        qFatal("cannot write the log");
    w.launchBar().showLog(QString());
    return w.findChild<QDialog *>("logview")->findChild<QPushButton *>("logviewfolder");
}

} // namespace

// Qt Test finds the tests through the meta-object: each private slot is run as a test, and a slot
// of the same name ending in _data supplies its rows, so the two names have to stay in step. There
// are no fields; tests make their own program or temporary folder. The system clipboard does carry
// over between tests, and copy and failingOpenerNamesTheFolder clear it first.
class LaunchPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void previewIsWhatTheLaunchStarts_data();
    void previewIsWhatTheLaunchStarts();
    void followsEveryChange();
    void copy();
    void exportedShellScriptStartsTheSameArguments();
    void shellScriptKeepsEveryName();
    void batchFileText_data();
    void batchFileText();
    void exportBatchFile();
    void scriptRefusals_data();
    void scriptRefusals();
    void exportRefusalIsShown();
    void logFilesNewestFirst();
    void nextLogNumberAboveTheHighest_data();
    void nextLogNumberAboveTheHighest();
    void logTail();
    void logTailAtTheCut_data();
    void logTailAtTheCut();
    void logView();
    void logViewRowsNameTheirLogs();
    void logViewOfALargeLog();
    void noLogYet();
    void logsFolderOpener_data();
    void logsFolderOpener();
    void failingOpenerNamesTheFolder_data();
    void failingOpenerNamesTheFolder();
};

// Each row is a form to fill in, the image files to make beforehand, and the number of questions
// the launch will ask. The steps name the system first, then the cards, then the media and options
// that go with them.
void LaunchPreviewTest::previewIsWhatTheLaunchStarts_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("images");
    // The number of Yes answers queued before the launch is pressed; only the TIPI row needs one.
    QTest::addColumn<int>("tipiQuestions");
    const QString rs232 = "TI-99 RS232/PIO Interface Card";
    // Cartridge 1 is given as a bare name with no file made for it, while cartridge 2 and both
    // floppies are files below the program folder.
    QTest::newRow("TI-99/4A with cards, floppies and cartridges")
        << QStringList{"comborom=TI-99/4A Home Computer US",
                       "comboslot2=SuperAMS Memory Expansion Card",
                       "comboslot6=TI-99 Speech Synthesizer Adapter Card",
                       "comboslot8=SNUG BwG Floppy Disk Controller Card",
                       "lineEditdiskdir=<p>/disks",
                       "lineEditdsk1=boot.dsk",
                       "lineEditdsk3=games.dsk",
                       "combocart=Multi",
                       "lineEditcartdir=<p>/carts",
                       "lineEditcart1=phm3055",
                       "lineEditcart2=xb.rpk",
                       "radiobuttonwindowed=on"}
        << QStringList{"disks/boot.dsk", "disks/games.dsk", "carts/xb.rpk"} << 0;
    QTest::newRow("Geneve with HFDC disks")
        << QStringList{"comborom=Myarc Geneve 9640",  "combobiosv=Geneve Boot ROM 2.00 (2021)",
                       "comboslot3=" + rs232,         "comboslot8=Myarc Hard/Floppy Disk Controller Card",
                       "lineEdithd1=<p>/hd/work.chd", "lineEditdsk2=<p>/disks/geneve.dsk",
                       "combomouse=Geneve Bus Mouse", "combouikey=HOME"}
        << QStringList{"hd/work.chd", "disks/geneve.dsk"} << 0;
    QTest::newRow("TI-99/8 with the serial bridge")
        << QStringList{"comborom=TI-99/8 Home Computer US", "comboslot3=" + rs232, "checkboxsb=on",
                       "combosb=/dev/ttyUSB0", "radiobuttonnatkb=on"}
        << QStringList() << 0;
    QTest::newRow("print job") << QStringList{"comborom=TI-99/4A Home Computer EU", "comboslot3=" + rs232,
                                              "checkbox_print=on"}
                               << QStringList() << 0;
    QTest::newRow("TIPI card on a named host")
        << QStringList{"comborom=TI-99/4A Home Computer US", "comboslot4=TIPI Card", "radiobuttonrpi=on",
                       "lineEdittipihost=tipi.local"}
        << QStringList() << 1;
    QTest::newRow("SGCPU with IDE disks")
        << QStringList{"comborom=TI-99/4P (aka SGCPU)", "comboslot7=Nouspikel IDE Interface Card",
                       "lineEditidehd1=<p>/my disks/ide one.chd"}
        << QStringList{"my disks/ide one.chd"} << 0;
    // The blanks, quote, dollar sign, semicolon and ampersand here would each change the shell's
    // reading if the field left them unquoted. The folder and the file name carry different ones,
    // so the joined path has to be quoted as a whole.
    QTest::newRow("file names with blanks and shell characters")
        << QStringList{"comborom=TI-99/4A Home Computer US",      "comboslot8=CorComp Disk Controller Card",
                       "lineEditdiskdir=<p>/my disks/it's $here", "lineEditdsk1=a; b & c.dsk",
                       "lineEditdsk2=\"quoted\" name.dsk",        "lineEditcartdir=<p>/my carts",
                       "lineEditcart1=Extended Basic.rpk"}
        << QStringList{"my disks/it's $here/a; b & c.dsk", "my disks/it's $here/\"quoted\" name.dsk",
                       "my carts/Extended Basic.rpk"}
        << 0;
}

// The field shows exactly the arguments the launch starts, quoted as the exported script quotes them: a
// shell given the field's text hands the emulator the same list.
void LaunchPreviewTest::previewIsWhatTheLaunchStarts() {
    // Compares three things in turn: the field's text, the same text read back by a real shell,
    // and the process call recorded when Launch is pressed. The field is read before the press,
    // because a launch can move the preview on: with printing it then names the next print job.
    QFETCH(QStringList, steps);
    QFETCH(QStringList, images);
    QFETCH(int, tipiQuestions);
    TestProgram p;
    Main &w = startProgram(p);
    makeImages(p, images);
    apply(p, steps);
    // A failed check inside makeImages or apply returns only from that helper. Without this test
    // the launch would go on with a half-filled form and report misleading failures.
    if (QTest::currentTestFailed())
        return;
    const QString field = shown(p);
    const QStringList arguments = w.commandPreview().command.arguments();
    QVERIFY(!field.isEmpty());
    // The tip holds the whole command, a part of the form to a line.
    QTextDocument tip;
    tip.setHtml(p.window->form()->lineEditcommand->toolTip());
    // The tip is HTML with line breaks where the field has blanks. Both sides are reduced to
    // single blanks, so only the words and their order are compared.
    QCOMPARE(tip.toPlainText().replace(QChar::LineSeparator, ' ').simplified(), field.simplified());

    // The answers are queued before the click, since the launch asks its questions while the click
    // is being handled.
    for (int i = 0; i < tipiQuestions; ++i)
        p.dialogs.answers << QMessageBox::Yes;
    testing::click(p.widget<QPushButton>("buttonlaunch"));
    QVERIFY2(p.dialogs.problems().isEmpty(), qPrintable(p.dialogs.problems().join('\n')));
    QStringList boxes;
    for (const auto &box : p.dialogs.boxes)
        boxes << box.title + ": " + box.text;
    // When nothing was started, the titles and texts of the boxes shown are the failure message,
    // which tells why the launch stopped.
    QVERIFY2(!p.processes.calls.isEmpty(), qPrintable(boxes.join('\n')));
    const host::ProcessSpec started = p.processes.calls.last().spec;
    // commandPreview() gives the form's command alone. The launch adds "-verbose" and then what
    // live::withScript puts in, so the expected list is built in that order.
    QCOMPARE(QStringList{started.program} + started.arguments,
             live::withScript(arguments + QStringList{"-verbose"}, p.path()));
    // Reading the field through a shell checks its meaning; the next comparison checks its exact
    // spelling against the writer the exported script uses.
    QCOMPARE(shellWords(field), QStringList{started.program} + started.arguments);
    QCOMPARE(field, launch::scriptCommandLine(QStringList{started.program} + started.arguments, false));
}

// Walks one window through a chain of changes, each building on the form the previous one left.
// Every check goes through shown(), which gives the pending update its turn.
void LaunchPreviewTest::followsEveryChange() {
    TestProgram p;
    Main &w = startProgram(p);
    Ui::Main *ui = w.form();
    QVERIFY(ui->lineEditcommand->isReadOnly());
    // With no system chosen there is no command: the field is empty, its placeholder speaks
    // instead, and Copy and Export are off. The end of the test comes back to this state.
    QCOMPARE(shown(p), QString());
    QVERIFY(!ui->lineEditcommand->placeholderText().isEmpty());
    QVERIFY(!ui->buttoncopycommand->isEnabled());
    QVERIFY(!ui->buttonexportscript->isEnabled());

    apply(p, {"comborom=TI-99/4A Home Computer US"});
    // The start and the end of the line are checked separately: the quoted program with the
    // machine name after it, and the launch's own additions last. What lies between depends on the
    // machine and is left open.
    QVERIFY(shown(p).startsWith("'" + p.path("my mame/mame") + "' 'ti99_4a' "));
    QVERIFY(shown(p).endsWith(" '-verbose' '-autoboot_script' '" + p.path("temp/brambix-live.lua") + "'"));
    QVERIFY(ui->buttoncopycommand->isEnabled());
    QVERIFY(ui->buttonexportscript->isEnabled());

    // A combo, a line edit, a radio button and a check box each show at the next turn.
    apply(p, {"comboslot3=TI-99 RS232/PIO Interface Card"});
    QVERIFY(shown(p).contains("rs232"));
    apply(p, {"comboslot8=TI-99 Standard DS/SD Disk Controller Card", "lineEditdsk1=/d/start.dsk"});
    QVERIFY(shown(p).contains("/d/start.dsk"));
    apply(p, {"radiobuttonwindowed=on"});
    QVERIFY(shown(p).contains(" '-window'"));
    apply(p, {"radiobuttonfullscreen=on"});
    // The two display modes exclude each other, so choosing full screen has to take '-window' out
    // again.
    QVERIFY(!shown(p).contains(" '-window'"));
    apply(p, {"checkbox_print=on"});
    // The preview already names the print job the next launch would use, while the folder still
    // holds no file.
    QVERIFY(shown(p).contains(" '-parl' '" + p.path("print_output/printjob1.txt") + "'"));
    // Only the launch makes the print job file.
    QVERIFY(QDir(p.path("print_output")).entryList(QDir::Files).isEmpty());

    // A settings value comes into force with the settings button, whatever the answer to saving it.
    testing::settingsPage(ui)->lineEditmexec->setText("/opt/other/mame");
    // The answer No is queued for the question the settings button asks. The new program path
    // shows in the command even though saving was declined.
    p.dialogs.answers << QMessageBox::No;
    testing::settingsPage(ui)->buttonsavebrxconfig->click();
    QVERIFY(shown(p).startsWith("'/opt/other/mame' 'ti99_4a' "));

    // The launch's print job taken, the next press would write the next one.
    testing::click(p.widget<QPushButton>("buttonlaunch"));
    // The launch used up printjob1.txt, so the same unchanged form now gives a different command.
    // The launch itself has to refresh the field, as no widget changed.
    QVERIFY(shown(p).contains("printjob2.txt"));

    // The many signals of a system change end in one update, with the new system's command.
    apply(p, {"comborom=Myarc Geneve 9640"});
    QVERIFY(shown(p).contains(" 'geneve' '-bios' "));
    // Going back to the unselected entry must clear the old command, or Copy would hand out one
    // for a system no longer chosen.
    apply(p, {"comborom=Select Item"});
    QCOMPARE(shown(p), QString());
    QVERIFY(!ui->buttoncopycommand->isEnabled());
    QVERIFY2(p.dialogs.problems().isEmpty(), qPrintable(p.dialogs.problems().join('\n')));
}

// Copy must build the command anew from the form. If it took the field's text, a change made just
// before the click would be missing, since the field is refreshed only at the next event-loop
// turn.
void LaunchPreviewTest::copy() {
    TestProgram p;
    Main &w = startProgram(p);
    apply(p, {"comborom=TI-99/4A Home Computer US"});
    // The result is not needed: the call lets the update from choosing the system finish, so that
    // only the cartridge change is pending at the click.
    shown(p);
    QGuiApplication::clipboard()->clear();
    // No turn of the event loop between the change and the click: what is copied is the form as it is.
    apply(p, {"lineEditcart1=my cart.rpk"});
    w.form()->buttoncopycommand->click();
    // startArguments gives the full list the launch would use, additions included, so what is
    // copied equals what the field will show after its update.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             launch::scriptCommandLine(w.launchBar().startArguments(w.commandPreview().command), false));
    QVERIFY(QGuiApplication::clipboard()->text().contains("my cart.rpk"));
    QVERIFY(!w.statusBar()->currentMessage().isEmpty());
}

// The exported script, run as the user would run it, starts the recorder in the emulator folder with the
// arguments the launch gives.
void LaunchPreviewTest::exportedShellScriptStartsTheSameArguments() {
    // Puts the recorder in the emulator's place and exports through the button, so the whole path
    // from form to running script is covered. The disk and cartridge files are not created; the
    // recorder only writes down what it is given.
    TestProgram p;
    Main &w = startProgram(p);
    const QString emulatorFolder = p.path("emu 'folder' $x; y");
    QVERIFY(QDir().mkpath(emulatorFolder));
    QVERIFY(QDir().mkpath(p.path("my emulator")));
    const QString recorder = p.path("my emulator/it's a recorder");
    // QFile::copy carries the permissions over, so the copy stays executable. It fails when the
    // target exists, which a fresh program folder rules out.
    QVERIFY(QFile::copy(recorderBuilt, recorder));
    testing::putInForce(w, &host::Settings::mmdir, emulatorFolder);
    testing::putInForce(w, &host::Settings::mexec, recorder);
    apply(p, {"comborom=TI-99/4A Home Computer US", "comboslot8=TI-99 Standard DS/SD Disk Controller Card",
              "lineEditdiskdir=" + p.path("disks $HOME"), "lineEditdsk1=it's; \"a\" `b`.dsk", "combocart=Multi",
              "lineEditcartdir=" + p.path("carts"), "lineEditcart1=Extended Basic & more.rpk"});
    const QStringList arguments = w.commandPreview().command.arguments();
    QVERIFY(!shown(p).isEmpty());

    const QString script = p.path("out/run it.sh");
    QVERIFY(QDir().mkpath(p.path("out")));
    // The path is queued before the click, as the save dialog is answered while the click is
    // handled.
    p.dialogs.fileAnswers << script;
    w.form()->buttonexportscript->click();
    QVERIFY2(p.dialogs.problems().isEmpty(), qPrintable(p.dialogs.problems().join('\n')));
    QCOMPARE(p.dialogs.fileDialogs.size(), 1);
    QCOMPARE(p.dialogs.fileDialogs.last().kind, QString("save"));
    // The suggested name is made from the machine's name, here ti99_4a, in the home folder; the
    // answer queued above overrides it.
    QCOMPARE(p.dialogs.fileDialogs.last().dir, QDir::homePath() + "/ti99_4a.sh");
    QVERIFY(w.statusBar()->currentMessage().contains(script));
    // The user starts the script by its name, which needs the execute permission as well as a
    // first line that names the shell.
    QVERIFY(QFileInfo(script).isExecutable());

    // Started by its own name: the first line names the shell.
    const QString recordFile = p.path("record.json");
    QVERIFY(runRecorded(script, {}, recordFile));
    const QJsonObject recorded = record(recordFile);
    // The recorder's list has no program name, so the first word is dropped. The export adds
    // "-verbose" but not the '-autoboot_script' part that the field and the launch have.
    QCOMPARE(recorded.value("arguments").toVariant().toStringList(), arguments.mid(1) << "-verbose");
    // The temporary folder can be reached through a link, as on macOS, and a process sees the
    // resolved path. The canonical form makes the two comparable.
    QCOMPARE(recorded.value("workingFolder").toString(), QDir(emulatorFolder).canonicalPath());
}

// Calls the script writer directly, so names the form might not let through are covered too. The
// folder and the program carry shell characters of their own, as they are quoted in other places
// of the script than the arguments.
void LaunchPreviewTest::shellScriptKeepsEveryName() {
    QTemporaryDir scratch;
    const QString folder = scratch.path() + "/it's $a `b`; c";
    QVERIFY(QDir().mkpath(folder));
    const QString recorder = scratch.path() + "/rec 'x'";
    QVERIFY(QFile::copy(recorderBuilt, recorder));
    const QString script = scratch.path() + "/s.sh";
    QFile out(script);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QString problem;
    out.write(launch::shellScript(QStringList{recorder} + trickyNames, folder, &problem));
    // The file is closed before the shell reads it; until then part of the script could still sit
    // in the buffer.
    out.close();
    QCOMPARE(problem, QString());
    // The script is given to /bin/sh as an argument and so needs no execute permission here.
    QVERIFY(runRecorded("/bin/sh", {script}, scratch.path() + "/record.json"));
    const QJsonObject recorded = record(scratch.path() + "/record.json");
    // Comparing whole lists also catches an argument that vanished or split: the empty name has to
    // arrive as an empty argument, and the name with a line break as one.
    QCOMPARE(recorded.value("arguments").toVariant().toStringList(), trickyNames);
    QCOMPARE(recorded.value("workingFolder").toString(), QDir(folder).canonicalPath());
}

// Each row holds either the exact script or part of the refusal; the other is empty. The text is
// compared to the last character, so any change to the writer's output has to be made here as
// well.
void LaunchPreviewTest::batchFileText_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("text");    // the script; empty when refused
    QTest::addColumn<QString>("problem"); // part of the refusal
    // Lines end in CR LF, as batch files expect. With delayed expansion off, an exclamation mark
    // in a name stays what it is.
    const QString head = "@echo off\r\nsetlocal DisableDelayedExpansion\r\n";
    QTest::newRow("plain") << QStringList{"C:\\MAME\\mame.exe", "ti99_4a", "-verbose"} << "C:\\MAME"
                           << head + "cd /d \"C:\\MAME\" || exit /b 1\r\n\"C:\\MAME\\mame.exe\" \"ti99_4a\" "
                                     "\"-verbose\"\r\n"
                           << "";
    // Within double quotes cmd.exe leaves & | < > ^ alone but still expands percent signs, so
    // those alone are doubled: "100% of %PATH%" is written as "100%% of %%PATH%%". The folder in
    // the cd line is treated the same way.
    QTest::newRow("cmd.exe's own characters stay inside the quotes")
        << QStringList{"C:\\M\\mame.exe", "a & b | c < d > e ^ f ! g", "100% of %PATH%", "(x) ; y", "", "*.dsk"}
        << "C:\\my 100%"
        << head + "cd /d \"C:\\my 100%%\" || exit /b 1\r\n\"C:\\M\\mame.exe\" \"a & b | c < d > e ^ f ! g\" "
                  "\"100%% of %%PATH%%\" \"(x) ; y\" \"\" \"*.dsk\"\r\n"
        << "";
    // A program reads a backslash before a closing quote as escaping it, so an argument's trailing
    // ones are doubled: two after C:\roms become four. The program name and the cd folder are read
    // by cmd.exe itself, where a backslash is ordinary, and keep their single one.
    QTest::newRow("a trailing backslash does not swallow the quote")
        << QStringList{"C:\\bin\\", "-rompath", "C:\\roms\\\\"} << "C:\\"
        << head + "cd /d \"C:\\\" || exit /b 1\r\n\"C:\\bin\\\" \"-rompath\" \"C:\\roms\\\\\\\\\"\r\n"
        << "";
    // The chcp line, which switches the console to UTF-8, appears only when the script holds
    // characters beyond ASCII; the ASCII rows above have none.
    QTest::newRow("UTF-8 read as such")
        << QStringList{"mame.exe", "Grüße.dsk"} << "C:\\Spiele"
        << head + "chcp 65001 >nul\r\ncd /d \"C:\\Spiele\" || exit /b 1\r\n\"mame.exe\" \"Grüße.dsk\"\r\n"
        << "";
    QTest::newRow("a double quote is refused") << QStringList{"mame.exe", "say \"hi\".dsk"} << "C:\\"
                                               << ""
                                               << "say \"hi\".dsk";
    QTest::newRow("a line break is refused") << QStringList{"mame.exe", "two\nlines"} << "C:\\"
                                             << ""
                                             << "two\nlines";
    QTest::newRow("a folder with a double quote is refused") << QStringList{"mame.exe"} << "C:\\a\"b"
                                                             << ""
                                                             << "C:\\a\"b";
    // The argument alone is 8200 characters, past the 8191 of one command line, and the refusal
    // has to name that limit.
    QTest::newRow("longer than cmd.exe reads") << QStringList{"mame.exe", QString(8200, 'x')} << "C:\\"
                                               << ""
                                               << "8191";
}

void LaunchPreviewTest::batchFileText() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QFETCH(QString, text);
    QFETCH(QString, problem);
    QString refusal;
    const QByteArray written = launch::batchFile(arguments, folder, &refusal);
    // A refused script comes back empty, so this comparison also proves that no half-written text
    // is returned along with a reason.
    QCOMPARE(QString::fromUtf8(written), text);
    if (problem.isEmpty())
        QCOMPARE(refusal, QString());
    else
        QVERIFY2(refusal.contains(problem), qPrintable(refusal));
}

// Exports twice from one window: first a name that a batch file can carry, then one it can't.
// Setting myos to "Windows" picks the batch writer, so the test runs on any system.
void LaunchPreviewTest::exportBatchFile() {
    TestProgram p;
    Main &w = startProgram(p);
    w.state().myos = "Windows";
    apply(p, {"comborom=TI-99/4A Home Computer US", "lineEditcart1=it's 100%.rpk"});
    // As with the shell script, the export holds the form's command and "-verbose", without the
    // live script.
    const QStringList arguments = w.commandPreview().command.arguments() << "-verbose";
    QVERIFY(!shown(p).isEmpty());
    const QString file = p.path("start.bat");
    p.dialogs.fileAnswers << file;
    w.form()->buttonexportscript->click();
    QCOMPARE(p.dialogs.fileDialogs.size(), 1);
    QCOMPARE(p.dialogs.fileDialogs.last().dir, QDir::homePath() + "/ti99_4a.bat");
    QVERIFY(p.dialogs.fileDialogs.last().filter.contains("*.bat"));
    QString refusal;
    // The file must be byte for byte what the writer returns, so its CR LF endings must not be
    // translated on the way to disk. The next check fixes the one visible change, the doubled
    // percent sign.
    QCOMPARE(p.readFile("start.bat"), launch::batchFile(arguments, w.settingsStore().current().mmdir, &refusal));
    QVERIFY(p.readFile("start.bat").contains("\"it's 100%%.rpk\""));

    // A name the batch file cannot carry: said so, no file chosen, nothing written.
    QFile::remove(file);
    apply(p, {"lineEditcart1=\"quoted\".rpk"});
    w.form()->buttonexportscript->click();
    QCOMPARE(p.dialogs.boxes.last().title, QString("Error!"));
    QVERIFY(p.dialogs.boxes.last().text.contains("\"quoted\".rpk"));
    // The count is still the one from the first export: the refusal comes before a file is asked
    // for. The first file was removed above, so its absence shows that nothing was written.
    QCOMPARE(p.dialogs.fileDialogs.size(), 1);
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(p.dialogs.problems().isEmpty());
}

// What neither script can carry is refused with the reason, not written changed.
void LaunchPreviewTest::scriptRefusals_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QString>("problem"); // part of the refusal; empty: written
    // The strings are put together from QChar values, since a NUL in a literal would end it early
    // and a lone surrogate can't be written as text.
    const QString nul = QString("a") + QChar(0) + "b";
    const QString lone = QString("x") + QChar(0xd800) + "y";
    const QString loneLow = QString("x") + QChar(0xdc00);
    // These two halves make up the single character U+1F600, so this row has to pass where either
    // half alone is refused.
    const QString pair = QString("ok ") + QChar(0xd83d) + QChar(0xde00);
    // The five rows in this loop are made once for each writer, so both have to refuse the same
    // input in the same words. The limit on line length is the batch writer's alone and has its
    // rows below.
    for (const bool batch : {false, true}) {
        const char *kind = batch ? "batch: " : "shell: ";
        QTest::newRow(qPrintable(kind + QString("U+0000 in an argument")))
            << QStringList{"mame", nul} << "/emu" << batch
            << QString("The argument a") + QChar(0x2400) + "b holds a NUL";
        // The folder is "/e" followed by "a", NUL, "b". In the message the NUL shows as the
        // visible sign U+2400, as a raw one could cut the text short.
        QTest::newRow(qPrintable(kind + QString("U+0000 in the folder")))
            << QStringList{"mame"} << "/e" + nul << batch << "The emulator folder /ea" + QString(QChar(0x2400)) + "b";
        QTest::newRow(qPrintable(kind + QString("a lone high surrogate")))
            << QStringList{"mame", lone} << "/emu" << batch << "lone UTF-16 surrogate (U+D800)";
        QTest::newRow(qPrintable(kind + QString("a lone low surrogate at the end")))
            << QStringList{"mame", loneLow} << "/emu" << batch << "lone UTF-16 surrogate (U+DC00)";
        QTest::newRow(qPrintable(kind + QString("a whole pair is a character")))
            << QStringList{"mame", pair} << "/emu" << batch << "";
    }
    // The line is 7 characters of cd /d and the opening quote, 3 + 8190 of folder, and 14 from the
    // closing quote to the end: 8214. The line ending is not counted.
    QTest::newRow("batch: a cd line longer than cmd.exe reads")
        << QStringList{"mame.exe"} << "C:\\" + QString(8190, 'f') << true
        << "cd line 8214 characters long; a batch file line holds at most 8191.";
    // The same sum with 8160 gives 7 + 8163 + 14 = 8184, which is within 8191.
    QTest::newRow("batch: a cd line cmd.exe reads")
        << QStringList{"mame.exe"} << "C:\\" + QString(8160, 'f') << true << "";
}

void LaunchPreviewTest::scriptRefusals() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QFETCH(bool, batch);
    QFETCH(QString, problem);
    QString refusal;
    const QByteArray written =
        batch ? launch::batchFile(arguments, folder, &refusal) : launch::shellScript(arguments, folder, &refusal);
    if (problem.isEmpty()) {
        QCOMPARE(refusal, QString());
        QVERIFY(!written.isEmpty());
        // Text conversion commonly puts a question mark where a character can't be encoded. No
        // row's input has one, so finding one would mean that a name was changed without a word.
        QVERIFY(!written.contains('?'));
        QVERIFY(QString::fromUtf8(written).contains(arguments.last()));
    } else {
        QCOMPARE(written, QByteArray());
        QVERIFY2(refusal.contains(problem), qPrintable(refusal));
    }
}

// The export box gives the writer's reason and asks for no file.
void LaunchPreviewTest::exportRefusalIsShown() {
    // Takes a refusal through the window: the writer's reason has to reach the box, and the box
    // has to come before the save dialog.
    TestProgram p;
    Main &w = startProgram(p);
    apply(p, {"comborom=TI-99/4A Home Computer US"});
    testing::putInForce(w, &host::Settings::mexec,
                        p.path("my mame/ma") + QChar(0) + "me"); // the launch would start "ma"
    // The preview still shows a command for such a path; the NUL is refused only when a script is
    // to be written.
    QVERIFY(!shown(p).isEmpty());
    w.form()->buttonexportscript->click();
    QCOMPARE(p.dialogs.boxes.size(), 1);
    QCOMPARE(p.dialogs.boxes.last().title, QString("Error!"));
    QVERIFY2(p.dialogs.boxes.last().text.startsWith("Could not export the script: The argument ") &&
                 p.dialogs.boxes.last().text.contains("holds a NUL character (U+0000)"),
             qPrintable(p.dialogs.boxes.last().text));
    QVERIFY(p.dialogs.fileDialogs.isEmpty());
    QVERIFY(p.dialogs.problems().isEmpty());
}

// Order is by the number in the name: 10, 9, 2, 1, where sorting by name would put 9 and 2 ahead
// of 10. Only names made of digits and "log.txt" count, so the backup, the bare log.txt and the
// name starting with x are left out.
void LaunchPreviewTest::logFilesNewestFirst() {
    QTemporaryDir logs;
    for (const char *name :
         {"1log.txt", "2log.txt", "10log.txt", "9log.txt", "notes.txt", "3log.txt.bak", "log.txt", "x4log.txt"})
        QVERIFY(QFile(logs.filePath(name)).open(QIODevice::WriteOnly));
    QVERIFY(QDir(logs.path()).mkdir("11log.txt")); // a folder is no log
    const QString f = logs.path();
    QCOMPARE(launch::logFiles(f), (QStringList{f + "/10log.txt", f + "/9log.txt", f + "/2log.txt", f + "/1log.txt"}));
    // A folder that does not exist gives an empty list, the same as one without logs.
    QCOMPARE(launch::logFiles(f + "/missing"), QStringList());
}

void LaunchPreviewTest::nextLogNumberAboveTheHighest_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("next");
    QTest::newRow("no logs") << QStringList{} << 1;
    // By name 9log.txt would come last and give 10, a number already taken.
    QTest::newRow("by number, not by name") << QStringList{"9log.txt", "10log.txt", "2log.txt"} << 11;
    QTest::newRow("a gap below stays") << QStringList{"5log.txt"} << 6;
    QTest::newRow("leading zeros") << QStringList{"007log.txt"} << 8;
    // None of these is digits followed by exactly "log.txt": case, blanks and signs count, and the
    // last one starts with an Arabic-Indic digit, which Unicode also calls a digit. Numbering
    // therefore starts at 1.
    QTest::newRow("other names") << QStringList{"x4log.txt", "4log.txt.bak",
                                                "log.txt",   "4Log.txt",
                                                " 4log.txt", "+4log.txt",
                                                "4 log.txt", QString::fromUtf8("\u0664log.txt")}
                                 << 1;
    // 99999999999 is beyond a 32-bit int. Such a file is passed over rather than followed, so the
    // highest usable number is 3. The next row does the same with thirty nines, too many for 64
    // bits as well.
    QTest::newRow("a number too long to follow") << QStringList{"3log.txt", "99999999999log.txt"} << 4;
    QTest::newRow("past what a number holds") << QStringList{"3log.txt", QString(30, '9') + "log.txt"} << 4;
}

// The next launch's log is one above the highest number there, whatever else the folder holds.
void LaunchPreviewTest::nextLogNumberAboveTheHighest() {
    QFETCH(QStringList, files);
    QFETCH(int, next);
    QTemporaryDir logs;
    for (const QString &name : files)
        QVERIFY(QFile(logs.filePath(name)).open(QIODevice::WriteOnly));
    // This folder is there in every row; were it counted, each result would be 41 or more.
    QVERIFY(QDir(logs.path()).mkdir("40log.txt")); // a folder is no log
    QCOMPARE(launch::nextLogNumber(logs.path()), next);
}

void LaunchPreviewTest::logTail() {
    QTemporaryDir scratch;
    const QString path = scratch.filePath("1log.txt");
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("first line\nsecond line é\nthird line\n");
    out.close();

    // The limit is larger than the file, so the text comes back whole and cut stays false.
    const launch::LogTail whole = launch::readLogTail(path, 1000);
    QCOMPARE(whole.text, QString("first line\nsecond line é\nthird line\n"));
    QVERIFY(!whole.cut);
    // Cut inside the two-byte é: the view starts at the next whole line.
    const launch::LogTail end = launch::readLogTail(path, 13);
    QVERIFY(end.cut);
    // The size is that of the whole file in bytes, not of the part shown: 11 + 15 + 11, with é
    // taking two. The last 13 bytes begin at offset 24, the second byte of é, and the rest of that
    // line is dropped.
    QCOMPARE(end.size, qint64(37));
    QCOMPARE(end.text, QString("third line\n"));
    const launch::LogTail missing = launch::readLogTail(scratch.filePath("2log.txt"), 1000);
    // A file that can't be read is reported through the error text, which tells it apart from an
    // empty log.
    QVERIFY(!missing.error.isEmpty());
}

// Where the cut falls decides what the view starts with: a whole line, or the end of a line too long to show.
void LaunchPreviewTest::logTailAtTheCut_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("text");
    const QByteArray ys(100, 'y');
    // 15 bytes with a limit of 10 start at offset 5, right at "bbbb". That line is whole, which
    // only the byte before the cut can show, so it must not be dropped as a partial one.
    QTest::newRow("cut right after a line feed") << QByteArray("aaaa\nbbbb\ncccc\n") << 10 << "bbbb\ncccc\n";
    // The last 8 bytes are "bb", a line feed and "cccc" with its own; the piece before the first
    // line feed goes.
    QTest::newRow("cut inside a line") << QByteArray("aaaa\nbbbb\ncccc\n") << 8 << "cccc\n";
    QTest::newRow("no line feed in the tail") << "x\n" + ys << 10 << QString(10, 'y');
    // The only line feed in the tail is its last byte. Dropping everything up to it would leave
    // nothing to show, so the end of the long line is kept.
    QTest::newRow("one line longer than the tail") << "x\n" + ys + "\n" << 10 << QString(9, 'y') + "\n";
    // The 12 bytes are "x", a line feed and five two-byte characters. The last 9 start in the
    // middle of the first é; that stray byte is dropped and four whole characters remain.
    QTest::newRow("no line feed, cut inside a character")
        << QByteArray("x\n\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9") << 9 << QString::fromUtf8("éééé");
    // A limit of 0 gives an empty text but still counts as cut, as the log does hold something.
    QTest::newRow("nothing asked for") << QByteArray("aaaa\n") << 0 << "";
}

void LaunchPreviewTest::logTailAtTheCut() {
    QFETCH(QByteArray, log);
    QFETCH(int, limit);
    QFETCH(QString, text);
    QTemporaryDir scratch;
    const QString path = scratch.filePath("1log.txt");
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(log);
    out.close();
    const launch::LogTail tail = launch::readLogTail(path, limit);
    // Every row's log is longer than its limit, so cut has to be true throughout, also where the
    // view starts at a whole line.
    QVERIFY(tail.cut);
    QCOMPARE(tail.size, qint64(log.size()));
    QCOMPARE(tail.text, text);
}

// Opens the view with the button, switches logs, copies, then opens it again for a named log. The
// click returns while the dialog is open, so the view does not block the window.
void LaunchPreviewTest::logView() {
    TestProgram p;
    Main &w = p.start();
    QVERIFY(p.writeFile("logs/1log.txt", "the first launch\n"));
    QVERIFY(p.writeFile("logs/2log.txt", "the second launch\n"));
    QVERIFY(p.writeFile("logs/10log.txt", "the tenth launch\nline two\n"));
    p.widget<QPushButton>("buttonexplogs")->click();
    auto *view = w.findChild<QDialog *>("logview");
    QVERIFY(view);
    QVERIFY(view->isVisible());
    auto *text = view->findChild<QPlainTextEdit *>("logviewtext");
    auto *files = view->findChild<QComboBox *>("logviewfile");
    QVERIFY(text->isReadOnly());
    // With no log asked for, the one with the highest number is shown, 10log.txt here, though by
    // name 2log.txt would come last.
    QCOMPARE(text->toPlainText(), QString("the tenth launch\nline two\n"));
    QCOMPARE(files->count(), 3);
    QCOMPARE(files->currentData().toString(), p.path("logs/10log.txt"));
    QVERIFY(!view->findChild<QLabel *>("logviewnote")->isVisible());

    // The list runs 10, 2, 1, so index 2 is the first launch's log. Copy has to take the log now
    // shown, not the one the view opened with.
    files->setCurrentIndex(2);
    QCOMPARE(text->toPlainText(), QString("the first launch\n"));
    view->findChild<QPushButton *>("logviewcopy")->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("the first launch\n"));

    // Asked for by name (the failure box's Show Log), a log written since is listed and shown.
    QVERIFY(p.writeFile("logs/11log.txt", "the eleventh launch\n"));
    w.launchBar().showLog(p.path("logs/2log.txt"));
    // The same dialog is used again, which keeps the text and files pointers from above valid. Its
    // list is read anew, so it now has four entries, and the log asked for is shown although
    // 11log.txt is newer.
    QCOMPARE(w.findChildren<QDialog *>("logview").size(), 1);
    QCOMPARE(files->count(), 4);
    QCOMPARE(text->toPlainText(), QString("the second launch\n"));
    QVERIFY(p.dialogs.problems().isEmpty());
}

// Each row of the log list gives the log's name and time, its path as the tooltip.
void LaunchPreviewTest::logViewRowsNameTheirLogs() {
    TestProgram p;
    Main &w = p.start();
    QVERIFY(p.writeFile("logs/3log.txt", "three\n"));
    QVERIFY(p.writeFile("logs/12log.txt", "twelve\n"));
    const QDateTime then = QDateTime::fromString("2024-02-03T04:05:06", Qt::ISODate);
    QFile older(p.path("logs/3log.txt"));
    // setFileTime works only on an open file. The fixed time makes the row's text predictable; it
    // has no zone, so it is read as local time, and the row shows it that way.
    QVERIFY(older.open(QIODevice::ReadWrite) && older.setFileTime(then, QFileDevice::FileModificationTime));
    older.close();
    w.launchBar().showLog(QString());
    auto *files = w.findChild<QDialog *>("logview")->findChild<QComboBox *>("logviewfile");
    QCOMPARE(files->count(), 2);
    // This log was written just now, so only the part before its time can be checked.
    QVERIFY2(files->itemText(0).startsWith("12log.txt   "), qPrintable(files->itemText(0)));
    QCOMPARE(files->itemText(1), QString("3log.txt   2024-02-03 04:05:06"));
    // The tooltip has the system's own separators for reading, while the item's data keeps the
    // path as Qt writes it, for opening the file.
    QCOMPARE(files->itemData(1, Qt::ToolTipRole).toString(), QDir::toNativeSeparators(p.path("logs/3log.txt")));
    QCOMPARE(files->itemData(1).toString(), p.path("logs/3log.txt"));
}

void LaunchPreviewTest::logViewOfALargeLog() {
    TestProgram p;
    Main &w = p.start();
    QByteArray big;
    // The log is filled to at least 1 MiB over the limit, so the cut falls well inside it. The
    // numbered lines make every stretch of the text different.
    for (int line = 0; big.size() <= launch::logViewLimit + 1024 * 1024; ++line)
        big += "emulator line " + QByteArray::number(line) + " with some text to fill the log\n";
    QVERIFY(p.writeFile("logs/1log.txt", big));
    w.launchBar().showLog(QString());
    auto *view = w.findChild<QDialog *>("logview");
    QVERIFY(view);
    const QString text = view->findChild<QPlainTextEdit *>("logviewtext")->toPlainText();
    QVERIFY(text.size() <= launch::logViewLimit);
    // Only the line hit by the cut is dropped, and each is some fifty bytes long, so less than 100
    // is missing. The text is plain ASCII, so characters and bytes can be compared directly.
    QVERIFY(text.size() > launch::logViewLimit - 100);
    // The text has to be the log's very end, and the next check has it begin at the start of a
    // line.
    QVERIFY(big.endsWith(text.toUtf8()));
    QVERIFY(text.startsWith("emulator line "));
    QVERIFY(!view->findChild<QLabel *>("logviewnote")->isHidden());
    QVERIFY(view->findChild<QLabel *>("logviewnote")->text().contains("MiB"));
}

void LaunchPreviewTest::noLogYet() {
    TestProgram p;
    Main &w = p.start();
    p.widget<QPushButton>("buttonexplogs")->click();
    QCOMPARE(p.dialogs.boxes.size(), 1);
    QCOMPARE(p.dialogs.boxes[0].title, QString("Information"));
    QVERIFY(p.dialogs.boxes[0].text.contains("no log yet"));
    QVERIFY(p.dialogs.boxes[0].text.contains("each launch"));
    // With nothing to show, the view is not even created; the information box takes its place.
    QVERIFY(!w.findChild<QDialog *>("logview"));
    QVERIFY(p.processes.calls.isEmpty());
}

void LaunchPreviewTest::logsFolderOpener_data() {
    QTest::addColumn<QString>("myos");
    QTest::addColumn<QString>("program");
    QTest::newRow("Linux") << "Linux"
                           << "xdg-open";
    QTest::newRow("Raspberry Pi") << "rpi"
                                  << "xdg-open";
    QTest::newRow("macOS") << "macos"
                           << "open";
    QTest::newRow("Windows") << "Windows"
                             << "explorer";
}

// The same button is pressed twice, first with an opener that starts and then with one that can't,
// to show that only the failure brings up a box.
void LaunchPreviewTest::logsFolderOpener() {
    QFETCH(QString, myos);
    QFETCH(QString, program);
    TestProgram p;
    QPushButton *folder = logsFolderButton(p, myos);
    folder->click();
    QCOMPARE(p.processes.calls.size(), 1);
    QCOMPARE(p.processes.calls[0].spec.program, program);
    // The folder is one argument of its own, not part of a command line, so blanks in the path
    // need no quoting.
    QCOMPARE(p.processes.calls[0].spec.arguments, QStringList{QDir::toNativeSeparators(p.path("logs"))});
    QVERIFY(p.dialogs.boxes.isEmpty());

    p.processes.failingPrograms[program] = "No such file or directory";
    p.dialogs.choiceAnswers << 0;
    folder->click();
    // The boxes are counted over the whole test, so one box means that the first press gave none.
    QCOMPARE(p.dialogs.boxes.size(), 1);
    QCOMPARE(p.dialogs.boxes[0].title, QString("Error!"));
    QVERIFY(p.dialogs.boxes[0].text.contains("No such file or directory"));
}

// An opener that cannot start, or ends with an error status, is said in a box with the folder to copy;
// one that ends well says nothing.
void LaunchPreviewTest::failingOpenerNamesTheFolder_data() {
    QTest::addColumn<QString>("myos");
    QTest::addColumn<QString>("startError"); // the start fails with this; else it ends as the next columns say
    // The exit status, or the signal's number when signalled is true. It plays no part in a row
    // with a startError, as nothing ran that could end.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("signalled");
    QTest::addColumn<QString>("reason"); // empty: no box
    QTest::newRow("xdg-open missing") << "Linux"
                                      << "No such file or directory" << 0 << false
                                      << "xdg-open could not be started: No such file or directory";
    // Status 3 gets an explanation added to the number, while the status 1 of open in a later row
    // is reported bare.
    QTest::newRow("xdg-open finds no file manager")
        << "Linux" << QString() << 3 << false << "xdg-open ended with status 3 (a program it needs was not found)";
    QTest::newRow("xdg-open killed") << "rpi" << QString() << 9 << true << "xdg-open stopped on signal 9";
    QTest::newRow("open fails") << "macos" << QString() << 1 << false << "open ended with status 1";
    QTest::newRow("xdg-open opens it") << "Linux" << QString() << 0 << false << QString();
}

void LaunchPreviewTest::failingOpenerNamesTheFolder() {
    QFETCH(QString, myos);
    QFETCH(QString, startError);
    QFETCH(int, status);
    QFETCH(bool, signalled);
    QFETCH(QString, reason);
    TestProgram p;
    QPushButton *opener = logsFolderButton(p, myos);
    // The program's name is asked from the code that picks it, so this test doesn't repeat the
    // table of systems. Only the name is used, so the folder can be left empty.
    const QString program = launch::folderOpenerCall(myos, QString()).program;
    if (!startError.isEmpty())
        p.processes.failingPrograms[program] = startError;
    // The answers are queued before the click because a failing start brings up the box at once.
    // Where no box is expected none are queued.
    if (!reason.isEmpty())
        p.dialogs.choiceAnswers << 1 << 0; // Copy Path, then OK
    QGuiApplication::clipboard()->clear();
    opener->click();
    QCOMPARE(p.processes.calls.size(), 1);
    QVERIFY(p.processes.calls[0].watched); // not waited for on the window's thread
    // The process counts as running until it is ended here, so in these rows the box comes only
    // now and not with the click. A failed start has no process to end.
    if (startError.isEmpty())
        p.processes.end(0, status, signalled);

    if (reason.isEmpty()) {
        QVERIFY(p.dialogs.boxes.isEmpty());
        return;
    }
    QVERIFY2(p.dialogs.problems().isEmpty(), qPrintable(p.dialogs.problems().join("; ")));
    // There is a single box although two answers were given: stayIndex 1 marks Copy Path as the
    // button that leaves the box open, and OK then closes it.
    QCOMPARE(p.dialogs.boxes.size(), 1);
    const auto &box = p.dialogs.boxes[0];
    const QString folder = QDir::toNativeSeparators(p.path("logs"));
    QCOMPARE(box.title, QString("Error!"));
    QCOMPARE(box.text, "Could not open the logs folder: " + reason + ".\n\nThe logs are in:\n" + folder);
    QCOMPARE(box.choices, (QStringList{"OK", "Copy Path"}));
    QCOMPARE(box.stayIndex, 1);
    // The copied path is the one in the box, with the system's separators, ready to paste into a
    // file manager.
    QCOMPARE(QGuiApplication::clipboard()->text(), folder);
}

// Makes a main() that creates the application object and runs the slots. The class with Q_OBJECT
// is defined in a .cpp file, so its generated moc code has to be included here, after the class.
QTEST_MAIN(LaunchPreviewTest)
#include "test_launch_preview.moc"
