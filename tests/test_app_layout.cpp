// Every caption, group title and button text of the window shows whole: the width its text needs is no more
// than the width the layout gives it, on every tab, at 1024x768 and (a second ctest entry) at 150 % scale.
#include "support/fakes.h"
#include "support/form_driver.h"
#include "ui_brambix.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QtTest>

using testing::TestProgram;

namespace {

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
    void everyTextShowsWhole_data();
    void everyTextShowsWhole();
};

void AppLayoutTest::everyTextShowsWhole_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<QStringList>("cards"); // slots 2 to 8
    // The rows and groups that cards open: the widest form each tab can show.
    QTest::newRow("TI-99/4A, SCSI and HFDC") << "TI-99/4A Home Computer US"
                                             << QStringList{"",
                                                            "TI-99 RS232/PIO Interface Card",
                                                            "",
                                                            "",
                                                            "",
                                                            "Western Horizon Tech SCSI host adapter",
                                                            "Myarc Hard/Floppy Disk Controller Card"};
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
    for (int n = 2; n < 2 + cards.size(); ++n) {
        if (cards[n - 2].isEmpty())
            continue;
        if (cards[n - 2] == "TIPI Card")
            p.dialogs.answers << QMessageBox::Yes;
        QVERIFY2(testing::pick(p.widget<QComboBox>(QStringLiteral("comboslot%1").arg(n)), cards[n - 2]),
                 qPrintable(cards[n - 2]));
    }
    // The window as it opens on a 1024x768 screen (at 150 % the screen is 1536x1152: the same in Qt's units).
    w.resize(w.size().boundedTo(QSize(1024, 768)));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    auto *tabs = p.widget<QTabWidget>("tabWidget");
    QStringList problems;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        for (const QString &problem : clipped(&w))
            problems << tabs->tabText(i) + ": " + problem;
    }
    problems.removeDuplicates();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

QTEST_MAIN(AppLayoutTest)
#include "test_app_layout.moc"
