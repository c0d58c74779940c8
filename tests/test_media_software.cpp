// MAME's software list of cartridges: the real hash/ti99_cart.xml read and cached, the ROM sets looked up in
// ROM folders, and the dialog behind a cartridge row's "Software List..." button on the real window, with the
// real MAME telling its search paths and taking the command the choice makes.
#include "launch/builder.h"
#include "media/software_list.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/scoped_env.h"
#include "support/test_files.h"
#include "ui_brambix.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>

using testing::TestProgram;

namespace {

const QString mame = QStringLiteral("/usr/games/mame");
const QString debianHash = QStringLiteral("/usr/share/games/mame/hash");
const QString debianList = debianHash + QStringLiteral("/ti99_cart.xml");

QByteArray listXml(const QByteArray &software) {
    return "<?xml version=\"1.0\"?>\n<softwarelist name=\"ti99_cart\" description=\"TI-99/4A cartridges\">\n" +
           software + "</softwarelist>\n";
}

// The row of the table that shows the entry with this short name, or -1.
int rowOf(const QAbstractItemModel *model, const QString &shortName) {
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 3).data().toString() == shortName)
            return row;
    return -1;
}

} // namespace

class TestMediaSoftware : public QObject {
    Q_OBJECT

private slots:
    void readsTheRealList();
    void brokenFilesGiveAnError_data();
    void brokenFilesGiveAnError();
    void listIsReadAgainOnlyWhenTheFileChanges();
    void romSetPresence_data();
    void romSetPresence();

    void dialogPutsTheChosenShortNameIntoTheRow();
    void filterPrefersTheEntryItNamesAndCountsWhatItShows();
    void buttonFollowsItsRowAndExplainsAMissingList();
};

void TestMediaSoftware::readsTheRealList() {
    const media::SoftwareList list = media::parseSoftwareList(debianList);
    QVERIFY2(list.error.isEmpty(), qPrintable(list.error));
    QCOMPARE(list.entries.size(), 319);
    const auto parsec = std::find_if(list.entries.begin(), list.entries.end(),
                                     [](const media::Software &s) { return s.name == QLatin1String("parsec"); });
    QVERIFY(parsec != list.entries.end());
    QCOMPARE(parsec->description, QStringLiteral("Parsec"));
    QCOMPARE(parsec->year, QStringLiteral("1982"));
    QCOMPARE(parsec->publisher, QStringLiteral("Texas Instruments"));
    // Entities decoded, and nothing of the parts taken for the entry's own fields.
    for (const media::Software &s : list.entries) {
        QVERIFY2(!s.description.isEmpty(), qPrintable(s.name));
        QVERIFY(!s.publisher.contains(QLatin1String("&lt;")));
    }
    QCOMPARE(media::softwareListFile({QStringLiteral("/nonexistent"), debianHash}, media::cartridgeList), debianList);
    QCOMPARE(media::softwareListFile({QStringLiteral("/nonexistent")}, media::cartridgeList), QString());
}

void TestMediaSoftware::brokenFilesGiveAnError_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("cut short") << listXml("<software name=\"a\"><description>A</description></software>").left(120);
    QTest::newRow("not a software list") << QByteArray("<?xml version=\"1.0\"?><mame><machine name=\"x\"/></mame>");
    QTest::newRow("not XML") << QByteArray("PK\x03\x04 binary");
}

void TestMediaSoftware::brokenFilesGiveAnError() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ti99_cart.xml"));
    QVERIFY(testing::writeTestFile(file, content));
    const media::SoftwareList list = media::parseSoftwareList(file);
    QVERIFY(!list.error.isEmpty());
    QVERIFY(list.entries.isEmpty());
}

void TestMediaSoftware::listIsReadAgainOnlyWhenTheFileChanges() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ti99_cart.xml"));
    const QByteArray one = listXml("<software name=\"aaa\"><description>A</description></software>\n");
    QVERIFY(testing::writeTestFile(file, one));
    const auto first = media::softwareList(file);
    QCOMPARE(first->entries.size(), 1);
    QCOMPARE(media::softwareList(file).get(), first.get());

    // Another entry: another size.
    QVERIFY(testing::writeTestFile(file, listXml("<software name=\"aaa\"><description>A</description></software>\n"
                                                 "<software name=\"bbb\"><description>B</description></software>\n")));
    const auto second = media::softwareList(file);
    QCOMPARE(second->entries.size(), 2);

    // The same size with other text, told by its time alone.
    QByteArray same = listXml("<software name=\"aaa\"><description>A</description></software>\n"
                              "<software name=\"ccc\"><description>C</description></software>\n");
    QVERIFY(testing::writeTestFile(file, same));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    QCOMPARE(media::softwareList(file)->entries.at(1).name, QStringLiteral("ccc"));
}

