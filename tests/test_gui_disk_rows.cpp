// The floppy rows' Catalog and New Disk buttons, through the real window: when Catalog opens and what it shows,
// the image field's tip, the formats New Disk offers for each controller and drive type, the disk it writes
// and the question before it replaces a file.
#include "gui/dialogs/disk_catalog_dialog.h"
#include "gui/dialogs/new_disk_dialog.h"
#include "machine/catalogue.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/test_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

using testing::TestProgram;

namespace {

// The texts by which the tests pick a system in comborom. The first is the default of Window, the
// second is used by the tests that need the Hexbus unit.
const QString ti994a = QStringLiteral("TI-99/4A Home Computer US");
const QString ti998 = QStringLiteral("TI-99/8 Home Computer US");

// Three files, indexed by name as a TI controller keeps them: a program in two clusters, a variable and a fixed
// display file.
QByteArray gamesDisk() {
    // The last argument of each file lists its runs of sectors as start and length, so PARSEC
    // holds 10, 11, 20 and 21, README 31 and 32, and SCORES 30. The bitmap damage further down
    // relies on these numbers.
    QByteArray image = testing::diskWith({testing::tiFile("PARSEC", 0x01, 0, 4, 0x20, 0, {{10, 2}, {20, 2}}),
                                          testing::tiFile("README", 0x80, 80, 2, 0x40, 2, {{31, 2}}),
                                          testing::tiFile("SCORES", 0x00, 80, 1, 0, 3, {{30, 1}})});
    // The volume name is the first ten bytes of sector 0, padded with spaces. Replacing exactly
    // ten bytes keeps the size of the image and the place of everything after the name.
    image.replace(0, 10, "GAMES     ");
    return image;
}

// The window started with a system and a slot-8 card (none for "") and the disk folder `disks`.
struct Window {
    // Each test function builds its own Window, and QtTest calls the function once per data row,
    // so no row sees the files, answers or settings of another.
    TestProgram program;
    QString disks;

