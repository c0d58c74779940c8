// Favorites on the real window: the save button, the favorites list, the loader's steps and its handling of
// bad files, the quick-load keys and the form reset. These tests hold whatever the other subsystems' handlers
// do: where a test needs the loader's own steps alone, it cuts the window's handlers off the widgets.
#include "gui/tabs/settings_tab.h"
#include "gui/window/startup.h"
#include "host/settings.h"
#include "saved/favorite_file.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/form_snapshot.h"
#include "ui_brambix.h"
#include "ui_media_page.h"
#include "ui_options_page.h"
#include "ui_system_page.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplashScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

using testing::TestProgram;

// The answer column of overwriteQuestion_data keeps this enum in a QVariant, which needs the type
// known to Qt's meta-type system. The macro has to stand outside any namespace and ahead of the
// first addColumn that names the type.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// Compared as a whole with what the save dialog was given, so the blank lines, the space before
// "Save" and the line end after "Input Filename:" all count.
const QString kSaveLabel = "Do NOT include .XML extension!\n"
                           "\n"
                           "Use \"fav1\" for the filename to load when Brambix is launched.\n"
                           "\n"
                           " Save \"fav#\", where # = 1 - 12 for QUICKLOAD using F1 - F12 keys.\n"
                           "\n"
                           "Input Filename:\n";

// A favorite whose only mark is the image name of drive 1.
QByteArray markedFavorite(const QString &disk) {
    saved::Favorite f;
    // The images are indexed by drive number, not from zero: entry 1 is what the tests later read
    // back in lineEditdsk1.
    f.dskImage[1] = disk;
    return saved::favoriteFileText(f);
}

