// Media choosers and clear buttons: titles and start folders, what each field receives (short names for
// files in the folder, full paths for others, the ".zip" rule of the cartridges) and what a cancelled
// dialog leaves.

#include "host/services.h"
#include "launch/general_options.h"
#include "machine/catalogue.h"
#include "storage/drive_options.h"
#include "storage/media.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/scoped_env.h"
#include "ui_brambix.h"
#include "ui_system_page.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using testing::TestProgram;

// Drives the storage rows of the form with dialogs that are answered from a queue. A test puts the
// next answer into fileAnswers, clicks a button, then compares the request recorded in fileDialogs
// and the text the field now holds. The answer has to be queued before the click, and an empty
// string stands for a cancelled dialog. QTest runs init() before and cleanup() after each data
// row, so the rows share the starting folders but no earlier dialogs. The helpers stay outside the
// private slots, because QTest would run them as tests there.
class TestStorageChoosers : public QObject, testing::FormFixture {
    Q_OBJECT

    // Clicks a button as the user does; buttons a system would open are opened first.
    void click(const QString &name) const {
        auto *button = program->widget<QPushButton>(name);
        // A disabled QPushButton ignores click(), so without this line a row that no card has
        // opened would show no dialog. Tests that care whether the program itself opened the
        // button must click it directly instead of through this helper.
        button->setEnabled(true);
        button->click();
    }
    QLineEdit *field(const QString &name) const { return program->widget<QLineEdit>(name); }

private slots:
    // Both folders are put into the settings and then into the line edits, so that settings and
    // form agree when a test begins. Tests that change a folder write to the line edit alone and
    // leave the stored value as it is here.
    void init() {
        open();
        testing::putInForce(*program->window, &host::Settings::cartdir, QStringLiteral("/media/carts"));
        testing::putInForce(*program->window, &host::Settings::diskdir, QStringLiteral("/media/disks"));
        field("lineEditcartdir")->setText(program->window->settingsStore().current().cartdir);
        field("lineEditdiskdir")->setText(program->window->settingsStore().current().diskdir);
    }
    void cleanup() {
        // Reads the problems before close(), while the program is still open, and prints them one
        // to a line, so that a row can fail here even if its own comparisons passed.
        QVERIFY2(program->dialogs.problems().isEmpty(), qPrintable(program->dialogs.problems().join('\n')));
        close();
    }

    // QTest finds a test's rows through the slot of the same name with "_data" added, so the two
    // names must change together. Each QFETCH in the test must also repeat a column's name and
    // type.
    void everyChooserFillsItsField_data();
    void everyChooserFillsItsField();
    void chosenFiles_data();
    void chosenFiles();
    void emptySettingOpensInTheHomeFolder();
    void choosersOpenWhereTheirFileIs_data();
    void choosersOpenWhereTheirFileIs();
    void clearButtonsEmptyTheirFields_data();
    void clearButtonsEmptyTheirFields();
    void hexbusRowsClearTheirImages_data();
    void hexbusRowsClearTheirImages();
    void floppyChooserOffersWhatThisMameTakes();
};

