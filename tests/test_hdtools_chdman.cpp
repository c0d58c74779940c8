// The hard disk image tab with the real chdman of the emulator's tools: the images it makes are read back
// with "chdman info", in a disk folder whose path has blanks and shell characters.
#include "support/chd_program.h"
#include "support/form_driver.h"
#include "ui_brambix.h"
#include "ui_settings_page.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

using testing::ChdProgram;
using Icon = gui::Dialogs::Icon;

namespace {

// Each test fills in the tab's form through a started program, lets the real tool run to its end
// and then asks a second run of the tool what was written. The tab's choices go in through select,
// create and convert. Questions are answered from a queue filled beforehand, and results are read
// from the last recorded box. Checks on an image compare text of the tool's report, so they rest
// on its English wording and digit grouping.
const QString kTools = QStringLiteral("/usr/bin");

// A started program whose chdman runs for real.
struct RealChdProgram : ChdProgram {
    // The base class takes the tools folder. The recorder of process calls then passes each call
    // on to the real runner, so tests can still count calls while the program really runs.
    RealChdProgram() : ChdProgram(kTools) { processes.forward = host::realServices().processes; }
};

// What "chdman info" says about an image; empty when it is no readable CHD.
QString info(const QString &image) {
    host::ProcessSpec spec;
    spec.program = kTools + "/chdman";
    spec.arguments = QStringList{"info", "-i", image};
    const host::ProcessResult result = host::realServices().processes->run(spec, -1);
    // A failed run gives an empty string, in which no expected text is found, so a missing or
    // broken image fails the caller's checks without a check of its own here.
    return result.started && result.exitCode == 0 ? QString::fromLocal8Bit(result.standardOutput) : QString();
}

// The report groups digits by commas, so the locale is fixed to English whatever the machine uses:
// 100 MiB becomes "Logical size: 104,857,600 bytes".
QString logicalSize(qint64 bytes) {
    return "Logical size: " + QLocale(QLocale::English).toString(bytes) + " bytes";
}

// Takes the first word after the label, such as "none" or "zlib"; a report without that line gives
// an empty string, which matches neither.
QString compression(const QString &info) {
    return QRegularExpression("Compression:\\s+(\\S+)").match(info).captured(1);
}

} // namespace

