// The ROM Sets dialog through the window, with the real MAME 0.251, a ROM path of its own and synthetic files:
// opened from the launch bar, from the check's box and from the failure box, on the sets the form needs.
#include "gui/dialogs/rom_sets_dialog.h"
#include "gui/launch_bar/rom_sets_opener.h"
#include "launch/outcome.h"
#include "roms/mame_ini.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/real_mame_program.h"
#include "support/scoped_env.h"
#include "support/test_files.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <zlib.h>

using testing::TestProgram;

namespace {

const QString mame = QStringLiteral("/usr/games/mame");
const QString ti994a = QStringLiteral("TI-99/4A Home Computer US");
const QString hfdc = QStringLiteral("Myarc Hard/Floppy Disk Controller Card");
const QString findRomSets = QStringLiteral("Find ROM Sets...");

// The real MAME with a home folder of its own: Debian's mame.ini puts $HOME/mame/roms first in its ROM path.
struct MameProgram : testing::RealMameProgram {
    MameProgram() : RealMameProgram(QString(), mame) {}
    gui::RomSetsDialog *dialog() const { return window->findChild<gui::RomSetsDialog *>("romSetsDialog"); }
    // The rows of the dialog's set list: owner | set | status.
    QStringList rows() const {
        QStringList rows;
        auto *list = dialog()->findChild<QTreeWidget *>("romsetlist");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list->topLevelItem(i);
            rows << item->text(0) + " | " + item->text(1) + " | " + item->text(2);
        }
        return rows;
    }
};

} // namespace