// Builds 20 rows: four cartridges, four floppies, three HFDC disks, two IDE disks and seven SCSI
// disks. Two flags carry the differences between them: fullPath says that the field keeps the
// folder even for a file inside it, and cancelEmpties says that a cancelled dialog wipes the
// field.
void TestStorageChoosers::everyChooserFillsItsField_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("fullPath");
    QTest::addColumn<bool>("cancelEmpties");
    QTest::addColumn<QString>("filter"); // the row's own kinds first, every file beside them
    // Qt separates the entries of a filter by ";;" and offers the first one at the start, so the
    // order within these strings is part of what is tested.
    const QString cartridges = QStringLiteral("Cartridges (*.rpk);;Software-list sets (*.zip);;All Files (*)");
    const QString floppies = QStringLiteral("Floppy disk images (*.dsk *.dtk *.hfe *.mfi);;All Files (*)");
    const QString hardDisks = QStringLiteral("Hard disk images (*.chd *.hd);;All Files (*)");
    for (int n = 1; n <= 4; ++n) {
        QTest::addRow("cartridge %d", n) << QStringLiteral("buttoncart%1").arg(n)
                                         << QStringLiteral("lineEditcart%1").arg(n) << "Select Cartridge File"
                                         << "/media/carts" << false << false << cartridges;
        // Floppies are the one kind with cancelEmpties set. Like cartridges they shorten a name
        // inside their folder, but a cancelled dialog leaves their field empty.
        QTest::addRow("floppy %d", n) << QStringLiteral("buttondsk%1").arg(n) << QStringLiteral("lineEditdsk%1").arg(n)
                                      << "Select Floppy Disk Image"
                                      << "/media/disks" << false << true << floppies;
    }
    // Hard disk images keep the full path although the chosen file lies in the disk folder itself:
    // HFDC 1 expects "/media/disks/game.bin", where floppy 1 expects "game.bin".
    for (int n = 1; n <= 3; ++n)
        QTest::addRow("HFDC %d", n) << QStringLiteral("buttonhd%1").arg(n) << QStringLiteral("lineEdithd%1").arg(n)
                                    << QStringLiteral("Select HFDC HD%1 Image").arg(n) << "/media/disks" << true
                                    << false << hardDisks;
    for (int n = 1; n <= 2; ++n)
        QTest::addRow("IDE %d", n) << QStringLiteral("buttonidehd%1").arg(n) << QStringLiteral("lineEditidehd%1").arg(n)
                                   << QStringLiteral("Select IDE HD%1 Image").arg(n) << "/media/disks" << true << false
                                   << hardDisks;
    // SCSI rows count from 0 to 6, as IDs do, while the other kinds start at 1.
    for (int n = 0; n <= 6; ++n)
        QTest::addRow("SCSI %d", n) << QStringLiteral("buttonscsi%1").arg(n) << QStringLiteral("lineEditscsi%1").arg(n)
                                    << QStringLiteral("Select SCSI ID %1 Image").arg(n) << "/media/disks" << true
                                    << false << hardDisks;
}

// Clicks the same button twice, first with a file and then with a cancelled dialog, so that the
// second click meets a field that is already filled. For floppy 2 the text goes from "game.bin" to
// empty; for cartridge 2 it stays "game.bin".
void TestStorageChoosers::everyChooserFillsItsField() {
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, title);
    QFETCH(QString, folder);
    QFETCH(bool, fullPath);
    QFETCH(bool, cancelEmpties);
    QFETCH(QString, filter);
    // The name ends in ".bin", which none of the named kinds lists. The queued answer passes
    // through no filter, so the field's text depends on the folder alone.
    const QString chosen = folder + QStringLiteral("/game.bin");
    program->dialogs.fileAnswers.enqueue(chosen);
    click(button);
    QCOMPARE(program->dialogs.fileDialogs.size(), 1);
    QCOMPARE(program->dialogs.fileDialogs[0].kind, QStringLiteral("open"));
    QCOMPARE(program->dialogs.fileDialogs[0].title, title);
    QCOMPARE(program->dialogs.fileDialogs[0].dir, folder);
    QCOMPARE(program->dialogs.fileDialogs[0].filter, filter);
    // The local variable made by QFETCH hides the helper of the same name, hence this->field to
    // reach the line edit.
    QCOMPARE(this->field(field)->text(), fullPath ? chosen : QStringLiteral("game.bin"));

    program->dialogs.fileAnswers.enqueue(QString()); // cancelled
    click(button);
    QCOMPARE(this->field(field)->text(), cancelEmpties ? QString() : (fullPath ? chosen : QStringLiteral("game.bin")));
}

