// The catalog dialog's file buttons on real disk files in a temporary folder: files added from this computer
// (TIFILES, text, programs, by the chooser and by a drop) with the questions they raise, taken off both ways,
// renamed, deleted and protected; a full and a damaged disk left as they are; a disk in a running machine's
// drive emptied for the change and loaded again, through a double, through the window and with the real MAME.

#include "gui/dialogs/disk_catalog_dialog.h"
#include "gui/dialogs/disk_drives.h"
#include "gui/launch_bar/launch_bar.h"
#include "gui/launch_bar/running_emulators.h"
#include "live/channel.h"
#include "live/running_machine.h"
#include "media/disk_images.h"
#include "media/ti_files.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/live_mame.h"
#include "support/stand_in_roms.h"
#include "support/test_files.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

using gui::DiskCatalogDialog;

namespace {

constexpr int boundMs = 20000; // a bound for the dialog's work off its thread, never reached when it works

const QString ti994a = QStringLiteral("TI-99/4A Home Computer US");

// A TIFILES file of a program of `sectors` sectors, each filled with its number.
QByteArray tiFilesProgram(const QString &name, int sectors) {
    // The letters wrap after 26 sectors: sector 0 is filled with A, sector 25 with Z and sector 26
    // with A again. Neighbouring sectors differ, so a lost or swapped one shows in a comparison.
    QByteArray bytes;
    for (int s = 0; s < sectors; ++s)
        bytes += QByteArray(256, char('A' + s % 26));
    // The name travels inside the TIFILES bytes, apart from the name of the host file they are
    // saved under.
    return media::tiFilesBytes(media::programFile(bytes, name));
}

// The drives of running machines as a test sets them: each call recorded, each answered from the queue or,
// with none queued, at once as done.
class FakeDrives : public gui::DiskDrives {
public:
    // Returned whatever path is asked for, so the test decides which drives hold the disk.
    QList<Drive> held;
    QString notReady;         // the error holding() gives
    QStringList calls;        // "flop1 <- path" or "flop1 <- (empty)"
    QStringList answers;      // the error of each call in turn; "" for done
    bool answerLater = false; // on the loop's next turn, as a machine answers

    // An error comes with an empty list. A caller that looks at the list alone would take a
    // machine that can't tell yet for one without the disk.
    QList<Drive> holding(const QString &, QString *error) override {
        *error = notReady;
        return notReady.isEmpty() ? held : QList<Drive>();
    }
    // The call is recorded before it is answered, with the file's bare name, so that expected
    // calls don't depend on the temporary folder.
    void set(const Drive &drive, const QString &path, Done done) override {
        calls << drive.brief + " <- " + (path.isEmpty() ? QStringLiteral("(empty)") : QFileInfo(path).fileName());
        const QString error = answers.isEmpty() ? QString() : answers.takeFirst();
        // The error was taken from the queue at the call, not when the timer fires, so answers
        // keep the order of the calls. The lambda copies done and error because this function has
        // returned by the time it runs.
        if (answerLater)
            QTimer::singleShot(0, [done, error] { done(error); });
        else
            done(error);
    }
};

// A disk in a temporary folder and the dialog on it, the boxes answered by the test.
struct Disk {
    // The order of these members matters. The path is built from dir, and the dialog comes last so
    // that it is destroyed first, while the fake boxes and drives it points to still exist.
    QTemporaryDir dir;
    QString path;
    testing::FakeDialogs dialogs;
    FakeDrives drives;
    std::unique_ptr<DiskCatalogDialog> dialog;