    explicit Window(const QString &system = ti994a, const QString &card = machine::bwgCard) {
        program.start();
        disks = program.path(QStringLiteral("disks"));
        // The folder is made before the field names it, so the window never looks at a disk folder
        // that is not there yet.
        QDir().mkpath(disks);
        field(QStringLiteral("lineEditdiskdir"))->setText(disks);
        QVERIFY(testing::pick(program.widget<QComboBox>(QStringLiteral("comborom")), system));
        if (!card.isEmpty())
            QVERIFY(testing::pick(program.widget<QComboBox>(QStringLiteral("comboslot8")), card));
    }
    QLineEdit *field(const QString &name) const { return program.widget<QLineEdit>(name); }
    // Drives are counted from 1, as in the widget names: drive 2 is lineEditdsk2, with
    // buttoncatalog2 and buttonnewdisk2 beside it.
    QLineEdit *image(int drive) const { return field(QStringLiteral("lineEditdsk%1").arg(drive)); }
    QPushButton *button(const QString &name, int drive) const {
        return program.widget<QPushButton>(name + QString::number(drive));
    }
    QPushButton *catalog(int drive) const { return button(QStringLiteral("buttoncatalog"), drive); }
    QPushButton *newDisk(int drive) const { return button(QStringLiteral("buttonnewdisk"), drive); }
    // The row's image read as the window reads it once its loop is idle.
    void setImage(int drive, const QString &text) const {
        // Setting the text alone is not enough: the button and the tip are compared right after
        // this call, so the loop has to turn once first. A file the text names must already be
        // written.
        image(drive)->setText(text);
        QCoreApplication::processEvents();
    }
    // Clicks `opener` and runs `act` on the modal dialog it opens; whatever `act` leaves open is closed.
    template <class D> void whileOpen(QPushButton *opener, const QString &name, const std::function<void(D &)> &act) {
        // The click does not return while the modal dialog runs its own event loop, so the work is
        // queued beforehand on a zero timer, which fires inside that loop. The flag tells
        // afterwards whether the dialog was really there.
        bool seen = false;
        QObject guard; // no late turn of the timer once this returns
        QTimer::singleShot(0, &guard, [&] {
            // The search starts at the main window, so it finds only a dialog that is a descendant
            // of it and has both this type and this object name.
            D *dialog = program.window->findChild<D *>(name);
            if (!dialog || !dialog->isVisible())
                return;
            seen = true;
            act(*dialog);
            // A dialog that `act` accepted is hidden by now and is left alone. One still showing
            // must be closed here, or click() below would never return.
            if (dialog->isVisible())
                dialog->reject();
        });
        opener->click();
        // A disabled button ignores click(), so no dialog opens, the flag stays false and the test
        // fails here with the dialog's name. The timer that did not fire goes with the guard.
        QVERIFY2(seen, qPrintable(name + " did not open"));
    }
    // New Disk with the chooser's answer `chosen`, the format `format` (by its name) and a volume name; the
    // formats offered, each by its name.
    QStringList makeDisk(int drive, const QString &chosen, const QString &format = {},
                         const QString &volume = QStringLiteral("WORK")) {
        QStringList offered;
        // The lambda runs while the dialog is open and fills `offered` by reference, so the list
        // is complete when whileOpen returns.
        whileOpen<gui::NewDiskDialog>(newDisk(drive), QStringLiteral("newDiskDialog"), [&](gui::NewDiskDialog &d) {
            auto *list = d.findChild<QListWidget *>(QStringLiteral("newDiskFormats"));
            for (int row = 0; row < list->count(); ++row) {
                // The name is the item's text up to the first comma. The comparison is for the
                // whole name, so "DSDD" does not select "DSDD 80 tracks".
                offered << list->item(row)->text().section(QLatin1Char(','), 0, 0);
                if (offered.last() == format)
                    list->setCurrentRow(row);
            }
            // Without a format only the list is wanted. This leaves the lambda, not makeDisk, and
            // whileOpen then rejects the open dialog, so no chooser is opened and nothing is
            // confirmed.
            if (format.isEmpty())
                return;
            // The answer has to be queued before Browse is clicked, because the chooser is asked
            // for during that click.
            program.dialogs.fileAnswers << chosen;
            d.findChild<QPushButton *>(QStringLiteral("newDiskBrowse"))->click();
            d.findChild<QLineEdit *>(QStringLiteral("newDiskVolume"))->setText(volume);
            // Ok comes last, once format, path and volume name are all set. If the dialog stays
            // open after it, whileOpen rejects it.
            d.findChild<QDialogButtonBox *>(QStringLiteral("newDiskButtons"))->button(QDialogButtonBox::Ok)->click();
        });
        return offered;
    }
    QStringList problems() const { return program.dialogs.problems(); }
};

} // namespace

// QtTest runs the private slots in turn. A slot ending in _data fills the table for the slot of
// the same name, which is then called once for each row and reads its columns with QFETCH.
class TestGuiDiskRows : public QObject {
    Q_OBJECT

private slots:
    void catalogFollowsTheImage_data();
    void catalogFollowsTheImage();
    void catalogFollowsTheDiskFolderAndTheRow();
    void catalogShowsTheFiles();
    void catalogNamesTheDamage_data();
    void catalogNamesTheDamage();
    void newDiskOffersWhatTheDriveHolds_data();
    void newDiskOffersWhatTheDriveHolds();
    void newDiskWritesAndNamesTheImage_data();
    void newDiskWritesAndNamesTheImage();
    void newDiskAsksBeforeReplacing_data();
    void newDiskAsksBeforeReplacing();
};

void TestGuiDiskRows::catalogFollowsTheImage_data() {
    // The bytes are those of a sector dump in every row that has any; the next column decides
    // whether they are converted before the window sees them.
    QTest::addColumn<QByteArray>("image"); // written as disks/a.dsk unless empty
    QTest::addColumn<bool>("trackDump");   // the image made a track dump by floptool first
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("tip"); // the line after the field's own tip
    const QString games = QStringLiteral("Volume GAMES, 3 files");
    QTest::newRow("sector dump") << gamesDisk() << false << true << games;
    // Both dumps hold the same disk and give the same tip, so the tip alone does not tell whether
    // Catalog can be opened.
    QTest::newRow("track dump: named, not opened") << gamesDisk() << true << false << games;
    QTest::newRow("missing") << QByteArray() << false << false << "";
    // 92160 bytes are 360 sectors of 256, a size a sector dump can have, so this image is turned
    // down for what sector 0 holds and not for its length.
    QTest::newRow("foreign") << QByteArray(92160, '\xE5') << false << false << "No TI volume block in sector 0.";
    // 300 bytes are one sector of 256 and 44 bytes more, so the length alone rules the image out
    // and the tip gives the size.
    QTest::newRow("odd size") << QByteArray(300, '\0') << false << false
                              << "A file of 300 bytes is neither a TI sector dump nor a track dump.";
}

