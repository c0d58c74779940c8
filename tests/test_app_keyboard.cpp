// The window without a mouse: Tab reaches every control of each tab in reading order, a screen reader has a
// name for each, and the launch bar's buttons have access keys of their own.
#include "media/ti_disk.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "ui_brambix.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>

using testing::TestProgram;

namespace {

// What Tab stops at: a control the user acts on.
bool isControl(const QWidget *w) {
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

// Qt's own parts of a control (the line edit of a combo box, the tab bar's scroll buttons): named with it.
bool isPartOfAnother(const QWidget *w) {
    const QWidget *parent = w->parentWidget();
    return qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent) ||
           qobject_cast<const QTabBar *>(parent) || qobject_cast<const QMenuBar *>(parent);
}

// Where Tab stops when at `w` and pressed: what QWidget::focusNextPrevChild accepts.
bool takesTab(const QWidget *w) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisibleTo(w->window()) &&
           w->isEnabled();
}

QString nameOf(const QWidget *w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The block a control is read in: its group box, else the page itself.
const QWidget *blockOf(const QWidget *w, const QWidget *page) {
    for (const QWidget *up = w->parentWidget(); up && up != page; up = up->parentWidget()) {
        if (qobject_cast<const QGroupBox *>(up))
            return up;
    }
    return page;
}

QRect on(const QWidget *w, const QWidget *page) {
    return QRect(w->mapTo(page, QPoint(0, 0)), w->size());
}

// Whether `b` comes after `a` when read: a lower row, or the same row further right.
bool readsAfter(const QRect &a, const QRect &b) {
    const bool sameRow = qAbs(a.center().y() - b.center().y()) < qMin(a.height(), b.height()) / 2 + 1;
    return sameRow ? b.left() > a.left() : b.center().y() > a.center().y();
}

// Whether block `b` is read after block `a`: below it, or in a column to its right.
bool blockReadsAfter(const QRect &a, const QRect &b) {
    return b.top() >= a.bottom() || b.left() >= a.right();
}

// The text without its mnemonic marks; the mnemonic's letter in `key` (null when none).
QString withoutMnemonic(QString text, QChar *key = nullptr) {
    if (key)
        *key = QChar();
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        text.remove(i, 1);
        if (i < text.size() && text[i] != QLatin1Char('&') && key && key->isNull())
            *key = text[i].toLower();
    }
    return text;
}

// The texts shown under `root` that an Alt key can answer: buttons, the labels of fields that take the focus,
// checkable groups.
QStringList keyedTexts(const QWidget *root) {
    QStringList texts;
    for (const QWidget *shown : root->findChildren<QWidget *>()) {
        if (!shown->isVisible())
            continue;
        if (const auto *button = qobject_cast<const QAbstractButton *>(shown))
            texts << button->text();
        else if (const auto *label = qobject_cast<const QLabel *>(shown);
                 label && label->buddy() && (label->buddy()->focusPolicy() & Qt::TabFocus))
            texts << label->text();
        else if (const auto *box = qobject_cast<const QGroupBox *>(shown); box && box->isCheckable())
            texts << box->title();
    }
    return texts;
}

// Each of `texts` without an access key, and each whose key another of them has.
QStringList keyProblems(const QStringList &texts) {
    QStringList problems;
    QHash<QChar, QString> keys;
    for (const QString &text : texts) {
        QChar key;
        withoutMnemonic(text, &key);
        if (key.isNull())
            problems << "\"" + text + "\" has no access key";
        else if (keys.contains(key))
            problems << "\"" + text + "\" has the key of \"" + keys.value(key) + "\"";
        else
            keys.insert(key, text);
    }
    return problems;
}

// What `open` opens modally, given to `inspect` and closed; false when nothing opened.
bool inModalDialog(const std::function<void()> &open, const std::function<void(QDialog *)> &inspect) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            seen = true;
            inspect(dialog);
            dialog->reject();
        }
    });
    open();
    return seen;
}