    // A new SSSD disk WORK with `files` put on it first.
    explicit Disk(const QList<media::TiFile> &files = {}) : path(dir.filePath(QStringLiteral("work.dsk"))) {
        // The image is completed in memory and written once, then opened. The dialog thus starts
        // on a finished disk.
        QByteArray image = media::newDiskImage(media::newDiskFormats().first(), QStringLiteral("WORK"));
        if (!files.isEmpty())
            image = media::addFiles(image, files, media::OnExisting::Refuse).image;
        testing::writeTestFile(path, image);
        open();
    }
    // Called again by a test that has replaced the file behind the dialog's back: a new dialog
    // reads the path afresh.
    void open() {
        dialog = std::make_unique<DiskCatalogDialog>(path, &dialogs, &drives);
        dialog->show();
    }
    // Files of this computer go in a folder of their own beside the disk image, so their names
    // can't collide with work.dsk.
    QString host(const QString &name, const QByteArray &bytes) const {
        const QString file = dir.filePath(QStringLiteral("host/") + name);
        testing::writeTestFile(file, bytes);
        return file;
    }
    // A misspelled name ends the program with that name in the message, where a null pointer would
    // crash without one.
    template <class W> W *widget(const QString &name) const {
        W *found = dialog->findChild<W *>(name);
        if (!found)
            qFatal("no widget %s", qPrintable(name));
        return found;
    }
    QPushButton *button(const QString &name) const { return widget<QPushButton>(name); }
    QTableWidget *files() const { return widget<QTableWidget>(QStringLiteral("catalogFiles")); }
    QString status() const { return widget<QLabel>(QStringLiteral("catalogStatus"))->text(); }
    // The names the table shows, in its order.
    QStringList shown() const {
        QStringList names;
        for (int row = 0; row < files()->rowCount(); ++row)
            names << files()->item(row, DiskCatalogDialog::Name)->text();
        return names;
    }
    // Replaces the selection by the rows with these names. A name the table does not show is
    // passed over silently. Whole rows are selected because selectedRows() counts a row only when
    // it is selected in full.
    void select(const QStringList &names) const {
        files()->clearSelection();
        for (int row = 0; row < files()->rowCount(); ++row)
            if (names.contains(files()->item(row, DiskCatalogDialog::Name)->text()))
                files()->selectionModel()->select(files()->model()->index(row, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Clicks the button and waits for the work it started to end.
    bool click(const QString &name) const {
        // The boxes a click raises are answered from the queues, so answers have to be queued
        // before it. A disabled button does nothing and this still returns true, which is why
        // callers check the outcome as well. False means the work did not end within the bound.
        button(name)->click();
        return QTest::qWaitFor([this] { return !dialog->isBusy(); }, boundMs);
    }
    // The chooser for several files takes a single queued answer, with the paths joined by line
    // ends.
    bool add(const QStringList &hostFiles) {
        dialogs.fileAnswers << hostFiles.join('\n');
        return click(QStringLiteral("buttonaddfiles"));
    }
    // Reads the image file anew, so it tells what was really written and not what the table shows.
    // It is empty for a name the disk lacks, and callers that dereference it rely on the file
    // being there.
    std::optional<media::TiFile> onDisk(const QString &name) const {
        QString error;
        return media::fileOnDisk(testing::readTestFile(path), name, &error);
    }
    QStringList problems() const { return dialogs.problems(); }
};

// The empty line and the line end at the close are there to be lost: a conversion to records and
// back has to return both.
const QByteArray readme = "Brambix test disk\nSecond line\n\nFourth, after an empty one\n";

} // namespace

class TestGuiDiskFiles : public QObject {
    Q_OBJECT

private slots:
    void addsTiFilesAndText();
    void asksOnlyTheNamesThatClash();
    void asksAboutWhatIsNoPlainFile_data();
    void asksAboutWhatIsNoPlainFile();
    void asksAboutANameOnTheDisk_data();
    void asksAboutANameOnTheDisk();
    void extractsBothWays();
    void renamesProtectsDeletes();
    void dropAddsFiles();
    void fullDiskIsLeftAsItIs();
    void damagedDiskIsNotChanged_data();
    void damagedDiskIsNotChanged();
    void runningMachineDrive_data();
    void runningMachineDrive();
    void runningDrivesFindTheDisk();
    void runningMachineThroughTheWindow();
    void runningMameTakesTheDiskBack();
};

// One file brings its TI name along and one has to be given a name, and both go on in a single
// change. The result is checked in the table, in the status line and in the image read back.
void TestGuiDiskFiles::addsTiFilesAndText() {
    Disk d;
    // Nothing is selected on an empty disk, so there is nothing to take off.
    QVERIFY(!d.button("buttonextract")->isEnabled());
    const QString parsec = d.host("parsec.tfi", tiFilesProgram("PARSEC", 3));
    const QString text = d.host("read me.txt", readme);
    // The text file comes alone among the files without a TI name: its name is asked, the one offered first.
    d.dialogs.textAnswers << QStringLiteral("README");
    QVERIFY(d.add({parsec, text}));
    QCOMPARE(d.dialogs.fileDialogs.first().kind, QStringLiteral("open files"));
    // The name offered is made from the host name: the extension goes, letters become capitals and
    // the space an underscore. The name typed, README, is the one used.
    QCOMPARE(d.dialogs.textStarts, QStringList{"READ_ME"});
    QCOMPARE(d.shown(), (QStringList{"PARSEC", "README"}));
    QCOMPARE(d.files()->item(1, DiskCatalogDialog::Type)->text(), QStringLiteral("DIS/VAR"));
    QCOMPARE(d.files()->item(1, DiskCatalogDialog::RecordLength)->text(), QStringLiteral("80"));
    QCOMPARE(d.status(), QStringLiteral("Added PARSEC, README."));
    // The new files are selected, the counts are the file's.
    QCOMPARE(d.files()->selectionModel()->selectedRows().size(), 2);
    // The counts in the label have to match a catalog read from the file now, which fails if the
    // dialog still shows those from before the change.
    const media::DiskCatalog c = media::readDiskCatalog(d.path);
    QCOMPARE(d.widget<QLabel>("catalogSectors")->text(),
             QStringLiteral("%1 used, %2 free").arg(c.usedSectors).arg(c.freeSectors));
    QCOMPARE(c.files.size(), 2);
    QVERIFY(c.problems.isEmpty());
    QCOMPARE(media::disVarText(*d.onDisk("README")), readme);
    // Turned back into TIFILES bytes, the file equals the one on this computer to the last byte,
    // header included.
    QCOMPARE(media::tiFilesBytes(*d.onDisk("PARSEC")), testing::readTestFile(parsec));
    QVERIFY2(d.problems().isEmpty(), qPrintable(d.problems().join('\n')));
}

// Of several files, each takes the name offered; the second to be offered README is asked another.
void TestGuiDiskFiles::asksOnlyTheNamesThatClash() {
    Disk d;
    // The first answer is refused for its dot, and the second is taken.
    d.dialogs.textAnswers << QStringLiteral("README.2") << QStringLiteral("README2");
    QVERIFY(d.add({d.host("readme.txt", readme), d.host("readme.md", "# Notes\n"), d.host("notes", "a\n")}));
    // Both readme.txt and readme.md lead to README. The first in the list takes it without a
    // question, so it is the second that has to give way.
    QCOMPARE(d.dialogs.textDialogs.first().second,
             QStringLiteral("Another file added now is named README.\nName on the disk for readme.md:"));
    // After a bad answer the reason replaces the sentence about the clash, and the question itself
    // stays the same.
    QCOMPARE(d.dialogs.textDialogs.last().second,
             media::tiNameProblem("README.2") + QStringLiteral("\nName on the disk for readme.md:"));
    // The table lists by name and not in the order of adding, where notes came last.
    QCOMPARE(d.shown(), (QStringList{"NOTES", "README", "README2"}));
    QCOMPARE(media::disVarText(*d.onDisk("README2")), QByteArray("# Notes\n"));
    QVERIFY2(d.problems().isEmpty(), qPrintable(d.problems().join('\n')));
}

void TestGuiDiskFiles::asksAboutWhatIsNoPlainFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("answer");    // of Split / Add as PROGRAM, Skip, Cancel
    QTest::addColumn<QString>("asked"); // in the question
    QTest::addColumn<QString>("type");  // of the file added; empty: none
    // The second line has 100 characters and a DIS/VAR 80 record holds 80, so splitting makes it a
    // record of 80 and one of 20.
    const QByteArray longLine = "short\n" + QByteArray(100, 'x') + "\nend\n";
    // The zero byte and the other control bytes keep this from passing as text. It has 606 bytes,
    // which is no whole number of sectors.
    const QByteArray binary = QByteArray::fromHex("00ff10e5a000") + QByteArray(600, '\x01');
    QTest::newRow("long line split") << longLine << 0 << "Line 2 has 100 characters"
                                     << "DIS/VAR";
    // The same bytes as in the row before raise the same box, so the two rows check two parts of
    // one text.
    QTest::newRow("long line skipped") << longLine << 1 << "Split the long lines"
                                       << "";
    QTest::newRow("binary as program") << binary << 0 << "neither a TIFILES file nor plain text"
                                       << "PROGRAM";
    QTest::newRow("binary cancelled") << binary << 2 << "Add it as a PROGRAM file anyway?"
                                      << "";
}

void TestGuiDiskFiles::asksAboutWhatIsNoPlainFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, answer);
    QFETCH(QString, asked);
    QFETCH(QString, type);
    Disk d;
    const QByteArray before = testing::readTestFile(d.path);
    // The index means the same for both questions: 0 adds the file, 1 skips it and 2 cancels.
    d.dialogs.choiceAnswers << answer;
    // A name is asked just for a file that goes on the disk, so a skipped or cancelled one gets no
    // answer queued.
    if (answer == 0)
        d.dialogs.textAnswers << QStringLiteral("ODD");
    QVERIFY(d.add({d.host("odd.bin", bytes)}));
    QCOMPARE(d.dialogs.boxes.size(), 1);
    QVERIFY2(d.dialogs.boxes.first().text.contains(asked), qPrintable(d.dialogs.boxes.first().text));
    if (type.isEmpty()) {
        QCOMPARE(d.shown(), QStringList());
        QCOMPARE(testing::readTestFile(d.path), before);
        // Either wording will do for either answer. What counts is that the disk kept its bytes,
        // checked above.
        QVERIFY(d.status().startsWith("Nothing was added") || d.status().startsWith("Skipped"));
    } else {
        QCOMPARE(d.shown(), QStringList{"ODD"});
        const media::TiFile file = *d.onDisk("ODD");
        QCOMPARE(file.type, type);
        // A program fills whole sectors, so its data may run past the 606 bytes given and just
        // that many are compared. For the split text the line ends are dropped on both sides,
        // since the split adds one within the 100 characters.
        if (type == "PROGRAM")
            QCOMPARE(file.data.left(bytes.size()), bytes);
        else // split: the long line in records of 80, nothing lost
            QCOMPARE(QString(*media::disVarText(file)).remove('\n'), QString(bytes).remove('\n'));
    }
    QVERIFY2(d.problems().isEmpty(), qPrintable(d.problems().join('\n')));
}

