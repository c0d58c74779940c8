// The hard disk image tab through the form with chdman answered by a double: size lists and geometry,
// chdman's argument lists, refusals, the overwrite question, the busy window, failed runs, and a chdman
// stand-in that hangs until the tab's Cancel or the window's end stops it.
#include "gui/tabs/hd_tools_tab.h"
#include "hdtools/chdman_job.h"
#include "outside/chdman.h"
#include "support/chd_program.h"
#include "support/form_driver.h"
#include "ui_brambix.h"
#include "ui_hd_tools_page.h"
#include "ui_settings_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <csignal>

using testing::ChdProgram;
using Icon = gui::Dialogs::Icon;

namespace {

// These tests drive the tab with processes that are recorded and answered in memory, so exact
// arguments, box texts and leftovers in the disk folder can be checked. A test sets the double's
// answer and queues its replies to questions first, then selects, creates or converts, and last
// reads the recorded calls and boxes. Two tests hold a run open to look at the tab meanwhile: one
// with a real shell script, one with a semaphore. Across them runs the rule that a run writes
// beside its target, and the target changes only on success.
const QString kChdman = QStringLiteral("/opt/mame tools/chdman");

using testing::items;

// The first entry is the "nothing chosen" state, which empties the geometry fields; the others are
// nominal megabytes that each stand for a fixed geometry.
QStringList mfmSizes() {
    return {"Select Type", "5", "10", "20", "40"};
}

// Shared by IDE and SCSI. These numbers are exact MiB, so 50 becomes 52428800 bytes in the
// argument list.
QStringList mibSizes() {
    return {"Select Type", "50", "100", "150", "200", "250", "500", "1000"};
}

// Gives the argument after "-o": in "copy -i a -o b" the option has index 3, so index 4 is read.
// An "-o" at the very end gives an empty string, but a list without "-o" gives its first argument,
// as -1 + 1 is 0.
QString outputOf(const host::ProcessSpec &spec) {
    return spec.arguments.value(spec.arguments.indexOf(QStringLiteral("-o")) + 1);
}

// chdman as a double: writes `image` to its output path, then ends as `result` says.
std::function<host::ProcessResult(const host::ProcessSpec &)> chdmanWriting(const QByteArray &image,
                                                                            host::ProcessResult result) {
    // Both values are captured by copy, because the returned function is called long after the
    // caller's temporaries are gone.
    return [image, result](const host::ProcessSpec &spec) {
        // An empty image means that no file is made at all, not an empty one; the rows for a
        // silent failure and for success without an image need this.
        if (!image.isEmpty()) {
            QFile file(outputOf(spec));
            if (file.open(QIODevice::WriteOnly))
                file.write(image);
        }
        return result;
    };
}

// Sets just what a good run needs; the other fields keep their defaults.
host::ProcessResult success() {
    host::ProcessResult ok;
    ok.started = true;
    ok.exitCode = 0;
    return ok;
}

// A missing file also reads as empty, so comparing with "old image" or "new image" fails when the
// file has gone.
QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files count too, so a partial image left under a dotted name would be noticed. The
// listing is sorted by name, which lets two of them be compared directly.
QStringList filesIn(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// What a chdman run owns on its tab.
const QStringList kOwned = {"combohdtypeselect", "combohdsizeselect",      "lineEdit_cyl",       "lineEdit_heads",
                            "lineEdit_spt",      "lineEdit_hdimagecreate", "buttonchd",          "lineEdit_chdsource",
                            "buttonchdsource",   "buttonclearchdsrc",      "lineEdit_chdtarget", "buttonclearchdtgt",
                            "buttonconvert"};

// Names come out in the order of kOwned, so lists taken before, during and after a run can be
// compared as they are. An empty list means that the whole set is locked.
QStringList enabledOwned(const ChdProgram &program) {
    QStringList enabled;
    for (const QString &name : kOwned)
        if (program.widget<QWidget>(name)->isEnabled())
            enabled << name;
    return enabled;
}

// A chdman that starts its image and then waits, with a child of its own whose process id it writes to
// `pidFile`.
bool writeHangingChdman(const ChdProgram &program, const QString &pidFile) {
    // The loop walks the arguments to find the one after "-o". The image is written before the
    // process id, so once the id can be read the partial image is there too. The final wait keeps
    // the shell alive as the parent of the sleep, whose 30 seconds also limit how long a stray
    // child can last.
    const QByteArray script = "#!/bin/sh\n"
                              "while [ $# -gt 0 ]; do\n"
                              "  [ \"$1\" = -o ] && out=$2\n"
                              "  shift\n"
                              "done\n"
                              "printf 'half an image' > \"$out\"\n"
                              "sleep 30 &\n"
                              "echo $! > '" +
                              pidFile.toLocal8Bit() +
                              "'\n"
                              "wait\n";
    // The file has to be made executable, or starting it would fail and the test would see a
    // failure box instead of a hanging run.
    return program.writeFile("tools/chdman", script) &&
           QFile::setPermissions(program.path("tools/chdman"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The process id a whole line of the file gives; 0 while there is none.
qint64 pidIn(const QString &path) {
    QFile file(path);
    const QByteArray line = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // The newline that echo adds marks the number as complete. Without this check a read in
    // mid-write could take "12" for 1234, and a wrong process might be watched or killed.
    return line.endsWith('\n') ? line.trimmed().toLongLong() : 0;
}

// Whether the process still runs; a zombie, ended and waiting for whoever reaps orphans, does not.
bool alive(qint64 pid) {
    // On Linux this file vanishes with the process, so failing to open it means that the process
    // is gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The program name stands in parentheses and may itself hold blanks or parentheses, so the
    // search runs from the end. In "4711 (sleep) S 1" the last parenthesis is at index 11 and the
    // state at 13. A line too short for that counts as ended.
    const int name = line.lastIndexOf(')');
    const char state = name >= 0 && name + 2 < line.size() ? line[name + 2] : 'X';
    return state != 'Z' && state != 'X';
}

// The longest a 10 ms timer on the window's thread waited while this lives: how long the event loop stood.
class LoopGaps {
public:
    LoopGaps() {
        m_clock.start();
        m_timer.setInterval(10);
        // The timer is both sender and context, so the connection ends with it and the lambda
        // cannot outlive this object's members.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { note(); });
        m_timer.start();
    }
    qint64 longestMs() {
        // Counts the stretch that is still open. With the last tick at 20 ms and a call at 2500
        // ms, the answer is 2480 even though no tick has come since.
        note();
        return m_longest;
    }

private:
    void note() {
        const qint64 now = m_clock.elapsed();
        // The gap is measured from the previous note, so a loop that turns freely gives about 10
        // ms, the timer's own interval.
        m_longest = qMax(m_longest, now - m_last);
        m_last = now;
    }
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_last = 0, m_longest = 0;
};

} // namespace

// Each test slot builds its own program, so no form state, recorded call or queued answer passes
// from one to the next. Slots ending in _data supply the rows for the slot of the same name.
class HdtoolsHandlers : public QObject {
    Q_OBJECT

private slots:
    // Nothing is selected here: the list, the unit and the open geometry fields must fit the type
    // shown before any change signal has come from the user.
    void sizeListAtStartBelongsToShownType() {
        ChdProgram program;
        auto *type = program.widget<QComboBox>("combohdtypeselect");
        QCOMPARE(items(type), QStringList({"MFM", "IDE", "SCSI"}));
        QCOMPARE(type->currentText(), QStringLiteral("MFM"));
        QCOMPARE(items(program.widget<QComboBox>("combohdsizeselect")), mfmSizes());
        QVERIFY(program.widget<QLineEdit>("lineEdit_cyl")->isEnabled());
        QCOMPARE(program.widget<QLabel>("labelHdSizeUnit")->text(), QStringLiteral("MB (nominal)"));
    }

    void typeChangeRebuildsSizeList_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("sizes");
        QTest::addColumn<bool>("geometryEnabled");
        QTest::addColumn<QString>("cylinders");
        QTest::newRow("IDE keeps the old geometry, disabled") << "IDE" << mibSizes() << false << "615";
        QTest::newRow("SCSI") << "SCSI" << mibSizes() << false << "615";
    }
    void typeChangeRebuildsSizeList() {
        QFETCH(QString, type);
        QFETCH(QStringList, sizes);
        QFETCH(bool, geometryEnabled);
        QFETCH(QString, cylinders);
        ChdProgram program;
        // Fills the geometry with the 615 cylinders of the 20 MB disk first; the rows then expect
        // that number to stay in the disabled field after the type has changed.
        program.select("MFM", "20");
        program.select(type, "Select Type");
        auto *size = program.widget<QComboBox>("combohdsizeselect");
        QCOMPARE(items(size), sizes);
        QCOMPARE(size->currentIndex(), 0);
        for (const char *name : {"lineEdit_cyl", "lineEdit_heads", "lineEdit_spt"})
            QCOMPARE(program.widget<QLineEdit>(name)->isEnabled(), geometryEnabled);
        QCOMPARE(program.widget<QLineEdit>("lineEdit_cyl")->text(), cylinders);
        QCOMPARE(program.widget<QLabel>("labelHdSizeUnit")->text(), QStringLiteral("MiB"));

        // Back to MFM: its own list, the fields open again and emptied by "Select Type".
        program.select("MFM", "Select Type");
        QCOMPARE(items(size), mfmSizes());
        QVERIFY(program.widget<QLineEdit>("lineEdit_heads")->isEnabled());
        QCOMPARE(program.widget<QLineEdit>("lineEdit_cyl")->text(), QString());
    }

    // The nominal sizes follow from the geometry with 256-byte sectors: 153 * 4 * 32 * 256 =
    // 5,013,504 bytes for "5", and twice the cylinders give 10,027,008 for "10".
    void mfmSizeFillsGeometry_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QStringList>("geometry"); // cylinders, heads, sectors per track
        QTest::newRow("5") << "5" << QStringList{"153", "4", "32"};
        QTest::newRow("10") << "10" << QStringList{"306", "4", "32"};
        QTest::newRow("20") << "20" << QStringList{"615", "4", "32"};
        QTest::newRow("40") << "40" << QStringList{"820", "6", "32"};
        QTest::newRow("Select Type empties") << "Select Type" << QStringList{"", "", ""};
    }
    void mfmSizeFillsGeometry() {
        QFETCH(QString, size);
        QFETCH(QStringList, geometry);
        ChdProgram program;
        // Starts from filled fields, so the "Select Type" row proves that they are emptied rather
        // than that they were empty all along.
        program.select("MFM", "40");
        program.select("MFM", size);
        const QStringList shown{program.widget<QLineEdit>("lineEdit_cyl")->text(),
                                program.widget<QLineEdit>("lineEdit_heads")->text(),
                                program.widget<QLineEdit>("lineEdit_spt")->text()};
        QCOMPARE(shown, geometry);
    }

    // "<out>" stands for the path chdman is told to write.
    void createArguments_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QStringList>("arguments");
        // MFM images are described by geometry and sector size, and "-f" is expected whether or
        // not a target exists; the row for 40 with an old image therefore has the same list as the
        // one without.
        const auto mfm = [](const char *chs) {
            return QStringList{"createhd", "--chs", chs, "-ss", "256", "-o", "<out>", "-f"};
        };
        // IDE and SCSI images are described by bytes, and "-f" is expected only after the user
        // agreed to overwrite. 250 MiB gives 250 * 1048576 = 262144000.
        const auto sized = [](const char *bytes, bool overwrite) {
            QStringList arguments{"createhd", "-s", bytes, "-o", "<out>"};
            return overwrite ? arguments << "-f" : arguments;
        };
        QTest::newRow("MFM 5") << "MFM"
                               << "5" << false << mfm("153,4,32");
        QTest::newRow("MFM 10") << "MFM"
                                << "10" << false << mfm("306,4,32");
        QTest::newRow("MFM 20") << "MFM"
                                << "20" << false << mfm("615,4,32");
        QTest::newRow("MFM 40") << "MFM"
                                << "40" << false << mfm("820,6,32");
        QTest::newRow("MFM 40 overwrite") << "MFM"
                                          << "40" << true << mfm("820,6,32");
        QTest::newRow("IDE 50") << "IDE"
                                << "50" << false << sized("52428800", false);
        QTest::newRow("IDE 1000") << "IDE"
                                  << "1000" << false << sized("1048576000", false);
        QTest::newRow("IDE 250 overwrite") << "IDE"
                                           << "250" << true << sized("262144000", true);
        QTest::newRow("SCSI 100") << "SCSI"
                                  << "100" << false << sized("104857600", false);
        QTest::newRow("SCSI 100 overwrite") << "SCSI"
                                            << "100" << true << sized("104857600", true);
    }
    void createArguments() {
        QFETCH(QString, type);
        QFETCH(QString, size);
        QFETCH(bool, existing);
        QFETCH(QStringList, arguments);
        ChdProgram program;
        const QString target = program.image("my disk");
        if (existing) {
            // writeFile takes names relative to the program's folder, so the absolute target path
            // is turned into a relative one. The old content differs from the double's, which
            // shows later whether the target was replaced.
            QVERIFY(program.writeFile(QDir(program.path()).relativeFilePath(target), "old image"));
            program.dialogs.answers.enqueue(QMessageBox::Yes);
        }
        // The double has to be in place before create, which starts the run and returns after the
        // result box has been shown.
        program.processes.onRun = chdmanWriting("new image", success());
        program.select(type, size);
        program.create("my disk");

        checkRun(program, arguments, target);
        QCOMPARE(program.lastBox().text, "Hard Disk Image Created in " + target);
        // When a target exists the question is the first box and the result the last, so both can
        // be checked from the same record.
        if (existing)
            checkOverwriteQuestion(program.dialogs.boxes.first());
    }

    void convertArguments_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QStringList>("arguments");
        // "<source>" is a placeholder, since the disk folder is not known until the program has
        // been started; the test puts the path in before comparing.
        const QStringList copy{"copy", "-i", "<source>", "-o", "<out>", "-c", "none"};
        QTest::newRow("new") << false << copy;
        QTest::newRow("overwrite") << true << (QStringList(copy) << "-f");
    }
    void convertArguments() {
        QFETCH(bool, existing);
        QFETCH(QStringList, arguments);
        ChdProgram program;
        // No such file is made, because the double never reads its source. The blank and the "$1"
        // in the name must reach the argument list unchanged, as one argument.
        const QString source = program.diskFolder + "/old image $1.chd";
        const QString target = program.image("new disk");
        if (existing) {
            QVERIFY(program.writeFile(QDir(program.path()).relativeFilePath(target), "old image"));
            program.dialogs.answers.enqueue(QMessageBox::Yes);
        }
        program.processes.onRun = chdmanWriting("new image", success());
        program.convert(source, "new disk");

        arguments.replace(arguments.indexOf("<source>"), source);
        checkRun(program, arguments, target);
        QCOMPARE(program.lastBox().text, "Hard Disk Image Converted and saved in " + target);
        if (existing)
            checkOverwriteQuestion(program.dialogs.boxes.first());
    }

