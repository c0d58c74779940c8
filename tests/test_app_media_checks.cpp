// The media files a form names, judged through the window as the real MAME 0.251 and chdman would read them: a
// bare name with no folder to put it in, hard disk images by their CHD header and map, cartridge files by their
// zip archive and layout, and the cartridge chooser's kinds as this MAME's cartridge port gives them.
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/real_mame_program.h"
#include "support/scoped_env.h"
#include "support/test_archives.h"
#include "support/test_files.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using testing::TestProgram;

Q_DECLARE_METATYPE(QList<testing::TestEntry>)

namespace {

const QString mame = QStringLiteral("/usr/games/mame");
const QString ti994a = QStringLiteral("TI-99/4A Home Computer US");

// The real MAME with a home folder of its own, and no ROMs: every check names the console's set as well.
struct MameProgram : testing::RealMameProgram {
    MameProgram() : RealMameProgram("emu", mame) {}
    // Check's box, answered OK; empty when there was none.
    QString check() {
        dialogs.boxes.clear();
        dialogs.choiceAnswers << 0;
        testing::click(widget<QPushButton>("buttoncheck"));
        return dialogs.boxes.isEmpty() ? QString() : dialogs.boxes.last().text;
    }
    // The caption of a Settings field as the user reads it.
    QString caption(const QString &label) const { return widget<QLabel>(label)->text().remove('&').remove(':'); }
};

// chdman's own verdict on a file: its exit status from "chdman info".
int chdmanInfo(const QString &path) {
    QProcess chdman;
    chdman.start("chdman", {"info", "-i", path});
    return chdman.waitForFinished(60000) ? chdman.exitCode() : -1;
}

void setBigEndian(QByteArray &data, int offset, int bytes, quint64 value) {
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        data[offset + i] = char(value & 0xFF);
}

const QByteArray layout = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<romset version=\"1.0\"><resources>"
                          "<rom id=\"r\" file=\"game.bin\"/></resources><configuration><pcb type=\"standard\">"
                          "<socket id=\"rom_socket\" uses=\"r\"/></pcb></configuration></romset>\n";

} // namespace

