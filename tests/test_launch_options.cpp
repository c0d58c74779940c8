// Floppy drive, hard disk and general options, and the names of log and print job files.
#include "launch/general_options.h"
#include "launch/job_files.h"
#include "storage/drive_options.h"

#include <QTemporaryDir>
#include <QtTest>

// Feeds filled-in form structs to the option builders in launch and storage and compares the
// command line text they give, down to each space. The floppy, hard disk, cartridge and hexbus
// tests are table driven: a _data function fills rows and the test of the same name fetches them.
// Options from the general form go through applyGeneralOptions, which flattens the pieces into a
// Printed struct of strings. That struct also carries the last window mode from one call to the
// next, so the order of calls matters where it is reused. The print job test works on real files
// in temporary folders.
Q_DECLARE_METATYPE(storage::FloppyDrives)
Q_DECLARE_METATYPE(storage::HardDisks)

namespace {

// The general options as the printed line shows them, each piece on its own.
struct Printed {
    // Both input and output of applyGeneralOptions: the mode in force before the call goes in, the
    // mode the call chose comes out. A fresh Printed therefore starts as not windowed.
    bool lastWindowed = false;
    QString uikey, kbtype, win, mysb, gromport, cart, hexbus, args, joy, busmouse;
};

// Nothing is put between the pieces, so the spaces in the result are those each piece's line
// brings itself, and the expected strings check them.
QString joined(const std::vector<cmdline::Piece> &pieces) {
    QString all;
    for (const cmdline::Piece &p : pieces)
        all += p.line();
    return all;
}

// Overwrites every string of s, so one Printed can serve several calls without leftovers. Only
// lastWindowed reaches the next call, and it must be read by generalPieces before the window line
// replaces it.
void applyGeneralOptions(const launch::GeneralForm &form, Printed &s) {
    const launch::GeneralPieces p = launch::generalPieces(form, s.lastWindowed);
    s.uikey = p.uiKey.line();
    s.kbtype = p.keyboard.line();
    s.win = p.window.line();
    s.lastWindowed = !s.win.isEmpty(); // as the window's handlers keep it: the option last in force
    s.mysb = p.serialBridge.line();
    s.gromport = p.cartridgePort.line();
    s.cart = joined(p.cartridges);
    s.hexbus = joined(p.hexbus);
    s.args = p.expansionBox.line();
    // The port option and the device: the device alone is what the form names.
    s.joy = p.joystick.isEmpty() ? QString() : p.joystick.arguments().value(1);
    s.busmouse = p.busMouse.line();
}

const QString io = QStringLiteral("-ioport:peb:");
const QString peb = QStringLiteral("-peb:");
const QString hfdc = QStringLiteral("Myarc Hard/Floppy Disk Controller Card");
const QString ide = QStringLiteral("Nouspikel IDE Interface Card");
const QString scsi = QStringLiteral("Western Horizon Tech SCSI host adapter");

// Index 0 of the arrays is unused so that indexes match drive numbers 1 to 4. No image is set
// here; a row adds those it needs. The same type goes to each of the four drives, even where the
// card has fewer.
storage::FloppyDrives drives(const QString &prefix, const QString &card, const QString &type = "525dd") {
    storage::FloppyDrives d;
    d.prefix = prefix;
    d.card = card;
    d.type = {QString(), type, type, type, type};
    d.diskFolder = "/home/user/disks";
    return d;
}

// The box prefix is preset to the -ioport form; the SGCPU row replaces it afterwards. Paths start
// empty, so a row shows just the disks it is about.
storage::HardDisks disks(const QString &slot7, const QString &slot8) {
    storage::HardDisks d;
    d.prefix = io;
    d.slot7Card = slot7;
    d.slot8Card = slot8;
    return d;
}

// Takes a half-open range, so a caller can start at begin() + 1 to leave out the unused index 0.
// Passing std::array iterators as pointers works where the library defines them that way, as
// libstdc++ does.
QStringList nonEmpty(const QString *begin, const QString *end) {
    QStringList all;
    for (const QString *o = begin; o != end; ++o) {
        if (!o->isEmpty())
            all << *o;
    }
    return all;
}
} // namespace

class LaunchOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void floppyDriveOptions_data();
    void floppyDriveOptions();
    void hardDiskOptions_data();
    void hardDiskOptions();
    void cartridges_data();
    void cartridges();
    void hexbus_data();
    void hexbus();
    void generalOptions();
    void windowModeKeepsItsValueWhenNeitherIsChecked();
    void printJobNames();
    void logFileNames();
};

void LaunchOptionsTest::floppyDriveOptions_data() {
    QTest::addColumn<storage::FloppyDrives>("input");
    QTest::addColumn<QStringList>("options"); // drives 1 to 4

    // The drive connector counts from 0 but the image option from 1: image[2] goes to connector 1
    // and becomes -flop2. The card option is repeated in the text of each drive.
    storage::FloppyDrives example = drives(io, "CorComp Disk Controller Card");
    example.image[2] = "game.dsk";
    const QString cc = " -ioport:peb:slot8 ccdcc -ioport:peb:slot8:ccdcc:";
    QTest::newRow("worked example") << example
                                    << QStringList{cc + "0 525dd", cc + "1 525dd -flop2 \"/home/user/disks/game.dsk\"",
                                                   cc + "2 525dd", cc + "3 525dd"};

    // An image left in a drive the card does not have must vanish with the drive, so the fourth
    // string is empty and ignored.dsk appears nowhere.
    storage::FloppyDrives ti = drives(io, "TI-99 Standard DS/SD Disk Controller Card");
    ti.image[4] = "ignored.dsk";
    const QString t = " -ioport:peb:slot8 tifdc -ioport:peb:slot8:tifdc:";
    QTest::newRow("TI card has three drives")
        << ti << QStringList{t + "0 525dd", t + "1 525dd", t + "2 525dd", QString()};

    // This controller numbers its connectors from f1, not from 0 as the others in this table do,
    // so connector and -flop number agree here.
    storage::FloppyDrives geneve = drives(peb, hfdc, "35hd");
    geneve.image[1] = "x";
    geneve.diskFolder.clear();
    const QString h = " -peb:slot8 hfdc -peb:slot8:hfdc:";
    // With no folder the name stays bare, never a file at the root: Check and Launch name it.
    QTest::newRow("one-character image, empty disk folder")
        << geneve << QStringList{h + "f1 35hd -flop1 \"x\"", h + "f2 35hd", h + "f3 35hd", h + "f4 35hd"};

    // Without a type only the connector part drops out. The image option still follows, so drive 1
    // keeps -flop1.
    storage::FloppyDrives noType = drives(io, "Myarc Disk Controller Card", QString());
    noType.image[1] = "a.dsk";
    QTest::newRow("drive without a type keeps card and image")
        << noType
        << QStringList{" -ioport:peb:slot8 ddcc1 -flop1 \"/home/user/disks/a.dsk\"", " -ioport:peb:slot8 ddcc1",
                       " -ioport:peb:slot8 ddcc1", " -ioport:peb:slot8 ddcc1"};

    const QString b = " -peb:slot8 bwg -peb:slot8:bwg:";
    QTest::newRow("BwG on the expansion box of the SGCPU")
        << drives(peb, "SNUG BwG Floppy Disk Controller Card")
        << QStringList{b + "0 525dd", b + "1 525dd", b + "2 525dd", b + "3 525dd"};
    // The list's placeholder entry counts as no card. The next row has a real card but no box
    // prefix to attach it to, and gives nothing either.
    QTest::newRow("no card") << drives(io, "Select Item") << QStringList{"", "", "", ""};
    QTest::newRow("no expansion box") << drives(QString(), hfdc) << QStringList{"", "", "", ""};
}

void LaunchOptionsTest::floppyDriveOptions() {
    QFETCH(storage::FloppyDrives, input);
    QFETCH(QStringList, options);
    const std::array<QString, 5> built = cmdline::linesOf(storage::floppyDrivePieces(input));
    // Index 0 is skipped because the arrays run from 1; the expected list holds drives 1 to 4 in
    // order.
    QCOMPARE(QStringList(built.begin() + 1, built.end()), options);
    const int drives = static_cast<int>(nonEmpty(built.begin() + 1, built.end()).size());
    // The separate drive count must agree with the options built, for example 3 for the TI card
    // and 0 with no card. The hexbus drives take their offset from such a count, so a mismatch
    // would shift their -flop numbers.
    QCOMPARE(storage::controllerDriveCount(input.prefix, input.card), drives);
}

