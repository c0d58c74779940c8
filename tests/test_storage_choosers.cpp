// Media choosers and clear buttons: titles and start folders, what each field receives, the ".zip" rule of
// the cartridges and what a cancelled dialog leaves.

#include "storage/media.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "ui_brambix.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using testing::TestProgram;

class TestStorageChoosers : public QObject, testing::FormFixture {
    Q_OBJECT

    // Clicks a button as the user does; buttons a system would open are opened first.
    void click(const QString &name) const {
        auto *button = program->widget<QPushButton>(name);
        button->setEnabled(true);
        button->click();
    }
    QLineEdit *field(const QString &name) const { return program->widget<QLineEdit>(name); }

private slots:
    void init() {
        open();
        state().cartdir = QStringLiteral("/media/carts");
        state().diskdir = QStringLiteral("/media/disks");
    }
    void cleanup() {
        QVERIFY2(program->dialogs.problems().isEmpty(), qPrintable(program->dialogs.problems().join('\n')));
        close();
    }

    void everyChooserFillsItsField_data();
    void everyChooserFillsItsField();
    void cartridgeNames_data();
    void cartridgeNames();
    void emptySettingOpensInTheWorkingFolder();
    void clearButtonsEmptyTheirFields_data();
    void clearButtonsEmptyTheirFields();
};

void TestStorageChoosers::everyChooserFillsItsField_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("fullPath");
    QTest::addColumn<bool>("cancelEmpties");
    for (int n = 1; n <= 4; ++n) {
        QTest::addRow("cartridge %d", n) << QStringLiteral("buttoncart%1").arg(n)
                                         << QStringLiteral("lineEditcart%1").arg(n) << "Select Cartridge File"
                                         << "/media/carts" << false << false;
        QTest::addRow("floppy %d", n) << QStringLiteral("buttondsk%1").arg(n) << QStringLiteral("lineEditdsk%1").arg(n)
                                      << "Select Floppy Disk Image"
                                      << "/media/disks" << false << true;
    }
    for (int n = 1; n <= 3; ++n)
        QTest::addRow("HFDC %d", n) << QStringLiteral("buttonhd%1").arg(n) << QStringLiteral("lineEdithd%1").arg(n)
                                    << QStringLiteral("Select HFDC HD%1 Image").arg(n) << "/media/disks" << true
                                    << false;
    for (int n = 1; n <= 2; ++n)
        QTest::addRow("IDE %d", n) << QStringLiteral("buttonidehd%1").arg(n) << QStringLiteral("lineEditidehd%1").arg(n)
                                   << QStringLiteral("Select IDE HD%1 Image").arg(n) << "/media/disks" << true << false;
    for (int n = 0; n <= 6; ++n)
        QTest::addRow("SCSI %d", n) << QStringLiteral("buttonscsi%1").arg(n) << QStringLiteral("lineEditscsi%1").arg(n)
                                    << QStringLiteral("Select SCSI ID %1 Image").arg(n) << "/media/disks" << true
                                    << false;
}

void TestStorageChoosers::everyChooserFillsItsField() {
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, title);
    QFETCH(QString, folder);
    QFETCH(bool, fullPath);
    QFETCH(bool, cancelEmpties);
    const QString chosen = QStringLiteral("/elsewhere/images/game.bin");
    program->dialogs.fileAnswers.enqueue(chosen);
    click(button);
    QCOMPARE(program->dialogs.fileDialogs.size(), 1);
    QCOMPARE(program->dialogs.fileDialogs[0].kind, QStringLiteral("open"));
    QCOMPARE(program->dialogs.fileDialogs[0].title, title);
    QCOMPARE(program->dialogs.fileDialogs[0].dir, folder);
    QCOMPARE(this->field(field)->text(), fullPath ? chosen : QStringLiteral("game.bin"));

    program->dialogs.fileAnswers.enqueue(QString()); // cancelled
    click(button);
    QCOMPARE(this->field(field)->text(), cancelEmpties ? QString() : (fullPath ? chosen : QStringLiteral("game.bin")));
}

void TestStorageChoosers::cartridgeNames_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("field");
    QTest::newRow("zip dropped") << "/carts/parsec.zip"
                                 << "parsec";
    QTest::newRow("ZIP kept") << "/carts/Parsec.ZIP"
                              << "Parsec.ZIP";
    QTest::newRow("rpk kept") << "/carts/extended_basic.rpk"
                              << "extended_basic.rpk";
    QTest::newRow("only the last zip") << "/carts/a.zip.zip"
                                       << "a.zip";
    QTest::newRow("zip in the folder") << "/carts.zip/minimem"
                                       << "minimem";
}

void TestStorageChoosers::cartridgeNames() {
    QFETCH(QString, chosen);
    QFETCH(QString, field);
    QCOMPARE(storage::cartridgeFieldText(chosen), field);
    program->dialogs.fileAnswers.enqueue(chosen);
    click("buttoncart3");
    QCOMPARE(this->field("lineEditcart3")->text(), field);
}

void TestStorageChoosers::emptySettingOpensInTheWorkingFolder() {
    state().cartdir.clear();
    state().diskdir.clear();
    program->dialogs.fileAnswers.enqueue(QString());
    program->dialogs.fileAnswers.enqueue(QString());
    click("buttoncart1");
    click("buttonscsi5");
    QCOMPARE(program->dialogs.fileDialogs.size(), 2);
    QCOMPARE(program->dialogs.fileDialogs[0].dir, QDir::currentPath());
    QCOMPARE(program->dialogs.fileDialogs[1].dir, QDir::currentPath());
}

void TestStorageChoosers::clearButtonsEmptyTheirFields_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("hfdcDisk"); // whose option the button also drops, or 0
    for (int n = 1; n <= 4; ++n) {
        QTest::addRow("cartridge %d", n) << QStringLiteral("buttonclearc%1").arg(n)
                                         << QStringLiteral("lineEditcart%1").arg(n) << 0;
        QTest::addRow("floppy %d", n) << QStringLiteral("buttoncleard%1").arg(n)
                                      << QStringLiteral("lineEditdsk%1").arg(n) << 0;
    }
    for (int n = 1; n <= 3; ++n)
        QTest::addRow("HFDC %d", n) << QStringLiteral("buttonclearh%1").arg(n) << QStringLiteral("lineEdithd%1").arg(n)
                                    << n;
    for (int n = 1; n <= 2; ++n)
        QTest::addRow("IDE %d", n) << QStringLiteral("buttonclearideh%1").arg(n)
                                   << QStringLiteral("lineEditidehd%1").arg(n) << 0;
    for (int n = 0; n <= 6; ++n)
        QTest::addRow("SCSI %d", n) << QStringLiteral("buttonclearscsi%1").arg(n)
                                    << QStringLiteral("lineEditscsi%1").arg(n) << 0;
}

void TestStorageChoosers::clearButtonsEmptyTheirFields() {
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(int, hfdcDisk);
    LaunchState &s = state();
    for (int n = 1; n <= 3; ++n)
        s.cmyhd[n] = QStringLiteral("option%1").arg(n);
    this->field(field)->setText("something");
    click(button);
    QCOMPARE(this->field(field)->text(), QString());
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(s.cmyhd[n], n == hfdcDisk ? QString() : QStringLiteral("option%1").arg(n));
}

QTEST_MAIN(TestStorageChoosers)
#include "test_storage_choosers.moc"