    void refusalsStartNothing_data() {
        // Each row breaks one condition and keeps the others good, so the expected text belongs to
        // that condition alone. An empty source is refused with the same text as a target name
        // that is too short.
        QTest::addColumn<bool>("convert");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("diskFolderSet");
        QTest::addColumn<QString>("text");
        const QString shortName = QStringLiteral("CHD Filename must be at least 3 characters!");
        const QString shortTarget = QStringLiteral("Filename must be at least 3 characters!");
        const QString noSize = QStringLiteral("Select a hard disk size first!");
        const QString noFolder =
            QStringLiteral("Select a disk folder first! Set it in \"Disk folder\" on the Settings tab.");
        QTest::newRow("create, two characters") << false << "MFM"
                                                << "20"
                                                << ""
                                                << "ab" << true << shortName;
        QTest::newRow("create, empty name") << false << "IDE"
                                            << "50"
                                            << ""
                                            << "" << true << shortName;
        QTest::newRow("create IDE without size") << false << "IDE"
                                                 << "Select Type"
                                                 << ""
                                                 << "abc" << true << noSize;
        QTest::newRow("create SCSI without size") << false << "SCSI"
                                                  << "Select Type"
                                                  << ""
                                                  << "abc" << true << noSize;
        QTest::newRow("create, no disk folder") << false << "MFM"
                                                << "20"
                                                << ""
                                                << "abc" << false << noFolder;
        QTest::newRow("convert, empty source") << true << "MFM"
                                               << "20"
                                               << ""
                                               << "abc" << true << shortTarget;
        QTest::newRow("convert, two characters") << true << "MFM"
                                                 << "20"
                                                 << "/x/a.chd"
                                                 << "ab" << true << shortTarget;
        QTest::newRow("convert, no disk folder") << true << "MFM"
                                                 << "20"
                                                 << "/x/a.chd"
                                                 << "abc" << false << noFolder;
    }
    void refusalsStartNothing() {
        QFETCH(bool, convert);
        QFETCH(QString, type);
        QFETCH(QString, size);
        QFETCH(QString, source);
        QFETCH(QString, name);
        QFETCH(bool, diskFolderSet);
        QFETCH(QString, text);
        ChdProgram program;
        // Emptying the settings field is what "no disk folder" means to the tab; the folder itself
        // still exists and is checked for stray files below.
        if (!diskFolderSet)
            testing::settingsPage(program.window->form())->lineEditdiskdir->clear();
        program.select(type, size);
        convert ? program.convert(source, name) : program.create(name);

        QVERIFY(program.processes.calls.isEmpty());
        // Exactly one box: a refusal comes before the overwrite question and is not followed by a
        // result.
        QCOMPARE(program.dialogs.boxes.size(), 1);
        QCOMPARE(program.lastBox().icon, Icon::Warning);
        QCOMPARE(program.lastBox().title, QStringLiteral("Error!"));
        QCOMPARE(program.lastBox().text, text);
        QVERIFY(filesIn(program.diskFolder).isEmpty());
    }

