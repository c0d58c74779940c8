// The disk catalog and new disk dialogs, offscreen: what the catalog shows of a disk and of a damaged image,
// and the new disk written from the form, with the chooser and the overwrite question answered here.
#include "gui/dialogs/disk_catalog_dialog.h"
#include "gui/dialogs/new_disk_dialog.h"
#include "machine/catalogue.h"
#include "support/test_files.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using gui::DiskCatalogDialog;
using gui::NewDiskDialog;

namespace {

// A question function that records what it was asked and gives the answer it holds.
struct Asker {
    // False declines the question until a test sets it otherwise.
    bool answer = false;
    QStringList asked;
    // The function keeps a pointer to this Asker, so the Asker has to outlive the dialog that
    // holds it. The answer is read when the question comes, which lets a test change it between
    // two presses of OK.
    NewDiskDialog::Question function() {
        return [this](QWidget *, const QString &text) {
            asked << text;
            return answer;
        };
    }
};

// The formats the dialog is given for a controller, looked up by the card's device name. An
// unknown device gives an empty list, and the dialog then has nothing to offer.
QList<media::NewDiskFormat> formatsOf(const QString &controllerDevice) {
    for (const machine::ControllerCard &card : machine::controllerCards())
        if (card.device == controllerDevice)
            return media::offeredFormats(card.card);
    return {};
}

// Goes through the real button, so a disabled OK does nothing here, just as for a user.
void pressOk(NewDiskDialog &dialog) {
    dialog.findChild<QDialogButtonBox *>(QStringLiteral("newDiskButtons"))->button(QDialogButtonBox::Ok)->click();
}

} // namespace

class TestGuiDiskDialogs : public QObject {
    Q_OBJECT

private slots:
    void catalogShowsTheDisk();
    void catalogOfADamagedImage_data();
    void catalogOfADamagedImage();
    void newDiskWritesTheChosenGeometry();
    void newDiskAsksBeforeReplacing();
    void newDiskRefusesBadInput();
    void newDiskRefusesALinkWithoutAsking();
};

void TestGuiDiskDialogs::catalogShowsTheDisk() {
    // The catalog comes from an empty disk in memory and the files are added to the value alone.
    // The sector counts therefore stay those of the empty disk, 2 used of 1440, although the two
    // entries name 33 and 3 sectors.
    media::DiskCatalog catalog =
        media::diskCatalog(media::newDiskImage(media::newDiskFormats().at(2), QStringLiteral("GAMES")));
    // PARSEC has record length 0 and is protected, README has record length 80 and is not. The
    // table leaves the cell empty for the 0 and for the missing protection.
    catalog.files << media::DiskFile{QStringLiteral("PARSEC"), QStringLiteral("PROGRAM"), 0, 33, 8212, true, 2, 2, {}}
                  << media::DiskFile{QStringLiteral("README"), QStringLiteral("DIS/VAR"), 80, 3, 700, false, 1, 3, {}};
    catalog.problems << QStringLiteral("File README: its data chain holds 2 sectors of its 3.");
    DiskCatalogDialog dialog(catalog, QStringLiteral("/disks/games.dsk"));
    QCOMPARE(dialog.objectName(), QStringLiteral("diskCatalogDialog"));
    dialog.show();
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("catalogVolume"))->text(), QStringLiteral("GAMES"));
    // 2 sides of 40 tracks with 18 sectors make 1440 sectors, and at 256 bytes a sector that is
    // 360 KiB.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("catalogFormat"))->text(),
             QStringLiteral("DSDD, 40 tracks, 18 sectors per track, 1440 sectors (360 KiB)"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("catalogSectors"))->text(), QStringLiteral("2 used, 1438 free"));
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("catalogError"))->isHidden());
    auto *problems = dialog.findChild<QLabel *>(QStringLiteral("catalogProblems"));
    QVERIFY(!problems->isHidden());
    QCOMPARE(problems->text(), catalog.problems.first());

    auto *files = dialog.findChild<QTableWidget *>(QStringLiteral("catalogFiles"));
    QCOMPARE(files->rowCount(), 2);
    const QStringList parsec = {"PARSEC", "PROGRAM", "", "33", "8212", "yes"};
    const QStringList readme = {"README", "DIS/VAR", "80", "3", "700", ""};
    for (int column = 0; column < DiskCatalogDialog::ColumnCount; ++column) {
        QCOMPARE(files->item(0, column)->text(), parsec.at(column));
        QCOMPARE(files->item(1, column)->text(), readme.at(column));
    }
}

