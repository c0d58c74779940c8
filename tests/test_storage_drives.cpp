// Floppy controllers in slot 8: drive type lists and their indices, the rows each card opens, the HFDC's
// rebuilds from the IDE and SCSI cards, and the Hexbus floppy unit sharing rows 1 and 2.

#include "machine/catalogue.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "ui_brambix.h"
#include "ui_hard_disks_page.h"
#include "ui_media_page.h"
#include "ui_system_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using testing::pick;
using testing::TestProgram;

// Picks systems and cards on the form and checks what that does to the four floppy rows and the
// hard disk fields. The helpers read a row by its number, so a test can compare the type list, the
// selection, the image name and the enabled state after each change. Much depends on the order of
// the picks: text is often entered before a card changes, to show whether the change keeps or
// empties it. Each data row begins with open() and ends with close().
class TestStorageDrives : public QObject, testing::FormFixture {
    Q_OBJECT

    QComboBox *type(int n) const { return program->widget<QComboBox>(QStringLiteral("combodsk%1").arg(n)); }
    QLineEdit *image(int n) const { return program->widget<QLineEdit>(QStringLiteral("lineEditdsk%1").arg(n)); }
    QStringList items(int drive) const {
        QStringList all;
        for (int i = 0; i < type(drive)->count(); ++i)
            all << type(drive)->itemText(i);
        return all;
    }
    // Drive type combo, image field, choose and clear button of a row all enabled (1), all disabled (0),
    // or mixed (-1).
    int rowOpen(int drive) const {
        int enabled = 0;
        // The four widgets differ in class, so they are fetched as QWidget, and each enabled one
        // adds 1. A sum of 4 gives 1 and a sum of 0 gives 0. A row with just its clear button
        // enabled gives -1, which fails against either expected value.
        for (const char *pattern : {"combodsk%1", "lineEditdsk%1", "buttondsk%1", "buttoncleard%1"})
            enabled += program->widget<QWidget>(QString::fromLatin1(pattern).arg(drive))->isEnabled();
        return enabled == 4 ? 1 : enabled == 0 ? 0 : -1;
    }
    // Writes to all four rows whether they are open or not, since setText() also works on a
    // disabled field.
    void fillImages() const {
        for (int n = 1; n <= 4; ++n)
            image(n)->setText(QStringLiteral("disk%1.dsk").arg(n));
    }

private slots:
    void init() { open(); }
    void cleanup() { close(); }

    void controllerSetsUpTheDrives_data();
    void controllerSetsUpTheDrives();
    void tiCardAfterAFourDriveCardClosesDrive4();
    void hfdcOpensItsHardDisksAndClosesIdeAndScsi();
    void anotherControllerAfterTheHfdcClosesItsHardDisks();
    void ideOrScsiWithTheHfdcResetsTheDriveTypes_data();
    void ideOrScsiWithTheHfdcResetsTheDriveTypes();
    void slot8BackToSelectItemClosesEverything();
    void hexbusFloppyOnTheTi992();
    void hexbusFloppyBesideASlot8Controller();
};

// The selected column is an index into types and differs by card, although it points to "525dd"
// each time: 0 in the TI card's single entry, 1 in the list of three, and 2 in the HFDC's, where
// "35hd" comes before it.
void TestStorageDrives::controllerSetsUpTheDrives_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("card");
    QTest::addColumn<int>("drives");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<int>("selected");
    const QStringList four = {"35dd", "525dd", "525qd"};
    const QString ti4a = "TI-99/4A Home Computer US";
    QTest::newRow("TI") << ti4a << "TI-99 Standard DS/SD Disk Controller Card" << 3 << QStringList{"525dd"} << 0;
    QTest::newRow("CorComp") << machine::geneve9640 << "CorComp Disk Controller Card" << 4 << four << 1;
    QTest::newRow("CorComp REV A") << ti4a << "CorComp Disk Controller Card REV A" << 4 << four << 1;
    QTest::newRow("Myarc") << "TI-99/8 Home Computer US"
                           << "Myarc Disk Controller Card" << 4 << four << 1;
    QTest::newRow("BwG") << ti4a << "SNUG BwG Floppy Disk Controller Card" << 4 << four << 1;
    QTest::newRow("BwG on the SGCPU") << "TI-99/4P (aka SGCPU)"
                                      << "SNUG BwG Floppy Disk Controller Card" << 4 << four << 1;
    QTest::newRow("HFDC") << "TI-99/4A With EVPC US"
                          << "Myarc Hard/Floppy Disk Controller Card" << 4
                          << QStringList{"35dd", "35hd", "525dd", "525qd"} << 2;
}