void TestGuiDiskFiles::asksAboutANameOnTheDisk_data() {
    QTest::addColumn<int>("answer"); // Replace, Skip, Cancel
    QTest::addColumn<bool>("replaced");
    QTest::newRow("replace") << 0 << true;
    QTest::newRow("skip") << 1 << false;
    QTest::newRow("cancel") << 2 << false;
}

void TestGuiDiskFiles::asksAboutANameOnTheDisk() {
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    // The file on the disk has 2 sectors and the one added has 5, so the sector count alone tells
    // which of them is there afterwards.
    Disk d({*media::readTiFiles(tiFilesProgram("PARSEC", 2)).file});
    const QByteArray before = testing::readTestFile(d.path);
    d.dialogs.choiceAnswers << answer;
    // The name comes from the TIFILES file and is valid, so no text answer is queued and the clash
    // is the one thing to ask about.
    QVERIFY(d.add({d.host("PARSEC", tiFilesProgram("PARSEC", 5))}));
    QCOMPARE(d.dialogs.boxes.size(), 1);
    QCOMPARE(d.dialogs.boxes.first().text, QStringLiteral("The disk holds a file PARSEC already. Replace it?"));
    QCOMPARE(d.dialogs.boxes.first().choices, (QStringList{"Replace", "Skip", "Cancel"}));
    QCOMPARE(d.onDisk("PARSEC")->sectors(), replaced ? 5 : 2);
    // Skip and Cancel leave the image identical byte for byte, not just with the same file in it.
    if (!replaced)
        QCOMPARE(testing::readTestFile(d.path), before);
    QCOMPARE(d.files()->item(0, DiskCatalogDialog::Sectors)->text(), QString::number(replaced ? 5 : 2));
    QVERIFY2(d.problems().isEmpty(), qPrintable(d.problems().join('\n')));
}