void TestGuiDiskRows::catalogFollowsTheImage() {
    QFETCH(QByteArray, image);
    QFETCH(bool, trackDump);
    QFETCH(bool, enabled);
    QFETCH(QString, tip);
    Window w;
    // Taken while the row is still empty, as the text to which the image's line is added and to
    // which the tip must return.
    const QString ownTip = w.image(2)->toolTip();
    QVERIFY(!w.catalog(2)->isEnabled());
    const QString path = w.disks + QStringLiteral("/a.dsk");
    if (!image.isEmpty())
        QVERIFY(testing::writeTestFile(trackDump ? path + QStringLiteral(".sectors") : path, image));
    QString output;
    if (trackDump)
        QVERIFY2(testing::convertToTrackDump(path + QStringLiteral(".sectors"), path, &output), qPrintable(output));
    // The file is complete before the row names it, because the row is read once the name is set.
    // In the track dump row the name is that of the converted file, not of the .sectors file
    // beside it.
    w.setImage(2, QStringLiteral("a.dsk"));
    QCOMPARE(w.catalog(2)->isEnabled(), enabled);
    QCOMPARE(w.image(2)->toolTip(), tip.isEmpty() ? ownTip : ownTip + '\n' + tip);
    // Emptied, the row is as it began.
    w.setImage(2, QString());
    // The file is still on disk here, so the button and the tip go back because of the emptied
    // field alone.
    QVERIFY(!w.catalog(2)->isEnabled());
    QCOMPARE(w.image(2)->toolTip(), ownTip);
    QVERIFY(w.problems().isEmpty());
}

void TestGuiDiskRows::catalogFollowsTheDiskFolderAndTheRow() {
    // The Hexbus unit's rows close when it is unchecked, their images kept.
    Window w(ti998, QString());
    auto *hexbus = w.program.widget<QCheckBox>(QStringLiteral("checkBoxhexbusfloppy"));
    // This system is started without a slot-8 card, so the Hexbus unit is what gives row 1 a
    // drive.
    hexbus->setChecked(true);
    QVERIFY(testing::writeTestFile(w.disks + QStringLiteral("/games.dsk"), gamesDisk()));
    w.setImage(1, QStringLiteral("games.dsk"));
    QVERIFY(w.catalog(1)->isEnabled());
    QVERIFY(w.newDisk(1)->isEnabled());

    // The row keeps the bare name games.dsk, which is looked up in the disk folder. No such file
    // is in "elsewhere", so Catalog closes, and it opens again when the old folder is put back.
    w.field(QStringLiteral("lineEditdiskdir"))->setText(w.program.path(QStringLiteral("elsewhere")));
    QCoreApplication::processEvents();
    QVERIFY(!w.catalog(1)->isEnabled());
    w.field(QStringLiteral("lineEditdiskdir"))->setText(w.disks);
    QCoreApplication::processEvents();
    QVERIFY(w.catalog(1)->isEnabled());

    // Checking and unchecking take effect at once: unlike the changes of folder above, the buttons
    // are compared without turning the event loop. The kept name lets Catalog open again without
    // being typed anew.
    hexbus->setChecked(false);
    QCOMPARE(w.image(1)->text(), QStringLiteral("games.dsk"));
    QVERIFY(!w.catalog(1)->isEnabled());
    QVERIFY(!w.newDisk(1)->isEnabled());
    hexbus->setChecked(true);
    QVERIFY(w.catalog(1)->isEnabled());
    QVERIFY(w.problems().isEmpty());
}