void TestGuiDiskDialogs::catalogOfADamagedImage_data() {
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("sentence");
    // 92160 bytes are 360 sectors of 256, a good size for a disk, so it is the content of sector 0
    // that fails. 300 bytes are no whole number of sectors and fail by size before the content
    // matters.
    QTest::newRow("foreign") << QByteArray(92160, '\xE5') << "No TI volume block in sector 0.";
    QTest::newRow("odd size") << QByteArray(300, '\0')
                              << "A file of 300 bytes is neither a TI sector dump nor a track dump.";
}

void TestGuiDiskDialogs::catalogOfADamagedImage() {
    QFETCH(QByteArray, image);
    QFETCH(QString, sentence);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("odd.dsk"));
    QVERIFY(testing::writeTestFile(path, image));
    // Given a path instead of a catalog, the dialog reads the file itself and has to show the
    // reading error in place of the table.
    DiskCatalogDialog dialog(path);
    dialog.show();
    auto *error = dialog.findChild<QLabel *>(QStringLiteral("catalogError"));
    QVERIFY(!error->isHidden());
    QCOMPARE(error->text(), sentence);
    QVERIFY(dialog.findChild<QTableWidget *>(QStringLiteral("catalogFiles"))->isHidden());
}

void TestGuiDiskDialogs::newDiskWritesTheChosenGeometry() {
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("work.dsk"));
    QString startedIn;
    Asker asker;
    // The chooser names a file without making it, which is why no overwrite question is due later.
    // It refers to startedIn and chosen, so both are declared before the dialog.
    NewDiskDialog dialog(
        formatsOf(QStringLiteral("hfdc")), dir.path(),
        [&](QWidget *, const QString &start) {
            startedIn = start;
            return chosen;
        },
        asker.function());
    dialog.show();
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("newDiskFormats"));
    QCOMPARE(list->count(), 5);
    // 80 tracks, 2 sides and 36 sectors give 5760 sectors, 1440 KiB at 256 bytes each.
    QCOMPARE(list->item(4)->text(), QStringLiteral("DSHD, 1440 KiB (80 tracks, 2 sides, 36 sectors per track)"));
    dialog.findChild<QPushButton *>(QStringLiteral("newDiskBrowse"))->click();
    QCOMPARE(startedIn, dir.path());
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("newDiskFile"))->text(), chosen);
    dialog.findChild<QLineEdit *>(QStringLiteral("newDiskVolume"))->setText(QStringLiteral("WORK"));
    // Row 3 is neither the first nor the last, so the 80 tracks and 18 sectors read back below
    // show that the chosen row was written.
    list->setCurrentRow(3);
    pressOk(dialog);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.writtenPath(), chosen);
    QCOMPARE(asker.asked, QStringList());
    // Read back from the file, so this checks the bytes written and not the dialog's own fields.
    const media::DiskCatalog c = media::readDiskCatalog(chosen);
    QCOMPARE(c.volumeName, QStringLiteral("WORK"));
    QCOMPARE(c.tracks, 80);
    QCOMPARE(c.sectorsPerTrack, 18);
}