void startWith(TestProgram &p, const QString &system, const QStringList &cards, const QString &cartMode = {}) {
    Main &w = p.start();
    QVERIFY(testing::pick(p.widget<QComboBox>("comborom"), system));
    const QString missing = testing::pickCards(p, cards);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    if (!cartMode.isEmpty())
        QVERIFY2(testing::pick(p.widget<QComboBox>("combocart"), cartMode), qPrintable(cartMode));
    w.resize(1024, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

} // namespace

class AppKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void tabFollowsReadingOrder_data();
    void tabFollowsReadingOrder();
    void everyControlHasAName();
    void launchBarHasItsOwnKeys();
    void diskButtonsAndDialogsHaveKeysOfTheirOwn();
    void ctrlTabChangesTabsFromAnywhere_data();
    void ctrlTabChangesTabsFromAnywhere();
};

void AppKeyboardTest::tabFollowsReadingOrder_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<QStringList>("cards"); // slots 2 to 8
    QTest::addColumn<QString>("cartMode");
    // Between them every row and group the cards and the cartridge modes open shows.
    QTest::newRow("TI-99/4A, SCSI and HFDC, four cartridges")
        << "TI-99/4A Home Computer US" << testing::cardsWithMostRows() << "Multi";
    QTest::newRow("TI-99/4A, IDE and TIPI")
        << "TI-99/4A Home Computer US"
        << QStringList{"", "", "TIPI Card", "", "", "Nouspikel IDE Interface Card", "CorComp Disk Controller Card"}
        << "";
    QTest::newRow("TI-99/8 and Hexbus") << "TI-99/8 Home Computer US" << QStringList{} << "";
}