void LaunchOptionsTest::hardDiskOptions_data() {
    QTest::addColumn<storage::HardDisks>("input");
    QTest::addColumn<QStringList>("options"); // in command order: IDE, SCSI, HFDC
    QTest::addColumn<int>("hard");

    // Three numbering schemes meet here: IDE disk 1 sits at ata:0, HFDC disk 1 at h1, and a SCSI
    // disk at its own ID.
    const QString ata = " -ioport:peb:slot7:ide:ata:";
    const QString hd = " -ioport:peb:slot8:hfdc:h";
    const QString bus = " -ioport:peb:slot7:whtscsi:scsibus:";

    // The -hard numbers run on across the cards. IDE disk 2 keeps number 2 although disk 1 is
    // empty, so the HFDC disk gets 3.
    storage::HardDisks d = disks(ide, hfdc);
    d.ide[2] = "/i2.chd";
    d.hfdc[2] = "/h 2.chd";
    QTest::newRow("IDE disk 2 and HFDC disk 2")
        << d << QStringList{ata + "1 hdd -hard2 \"/i2.chd\"", hd + "2 generic -hard3 \"/h 2.chd\""} << 3;

    d = disks(ide, "Select Item");
    d.ide[2] = "/i2.chd";
    QTest::newRow("IDE disk 2 alone") << d << QStringList{ata + "1 hdd -hard2 \"/i2.chd\""} << 2;

    d = disks(ide, hfdc);
    d.ide = {QString(), "/i1", "/i2"};
    d.hfdc[1] = "/h1";
    QTest::newRow("IDE disks 1 and 2, HFDC disk 1")
        << d << QStringList{ata + "0 hdd -hard1 \"/i1\"", ata + "1 hdd -hard2 \"/i2\"", hd + "1 generic -hard3 \"/h1\""}
        << 3;

    // An IDE card with no paths still uses up number 1, so the first HFDC disk becomes -hard2 and
    // the count is 2, not 1.
    d = disks(ide, hfdc);
    d.hfdc[1] = "/h1";
    QTest::newRow("IDE card without paths, HFDC disk 1") << d << QStringList{hd + "1 generic -hard2 \"/h1\""} << 2;

    // HFDC disks are numbered by how many are in use, not by position: disk 3 alone is -hard1. The
    // two-character path "ab" uses no number, while "/h3" with three characters does.
    d = disks("Select Item", hfdc);
    d.hfdc[3] = "/h3";
    d.hfdc[1] = "ab";
    QTest::newRow("HFDC disk 3 alone; two characters are no disk")
        << d << QStringList{hd + "3 generic -hard1 \"/h3\""} << 1;

    // Unlike the IDE card, the SCSI card holds no number back for empty places: ID 3 alone is
    // -hard1.
    d = disks(scsi, "Select Item");
    d.scsi[3] = "/s3";
    QTest::newRow("SCSI ID 3 alone") << d << QStringList{bus + "3 harddisk -hard1 \"/s3\""} << 1;

    d = disks(scsi, hfdc);
    d.scsi[2] = "/s2";
    d.scsi[6] = "/s6";
    d.hfdc[1] = "/h1";
    QTest::newRow("SCSI IDs 2 and 6 plus HFDC disk 1")
        << d
        << QStringList{bus + "2 harddisk -hard1 \"/s2\"", bus + "6 harddisk -hard2 \"/s6\"",
                       hd + "1 generic -hard3 \"/h1\""}
        << 3;

    // The form keeps old paths when a card is changed. They must give neither options nor a
    // number, hence the count of 0.
    d = disks("Horizon 4000 Ramdisk", "CorComp Disk Controller Card");
    d.ide[1] = "/left/over";
    d.scsi[0] = "/left/over";
    d.hfdc[1] = "/left/over";
    QTest::newRow("paths of cards no longer chosen") << d << QStringList() << 0;

    d = disks(ide, hfdc);
    d.prefix = peb;
    d.ide[1] = "/i1";
    d.hfdc[1] = "/h1";
    QTest::newRow("expansion box of the SGCPU")
        << d << QStringList{" -peb:slot7:ide:ata:0 hdd -hard1 \"/i1\"", " -peb:slot8:hfdc:h1 generic -hard2 \"/h1\""}
        << 2;
}