QStringList listItems(QComboBox *combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// A box as one line, so that one comparison covers icon, title, text, buttons and default.
QString describe(const testing::FakeDialogs::Box &box) {
    // Title and text go in through one two-string call, which fills %2 and %3 in a single pass.
    // With two calls, a title that itself held a marker such as %1 would catch the text meant for
    // %3.
    return QStringLiteral("icon %1 | %2 | %3 | buttons %4 | default %5")
        .arg(int(box.icon))
        .arg(box.title, box.text)
        .arg(int(box.buttons))
        .arg(int(box.defaultButton));
}

QString question(const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
                 QMessageBox::StandardButton defaultButton) {
    // The braces fill a Box member by member, so their order has to follow the struct: icon,
    // title, text, buttons, default button. The result goes through describe, so an expected box
    // and a recorded one are spelled the same way.
    return describe({gui::Dialogs::Icon::Question, title, text, buttons, defaultButton});
}

// Empty text means that the fake dialogs have nothing to complain of. The tests hand the string to
// QVERIFY2 twice, once as the condition and once as the message, so a failure prints what went
// wrong.
QString problems(const TestProgram &program) {
    return program.dialogs.problems().join(QStringLiteral("; "));
}

// Tells a second reading of a favorite file from the first: as soon as the window shows that it has read
// the file (its status bar says "Loaded", or a box comes up), the file turns into text that is no XML, so a
// second reading tells of it in one more box. Answers and records the boxes as FakeDialogs does; made
// before the window, whose boxes then come here.
class ChangedAfterReading : public testing::FakeDialogs {
public:
    ChangedAfterReading(TestProgram &program, QString relative) : m_program(program), m_relative(std::move(relative)) {
        // From here on the program's boxes come to this object and no longer to program.dialogs,
        // so tests that use it count file.boxes. It therefore has to be made after the TestProgram
        // and before create() or start().
        program.services.dialogs = this;
    }
    // Writes the file's first content; the next reading that shows changes it.
    bool arm(const QByteArray &content) {
        // Armed only if the content really reached the disk; callers check the result. It may be
        // called again, which is how one test follows several loads: each call restores the good
        // content and allows one more change.
        m_armed = m_program.writeFile(m_relative, content);
        return m_armed;
    }
    void watch(Main &window) {
        // Covers loads that succeed without a box. The message may come from loading some other
        // favorite too, because the text after "Loaded " is not looked at; a test that loads a
        // second file has to arm again afterwards.
        QObject::connect(window.statusBar(), &QStatusBar::messageChanged, [this](const QString &message) {
            if (message.startsWith(QLatin1String("Loaded ")))
                change();
        });
    }
    QMessageBox::StandardButton ask(QWidget *parent, Icon icon, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override {
        // The box is recorded and answered first and the file changed after that, so the load that
        // raised the box is over with its reading. A later reading finds text that is no XML and
        // adds a box, which shows up as a count one too high.
        const QMessageBox::StandardButton answer = FakeDialogs::ask(parent, icon, title, text, buttons, defaultButton);
        change();
        return answer;
    }

private:
    void change() {
        // A successful write disarms, so one arm() gives one change however many messages and
        // boxes follow. If the write fails, the object stays armed and the next sign of a reading
        // tries again.
        if (m_armed)
            m_armed = !m_program.writeFile(m_relative, "second reading");
    }
    TestProgram &m_program;
    QString m_relative;
    bool m_armed = false;
};

// While it lives, no file of this process may grow beyond a few bytes: every write of a whole favorite
// fails in the kernel, as on a full disk, whoever runs the test.
class TinyFileSizeLimit {
public:
    TinyFileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // the write then fails instead of ending the test
        // Starting from the old values keeps the hard limit as it was. Only the soft limit is
        // lowered, and a process may raise that again up to the hard limit without special rights,
        // which the destructor depends on.
        rlimit tiny = m_old;
        tiny.rlim_cur = 64;
        // The limit counts for the whole process, including a test log that is redirected to a
        // file, so an object of this class should live just around the call under test. The result
        // is kept because a refused limit would let the write succeed.
        m_set = setrlimit(RLIMIT_FSIZE, &tiny) == 0;
    }
    // The limit goes back first and the signal handler second. The other way round, a write
    // between the two steps could still hit the limit while SIGXFSZ had its default action, which
    // ends the process.
    ~TinyFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool set() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

// Cuts every connection from the form's widgets to the window, so the loader runs alone.
void cutHandlers(TestProgram &program) {
    Main &m = *program.window;
    // Pages can be made as late as when their tab is first shown. They are all made here first,
    // because a widget created after the loop below would come with its connections intact.
    testing::makePages(m);
    const QList<QObject *> parts = {&m,           &m.system(),    &m.media(),     &m.hardDisks(),
                                    &m.options(), &m.launchBar(), &m.favorites(), &m.settings(),
                                    &m.install(), &m.hdTools()};
    // Null for signal and slot means every connection from this widget to that part. Connections
    // between the widgets themselves stay, so combos and their lists still work; just the window
    // and the listed parts no longer hear of changes.
    for (QWidget *w : m.findChildren<QWidget *>())
        for (QObject *part : parts)
            QObject::disconnect(w, nullptr, part, nullptr);
}

// Gives every configuration combo four items and opens every widget, without running any handler.
void fillWithoutHandlers(TestProgram &program) {
    // Call order matters to the tests: pages made after this call are not filled, and values set
    // before it are lost for the combos, which all go back to index 0.
    Main &window = *program.window;
    for (QComboBox *combo : window.findChildren<QComboBox *>()) {
        const QSignalBlocker blocker(combo);
        // An empty combo gets indexes 0 to 2. The slot combos get the three items behind those
        // they already hold, so a slot combo with one item of its own reaches index 3, which
        // storedValuesFollowTheirRules selects in slot 5. Other combos that have items keep just
        // those.
        if (combo->count() == 0 || combo->objectName().startsWith(QLatin1String("comboslot")))
            combo->addItems({"i1", "i2", "i3"});
        combo->setCurrentIndex(0);
    }
    for (QWidget *w : window.findChildren<QWidget *>()) {
        // Each blocker ends with its loop pass, so signals work again for a widget as soon as it
        // has been treated.
        const QSignalBlocker blocker(w);
        w->setEnabled(true);
    }
}

} // namespace

// Qt Test runs the private slots in the order they are declared here, and feeds a test from the
// slot of the same name with "_data" behind it, once per row. The class has no members: each test
// builds its own TestProgram, so no test relies on what an earlier one left in the form or the
// folder.
class TestSavedForm : public QObject {
    Q_OBJECT

private slots:
    void favoritesListInFolderOrder();
    void favoritesListWithoutFolder();
    void selectSystemLoadsNothing();
    void startUpReadsFav1Once();
    void startUpWithoutFav1LoadsNothing();

    void saveWritesReloadsAndSelects();
    void saveCancelledOrEmptyWritesNothing_data();
    void saveCancelledOrEmptyWritesNothing();
    void invalidNamesAreRefused_data();
    void invalidNamesAreRefused();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void failedSaveKeepsOldFileAndTells();
    void failedOverwriteKeepsOldFavoriteAndTells();
    void textsAFavoriteCannotHoldAreRefused_data();
    void textsAFavoriteCannotHoldAreRefused();
    void settingsTextsTheFileCannotHoldAreRefused();
    void storedValuesFollowTheirRules();

    void missingAndBadElementsSkipOnlyTheirSteps();
    void storedIndexBeyondItsList();
    void unreadableFilesLeaveFormAndTell_data();
    void unreadableFilesLeaveFormAndTell();
    void faultsOfAFavoriteAreToldOnce_data();
    void faultsOfAFavoriteAreToldOnce();

    void cardThisMameLacksIsToldOnce();
    void quickLoadExistingFile_data();
    void quickLoadExistingFile();
    void quickLoadWithoutListItem();
    void quickLoadAnyModifier_data();
    void quickLoadAnyModifier();
    void quickLoadFromFocusedWidgets_data();
    void quickLoadFromFocusedWidgets();
    void otherKeysAndWindowsUntouched();
    void missingQuickLoadFileYesWritesTemplate();
    void missingQuickLoadFileNo();
    void failedTemplateTells();

    void resetAnsweredNoChangesNothing();
    void resetAnsweredYes();
    void resetBeforeImageToolsShown();
};

// Of the six files three belong in the list: fav2.xml, fav1.xml and the one with spaces, an
// ampersand and an umlaut. FAV3.XML drops out because the ending is compared with its case,
// fav4.xml.bak because the ending must be last, and folder.xml because it is a directory.
void TestSavedForm::favoritesListInFolderOrder() {
    TestProgram program;
    for (const char *name : {"fav2.xml", "fav1.xml", "my geneve & ü.xml", "FAV3.XML", "notes.txt", "fav4.xml.bak"})
        QVERIFY(program.writeFile(QStringLiteral("favorites/") + name, markedFavorite("x")));
    QVERIFY(QDir(program.path("favorites")).mkdir("folder.xml"));
    program.start();
    program.dialogs.clear(); // fav1.xml was loaded at start

    QStringList expected{"Select System"};
    // The order without sorting is up to the file system, so it is read from the same folder
    // instead of being written down here. Sorting on either side would make the test pass or fail
    // by chance of the disk.
    for (const QString &name : QDir(program.path("favorites")).entryList(QDir::Files, QDir::Unsorted)) {
        if (name.endsWith(".xml"))
            expected << name;
    }
    // Three files and "Select System". Without this check a filter that lets nothing through could
    // make both lists equal and the test pass for no reason.
    QCOMPARE(expected.size(), 4);
    QCOMPARE(listItems(program.widget<QComboBox>("comboloadsystem")), expected);
}

void TestSavedForm::favoritesListWithoutFolder() {
    TestProgram program;
    Main &window = program.start();
    QVERIFY(QDir(program.path("favorites")).removeRecursively());
    auto *list = program.widget<QComboBox>("comboloadsystem");
    // _getfavs puts "Select System" in front and the files behind it without looking at what is
    // there, so emptying the list is the caller's part. The folder is gone by now, which leaves
    // the first entry alone.
    list->clear();
    window.favorites()._getfavs();
    QCOMPARE(listItems(list), QStringList{"Select System"});
    window.favorites()._getfavs(); // appends, never removes
    QCOMPARE(listItems(list), (QStringList{"Select System", "Select System"}));
}

void TestSavedForm::selectSystemLoadsNothing() {
    TestProgram program;
    QVERIFY(program.writeFile("favorites/fav2.xml", markedFavorite("two.dsk")));
    Main &window = program.start();
    auto *list = program.widget<QComboBox>("comboloadsystem");
    // The list has to stand on a real favorite first. Setting index 0 while it is 0 already sends
    // no signal in Qt, and the step under test would not run at all.
    list->setCurrentIndex(list->findText("fav2.xml"));
    program.widget<QLineEdit>("lineEditdsk1")->setText("mine.dsk");
    // Both marks are set after fav2.xml was loaded: the image name would be overwritten by a load,
    // and the path would be replaced by the file's. Either change gives away that "Select System"
    // was treated as a favorite.
    window.state().myfile = "unchanged";
    const QStringList before = testing::formSnapshot(window, testing::favoriteWidgets());
    list->setCurrentIndex(0);
    QCOMPARE(testing::formSnapshot(window, testing::favoriteWidgets()), before);
    QCOMPARE(window.state().myfile, QStringLiteral("unchanged"));
    QVERIFY(program.dialogs.boxes.isEmpty());
}

// The window is created and started in two steps so that the watcher can be attached in between.
// After the first reading the file is no XML any more; a second one would fail and raise a box, so
// zero boxes stand for one reading.
void TestSavedForm::startUpReadsFav1Once() {
    TestProgram program;
    ChangedAfterReading file(program, "favorites/fav1.xml");
    QVERIFY(file.arm(markedFavorite("start.dsk")));
    Main &window = program.create();
    file.watch(window);
    runStartUp(window);
    QVERIFY(testing::settle(&window));
    QCOMPARE(program.widget<QLineEdit>("lineEditdsk1")->text(), QStringLiteral("start.dsk"));
    QCOMPARE(program.widget<QComboBox>("comboloadsystem")->currentText(), QStringLiteral("fav1.xml"));
    QCOMPARE(window.state().myfile, program.path("favorites/fav1.xml"));
    QCOMPARE(file.boxes.size(), 0);
    // Nor once the loop runs: the window's first paint, the splash after it, the Favorites tab shown.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The splash pointer is tested first because it may still be null while the event loop has not
    // got that far; the macro keeps running the loop and asks again until both hold or its time is
    // up.
    QTRY_VERIFY(window.settings().splash && window.settings().splash->isVisible());
    program.widget<QTabWidget>("tabWidget")->setCurrentWidget(program.widget<QWidget>("tabFavorites"));
    QTRY_VERIFY(program.widget<QWidget>("tabFavorites")->isVisible());
    QCOMPARE(file.boxes.size(), 0);
}

void TestSavedForm::startUpWithoutFav1LoadsNothing() {
    TestProgram program;
    // The name begins with "fav1", so a start-up that looked for a prefix rather than the whole
    // name fav1.xml would load this file and put ten.dsk in the field.
    QVERIFY(program.writeFile("favorites/fav10.xml", markedFavorite("ten.dsk")));
    program.start();
    QCOMPARE(program.widget<QComboBox>("comboloadsystem")->currentIndex(), 0);
    QVERIFY(program.widget<QLineEdit>("lineEditdsk1")->text().isEmpty());
    QVERIFY(program.dialogs.boxes.isEmpty());
}

// One save followed through its whole path: the button, the name dialog, the file, the rebuilt
// list, and the load that selecting the new item sets off. The real button is clicked so that its
// connection is tested as well.
void TestSavedForm::saveWritesReloadsAndSelects() {
    TestProgram program;
    QVERIFY(program.writeFile("favorites/fav1.xml", markedFavorite("one.dsk")));
    Main &window = program.start();
    // Ampersand, angle brackets and an umlaut have to survive both directions: escaped and encoded
    // in the file, and the same text again in the fields after the reload.
    program.widget<QLineEdit>("lineEditcart1")->setText("Tom & Jerry <1>.rpk");
    program.widget<QLineEdit>("lineEditdsk1")->setText("Ü disk.dsk");
    // The text is taken before the click, since the save ends in a reload that sets the form anew.
    // Clearing the path afterwards makes its later value proof that the reload took place.
    const QByteArray expected = window.favorites().favoriteText();
    window.state().myfile.clear();

    // The typed name has a capital and no extension; the file and the list item are expected as
    // fav3.xml, so the name is put in lower case and the extension added.
    program.dialogs.textAnswers.enqueue(QStringLiteral("Fav3"));
    QTest::mouseClick(program.widget<QPushButton>("buttonsavecfg"), Qt::LeftButton);

    QVERIFY2(problems(program).isEmpty(), qPrintable(problems(program)));
    QCOMPARE(program.dialogs.textDialogs.size(), 1);
    QCOMPARE(program.dialogs.textDialogs[0].first, QStringLiteral("Save System Configuration"));
    QCOMPARE(program.dialogs.textDialogs[0].second, kSaveLabel);
    QVERIFY(program.dialogs.boxes.isEmpty());
    QCOMPARE(program.readFile("favorites/fav3.xml"), expected);
    auto *list = program.widget<QComboBox>("comboloadsystem");
    QCOMPARE(list->currentText(), QStringLiteral("fav3.xml"));
    // "Select System", fav1.xml and fav3.xml. As _getfavs just appends, a save that did not empty
    // the list first would leave the old entries in it as well.
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->itemText(0), QStringLiteral("Select System"));
    QCOMPARE(window.state().myfile, program.path("favorites/fav3.xml")); // loaded back through the list
    QCOMPARE(program.widget<QLineEdit>("lineEditcart1")->text(), QStringLiteral("Tom & Jerry <1>.rpk"));
    QCOMPARE(program.widget<QLineEdit>("lineEditdsk1")->text(), QStringLiteral("Ü disk.dsk"));
}