void TestMediaSoftware::romSetPresence_data() {
    QTest::addColumn<QStringList>("files"); // below the second of two ROM folders; a trailing "/" makes a folder
    QTest::addColumn<bool>("present");
    QTest::newRow("zip in the list's folder") << QStringList{"ti99_cart/parsec.zip"} << true;
    QTest::newRow("7z in the list's folder") << QStringList{"ti99_cart/parsec.7z"} << true;
    QTest::newRow("folder of the set") << QStringList{"ti99_cart/parsec/"} << true;
    QTest::newRow("nothing") << QStringList{} << false;
    QTest::newRow("set of another name") << QStringList{"ti99_cart/parsec2.zip", "ti99_cart/pars.zip"} << false;
    QTest::newRow("outside the list's folder") << QStringList{"parsec.zip"} << false;
    QTest::newRow("in another list's folder") << QStringList{"ti99_cass/parsec.zip"} << false;
    QTest::newRow("a folder named like the zip") << QStringList{"ti99_cart/parsec.zip/"} << false;
}

void TestMediaSoftware::romSetPresence() {
    QFETCH(QStringList, files);
    QFETCH(bool, present);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("roms"));
    const QString second = dir.filePath(QStringLiteral("more roms"));
    QVERIFY(QDir().mkpath(first + QStringLiteral("/ti99_cart")));
    for (const QString &f : files) {
        if (f.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(second + QLatin1Char('/') + f));
        else
            QVERIFY(testing::writeTestFile(second + QLatin1Char('/') + f, "PK\x05\x06"));
    }
    QCOMPARE(media::romSetPresent({first, second}, media::cartridgeList, QStringLiteral("parsec")), present);
}

namespace {

// A started window whose emulator is the real MAME with a mame.ini of its user's (Debian's MAME reads none
// from its working folder) naming the ROM and hash folders; waited runs (MAME's -showconfig) really run.
struct SoftwareProgram : TestProgram {
    explicit SoftwareProgram(const QString &hashPath) : home("HOME", path(QStringLiteral("home")).toUtf8()) {
        processes.onRun = [](const host::ProcessSpec &spec) { return host::realServices().processes->run(spec, -1); };
        Main &w = start();
        emulatorFolder = path(QStringLiteral("emulator"));
        romFolder = path(QStringLiteral("my roms"));
        QDir().mkpath(romFolder);
        QDir().mkpath(emulatorFolder);
        testing::writeTestFile(path(QStringLiteral("home/.mame/mame.ini")),
                               "rompath \"" + romFolder.toUtf8() + "\"\nhashpath " + hashPath.toUtf8() + "\n");
        testing::putInForce(w, &host::Settings::mexec, mame);
        testing::putInForce(w, &host::Settings::mmdir, emulatorFolder);
        testing::pick(widget<QComboBox>(QStringLiteral("comborom")), QStringLiteral("TI-99/4A Home Computer US"));
    }

    int showConfigRuns() const {
        int n = 0;
        for (const auto &call : processes.callsNow())
            n += call.spec.arguments.contains(QStringLiteral("-showconfig"));
        return n;
    }

