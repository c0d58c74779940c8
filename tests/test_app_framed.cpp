// The window and its dialogs on an X server with a window manager (tests/framed.cmake), each screen of the
// layout table at its scale: each opens with its frame, title bar and all, inside what the screen leaves free,
// and a long list in a dialog scrolls rather than making the dialog taller than the screen.
#include "gui/dialogs/disk_catalog_dialog.h"
#include "gui/dialogs/new_disk_dialog.h"
#include "gui/dialogs/rom_sets_dialog.h"
#include "gui/dialogs/software_dialog.h"
#include "gui/launch_bar/log_view.h"
#include "media/software_list.h"
#include "media/ti_files.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/scoped_env.h"
#include "support/test_files.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using testing::TestProgram;

namespace {

// Measures real framed windows against the screen's free area: a test starts a TestProgram, shows
// its Main window and polls outside() until it returns an empty string or 60 seconds pass. That
// string is both verdict and failure message, with rectText() spelling out the rectangles. The
// dialog test takes a key from its data rows, builds the dialog or clicks it open, then finds it
// by object name among the window's children. The message box holds up its caller, so there a
// timer queued beforehand measures and closes it from within the box's own event loop.
const QString mame = QStringLiteral("/usr/games/mame");

QString rectText(const QRect &r) {
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// What lies outside the screen's free area once the window manager has framed `w`; empty when all is inside.
QString outside(const QWidget *w) {
    // Until the window manager has answered, the margins are null and frameGeometry() equals the
    // bare window, which could pass without its title bar. Returning text here keeps the callers
    // polling.
    if (!w->windowHandle() || w->windowHandle()->frameMargins().isNull())
        return QStringLiteral("%1 has no frame yet").arg(w->objectName());
    const QRect free = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    // A frame that touches the edge still counts as inside; one pixel beyond it does not.
    return free.contains(frame) ? QString()
                                : QStringLiteral("%1 framed %2, the screen leaves %3")
                                      .arg(w->objectName(), rectText(frame), rectText(free));
}

// A readable disk whose every file is damaged: a list of damage far taller than any screen.
media::DiskCatalog damagedCatalog() {
    // Starts from the catalog of a valid empty image, so the header data is real; the files and
    // problems are added to the catalog only, never to an image.
    media::DiskCatalog catalog =
        media::diskCatalog(media::newDiskImage(media::newDiskFormats().at(2), QStringLiteral("DAMAGED")));
    // Each turn adds one file and one line of damage, so both lists end with 126 entries.
    for (int n = 1; n <= 126; ++n) {
        const QString name = QStringLiteral("FILE%1").arg(n);
        catalog.files << media::DiskFile{name, QStringLiteral("DIS/VAR"), 80, 3, 700, false, 1, 3, {{34, 3}}};
        catalog.problems << QStringLiteral("File %1: its data chain holds 2 sectors of its 3.").arg(name);
    }
    return catalog;
}

} // namespace

class AppFramedTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void windowOpensFramedOnScreen();
    void dialogsOpenFramedOnScreen_data();
    void dialogsOpenFramedOnScreen();
    void longBoxOpensFramedOnScreen();
};

void AppFramedTest::initTestCase() {
    // A failure here makes Qt Test skip the other tests. Without a window manager the margins
    // could stay null and each wait would run its full minute.
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "runs under a window manager on an X server");
    qInfo("screen %s, free %s, scale %.2f", qPrintable(rectText(qApp->primaryScreen()->geometry())),
          qPrintable(rectText(qApp->primaryScreen()->availableGeometry())), qApp->devicePixelRatio());
}

