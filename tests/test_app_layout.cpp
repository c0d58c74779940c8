// The window on the screens it must fit: 1024x768 and 1366x768 at 100 %, 1366x768 at 125 %, 1920x1080 at
// 150 %. Each ctest entry (tests/layout.cmake) runs at one scale and checks the screens of that scale: the
// window's minimum size fits the screen, every tab shows in the tab bar, the launch bar and the status bar
// stay on screen, a tab whose content is taller scrolls it, and every caption, group title and button text
// shows whole.
#include "host/screen_fit.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "ui_brambix.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <cmath>

using testing::TestProgram;

Q_DECLARE_METATYPE(QMargins)

namespace {

// A screen in its own pixels at its scale.
struct Screen {
    const char *name;
    QSize pixels;
    qreal scale;
};
const Screen screens[] = {
    {"1024x768 at 100 %", {1024, 768}, 1.0},
    {"1366x768 at 100 %", {1366, 768}, 1.0},
    {"1366x768 at 125 %", {1366, 768}, 1.25},
    {"1920x1080 at 150 %", {1920, 1080}, 1.5},
};
// What a desktop keeps of the screen's height for its panel and the window's title bar and frame, in Qt's
// units: the offscreen screen has neither, a real one both.
constexpr int decorations = 64;
// The narrowest window the tab bar must show every tab in, in a screen's own pixels.
constexpr int narrowest = 1024;

// The area a window can have on `screen`, in Qt's units (the process runs at the screen's scale).
QSize availableOn(const Screen &screen) {
    return QSize(int(screen.pixels.width() / screen.scale), int(screen.pixels.height() / screen.scale) - decorations);
}

bool sameScale(qreal a, qreal b) {
    return std::abs(a - b) < 0.01;
}

// The screens of the scale this process runs at: one row each.
void addScreenRows() {
    QTest::addColumn<QSize>("available");
    for (const Screen &screen : screens) {
        if (sameScale(screen.scale, qApp->devicePixelRatio()))
            QTest::newRow(screen.name) << availableOn(screen);
    }
}

// Where `w` lies in the window's coordinates.
QRect inWindow(const QWidget *w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// The text as shown: a single "&" marks the shortcut and takes no room.
QString shownText(QString text) {
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

QString where(const QWidget *w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// What does not fit among the visible widgets of `root`.
QStringList clipped(QWidget *root) {
    QStringList out;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root) || w->width() <= 0)
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            const int room = label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
            const int needed = label->fontMetrics().horizontalAdvance(shownText(label->text()));
            if (needed > room)
                out << QStringLiteral("label %1 \"%2\": needs %3, has %4")
                           .arg(where(w), label->text())
                           .arg(needed)
                           .arg(room);
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            if (box->title().isEmpty())
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            option.textAlignment = box->alignment();
            option.lineWidth = 1;
            const QRect title =
                box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            const int needed = box->fontMetrics().horizontalAdvance(shownText(box->title()));
            if (title.right() >= box->width() || needed > title.width())
                out << QStringLiteral("group %1 \"%2\": needs %3, the title has %4 ending at %5 of %6")
                           .arg(where(w), box->title())
                           .arg(needed)
                           .arg(title.width())
                           .arg(title.right())
                           .arg(box->width());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (button->text().isEmpty() ||
                !(qobject_cast<QPushButton *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)))
                continue;
            // The size hint is the text, the indicator and the style's margins: all it needs to show whole.
            if (button->sizeHint().width() > button->width())
                out << QStringLiteral("button %1 \"%2\": needs %3, has %4")
                           .arg(where(w), button->text())
                           .arg(button->sizeHint().width())
                           .arg(button->width());
        }
    }
    return out;
}

} // namespace

class AppLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTextShowsWhole_data();
    void everyTextShowsWhole();
    void windowFitsScreen_data() { addScreenRows(); }
    void windowFitsScreen();
    void everyTabShowsInTheTabBar_data() { addScreenRows(); }
    void everyTabShowsInTheTabBar();
    void windowOpensOnScreen();
    void framedWindowFitsTheFreeArea_data();
    void framedWindowFitsTheFreeArea();
};

void AppLayoutTest::initTestCase() {
    // An entry of tests/layout.cmake at a scale no screen has would check nothing of its own.
    const qreal scale = qApp->devicePixelRatio();
    const bool known = std::any_of(std::begin(screens), std::end(screens),
                                   [scale](const Screen &screen) { return sameScale(screen.scale, scale); });
    QVERIFY2(known, qPrintable(QStringLiteral("no screen at scale %1").arg(scale)));
}

