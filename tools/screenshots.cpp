// Every tab of the window on a fixed configuration, saved as PNG files, so the whole window can be looked at
// in seconds. The window is the real Main offscreen with the test doubles, in a temporary program folder.
//
//     tools/screenshots OUTPUT-FOLDER [PREFIX]
// Run it with QT_SCALE_FACTOR=1.5 for the window at 150 %; PREFIX names the files (default "1024x768").
#include "support/fakes.h"
#include "support/form_driver.h"
#include "ui_brambix.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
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
    ui->lineEditmmdir->setText(QStringLiteral("/home/user/mame"));
    ui->lineEditmexec->setText(QStringLiteral("/usr/games/mame"));
    ui->lineEditmtoolsdir->setText(QStringLiteral("/usr/bin"));
    ui->lineEditcartdir->setText(QStringLiteral("/home/user/mame/roms/ti99_cart"));
    ui->lineEditdiskdir->setText(QStringLiteral("/home/user/ti99/disks"));
    w.state().mexec = ui->lineEditmexec->text();
    choose(p, "comborom", "TI-99/4A Home Computer US");
    choose(p, "comboslot2", "SuperAMS Memory Expansion Card");
    choose(p, "comboslot3", "TI-99 RS232/PIO Interface Card");
    choose(p, "comboslot6", "TI-99 Speech Synthesizer Adapter Card");
    choose(p, "comboslot7", "Nouspikel IDE Interface Card");
    choose(p, "comboslot8", "Myarc Hard/Floppy Disk Controller Card");
    choose(p, "combocart", "Multi");
    ui->lineEditcart1->setText(QStringLiteral("parsec"));
    ui->lineEditcart2->setText(QStringLiteral("Extended Basic.rpk"));
    ui->lineEditdsk1->setText(QStringLiteral("boot disk.dsk"));
    ui->lineEditdsk2->setText(QStringLiteral("games.dsk"));
    ui->lineEditidehd1->setText(QStringLiteral("/home/user/ti99/disks/ide 1.chd"));
    ui->lineEdithd1->setText(QStringLiteral("/home/user/ti99/disks/hfdc 1.chd"));
}

QString fileNameOf(QString tab) {
    tab.remove(QLatin1Char('&'));
    return tab.toLower().replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER [PREFIX]\n", argv[0]);
        return 2;
    }
    // Absolute now: the program folder below becomes the working folder.
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString prefix = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("1024x768");
    QDir().mkpath(out);

    testing::TestProgram p;
    Main &w = p.start();
    configure(p);
    w.resize(w.size().boundedTo(QSize(1024, 768)));
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        qFatal("the window was not shown");

    auto *tabs = p.widget<QTabWidget>(QStringLiteral("tabWidget"));
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        const QString file =
            QStringLiteral("%1/%2-%3-%4.png").arg(out, prefix).arg(i + 1).arg(fileNameOf(tabs->tabText(i)));
        if (!w.grab().save(file))
            qFatal("could not write %s", qPrintable(file));
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}
