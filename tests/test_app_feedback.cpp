// Every action answers: the status bar names what a save, a load or a reset did and where, the About box
// tells the versions, and the choosers open where the field points.
#include "gui/shared/status_bar.h"
#include "gui/window/about.h"
#include "host/files.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "ui_brambix.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

using testing::TestProgram;

namespace {

QString status(const TestProgram &p) {
    return p.window->statusBar()->currentMessage();
}

QString native(const QString &path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot whose name ends in _data
// supplies the rows for the one it is named after. The tests that need a program start their own,
// so no status message carries over from one to the next.
class AppFeedbackTest : public QObject {
    Q_OBJECT

private slots:
    void actionsLeaveAStatusMessage();
    void failuresKeepTheirBoxes();
    void aboutBox();
    void longMessageReadsWhole();
    void choosersOpenWhereTheFieldPoints_data();
    void choosersOpenWhereTheFieldPoints();
};

// The steps build on each other: the favorite saved as fav3 is loaded from the list, then copied
// to fav2 for the F2 key. The status bar is read straight after each action, so a message that
// came late would fail here.
void AppFeedbackTest::actionsLeaveAStatusMessage() {
    TestProgram p;
    Main &w = p.start();

    // The answer has to be waiting before the click, because the question comes up while click()
    // is still running.
    p.dialogs.answers << QMessageBox::Yes;
    p.widget<QPushButton>("buttonsavebrxconfig")->click();
    QCOMPARE(status(p), "Settings saved to " + native(p.path("brambix.xml")));

    p.dialogs.textAnswers << QString("fav3");
    p.widget<QPushButton>("buttonsavecfg")->click();
    QCOMPARE(status(p), "Saved favorite fav3 to " + native(p.path("favorites/fav3.xml")));

    auto *list = p.widget<QComboBox>("comboloadsystem");
    // Selecting the row already current fires no signal, so the list goes to its first row before
    // it goes to fav3.xml.
    list->setCurrentIndex(0);
    list->setCurrentIndex(list->findText("fav3.xml"));
    QCOMPARE(status(p), QString("Loaded fav3.xml"));

    QVERIFY(p.writeFile("favorites/fav2.xml", p.readFile("favorites/fav3.xml")));
    // sendEvent() hands the key straight to the window, whatever has the focus, and returns once
    // it is handled; the event stays owned here.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(&w, &f2);
    QCOMPARE(status(p), QString("Loaded fav2.xml"));

    // A quick-load key without its file offers the template.
    p.dialogs.answers << QMessageBox::Yes;
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(&w, &f5);
    QCOMPARE(status(p), "Created " + native(p.path("favorites/fav5.xml")) + " from the template");

    p.dialogs.answers << QMessageBox::Yes;
    p.widget<QPushButton>("buttonresetform")->click();
    QCOMPARE(status(p), QString("Form reset"));
    QVERIFY(p.dialogs.problems().isEmpty());
}

// Answers No to the question of a save and then of a reset. The text "before" is put in the status
// bar first, so that a message set by a declined action would show as a change.
void AppFeedbackTest::failuresKeepTheirBoxes() {
    TestProgram p;
    p.start();
    p.window->statusBar()->showMessage("before");
    p.dialogs.answers << QMessageBox::No;
    p.widget<QPushButton>("buttonsavebrxconfig")->click();
    // The declined save is told in a box of its own, after the question.
    QCOMPARE(p.dialogs.boxes.last().text, QString("Brambix Configuration Not Saved!"));
    QCOMPARE(status(p), QString("before"));

    p.dialogs.answers << QMessageBox::No;
    p.widget<QPushButton>("buttonresetform")->click();
    QCOMPARE(status(p), QString("before"));
    QVERIFY(p.dialogs.problems().isEmpty());
}

// Checks the shortened text in three ways: it ends with an ellipsis, what stands before that is
// the beginning of the message, and it is narrower than the bar. The tool tip has to carry the
// whole message for as long as it is cut.
void AppFeedbackTest::longMessageReadsWhole() {
    // What MAME's end or a favorite with a long name leaves, in a window as narrow as it can be.
    TestProgram p;
    Main &w = p.start();
    w.resize(w.minimumSizeHint());
    w.show();
    // Until the window is exposed the bar may not have its final width, and the shortening depends
    // on that width.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *bar = qobject_cast<gui::StatusBar *>(w.statusBar());
    QVERIFY2(bar, "the window's status bar is no gui::StatusBar");

    const QString message =
        QStringLiteral("MAME ended after 3.2 s: ROM files missing: the ROM sets ti99_4a, ti99_hfdc, ti99_speech and "
                       "ti99_cart/parsec are not found in %1/mame/roms, %1/roms or /usr/share/games/mame/roms")
            .arg(p.path());
    bar->showMessage(message);
    const QString shown = bar->shownText();
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    // chopped(1) takes the ellipsis off: "MAME ended af…" leaves "MAME ended af", which the
    // message must start with.
    QVERIFY2(message.startsWith(shown.chopped(1)), qPrintable(shown));
    QVERIFY(bar->fontMetrics().horizontalAdvance(shown) < bar->width());
    QCOMPARE(bar->toolTip(), message);

    // Wider, it shows whole, and a tip would only repeat it.
    w.resize(bar->fontMetrics().horizontalAdvance(message) + 100, w.height());
    // Lets the layout pass the new width on to the bar before its text is read.
    QApplication::processEvents();
    QCOMPARE(bar->shownText(), message);
    QCOMPARE(bar->toolTip(), QString());
    bar->showMessage(QStringLiteral("Form reset"));
    QCOMPARE(bar->toolTip(), QString());
}

void AppFeedbackTest::aboutBox() {
    TestProgram p;
    Main &w = p.start();
    testing::putInForce(w, &host::Settings::mexec, "/usr/games/mame");
    // Every run succeeds, but only a call with the single argument -version gets any output. The
    // box must show "0.251 (unknown)" as plain 0.251.
    p.processes.onRun = [](const host::ProcessSpec &spec) {
        host::ProcessResult r;
        r.started = true;
        r.exitCode = 0;
        if (spec.arguments == QStringList{"-version"})
            r.standardOutput = "0.251 (unknown)\n";
        return r;
    };
    QAction *about = w.findChild<QAction *>("actionAboutBrambix");
    QVERIFY(about);
    QVERIFY(w.menuBar()->actions().last()->text() == "&Help"); // Alt+H, then A
    about->trigger();
    QVERIFY(testing::settle(&w));
    QCOMPARE(p.dialogs.boxes.size(), 1);
    QCOMPARE(p.dialogs.boxes[0].title, QString("About Brambix"));
    const QString text = p.dialogs.boxes[0].text;
    for (const QString &part : {"Brambix " + LaunchState::bxv, "Qt: " + QString::fromLatin1(qVersion()),
                                QString("MAME: /usr/games/mame 0.251"), "Program folder: " + native(p.path())})
        QVERIFY2(text.contains(part), qPrintable(text));

    // Without an executable it says where to set one.
    gui::AboutFacts none{"1", "5", QString(), QString(), "/p"};
    QVERIFY(gui::aboutText(none).contains("MAME: not set (choose it on the Settings tab)"));
    // A path with an empty version stands for a MAME that is set but does not answer.
    gui::AboutFacts silent{"1", "5", "/x/mame", QString(), "/p"};
    QVERIFY(gui::aboutText(silent).contains("MAME: " + native("/x/mame") + " (its version could not be read)"));
    // The last member marks an executable that was found without being set, which changes the
    // wording although path and version are both known.
    gui::AboutFacts found{"1", "5", "/usr/games/mame", "0.251", "/p", true};
    QVERIFY(gui::aboutText(found).contains("MAME: " + native("/usr/games/mame") + " 0.251, found but not set"));
}

// FOLDER and HOME are placeholders: the temporary folder does not exist yet when the rows are
// made, so the test puts the real paths in.
void AppFeedbackTest::choosersOpenWhereTheFieldPoints_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a folder") << "FOLDER/sub"
                              << "/fb"
                              << "FOLDER/sub";
    QTest::newRow("a file's folder") << "FOLDER/sub/mame"
                                     << "/fb"
                                     << "FOLDER/sub";
    QTest::newRow("a file not there yet") << "FOLDER/sub/new.chd"
                                          << "/fb"
                                          << "FOLDER/sub";
    QTest::newRow("a bare name lives in the fallback") << "boot.dsk"
                                                       << "/fb"
                                                       << "/fb";
    QTest::newRow("a folder that is gone") << "FOLDER/gone/x.dsk"
                                           << "/fb"
                                           << "/fb";
    QTest::newRow("empty") << ""
                           << "/fb"
                           << "/fb";
    QTest::newRow("empty without fallback") << ""
                                            << ""
                                            << "HOME";
}

// Only sub and sub/mame are made, so sub/new.chd is a missing file in an existing folder, while
// for gone/x.dsk the folder is missing too.
void AppFeedbackTest::choosersOpenWhereTheFieldPoints() {
    QFETCH(QString, value);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    QVERIFY(QDir().mkpath(folder.filePath("sub")));
    // Opening for writing is enough to create the empty file; the unnamed QFile closes it at the
    // end of the statement.
    QVERIFY(QFile(folder.filePath("sub/mame")).open(QIODevice::WriteOnly));
    // Works on a copy of its argument. The fallback is passed on as it stands, so a row cannot use
    // the placeholders there.
    const auto fill = [&](QString s) { return s.replace("FOLDER", folder.path()).replace("HOME", QDir::homePath()); };
    QCOMPARE(host::dialogStartFolder(fill(value), fallback), fill(expected));
}

// The test class is declared in a .cpp file, so the moc output has to be included after it for the
// class to link.
QTEST_MAIN(AppFeedbackTest)
#include "test_app_feedback.moc"