void LaunchOptionsTest::hardDiskOptions() {
    QFETCH(storage::HardDisks, input);
    QFETCH(QStringList, options);
    QFETCH(int, hard);
    const storage::HardDiskPieces pieces = storage::hardDiskPieces(input);
    const struct {
        std::array<QString, 3> ide;
        std::array<QString, 4> hfdc;
        std::array<QString, 7> scsi;
        int hard;
    } built{cmdline::linesOf(pieces.ide), cmdline::linesOf(pieces.hfdc), cmdline::linesOf(pieces.scsi), pieces.hard};
    // The order of appending is part of the test: IDE, then SCSI, then HFDC, as the rows list
    // them. The -hard numbers would not rise along the list otherwise.
    QStringList all = nonEmpty(built.ide.begin(), built.ide.end());
    all << nonEmpty(built.scsi.begin(), built.scsi.end()) << nonEmpty(built.hfdc.begin(), built.hfdc.end());
    QCOMPARE(all, options);
    // In these rows the count equals the highest -hard number given out, with the place an empty
    // IDE card takes included.
    QCOMPARE(built.hard, hard);
}

void LaunchOptionsTest::cartridges_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("fields"); // 1 to 4
    QTest::addColumn<QString>("gromport");
    QTest::addColumn<QString>("cart");

    // The port option ends in a space, and it is printed even with no cartridge named.
    QTest::newRow("single, empty") << "Single" << QStringList{"", "", "", ""} << " -gromport single "
                                   << "";
    // In Single mode only the first field counts. The bare name gets no folder, but quotes keep
    // its space inside one argument.
    QTest::newRow("single, bare name quoted")
        << "Single" << QStringList{"phm3055 game", "ignored", "", ""} << " -gromport single "
        << "-cart1 \"phm3055 game\"";
    // The .rpk ending is what brings the cartridge folder in front of the name; the bare names in
    // the other rows stay as typed.
    QTest::newRow("gram kracker, rpk with its folder")
        << "Gram Kracker" << QStringList{"Extended Basic.rpk", "", "", ""} << " -gromport gkracker "
        << "-cart1 \"/home/user/my carts/Extended Basic.rpk\"";
    // The space before -cart3 belongs to that option and is there even when no other cartridge
    // precedes it, whereas -cart1 has none. Joined after the port option, this gives two spaces in
    // a row.
    QTest::newRow("multi, only field 3") << "Multi" << QStringList{"", "", "c3", ""} << " -gromport multi "
                                         << " -cart3 \"c3\"";
    QTest::newRow("multi, all four") << "Multi" << QStringList{"a", "b.rpk", "c", "d"} << " -gromport multi "
                                     << "-cart1 \"a\" -cart2 \"/home/user/my carts/b.rpk\" -cart3 \"c\" -cart4 \"d\"";
    QTest::newRow("unknown mode gives no port option") << "" << QStringList{"a", "", "", ""} << ""
                                                       << "";
}

void LaunchOptionsTest::cartridges() {
    QFETCH(QString, mode);
    QFETCH(QStringList, fields);
    QFETCH(QString, gromport);
    QFETCH(QString, cart);
    launch::GeneralForm form;
    form.cartMode = mode;
    form.cartFolder = "/home/user/my carts";
    // The four fields land at indexes 1 to 4, leaving index 0 at its default. Each row must give
    // four strings, since a longer list would run past the places meant for them.
    std::copy(fields.begin(), fields.end(), form.cartField.begin() + 1);
    Printed s;
    applyGeneralOptions(form, s);
    QCOMPARE(s.gromport, gromport);
    QCOMPARE(s.cart, cart);
}