// Three rounds on one disk: into an empty folder, over a file that is kept, and over a folder that
// can't be replaced.
void TestGuiDiskFiles::extractsBothWays() {
    const QByteArray parsec = tiFilesProgram("PARSEC", 3);
    // The slash in READ/ME is allowed in a TI name but would separate folders on this computer, so
    // extraction has to change it.
    Disk d({*media::readTiFiles(parsec).file,
            *media::textAsDisVar80(readme, QStringLiteral("READ/ME"), media::LongLines::Refuse).file});
    const QString out = d.dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    d.select({"PARSEC", "READ/ME"});
    // The folder is asked for with a file box and the form of the files with a choice, each
    // answered from its own queue.
    d.dialogs.fileAnswers << out;
    d.dialogs.choiceAnswers << 2; // both
    QVERIFY(d.click("buttonextract"));
    QCOMPARE(d.dialogs.boxes.first().choices, (QStringList{"TIFILES", "Plain text", "Both", "Cancel"}));
    // PARSEC is a program without a text form and gives one file even for Both. READ/ME gives a
    // TIFILES file and a text, which makes three.
    QCOMPARE(d.status(), QStringLiteral("Extracted 3 files to %1.").arg(out));
    // The host name is made safe; the TIFILES file goes back on a disk as it was.
    QCOMPARE(testing::folderTree(out), (QStringList{"PARSEC", "READ_ME", "READ_ME.txt"}));
    QCOMPARE(testing::readTestFile(out + "/PARSEC"), parsec);
    QCOMPARE(testing::readTestFile(out + "/READ_ME.txt"), readme);
    const media::TiFileRead back = media::readTiFiles(testing::readTestFile(out + "/READ_ME"));
    QVERIFY2(back.file, qPrintable(back.error));
    // The records come back unchanged, although the host file is named READ_ME.
    QCOMPARE(back.file->data, d.onDisk("READ/ME")->data);

    // Again, as text only: the file there is asked about and kept when skipped.
    QVERIFY(testing::writeTestFile(out + "/READ_ME.txt", "mine"));
    d.select({"READ/ME"});
    d.dialogs.fileAnswers << out;
    d.dialogs.choiceAnswers << 1 << 1; // plain text; skip the one there
    QVERIFY(d.click("buttonextract"));
    QCOMPARE(d.dialogs.boxes.last().text,
             QStringLiteral("A file of this name is already there: READ_ME.txt. Replace?"));
    QCOMPARE(testing::readTestFile(out + "/READ_ME.txt"), QByteArray("mine"));
    // The one file wanted was skipped, so the status does not claim an extraction.
    QCOMPARE(d.status(), QStringLiteral("Nothing was extracted."));

    // A folder in the way of one file, replaced when asked: that one fails with its reason, the others are
    // written, and no scratch file is left behind.
    const QString way = d.dir.filePath(QStringLiteral("way"));
    // Writing a file below PARSEC makes PARSEC a folder, and one that is not empty, so no file can
    // take its place.
    QVERIFY(testing::writeTestFile(way + "/PARSEC/keep", "kept"));
    QVERIFY(testing::writeTestFile(way + "/READ_ME", "old"));
    d.select({"PARSEC", "READ/ME"});
    d.dialogs.fileAnswers << way;
    // Both names are taken in this folder, and one answer to Replace covers the two.
    d.dialogs.choiceAnswers << 0 << 0; // TIFILES; replace
    QVERIFY(d.click("buttonextract"));
    // The count covers what was written, 1 of 2, and the file that failed follows with its reason.
    // One failure does not stop the rest.
    QVERIFY2(d.status().startsWith(QStringLiteral("Extracted 1 file to %1. PARSEC: ").arg(way)),
             qPrintable(d.status()));
    // The listing is complete, so a temporary file left by the failed replacement would show here.
    QCOMPARE(testing::folderTree(way), (QStringList{"PARSEC", "PARSEC/keep", "READ_ME"}));
    QCOMPARE(testing::readTestFile(way + "/PARSEC/keep"), QByteArray("kept"));
    QCOMPARE(media::readTiFiles(testing::readTestFile(way + "/READ_ME")).file->data, d.onDisk("READ/ME")->data);
    QVERIFY2(d.problems().isEmpty(), qPrintable(d.problems().join('\n')));
}

