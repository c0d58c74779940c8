// Every tab of the window on a fixed configuration, saved as PNG files, so the whole window can be looked at
// in seconds. The window is the real Main with the test doubles, in a temporary program folder, offscreen
// unless QT_QPA_PLATFORM names another platform (xcb under Xvfb: the fonts and scaling of an X display).
//
//     tools/screenshots OUTPUT-FOLDER [SCREEN]
// SCREEN is the screen's size in its own pixels (default 1024x768) and names the files; run it with
// QT_SCALE_FACTOR=1.25 or 1.5 for the screen at that scale. The window is as large as a maximized one under a
// panel: the screen less the height the layout test keeps for the panel and the title bar. On an X server
// (tests/support/under_window_manager.sh SCREEN tools/screenshots ...) the window opens as the program opens
// it, framed by the window manager, and each file is the whole screen.
#include "support/fakes.h"
#include "support/form_driver.h"
#include "ui_brambix.h"
#include "ui_hard_disks_page.h"
#include "ui_media_page.h"
#include "ui_settings_page.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QtTest>

#include <cstdio>

namespace {

void choose(testing::TestProgram &p, const char *combo, const char *text) {
    if (!testing::pick(p.widget<QComboBox>(QString::fromLatin1(combo)), QString::fromLatin1(text)))
        qFatal("%s offers no %s", combo, text);
}

// A TI-99/4A with the cards that open the most rows: what a user with a full expansion box sees.
void configure(testing::TestProgram &p) {
    Main &w = *p.window;
    Ui::Main *ui = w.form();
    testing::settingsPage(ui)->lineEditmmdir->setText(QStringLiteral("/home/user/mame"));
    testing::settingsPage(ui)->lineEditmexec->setText(QStringLiteral("/usr/games/mame"));
    testing::settingsPage(ui)->lineEditmtoolsdir->setText(QStringLiteral("/usr/bin"));
    testing::settingsPage(ui)->lineEditcartdir->setText(QStringLiteral("/home/user/mame/roms/ti99_cart"));
    testing::settingsPage(ui)->lineEditdiskdir->setText(QStringLiteral("/home/user/ti99/disks"));
    testing::putInForce(w, &host::Settings::mexec, testing::settingsPage(ui)->lineEditmexec->text());
    choose(p, "comborom", "TI-99/4A Home Computer US");
    choose(p, "comboslot2", "SuperAMS Memory Expansion Card");
    choose(p, "comboslot3", "TI-99 RS232/PIO Interface Card");
    choose(p, "comboslot6", "TI-99 Speech Synthesizer Adapter Card");
    choose(p, "comboslot7", "Nouspikel IDE Interface Card");
    choose(p, "comboslot8", "Myarc Hard/Floppy Disk Controller Card");
    choose(p, "combocart", "Multi");
    testing::mediaPage(ui)->lineEditcart1->setText(QStringLiteral("parsec"));
    testing::mediaPage(ui)->lineEditcart2->setText(QStringLiteral("Extended Basic.rpk"));
    testing::mediaPage(ui)->lineEditdsk1->setText(QStringLiteral("boot disk.dsk"));
    testing::mediaPage(ui)->lineEditdsk2->setText(QStringLiteral("games.dsk"));
    testing::hardDisksPage(ui)->lineEditidehd1->setText(QStringLiteral("/home/user/ti99/disks/ide 1.chd"));
    testing::hardDisksPage(ui)->lineEdithd1->setText(QStringLiteral("/home/user/ti99/disks/hfdc 1.chd"));
}

QString fileNameOf(QString tab) {
    tab.remove(QLatin1Char('&'));
    tab = tab.simplified();
    return tab.toLower().replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
}

} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER [SCREEN, as 1366x768]\n", argv[0]);
        return 2;
    }
    // Absolute now: the program folder below becomes the working folder.
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString screen = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("1024x768");
    const QStringList sides = screen.split(QLatin1Char('x'));
    if (sides.size() != 2 || sides[0].toInt() <= 0 || sides[1].toInt() <= 0) {
        std::fprintf(stderr, "%s: the screen is WIDTHxHEIGHT, not %s\n", argv[0], qPrintable(screen));
        return 2;
    }
    // The screen's pixels in Qt's units at this scale.
    const qreal scale = app.devicePixelRatio();
    const int decorations = 64;
    const QSize size(int(sides[0].toInt() / scale), int(sides[1].toInt() / scale) - decorations);
    const int percent = qRound(scale * 100);
    const QString prefix = percent == 100 ? screen : QStringLiteral("%1-%2").arg(screen).arg(percent);
    QDir().mkpath(out);

    testing::TestProgram p;
    Main &w = p.start();
    configure(p);
    const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!onX)
        w.resize(size);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        qFatal("the window was not shown");
    // The window manager frames the window, and the program fits it to that frame.
    if (onX && !QTest::qWaitFor([&w] { return w.screen()->availableGeometry().contains(w.frameGeometry()); }, 10000))
        std::fprintf(stderr, "the framed window does not fit the screen\n");

    auto *tabs = p.widget<QTabWidget>(QStringLiteral("tabWidget"));
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        const QString file =
            QStringLiteral("%1/%2-%3-%4.png").arg(out, prefix).arg(i + 1).arg(fileNameOf(tabs->tabText(i)));
        QApplication::processEvents();
        if (!(onX ? w.screen()->grabWindow(0) : w.grab()).save(file))
            qFatal("could not write %s", qPrintable(file));
        std::printf("%s (%dx%d of %dx%d)\n", qPrintable(file), w.width(), w.height(), size.width(), size.height());
    }
    return 0;
}