void TestStorageDrives::controllerSetsUpTheDrives() {
    QFETCH(QString, system);
    QFETCH(QString, card);
    QFETCH(int, drives);
    QFETCH(QStringList, types);
    QFETCH(int, selected);
    QVERIFY(pick(testing::systemPage(ui())->comborom, system));
    QVERIFY(pick(slot(8), card));
    for (int n = 1; n <= 4; ++n) {
        // Rows beyond the card's drives must be closed and also have an empty list, for which a
        // combo box reports index -1. With the TI card this applies to row 4.
        QCOMPARE(rowOpen(n), n <= drives ? 1 : 0);
        QCOMPARE(items(n), n <= drives ? types : QStringList());
        QCOMPARE(type(n)->currentIndex(), n <= drives ? selected : -1);
    }
    QCOMPARE(type(1)->currentText(), QStringLiteral("525dd"));
    QCOMPARE(formState().ss8, card);
    // The hard disk fields are compared with the card itself, so they must be open with the HFDC
    // and closed with each of the other cards.
    QCOMPARE(testing::hardDisksPage(ui())->lineEdithd1->isEnabled(), card == machine::hfdcCard);
}

void TestStorageDrives::tiCardAfterAFourDriveCardClosesDrive4() {
    QVERIFY(pick(testing::systemPage(ui())->comborom, "TI-99/4A Home Computer EU"));
    QVERIFY(pick(slot(8), "CorComp Disk Controller Card"));
    fillImages();
    // Index 2 is "525qd", a type the TI card does not offer, so drive 2 cannot keep it and must
    // end up on "525dd". The image names of drives 1 to 3 survive the change, while that of drive
    // 4 is emptied.
    type(2)->setCurrentIndex(2);
    QVERIFY(pick(slot(8), machine::tiFdcCard));
    for (int n = 1; n <= 3; ++n) {
        QCOMPARE(image(n)->text(), QStringLiteral("disk%1.dsk").arg(n));
        QCOMPARE(type(n)->currentText(), QStringLiteral("525dd"));
    }
    QCOMPARE(image(4)->text(), QString());
    QCOMPARE(rowOpen(4), 0);
    QCOMPARE(type(4)->count(), 0);
}

void TestStorageDrives::hfdcOpensItsHardDisksAndClosesIdeAndScsi() {
    QVERIFY(pick(testing::systemPage(ui())->comborom, "TI-99/4A Home Computer US"));
    QVERIFY(pick(slot(7), machine::scsiCard));
    // Entered while the HFDC is not yet chosen. This name must survive the opening of its row,
    // whereas the SCSI name below must be emptied when the HFDC closes that row.
    testing::hardDisksPage(ui())->lineEdithd2->setText("/hd/two.hd");
    testing::hardDisksPage(ui())->lineEditscsi3->setText("/hd/scsi.hd");
    fillImages();
    QVERIFY(pick(slot(8), machine::hfdcCard));
    QCOMPARE(testing::hardDisksPage(ui())->lineEdithd2->text(), QStringLiteral("/hd/two.hd"));
    QVERIFY(testing::hardDisksPage(ui())->lineEdithd2->isEnabled() &&
            testing::hardDisksPage(ui())->buttonhd3->isEnabled() &&
            testing::hardDisksPage(ui())->buttonclearh1->isEnabled());
    QCOMPARE(testing::hardDisksPage(ui())->lineEditscsi3->text(), QString());
    QVERIFY(!testing::hardDisksPage(ui())->buttonscsi3->isEnabled());
    QCOMPARE(image(4)->text(), QStringLiteral("disk4.dsk"));
    // The SCSI card itself stays in slot 7 and on the command line; the HFDC takes away its image
    // rows only.
    QCOMPARE(slotLine(7), QStringLiteral(" -ioport:peb:slot7 whtscsi"));
}