void TestSavedForm::saveCancelledOrEmptyWritesNothing_data() {
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("cancelled") << true;
    QTest::newRow("empty name") << false;
}

void TestSavedForm::saveCancelledOrEmptyWritesNothing() {
    QFETCH(bool, cancelled);
    TestProgram program;
    Main &window = program.start();
    // A dialog that is cancelled gives no value, while one confirmed with nothing typed gives an
    // empty string. Both have to end the save quietly: no file, no box and an unchanged list.
    program.dialogs.textAnswers.enqueue(cancelled ? std::nullopt : std::optional<QString>(QString()));
    window.favorites()._butsavecfg(false);
    QVERIFY2(problems(program).isEmpty(), qPrintable(problems(program)));
    QVERIFY(program.dialogs.boxes.isEmpty());
    QVERIFY(QDir(program.path("favorites")).isEmpty());
    QCOMPARE(listItems(program.widget<QComboBox>("comboloadsystem")), QStringList{"Select System"});
}

void TestSavedForm::invalidNamesAreRefused_data() {
    QTest::addColumn<QString>("name");
    // Path separators of both kinds, a drive prefix, wildcards, quotes, redirection signs and a
    // pipe, and the two names that mean a folder itself. None may reach the file system as part of
    // a path.
    for (const char *name : {"../x", "sub/fav", "..\\x", "c:fav", "fav?", "fav*", "\"fav\"", "<f>", "a|b", ".", ".."})
        QTest::newRow(name) << name;
}

void TestSavedForm::invalidNamesAreRefused() {
    QFETCH(QString, name);
    TestProgram program;
    Main &window = program.start();
    // With this folder present, a save that took "sub/fav" as a path would succeed and leave a
    // file in it. Without the folder the write would fail anyway and the check below would prove
    // nothing.
    QVERIFY(QDir(program.path("favorites")).mkdir("sub"));
    program.dialogs.textAnswers.enqueue(name);
    program.dialogs.textAnswers.enqueue(std::nullopt); // asked again with the name kept; cancelled
    window.favorites()._butsavecfg(false);
    QVERIFY2(problems(program).isEmpty(), qPrintable(problems(program)));
    // The first dialog starts empty and the second with the refused name, so the user can correct
    // it instead of typing it again. Two entries also show that the dialog came up exactly twice.
    QCOMPARE(program.dialogs.textStarts, (QStringList{QString(), name}));
    QCOMPARE(program.dialogs.boxes.size(), 1);
    QCOMPARE(program.dialogs.boxes[0].icon, gui::Dialogs::Icon::Warning);
    QCOMPARE(program.dialogs.boxes[0].title, QStringLiteral("Error!"));
    const QString told = program.dialogs.boxes[0].text;
    // The words between "it " and the closing sentence give the reason, which differs from name to
    // name, so just the fixed parts around it are compared.
    QVERIFY2(told.startsWith("The favorite name \"" + name + "\" cannot be used: it ") &&
                 told.endsWith(". Type another."),
             qPrintable(told));
    QCOMPARE(QDir(program.path("favorites")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"sub"});
    QVERIFY(QDir(program.path("favorites/sub")).isEmpty());
    // Where "../x" would have landed: one level above the favorites folder, with the extension
    // added.
    QVERIFY(!QFileInfo::exists(program.path("x.xml")));
}

void TestSavedForm::overwriteQuestion_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("yes replaces every element") << QMessageBox::Yes << true;
    QTest::newRow("no keeps the old file") << QMessageBox::No << false;
    // NoButton stands for a box closed without a choice. Just an explicit Yes may replace a file,
    // so this row has to end like the one for No.
    QTest::newRow("closed box keeps the old file") << QMessageBox::NoButton << false;
}

void TestSavedForm::overwriteQuestion() {
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, replaced);
    TestProgram program;
    const QByteArray old = markedFavorite("old.dsk");
    QVERIFY(program.writeFile("favorites/fav2.xml", old));
    Main &window = program.start();
    program.widget<QLineEdit>("lineEditdsk1")->setText("new.dsk");
    // Taken after the edit and before the save, this is the content a Yes must leave on disk, byte
    // for byte. A No must leave the bytes in old.
    const QByteArray now = window.favorites().favoriteText();

    // Typed in capitals, the name must still meet the existing fav2.xml. If the check for an
    // existing file came before the change to lower case, a file system that tells case apart
    // would report no such file and the question would not be asked.
    program.dialogs.textAnswers.enqueue(QStringLiteral("FAV2"));
    program.dialogs.answers.enqueue(answer);
    window.favorites()._butsavecfg(false);

    QVERIFY2(problems(program).isEmpty(), qPrintable(problems(program)));
    QCOMPARE(program.dialogs.boxes.size(), 1);
    QCOMPARE(describe(program.dialogs.boxes[0]), question("Favorite already exist!   ", "Do you want to overwrite?",
                                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No));
    QCOMPARE(program.readFile("favorites/fav2.xml"), replaced ? now : old);
    // No fav1.xml exists, so the list stands on index 0 after start-up. A completed save moves it
    // to the saved item; a refused one leaves it there.
    QCOMPARE(program.widget<QComboBox>("comboloadsystem")->currentIndex() > 0, replaced);
    // True in each row for different reasons: after Yes the reloaded file holds new.dsk, and after
    // No nothing is loaded, so the typed text stays.
    QCOMPARE(program.widget<QLineEdit>("lineEditdsk1")->text(), QStringLiteral("new.dsk"));
}

void TestSavedForm::failedSaveKeepsOldFileAndTells() {
    TestProgram program;
    // A folder where the file should be: the write fails whoever runs the test, root included.
    QVERIFY(QDir().mkpath(program.path("favorites/busy.xml/inside")));
    Main &window = program.start();
    program.dialogs.textAnswers.enqueue(QStringLiteral("busy"));
    // The path exists, as a folder, so the overwrite question comes first and needs its answer.
    // That is why the warning is expected as the second box.
    program.dialogs.answers.enqueue(QMessageBox::Yes);
    // A save that went on to the reload in spite of the failed write would replace this mark with
    // a path.
    window.state().myfile = "unchanged";
    window.favorites()._butsavecfg(false);
    QVERIFY2(problems(program).isEmpty(), qPrintable(problems(program)));
    QCOMPARE(program.dialogs.boxes.size(), 2);
    QCOMPARE(program.dialogs.boxes[1].icon, gui::Dialogs::Icon::Warning);
    QVERIFY(program.dialogs.boxes[1].text.contains(program.path("favorites/busy.xml")));
    QVERIFY(QFileInfo(program.path("favorites/busy.xml/inside")).isDir());
    QCOMPARE(window.state().myfile, QStringLiteral("unchanged")); // nothing reloaded
}

void TestSavedForm::failedOverwriteKeepsOldFavoriteAndTells() {
    TestProgram program;
    const QByteArray old = markedFavorite("old.dsk");
    QVERIFY(program.writeFile("favorites/fav2.xml", old));
    Main &window = program.start();
    program.widget<QLineEdit>("lineEditdsk1")->setText("new.dsk");
    program.dialogs.textAnswers.enqueue(QStringLiteral("fav2"));
    program.dialogs.answers.enqueue(QMessageBox::Yes);
    {
        // The block ends the limit before any result is checked. The checks may write to the test
        // log, which would run into the same limit if it goes to a file.
        TinyFileSizeLimit limit;
        QVERIFY(limit.set());
        window.favorites()._butsavecfg(false);
    }
    QVERIFY2(problems(program).isEmpty(), qPrintable(problems(program)));
    QCOMPARE(program.dialogs.boxes.size(), 2); // the overwrite question, then the failure
    const auto &box = program.dialogs.boxes[1];
    QCOMPARE(box.icon, gui::Dialogs::Icon::Warning);
    QCOMPARE(box.title, QStringLiteral("Error!"));
    QVERIFY2(box.text.startsWith("Could not write the favorite file " + program.path("favorites/fav2.xml") + ": "),
             qPrintable(box.text));
    QVERIFY2(box.text.endsWith(": File too large"), qPrintable(box.text)); // the system's reason
    QCOMPARE(program.readFile("favorites/fav2.xml"), old);
    // Hidden files are listed too, so that a temporary file left behind by the failed write would
    // be found.
    QCOMPARE(QDir(program.path("favorites")).entryList(QDir::Files | QDir::Hidden), QStringList{"fav2.xml"});
    QCOMPARE(program.widget<QLineEdit>("lineEditdsk1")->text(), QStringLiteral("new.dsk")); // nothing reloaded
}