void TestGuiDiskRows::catalogShowsTheFiles() {
    Window w;
    QVERIFY(testing::writeTestFile(w.disks + QStringLiteral("/games.dsk"), gamesDisk()));
    w.setImage(3, QStringLiteral("games.dsk"));
    // Filled while the dialog is open and compared after it has closed, so a wrong value fails the
    // test itself and not just the lambda.
    QStringList names;
    QString volume, problems;
    w.whileOpen<gui::DiskCatalogDialog>(w.catalog(3), QStringLiteral("diskCatalogDialog"),
                                        [&](gui::DiskCatalogDialog &d) {
                                            QCOMPARE(d.parentWidget(), static_cast<QWidget *>(w.program.window.get()));
                                            volume = d.findChild<QLabel *>(QStringLiteral("catalogVolume"))->text();
                                            problems = d.findChild<QLabel *>(QStringLiteral("catalogProblems"))->text();
                                            auto *files = d.findChild<QTableWidget *>(QStringLiteral("catalogFiles"));
                                            for (int row = 0; row < files->rowCount(); ++row)
                                                names << files->item(row, gui::DiskCatalogDialog::Name)->text();
                                        });
    QCOMPARE(volume, QStringLiteral("GAMES"));
    QCOMPARE(problems, QString());
    // The order counts too: the table is expected to list the files by name, as the disk's index
    // does.
    QCOMPARE(names, (QStringList{"PARSEC", "README", "SCORES"}));
    QVERIFY(w.problems().isEmpty());
}

// A damaged disk whose volume block is sound is still shown, with a line for each damage: the controllers read
// what is there, and the user learns what is lost or at risk.
void TestGuiDiskRows::catalogNamesTheDamage_data() {
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("damage");
    const QByteArray games = gamesDisk(); // 720 sectors
    // 100000 / 256 is 390.6, so sectors 0 to 389 are whole, 160 bytes of sector 390 are left, and
    // 720 - 390 = 330 sectors count as missing.
    QTest::newRow("cut off inside a sector") << games.left(100000)
                                             << "The image is cut off: it ends after 390 of the volume's 720 sectors, "
                                                "so 330 sectors are missing (sector 390 is there in part).";
    // Cut exactly between two sectors, only sector 719 is lost: the message has no part about a
    // partial sector and uses the singular.
    QTest::newRow("cut off at a sector") << games.left(719 * 256)
                                         << "The image is cut off: it ends after 719 of the volume's 720 sectors, "
                                            "so 1 sector is missing.";
    // The bitmap's bit of a sector: byte 0x38 + sector / 8, bit sector % 8.
    QByteArray freed = games;
    // Sectors 10 and 11 are bits 2 and 3 of byte 0x39, 21 is bit 5 of 0x3A and 30 is bit 6 of
    // 0x3B. PARSEC's sector 20 stays marked as used, so its line must name a range and a single
    // sector.
    for (int sector : {10, 11, 21, 30})
        freed[0x38 + sector / 8] = char(freed.at(0x38 + sector / 8) & ~(1 << (sector % 8)));
    QTest::newRow("used sectors marked free")
        << freed
        << "The allocation bitmap marks sectors 10 to 11 and 21 free, which file PARSEC uses.\n"
           "The allocation bitmap marks sector 30 free, which file SCORES uses.";
    QByteArray block = games;
    // Sector 0 is bit 0 of the bitmap's first byte. No file owns it, so the message names the
    // volume block and the file index instead.
    block[0x38] = char(block.at(0x38) & ~1);
    QTest::newRow("volume block marked free")
        << block << "The allocation bitmap marks sector 0 free, which the volume block and the file index use.";
}

void TestGuiDiskRows::catalogNamesTheDamage() {
    QFETCH(QByteArray, image);
    QFETCH(QString, damage);
    Window w;
    QVERIFY(testing::writeTestFile(w.disks + QStringLiteral("/damaged.dsk"), image));
    w.setImage(1, QStringLiteral("damaged.dsk"));
    // Damage does not close Catalog. The files' sectors all lie below 33, far ahead of either cut,
    // and the full list of names is expected in every row.
    QVERIFY(w.catalog(1)->isEnabled());
    QString problems;
    QStringList names;
    w.whileOpen<gui::DiskCatalogDialog>(w.catalog(1), QStringLiteral("diskCatalogDialog"),
                                        [&](gui::DiskCatalogDialog &d) {
                                            problems = d.findChild<QLabel *>(QStringLiteral("catalogProblems"))->text();
                                            auto *files = d.findChild<QTableWidget *>(QStringLiteral("catalogFiles"));
                                            for (int row = 0; row < files->rowCount(); ++row)
                                                names << files->item(row, gui::DiskCatalogDialog::Name)->text();
                                        });
    QCOMPARE(problems, damage);
    QCOMPARE(names, (QStringList{"PARSEC", "README", "SCORES"}));
    QVERIFY(w.problems().isEmpty());
}