void TestGuiDiskFiles::renamesProtectsDeletes() {
    // Two files, so that the tests below can tell an action on the selected one from an action on
    // the whole disk.
    Disk d({*media::readTiFiles(tiFilesProgram("PARSEC", 2)).file, *media::readTiFiles(tiFilesProgram("ZAP", 1)).file});
    QVERIFY(!d.button("buttonrename")->isEnabled());
    d.select({"PARSEC", "ZAP"});
    QVERIFY(!d.button("buttonrename")->isEnabled()); // one at a time
    d.select({"PARSEC"});
    // A name the TI rules refuse is asked again, the reason beside it.
    d.dialogs.textAnswers << QStringLiteral("GAME.1") << QStringLiteral("GAME1");
    QVERIFY(d.click("buttonrename"));
    // The second box starts with the refused text, not with the old name, so it can be corrected.
    QCOMPARE(d.dialogs.textStarts, (QStringList{"PARSEC", "GAME.1"}));
    QCOMPARE(d.dialogs.textDialogs.last().second,
             media::tiNameProblem("GAME.1") + QStringLiteral("\nNew name for PARSEC:"));
    QCOMPARE(d.shown(), (QStringList{"GAME1", "ZAP"}));
    QCOMPARE(d.status(), QStringLiteral("Renamed PARSEC to GAME1."));

    // The file is selected by its new name, the one the refilled table shows.
    d.select({"GAME1", "ZAP"});
    // The caption follows the selection: neither file is protected yet, so the button offers to
    // protect. The ampersand marks the shortcut key and is part of the text.
    QCOMPARE(d.button("buttonprotect")->text(), QStringLiteral("&Protect"));
    QVERIFY(d.click("buttonprotect"));
    QCOMPARE(d.status(), QStringLiteral("Protected GAME1, ZAP."));
    QVERIFY(d.onDisk("GAME1")->isProtected && d.onDisk("ZAP")->isProtected);
    QCOMPARE(d.files()->item(1, DiskCatalogDialog::Protected)->text(), QStringLiteral("yes"));
    // The test has not selected anything anew, yet the button now offers the reverse for the two
    // files just protected.
    QCOMPARE(d.button("buttonprotect")->text(), QStringLiteral("Un&protect"));

    // A protected file is not deleted; the disk says why and stays as it was.
    const QByteArray protectedDisk = testing::readTestFile(d.path);
    d.select({"ZAP"});
    // Yes is queued because the question comes first and the refusal after it, when the change to
    // the disk is tried.
    d.dialogs.answers << QMessageBox::Yes;
    QVERIFY(d.click("buttondelete"));
    QVERIFY2(d.status().startsWith("Nothing was changed: File ZAP is protected"), qPrintable(d.status()));
    QCOMPARE(testing::readTestFile(d.path), protectedDisk);

    // The same button now takes the protection off, for ZAP alone. GAME1 stays protected to the
    // end of the test.
    d.select({"ZAP"});
    QVERIFY(d.click("buttonprotect"));
    QCOMPARE(d.status(), QStringLiteral("Unprotected ZAP."));
    d.select({"ZAP"});
    d.dialogs.answers << QMessageBox::No;
    // A declined deletion keeps the selection as well as the file, so the next click needs no new
    // select().
    QVERIFY(d.click("buttondelete"));
    QCOMPARE(d.shown(), (QStringList{"GAME1", "ZAP"}));
    d.dialogs.answers << QMessageBox::Yes;
    QVERIFY(d.click("buttondelete"));
    // With No as the default, pressing Enter without reading does not delete a file.
    QCOMPARE(d.dialogs.boxes.last().defaultButton, QMessageBox::No);
    QCOMPARE(d.shown(), QStringList{"GAME1"});
    QCOMPARE(d.status(), QStringLiteral("Deleted ZAP."));
    const media::DiskCatalog c = media::readDiskCatalog(d.path);
    QCOMPARE(c.files.size(), 1);
    QVERIFY(c.problems.isEmpty());
    QVERIFY2(d.problems().isEmpty(), qPrintable(d.problems().join('\n')));
}

// The events are sent straight to the dialog, so no real drag by the window system is needed.
void TestGuiDiskFiles::dropAddsFiles() {
    Disk d;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(d.host("PARSEC", tiFilesProgram("PARSEC", 1))),
                  QUrl::fromLocalFile(d.host("ZAP", tiFilesProgram("ZAP", 1)))});
    const QPoint at = d.files()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() returns after the dialog has handled the event, so its answer can be read on the
    // next line.
    QCoreApplication::sendEvent(d.dialog.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(d.dialog.get(), &drop);
    // The drop starts the same kind of work as the button, and that may still run when the event
    // has been handled.
    QVERIFY(QTest::qWaitFor([&] { return !d.dialog->isBusy(); }, boundMs));
    QCOMPARE(d.shown(), (QStringList{"PARSEC", "ZAP"}));
    // A link is no file of this computer's disk.
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/game.tfi"))});
    QDragEnterEvent refused(at, Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    // Cleared by hand, so that an acceptance could come from the dialog alone.
    refused.setAccepted(false);
    QCoreApplication::sendEvent(d.dialog.get(), &refused);
    QVERIFY(!refused.isAccepted());
    QVERIFY2(d.problems().isEmpty(), qPrintable(d.problems().join('\n')));
}

void TestGuiDiskFiles::fullDiskIsLeftAsItIs() {
    Disk d;
    const QByteArray before = testing::readTestFile(d.path);
    // An SSSD disk has 358 sectors free: 400 and its descriptor do not fit.
    QVERIFY(d.add({d.host("BIG", tiFilesProgram("BIG", 400)), d.host("SMALL", tiFilesProgram("SMALL", 1))}));
    QVERIFY2(d.status().startsWith("Nothing was changed: The disk lacks room"), qPrintable(d.status()));
    QCOMPARE(testing::readTestFile(d.path), before);
    QCOMPARE(d.shown(), QStringList());
    QVERIFY2(d.problems().isEmpty(), qPrintable(d.problems().join('\n')));
}

void TestGuiDiskFiles::damagedDiskIsNotChanged_data() {
    QTest::addColumn<bool>("trackDump"); // else damage the catalog lists
    QTest::addColumn<QString>("locked");
    QTest::addColumn<bool>("extract");
    QTest::newRow("damaged") << false << "The disk is damaged" << true;
    // Here README's chain is complete, so it is the kind of image that locks the disk and not
    // damage.
    QTest::newRow("track dump") << true << "This disk is a track dump" << false;
}

void TestGuiDiskFiles::damagedDiskIsNotChanged() {
    QFETCH(bool, trackDump);
    QFETCH(QString, locked);
    QFETCH(bool, extract);
    // README's data chain holds one sector of its two: damage the catalog lists.
    QByteArray image = testing::diskWith({testing::tiFile("PARSEC", 0x01, 0, 2, 0x20, 0, {{10, 2}}),
                                          testing::tiFile("README", 0x80, 80, 2, 0x40, 2, {{31, trackDump ? 2 : 1}})},
                                         1);
    // Disk opens its dialog on a good image first. The bytes are replaced afterwards, and the call
    // of open() below makes a dialog that reads the new ones.
    Disk d;
    QVERIFY(testing::writeTestFile(d.path, image));
    if (trackDump) {
        QString output;
        // The sector image moves aside so that the track dump can be written under the path the
        // dialog opens.
        QVERIFY(QFile::rename(d.path, d.path + ".sectors"));
        QVERIFY2(testing::convertToTrackDump(d.path + ".sectors", d.path, &output), qPrintable(output));
        // From here on the track dump is what has to stay unchanged, so the final comparison uses
        // its bytes.
        image = testing::readTestFile(d.path);
    }
    d.open();
    QCOMPARE(d.shown(), (QStringList{"PARSEC", "README"}));
    // With a file selected, the buttons that need a selection are off because of the lock and not
    // for want of one.
    d.select({"PARSEC"});
    for (const char *name : {"buttonaddfiles", "buttonrename", "buttondelete", "buttonprotect"})
        QVERIFY2(!d.button(name)->isEnabled(), name);
    auto *lockedLabel = d.widget<QLabel>("catalogLocked");
    QVERIFY(!lockedLabel->isHidden());
    QVERIFY2(lockedLabel->text().startsWith(locked), qPrintable(lockedLabel->text()));
    // What can be read off a damaged sector dump is still taken off.
    QCOMPARE(d.button("buttonextract")->isEnabled(), extract);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(d.host("ZAP", tiFilesProgram("ZAP", 1)))});
    // A drop is a second way to add files, so it has to be closed along with the button. It is
    // refused as the drag enters, before anything can be dropped.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QCoreApplication::sendEvent(d.dialog.get(), &enter);
    QVERIFY(!enter.isAccepted());
    QCOMPARE(testing::readTestFile(d.path), image);
    QVERIFY2(d.problems().isEmpty(), qPrintable(d.problems().join('\n')));
}