void TestSavedForm::textsAFavoriteCannotHoldAreRefused_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cause");
    const QString cannot = QStringLiteral(" holds the character %1, which a favorite file cannot store");
    // The octal form takes at most three digits, so the b after it stays a letter. Written in
    // hexadecimal, \x01b would swallow the b and become the escape character U+001B.
    QTest::newRow("control character in a cartridge") << "lineEditcart1"
                                                      << "a\001b.rpk"
                                                      << "Cartridge 1" + cannot.arg("U+0001");
    QTest::newRow("escape in a floppy image") << "lineEditdsk3"
                                              << "\x1b[1m.dsk"
                                              << "DSK3 image file" + cannot.arg("U+001B");
    QTest::newRow("U+FFFF in an HFDC disk") << "lineEdithd2"
                                            << "h" + QString(QChar(0xFFFF)) << "HFDC HD2" + cannot.arg("U+FFFF");
    // Half of a surrogate pair is no character by itself and has no UTF-8 form. U+FFFE and U+FFFF
    // in the other rows are code points that XML 1.0 does not allow, even as references.
    QTest::newRow("lone surrogate in an IDE disk") << "lineEditidehd1" << QString(QChar(0xD800)) + ".hd"
                                                   << "IDE 1" + cannot.arg("U+D800");
    QTest::newRow("U+FFFE on a SCSI ID") << "lineEditscsi6" << QString(QChar(0xFFFE))
                                         << "SCSI ID 6" + cannot.arg("U+FFFE");
    QTest::newRow("nul in the TIPI host") << "lineEdittipihost"
                                          << "pi" + QString(QChar(0)) << "TIPI host" + cannot.arg("U+0000");
    // "/d/" and 4094 letters make 4097 characters, one more than the limit of 4096 named in the
    // message.
    QTest::newRow("path beyond 4096 characters")
        << "lineEditdsk1"
        << "/d/" + QString(4094, 'x') << QStringLiteral("DSK1 image file is longer than 4096 characters");
}

// The texts are checked before the name dialog opens, so no name is queued here. The stored file,
// the folder and the list must all be as they were.
void TestSavedForm::textsAFavoriteCannotHoldAreRefused() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, cause);
    TestProgram program;
    const QByteArray old = markedFavorite("old.dsk");
    QVERIFY(program.writeFile("favorites/fav2.xml", old));
    program.start();
    const QStringList list = listItems(program.widget<QComboBox>("comboloadsystem"));
    program.widget<QLineEdit>(field)->setText(text);
    // Makes sure that the line edit took the text unchanged. If it dropped a character or cut the
    // length, a refusal would not show what the row is about.
    QCOMPARE(program.widget<QLineEdit>(field)->text(), text);
    // A later field that cannot be stored either: the first in file order is named.
    if (field != QLatin1String("lineEdittipihost"))
        program.widget<QLineEdit>("lineEdittipihost")->setText("\x02");

    program.widget<QPushButton>("buttonsavecfg")->click();
    QVERIFY2(problems(program).isEmpty(), qPrintable(problems(program)));
    QVERIFY(program.dialogs.textDialogs.isEmpty()); // refused before the name is asked
    QCOMPARE(program.dialogs.boxes.size(), 1);
    QCOMPARE(describe(program.dialogs.boxes[0]),
             describe({gui::Dialogs::Icon::Warning, "Error!", "The favorite was not saved: the field " + cause + ".",
                       QMessageBox::Ok, QMessageBox::Ok}));
    QCOMPARE(program.readFile("favorites/fav2.xml"), old);
    QCOMPARE(QDir(program.path("favorites")).entryList(QDir::Files | QDir::Hidden), QStringList{"fav2.xml"});
    QCOMPARE(listItems(program.widget<QComboBox>("comboloadsystem")), list);
}

// The settings file shares the favorites' text encoding, and its writer refuses what the file cannot hold.
void TestSavedForm::settingsTextsTheFileCannotHoldAreRefused() {
    TestProgram program;
    program.start();
    const QByteArray old = program.readFile("brambix.xml");
    // Carriage return, line feed and tab are the three control characters below U+0020 that XML
    // 1.0 allows, so this field must pass although it is a strange path.
    program.widget<QLineEdit>("lineEditmmdir")->setText("/mame\r\n/\tx");
    // U+007F may be stored and U+001F may not. The message below therefore has to name the second
    // of the two, which shows that the check does not simply refuse whatever cannot be printed.
    program.widget<QLineEdit>("lineEditcartdir")->setText("/carts\x7f\x1f");
    program.dialogs.answers.enqueue(QMessageBox::Yes);
    program.widget<QPushButton>("buttonsavebrxconfig")->click();
    QVERIFY2(problems(program).isEmpty(), qPrintable(problems(program)));
    QCOMPARE(program.dialogs.boxes.size(), 2);
    QCOMPARE(describe(program.dialogs.boxes[1]),
             describe({gui::Dialogs::Icon::Warning, "Error!",
                       "Brambix Configuration Not Saved! The field Cartridge folder holds the character U+001F, "
                       "which the settings file cannot store.",
                       QMessageBox::Ok, QMessageBox::Ok}));
    QCOMPARE(program.readFile("brambix.xml"), old);

    // Line ends and tabs are stored, and read back at the next start.
    program.widget<QLineEdit>("lineEditcartdir")->setText("/carts\x7f");
    program.dialogs.answers.enqueue(QMessageBox::Yes);
    program.widget<QPushButton>("buttonsavebrxconfig")->click();
    // Two boxes from the refused save and one question from this one; no warning follows, so the
    // file was written.
    QCOMPARE(program.dialogs.boxes.size(), 3);
    program.start();
    // An XML reader turns a plain carriage return and line feed into a single line feed. Getting
    // both back shows that the writer stores the carriage return in a form that survives reading.
    QCOMPARE(program.widget<QLineEdit>("lineEditmmdir")->text(), QStringLiteral("/mame\r\n/\tx"));
    QCOMPARE(program.widget<QLineEdit>("lineEditcartdir")->text(), QStringLiteral("/carts\x7f"));
    QVERIFY2(problems(program).isEmpty(), qPrintable(problems(program)));
}

// Sets the form to values whose stored form is not obvious, and reads them back from the text
// through the parser. No file is involved, and no load touches the widgets between the checks.
void TestSavedForm::storedValuesFollowTheirRules() {
    TestProgram program;
    Main &window = program.create();
    Ui::Main *ui = window.form();
    window.options().page(); // filled with the rest
    fillWithoutHandlers(program);
    {
        // All widgets changed below are blocked first. A handler that ran on one of them could
        // refill or reset another and so spoil the values to be stored.
        const QSignalBlocker a(testing::systemPage(ui)->comborom), b(testing::systemPage(ui)->combojoy),
            c(testing::mediaPage(ui)->combocart), d(testing::mediaPage(ui)->combodsk4),
            e(testing::optionsPage(ui)->combosb), f(testing::optionsPage(ui)->checkboxsb),
            g(testing::systemPage(ui)->comboslot5);
        testing::systemPage(ui)->comborom->setCurrentIndex(13);
        testing::systemPage(ui)->combojoy->clear();            // no item: -1
        testing::mediaPage(ui)->combocart->clear();            // no item: 0
        // An empty combo has index -1 in Qt, but not each element stores that: JOY is expected as
        // -1, while the cartridge setting and the type of drive 4 are expected as 0.
        testing::mediaPage(ui)->combodsk4->clear();            // no item: 0, the TI controller's fourth drive
        testing::optionsPage(ui)->combosb->setCurrentIndex(2); // stored only with the bridge on
        testing::optionsPage(ui)->checkboxsb->setChecked(false);
        testing::systemPage(ui)->comboslot5->setEnabled(false); // disabled combos store their index
        testing::systemPage(ui)->comboslot5->setCurrentIndex(3);
    }
    saved::StoredFavorite f;
    QString error;
    QVERIFY(saved::parseFavorite(window.favorites().favoriteText(), &f, &error));
    QCOMPARE(*f.rom, 13);
    QCOMPARE(*f.joy, -1);
    QCOMPARE(*f.cartconfig, 0);
    QCOMPARE(*f.dskType[4], 0);
    // The bridge is off, so the port is stored as 0 although its combo stands on index 2. The
    // combo itself is not changed: once the box is checked below, the same 2 comes out.
    QCOMPARE(*f.sbe, 0);
    QCOMPARE(*f.comport, 0);
    QCOMPARE(*f.slot[5], 3);
    QCOMPARE(*f.tipiemu, QString()); // neither connection button checked

    {
        // Blocked so that the handler of the check box cannot choose another port; the 2 set above
        // must still be there for the next text.
        const QSignalBlocker f1(testing::optionsPage(ui)->checkboxsb);
        testing::optionsPage(ui)->checkboxsb->setChecked(true);
    }
    testing::systemPage(ui)->radiobuttonrpi->setChecked(true);
    QVERIFY(saved::parseFavorite(window.favorites().favoriteText(), &f, &error));
    QCOMPARE(*f.sbe, 1);
    QCOMPARE(*f.comport, 2);
    QCOMPARE(*f.tipiemu, QStringLiteral("1"));
    // Checking this button releases the other one of the pair, so the stored value goes from "1"
    // to "0". Together with the empty text for neither, that makes three states.
    testing::systemPage(ui)->radiobuttonlh->setChecked(true);
    QVERIFY(saved::parseFavorite(window.favorites().favoriteText(), &f, &error));
    QCOMPARE(*f.tipiemu, QStringLiteral("0"));
}

