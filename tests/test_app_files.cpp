// The program's writers on a full disk: a small real file system (tmpfs, mounted when the test runs as
// root) that is filled up before the write. The old file must stay whole and the reason must be told.
#include "gui/dialogs/dialogs.h"
#include "host/files.h"
#include "outside/chdman.h"
#include "shortcut/shortcut.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/small_disk.h"
#include "support/test_files.h"
#include "ui_brambix.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using testing::readTestFile;
using testing::SmallDisk;
using testing::TestProgram;
using testing::writeTestFile;

namespace {

const QString kNoSpace = QStringLiteral("No space left on device");

#define REQUIRE_SMALL_DISK(disk)                                                                                       \
    if (!(disk).mounted())                                                                                             \
    QSKIP("needs root to mount a 64 KiB tmpfs (as CI runs); the full-disk writes are not checked here")

const QByteArray kOld(900, 'o');
const QByteArray kNew(900, 'n');

} // namespace

class TestAppFiles : public QObject {
    Q_OBJECT

private slots:
    void wholeFileWritersKeepOldFile_data();
    void wholeFileWritersKeepOldFile();
    void settingsSaveTellsAndKeepsFile();
    void chdmanScratchDoesNotReplaceImage();
    void readOnlyProgramFolderIsNamed();
};

using Writer = bool (*)(const QString &path, const QByteArray &data, QString *error);
Q_DECLARE_METATYPE(Writer)

void TestAppFiles::wholeFileWritersKeepOldFile_data() {
    QTest::addColumn<Writer>("write");
    QTest::newRow("program files") << Writer(&host::writeWholeFile);
    QTest::newRow("shortcut files") << Writer([](const QString &path, const QByteArray &data, QString *error) {
        std::string reason;
        const bool ok = shortcut::writeFileAtomically(path.toStdString(), data.toStdString(), &reason);
        *error = QString::fromStdString(reason);
        return ok;
    });
}

void TestAppFiles::wholeFileWritersKeepOldFile() {
    QFETCH(Writer, write);
    QTemporaryDir folder;
    SmallDisk disk(folder.path());
    REQUIRE_SMALL_DISK(disk);
    const QString path = folder.filePath("brambix.xml");
    QString error;
    QVERIFY2(write(path, kOld, &error), qPrintable(error));

    disk.fill();
    QVERIFY(!write(path, kNew, &error));
    QVERIFY2(error.contains(kNoSpace), qPrintable(error));
    QCOMPARE(readTestFile(path), kOld);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no scratch file left
}

void TestAppFiles::settingsSaveTellsAndKeepsFile() {
    TestProgram program;
    SmallDisk disk(program.path());
    REQUIRE_SMALL_DISK(disk);
    program.start();
    const QByteArray old = program.readFile("brambix.xml");
    QVERIFY(!old.isEmpty());
    program.widget<QLineEdit>("lineEditmmdir")->setText(QString(2000, 'm'));

    disk.fill();
    program.dialogs.answers << QMessageBox::Yes;
    program.widget<QPushButton>("buttonsavebrxconfig")->click();
    QCOMPARE(program.readFile("brambix.xml"), old);
    QCOMPARE(program.dialogs.boxes.size(), 2);
    const auto &box = program.dialogs.boxes.last();
    QCOMPARE(box.icon, gui::Dialogs::Icon::Warning);
    QVERIFY2(box.text.contains(program.path("brambix.xml")) && box.text.contains(kNoSpace), qPrintable(box.text));
    QVERIFY(program.dialogs.problems().isEmpty());
}

// The real chdman on a full disk: the old image stays, no scratch image is left, and the user hears why.
void TestAppFiles::chdmanScratchDoesNotReplaceImage() {
    QTemporaryDir folder;
    SmallDisk disk(folder.path());
    REQUIRE_SMALL_DISK(disk);
    const QString image = folder.filePath("hd.chd");
    QVERIFY(writeTestFile(image, kOld));

    disk.fill();
    const outside::ChdmanResult result = outside::runChdman(
        *host::realServices().processes, QStringLiteral("/usr/bin"),
        [](const QString &out) { return outside::chdCreateArguments(10 << 20, out, true); }, image);
    QVERIFY(!result.ok);
    QVERIFY(!result.detail.isEmpty());
    QCOMPARE(readTestFile(image), kOld);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Settings, favorites and logs live in the program folder: when it takes no files, that is what the user
// hears, once at start-up and again on each save or launch, not Qt's "No such file or directory".
void TestAppFiles::readOnlyProgramFolderIsNamed() {
    TestProgram program;
    SmallDisk disk(program.path(), true);
    REQUIRE_SMALL_DISK(disk);
    Main &window = program.start();
    const QString problem = host::programFolderProblem(program.path());
    QVERIFY(problem.contains(QLatin1String("is not writable")));
    QCOMPARE(program.dialogs.boxes.size(), 1);
    QCOMPARE(program.dialogs.boxes[0].text, problem);

    program.dialogs.answers << QMessageBox::Yes;
    program.widget<QPushButton>("buttonsavebrxconfig")->click();
    QCOMPARE(program.dialogs.boxes.last().text, problem);

    testing::putInForce(window, &host::Settings::mexec, QStringLiteral("/usr/games/mame"));
    QVERIFY(testing::pick(program.widget<QComboBox>("comborom"), "TI-99/4A Home Computer US"));
    testing::click(program.widget<QPushButton>("buttonlaunch"));
    QCOMPARE(program.dialogs.boxes.size(), 4); // the save question between
    QCOMPARE(program.dialogs.boxes.last().text, problem);
    for (const auto &call : program.processes.callsNow())
        QVERIFY(!call.detached); // nothing started; the check before the start only asks the emulator
    QVERIFY(program.dialogs.problems().isEmpty());
}

QTEST_MAIN(TestAppFiles)
#include "test_app_files.moc"