void AppLayoutTest::everyTextShowsWhole_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<QStringList>("cards"); // slots 2 to 8
    // The rows and groups that cards open: the widest form each tab can show.
    QTest::newRow("TI-99/4A, SCSI and HFDC") << "TI-99/4A Home Computer US" << testing::cardsWithMostRows();
    QTest::newRow("TI-99/4A, IDE and TIPI")
        << "TI-99/4A Home Computer US"
        << QStringList{"", "", "TIPI Card", "", "", "Nouspikel IDE Interface Card", "CorComp Disk Controller Card"};
    QTest::newRow("Geneve") << "Myarc Geneve 9640" << QStringList{};
    QTest::newRow("TI-99/8 and Hexbus") << "TI-99/8 Home Computer US" << QStringList{};
}

void AppLayoutTest::everyTextShowsWhole() {
    QFETCH(QString, system);
    QFETCH(QStringList, cards);
    TestProgram p;
    Main &w = p.start();
    QVERIFY(testing::pick(p.widget<QComboBox>("comborom"), system));
    const QString missing = testing::pickCards(p, cards);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // At its minimum size (the narrowest it can be) and as large as each screen of this scale allows.
    QList<QSize> sizes{w.minimumSizeHint()};
    for (const Screen &screen : screens) {
        if (sameScale(screen.scale, qApp->devicePixelRatio()))
            sizes << availableOn(screen);
    }
    auto *tabs = p.widget<QTabWidget>("tabWidget");
    QStringList problems;
    for (const QSize &size : sizes) {
        w.resize(size);
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            for (const QString &problem : clipped(&w))
                problems << QStringLiteral("%1x%2, ").arg(w.width()).arg(w.height()) + tabs->tabText(i).simplified() +
                                ": " + problem;
        }
    }
    problems.removeDuplicates();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

// The form that opens the most rows (every hard disk row, the serial options), shown: the tallest each tab gets.
// False when the system or a card is not offered or the window does not show.
bool showFullForm(TestProgram &p) {
    Main &w = p.start();
    if (!testing::pick(p.widget<QComboBox>("comborom"), "TI-99/4A Home Computer US") ||
        !testing::pickCards(p, testing::cardsWithMostRows()).isEmpty())
        return false;
    w.show();
    return QTest::qWaitForWindowExposed(&w);
}