void TestSavedForm::missingAndBadElementsSkipOnlyTheirSteps() {
    TestProgram program;
    Main &window = program.create();
    // The handlers have to go before the form is filled and loaded: a reaction to one loaded value
    // could change a field the file does not mention, and the test could no longer tell what the
    // loader did.
    cutHandlers(program);
    fillWithoutHandlers(program);
    Ui::Main *ui = window.form();
    // These values differ from those a reset or a default would give, and from those in the file.
    // Each one still there after the load shows a step that was skipped.
    testing::systemPage(ui)->comborom->setCurrentIndex(4);
    testing::systemPage(ui)->combojoy->setCurrentIndex(2);
    testing::mediaPage(ui)->lineEditcart2->setText("kept.rpk");
    testing::optionsPage(ui)->checkboxsb->setChecked(true);
    window.formState().bridgeWanted = true;
    window.formState().tipiWanted = form::TipiConnection::ThisComputer;
    // ROM and DSK2TYPE hold no number, so their combos stay at 4 and 0. JOY goes from 2 to 1,
    // DSK1TYPE from 0 to 2, and CART1 is filled. CART2, the bridge and the TIPI connection do not
    // occur, and their widgets and wanted states stay as set.
    QVERIFY(program.writeFile("favorites/part.xml", "<BRAMBIXFAV>\n"
                                                    "  <ROM>seven</ROM>\n"
                                                    "  <JOY>1</JOY>\n"
                                                    "  <CART1>new.rpk</CART1>\n"
                                                    "  <DSK1TYPE>2</DSK1TYPE>\n"
                                                    "  <DSK2TYPE>x</DSK2TYPE>\n"
                                                    "</BRAMBIXFAV>\n"));
    // _loadfav takes the file from this path and not from the list, so a test can load a file
    // without choosing an item.
    window.state().myfile = program.path("favorites/part.xml");
    window.favorites()._loadfav();
    QCOMPARE(testing::systemPage(ui)->comborom->currentIndex(), 4);
    QCOMPARE(testing::systemPage(ui)->combojoy->currentIndex(), 1);
    QCOMPARE(testing::mediaPage(ui)->lineEditcart1->text(), QStringLiteral("new.rpk"));
    QCOMPARE(testing::mediaPage(ui)->lineEditcart2->text(), QStringLiteral("kept.rpk"));
    QVERIFY(testing::optionsPage(ui)->checkboxsb->isChecked());
    QVERIFY(window.formState().bridgeWanted);
    QCOMPARE(window.formState().tipiWanted, form::TipiConnection::ThisComputer);
    QCOMPARE(testing::mediaPage(ui)->combodsk1->currentIndex(), 2);
    QCOMPARE(testing::mediaPage(ui)->combodsk2->currentIndex(), 0);
    // Missing elements are no fault; the two that hold no number are told, once, after the load.
    QCOMPARE(program.dialogs.boxes.size(), 1);
    QCOMPARE(describe(program.dialogs.boxes[0]), describe({gui::Dialogs::Icon::Warning, "Error!",
                                                           "The favorite file " + program.path("favorites/part.xml") +
                                                               " was loaded without these elements:\n"
                                                               "ROM is not a whole number\n"
                                                               "DSK2TYPE is not a whole number",
                                                           QMessageBox::Ok, QMessageBox::Ok}));
}

void TestSavedForm::storedIndexBeyondItsList() {
    TestProgram program;
    Main &window = program.start();
    saved::Favorite f;
    // One index past the list, one at the upper end of a 32-bit int, and one below zero. All three
    // are whole numbers, so each must be refused for its range and none for its form.
    f.rom = 99;
    f.bootbios = 2147483647;
    f.mouse = -1;
    auto *rom = program.widget<QComboBox>("comborom");
    rom->setCurrentIndex(rom->findText("Myarc Geneve 9640"));
    auto *bios = program.widget<QComboBox>("combobiosv");
    bios->setCurrentIndex(1);
    auto *mouse = program.widget<QComboBox>("combomouse");
    // With an empty list the current index would be -1, the same as the stored value, and the test
    // could not tell a skipped step from one carried out.
    QVERIFY(mouse->count() > 0);
    const int mouseIndex = mouse->currentIndex();
    QVERIFY(program.writeFile("favorites/far.xml", saved::favoriteFileText(f)));
    window.state().myfile = program.path("favorites/far.xml");
    window.favorites()._loadfav();
    // An index its list lacks would leave the combo without an item: each combo keeps the one it had.
    QCOMPARE(rom->currentText(), QStringLiteral("Myarc Geneve 9640"));
    QCOMPARE(bios->currentIndex(), 1);
    QCOMPARE(mouse->currentIndex(), mouseIndex);
    QCOMPARE(program.dialogs.boxes.size(), 1);
    QCOMPARE(program.dialogs.boxes[0].text, "The favorite file " + program.path("favorites/far.xml") +
                                                " was loaded without these elements:\n"
                                                "ROM holds 99, which is not an item of its list\n"
                                                "BOOTBIOS holds 2147483647, which is not an item of its list\n"
                                                "MOUSE holds -1, which is not an item of its list");
}

void TestSavedForm::unreadableFilesLeaveFormAndTell_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    const QByteArray good = markedFavorite("bad.dsk");
    // Cuts the file just before the CART3 element, so the root is never closed. The reader stops
    // at the end of what is left, and the expected line is the number of line ends up to there
    // plus one.
    const QByteArray truncated = good.left(good.indexOf("<CART3>"));
    QTest::newRow("truncated") << truncated << QStringLiteral("line %1:").arg(truncated.count('\n') + 1);
    QTest::newRow("not XML") << QByteArray("ROM=1\nJOY=2\n") << "line 1:";
    QTest::newRow("deep nesting never closed") << QByteArray("<a>").repeated(300000) << "line 1:";
    // This content is well-formed: 2097152 spaces between a root's two tags. It can be refused for
    // its size alone, so the message has to speak of that and not of a line.
    QTest::newRow("too large") << "<BRAMBIXFAV>" + QByteArray(2 * 1024 * 1024, ' ') + "</BRAMBIXFAV>"
                               << "larger";
}