void LaunchOptionsTest::hexbus_data() {
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("image1");
    QTest::addColumn<QString>("image2");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("hexbus");

    QTest::newRow("unchecked") << false << "a.dsk"
                               << "b.dsk" << 0 << "";
    QTest::newRow("checked, no images") << true << ""
                                        << "" << 0 << " -hexbus hx5102";
    // The number comes from the drive, not from a count of images: drive 2 alone is d1 and -flop2.
    QTest::newRow("only drive 2") << true << ""
                                  << "b.dsk" << 0 << " -hexbus hx5102 -hexbus:hx5102:d1 525dd -flop2 \"/d/b.dsk\"";
    // The offset is the number of drives on the floppy controller. With 4 of them, drive 1 becomes
    // -flop5 and drive 2 -flop6.
    QTest::newRow("both drives after a four-drive controller")
        << true << "a.dsk"
        << "b.dsk" << 4
        << " -hexbus hx5102 -hexbus:hx5102:d0 525dd -flop5 \"/d/a.dsk\" -hexbus:hx5102:d1 525dd -flop6 \"/d/b.dsk\"";
    QTest::newRow("drive 1 after the TI card")
        << true << "a.dsk"
        << "" << 3 << " -hexbus hx5102 -hexbus:hx5102:d0 525dd -flop4 \"/d/a.dsk\"";
}

void LaunchOptionsTest::hexbus() {
    QFETCH(bool, checked);
    QFETCH(QString, image1);
    QFETCH(QString, image2);
    QFETCH(int, offset);
    QFETCH(QString, hexbus);
    launch::GeneralForm form;
    form.hexbusFloppy = checked;
    // Images 3 and 4 are always filled but occur in no expected string, so each row also checks
    // that the hexbus takes only the first two.
    form.dskImage = {QString(), image1, image2, "c.dsk", "d.dsk"};
    form.diskFolder = "/d";
    form.hexbusFloppyOffset = offset;
    Printed s;
    applyGeneralOptions(form, s);
    QCOMPARE(s.hexbus, hexbus);
}

void LaunchOptionsTest::generalOptions() {
    // The form and the result are shared by the whole test, and each step adds to what earlier
    // steps set. Moving a step changes what the later comparisons see.
    launch::GeneralForm form;
    Printed s;

    const QStringList keys{"SCRLOCK", "PGUP", "PGDN", "HOME", "END"};
    for (const QString &key : keys)
        QCOMPARE(launch::uiKeyOption(key), " -uimodekey " + key);
    // A key outside the list gives no option at all.
    QCOMPARE(launch::uiKeyOption("F12"), QString());

    std::array<QString, 9> cards{};
    // The card's name in slot 2 or 8 does not count as an RS232 card; the same name in slot 7, set
    // next, does.
    cards[2] = cards[8] = "TI-99 RS232/PIO Interface Card";
    QVERIFY(!launch::hasRs232Card(cards));
    cards[7] = cards[2];
    QVERIFY(launch::hasRs232Card(cards));

    // The serial bridge needs both the box and an RS232 card.
    form.serialBridge = true;
    applyGeneralOptions(form, s);
    QCOMPARE(s.mysb, QString());
    form.rs232 = true;
    applyGeneralOptions(form, s);
    QCOMPARE(s.mysb, QString(" -serl1 socket.localhost:10000"));

    // Keyboard: natural unless the emulated keyboard is checked.
    QCOMPARE(s.kbtype, QString(" -natural"));
    form.emulatedKeyboard = true;
    applyGeneralOptions(form, s);
    QCOMPARE(s.kbtype, QString());

    struct Case {
        const char *system, *prefix, *joystick, *mouse, *joy, *busmouse, *args;
    };
    // The box option is empty in the rows with the -peb: prefix and present in the others, even
    // the one with no prefix at all. The bus mouse hangs on the system itself for the Geneve and
    // on the card in slot 2 for the EVPC systems.
    const Case cases[] = {
        {"Myarc Geneve 9640", "-peb:", "Twin Joysticks", "Geneve Bus Mouse", "twinjoy", " -colorbus busmouse", ""},
        {"Myarc Geneve 9640 (GenMod)", "-peb:", "Twin Joysticks", "Geneve Bus Mouse", "twinjoy", " -colorbus busmouse",
         ""},
        {"TI-99/4P (aka SGCPU)", "-peb:", "", "Geneve Bus Mouse", "", " -peb:slot2:evpc:colorbus busmouse", ""},
        {"TI-99/4A With EVPC US", "-ioport:peb:", "Twin Joysticks", "Geneve Bus Mouse", "twinjoy",
         " -ioport:peb:slot2:evpc:colorbus busmouse", " -ioport peb"},
        {"TI-99/4 Home Computer US", "-ioport:peb:", "TI-99/4 IR Handset", "", "handset", "", " -ioport peb"},
        {"TI-99/8 Home Computer EU", "-ioport:peb:", "Mechatronics Mouse", "", "mecmouse", "", " -ioport peb"},
        {"TI-99/2 BASIC Computer (24 KiB ROM)", "", "", "", "", "", " -ioport peb"},
    };
    for (const Case &c : cases) {
        // Each row sets these four fields, so nothing of the previous row remains in them. The
        // bridge and keyboard settings from above stay on.
        form.system = c.system;
        form.prefix = c.prefix;
        form.joystick = c.joystick;
        form.mouse = c.mouse;
        applyGeneralOptions(form, s);
        QCOMPARE(s.joy, QString(c.joy));
        QCOMPARE(s.busmouse, QString(c.busmouse));
        QCOMPARE(s.args, QString(c.args));
    }
}