// With the real MAME the floppy chooser adds the kinds the chosen controller's drives take.
void TestStorageChoosers::floppyChooserOffersWhatThisMameTakes() {
    // The order of these locals matters. HOME must point to the temporary folder before the
    // program starts, and since locals are destroyed in reverse, the program goes first, then HOME
    // is restored, then the folder is removed.
    QTemporaryDir home;
    const testing::ScopedEnv mameHome("HOME", QFile::encodeName(home.path()));
    TestProgram p;
    // Passes process calls on to the real service, so that the emulator named in mexec below can
    // be asked. This has to be set before start().
    p.processes.forward = host::realServices().processes;
    p.start();
    testing::putInForce(*p.window, &host::Settings::mexec, QStringLiteral("/usr/games/mame"));
    QVERIFY(testing::pick(p.widget<QComboBox>("comborom"), "TI-99/4A Home Computer US"));
    QVERIFY(testing::pick(p.widget<QComboBox>("comboslot8"), machine::hfdcCard));
    p.dialogs.fileAnswers.enqueue(QString());
    // Clicked without the click() helper, so picking the HFDC must have enabled the button. If it
    // had not, no dialog would be recorded and the count below would be 0.
    p.widget<QPushButton>("buttondsk1")->click();
    QCOMPARE(p.dialogs.fileDialogs.size(), 1);
    const QString filter = p.dialogs.fileDialogs[0].filter;
    // The text ends in " *." on purpose: at least one more extension has to follow the four
    // built-in ones.
    QVERIFY2(filter.startsWith("Floppy disk images (*.dsk *.dtk *.hfe *.mfi *."), qPrintable(filter));
    QVERIFY2(filter.contains(" *.td0") && filter.endsWith(");;All Files (*)"), qPrintable(filter));
    // Guards the merging of the two lists: a kind that is already among the built-in ones must not
    // appear a second time.
    QCOMPARE(filter.count("*.mfi"), 1);
}

// What a chosen file puts into its field and what the emulator then gets: a file in the folder the launch
// joins keeps the short form (so favorites saved with short names start the same files), any other file
// keeps its full path, and only ".zip" sets become bare software-list names.
void TestStorageChoosers::chosenFiles_data() {
    QTest::addColumn<QString>("row"); // "cart" or "dsk"
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("argument");
    // The field column is the text expected in the row, and argument is what is made of that text
    // for the emulator, with the double quotes as part of the value.
    QTest::newRow("zip set: bare name") << "cart"
                                        << "/carts"
                                        << "/carts/parsec.zip"
                                        << "parsec"
                                        << "\"parsec\"";
    QTest::newRow("zip set elsewhere: bare name") << "cart"
                                                  << "/carts"
                                                  << "/other/parsec.zip"
                                                  << "parsec"
                                                  << "\"parsec\"";
    // The ".zip" rule is case-sensitive. "Parsec.ZIP" counts as an ordinary file, so it keeps its
    // ending and is joined with the folder.
    QTest::newRow("ZIP is no set") << "cart"
                                   << "/carts"
                                   << "/carts/Parsec.ZIP"
                                   << "Parsec.ZIP"
                                   << "\"/carts/Parsec.ZIP\"";
    // One ".zip" is removed, not every one: "a.zip.zip" becomes "a.zip". That shorter name still
    // reaches the emulator as a file in the folder, not as a bare set name.
    QTest::newRow("only the last zip") << "cart"
                                       << "/carts"
                                       << "/carts/a.zip.zip"
                                       << "a.zip"
                                       << "\"/carts/a.zip\"";
    // The ending is looked for in the file's name, not in its path, so the ".zip" of the folder is
    // left alone and "minimem" comes out whole.
    QTest::newRow("zip in the folder name") << "cart"
                                            << "/carts.zip"
                                            << "/carts.zip/minimem"
                                            << "minimem"
                                            << "\"minimem\"";
    QTest::newRow("rpk in the folder") << "cart"
                                       << "/carts"
                                       << "/carts/extended_basic.rpk"
                                       << "extended_basic.rpk"
                                       << "\"/carts/extended_basic.rpk\"";
    QTest::newRow("rpk elsewhere") << "cart"
                                   << "/carts"
                                   << "/home/me/x.rpk"
                                   << "/home/me/x.rpk"
                                   << "\"/home/me/x.rpk\"";
    QTest::newRow("bin in the folder") << "cart"
                                       << "/carts"
                                       << "/carts/extbasic.bin"
                                       << "extbasic.bin"
                                       << "\"/carts/extbasic.bin\"";
    QTest::newRow("bin elsewhere") << "cart"
                                   << "/carts"
                                   << "/home/me/extbasic.bin"
                                   << "/home/me/extbasic.bin"
                                   << "\"/home/me/extbasic.bin\"";
    // With no folder set there is nothing to join a short name to later, so the full path has to
    // stay.
    QTest::newRow("rpk, empty folder setting") << "cart"
                                               << ""
                                               << "/home/me/x.rpk"
                                               << "/home/me/x.rpk"
                                               << "\"/home/me/x.rpk\"";
    QTest::newRow("disk in the folder") << "dsk"
                                        << "/media/disks"
                                        << "/media/disks/games.dsk"
                                        << "games.dsk"
                                        << "\"/media/disks/games.dsk\"";
    // The final slash does not stop the file from counting as inside the folder. The join adds its
    // own slash, which gives the double one in "/media/disks//games.dsk".
    QTest::newRow("disk folder with a final slash") << "dsk"
                                                    << "/media/disks/"
                                                    << "/media/disks/games.dsk"
                                                    << "games.dsk"
                                                    << "\"/media/disks//games.dsk\"";
    QTest::newRow("disk elsewhere") << "dsk"
                                    << "/media/disks"
                                    << "/home/me/disks/games.dsk"
                                    << "/home/me/disks/games.dsk"
                                    << "\"/home/me/disks/games.dsk\"";
    // A file counts as inside the folder only when it lies directly in it. One level deeper the
    // full path is kept, not "more/games.dsk".
    QTest::newRow("disk in a subfolder") << "dsk"
                                         << "/media/disks"
                                         << "/media/disks/more/games.dsk"
                                         << "/media/disks/more/games.dsk"
                                         << "\"/media/disks/more/games.dsk\"";
    QTest::newRow("disk, empty folder setting") << "dsk"
                                                << ""
                                                << "/home/me/disks/games.dsk"
                                                << "/home/me/disks/games.dsk"
                                                << "\"/home/me/disks/games.dsk\"";
}

