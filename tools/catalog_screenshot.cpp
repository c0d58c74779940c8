// The disk catalog with files added, for a screenshot: the real Main (its boxes answered here) with a disk in
// DSK1, the catalog opened from the row, a TIFILES program and a text file added through Add Files. Prints
// READY once the dialog shows them, keeps it up for the given seconds, then closes.
//
//     DISPLAY=:N tools/catalog_screenshot FOLDER [SECONDS]

#include "catalog_steps.h"
#include "machine/catalogue.h"
#include "media/ti_files.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/test_files.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

QByteArray sectorsOf(int count, char fill) {
    return QByteArray(count * 256 - 100, fill);
}

} // namespace

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int seconds = argc > 2 ? atoi(argv[2]) : 20;
    QDir().mkpath(folder);
    const QString disk = folder + "/games.dsk";
    const QList<media::TiFile> onDisk{
        media::programFile(sectorsOf(33, 'L'), "LOADER"),
        *media::textAsDisVar80("Scores of the week\n", "SCORES", media::LongLines::Refuse).file};
    const media::DiskEdit made =
        media::addFiles(media::newDiskImage(media::newDiskFormats().at(2), "GAMES"), onDisk, media::OnExisting::Refuse);
    if (!made.ok || !testing::writeTestFile(disk, made.image))
        qFatal("no disk: %s", qPrintable(made.error));
    testing::writeTestFile(folder + "/parsec.tfi",
                           media::tiFilesBytes(media::programFile(sectorsOf(24, 'P'), "PARSEC")));
    QByteArray text;
    for (int line = 1; line <= 40; ++line)
        text += "Line " + QByteArray::number(line) + " of the notes that go with the game.\n";
    testing::writeTestFile(folder + "/read me.txt", text);

    testing::TestProgram p;
    Main &w = p.start();
    w.resize(1280, 700);
    w.show();
    testing::pick(p.widget<QComboBox>("comborom"), "TI-99/4A Home Computer US");
    testing::pick(p.widget<QComboBox>("comboslot8"), machine::bwgCard);
    p.showTab("tabMedia");
    p.widget<QLineEdit>("lineEditdsk1")->setText(disk);
    QCoreApplication::processEvents();

    addThroughCatalog(p, p.widget<QPushButton>("buttoncatalog1"), folder + "/parsec.tfi\n" + folder + "/read me.txt",
                      {"README"}, seconds);
    return 0;
}