void TestGuiDiskRows::newDiskOffersWhatTheDriveHolds_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("card");
    QTest::addColumn<bool>("hexbus");
    QTest::addColumn<int>("drive");
    QTest::addColumn<QString>("type"); // set in the row; empty: as the card sets it up
    // Compared as a whole list, so a missing format, an extra one or another order fails.
    QTest::addColumn<QStringList>("offered");
    // An 80-track drive holds the 40-track formats as well.
    const QStringList dd40 = {"SSSD", "DSSD", "DSDD"}, dd80 = dd40 + QStringList{"DSDD 80 tracks"},
                      all = dd80 + QStringList{"DSHD"};
    // The type is left empty here, so the row's type box is not touched and the list follows from
    // what the card sets up.
    QTest::newRow("TI card") << ti994a << machine::tiFdcCard << false << 1 << "" << QStringList{"SSSD", "DSSD"};
    QTest::newRow("CorComp") << ti994a << "CorComp Disk Controller Card" << false << 4 << "" << dd40;
    QTest::newRow("BwG, 525qd") << ti994a << machine::bwgCard << false << 2 << "525qd" << dd80;
    QTest::newRow("BwG, 35dd") << ti994a << machine::bwgCard << false << 1 << "35dd" << dd80;
    QTest::newRow("HFDC, 35hd") << ti994a << machine::hfdcCard << false << 3 << "35hd" << all;
    QTest::newRow("HFDC, 525dd") << ti994a << machine::hfdcCard << false << 1 << "" << dd40;
    // Rows 1 and 2 are the Hexbus unit's 525dd drives, whatever the controller's rows show.
    QTest::newRow("Hexbus unit") << ti998 << machine::hfdcCard << true << 2 << "35hd" << dd40;
    QTest::newRow("beside the Hexbus unit") << ti998 << machine::hfdcCard << true << 3 << "35hd" << all;
}

void TestGuiDiskRows::newDiskOffersWhatTheDriveHolds() {
    QFETCH(QString, system);
    QFETCH(QString, card);
    QFETCH(bool, hexbus);
    QFETCH(int, drive);
    QFETCH(QString, type);
    QFETCH(QStringList, offered);
    Window w(system, card);
    // Set before the drive type is chosen, so the type is picked with the unit already in place or
    // absent.
    w.program.widget<QCheckBox>(QStringLiteral("checkBoxhexbusfloppy"))->setChecked(hexbus);
    if (!type.isEmpty())
        QVERIFY(testing::choose(w.program.widget<QComboBox>(QStringLiteral("combodsk%1").arg(drive)), type));
    // With no format named, makeDisk only reads the list and closes the dialog, so no disk is
    // written.
    QCOMPARE(w.makeDisk(drive, QString()), offered);
    QVERIFY(w.problems().isEmpty());
}

void TestGuiDiskRows::newDiskWritesAndNamesTheImage_data() {
    QTest::addColumn<QString>("chosen"); // below the program folder
    QTest::addColumn<QString>("format");
    // In bytes, 256 to a sector: DSSD has 720 sectors and 184320 bytes, DSDD twice that, SSSD half
    // of it.
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("shortened"); // the row names it without the folder
    QTest::addColumn<QString>("volume");
    QTest::newRow("in the disk folder") << "disks/work.dsk"
                                        << "DSSD" << 184320 << true << "WORK";
    QTest::newRow("elsewhere") << "other/big.dsk"
                               << "DSDD" << 368640 << false << "WORK";
    QTest::newRow("a volume name of ten characters, the most there is room for")
        << "disks/ten.dsk"
        << "SSSD" << 92160 << true << "ABCDEFGHIJ";
}