// Uses row 3 for both kinds. The folder goes into the line edit, overriding what init() put there,
// and must be set before the click because the chooser shortens the name against it.
void TestStorageChoosers::chosenFiles() {
    QFETCH(QString, row);
    QFETCH(QString, folder);
    QFETCH(QString, chosen);
    QFETCH(QString, field);
    QFETCH(QString, argument);
    const bool cart = row == QLatin1String("cart");
    this->field(cart ? "lineEditcartdir" : "lineEditdiskdir")->setText(folder);
    program->dialogs.fileAnswers.enqueue(chosen);
    click(cart ? "buttoncart3" : "buttondsk3");
    QCOMPARE(this->field(cart ? "lineEditcart3" : "lineEditdsk3")->text(), field);
    // Calls the functions that build the argument directly, so no emulator is started. They
    // receive the expected field text, which the comparison above has just shown to be the real
    // one.
    QCOMPARE(cart ? launch::cartridgeArgument(field, folder) : storage::quotedImagePath(folder, field), argument);
}

void TestStorageChoosers::emptySettingOpensInTheHomeFolder() {
    // The fields, as the launch reads them, not the values last saved.
    field("lineEditcartdir")->clear();
    field("lineEditdiskdir")->clear();
    // Two answers for two clicks, used up in order. The cartridge button goes by the cartridge
    // folder and the SCSI button by the disk folder, so both empty fields are covered.
    program->dialogs.fileAnswers.enqueue(QString());
    program->dialogs.fileAnswers.enqueue(QString());
    click("buttoncart1");
    click("buttonscsi5");
    QCOMPARE(program->dialogs.fileDialogs.size(), 2);
    QCOMPARE(program->dialogs.fileDialogs[0].dir, QDir::homePath());
    QCOMPARE(program->dialogs.fileDialogs[1].dir, QDir::homePath());
}