    void overwriteNoStartsNothing_data() {
        QTest::addColumn<bool>("convert");
        QTest::addColumn<QString>("text");
        QTest::newRow("create") << false << "Hard Disk Image Creation Aborted!";
        QTest::newRow("convert") << true << "Hard Disk Image Conversion Aborted!";
    }
    void overwriteNoStartsNothing() {
        QFETCH(bool, convert);
        QFETCH(QString, text);
        ChdProgram program;
        const QString target = program.image("kept");
        QVERIFY(program.writeFile(QDir(program.path()).relativeFilePath(target), "old image"));
        // The answer has to be queued before the action, as the question comes up during create or
        // convert.
        program.dialogs.answers.enqueue(QMessageBox::No);
        program.select("IDE", "100");
        convert ? program.convert(program.diskFolder + "/source.chd", "kept") : program.create("kept");

        QVERIFY(program.processes.calls.isEmpty());
        // The question, then the notice that nothing was done. The old content must survive, which
        // a changed target or a started run would show.
        QCOMPARE(program.dialogs.boxes.size(), 2);
        checkOverwriteQuestion(program.dialogs.boxes.first());
        QCOMPARE(program.lastBox().title, QStringLiteral("Information"));
        QCOMPARE(program.lastBox().text, text);
        QCOMPARE(contents(target), QByteArray("old image"));
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    void windowIsBusyWhileChdmanRuns() {
        ChdProgram program;
        // The state is noted inside the run and compared afterwards, when create has returned. -1
        // stands for no override cursor, so the check fails if none was set.
        int cursor = -1;
        QString message;
        program.processes.onRun = [&](const host::ProcessSpec &spec) {
            cursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1;
            message = program.window->statusBar()->currentMessage();
            return chdmanWriting("image", success())(spec);
        };
        program.select("MFM", "10");
        program.create("busy");
        QCOMPARE(cursor, int(Qt::WaitCursor));
        QVERIFY2(message.contains("chdman") && message.contains(program.image("busy")), qPrintable(message));
        // Both signs of the run must be gone once it has ended, or the window would look busy for
        // good.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(program.window->statusBar()->currentMessage().isEmpty());
    }

    // Each row: how the chdman double ends, and what the failure box then says after the blank line.
    void failedRunShowsFailureBox_data() {
        QTest::addColumn<bool>("convert");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("tools");
        QTest::addColumn<bool>("startFails");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("errorOutput");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("detail");
        const QString tools = QStringLiteral("/opt/mame tools");
        // Progress lines end in a carriage return, not a newline. They must not show up in the
        // box, so they are put in front of the real errors here.
        const QByteArray progress = "Compressing, 10.0% complete...\rCompressing, 20.0% complete...\r";
        const QByteArray errors =
            progress + "Error: one\nError: two\nError creating CHD file\nFatal error occurred: 1\n";
        // The box keeps the last three lines of the error output: of the four in errors, "Error:
        // one" is dropped.
        const QString lastThree = QStringLiteral("Error: two\nError creating CHD file\nFatal error occurred: 1");
        QTest::newRow("status 1, half an image")
            << false << false << tools << false << false << 1 << errors << QByteArray("half") << lastThree;
        // The half-written image must go while the old one stays, even though the user had agreed
        // to overwrite it.
        QTest::newRow("status 1, old image kept")
            << false << true << tools << false << false << 1 << errors << QByteArray("half") << lastThree;
        QTest::newRow("convert, status 1")
            << true << false << tools << false << false << 1 << errors << QByteArray("half") << lastThree;
        QTest::newRow("silent status 2") << false << false << tools << false << false << 2 << QByteArray()
                                         << QByteArray() << kChdman + " ended with status 2.";
        // The exit code is 0 here, so the crash flag has to be looked at by itself. With one error
        // line left after the progress, that line follows the headline.
        QTest::newRow("crash") << false << false << tools << false << true << 0 << progress + "Error: one\n"
                               << QByteArray("half") << kChdman + " crashed.\nError: one";
        // A good status is not enough: without an output file the run counts as failed.
        QTest::newRow("status 0, no image") << false << false << tools << false << false << 0 << QByteArray()
                                            << QByteArray() << kChdman + " reported success but wrote no image.";
        QTest::newRow("cannot start") << false << false << tools << true << false << 0 << QByteArray() << QByteArray()
                                      << "Could not start " + kChdman + ": No such file or directory";
        // With no folder set the bare name is started, and the message uses that name instead of a
        // path.
        QTest::newRow("empty tools folder: chdman of the search path")
            << false << false << "" << false << false << 2 << QByteArray() << QByteArray()
            << "chdman ended with status 2.";
        QTest::newRow("empty tools folder, no chdman on the search path")
            << false << false << "" << true << false << 0 << QByteArray() << QByteArray()
            << "Could not start chdman: no tools folder is set and the search path has none (No such file or "
               "directory).";
    }
    void failedRunShowsFailureBox() {
        QFETCH(bool, convert);
        QFETCH(bool, existing);
        QFETCH(QString, tools);
        QFETCH(bool, startFails);
        QFETCH(bool, crashed);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, errorOutput);
        QFETCH(QByteArray, written);
        QFETCH(QString, detail);
        ChdProgram program(tools);
        const QString target = program.image("failing");
        if (existing) {
            QVERIFY(program.writeFile(QDir(program.path()).relativeFilePath(target), "old image"));
            program.dialogs.answers.enqueue(QMessageBox::Yes);
        }
        // Taken after the old image is written, so the same comparison serves both cases: a failed
        // run must leave exactly these files.
        const QStringList before = filesIn(program.diskFolder);
        host::ProcessResult result;
        result.started = true;
        result.crashed = crashed;
        result.exitCode = exitCode;
        result.standardError = errorOutput;
        program.processes.onRun = chdmanWriting(written, result);
        // The key must equal the program name the tab will use, which is the bare name when the
        // tools folder is empty. The attempt is still recorded, so one call is expected in these
        // rows too.
        if (startFails)
            program.processes.failingPrograms[tools.isEmpty() ? "chdman" : kChdman] =
                QStringLiteral("No such file or directory");
        program.select("IDE", "100");
        convert ? program.convert(program.diskFolder + "/source.chd", "failing") : program.create("failing");

        QCOMPARE(program.processes.calls.size(), 1);
        QCOMPARE(program.processes.calls.first().spec.program, tools.isEmpty() ? "chdman" : kChdman);
        QCOMPARE(program.lastBox().icon, Icon::Warning);
        QCOMPARE(program.lastBox().title, QStringLiteral("Error!"));
        const QString failed = convert ? "Hard Disk Image Conversion Failed!" : "Hard Disk Image Creation Failed!";
        QCOMPARE(program.lastBox().text, failed + "\n\n" + detail);
        QCOMPARE(filesIn(program.diskFolder), before);
        if (existing)
            QCOMPARE(contents(target), QByteArray("old image"));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    void sourceChooserAndClearButtons() {
        ChdProgram program;
        auto *source = program.widget<QLineEdit>("lineEdit_chdsource");
        auto *choose = program.widget<QPushButton>("buttonchdsource");
        // The disk folder as the field shows it, where the image tools also write.
        program.widget<QLineEdit>("lineEditdiskdir")->setText("/images/settings disk");
        // One answer for each click: a path, then a null string, which is how a cancelled dialog
        // answers. The second click must leave the field as it was.
        program.dialogs.fileAnswers << "/images/a b.chd" << QString();
        choose->click();
        QCOMPARE(source->text(), QStringLiteral("/images/a b.chd"));
        choose->click(); // cancelled
        QCOMPARE(source->text(), QStringLiteral("/images/a b.chd"));
        QCOMPARE(program.dialogs.fileDialogs.size(), 2);
        QCOMPARE(program.dialogs.fileDialogs.first().title, QStringLiteral("Select Hard Disk Image to Convert"));
        QCOMPARE(program.dialogs.fileDialogs.first().dir, QStringLiteral("/images/settings disk"));
        QCOMPARE(program.dialogs.fileDialogs.first().filter,
                 QStringLiteral("Hard disk images (*.chd *.hd);;All Files (*)"));

        auto *target = program.widget<QLineEdit>("lineEdit_chdtarget");
        target->setText("name");
        // Each button clears its own field; the target is filled first so that a button clearing
        // both would be noticed.
        program.widget<QPushButton>("buttonclearchdsrc")->click();
        QCOMPARE(source->text(), QString());
        QCOMPARE(target->text(), QStringLiteral("name"));
        program.widget<QPushButton>("buttonclearchdtgt")->click();
        QCOMPARE(target->text(), QString());
        QVERIFY(program.processes.calls.isEmpty());
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    // chdman hangs: the window keeps turning while the tab shows the run, and Cancel, or the window's end,
    // stops chdman with its child and leaves the disk folder as it was.
    void hangingChdmanIsStopped_data() {
        // The closed window's row has no final text, since no box may appear after the window has
        // gone.
        QTest::addColumn<bool>("convert");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("closeWindow");
        QTest::addColumn<QString>("status"); // %1: the target
        QTest::addColumn<QString>("aborted");
        const QString creating = QStringLiteral("Creating the hard disk image %1 with chdman...");
        const QString creationAborted = QStringLiteral("Hard Disk Image Creation Aborted!");
        QTest::newRow("create, Cancel") << false << false << false << creating << creationAborted;
        QTest::newRow("create over an old image, Cancel") << false << true << false << creating << creationAborted;
        QTest::newRow("convert, Cancel") << true << false << false
                                         << "Converting into the hard disk image %1 with chdman..."
                                         << "Hard Disk Image Conversion Aborted!";
        QTest::newRow("create, window closed") << false << false << true << creating << QString();
    }
    void hangingChdmanIsStopped() {
        QFETCH(bool, convert);
        QFETCH(bool, existing);
        QFETCH(bool, closeWindow);
        QFETCH(QString, status);
        QFETCH(QString, aborted);
        ChdProgram program;
        // Processes really run here, since stopping a program together with its child cannot be
        // shown by a double. The tools folder then points at the script, so the installed tool is
        // not used.
        program.processes.forward = host::realServices().processes;
        const QString pidFile = program.path("child.pid");
        QVERIFY(writeHangingChdman(program, pidFile));
        testing::settingsPage(program.window->form())->lineEditmtoolsdir->setText(program.path("tools"));
        Ui::HdToolsPage &form = program.window->hdTools().page();
        const QString target = program.image("hang");
        if (existing) {
            QVERIFY(program.writeFile(QDir(program.path()).relativeFilePath(target), "old image"));
            program.dialogs.answers.enqueue(QMessageBox::Yes);
        }
        const QStringList files = filesIn(program.diskFolder);
        program.select("IDE", "50");
        // The fields for both actions are filled in each row, and the buttons are clicked further
        // down without create or convert, so the test can act while the run still hangs.
        form.lineEdit_hdimagecreate->setText("hang");
        form.lineEdit_chdsource->setText(program.diskFolder + "/source.chd");
        form.lineEdit_chdtarget->setText("hang");
        // Noted after all the selections, as choosing IDE changes which fields are open; the same
        // list must come back after Cancel.
        const QStringList enabledBefore = enabledOwned(program);
        auto *cancel = program.widget<QPushButton>("buttonchdcancel");
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QVERIFY(!cancel->isEnabled());

        LoopGaps gaps;
        // The click is queued and happens once the wait below turns the event loop, with the gap
        // measurement already going, so a start that blocks the window is counted as well.
        QTimer::singleShot(0, convert ? form.buttonconvert : form.buttonchd, &QPushButton::click);
        // A failed check returns from the test at once, so the cleanup sits in a destructor. It
        // looks whether the process is alive first, because after a good run there is nothing left
        // to kill.
        struct Child {
            qint64 pid = 0;
            ~Child() {
                if (pid > 0 && alive(pid)) // the test failed: it does not leave the child behind
                    ::kill(pid_t(pid), SIGKILL);
            }
        } child;
        // The condition stores the id as it polls, so the cleanup knows the child as soon as the
        // wait succeeds.
        QVERIFY(QTest::qWaitFor([&] { return (child.pid = pidIn(pidFile)) > 0; }, 30000));
        QVERIFY(alive(child.pid));
        hdtools::ChdmanJob *job = program.runningJob();
        QVERIFY(job);
        QCOMPARE(enabledOwned(program), QStringList());
        QVERIFY(cancel->isEnabled());
        // What runs, and then how much of the image it has written (the stand-in's 13 bytes).
        QStatusBar *bar = program.window->statusBar();
        QVERIFY2(bar->currentMessage().startsWith(status.arg(target)), qPrintable(bar->currentMessage()));
        // 13 bytes are about 0.00001 MiB and show as "0.0". The figure appears after the text for
        // the start, hence the wait for the full message.
        const QString written = status.arg(target) + " 0.0 MiB written";
        QVERIFY2(QTest::qWaitFor([&] { return bar->currentMessage() == written; }, 30000),
                 qPrintable(bar->currentMessage()));

        if (closeWindow) {
            // Destroying the window must stop the run by itself, with no Cancel. The form, the
            // job, the status bar and the buttons belong to that window and may not be used from
            // here on in this branch.
            program.window.reset();
        } else {
            // The spy is attached before the click is queued, so the signal cannot come unseen;
            // the wait then turns the loop that delivers the click.
            QSignalSpy ended(job, &hdtools::ChdmanJob::finished);
            QTimer::singleShot(0, cancel, &QPushButton::click);
            QVERIFY(ended.wait(30000));
        }
        // Read before the next wait. Destroying the window does not turn the loop, so its whole
        // duration counts as one gap and has to stay below 2000 ms too.
        const qint64 longest = gaps.longestMs();
        QVERIFY2(longest < 2000, qPrintable(QStringLiteral("the event loop stood for %1 ms").arg(longest)));
        // The id is that of the sleep, not of the shell. Stopping the shell alone would leave it
        // running, and 10 seconds is well below the 30 it would last by itself.
        QVERIFY2(QTest::qWaitFor([&] { return !alive(child.pid); }, 10000), "chdman's child outlived it");
        QCOMPARE(filesIn(program.diskFolder), files);
        if (existing)
            QCOMPARE(contents(target), QByteArray("old image"));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(program.dialogs.problems().isEmpty());
        // Returns before the checks below, which read widgets of the window that was just
        // destroyed.
        if (closeWindow) {
            QVERIFY(program.dialogs.boxes.isEmpty());
            return;
        }
        QCOMPARE(program.lastBox().icon, Icon::Information);
        QCOMPARE(program.lastBox().title, QStringLiteral("Information"));
        QCOMPARE(program.lastBox().text, aborted);
        QCOMPARE(enabledOwned(program), enabledBefore);
        QVERIFY(!cancel->isEnabled());
        QVERIFY(bar->currentMessage().isEmpty());
    }

    // Until a run ends only Cancel acts on the tab; then every field is back as it was, the geometry fields
    // that IDE disables included.
    void runOwnsTheTabUntilItEnds() {
        ChdProgram program;
        struct Gate {
            QSemaphore open;
            ~Gate() { open.release(); } // a failed test does not leave the run waiting
        } gate;
        // The run waits inside the double until the test opens the gate, and the time limit ends
        // it even if that never happens. The test can go on meanwhile because the run does not
        // hold up the window's thread.
        program.processes.onRun = [&gate](const host::ProcessSpec &spec) {
            gate.open.tryAcquire(1, 30000);
            return chdmanWriting("new image", success())(spec);
        };
        program.select("IDE", "100");
        program.widget<QLineEdit>("lineEdit_hdimagecreate")->setText("owned");
        const QStringList before = enabledOwned(program);
        // IDE leaves the cylinder field disabled, so a tab that simply enabled everything at the
        // end would fail the comparison with this list.
        QVERIFY(!before.contains("lineEdit_cyl"));
        auto *cancel = program.widget<QPushButton>("buttonchdcancel");

        // Clicked directly instead of through create, which comes back only after the run has
        // ended; here the checks must happen in between.
        program.widget<QPushButton>("buttonchd")->click();
        hdtools::ChdmanJob *job = program.runningJob();
        QVERIFY(job);
        QCOMPARE(enabledOwned(program), QStringList());
        QVERIFY(cancel->isEnabled());
        // Attached while the gate is still closed, so the end of the run cannot slip past before
        // anyone listens.
        QSignalSpy ended(job, &hdtools::ChdmanJob::finished);
        gate.open.release();
        QVERIFY(ended.wait(30000));

        QCOMPARE(enabledOwned(program), before);
        QVERIFY(!cancel->isEnabled());
        QCOMPARE(program.lastBox().text, "Hard Disk Image Created in " + program.image("owned"));
        QCOMPARE(contents(program.image("owned")), QByteArray("new image"));
        QVERIFY(program.dialogs.problems().isEmpty());
    }

private:
    // One waited chdman run with these arguments, writing beside the target, whose image replaced the target.
    static void checkRun(const ChdProgram &program, QStringList expected, const QString &target) {
        // A failed check returns from this helper only, and the calling test goes on; the failure
        // is recorded all the same.
        QCOMPARE(program.processes.calls.size(), 1);
        const host::ProcessSpec &spec = program.processes.calls.first().spec;
        QVERIFY(!program.processes.calls.first().detached);
        QCOMPARE(spec.program, kChdman);
        const QString output = outputOf(spec);
        // The output shares the target's folder but has another name, so the old image stays
        // untouched while the tool writes. The name is not known beforehand and is therefore taken
        // from the recorded call to fill the placeholder.
        QCOMPARE(QFileInfo(output).absolutePath(), program.diskFolder);
        QVERIFY(output != target);
        expected.replace(expected.indexOf("<out>"), output);
        QCOMPARE(spec.arguments, expected);
        QCOMPARE(contents(target), QByteArray("new image"));
        // The new content is in the target and the working file is gone, which together show that
        // it was moved into place and not copied.
        QVERIFY(!QFileInfo::exists(output));
        QCOMPARE(program.lastBox().icon, Icon::Information);
        QCOMPARE(program.lastBox().title, QStringLiteral("Information"));
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    static void checkOverwriteQuestion(const testing::FakeDialogs::Box &box) {
        QCOMPARE(box.title, QStringLiteral("Error: File already exist!"));
        QCOMPARE(box.text, QStringLiteral("Do you want to overwrite file?"));
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        // With No as the default, pressing Enter without reading does not cost the user an image.
        QCOMPARE(box.defaultButton, QMessageBox::No);
    }
};

// Creates the application object that the widgets need and runs the slots; the moc output is
// included below because the test class is declared in this source file.
QTEST_MAIN(HdtoolsHandlers)
#include "test_hdtools_handlers.moc"