void TestStorageDrives::anotherControllerAfterTheHfdcClosesItsHardDisks() {
    QVERIFY(pick(testing::systemPage(ui())->comborom, "Myarc Geneve 9640 (GenMod)"));
    QVERIFY(pick(slot(8), machine::hfdcCard));
    testing::hardDisksPage(ui())->lineEdithd1->setText("/hd/one.hd");
    QVERIFY(pick(slot(8), "CorComp Disk Controller Card REV A"));
    QCOMPARE(testing::hardDisksPage(ui())->lineEdithd1->text(), QString());
    for (int n = 1; n <= 3; ++n)
        for (const char *pattern : {"lineEdithd%1", "buttonhd%1", "buttonclearh%1"})
            QVERIFY(!program->widget<QWidget>(QString::fromLatin1(pattern).arg(n))->isEnabled());
    // The inner parentheses are needed because the preprocessor would split the macro's arguments
    // at the commas within the braces. The HFDC's "35hd" must be gone from the list.
    QCOMPARE(items(1), (QStringList{"35dd", "525dd", "525qd"}));
}

void TestStorageDrives::ideOrScsiWithTheHfdcResetsTheDriveTypes_data() {
    QTest::addColumn<QString>("card");
    QTest::newRow("IDE") << QString(machine::ideCard);
    QTest::newRow("SCSI") << QString(machine::scsiCard);
}

void TestStorageDrives::ideOrScsiWithTheHfdcResetsTheDriveTypes() {
    QFETCH(QString, card);
    QVERIFY(pick(testing::systemPage(ui())->comborom, "TI-99/4A Home Computer US"));
    QVERIFY(pick(slot(8), machine::hfdcCard));
    for (int n = 1; n <= 4; ++n)
        type(n)->setCurrentIndex(n % 2 ? 1 : 3);
    QVERIFY(pick(slot(7), card));
    for (int n = 1; n <= 4; ++n) {
        // A count of 4 shows that the list was refilled and not extended; adding the same types
        // again would give 8.
        QCOMPARE(type(n)->count(), 4);
        QCOMPARE(type(n)->currentIndex(), 2);
        QCOMPARE(rowOpen(n), 1);
    }
    QVERIFY(testing::hardDisksPage(ui())->buttonhd1->isEnabled());
}

void TestStorageDrives::slot8BackToSelectItemClosesEverything() {
    QVERIFY(pick(testing::systemPage(ui())->comborom, "TI-99/4A Home Computer US"));
    QVERIFY(pick(slot(7), machine::ideCard));
    QVERIFY(pick(slot(8), machine::hfdcCard));
    fillImages();
    testing::hardDisksPage(ui())->lineEdithd3->setText("/hd/three.hd");
    // Entered after the HFDC was picked, so the empty field expected below shows that leaving slot
    // 8 wipes the IDE images as well, although the IDE card is still in slot 7.
    testing::hardDisksPage(ui())->lineEditidehd1->setText("/hd/ide.hd");
    QVERIFY(pick(slot(8), machine::selectItem));
    for (int n = 1; n <= 4; ++n) {
        QCOMPARE(rowOpen(n), 0);
        QCOMPARE(type(n)->count(), 0);
        QCOMPARE(image(n)->text(), QString());
    }
    QCOMPARE(testing::hardDisksPage(ui())->lineEdithd3->text(), QString());
    QVERIFY(!testing::hardDisksPage(ui())->lineEdithd3->isEnabled());
    QCOMPARE(testing::hardDisksPage(ui())->lineEditidehd1->text(), QString());
    QVERIFY(!testing::hardDisksPage(ui())->buttonidehd1->isEnabled());
    QCOMPARE(formState().ss8, QStringLiteral("Select Item"));
}