void TestGuiDiskFiles::runningMachineDrive_data() {
    QTest::addColumn<int>("drives");          // holding the disk: DSK1, DSK2
    QTest::addColumn<QString>("notReady");    // the drives' error before anything is asked
    QTest::addColumn<QStringList>("answers"); // the drive's answer to each call
    QTest::addColumn<int>("sectors");         // of the file added: 400 does not fit
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("status");
    const QString system = QStringLiteral("DSK1 of the running TI-99/4A Home Computer US");
    // The order is the point: the drive is emptied, the image is changed, and the drive gets the
    // disk back.
    QTest::newRow("emptied and loaded again")
        << 1 << "" << QStringList() << 1 << QStringList{"flop1 <- (empty)", "flop1 <- work.dsk"} << true
        << "Added ZAP. " + system + " was emptied for the change and holds WORK (work.dsk) again.";
    // A drive that was not emptied still has the disk in use, so the image is not written and
    // there is nothing to load again.
    QTest::newRow("drive refuses to empty")
        << 1 << "" << QStringList{"MAME: busy"} << 1 << QStringList{"flop1 <- (empty)"} << false
        << "Nothing was changed: " + system + " could not be emptied for the change (MAME: busy).";
    // The change was already written when the drive refused the disk, so it stands. The status
    // reports both and tells the user how to load the disk.
    QTest::newRow("drive does not take it back")
        << 1 << "" << QStringList{"", "MAME: no"} << 1 << QStringList{"flop1 <- (empty)", "flop1 <- work.dsk"} << true
        << "Added ZAP. " + system + " was emptied for the change but did not take the disk again: " + system +
               ": MAME: no. Load it from the floppy row.";
    // The error comes from looking for the drives, before any of them is touched, so there are no
    // calls.
    QTest::newRow("machine not ready") << 1 << "The running X has not told yet" << QStringList() << 1 << QStringList()
                                       << false << "Nothing was changed: The running X has not told yet";
    // The undo covers the drives that were emptied: flop1 is loaded again, while flop2 kept its
    // disk and gets no second call.
    QTest::newRow("second drive refuses: the first gets the disk back")
        << 2 << "" << QStringList{"", "MAME: busy"} << 1
        << QStringList{"flop1 <- (empty)", "flop2 <- (empty)", "flop1 <- work.dsk"} << false
        << "Nothing was changed: DSK2 of the running TI-99/4A Home Computer US could not be emptied for the change "
           "(MAME: busy).";
    // 400 sectors do not fit in the 358 free, and this is found before the drive is emptied. A
    // change that can't succeed does not disturb the running machine.
    QTest::newRow("refused change leaves the drive alone")
        << 1 << "" << QStringList() << 400 << QStringList() << false << "Nothing was changed: The disk lacks room";
}

void TestGuiDiskFiles::runningMachineDrive() {
    QFETCH(int, drives);
    QFETCH(QString, notReady);
    QFETCH(QStringList, answers);
    QFETCH(int, sectors);
    QFETCH(QStringList, calls);
    QFETCH(bool, changed);
    QFETCH(QString, status);
    Disk d;
    const QByteArray before = testing::readTestFile(d.path);
    // A plain QObject is enough as the machine, because FakeDrives does not look into it.
    QObject machine;
    for (int drive = 1; drive <= drives; ++drive)
        d.drives.held << gui::DiskDrives::Drive{&machine, ti994a, QStringLiteral("flop%1").arg(drive)};
    d.drives.notReady = notReady;
    d.drives.answers = answers;
    // The answers arrive on a later turn of the event loop, so the dialog has to stay busy between
    // the calls, as with a real machine.
    d.drives.answerLater = true;
    QVERIFY(d.add({d.host("ZAP", tiFilesProgram("ZAP", sectors))}));
    // Some rows give just the beginning of the sentence, so the start is compared.
    QVERIFY2(d.status().startsWith(status), qPrintable(d.status()));
    QCOMPARE(d.drives.calls, calls);
    QCOMPARE(testing::readTestFile(d.path) != before, changed);
    QCOMPARE(d.shown(), changed ? QStringList{"ZAP"} : QStringList());
    QVERIFY2(d.problems().isEmpty(), qPrintable(d.problems().join('\n')));
}