class AppRomSets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QFileInfo(mame).isExecutable(), "Debian's mame package is needed"); }

    // Every set the form needs, named as the form names its part, with what MAME finds of it and where it looks.
    void buttonListsTheSetsOfTheConfiguration() {
        MameProgram program;
        // The console's files by name, not by content: there, with wrong checksums.
        for (const auto &[file, size] : {std::pair{"994a_rom_hb.u610", 4096},
                                         {"994a_rom_lb.u611", 4096},
                                         {"994a_grom0.u500", 6144},
                                         {"994a_grom1.u501", 6144},
                                         {"994a_grom2.u502", 6144}})
            QVERIFY(testing::writeTestFile(program.romFolder() + "/ti99_4a/" + file, QByteArray(size, '\0')));
        QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), ti994a));
        QVERIFY(testing::pick(program.widget<QComboBox>("comboslot8"), hfdc));
        program.widget<QLineEdit>("lineEditcart1")->setText("parsec");

        testing::click(program.widget<QPushButton>("buttonromsets"));
        QVERIFY(program.dialog());
        QCOMPARE(program.rows(), (QStringList{"the " + ti994a + " | ti99_4a | present, 5 files incorrect",
                                              "the " + hfdc + " in slot 8 | ti99_hfdc | not found",
                                              "cartridge 1 | ti99_cart/parsec | not found"}));
        const QString folders = program.dialog()->findChild<QLabel *>("romfolders")->text();
        QVERIFY2(folders.startsWith("MAME looks in:\n" + program.romFolder() + "\n"), qPrintable(folders));
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    // The check names the dialog when sets are missing, as the failure box does when no URL index is there.
    void checkOffersTheDialog_data() {
        QTest::addColumn<bool>("urlIndex");
        QTest::newRow("no URL index") << false;
        QTest::newRow("a URL index") << true;
    }
    void checkOffersTheDialog() {
        QFETCH(bool, urlIndex);
        MameProgram program;
        if (urlIndex)
            QVERIFY(program.writeFile("mameurls.xml", "<MAMEURLS/>"));
        QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), ti994a));
        program.dialogs.choiceAnswers << 1;
        testing::click(program.widget<QPushButton>("buttoncheck"));
        QCOMPARE(program.dialogs.boxes.size(), 1);
        const auto &box = program.dialogs.boxes[0];
        QCOMPARE(box.title, QString("Verify!"));
        QCOMPARE(box.choices, (QStringList{"OK", findRomSets}));
        QCOMPARE(box.text.endsWith("\n\nYou can add your ROM files with ROM Sets..."), !urlIndex);
        QVERIFY(program.dialog());
        QCOMPARE(program.rows(), QStringList{"the " + ti994a + " | ti99_4a | not found"});
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    // The boxes of a launch name missing sets with the same button as Check's box: the one that refuses the launch
    // (a missing image beside them) and the one that asks before it; the button opens the dialog and starts
    // nothing.
    void launchBoxesOfferTheDialog_data() {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("choices");
        QTest::newRow("refused") << true << "Error!" << QStringList{"OK", findRomSets};
        QTest::newRow("asked") << false << "Verify!" << QStringList{"Launch Anyway", "Cancel", findRomSets};
    }
    void launchBoxesOfferTheDialog() {
        QFETCH(bool, refused);
        QFETCH(QString, title);
        QFETCH(QStringList, choices);
        MameProgram program;
        QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), ti994a));
        if (refused) {
            QVERIFY(testing::pick(program.widget<QComboBox>("comboslot8"), "CorComp Disk Controller Card"));
            program.widget<QLineEdit>("lineEditdiskdir")->setText(program.path("disks"));
            program.widget<QLineEdit>("lineEditdsk1")->setText("gone.dsk");
        }
        program.dialogs.choiceAnswers << int(choices.size() - 1);
        testing::click(program.widget<QPushButton>("buttonlaunch"));
        QCOMPARE(program.dialogs.boxes.size(), 1);
        QCOMPARE(program.dialogs.boxes[0].title, title);
        QCOMPARE(program.dialogs.boxes[0].choices, choices);
        QVERIFY(program.dialog());
        QCOMPARE(program.rows().value(0), "the " + ti994a + " | ti99_4a | not found");
        for (const auto &call : program.processes.callsNow())
            QVERIFY(!call.detached);
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    // The failure box offers the dialog for missing ROM files only; its advice names the dialog when the
    // installer has no URL index to install from.
    void failureBoxOffersTheDialogForMissingFiles_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("urlIndex");
        QTest::addColumn<QString>("advice"); // the end of the box's text; empty: not checked
        const auto missing = int(launch::FailureKind::MissingFiles);
        QTest::newRow("missing files") << missing << false
                                       << "or add your ROM files with ROM Sets...; then launch again.";
        QTest::newRow("missing files, a URL index")
            << missing << true << "or install them on the Install tab; then launch again.";
        QTest::newRow("unknown option") << int(launch::FailureKind::UnknownOption) << false << QString();
        QTest::newRow("image load") << int(launch::FailureKind::ImageLoad) << false << QString();
        QTest::newRow("other") << int(launch::FailureKind::Other) << false << QString();
    }
    void failureBoxOffersTheDialogForMissingFiles() {
        QFETCH(int, kind);
        QFETCH(bool, urlIndex);
        QFETCH(QString, advice);
        MameProgram program;
        if (urlIndex)
            QVERIFY(program.writeFile("mameurls.xml", "<MAMEURLS/>"));
        QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), ti994a));
        launch::Failure failure;
        failure.kind = launch::FailureKind(kind);
        failure.status = 2;
        failure.missing = {{"ti99_4a", {"ti99_4a"}, {"994a_rom_hb.u610"}}};
        failure.option = "-nosuchopt";
        const gui::EmulatorRun run{program.path("logs/1log.txt"), ti994a, program.window->commandPreview().command};
        const bool offers = failure.kind == launch::FailureKind::MissingFiles;
        program.dialogs.choiceAnswers << (offers ? 3 : 0);
        program.window->launchBar().explainEnd(run, {false, 2, 300}, failure, launch::EmulatorFacts(), false);
        QVERIFY(testing::settle(program.window.get()));

        QCOMPARE(program.dialogs.boxes.size(), 1);
        const auto &box = program.dialogs.boxes[0];
        QCOMPARE(box.title, QString("MAME Failed"));
        QCOMPARE(box.choices.contains(findRomSets), offers);
        QCOMPARE(box.choices.indexOf(findRomSets), offers ? 3 : -1);
        if (!advice.isEmpty())
            QVERIFY2(box.text.endsWith(advice), qPrintable(box.text));
        QCOMPARE(program.dialog() != nullptr, offers);
        QVERIFY(program.dialogs.problems().isEmpty());
    }

    // With no ROM folder that takes files, "Add ROM Files..." offers one in the emulator folder's mame.ini
    // and reads the files again for it.
    // With no ROM folder that takes files, a file that is a ROM brings the offer of one, added to the mame.ini
    // this MAME reads (its inipath's, here the home folder's), as MAME then reports; files that are no ROM
    // bring no offer.
    void noWritableFolderOffersOneInMameIni() {
        MameProgram program;
        // MAME's own ini in the home folder: a ROM path whose one folder cannot be made, even by root, and a
        // cartridge list of the test's, with one cartridge whose file the test has.
        const QString home = program.homeFolder.path();
        const QString blocked = home + "/file/roms";
        QVERIFY(testing::writeTestFile(home + "/file", "a file, not a folder"));
        const QString ini = home + "/.mame/mame.ini";
        QVERIFY(testing::writeTestFile(ini, ("rompath " + blocked + "\nhashpath " + home + "/hash\n").toUtf8()));
        const QByteArray rom(8192, 'B');
        const QString crc =
            QString::number(quint32(crc32(0, reinterpret_cast<const Bytef *>(rom.constData()), uInt(rom.size()))), 16)
                .rightJustified(8, '0');
        const QString sha1 = QCryptographicHash::hash(rom, QCryptographicHash::Sha1).toHex();
        QVERIFY(testing::writeTestFile(
            home + "/hash/ti99_cart.xml",
            QStringLiteral("<?xml version=\"1.0\"?>\n<softwarelist name=\"ti99_cart\" description=\"TI-99 "
                           "cartridges\"><software name=\"brambix\"><description>Brambix</description><year>2027"
                           "</year><publisher>Brambix</publisher><part name=\"cart\" interface=\"ti99_cart\">"
                           "<dataarea name=\"rom_socket\" size=\"8192\"><rom name=\"brambix.bin\" size=\"8192\" "
                           "crc=\"%1\" sha1=\"%2\"/></dataarea></part></software></softwarelist>\n")
                .arg(crc, sha1)
                .toUtf8()));
        QVERIFY(program.writeFile("mine/not-a-rom.bin", QByteArray(4096, 'x')));
        QVERIFY(program.writeFile("mine/brambix.bin", rom));
        QString chosen;
        program.window->launchBar().romSets().chooser = [&](QWidget *) { return QStringList{program.path(chosen)}; };
        QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), ti994a));
        testing::click(program.widget<QPushButton>("buttonromsets"));
        gui::RomSetsDialog *dialog = program.dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>("romfolders")->text(), "MAME looks in:\n" + blocked);
        const auto *results = dialog->findChild<QListWidget *>("romresults");
        auto *add = dialog->findChild<QPushButton *>("buttonaddroms");

        // No ROM among the files: no folder is needed, none offered.
        chosen = "mine/not-a-rom.bin";
        QSignalSpy shown(dialog, &gui::RomSetsDialog::resultShown);
        add->click();
        QVERIFY(shown.wait(60000));
        QVERIFY(program.dialogs.boxes.isEmpty());
        QCOMPARE(results->count(), 1);
        QCOMPARE(results->item(0)->text(), "Not recognised: " + program.path("mine/not-a-rom.bin"));

        const QString added = program.path("roms");
        QVERIFY(QDir().mkpath(added));
        program.dialogs.choiceAnswers << 0; // Choose Folder...
        program.dialogs.fileAnswers << added;
        chosen = "mine/brambix.bin";
        QSignalSpy refreshed(dialog, &gui::RomSetsDialog::statusesRefreshed);
        add->click();
        QVERIFY(shown.wait(60000));

        QCOMPARE(program.dialogs.boxes.size(), 1);
        QCOMPARE(program.dialogs.boxes[0].choices, (QStringList{"Choose Folder...", "Cancel"}));
        QVERIFY2(program.dialogs.boxes[0].text.contains("add it to the ROM path in " + ini + "?"),
                 qPrintable(program.dialogs.boxes[0].text));
        QCOMPARE(roms::iniRomPath(testing::readTestFile(ini)), (QStringList{blocked, added}));
        QVERIFY(!QFileInfo::exists(program.path("mame.ini")));
        QVERIFY(QFileInfo(added + "/ti99_cart/brambix/brambix.bin").isFile());
        // MAME asked again reads the same: the dialog shows its ROM path.
        QVERIFY(testing::settle(program.window.get()));
        QCOMPARE(dialog->findChild<QLabel *>("romfolders")->text(), "MAME looks in:\n" + blocked + "\n" + added);
        for (int i = 0; i < results->count(); ++i)
            QVERIFY2(!results->item(i)->text().startsWith("No ROM folder takes files") &&
                         !results->item(i)->text().startsWith("MAME does not look"),
                     qPrintable(results->item(i)->text()));
        QVERIFY(program.dialogs.problems().isEmpty());
    }
};

QTEST_MAIN(AppRomSets)
#include "test_app_rom_sets.moc"