void TestStorageChoosers::choosersOpenWhereTheirFileIs_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("fields"); // name=value; FOLDER holds sub/, HOME is the home folder
    QTest::addColumn<QString>("opens");
    const QString noFolders = QStringLiteral("lineEditdiskdir="), noCarts = QStringLiteral("lineEditcartdir=");
    // A relative name is taken from the disk folder: FOLDER and "sub/game.dsk" give FOLDER/sub.
    // With no disk folder, "game.dsk" alone names no place, and the home folder is used.
    QTest::newRow("a floppy in a folder of the disk folder")
        << "buttondsk1" << QStringList{"lineEditdiskdir=FOLDER", "lineEditdsk1=sub/game.dsk"} << "FOLDER/sub";
    QTest::newRow("a floppy named alone")
        << "buttondsk1" << QStringList{"lineEditdiskdir=FOLDER", "lineEditdsk1=game.dsk"} << "FOLDER";
    QTest::newRow("a floppy named alone, no disk folder")
        << "buttondsk2" << QStringList{noFolders, "lineEditdsk2=game.dsk"} << "HOME";
    QTest::newRow("an empty floppy row, no disk folder") << "buttondsk3" << QStringList{noFolders} << "HOME";
    QTest::newRow("a cartridge, no cartridge folder") << "buttoncart1" << QStringList{noCarts} << "HOME";
    QTest::newRow("a hard disk image") << "buttonhd1" << QStringList{noFolders, "lineEdithd1=FOLDER/sub/hd.chd"}
                                       << "FOLDER/sub";
    QTest::newRow("a hard disk, no disk folder") << "buttonscsi2" << QStringList{noFolders} << "HOME";
    QTest::newRow("an image to convert, no disk folder") << "buttonchdsource" << QStringList{noFolders} << "HOME";
    // The executable and the emulator folder stand in for each other: an empty executable opens in
    // the emulator folder, and an empty emulator folder opens where the executable lies.
    QTest::newRow("the executable, in the emulator folder")
        << "buttonmexec" << QStringList{"lineEditmexec=", "lineEditmmdir=FOLDER"} << "FOLDER";
    QTest::newRow("the executable, nothing set")
        << "buttonmexec" << QStringList{"lineEditmexec=", "lineEditmmdir="} << "HOME";
    QTest::newRow("the emulator folder, the executable's")
        << "buttonmmdir" << QStringList{"lineEditmmdir=", "lineEditmexec=FOLDER/sub/mame"} << "FOLDER/sub";
    QTest::newRow("the tools folder, the emulator's")
        << "buttonmtoolsdir" << QStringList{"lineEditmtoolsdir=", "lineEditmmdir=FOLDER"} << "FOLDER";
    QTest::newRow("the disk folder, none set") << "buttondiskdir" << QStringList{noFolders} << "HOME";
    QTest::newRow("TIImageTool, none set") << "buttontitdir" << QStringList{"lineEdittit="} << "HOME";
}

void TestStorageChoosers::choosersOpenWhereTheirFileIs() {
    QFETCH(QString, button);
    QFETCH(QStringList, fields);
    QFETCH(QString, opens);
    // Two separate temporary folders, so that a dialog that falls back to the home folder cannot
    // pass for one that found FOLDER.
    QTemporaryDir home, folder;
    // The program was already opened by init(), so this works because the home folder is looked up
    // at the click and not remembered from the start.
    testing::ScopedEnv homeVariable("HOME", QFile::encodeName(home.path()));
    // Creates the subfolder but none of the files named in the rows, so the start folder has to
    // follow from the path, without the file being there.
    QVERIFY(QDir().mkpath(folder.filePath("sub")));
    const auto fill = [&](QString s) { return s.replace("FOLDER", folder.path()).replace("HOME", home.path()); };
    // The first section is the widget's name and the rest is its text. "lineEditdiskdir=" has
    // nothing after the sign and so clears the field.
    for (const QString &set : fields)
        field(set.section('=', 0, 0))->setText(fill(set.section('=', 1)));
    program->dialogs.fileAnswers.enqueue(QString());
    click(button);
    QCOMPARE(program->dialogs.fileDialogs.size(), 1);
    QCOMPARE(program->dialogs.fileDialogs[0].dir, fill(opens));
}