void LaunchOptionsTest::windowModeKeepsItsValueWhenNeitherIsChecked() {
    launch::GeneralForm form;
    Printed s;
    // Sets up the state an earlier launch would leave, since the form starts with neither mode
    // checked. Fullscreen then clears it through applyGeneralOptions, and the last step must bring
    // -window back from the form's own box.
    s.lastWindowed = true;
    applyGeneralOptions(form, s);
    QCOMPARE(s.win, QString(" -window"));
    form.fullscreen = true;
    applyGeneralOptions(form, s);
    QCOMPARE(s.win, QString());
    form.fullscreen = false;
    form.windowed = true;
    applyGeneralOptions(form, s);
    QCOMPARE(s.win, QString(" -window"));
}

void LaunchOptionsTest::printJobNames() {
    QTemporaryDir dir;
    // Opening for writing creates the file, and the temporary QFile closes it at once. A failed
    // QVERIFY leaves only this lambda: the failure is recorded, but the test goes on.
    auto touch = [&](const QString &name) { QVERIFY(QFile(dir.filePath(name)).open(QIODevice::WriteOnly)); };
    QCOMPARE(launch::nextPrintJobPath(dir.path()), dir.path() + "/printjob1.txt");
    // Four files of any name give 5; folders do not count.
    for (const char *name : {"a", "b.txt", ".hidden", "printjob1.txt"})
        touch(name);
    // The folder bears a job file's name, yet the next number stays 5: four files plus one, the
    // hidden one included.
    QVERIFY(QDir(dir.path()).mkdir("printjob9.txt"));
    QCOMPARE(launch::nextPrintJobPath(dir.path()), dir.path() + "/printjob5.txt");
    // A taken name is skipped rather than emptied: five files, printjob6.txt taken.
    touch("printjob6.txt");
    QCOMPARE(launch::nextPrintJobPath(dir.path()), dir.path() + "/printjob7.txt");

    // Every taken name in a run is passed: five files, printjob6.txt and printjob7.txt among them.
    QTemporaryDir run;
    for (const char *name : {"a", "b", "c", "printjob6.txt", "printjob7.txt"})
        QVERIFY(QFile(run.filePath(name)).open(QIODevice::WriteOnly));
    // The search starts at 6, the number of files plus one, and passes 6 and 7.
    QCOMPARE(launch::nextPrintJobPath(run.path()), run.path() + "/printjob8.txt");
}

void LaunchOptionsTest::logFileNames() {
    // The number stands before the name without padding, and a space in the folder stays
    // unescaped, since this is a path and not a piece of a command line.
    QCOMPARE(launch::logFilePath("/p", 1), QString("/p/logs/1log.txt"));
    QCOMPARE(launch::logFilePath("/p q", 12), QString("/p q/logs/12log.txt"));
}

// Only strings and files are handled here, so an application without a GUI is enough and no
// display is needed.
QTEST_GUILESS_MAIN(LaunchOptionsTest)
#include "test_launch_options.moc"