// A file that cannot be read as a whole must not be applied in part: the truncated row has valid
// elements in front of the cut, among them a value for the first drive, and none of them may reach
// the form.
void TestSavedForm::unreadableFilesLeaveFormAndTell() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    TestProgram program;
    QVERIFY(program.writeFile("favorites/bad.xml", content));
    QVERIFY(program.writeFile("favorites/good.xml", markedFavorite("good.dsk")));
    Main &window = program.start();
    program.widget<QLineEdit>("lineEditdsk1")->setText("before.dsk");
    program.widget<QLineEdit>("lineEditcart1")->setText("before.rpk");
    const QStringList before = testing::formSnapshot(window, testing::favoriteWidgets());
    // The wanted bridge and TIPI states are kept apart from the widgets, so the snapshot does not
    // cover them and they need a copy of their own.
    const form::FormState old = window.formState();

    auto *list = program.widget<QComboBox>("comboloadsystem");
    list->setCurrentIndex(list->findText("bad.xml"));
    QCOMPARE(program.dialogs.boxes.size(), 1);
    const auto &box = program.dialogs.boxes[0];
    QCOMPARE(box.icon, gui::Dialogs::Icon::Warning);
    QCOMPARE(box.title, QStringLiteral("Error!"));
    QVERIFY2(box.text.contains(program.path("favorites/bad.xml")), qPrintable(box.text));
    QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    QCOMPARE(testing::formSnapshot(window, testing::favoriteWidgets()), before);
    QCOMPARE(window.formState().bridgeWanted, old.bridgeWanted);
    QCOMPARE(window.formState().tipiWanted, old.tipiWanted);

    // The window is still usable: the next favorite loads.
    list->setCurrentIndex(list->findText("good.xml"));
    QCOMPARE(program.widget<QLineEdit>("lineEditdsk1")->text(), QStringLiteral("good.dsk"));
    QCOMPARE(program.dialogs.boxes.size(), 1);
}

void TestSavedForm::faultsOfAFavoriteAreToldOnce_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("told"); // %1: the file's path
    const QByteArray good = markedFavorite("f1.dsk");
    QTest::newRow("not well-formed") << good.left(good.indexOf("<SLOT5>"))
                                     << "Could not load the favorite file %1: line 11: Premature end of document.";
    QByteArray skipped = good;
    // Works on the exact text the writer produces for a default SLOT2 and an empty CART1. If that
    // spelling changes, replace() finds nothing and leaves the content faultless, so this row
    // fails. The path has 4097 characters, one over the limit.
    skipped.replace("<SLOT2>0</SLOT2>", "<SLOT2>9999</SLOT2>")
        .replace("<CART1></CART1>", "<CART1>/c/" + QByteArray(4094, 'x') + "</CART1>");
    QTest::newRow("skipped elements") << skipped
                                      << "The favorite file %1 was loaded without these elements:\n"
                                         "SLOT2 holds 9999, which is not an item of its list\n"
                                         "CART1 is longer than 4096 characters";
}

// At start-up, and for a quick-load key while another favorite is current, each fault of fav1.xml is told
// once, and the form is the file's.
void TestSavedForm::faultsOfAFavoriteAreToldOnce() {
    QFETCH(QByteArray, content);
    QFETCH(QString, told);
    TestProgram program;
    ChangedAfterReading file(program, "favorites/fav1.xml");
    QVERIFY(file.arm(content));
    QVERIFY(program.writeFile("favorites/fav2.xml", markedFavorite("f2.dsk")));
    Main &window = program.create();
    file.watch(window);
    runStartUp(window);
    QVERIFY(testing::settle(&window));
    const auto expected = describe({gui::Dialogs::Icon::Warning, "Error!", told.arg(program.path("favorites/fav1.xml")),
                                    QMessageBox::Ok, QMessageBox::Ok});
    QCOMPARE(file.boxes.size(), 1);
    QCOMPARE(describe(file.boxes[0]), expected);

    // Tells the two rows apart by their message: a file that is not well-formed changes nothing,
    // while one with skipped elements still applies the rest.
    const bool loads = !told.startsWith(QLatin1String("Could not"));
    auto *list = program.widget<QComboBox>("comboloadsystem");
    // The second round shows that a fault is reported again at the next press and not remembered
    // as already told.
    for (int press = 1; press <= 2; ++press) {
        list->setCurrentIndex(list->findText("fav2.xml"));
        program.widget<QLineEdit>("lineEditcart1")->setText("mine.rpk");
        // Arming has to come after fav2.xml is loaded. Its "Loaded" message would otherwise set
        // off the change, and the key would find fav1.xml already spoiled.
        QVERIFY(file.arm(content));
        file.boxes.clear();
        QTest::keyClick(&window, Qt::Key_F1);
        QVERIFY(testing::settle(&window));
        QCOMPARE(file.boxes.size(), 1);
        QCOMPARE(describe(file.boxes[0]), expected);
        QCOMPARE(list->currentText(), QStringLiteral("fav1.xml"));
        // The list moves to fav1.xml in both rows, but the form follows the file just when it can
        // be read. Otherwise the image of fav2.xml, loaded at the top of the loop, is still there.
        QCOMPARE(program.widget<QLineEdit>("lineEditdsk1")->text(), QString(loads ? "f1.dsk" : "f2.dsk"));
        // A skipped path leaves its field as it was, not cut short.
        QCOMPARE(program.widget<QLineEdit>("lineEditcart1")->text(), QStringLiteral("mine.rpk"));
    }
    QVERIFY2(file.problems().isEmpty(), qPrintable(file.problems().join("; ")));
}

// This computer's MAME with its SID Master 99 taken out of every slot's offers: a favorite holding the card
// brings a note once it has answered, at start-up and for a quick-load key while another favorite is current.
void TestSavedForm::cardThisMameLacksIsToldOnce() {
    const QString mame = QStringLiteral("/usr/games/mame");
    if (!QFileInfo(mame).isExecutable())
        QSKIP("no MAME at /usr/games/mame");
    QByteArray favorite;
    {
        // The first program lives in its own block and serves to get the text of a favorite with
        // the card in slot 3. It is gone before the second one starts with an emulator set.
        TestProgram without; // no emulator set: every card is offered
        without.start();
        QVERIFY(testing::pick(without.widget<QComboBox>("comborom"), "Myarc Geneve 9640"));
        QVERIFY(testing::pick(without.widget<QComboBox>("comboslot3"), "SID Master 99"));
        favorite = without.window->favorites().favoriteText();
    }
    TestProgram program;
    host::Settings settings;
    settings.mexec = mame;
    // The emulator's path goes into the settings file before start-up, because the offers are
    // asked for while the program starts.
    QVERIFY(program.writeFile("brambix.xml", host::settingsFileText(settings)));
    QVERIFY(program.writeFile("favorites/fav1.xml", favorite));
    QVERIFY(program.writeFile("favorites/fav2.xml", markedFavorite("f2.dsk")));
    host::Processes *real = host::realServices().processes;
    // Runs the real MAME and removes each output line that contains "sidmaster" before the program
    // sees it. To the program this looks like a MAME without the card, while the version and all
    // other cards stay real.
    program.processes.onRun = [real](const host::ProcessSpec &spec) {
        host::ProcessResult result = real->run(spec);
        QList<QByteArray> lines = result.standardOutput.split('\n');
        lines.erase(
            std::remove_if(lines.begin(), lines.end(), [](const QByteArray &l) { return l.contains("sidmaster"); }),
            lines.end());
        result.standardOutput = lines.join('\n');
        return result;
    };
    Main &window = program.start();
    // The card stays selected in the slot although this MAME does not offer it; the note speaks of
    // the command alone.
    QCOMPARE(program.widget<QComboBox>("comboslot3")->currentText(), QStringLiteral("SID Master 99"));
    const QStringList note{"fav1.xml: the SID Master 99 in slot 3 is not in MAME " + window.emulatorOffers().version +
                           ", so it is left out of the command."};
    const auto texts = [&program] {
        QStringList t;
        for (const auto &box : program.dialogs.boxes)
            t << box.text;
        return t;
    };
    // Whole lists are compared, so a second copy of the note, or any other box, fails as much as a
    // missing one.
    QCOMPARE(texts(), note);

    auto *list = program.widget<QComboBox>("comboloadsystem");
    list->setCurrentIndex(list->findText("fav2.xml"));
    // Waits for what loading fav2.xml still has under way before the boxes are cleared, so that
    // nothing of it is counted for the key press.
    QVERIFY(testing::settle(&window));
    program.dialogs.clear();
    QTest::keyClick(&window, Qt::Key_F1);
    QVERIFY(testing::settle(&window));
    QCOMPARE(texts(), note);
}

void TestSavedForm::quickLoadExistingFile_data() {
    QTest::addColumn<bool>("alreadyCurrent");
    QTest::newRow("item current already") << true;
    QTest::newRow("another item current") << false;
}