// The clear buttons are named by kind, with c, d, h, ideh or scsi before the number, and these
// rows tie each one to its field. A wrong pairing would leave "something" in the field under test.
void TestStorageChoosers::clearButtonsEmptyTheirFields_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    for (int n = 1; n <= 4; ++n) {
        QTest::addRow("cartridge %d", n) << QStringLiteral("buttonclearc%1").arg(n)
                                         << QStringLiteral("lineEditcart%1").arg(n);
        QTest::addRow("floppy %d", n) << QStringLiteral("buttoncleard%1").arg(n)
                                      << QStringLiteral("lineEditdsk%1").arg(n);
    }
    for (int n = 1; n <= 3; ++n)
        QTest::addRow("HFDC %d", n) << QStringLiteral("buttonclearh%1").arg(n) << QStringLiteral("lineEdithd%1").arg(n);
    for (int n = 1; n <= 2; ++n)
        QTest::addRow("IDE %d", n) << QStringLiteral("buttonclearideh%1").arg(n)
                                   << QStringLiteral("lineEditidehd%1").arg(n);
    for (int n = 0; n <= 6; ++n)
        QTest::addRow("SCSI %d", n) << QStringLiteral("buttonclearscsi%1").arg(n)
                                    << QStringLiteral("lineEditscsi%1").arg(n);
}

void TestStorageChoosers::clearButtonsEmptyTheirFields() {
    QFETCH(QString, button);
    QFETCH(QString, field);
    this->field(field)->setText("something");
    click(button);
    QCOMPARE(this->field(field)->text(), QString());
}

// The Hexbus floppy unit opens drive rows 1 and 2 whole, Clear included, with or without a controller in
// slot 8; nothing is opened by hand here.
void TestStorageChoosers::hexbusRowsClearTheirImages_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("slot8");
    QTest::newRow("TI-99/8 alone") << "TI-99/8 Home Computer US" << QString();
    QTest::newRow("TI-99/8 beside the BwG card") << "TI-99/8 Home Computer EU"
                                                 << "SNUG BwG Floppy Disk Controller Card";
    QTest::newRow("TI-99/2") << "TI-99/2 BASIC Computer (24 KiB ROM)" << QString();
}

// Clicks the buttons directly, because the click() helper would enable them and hide a row the
// Hexbus unit had failed to open.
void TestStorageChoosers::hexbusRowsClearTheirImages() {
    QFETCH(QString, system);
    QFETCH(QString, slot8);
    QVERIFY(testing::pick(testing::systemPage(ui())->comborom, system));
    // An empty name means that slot 8 is left as the system sets it up.
    if (!slot8.isEmpty())
        QVERIFY(testing::pick(slot(8), slot8));
    // setChecked() also works on a disabled check box, so whether the user could tick it has to be
    // asked first.
    QVERIFY(testing::systemPage(ui())->checkBoxhexbusfloppy->isEnabled());
    testing::systemPage(ui())->checkBoxhexbusfloppy->setChecked(true);
    for (int n = 1; n <= 2; ++n) {
        auto *choose = program->widget<QPushButton>(QStringLiteral("buttondsk%1").arg(n));
        auto *clear = program->widget<QPushButton>(QStringLiteral("buttoncleard%1").arg(n));
        QLineEdit *image = field(QStringLiteral("lineEditdsk%1").arg(n));
        QVERIFY(choose->isEnabled());
        // The file lies in the disk folder set by init(), so the field receives the short name:
        // "/media/disks/hexbus1.dsk" becomes "hexbus1.dsk".
        program->dialogs.fileAnswers.enqueue(QStringLiteral("/media/disks/hexbus%1.dsk").arg(n));
        choose->click();
        QCOMPARE(image->text(), QStringLiteral("hexbus%1.dsk").arg(n));
        QVERIFY2(clear->isEnabled(), qPrintable(clear->objectName()));
        clear->click();
        QCOMPARE(image->text(), QString());
    }
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestStorageChoosers)
#include "test_storage_choosers.moc"