void AppKeyboardTest::tabFollowsReadingOrder() {
    QFETCH(QString, system);
    QFETCH(QStringList, cards);
    QFETCH(QString, cartMode);
    TestProgram p;
    startWith(p, system, cards, cartMode);
    if (QTest::currentTestFailed())
        return;
    Main &w = *p.window;
    auto *tabs = p.widget<QTabWidget>("tabWidget");
    QWidget *command = p.widget<QLineEdit>("lineEditcommand");
    QStringList problems;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        QWidget *page = tabs->widget(i);
        const QString tab = tabs->tabText(i).simplified() + ": ";

        // Tab from the tab bar: the page's stops in the order Tab reaches them, up to the launch bar.
        QList<QWidget *> reached;
        QWidget *at = tabs->tabBar();
        for (int step = 0; step < 1000; ++step) {
            at = at->nextInFocusChain();
            if (at == tabs->tabBar() || at == command)
                break;
            if (takesTab(at) && page->isAncestorOf(at))
                reached << at;
            else if (takesTab(at))
                problems << tab + nameOf(at) + " of another part of the window comes before the launch bar";
        }
        if (at != command) {
            problems << tab + "Tab does not go on to the launch bar's command";
        } else {
            // Along the launch bar from left to right, then back to the tab bar.
            const QWidget *left = command;
            while ((at = at->nextInFocusChain()) != tabs->tabBar()) {
                if (!takesTab(at))
                    continue;
                if (tabs->isAncestorOf(at))
                    problems << tab + nameOf(at) + " of the tab comes after the launch bar";
                else if (on(at, &w).left() <= on(left, &w).left())
                    problems << tab + nameOf(at) + " comes after " + nameOf(left) + " but is left of it";
                left = at;
            }
        }

        for (QWidget *control : page->findChildren<QWidget *>()) {
            if (!isControl(control) || isPartOfAnother(control) || !control->isVisibleTo(&w) || !control->isEnabled())
                continue;
            if (!reached.contains(control))
                problems << tab + nameOf(control) + " is not reached with Tab";
        }

        // Within a block row by row; each block whole and in turn.
        QList<const QWidget *> blocksDone;
        for (int n = 1; n < reached.size(); ++n) {
            const QWidget *a = reached[n - 1];
            const QWidget *b = reached[n];
            const QWidget *blockA = blockOf(a, page);
            const QWidget *blockB = blockOf(b, page);
            if (blockA == blockB) {
                if (!readsAfter(on(a, page), on(b, page)))
                    problems << tab + nameOf(b) + " comes after " + nameOf(a) + " but is read before it";
                continue;
            }
            blocksDone << blockA;
            if (blocksDone.contains(blockB))
                problems << tab + nameOf(b) + " returns to " + nameOf(blockB) + " after " + nameOf(blockA);
            else if (!blockReadsAfter(on(blockA, page), on(blockB, page)))
                problems << tab + nameOf(blockB) + " comes after " + nameOf(blockA) + " but is read before it";
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void AppKeyboardTest::everyControlHasAName() {
    TestProgram p;
    Main &w = p.start();
    auto *tabs = p.widget<QTabWidget>("tabWidget");
    // Each tab as the user goes to it: a page made when first shown is named then.
    for (int i = 0; i < tabs->count(); ++i)
        tabs->setCurrentIndex(i);
    QStringList problems;
    // A field's name is its label's text, as a screen reader says it.
    for (const QLabel *label : w.findChildren<QLabel *>()) {
        if (!label->buddy())
            continue;
        QString expected = withoutMnemonic(label->text()).trimmed();
        if (expected.endsWith(QLatin1Char(':')))
            expected.chop(1);
        if (label->buddy()->accessibleName() != expected)
            problems << QStringLiteral("%1 is named \"%2\", its label says \"%3\"")
                            .arg(nameOf(label->buddy()), label->buddy()->accessibleName(), label->text());
    }
    // Every control has a name; on one tab no two share it, or the reader could not tell them apart.
    QList<QWidget *> parts;
    for (int i = 0; i < tabs->count(); ++i)
        parts << tabs->widget(i);
    parts << w.form()->centralwidget; // the launch bar
    for (QWidget *part : parts) {
        QHash<QString, QString> named; // name -> the control that has it
        for (QWidget *control : part->findChildren<QWidget *>()) {
            const bool kind =
                isControl(control) || qobject_cast<QCheckBox *>(control) || qobject_cast<QSpinBox *>(control);
            if (!kind || isPartOfAnother(control))
                continue;
            // The launch bar: the central widget's own controls, not the tabs'.
            if (part == w.form()->centralwidget && tabs->isAncestorOf(control))
                continue;
            const QString name = control->accessibleName();
            if (name.isEmpty()) {
                problems << nameOf(control) + " has no accessible name";
                continue;
            }
            if (name.contains(QLatin1Char('&')) || name.endsWith(QLatin1Char(':')))
                problems << nameOf(control) + " is named with its marks: " + name;
            if (named.contains(name))
                problems
                    << QStringLiteral("%1 and %2 are both named \"%3\"").arg(named.value(name), nameOf(control), name);
            named.insert(name, nameOf(control));
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void AppKeyboardTest::launchBarHasItsOwnKeys() {
    TestProgram p;
    startWith(p, "TI-99/4A Home Computer US", {});
    if (QTest::currentTestFailed())
        return;
    Main &w = *p.window;
    const QList<QAbstractButton *> launchBar{
        p.widget<QPushButton>("buttoncopycommand"), p.widget<QPushButton>("buttonexportscript"),
        p.widget<QPushButton>("buttonromsets"), p.widget<QPushButton>("buttoncheck"),
        p.widget<QPushButton>("buttonlaunch")};
    QHash<QChar, QString> barKeys;
    QStringList problems;
    for (const QAbstractButton *button : launchBar) {
        QChar key;
        withoutMnemonic(button->text(), &key);
        if (key.isNull())
            problems << button->objectName() + " has no access key: " + button->text();
        else if (barKeys.contains(key.toLower()))
            problems << button->objectName() + " has the key of " + barKeys.value(key.toLower());
        else
            barKeys.insert(key.toLower(), button->objectName());
    }
    // Nothing else the window shows at the same time answers the same Alt key: not the menus, not a tab.
    auto *tabs = p.widget<QTabWidget>("tabWidget");
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        QStringList texts;
        for (const QAction *menu : w.menuBar()->actions())
            texts << menu->text();
        for (int t = 0; t < tabs->count(); ++t)
            texts << tabs->tabText(t);
        texts << keyedTexts(tabs->currentWidget());
        // One Alt key, one control: within the tab, with the menus and the tab bar.
        QHash<QChar, QString> shownKeys;
        for (const QString &text : texts) {
            QChar key;
            withoutMnemonic(text, &key);
            key = key.toLower();
            if (key.isNull())
                continue;
            if (barKeys.contains(key.toUpper()) || barKeys.contains(key))
                problems << tabs->tabText(i).simplified() + ": \"" + text + "\" has the key of " +
                                barKeys.value(barKeys.contains(key) ? key : key.toUpper());
            else if (shownKeys.contains(key) && shownKeys.value(key) != text)
                problems << tabs->tabText(i).simplified() + ": \"" + text + "\" has the key of \"" +
                                shownKeys.value(key) + "\"";
            else
                shownKeys.insert(key, text);
        }
    }
    problems.removeDuplicates();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    // Text as it was otherwise: the key's mark is all that was added.
    QCOMPARE(withoutMnemonic(p.widget<QPushButton>("buttonlaunch")->text()), QStringLiteral("Launch"));
    QCOMPARE(withoutMnemonic(p.widget<QPushButton>("buttonromsets")->text()), QStringLiteral("ROM Sets..."));
}

void AppKeyboardTest::diskButtonsAndDialogsHaveKeysOfTheirOwn() {
    TestProgram p;
    startWith(p, "TI-99/4A Home Computer US", {"", "", "", "", "", "", "CorComp Disk Controller Card"});
    if (QTest::currentTestFailed())
        return;
    Main &w = *p.window;
    p.showTab("tabMedia");
    QApplication::processEvents();
    // One key, one button: each row's among the rest of the tab, the launch bar and the menus.
    QStringList texts;
    for (const QAction *menu : w.menuBar()->actions())
        texts << menu->text();
    texts << keyedTexts(w.form()->centralwidget);
    QStringList rowButtons;
    for (int drive = 1; drive <= 4; ++drive)
        for (const char *name : {"buttoncatalog%1", "buttonnewdisk%1"})
            rowButtons << p.widget<QPushButton>(QString::fromLatin1(name).arg(drive))->text();
    QStringList problems;
    for (const QString &problem : keyProblems(texts))
        if (std::any_of(rowButtons.begin(), rowButtons.end(),
                        [&problem](const QString &text) { return problem.startsWith("\"" + text + "\""); }))
            problems << "the Cartridges & Floppies tab: " + problem;

    // Within each dialog every button and labelled field has a key no other part of it has.
    QVERIFY(p.writeFile("disk.dsk", media::newDiskImage(media::newDiskFormats().at(2), QStringLiteral("GAMES"))));
    p.widget<QLineEdit>("lineEditdsk1")->setText(p.path("disk.dsk"));
    const auto inspect = [&problems](QDialog *dialog) {
        for (const QString &problem : keyProblems(keyedTexts(dialog)))
            problems << dialog->windowTitle() + ": " + problem;
    };
    for (const char *button : {"buttonnewdisk1", "buttoncatalog1"}) {
        auto *opener = p.widget<QPushButton>(QString::fromLatin1(button));
        QTRY_VERIFY(opener->isEnabled());
        QVERIFY2(inModalDialog([opener] { opener->click(); }, inspect), button);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void AppKeyboardTest::ctrlTabChangesTabsFromAnywhere_data() {
    QTest::addColumn<QString>("page");    // the tab shown
    QTest::addColumn<QString>("control"); // what has the focus
    QTest::newRow("a field of the Settings tab") << "tabSettings"
                                                 << "lineEditmexec";
    QTest::newRow("the system list") << "tabSystem"
                                     << "comborom";
    QTest::newRow("the launch bar's command") << "tabOptions"
                                              << "lineEditcommand";
    QTest::newRow("a cartridge field") << "tabMedia"
                                       << "lineEditcart1";
    QTest::newRow("Launch") << "tabSystem"
                            << "buttonlaunch";
}

void AppKeyboardTest::ctrlTabChangesTabsFromAnywhere() {
    QFETCH(QString, page);
    QFETCH(QString, control);
    TestProgram p;
    startWith(p, "TI-99/4A Home Computer US", {"", "", "", "", "", "", "CorComp Disk Controller Card"});
    if (QTest::currentTestFailed())
        return;
    // The window's keys act in the window that has the keyboard.
    QApplication::setActiveWindow(p.window.get());
    QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
    auto *tabs = p.widget<QTabWidget>("tabWidget");
    p.showTab(page);
    QWidget *focused = p.widget<QWidget>(control);
    focused->setFocus();
    QApplication::processEvents();
    QVERIFY2(focused->hasFocus(), qPrintable(control + " takes no focus"));
    const int start = tabs->currentIndex();
    const int count = tabs->count();

    QTest::keyClick(focused, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), (start + 1) % count);
    // Back with Shift, spelt as X11 sends it and as the key names it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tabs->currentIndex(), start);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tabs->currentIndex(), (start + count - 1) % count);
}

QTEST_MAIN(AppKeyboardTest)
#include "test_app_keyboard.moc"