void TestSavedForm::quickLoadExistingFile() {
    QFETCH(bool, alreadyCurrent);
    TestProgram program;
    ChangedAfterReading file(program, "favorites/fav1.xml");
    QVERIFY(file.arm(markedFavorite("f1.dsk")));
    QVERIFY(program.writeFile("favorites/fav2.xml", markedFavorite("f2.dsk")));
    Main &window = program.start();
    file.watch(window);
    auto *list = program.widget<QComboBox>("comboloadsystem");
    // With fav1.xml already current, choosing the item again sends no change signal, so the key
    // has to bring about the load by itself. With fav2.xml current the change of item can do it,
    // and a further direct load would be a second reading.
    if (!alreadyCurrent)
        list->setCurrentIndex(list->findText("fav2.xml"));
    QCOMPARE(list->currentText(), alreadyCurrent ? QStringLiteral("fav1.xml") : QStringLiteral("fav2.xml"));
    program.widget<QLineEdit>("lineEditdsk1")->clear();

    // Choosing fav2.xml above may have used up the first arming and spoiled fav1.xml, so its
    // content is written anew right before the key.
    QVERIFY(file.arm(markedFavorite("f1.dsk")));
    QTest::keyClick(&window, Qt::Key_F1);
    QVERIFY(testing::settle(&window));
    QCOMPARE(program.widget<QLineEdit>("lineEditdsk1")->text(), QStringLiteral("f1.dsk"));
    QCOMPARE(list->currentText(), QStringLiteral("fav1.xml"));
    QCOMPARE(window.state().myfile, program.path("favorites/fav1.xml"));
    QCOMPARE(file.boxes.size(), 0);
}

void TestSavedForm::quickLoadWithoutListItem() {
    TestProgram program;
    Main &window = program.start();
    // Added after the list was built: the key finds it by name.
    QVERIFY(program.writeFile("favorites/fav11.xml", markedFavorite("f11.dsk")));
    QTest::keyClick(&window, Qt::Key_F11);
    QCOMPARE(program.widget<QLineEdit>("lineEditdsk1")->text(), QStringLiteral("f11.dsk"));
    // The list is neither rebuilt nor moved for a file it does not contain; the load goes by the
    // path alone.
    QCOMPARE(program.widget<QComboBox>("comboloadsystem")->currentIndex(), 0);
    QVERIFY(program.dialogs.boxes.isEmpty());
}

void TestSavedForm::quickLoadAnyModifier_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("file");
    // A single modifier is an enum value and has to be converted, because a row entry must have
    // exactly the type of its column. Two modifiers joined by "|" already have that type.
    QTest::newRow("Shift+F3") << int(Qt::Key_F3) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "fav3.xml";
    QTest::newRow("Ctrl+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ControlModifier) << "fav10.xml";
    QTest::newRow("Alt+Shift+F12") << int(Qt::Key_F12) << (Qt::AltModifier | Qt::ShiftModifier) << "fav12.xml";
    QTest::newRow("F9") << int(Qt::Key_F9) << Qt::KeyboardModifiers() << "fav9.xml";
}

void TestSavedForm::quickLoadAnyModifier() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, file);
    TestProgram program;
    // The image is named after the file, such as fav3.xml.dsk, so the field shows which favorite
    // was loaded.
    QVERIFY(program.writeFile("favorites/" + file, markedFavorite(file + ".dsk")));
    Main &window = program.start();
    QTest::keyClick(&window, Qt::Key(key), modifiers);
    QCOMPARE(program.widget<QLineEdit>("lineEditdsk1")->text(), file + ".dsk");
    QCOMPARE(program.widget<QComboBox>("comboloadsystem")->currentText(), file);
    QVERIFY(program.dialogs.boxes.isEmpty());
}

void TestSavedForm::quickLoadFromFocusedWidgets_data() {
    QTest::addColumn<QString>("tab"); // the page shown first, as the user goes to the widget
    QTest::addColumn<QString>("focus");
    // F4 is the one quick-load key that QComboBox uses itself, to open its list. The window has to
    // get hold of it before the focused widget does, and the list must stay closed.
    QTest::newRow("system combo, which opens its list on F4") << "tabSystem"
                                                              << "comborom";
    QTest::newRow("favorites list") << "tabFavorites"
                                    << "comboloadsystem";
    QTest::newRow("line edit") << "tabMedia"
                               << "lineEditcart1";
    QTest::newRow("status pane") << "tabInstall"
                                 << "textstatus";
    QTest::newRow("push button") << "tabSystem"
                                 << "buttonlaunch";
}

void TestSavedForm::quickLoadFromFocusedWidgets() {
    QFETCH(QString, tab);
    QFETCH(QString, focus);
    TestProgram program;
    QVERIFY(program.writeFile("favorites/fav4.xml", markedFavorite("f4.dsk")));
    Main &window = program.start();
    program.showTab(tab);
    QWidget *target = program.widget<QWidget>(focus);
    // A disabled widget cannot take the focus, and some of these may be disabled in the state the
    // form starts in.
    target->setEnabled(true);
    target->setFocus();
    // Sent to the focused widget and not to the window, as a real key press would be.
    QTest::keyClick(target, Qt::Key_F4);
    QCOMPARE(program.widget<QLineEdit>("lineEditdsk1")->text(), QStringLiteral("f4.dsk"));
    QCOMPARE(window.state().myfile, program.path("favorites/fav4.xml"));
    if (auto *combo = qobject_cast<QComboBox *>(target))
        QVERIFY(!combo->view()->isVisible());
}

void TestSavedForm::otherKeysAndWindowsUntouched() {
    TestProgram program;
    QVERIFY(program.writeFile("favorites/fav2.xml", markedFavorite("f2.dsk")));
    Main &window = program.start();
    window.state().myfile = "unchanged";

    // The events are made by hand because their accepted flag is needed afterwards, which keyClick
    // does not give back. A key the window has no use for must come back not accepted, and a
    // quick-load key accepted.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&window, &other);
    QVERIFY(!other.isAccepted());
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(&window, &f2);
    QVERIFY(f2.isAccepted());
    QCOMPARE(window.state().myfile, program.path("favorites/fav2.xml"));

    // A combo box still takes its own keys.
    window.state().myfile = "unchanged";
    auto *rom = program.widget<QComboBox>("comborom");
    rom->setEnabled(true);
    const int index = rom->currentIndex();
    QTest::keyClick(rom, Qt::Key_Down);
    // Whatever catches the function keys ahead of the widgets must let the others through: Down
    // still moves the system combo by one item.
    QCOMPARE(rom->currentIndex(), index + 1);

    // Another window, such as a dialog, keeps its keys.
    QLineEdit elsewhere;
    QTest::keyClick(&elsewhere, Qt::Key_F2);
    QCOMPARE(window.state().myfile, QStringLiteral("unchanged"));
    QVERIFY(program.dialogs.boxes.isEmpty());
}

void TestSavedForm::missingQuickLoadFileYesWritesTemplate() {
    TestProgram program;
    Main &window = program.start();
    program.widget<QLineEdit>("lineEditdsk1")->setText("mine.dsk");
    const QStringList before = testing::formSnapshot(window);

    // One answer for the two presses of F5: the first finds no file and asks, the second finds the
    // template and must not ask again. The count of boxes stays at 1.
    program.dialogs.answers.enqueue(QMessageBox::Yes);
    QTest::keyClick(&window, Qt::Key_F5);
    QVERIFY2(problems(program).isEmpty(), qPrintable(problems(program)));
    QCOMPARE(program.dialogs.boxes.size(), 1);
    QCOMPARE(describe(program.dialogs.boxes[0]),
             question("Favorite File: fav5.xml does not exist!   ", "Do you want to create the file from template?",
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes));
    // The template is the text of a Favorite with nothing set, so it follows any change to the
    // defaults of that type.
    QCOMPARE(program.readFile("favorites/fav5.xml"), saved::favoriteFileText(saved::Favorite()));
    QCOMPARE(testing::formSnapshot(window), before); // nothing loaded, the list not rebuilt

    // Pressed again, the key loads the template: the empty selection.
    QTest::keyClick(&window, Qt::Key_F5);
    QCOMPARE(program.dialogs.boxes.size(), 1);
    QCOMPARE(program.widget<QComboBox>("comborom")->currentIndex(), 0);
    QVERIFY(program.widget<QLineEdit>("lineEditdsk1")->text().isEmpty());
}

void TestSavedForm::missingQuickLoadFileNo() {
    TestProgram program;
    Main &window = program.start();
    program.dialogs.answers.enqueue(QMessageBox::No);
    QTest::keyClick(&window, Qt::Key_F5);
    QVERIFY2(problems(program).isEmpty(), qPrintable(problems(program)));
    // The question first, then a message that nothing was created. The second box has no Yes or No
    // and needs no queued answer.
    QCOMPARE(program.dialogs.boxes.size(), 2);
    QCOMPARE(describe(program.dialogs.boxes[1]),
             describe({gui::Dialogs::Icon::Information, "Brambix Message", "Favorite file not created from template!",
                       QMessageBox::Ok, QMessageBox::Ok}));
    QVERIFY(!QFileInfo::exists(program.path("favorites/fav5.xml")));
}