void TestGuiDiskDialogs::newDiskAsksBeforeReplacing() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.dsk"));
    QVERIFY(testing::writeTestFile(path, "old contents"));
    Asker asker;
    // No chooser is given, as the name is typed. The asker still holds its default, a no.
    NewDiskDialog dialog(formatsOf(QStringLiteral("tifdc")), dir.path(), {}, asker.function());
    dialog.show();
    // A name without a folder is one in the dialog's folder.
    dialog.findChild<QLineEdit *>(QStringLiteral("newDiskFile"))->setText(QStringLiteral("old.dsk"));

    pressOk(dialog);
    QCOMPARE(asker.asked.size(), 1);
    QVERIFY2(asker.asked.first().startsWith(QDir::toNativeSeparators(path) + QStringLiteral(" already exists.")),
             qPrintable(asker.asked.first()));
    // A no leaves the dialog open with its input and the old file untouched, so the same dialog
    // can be tried again.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.writtenPath(), QString());
    QCOMPARE(testing::readTestFile(path), QByteArray("old contents"));

    asker.answer = true;
    pressOk(dialog);
    // The second press asks once more: the earlier no is not remembered, and nothing is replaced
    // without a fresh yes.
    QCOMPARE(asker.asked.size(), 2);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.writtenPath(), path);
    // 360 sectors of 256 bytes, the size of the format selected when the dialog opens, since the
    // test picks no row.
    QCOMPARE(testing::readTestFile(path).size(), 92160);
}

void TestGuiDiskDialogs::newDiskRefusesBadInput() {
    QTemporaryDir dir;
    Asker asker;
    NewDiskDialog dialog(formatsOf(QStringLiteral("ccdcc")), dir.path(), {}, asker.function());
    dialog.show();
    auto *error = dialog.findChild<QLabel *>(QStringLiteral("newDiskError"));
    // The file field is still empty, and this is told before any volume name is looked at.
    pressOk(dialog);
    QCOMPARE(error->text(), QStringLiteral("Choose a file for the new disk."));
    dialog.findChild<QLineEdit *>(QStringLiteral("newDiskFile"))->setText(QStringLiteral("a.dsk"));
    dialog.findChild<QLineEdit *>(QStringLiteral("newDiskVolume"))->setText(QStringLiteral("A.B"));
    pressOk(dialog);
    QVERIFY(!error->isHidden());
    QCOMPARE(error->text(), media::volumeNameProblem(QStringLiteral("A.B")));
    QVERIFY(dialog.isVisible());
    // The name was refused before the file was made, so no empty or half-written disk is left.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a.dsk"))));

    // No controller, nothing to offer: OK stays off.
    NewDiskDialog none({}, dir.path(), {}, asker.function());
    QVERIFY(!none.findChild<QDialogButtonBox *>(QStringLiteral("newDiskButtons"))
                 ->button(QDialogButtonBox::Ok)
                 ->isEnabled());
    QCOMPARE(asker.asked, QStringList());
}

// A dangling link as the new disk's file is named and refused, with nothing asked and nothing made where it
// points.
void TestGuiDiskDialogs::newDiskRefusesALinkWithoutAsking() {
    // The target lies in a second folder and is not created, so the link dangles and anything
    // written through it would show up there.
    QTemporaryDir dir, elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("made.dsk")), link = dir.filePath(QStringLiteral("a.dsk"));
    QVERIFY(QFile::link(target, link));
    Asker asker;
    // With a yes at hand, a refusal can't be mistaken for a declined question.
    asker.answer = true;
    NewDiskDialog dialog(formatsOf(QStringLiteral("tifdc")), dir.path(), {}, asker.function());
    dialog.show();
    dialog.findChild<QLineEdit *>(QStringLiteral("newDiskFile"))->setText(QStringLiteral("a.dsk"));
    pressOk(dialog);
    QCOMPARE(asker.asked, QStringList());
    auto *error = dialog.findChild<QLabel *>(QStringLiteral("newDiskError"));
    QVERIFY(!error->isHidden());
    QVERIFY2(error->text().startsWith(link + QStringLiteral(" is a symbolic link")), qPrintable(error->text()));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.writtenPath(), QString());
    // An existence check follows links and reports a dangling one as missing. The link therefore
    // has to be recognised as such, or the write would create its target.
    QVERIFY(!QFileInfo::exists(target));
}

QTEST_MAIN(TestGuiDiskDialogs)
#include "test_gui_disk_dialogs.moc"