    // Presses the row's button; `act` runs on the dialog once it is shown (not run when none opens).
    bool pressWithDialog(int row, const std::function<void(QDialog *)> &act) {
        bool opened = false;
        // The dialog opens once MAME has told where its lists are: looked for until the press is done.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, window.get(), [&] {
            auto *dialog = window->findChild<QDialog *>(QStringLiteral("softwarelist"));
            if (!dialog || !dialog->isVisible() || opened)
                return;
            opened = true;
            act(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        look.start(1);
        testing::click(widget<QPushButton>(QStringLiteral("buttonswlist%1").arg(row)));
        return opened;
    }

    testing::ScopedEnv home;
    QString emulatorFolder, romFolder;
};

} // namespace

void TestMediaSoftware::dialogPutsTheChosenShortNameIntoTheRow() {
    SoftwareProgram program(debianHash);
    QVERIFY(testing::writeTestFile(program.romFolder + QStringLiteral("/ti99_cart/parsec.zip"), "PK\x05\x06"));
    QLineEdit *field = program.widget<QLineEdit>(QStringLiteral("lineEditcart1"));

    int listed = -1, shown = -1;
    QString presence, otherPresence;
    const bool opened = program.pressWithDialog(1, [&](QDialog *dialog) {
        auto *table = dialog->findChild<QTableView *>(QStringLiteral("softwaretable"));
        auto *filter = dialog->findChild<QLineEdit *>(QStringLiteral("softwarefilter"));
        listed = table->model()->rowCount();
        QTest::keyClicks(filter, QStringLiteral("PARSEC"));
        shown = table->model()->rowCount();
        const int row = rowOf(table->model(), QStringLiteral("parsec"));
        presence = table->model()->index(row, 4).data().toString();
        otherPresence = table->model()->index(rowOf(table->model(), QStringLiteral("bparsec")), 4).data().toString();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(row, 0)).center());
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    QVERIFY(opened);
    QCOMPARE(listed, 319);
    QCOMPARE(shown, 2); // Parsec and Beyond Parsec
    QCOMPARE(presence, QStringLiteral("present"));
    QCOMPARE(otherPresence, QStringLiteral("missing"));
    QCOMPARE(field->text(), QStringLiteral("parsec"));

    // Opened again, the list and MAME's answer are the ones already read; a double-click chooses, and the
    // row's entry is the one selected at the start.
    QString selectedAtStart;
    QVERIFY(program.pressWithDialog(1, [&](QDialog *dialog) {
        auto *table = dialog->findChild<QTableView *>(QStringLiteral("softwaretable"));
        const QModelIndexList selected = table->selectionModel()->selectedRows(3);
        selectedAtStart = selected.isEmpty() ? QString() : selected.first().data().toString();
        const QModelIndex tombstone = table->model()->index(rowOf(table->model(), QStringLiteral("tombstn")), 0);
        table->scrollTo(tombstone);
        const QPoint at = table->visualRect(tombstone).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    }));
    QCOMPARE(selectedAtStart, QStringLiteral("parsec"));
    QCOMPARE(field->text(), QStringLiteral("tombstn"));
    QCOMPARE(program.showConfigRuns(), 1);

    // Cancel leaves the row alone.
    QVERIFY(program.pressWithDialog(1, [](QDialog *dialog) {
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    }));
    QCOMPARE(field->text(), QStringLiteral("tombstn"));

    // The short name goes to the emulator bare in the command the launch builds, and the real MAME takes that
    // command: without system ROMs it ends with "required files are missing" (2), not with an unknown option.
    field->setText(QStringLiteral("parsec"));
    const QStringList arguments = program.window->commandPreview().command.arguments();
    QCOMPARE(arguments.value(0), mame);
    const int cart = int(arguments.indexOf(QStringLiteral("-cart1")));
    QVERIFY(cart >= 0);
    QCOMPARE(arguments.value(cart + 1), QStringLiteral("parsec"));
    QTemporaryDir empty;
    QProcess run;
    run.setWorkingDirectory(empty.path());
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(mame, arguments.mid(1) +
                        QStringList{QStringLiteral("-noreadconfig"), QStringLiteral("-rompath"), empty.path()});
    QVERIFY(run.waitForFinished(120000));
    QVERIFY2(run.exitCode() == 2, run.readAll().constData());
}

// A filter that is an entry's short name or its name selects that entry, also where another match sorts before
// it; the footer counts the entries the filter shows.
void TestMediaSoftware::filterPrefersTheEntryItNamesAndCountsWhatItShows() {
    SoftwareProgram program(debianHash);
    QVERIFY(testing::writeTestFile(program.romFolder + QStringLiteral("/ti99_cart/parsec.zip"), "PK\x05\x06"));
    struct Case {
        QString typed;
        QString selected; // empty: whichever shown entry
        int shown, present;
    };
    const QList<Case> cases = {
        {QStringLiteral("parsec"), QStringLiteral("parsec"), 2, 1},  // not Beyond Parsec, which sorts first
        {QStringLiteral("PARSEC"), QStringLiteral("parsec"), 2, 1},  // in any case
        {QStringLiteral("pac-man"), QStringLiteral("pacman"), 2, 0}, // by its name, before Ms. Pac-Man
        {QStringLiteral("tennis"), QStringLiteral("tennis"), 2, 0},  // the short name before another's name
        {QStringLiteral("Munch Man II"), QStringLiteral("munchmn2"), 1, 0},
        {QStringLiteral("pars"), QString(), 2, 1}, // no entry of that name: a match
    };
    const QString file = QDir::toNativeSeparators(debianList);
    QStringList wrong;
    QString unfiltered;
    QVERIFY(program.pressWithDialog(1, [&](QDialog *dialog) {
        auto *table = dialog->findChild<QTableView *>(QStringLiteral("softwaretable"));
        auto *filter = dialog->findChild<QLineEdit *>(QStringLiteral("softwarefilter"));
        auto *footer = dialog->findChild<QLabel *>(QStringLiteral("softwarelistfile"));
        for (const Case &c : cases) {
            filter->clear();
            QTest::keyClicks(filter, c.typed);
            const QModelIndexList selected = table->selectionModel()->selectedRows(3);
            const QString name = selected.isEmpty() ? QString() : selected.first().data().toString();
            const QString count = QStringLiteral("%1 of 319 cartridges shown, from %2; ROM sets present: %3")
                                      .arg(c.shown)
                                      .arg(file)
                                      .arg(c.present);
            if (table->model()->rowCount() != c.shown || footer->text() != count || name.isEmpty() ||
                (!c.selected.isEmpty() && name != c.selected))
                wrong << QStringLiteral("%1: %2 shown, %3 selected, footer %4")
                             .arg(c.typed)
                             .arg(table->model()->rowCount())
                             .arg(name, footer->text());
        }
        filter->clear();
        unfiltered = footer->text();
    }));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    QCOMPARE(unfiltered, QStringLiteral("319 cartridges in %1; ROM sets present: 1").arg(file));
}

void TestMediaSoftware::buttonFollowsItsRowAndExplainsAMissingList() {
    QTemporaryDir noHash;
    SoftwareProgram program(noHash.path());
    // Single mode opens cartridge row 1 only; Multi all four.
    QVERIFY(program.widget<QPushButton>(QStringLiteral("buttonswlist1"))->isEnabled());
    QVERIFY(!program.widget<QPushButton>(QStringLiteral("buttonswlist2"))->isEnabled());
    QVERIFY(testing::pick(program.widget<QComboBox>(QStringLiteral("combocart")), QStringLiteral("Multi")));
    for (int row = 1; row <= 4; ++row)
        QVERIFY(program.widget<QPushButton>(QStringLiteral("buttonswlist%1").arg(row))->isEnabled());
    QVERIFY(testing::pick(program.widget<QComboBox>(QStringLiteral("comborom")),
                          QStringLiteral("TI-99/2 BASIC Computer (24 KiB ROM)")));
    for (int row = 1; row <= 4; ++row)
        QCOMPARE(program.widget<QPushButton>(QStringLiteral("buttonswlist%1").arg(row))->isEnabled(),
                 program.widget<QLineEdit>(QStringLiteral("lineEditcart%1").arg(row))->isEnabled());

    QVERIFY(testing::pick(program.widget<QComboBox>(QStringLiteral("comborom")),
                          QStringLiteral("TI-99/4A Home Computer US")));
    QVERIFY(!program.pressWithDialog(1, [](QDialog *) {}));
    QCOMPARE(program.dialogs.boxes.size(), 1);
    const testing::FakeDialogs::Box box = program.dialogs.boxes.last();
    QCOMPARE(box.title, QStringLiteral("Software List"));
    QVERIFY2(box.text.contains(QLatin1String("ti99_cart.xml")) && box.text.contains(QDir(noHash.path()).absolutePath()),
             qPrintable(box.text));
    QCOMPARE(program.widget<QLineEdit>(QStringLiteral("lineEditcart1"))->text(), QString());
}

QTEST_MAIN(TestMediaSoftware)
#include "test_media_software.moc"