void TestSavedForm::failedTemplateTells() {
    TestProgram program;
    Main &window = program.start();
    // Removed after the start, so the template has no folder to go to and the write fails. The
    // warning must name the full path of the file.
    QVERIFY(QDir(program.path("favorites")).removeRecursively());
    program.dialogs.answers.enqueue(QMessageBox::Yes);
    QTest::keyClick(&window, Qt::Key_F7);
    QVERIFY2(problems(program).isEmpty(), qPrintable(problems(program)));
    QCOMPARE(program.dialogs.boxes.size(), 2);
    QCOMPARE(program.dialogs.boxes[1].icon, gui::Dialogs::Icon::Warning);
    QVERIFY(program.dialogs.boxes[1].text.contains(program.path("favorites/fav7.xml")));
}

void TestSavedForm::resetAnsweredNoChangesNothing() {
    TestProgram program;
    Main &window = program.start();
    // Every combo and widget is put in a state that a reset would visibly change, so that an
    // unchanged snapshot means something.
    fillWithoutHandlers(program);
    program.widget<QLineEdit>("lineEditdsk2")->setText("keep.dsk");
    const QStringList before = testing::formSnapshot(window);
    program.dialogs.answers.enqueue(QMessageBox::No);
    QTest::mouseClick(program.widget<QPushButton>("buttonresetform"), Qt::LeftButton);
    QVERIFY2(problems(program).isEmpty(), qPrintable(problems(program)));
    QCOMPARE(program.dialogs.boxes.size(), 1);
    QCOMPARE(describe(program.dialogs.boxes[0]),
             question("Form Reset All Tabs!", "Do you want to reset all form fields?",
                      QMessageBox::No | QMessageBox::Yes, QMessageBox::No));
    QCOMPARE(testing::formSnapshot(window), before);
}

void TestSavedForm::resetAnsweredYes() {
    TestProgram program;
    QVERIFY(program.writeFile("favorites/fav1.xml", markedFavorite("f1.dsk")));
    Main &window = program.start();
    Ui::Main *ui = window.form();
    // Shows both tabs so that their pages exist before the form is filled; widgets made later
    // would miss the fill and could pass the checks below just by being new.
    program.showTab("tabInstall");
    program.showTab("tabHdTools");
    fillWithoutHandlers(program);
    for (QLineEdit *edit : window.findChildren<QLineEdit *>()) {
        const QSignalBlocker blocker(edit);
        // Each field gets its own name as text, such as lineEditdsk1.txt, so none is empty
        // beforehand and a mix-up between fields would show.
        edit->setText(edit->objectName() + ".txt");
    }
    {
        const QSignalBlocker a(testing::systemPage(ui)->comborom), b(testing::systemPage(ui)->combobiosv),
            c(testing::optionsPage(ui)->checkboxsb);
        testing::systemPage(ui)->comborom->setCurrentIndex(5);
        testing::systemPage(ui)->combobiosv->setCurrentIndex(2);
        testing::optionsPage(ui)->checkboxsb->setChecked(true);
    }
    testing::systemPage(ui)->radiobuttonrpi->setChecked(true);
    window.state().myfile = "unchanged";
    // Widgets the reset must leave alone. Their snapshot is taken after the fill and compared at
    // the end, so it holds the filled texts and the enabled buttons.
    const QStringList notReset = {"lineEditmmdir",   "lineEditmtoolsdir", "lineEditmexec", "lineEdittit",
                                  "lineEditcartdir", "lineEditdiskdir",   "lineEditbxdir", "lineEditMameInstallDir",
                                  "buttonchd",       "buttonconvert"};
    const QStringList settings = testing::formSnapshot(window, notReset);

    program.dialogs.answers.enqueue(QMessageBox::Yes);
    window.favorites()._butresetform(false);
    QVERIFY2(problems(program).isEmpty(), qPrintable(problems(program)));
    QVERIFY(program.dialogs.boxes.size() == 1);

    QCOMPARE(program.widget<QComboBox>("comboloadsystem")->currentIndex(), 0);
    QCOMPARE(window.state().myfile, QStringLiteral("unchanged")); // nothing loaded
    QCOMPARE(testing::systemPage(ui)->comborom->currentIndex(), 0);
    QVERIFY(!testing::optionsPage(ui)->checkboxsb->isChecked());
    // Allows for both an emptied list, whose index is -1, and one that stands on its first item.
    QVERIFY(testing::optionsPage(ui)->combosb->currentIndex() <= 0);
    QCOMPARE(testing::systemPage(ui)->combobiosv->currentIndex(), 0);
    for (int n = 1; n <= 4; ++n) {
        QVERIFY(program.widget<QLineEdit>(QStringLiteral("lineEditdsk%1").arg(n))->text().isEmpty());
        // The drive types are removed and not just set back, as is the cartridge list below.
        // Filling had given these combos items, so a count of 0 can only come from the reset.
        QCOMPARE(program.widget<QComboBox>(QStringLiteral("combodsk%1").arg(n))->count(), 0);
        auto *cart = program.widget<QLineEdit>(QStringLiteral("lineEditcart%1").arg(n));
        QVERIFY(cart->text().isEmpty());
        // Filling had enabled each widget, so the disabled fields here and among the SCSI rows
        // below are the reset's work.
        QVERIFY(!cart->isEnabled());
    }
    QCOMPARE(program.widget<QComboBox>("combohdtypeselect")->currentIndex(), 0);
    QCOMPARE(program.widget<QComboBox>("combohdsizeselect")->currentIndex(), 0);
    for (const char *field : {"lineEdit_spt", "lineEdit_heads", "lineEdit_cyl", "lineEdit_hdimagecreate",
                              "lineEdit_chdsource", "lineEdit_chdtarget"})
        QVERIFY2(program.widget<QLineEdit>(field)->text().isEmpty(), field);
    QCOMPARE(testing::mediaPage(ui)->combocart->count(), 0);
    for (int n = 0; n <= 6; ++n) {
        auto *scsi = program.widget<QLineEdit>(QStringLiteral("lineEditscsi%1").arg(n));
        QVERIFY(scsi->text().isEmpty());
        QVERIFY(!scsi->isEnabled());
        QVERIFY(!program.widget<QPushButton>(QStringLiteral("buttonscsi%1").arg(n))->isEnabled());
        QVERIFY(!program.widget<QPushButton>(QStringLiteral("buttonclearscsi%1").arg(n))->isEnabled());
    }
    for (QRadioButton *button : {testing::systemPage(ui)->radiobuttonlh, testing::systemPage(ui)->radiobuttonrpi}) {
        // Exclusive radio buttons in Qt normally keep one of the group checked once a choice was
        // made, so having neither checked takes a deliberate step. It is the state that a favorite
        // stores as an empty TIPI value.
        QVERIFY(!button->isChecked());
        QVERIFY(!button->isEnabled());
    }
    QVERIFY(testing::systemPage(ui)->lineEdittipihost->text().isEmpty());
    QVERIFY(!testing::systemPage(ui)->lineEdittipihost->isEnabled());
    // Settings, installer fields and the image tools' buttons are not the reset's.
    QCOMPARE(testing::formSnapshot(window, notReset), settings);
}

void TestSavedForm::resetBeforeImageToolsShown() {
    // The HD Tools page is made when its tab is first shown: a reset before has nothing there to reset.
    TestProgram program;
    Main &window = program.start();
    program.dialogs.answers.enqueue(QMessageBox::Yes);
    window.favorites()._butresetform(false);
    QVERIFY2(problems(program).isEmpty(), qPrintable(problems(program)));
    // The search finds nothing, so the reset neither needed the page nor made it.
    QVERIFY(!window.findChild<QComboBox *>("combohdtypeselect"));
    program.showTab("tabHdTools");
    // Shown for the first time after the reset, the page must come up with its own first entries
    // and with empty fields.
    QCOMPARE(program.widget<QComboBox>("combohdtypeselect")->currentText(), QStringLiteral("MFM"));
    QCOMPARE(program.widget<QComboBox>("combohdsizeselect")->currentText(), QStringLiteral("Select Type"));
    for (const char *field : {"lineEdit_spt", "lineEdit_heads", "lineEdit_cyl", "lineEdit_hdimagecreate",
                              "lineEdit_chdsource", "lineEdit_chdtarget"})
        QVERIFY2(program.widget<QLineEdit>(field)->text().isEmpty(), field);
}

// Makes the application object, runs the tests and returns the number of failures. The moc include
// behind it is needed because the class with Q_OBJECT is defined in a source file, not in a
// header.
QTEST_MAIN(TestSavedForm)
#include "test_saved_form.moc"