class AppMediaChecks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QFileInfo(mame).isExecutable(), "Debian's mame package is needed");
        QVERIFY2(!QStandardPaths::findExecutable("chdman").isEmpty(), "Debian's mame-tools package is needed");
    }

    // A name typed into a row whose folder is not set has no file to give MAME: Check and Launch say so and
    // where to set the folder, and the command never holds a file at the root.
    void bareNameWithNoFolderIsNamed_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("folderLabel");
        QTest::newRow("floppy") << "lineEditdsk1"
                                << "new_sssd.dsk"
                                << "Floppy drive 1"
                                << "label_lineEditdiskdir";
        QTest::newRow("cartridge") << "lineEditcart1"
                                   << "game.rpk"
                                   << "Cartridge 1"
                                   << "label_lineEditcartdir";
    }
    void bareNameWithNoFolderIsNamed() {
        QFETCH(QString, field);
        QFETCH(QString, name);
        QFETCH(QString, row);
        QFETCH(QString, folderLabel);
        MameProgram p;
        QVERIFY(testing::pick(p.widget<QComboBox>("comborom"), ti994a));
        QVERIFY(testing::pick(p.widget<QComboBox>("comboslot8"), "CorComp Disk Controller Card"));
        p.widget<QLineEdit>("lineEditdiskdir")->clear();
        p.widget<QLineEdit>("lineEditcartdir")->clear();
        p.showTab("tabMedia");
        p.window->show();
        QLineEdit *edit = p.widget<QLineEdit>(field);
        QVERIFY(edit->isEnabled());
        QTest::keyClicks(edit, name);
        QCOMPARE(edit->text(), name);
        QVERIFY(testing::settle(p.window.get()));
        QCoreApplication::processEvents(); // the command field follows at the loop's next turn

        const QString command = p.widget<QLineEdit>("lineEditcommand")->text();
        QVERIFY2(command.contains("'" + name + "'") && !command.contains("/" + name), qPrintable(command));
        const QString setting = p.caption(folderLabel);
        const QString said = row + " holds the name " + name + " without a folder, and no " + setting.toLower() +
                             " is set, so no file is known to give the emulator. Set it in \"" + setting +
                             "\" on the Settings tab, or choose the file with the row's button.";
        const QString checked = p.check();
        QVERIFY2(checked.contains(said), qPrintable(checked));

        p.dialogs.choiceAnswers << 0; // OK
        testing::click(p.widget<QPushButton>("buttonlaunch"));
        QCOMPARE(p.dialogs.boxes.last().title, QString("Error!"));
        QVERIFY2(p.dialogs.boxes.last().text.contains(said), qPrintable(p.dialogs.boxes.last().text));
        QVERIFY(!p.started());
        QVERIFY(p.dialogs.problems().isEmpty());
    }

    // A hard disk image is judged as chdman opens it: each image refused here is one chdman cannot open, the one
    // it made itself passes.
    void hardDiskImagesAreReadAsChdmanOpensThem_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason"); // empty: no word about the disk
        QTest::newRow("made by chdman") << ""
                                        << "";
        QTest::newRow("only the tag") << "tag"
                                      << "it is cut off: it holds 8 bytes, and a CHD header at least 108";
        QTest::newRow("a version MAME does not read") << "v2"
                                                      << "it is a CHD of version 2, and MAME reads versions 3 to 5";
        QTest::newRow("a header of another version's length")
            << "length"
            << "its header says it is 108 bytes long, where a version 5 header is 124 bytes";
        QTest::newRow("cut off in the header") << "header"
                                               << "it is cut off: it holds 100 bytes of a 124-byte CHD header";
        QTest::newRow("cut off in the hunk map") << "map"
                                                 << "it is cut off: its hunk map ends at byte 764 of a 400-byte file";
    }
    void hardDiskImagesAreReadAsChdmanOpensThem() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        MameProgram p;
        const QString path = p.path("disks/hd.chd");
        QDir().mkpath(p.path("disks"));
        QProcess chdman;
        chdman.start("chdman", {"createhd", "-o", path, "-chs", "20,4,32", "-ss", "256", "-c", "none"});
        QVERIFY(chdman.waitForFinished(60000) && chdman.exitCode() == 0);
        QByteArray image = testing::readTestFile(path);
        if (damage == "tag")
            image = "MComprHD";
        else if (damage == "v2")
            setBigEndian(image, 12, 4, 2);
        else if (damage == "length")
            setBigEndian(image, 8, 4, 108);
        else if (damage == "header")
            image = image.left(100);
        else if (damage == "map")
            image = image.left(400);
        QVERIFY(testing::writeTestFile(path, image));
        QCOMPARE(chdmanInfo(path) == 0, reason.isEmpty());

        QVERIFY(testing::pick(p.widget<QComboBox>("comborom"), ti994a));
        QVERIFY(testing::pick(p.widget<QComboBox>("comboslot8"), "Myarc Hard/Floppy Disk Controller Card"));
        p.widget<QLineEdit>("lineEdithd1")->setText(path);
        const QString checked = p.check();
        if (reason.isEmpty())
            QVERIFY2(!checked.contains("hard disk 1"), qPrintable(checked));
        else
            QVERIFY2(checked.contains("The image of hard disk 1 of the Myarc HFDC is not a CHD hard disk image MAME "
                                      "can open: " +
                                      path + ": " + reason + "."),
                     qPrintable(checked));
        QVERIFY(p.dialogs.problems().isEmpty());
    }

    // A cartridge file is judged as MAME's cartridge loader reads it: a zip archive found by its central
    // directory, a layout.xml in it that names a board, and every file the layout names. MAME 0.251 ends with
    // "Invalid image", or crashes, on each file refused here.
    void cartridgeFilesAreReadAsMameLoadsThem_data() {
        QTest::addColumn<QList<testing::TestEntry>>("entries"); // of the zip; none: the bytes below
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason"); // empty: no word about the cartridge
        using E = testing::TestEntry;
        const E rom("game.bin", QByteArray(8192, '\0'));
        QTest::newRow("a zip with its layout") << QList<E>{E("layout.xml", layout), rom} << QByteArray() << "";
        QTest::newRow("random bytes") << QList<E>() << QByteArray(8192, '\x5A')
                                      << "it is no zip archive, as an .rpk cartridge is";
        QTest::newRow("empty") << QList<E>() << QByteArray() << "it is no zip archive, as an .rpk cartridge is";
        QTest::newRow("no layout") << QList<E>{rom} << QByteArray()
                                   << "the archive has no layout.xml, which tells MAME the cartridge's board and ROMs";
        QTest::newRow("layout no XML") << QList<E>{E("layout.xml", "<romset><resources>"), rom} << QByteArray()
                                       << "its layout.xml is no XML (line 1: Premature end of document.)";
        QTest::newRow("layout without a board")
            << QList<E>{E("layout.xml", QByteArray(layout).replace("pcb type=\"standard\"", "pcb")), rom}
            << QByteArray() << "its layout.xml names no circuit board (<pcb type=...> in <configuration>)";
        QTest::newRow("layout names a missing file")
            << QList<E>{E("layout.xml", layout)} << QByteArray()
            << "its layout.xml names the file game.bin, which the archive does not hold";
    }
    void cartridgeFilesAreReadAsMameLoadsThem() {
        QFETCH(QList<testing::TestEntry>, entries);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        MameProgram p;
        const QString path = p.path("carts/game.rpk");
        if (entries.isEmpty()) {
            QVERIFY(testing::writeTestFile(path, bytes));
        } else {
            QVERIFY(testing::writeTestArchive(path + ".zip", entries));
            QVERIFY(QFile::rename(path + ".zip", path));
        }
        QVERIFY(testing::pick(p.widget<QComboBox>("comborom"), ti994a));
        p.widget<QLineEdit>("lineEditcartdir")->setText(p.path("carts"));
        p.widget<QLineEdit>("lineEditcart1")->setText("game.rpk");
        const QString checked = p.check();
        const QString said = "The cartridge file of cartridge 1 is no cartridge MAME can load: " + path + ": " + reason;
        if (reason.isEmpty()) {
            QVERIFY2(!checked.contains("cartridge 1"), qPrintable(checked));
            return;
        }
        QVERIFY2(checked.contains(said), qPrintable(checked));
        // The launch stops before MAME can crash on it.
        p.dialogs.choiceAnswers << 0;
        testing::click(p.widget<QPushButton>("buttonlaunch"));
        QCOMPARE(p.dialogs.boxes.last().title, QString("Error!"));
        QVERIFY(!p.started());
        QVERIFY(p.dialogs.problems().isEmpty());
    }

    // The cartridge chooser offers what the system's cartridge port takes in this MAME, as -listmedia gives it;
    // a MAME that takes other kinds gets those.
    void cartridgeChooserOffersWhatThisMameTakes_data() {
        QTest::addColumn<QByteArray>("listMedia"); // a stand-in's -listmedia table; empty: the real MAME 0.251
        QTest::addColumn<QString>("kinds");
        QTest::newRow("MAME 0.251") << QByteArray() << "*.rpk";
        QTest::newRow("a MAME of two kinds")
            << QByteArray("SYSTEM           MEDIA NAME       (brief)    IMAGE FILE EXTENSIONS SUPPORTED\n"
                          "---------------- --------------------------- -------------------------------\n"
                          "ti99_4a          cartridge        (cart)     .rpk  .bin  \n"
                          "                 cassette1        (cass1)    .wav  \n")
            << "*.rpk *.bin";
    }
    void cartridgeChooserOffersWhatThisMameTakes() {
        QFETCH(QByteArray, listMedia);
        QFETCH(QString, kinds);
        MameProgram p;
        if (!listMedia.isEmpty()) {
            p.processes.forward = nullptr;
            p.processes.onRun = [listMedia](const host::ProcessSpec &spec) {
                host::ProcessResult result;
                result.started = true;
                result.exitCode = spec.arguments.contains("-listmedia") ? 0 : 1;
                if (result.exitCode == 0)
                    result.standardOutput = listMedia;
                return result;
            };
        }
        QVERIFY(testing::pick(p.widget<QComboBox>("comborom"), ti994a));
        QVERIFY(testing::settle(p.window.get()));
        p.dialogs.fileAnswers << QString();
        p.widget<QPushButton>("buttoncart1")->click();
        QCOMPARE(p.dialogs.fileDialogs.size(), 1);
        QCOMPARE(p.dialogs.fileDialogs[0].filter,
                 "Cartridges (" + kinds + ");;Software-list sets (*.zip);;All Files (*)");
        QVERIFY(p.dialogs.problems().isEmpty());
    }
};

QTEST_MAIN(AppMediaChecks)
#include "test_app_media_checks.moc"