// The real drives of a machine: before its first report its command names what it holds, after it the report;
// the disk is found by any name that leads to it.
void TestGuiDiskFiles::runningDrivesFindTheDisk() {
    QTemporaryDir dir;
    const QString disk = dir.filePath("work.dsk"), other = dir.filePath("other.dsk"), link = dir.filePath("link.dsk");
    // The contents are no disk image. Finding a drive goes by the file's path, so the files need
    // to exist but not to be readable as disks.
    QVERIFY(testing::writeTestFile(disk, "disk") && testing::writeTestFile(other, "other"));
    QVERIFY(QFile::link(disk, link));
    QString error;
    std::unique_ptr<live::Channel> channel = live::Channel::open({dir.path()}, &error);
    QVERIFY2(channel, qPrintable(error));
    // Taken now, because the channel is moved into the machine on the next line and can't be asked
    // afterwards.
    const QString folder = channel->folder();
    live::RunningMachine machine(ti994a, std::move(channel));
    // The command puts the disk in flop1. The report below puts it in flop2, so the result shows
    // which of the two was used.
    machine.setStartedArguments({"mame", "ti99_4a", "-flop1", disk});
    gui::RunningDrives drives([&machine] { return QList<live::RunningMachine *>{&machine}; });

    // A disk the command does not name gives an empty list without an error: this machine does not
    // stand in the way of a change.
    QVERIFY(drives.holding(other, &error).isEmpty());
    QVERIFY(error.isEmpty());
    // The list is empty here too, but with an error, since the command names this disk under its
    // real path and the machine has not confirmed it yet.
    QVERIFY(drives.holding(link, &error).isEmpty());
    QVERIFY2(error.startsWith("The running " + ti994a + " has not told yet"), qPrintable(error));

    QVERIFY(testing::writeTestFile(folder + "/hello.part", "brambix-live 1\nnotifier register_frame_done\npaused 0\n"
                                                           "image\t:ioport:peb:slot8:tifdc:1:525dd\tflop2\t" +
                                                               disk.toUtf8() + "\n"));
    // The file is written under another name and then renamed, so the reader can't catch it half
    // written.
    QVERIFY(QFile::rename(folder + "/hello.part", folder + "/hello"));
    QVERIFY(QTest::qWaitFor([&machine] { return machine.isReady(); }, boundMs));
    // Still holds the message from before the report, which would spoil the check after the next
    // call.
    error.clear();
    const QList<gui::DiskDrives::Drive> held = drives.holding(link, &error);
    QVERIFY(error.isEmpty());
    QCOMPARE(held.size(), 1);
    // flop2 in the report becomes DSK2, so the report has taken over from the command, which said
    // flop1.
    QCOMPARE(held.first().text(), "DSK2 of the running " + ti994a);
    QVERIFY(drives.holding(other, &error).isEmpty());
}

// The window's own drives: a machine launched from the form with the disk in DSK1, the test playing its
// script's part; the catalog opened from the row, and the row's tip counting the files after.
void TestGuiDiskFiles::runningMachineThroughTheWindow() {
    testing::TestProgram p;
    Main &w = p.start();
    QDir().mkpath(p.path("emu"));
    testing::putInForce(w, &host::Settings::mmdir, p.path("emu"));
    testing::putInForce(w, &host::Settings::mexec, "/usr/games/mame");
    p.waits.bridgeDelayMs = 0;
    QVERIFY(testing::pick(p.widget<QComboBox>("comborom"), ti994a));
    // The controller has to be chosen before the disk is entered: without one the floppy rows are
    // closed and their text is cleared.
    QVERIFY(testing::pick(p.widget<QComboBox>("comboslot8"), "TI-99 Standard DS/SD Disk Controller Card"));
    const QString disk = p.path("disks/work.dsk");
    QDir().mkpath(p.path("disks"));
    QVERIFY(media::writeNewDisk(disk, media::newDiskFormats().first(), "WORK", false).ok);
    p.widget<QLineEdit>("lineEditdsk1")->setText(disk);
    // Lets the row bring its tip up to date. The tip's 0 files are the starting point for the
    // count at the end.
    QCoreApplication::processEvents();
    QVERIFY(p.widget<QLineEdit>("lineEditdsk1")->toolTip().endsWith("Volume WORK, 0 files"));

    testing::click(p.widget<QPushButton>("buttonlaunch"));
    QString folder;
    // The window hands the machine its live folder in the environment, and the test reads it there
    // to play the script. The 13 characters skipped are the length of BRAMBIX_LIVE= with its
    // equals sign.
    for (const QString &entry : p.processes.calls.last().spec.environment)
        if (entry.startsWith("BRAMBIX_LIVE="))
            folder = entry.mid(13);
    QVERIFY(!folder.isEmpty());
    const QString tag = ":ioport:peb:slot8:tifdc:0:525dd";
    // Written under a .part name and renamed when complete, so the window doesn't read half a
    // message. QFile::rename() does not replace a file, so this fails if an earlier message of
    // that name is still there.
    auto put = [&folder](const QString &name, const QByteArray &text) {
        QVERIFY(testing::writeTestFile(folder + "/" + name + ".part", text));
        QVERIFY(QFile::rename(folder + "/" + name + ".part", folder + "/" + name));
    };
    // The machine's state as the script reports it, with an empty file name for an empty drive.
    // Both values go in with one arg() call, so a percent sign in the path is not taken for a
    // place to fill.
    auto report = [&tag](const QString &flop1) {
        return QString("paused 0\nimage\t%1\tflop1\t%2\ncard\t:ioport\tpeb\ncard\t:ioport:peb:slot8\ttifdc\n")
            .arg(tag, flop1)
            .toUtf8();
    };
    put("hello", "brambix-live 1\nnotifier register_frame_done\n" + report(disk));
    // value(0) gives null while the list is empty, so the wait can begin before the machine is
    // listed.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return w.launchBar().running().machines().value(0) && w.launchBar().running().machines().first()->isReady();
        },
        boundMs));
    // Each request answered as the script answers it; the requests, in order.
    QStringList requests;
    QTimer script;
    script.setInterval(2);
    // A request is one line with fields parted by tabs: its id, the command, the drive's tag and,
    // for a load, the file. The timer looks for it every 2 ms whenever the event loop runs, which
    // includes the waits below.
    QObject::connect(&script, &QTimer::timeout, [&] {
        QFile file(folder + "/request");
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QString line = QString::fromUtf8(file.readAll()).trimmed();
        // Removed before the reply is written, so that a request is answered once and the next one
        // finds the name free.
        file.remove();
        const QStringList fields = line.split('\t');
        // The id is left out, so the list compared at the end holds just commands and their
        // arguments.
        requests << fields.mid(1).join(' ');
        // The reply repeats the id, which ties it to its request, and reports the drive after the
        // command: the loaded file, or nothing after an unload.
        put("reply", "brambix-live 1\nid " + fields.first().toUtf8() + "\nok\n" +
                         report(fields.value(1) == "load" ? fields.value(3) : QString()));
    });
    script.start();

    const QString zap = p.path("ZAP");
    QVERIFY(testing::writeTestFile(zap, tiFilesProgram("ZAP", 2)));
    QString status;
    bool seen = false;
    // Set up before the click, because the click opens the catalog and returns when it is closed.
    // This runs in the dialog's own event loop and has to close it, or the test would hang there.
    QTimer::singleShot(0, [&] {
        auto *dialog = w.findChild<DiskCatalogDialog *>("diskCatalogDialog");
        if (!dialog)
            return;
        // Tells the test after the click that the catalog really opened. Without it a missing
        // dialog would pass unnoticed up to the status check.
        seen = true;
        // Hands the file over directly, so no chooser needs an answer here.
        dialog->addHostFiles({zap});
        QVERIFY(QTest::qWaitFor([&] { return !dialog->isBusy(); }, boundMs));
        // Copied while the dialog is open, since its label may be gone once it is closed.
        status = dialog->findChild<QLabel *>("catalogStatus")->text();
        dialog->reject();
    });
    testing::click(p.widget<QPushButton>("buttoncatalog1"));
    QVERIFY(seen);
    QCOMPARE(status, "Added ZAP. DSK1 of the running " + ti994a +
                         " was emptied for the change and holds WORK (work.dsk) again.");
    // Both requests name the drive by its full tag, and the load gives the whole path, where the
    // status shows just the file's name.
    QCOMPARE(requests, (QStringList{"unload " + tag, "load " + tag + " " + disk}));
    // The row's tip has to be renewed after the catalog changed the file, although the path in the
    // row is the same as before.
    QVERIFY(p.widget<QLineEdit>("lineEditdsk1")->toolTip().endsWith("Volume WORK, 1 file"));
    // Check judges the disk as it did: the same geometry in the same drive.
    QCOMPARE(media::mediaProblems(w.configuration()).size(), 0);
    p.processes.end(0, 0);
    QVERIFY2(p.dialogs.problems().isEmpty(), qPrintable(p.dialogs.problems().join('\n')));
}