void AppFramedTest::windowOpensFramedOnScreen() {
    TestProgram p;
    Main &w = p.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The window manager frames the window and the program fits it to that frame: both take turns of the loop.
    QTRY_VERIFY2_WITH_TIMEOUT(outside(&w).isEmpty(), qPrintable(outside(&w)), 60000);
    // Where the answers are written: whole on screen.
    const QStatusBar *bar = w.statusBar();
    // The bar's own corner is mapped to global coordinates because availableGeometry() is in
    // those.
    const QRect shown(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    QVERIFY2(w.screen()->availableGeometry().contains(shown), qPrintable(rectText(shown)));
    qInfo("framed %s", qPrintable(rectText(w.frameGeometry())));
}

void AppFramedTest::dialogsOpenFramedOnScreen_data() {
    // The value selects the branch that opens the dialog and, except for "diskCatalogFiles", is
    // also the object name it is found by.
    QTest::addColumn<QString>("dialog");
    QTest::newRow("ROM Sets") << "romSetsDialog";
    QTest::newRow("catalog of a disk with 126 damaged files") << "diskCatalogDialog";
    QTest::newRow("catalog with its file buttons, 127 files") << "diskCatalogFiles";
    QTest::newRow("New Disk") << "newDiskDialog";
    QTest::newRow("Software List") << "softwarelist";
    QTest::newRow("Launch Log") << "logview";
}

void AppFramedTest::dialogsOpenFramedOnScreen() {
    QFETCH(QString, dialog);
    QTemporaryDir home;
    // Set before the program starts and declared after the directory: locals are destroyed in
    // reverse, so the directory outlives both the variable and the program.
    testing::ScopedEnv homeVariable("HOME", QFile::encodeName(home.path()));
    TestProgram p;
    p.processes.forward = host::realServices().processes;
    Main &w = p.start();
    testing::putInForce(w, &host::Settings::mmdir, p.path());
    testing::putInForce(w, &host::Settings::mexec, mame);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The parent window has to be settled first, as the dialogs open on it.
    QTRY_VERIFY2_WITH_TIMEOUT(outside(&w).isEmpty(), qPrintable(outside(&w)), 60000);

    // Each as the window opens it, on the window.
    std::unique_ptr<QWidget> own;
    if (dialog == QLatin1String("romSetsDialog")) {
        QVERIFY(testing::pick(p.widget<QComboBox>("comborom"), "TI-99/4A Home Computer US"));
        QVERIFY(testing::pickCards(p, testing::cardsWithMostRows()).isEmpty());
        // The window creates this dialog itself, so `own` stays null.
        testing::click(p.widget<QPushButton>("buttonromsets"));
    } else if (dialog == QLatin1String("diskCatalogDialog")) {
        // `own` is declared after the program, so the dialog is deleted before its parent window
        // and leaves the parent's child list; it is not deleted twice.
        own = std::make_unique<gui::DiskCatalogDialog>(damagedCatalog(), p.path("damaged.dsk"), &w);
    } else if (dialog == QLatin1String("diskCatalogFiles")) {
        QList<media::TiFile> files;
        for (int n = 1; n <= 127; ++n)
            files << media::programFile(QByteArray(100, 'x'), QStringLiteral("FILE%1").arg(n));
        // The names FILE1 to FILE127 are all different, so Refuse has no clash to turn down.
        const media::DiskEdit full =
            media::addFiles(media::newDiskImage(media::newDiskFormats().at(2), QStringLiteral("FULL")), files,
                            media::OnExisting::Refuse);
        QVERIFY2(full.ok, qPrintable(full.error));
        QVERIFY(p.writeFile("full.dsk", full.image));
        own = std::make_unique<gui::DiskCatalogDialog>(p.path("full.dsk"), &p.dialogs, nullptr, &w);
        // Both catalog rows open the same class, so the key is changed to the object name that the
        // lookup below needs.
        dialog = QStringLiteral("diskCatalogDialog");
    } else if (dialog == QLatin1String("newDiskDialog")) {
        own = std::make_unique<gui::NewDiskDialog>(media::newDiskFormats(), p.path(), nullptr, nullptr, &w);
    } else if (dialog == QLatin1String("softwarelist")) {
        const QString file = QStringLiteral("/usr/share/games/mame/hash/ti99_cart.xml");
        QVERIFY2(QFileInfo(file).isFile(), "Debian's mame-data package is needed");
        auto list = media::softwareList(file);
        // The vector holds one false for each entry of the list.
        own = std::make_unique<media::SoftwareDialog>(list, QVector<bool>(list->entries.size()), QString(), &w);
    } else {
        // 2000 lines of 15 bytes, 30,000 in all, written before the view is made so that
        // showFile() has a log to show.
        QVERIFY(p.writeFile("logs/1log.txt", QByteArray("Brambix launch\n").repeated(2000)));
        auto *view = new launch::LogView(p.path("logs"), w.state().myos, w.services(), &w);
        own.reset(view);
        QVERIFY(view->showFile());
    }
    // Null for the ROM Sets row, where the click has already shown the dialog.
    if (own)
        own->show();
    // Works for the dialogs built here too, because each was given the window as its parent.
    QWidget *shown = w.findChild<QWidget *>(dialog);
    QVERIFY2(shown && shown->isVisible(), qPrintable(dialog + " is not shown"));
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QTRY_VERIFY2_WITH_TIMEOUT(outside(shown).isEmpty(), qPrintable(outside(shown)), 60000);
    qInfo("%s framed %s", qPrintable(dialog), qPrintable(rectText(shown->frameGeometry())));

    // The damage list scrolls within the dialog.
    auto *problems = shown->findChild<QLabel *>(QStringLiteral("catalogProblems"));
    // Dialogs without this label, or with nothing in it, skip the scroll check.
    if (problems && !problems->text().isEmpty()) {
        QScrollArea *area = nullptr;
        // A scroll area's content sits under its viewport, so the label's direct parent is not the
        // area. The climb ends at the nearest one, or at null past the top.
        for (QWidget *up = problems->parentWidget(); up && !area; up = up->parentWidget())
            area = qobject_cast<QScrollArea *>(up);
        QVERIFY2(area && area->verticalScrollBar()->isVisible(), "the damage list does not scroll");
    }
    // Nothing may have been reported through the fake dialogs on the way.
    QVERIFY(p.dialogs.problems().isEmpty());
}

void AppFramedTest::longBoxOpensFramedOnScreen() {
    // What a check of a full expansion box without its ROM files says, in the program's own box.
    TestProgram p;
    Main &w = p.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList lines;
    // The slot cycles through 2 to 8: n = 1 gives 3, n = 6 gives 8, n = 7 gives 2.
    for (int n = 1; n <= 60; ++n)
        lines << QStringLiteral("The ROM set 'ti99_card%1' of the card in slot %2 is missing.").arg(n).arg(n % 7 + 2);
    // Stays as it is if the timer finds no modal widget, so a box that never opened fails the
    // test.
    QString problem = QStringLiteral("no box");
    // Queued before tell(), since nothing after that call runs until the box is closed.
    QTimer::singleShot(0, [&problem] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        // Waits while still handling events, so the window manager's reply can arrive; on timeout
        // the last reason is kept.
        if (QTest::qWaitFor([box] { return outside(box).isEmpty(); }, 60000))
            problem.clear();
        else
            problem = outside(box);
        qInfo("box framed %s", qPrintable(rectText(box->frameGeometry())));
        // Reached whether or not the box fitted; otherwise tell() would not return.
        box->close();
    });
    // Uses the real service rather than the program's fake one, so that an actual box opens.
    gui::realServices().dialogs->tell(&w, gui::Dialogs::Icon::Warning, QStringLiteral("Verify!"), lines.join('\n'));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

QTEST_MAIN(AppFramedTest)
#include "test_app_framed.moc"