class HdtoolsChdman : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot before the others and runs none of them if it fails, so a machine
    // without the tool gets one clear message.
    void initTestCase() {
        QVERIFY2(QFileInfo(kTools + "/chdman").isExecutable(), "chdman (Debian package mame-tools) is needed");
    }

    // The MFM rows pin the whole geometry, and their size is its product: 615 * 4 * 32 * 256 =
    // 20,152,320 bytes. The IDE and SCSI rows pin the sector size and the byte count, with the
    // 64-bit factor first.
    void createsImage_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("geometry"); // as the image's metadata gives it
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("MFM 20") << "MFM"
                                << "20"
                                << "CYLS:615,HEADS:4,SECS:32,BPS:256." << qint64(615 * 4 * 32 * 256);
        QTest::newRow("MFM 40") << "MFM"
                                << "40"
                                << "CYLS:820,HEADS:6,SECS:32,BPS:256." << qint64(820 * 6 * 32 * 256);
        QTest::newRow("IDE 100") << "IDE"
                                 << "100"
                                 << "BPS:512." << qint64(100) * 1024 * 1024;
        QTest::newRow("SCSI 50") << "SCSI"
                                 << "50"
                                 << "BPS:512." << qint64(50) * 1024 * 1024;
    }
    void createsImage() {
        QFETCH(QString, type);
        QFETCH(QString, size);
        QFETCH(QString, geometry);
        QFETCH(qint64, bytes);
        RealChdProgram program;
        program.select(type, size);
        // The name holds a blank, a command substitution, an ampersand and a semicolon. A shell
        // anywhere on the way would split or expand it, and the file name compared below would
        // differ.
        program.create("image $(x) & ;");

        QCOMPARE(program.lastBox().text, "Hard Disk Image Created in " + program.image("image $(x) & ;"));
        const QString read = info(program.image("image $(x) & ;"));
        QVERIFY2(read.contains(geometry), qPrintable(read));
        QVERIFY2(read.contains(logicalSize(bytes)), qPrintable(read));
        QCOMPARE(QDir(program.diskFolder).entryList(QDir::Files), QStringList{"image $(x) & ;.hd"});
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    void overwritesImage() {
        RealChdProgram program;
        program.select("IDE", "50");
        program.create("disk");
        // The first creation finds no file and asks nothing; this answer is for the second. The
        // sizes differ so that the report tells the images apart: 52,428,800 bytes before,
        // 104,857,600 after.
        program.dialogs.answers.enqueue(QMessageBox::Yes);
        program.select("IDE", "100");
        program.create("disk");

        QCOMPARE(program.lastBox().text, "Hard Disk Image Created in " + program.image("disk"));
        QVERIFY(info(program.image("disk")).contains(logicalSize(qint64(100) * 1024 * 1024)));
        QCOMPARE(QDir(program.diskFolder).entryList(QDir::Files), QStringList{"disk.hd"});
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    void convertsToUncompressed_data() {
        QTest::addColumn<bool>("compressedSource");
        QTest::addColumn<QString>("target");
        QTest::newRow("IDE image made here") << false << "converted";
        QTest::newRow("compressed image") << true << "converted";
        QTest::newRow("onto its own source") << true << "source";
    }
    void convertsToUncompressed() {
        QFETCH(bool, compressedSource);
        QFETCH(QString, target);
        RealChdProgram program;
        const QString source = program.image("source");
        const int bytes = 1024 * 1024;
        if (compressedSource) {
            QByteArray raw(bytes, '\0');
            // The bytes repeat after 251 steps, as 7 and 251 share no factor, so the data is not
            // all zeros yet compresses well.
            for (int i = 0; i < bytes; ++i)
                raw[i] = char((i * 7) % 251);
            QVERIFY(program.writeFile("raw.bin", raw));
            host::ProcessSpec spec{kTools + "/chdman",
                                   {"createhd", "-i", program.path("raw.bin"), "-c", "zlib", "-o", source},
                                   {},
                                   {},
                                   false};
            // The compressed source comes straight from the tool, past the tab, and its codec is
            // checked first; otherwise "none" after the conversion would prove nothing.
            QCOMPARE(host::realServices().processes->run(spec, -1).exitCode, 0);
            QCOMPARE(compression(info(source)), QStringLiteral("zlib"));
        } else {
            program.select("IDE", "50");
            program.create("source");
        }
        const qint64 expected = compressedSource ? bytes : qint64(50) * 1024 * 1024;
        // Drops the box left by creating the source, so that the boxes seen below belong to the
        // conversion.
        program.dialogs.clear();
        if (target == "source") // the overwrite question
            program.dialogs.answers.enqueue(QMessageBox::Yes);
        program.convert(source, target);

        QCOMPARE(program.lastBox().text, "Hard Disk Image Converted and saved in " + program.image(target));
        const QString read = info(program.image(target));
        QCOMPARE(compression(read), QStringLiteral("none"));
        QVERIFY2(read.contains(logicalSize(expected)), qPrintable(read));
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    void failedRunShowsFailureBox_data() {
        QTest::addColumn<bool>("convert");
        QTest::addColumn<QString>("failed");
        QTest::newRow("create in an unwritable folder") << false << "Hard Disk Image Creation Failed!";
        QTest::newRow("convert a file that is no image") << true << "Hard Disk Image Conversion Failed!";
    }
    void failedRunShowsFailureBox() {
        QFETCH(bool, convert);
        QFETCH(QString, failed);
        RealChdProgram program;
        // This one file serves both rows: as a source that is no image, and as a parent under
        // which no folder can be made. It lies outside the disk folder, which must be empty at the
        // end.
        QVERIFY(program.writeFile("plain file", "not a folder, not an image"));
        if (convert) {
            program.convert(program.path("plain file"), "target");
        } else {
            // Below a plain file nothing can be written, whoever runs the test.
            testing::settingsPage(program.window->form())->lineEditdiskdir->setText(program.path("plain file/disks"));
            program.select("IDE", "50");
            program.create("target");
        }

        // One call shows that the tool was started and failed by itself, rather than the tab
        // refusing the input beforehand.
        QCOMPARE(program.processes.calls.size(), 1);
        QCOMPARE(program.lastBox().icon, Icon::Warning);
        QCOMPARE(program.lastBox().title, QStringLiteral("Error!"));
        const QString text = program.lastBox().text;
        QVERIFY2(text.startsWith(failed + "\n\n") && text.contains("Fatal error"), qPrintable(text));
        QVERIFY(QDir(program.diskFolder).entryList(QDir::Files).isEmpty());
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    void missingChdmanNamesThePathTried() {
        RealChdProgram program;
        // The folder exists but is empty, so the start itself fails. The message must name this
        // path from the settings field, not the folder the program was started with; the system's
        // reason after the colon is left open.
        const QString tools = program.path("no tools here");
        QVERIFY(QDir().mkpath(tools));
        testing::settingsPage(program.window->form())->lineEditmtoolsdir->setText(tools);
        program.select("MFM", "5");
        program.create("target");

        QCOMPARE(program.lastBox().icon, Icon::Warning);
        const QString text = program.lastBox().text;
        QVERIFY2(text.startsWith("Hard Disk Image Creation Failed!\n\nCould not start " + tools + "/chdman: "),
                 qPrintable(text));
        QVERIFY(QDir(program.diskFolder).entryList(QDir::Files).isEmpty());
    }
};

QTEST_MAIN(HdtoolsChdman)
#include "test_hdtools_chdman.moc"