// The real MAME 0.251 on stand-in ROMs with the disk in DSK1: after the change its drive holds the disk again.
void TestGuiDiskFiles::runningMameTakesTheDiskBack() {
    // The variable lets another MAME be used without changing the test.
    const QString mame = qEnvironmentVariable("BRAMBIX_MAME", QStringLiteral("/usr/games/mame"));
    QTemporaryDir dir;
    const QString folder = dir.path();
    QDir().mkpath(folder + "/temp");
    const QString disk = folder + "/work.dsk";
    QVERIFY(media::writeNewDisk(disk, media::newDiskFormats().first(), "WORK", false).ok);
    const QStringList machine{"mame", "ti99_4a", "-ioport", "peb", "-ioport:peb:slot8", "tifdc", "-flop1", disk};
    QString error;
    // The helper gets the program's path separately, so the leading "mame" is dropped from the
    // arguments.
    QVERIFY2(testing::makeStandInRoms(mame, machine.mid(1), folder + "/roms", &error), qPrintable(error));
    std::unique_ptr<testing::LiveMame> run = testing::startLiveMame(mame, folder, machine);
    QVERIFY(run);
    // Both this function and the dialog refer to what is declared above them, so the machine is
    // still there when they are destroyed.
    gui::RunningDrives drives([&run] { return QList<live::RunningMachine *>{&run->machine()}; });
    // No answers are queued: ZAP brings its own TI name and fits on the empty disk, so the dialog
    // has nothing to ask.
    testing::FakeDialogs dialogs;
    DiskCatalogDialog dialog(disk, &dialogs, &drives);
    dialog.show();
    QVERIFY(testing::writeTestFile(folder + "/ZAP", tiFilesProgram("ZAP", 2)));
    dialog.addHostFiles({folder + "/ZAP"});
    // The answers come from a real emulator here, so the wait uses the live helper's own bound.
    QVERIFY(QTest::qWaitFor([&] { return !dialog.isBusy(); }, testing::mamePatienceMs));
    const QString status = dialog.findChild<QLabel *>("catalogStatus")->text();
    QVERIFY2(status.endsWith("was emptied for the change and holds WORK (work.dsk) again."), qPrintable(status));
    QCOMPARE(media::readDiskCatalog(disk).files.size(), 1);
    // Asks MAME itself for its state after the change, so the check does not rest on what the
    // dialog says.
    const live::Reply reply = run->ask({"state"});
    QVERIFY(reply.ok);
    // The drive has to hold the same path as at the start, not merely some disk.
    QCOMPARE(reply.machine.image("flop1")->file, disk);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
}

QTEST_MAIN(TestGuiDiskFiles)
#include "test_gui_disk_files.moc"