void TestGuiDiskRows::newDiskWritesAndNamesTheImage() {
    QFETCH(QString, chosen);
    QFETCH(QString, format);
    QFETCH(int, size);
    QFETCH(bool, shortened);
    QFETCH(QString, volume);
    Window w;
    // The folder "other" is not there yet and has to exist before the image is written. For
    // "disks" the call changes nothing.
    QDir().mkpath(QFileInfo(w.program.path(chosen)).path());
    w.makeDisk(2, w.program.path(chosen), format, volume);
    QCOMPARE(w.image(2)->text(), shortened ? QFileInfo(chosen).fileName() : w.program.path(chosen));
    QCOMPARE(QFileInfo(w.program.path(chosen)).size(), qint64(size));
    // The file is read back from disk, apart from anything the window shows, to prove that it is a
    // readable, empty volume of the given name.
    const media::DiskCatalog catalog = media::readDiskCatalog(w.program.path(chosen));
    QCOMPARE(catalog.volumeName, volume);
    QVERIFY(catalog.files.isEmpty());
    // Chosen in the disk folder, asked about a file there by the dialog itself.
    QCOMPARE(w.program.dialogs.fileDialogs.size(), 1);
    QCOMPARE(w.program.dialogs.fileDialogs[0].kind, QStringLiteral("save"));
    // The chooser starts in the disk folder in every row, including the one whose answer lies
    // elsewhere.
    QCOMPARE(w.program.dialogs.fileDialogs[0].dir, w.disks);
    QVERIFY(!w.program.dialogs.fileDialogs[0].confirmOverwrite);
    // The test never calls setImage here: writing the disk must itself fill the row, open Catalog
    // and set the tip.
    QVERIFY(w.catalog(2)->isEnabled());
    // Section 1 onward drops the first line, which is the field's own tip, and leaves the line
    // about the image.
    QCOMPARE(w.image(2)->toolTip().section('\n', 1), QStringLiteral("Volume %1, 0 files").arg(volume));
    QString shown;
    w.whileOpen<gui::DiskCatalogDialog>(
        w.catalog(2), QStringLiteral("diskCatalogDialog"),
        [&](gui::DiskCatalogDialog &d) { shown = d.findChild<QLabel *>(QStringLiteral("catalogVolume"))->text(); });
    QCOMPARE(shown, volume);
    QVERIFY(w.problems().isEmpty());
}

void TestGuiDiskRows::newDiskAsksBeforeReplacing_data() {
    QTest::addColumn<bool>("replace"); // the answer
    QTest::newRow("No keeps the file") << false;
    QTest::newRow("Yes replaces it") << true;
}

void TestGuiDiskRows::newDiskAsksBeforeReplacing() {
    QFETCH(bool, replace);
    Window w;
    const QString path = w.disks + QStringLiteral("/games.dsk");
    QVERIFY(testing::writeTestFile(path, gamesDisk()));
    w.setImage(1, QStringLiteral("games.dsk"));
    QCOMPARE(w.image(1)->toolTip().section('\n', 1), QStringLiteral("Volume GAMES, 3 files"));
    // Queued before the dialog opens, since the question comes up while makeDisk clicks through
    // it. On No, whileOpen closes whatever is left open.
    w.program.dialogs.answers << (replace ? QMessageBox::Yes : QMessageBox::No);
    w.makeDisk(1, path, QStringLiteral("SSSD"), QStringLiteral("BLANK"));
    // Exactly one box: the question is asked once, and neither answer brings up a further message.
    QCOMPARE(w.program.dialogs.boxes.size(), 1);
    QCOMPARE(w.program.dialogs.boxes[0].icon, gui::Dialogs::Icon::Question);
    QVERIFY(w.program.dialogs.boxes[0].text.contains(QDir::toNativeSeparators(path)));
    // The whole file is compared. After No it must hold the old bytes unchanged; after Yes it must
    // equal a new image in the first format of the list, the one picked above as SSSD.
    QCOMPARE(testing::readTestFile(path),
             replace ? media::newDiskImage(media::newDiskFormats().at(0), "BLANK") : gamesDisk());
    // The row holds the same text before and after, and QLineEdit sends no textChanged for equal
    // text, so the new tip has to come from reading the file again.
    QCOMPARE(w.image(1)->text(), QStringLiteral("games.dsk"));
    // The same name, read again: the tip says what the file now holds.
    QCOMPARE(w.image(1)->toolTip().section('\n', 1),
             replace ? QStringLiteral("Volume BLANK, 0 files") : QStringLiteral("Volume GAMES, 3 files"));
    QVERIFY(w.problems().isEmpty());
}

// Supplies main() with the application object the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestGuiDiskRows)
#include "test_gui_disk_rows.moc"