void AppLayoutTest::windowFitsScreen() {
    QFETCH(QSize, available);
    TestProgram p;
    QVERIFY(showFullForm(p));
    Main &w = *p.window;
    const QSize minimum = w.minimumSizeHint();
    qInfo("minimum size %dx%d, the screen leaves %dx%d", minimum.width(), minimum.height(), available.width(),
          available.height());
    QVERIFY2(minimum.width() <= available.width() && minimum.height() <= available.height(),
             qPrintable(QStringLiteral("the window needs %1x%2").arg(minimum.width()).arg(minimum.height())));

    auto *tabs = p.widget<QTabWidget>("tabWidget");
    const QList<QWidget *> bottom{p.widget<QLineEdit>("lineEditcommand"), p.widget<QPushButton>("buttonlaunch"),
                                  w.statusBar()};
    QStringList problems;
    for (const QSize &size : {minimum, available}) {
        w.resize(size);
        const QString at = QStringLiteral("%1x%2").arg(w.width()).arg(w.height());
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            const QString where = at + ", " + tabs->tabText(i).simplified() + ": ";
            // The window lies at the screen's top left corner: on screen is inside the window.
            for (const QWidget *part : bottom) {
                if (!part->isVisible() || !w.rect().contains(inWindow(part)) ||
                    part->width() < part->minimumSizeHint().width())
                    problems << where + part->objectName() + " is not whole on screen";
            }
            // The page shows, and what is taller than it scrolls instead of being squeezed.
            QWidget *page = tabs->widget(i);
            auto *scroll = page->findChild<QScrollArea *>();
            if (!page->isVisible() || !w.rect().contains(inWindow(page)) || !scroll) {
                problems << where + "the page is not on screen in a scroll area";
                continue;
            }
            const QWidget *content = scroll->widget();
            const int needed = content->minimumSizeHint().height();
            if (content->height() < needed)
                problems
                    << where + QStringLiteral("the content is squeezed to %1 of %2").arg(content->height()).arg(needed);
            if (needed > scroll->viewport()->height() && !scroll->verticalScrollBar()->isVisible())
                problems << where + "the content is taller than the page but does not scroll";
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void AppLayoutTest::everyTabShowsInTheTabBar() {
    QFETCH(QSize, available);
    TestProgram p;
    QVERIFY(showFullForm(p));
    Main &w = *p.window;
    // A window 1024 pixels wide at this scale, as on the narrowest screen (or a window half a large screen).
    const int width = int(narrowest / qApp->devicePixelRatio());
    w.resize(width, available.height());
    QApplication::processEvents();
    QCOMPARE(w.width(), width);

    auto *tabs = p.widget<QTabWidget>("tabWidget");
    QTabBar *bar = tabs->tabBar();
    QStringList problems;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        const QRect tab = bar->tabRect(i);
        if (!bar->rect().contains(tab))
            problems << QStringLiteral("%1 lies at %2..%3 of a tab bar %4 wide")
                            .arg(tabs->tabText(i).simplified())
                            .arg(tab.left())
                            .arg(tab.right())
                            .arg(bar->width());
        // Whole: the caption is not cut short to fit, nor its second line cut off below (a tab not chosen
        // is drawn that much lower).
        const QSize caption = bar->fontMetrics().size(Qt::TextShowMnemonic, tabs->tabText(i));
        const int lower = bar->style()->pixelMetric(QStyle::PM_TabBarTabShiftVertical, nullptr, bar);
        if (tab.width() < caption.width() || tab.height() < caption.height() + 2 * lower)
            problems << QStringLiteral("%1 is %2x%3, its caption %4x%5")
                            .arg(tabs->tabText(i).simplified())
                            .arg(tab.width())
                            .arg(tab.height())
                            .arg(caption.width())
                            .arg(caption.height());
        for (const QToolButton *scroll : bar->findChildren<QToolButton *>()) {
            if (scroll->isVisible())
                problems << tabs->tabText(i).simplified() + ": the tab bar shows a scroll button";
        }
    }
    qInfo("the tabs end at %d of %d", bar->tabRect(tabs->count() - 1).right(), bar->width());
    problems.removeDuplicates();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void AppLayoutTest::windowOpensOnScreen() {
    // The window opens within what its screen leaves free, unless it cannot be that small.
    TestProgram p;
    Main &w = p.start();
    const QRect available = w.screen()->availableGeometry();
    const QSize limit = available.size().expandedTo(w.minimumSizeHint());
    QVERIFY2(w.width() <= limit.width() && w.height() <= limit.height(),
             qPrintable(QStringLiteral("%1x%2 on a screen that leaves %3x%4")
                            .arg(w.width())
                            .arg(w.height())
                            .arg(available.width())
                            .arg(available.height())));
}

void AppLayoutTest::framedWindowFitsTheFreeArea_data() {
    // A screen 1366x768 at 125 % with a panel of 30 at its bottom, and a frame of a window manager.
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("fitted");
    const QMargins frame(1, 16, 1, 4);
    QTest::newRow("fits as it is") << QRect(100, 50, 800, 500) << QSize(400, 300) << frame << QRect(100, 50, 800, 500);
    QTest::newRow("as tall as the free area: less the frame")
        << QRect(0, 0, 1000, 584) << QSize(400, 300) << frame << QRect(1, 16, 1000, 564);
    QTest::newRow("wider and taller than the screen")
        << QRect(0, 0, 1125, 750) << QSize(400, 300) << frame << QRect(1, 16, 1091, 564);
    QTest::newRow("off the right and the bottom: moved in")
        << QRect(700, 400, 500, 300) << QSize(400, 300) << frame << QRect(592, 280, 500, 300);
    QTest::newRow("above the top: its title bar comes down")
        << QRect(100, 0, 500, 300) << QSize(400, 300) << frame << QRect(100, 16, 500, 300);
    QTest::newRow("never below its minimum: its title bar shows")
        << QRect(200, 100, 900, 700) << QSize(900, 650) << frame << QRect(192, 16, 900, 650);
    QTest::newRow("no frame known yet") << QRect(0, 0, 1000, 700) << QSize(400, 300) << QMargins()
                                        << QRect(0, 0, 1000, 584);
}

void AppLayoutTest::framedWindowFitsTheFreeArea() {
    QFETCH(QRect, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QMargins, frame);
    QFETCH(QRect, fitted);
    QCOMPARE(host::fittedGeometry(wanted, minimum, frame, QRect(0, 0, 1093, 584)), fitted);
}

QTEST_MAIN(AppLayoutTest)
#include "test_app_layout.moc"