void TestStorageDrives::hexbusFloppyOnTheTi992() {
    QVERIFY(pick(testing::systemPage(ui())->comborom, "TI-99/2 BASIC Computer (24 KiB ROM)"));
    image(1)->setText("basic.dsk");
    // Leaves row 3 half open on purpose. Ticking the Hexbus unit must then close this button too,
    // or rowOpen(3) would give -1 where 0 is expected.
    testing::mediaPage(ui())->buttoncleard3->setEnabled(true);
    testing::systemPage(ui())->checkBoxhexbusfloppy->setChecked(true);
    for (int n = 1; n <= 2; ++n) {
        QCOMPARE(items(n), QStringList{"525dd"});
        QCOMPARE(type(n)->currentIndex(), 0);
        QVERIFY(type(n)->isEnabled() && image(n)->isEnabled());
        QCOMPARE(rowOpen(n), 1);
    }
    QVERIFY(!type(3)->isEnabled() && !image(4)->isEnabled() && !testing::mediaPage(ui())->buttondsk3->isEnabled());
    QCOMPARE(rowOpen(3), 0);

    testing::systemPage(ui())->checkBoxhexbusfloppy->setChecked(false);
    for (int n = 1; n <= 4; ++n)
        QVERIFY(!type(n)->isEnabled() && !image(n)->isEnabled());
    QCOMPARE(type(1)->count(), 0);
    QCOMPARE(type(2)->count(), 0);
    // Unlike a slot 8 that goes back to "Select Item", unticking the unit closes the row but keeps
    // the image name.
    QCOMPARE(image(1)->text(), QStringLiteral("basic.dsk"));
    QVERIFY(!testing::mediaPage(ui())->buttoncleard1->isEnabled());
}

// On the TI-99/8 the Hexbus unit and the slot-8 controller share drive rows 1 and 2.
void TestStorageDrives::hexbusFloppyBesideASlot8Controller() {
    QVERIFY(pick(testing::systemPage(ui())->comborom, "TI-99/8 Home Computer EU"));
    QVERIFY(pick(slot(8), "Myarc Disk Controller Card"));
    fillImages();
    type(1)->setCurrentIndex(2);
    testing::systemPage(ui())->checkBoxhexbusfloppy->setChecked(true);
    // The unit appends its "525dd" to the card's three types, so that label appears twice, at 1
    // and 3. The selection must stay at 2, which is why it was moved off the default before.
    QCOMPARE(items(1), (QStringList{"35dd", "525dd", "525qd", "525dd"}));
    QCOMPARE(type(1)->currentIndex(), 2);
    QCOMPARE(items(2).size(), 4);
    QCOMPARE(rowOpen(3), 1);
    QCOMPARE(rowOpen(4), 1);

    testing::systemPage(ui())->checkBoxhexbusfloppy->setChecked(false);
    for (int n = 1; n <= 4; ++n) {
        QCOMPARE(rowOpen(n), 1);
        QCOMPARE(items(n), (QStringList{"35dd", "525dd", "525qd"}));
        // Unticking rebuilds the card's list, so drive 1 goes back to the default index 1 and
        // loses the 2 chosen above. The image names are kept.
        QCOMPARE(type(n)->currentIndex(), 1);
        QCOMPARE(image(n)->text(), QStringLiteral("disk%1.dsk").arg(n));
    }
}

// This file has a main() of its own as well, so it must be built as a separate program from the
// chooser tests.
QTEST_MAIN(TestStorageDrives)
#include "test_storage_drives.moc"
