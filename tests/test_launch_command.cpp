// The finished command line of every command group, from the fragments the form's handlers hand over.
#include "launch/command.h"
#include "launch/general_options.h"
#include "storage/drive_options.h"

#include <QtTest>

#include <functional>

namespace {

// One launch's inputs: what the machine handlers left in the state, and the form as read at launch.
struct Setup {
    LaunchState state;
    launch::GeneralForm form;
    storage::FloppyDrives floppy;
    storage::HardDisks disks;

    // A system with its driver and slot prefix, and the form as a fresh choice of it leaves it.
    Setup &system(const QString &text, const QString &srom, const QString &prefix) {
        form.system = text;
        form.prefix = floppy.prefix = disks.prefix = prefix;
        state.srom = srom;
        return *this;
    }
    void slot(int n, const QString &word) {
        state.slot[n] = " " + form.prefix + "slot" + QString::number(n) + " " + word;
    }
    void controller(const QString &card, const QString &type = "525dd") {
        floppy.card = disks.slot8Card = card;
        floppy.type = {QString(), type, type, type, type};
    }
};

QString commandOf(Setup x) {
    LaunchState &s = x.state;
    const storage::HardDiskOptions hd = storage::hardDiskOptions(x.disks);
    s.cmyidehd = hd.ide;
    s.cmyhd = hd.hfdc;
    s.cmyscsihd = hd.scsi;
    x.form.hexbusFloppyOffset = storage::controllerDriveCount(x.floppy.prefix, x.floppy.card);
    x.floppy.hexbusFloppy = x.form.hexbusFloppy;
    x.form.dskImage = x.floppy.image;
    x.form.diskFolder = x.floppy.diskFolder;
    launch::applyGeneralOptions(x.form, s);
    s.cmydsk = storage::floppyDriveOptions(x.floppy);
    return launch::assembleCommand(launch::commandGroupOf(x.form.system), s);
}

using Configure = std::function<void(Setup &)>;

const QString mame = QStringLiteral("/usr/games/mame");
const QString io = QStringLiteral("-ioport:peb:");
const QString rs232 = QStringLiteral("TI-99 RS232/PIO Interface Card");

void ti994a(Setup &x) {
    x.system("TI-99/4A Home Computer US", "ti99_4a", io);
    x.state.mexec = mame;
    x.form.cartMode = "Single";
    x.form.joystick = "Twin Joysticks";
    x.form.emulatedKeyboard = x.form.fullscreen = true;
    x.form.uiKey = "SCRLOCK";
}

} // namespace

Q_DECLARE_METATYPE(Configure)

class LaunchCommandTest : public QObject {
    Q_OBJECT

private slots:
    void command_data();
    void command();
    void groups();
};

void LaunchCommandTest::command_data() {
    QTest::addColumn<Configure>("configure");
    QTest::addColumn<QString>("command");

    QTest::newRow("worked example") << Configure(ti994a)
                                    << "/usr/games/mame ti99_4a -gromport single  -joyport twinjoy -ioport peb "
                                       "-uimodekey SCRLOCK -video opengl";

    QTest::newRow("executable with a blank, cartridge, windowed")
        << Configure([](Setup &x) {
               ti994a(x);
               x.state.mexec = "/opt/my mame/mame";
               x.form.fullscreen = false;
               x.form.windowed = true;
               x.form.cartField[1] = "Parsec.rpk";
               x.form.cartFolder = "/c";
               x.form.uiKey = "HOME";
           })
        << "\"/opt/my mame/mame\" ti99_4a -gromport single -cart1 \"/c/Parsec.rpk\" -joyport twinjoy -ioport peb "
           "-window -uimodekey HOME -video opengl";

    QTest::newRow("TI-99/4A with RS232, print job, serial bridge, IDE, SCSI-free floppies")
        << Configure([](Setup &x) {
               ti994a(x);
               x.slot(3, "tirs232");
               x.slot(7, "ide");
               x.disks.slot7Card = "Nouspikel IDE Interface Card";
               x.disks.ide[2] = "/hd/ide 2.chd";
               x.form.rs232 = x.form.serialBridge = true;
               x.state.printfile = " -parl \"/p/print_output/printjob1.txt\"";
               x.controller("TI-99 Standard DS/SD Disk Controller Card");
               x.floppy.image[1] = "a.dsk";
               x.floppy.diskFolder = "/d";
           })
        << "/usr/games/mame ti99_4a -gromport single  -joyport twinjoy -ioport peb -ioport:peb:slot3 tirs232"
           " -parl \"/p/print_output/printjob1.txt\" -ioport:peb:slot7 ide -serl1 socket.localhost:10000"
           " -ioport:peb:slot7:ide:ata:1 hdd -hard2 \"/hd/ide 2.chd\""
           " -ioport:peb:slot8 tifdc -ioport:peb:slot8:tifdc:0 525dd -flop1 \"/d/a.dsk\""
           " -ioport:peb:slot8 tifdc -ioport:peb:slot8:tifdc:1 525dd"
           " -ioport:peb:slot8 tifdc -ioport:peb:slot8:tifdc:2 525dd -uimodekey SCRLOCK -video opengl";

    QTest::newRow("EVPC: bus mouse after slot 2, SCSI before the floppy and HFDC disks")
        << Configure([](Setup &x) {
               ti994a(x);
               x.system("TI-99/4A With EVPC US", "ti99_4ev", io);
               x.form.mouse = "Geneve Bus Mouse";
               x.slot(2, "evpc");
               x.slot(7, "whtscsi");
               x.disks.slot7Card = "Western Horizon Tech SCSI host adapter";
               x.disks.scsi[2] = "/s2";
               x.controller("Myarc Hard/Floppy Disk Controller Card");
               x.disks.hfdc[1] = "/h1";
           })
        << "/usr/games/mame ti99_4ev -gromport single  -joyport twinjoy -ioport peb -ioport:peb:slot2 evpc"
           " -ioport:peb:slot2:evpc:colorbus busmouse -ioport:peb:slot7 whtscsi"
           " -ioport:peb:slot7:whtscsi:scsibus:2 harddisk -hard1 \"/s2\""
           " -ioport:peb:slot8 hfdc -ioport:peb:slot8:hfdc:f1 525dd -ioport:peb:slot8 hfdc -ioport:peb:slot8:hfdc:f2 "
           "525dd"
           " -ioport:peb:slot8 hfdc -ioport:peb:slot8:hfdc:f3 525dd -ioport:peb:slot8 hfdc -ioport:peb:slot8:hfdc:f4 "
           "525dd"
           " -ioport:peb:slot8:hfdc:h1 generic -hard2 \"/h1\" -uimodekey SCRLOCK -video opengl";

    QTest::newRow("TIPI cards in two slots are numbered, one keeps its name")
        << Configure([](Setup &x) {
               ti994a(x);
               x.slot(3, "tipi -conn rpi.localhost");
               x.slot(5, "tipi -conn rpi.TIPI:9901");
           })
        << "/usr/games/mame ti99_4a -gromport single  -joyport twinjoy -ioport peb -ioport:peb:slot3 tipi -conn1 "
           "rpi.localhost -ioport:peb:slot5 tipi -conn2 rpi.TIPI:9901 -uimodekey SCRLOCK -video opengl";

    QTest::newRow("Geneve: bus mouse, serial bridge, no keyboard option")
        << Configure([](Setup &x) {
               x.system("Myarc Geneve 9640", "geneve -bios 0.98", "-peb:");
               x.state.mexec = mame;
               x.form.joystick = "Twin Joysticks";
               x.form.mouse = "Geneve Bus Mouse";
               x.form.uiKey = "PGDN";
               x.slot(3, "tirs232");
               x.form.rs232 = x.form.serialBridge = true;
               x.controller("CorComp Disk Controller Card REV A", "35dd");
           })
        << "/usr/games/mame geneve -bios 0.98 -joyport twinjoy -colorbus busmouse -peb:slot3 tirs232"
           " -serl1 socket.localhost:10000 -peb:slot8 ccfdc -peb:slot8:ccfdc:0 35dd -peb:slot8 ccfdc"
           " -peb:slot8:ccfdc:1 35dd -peb:slot8 ccfdc -peb:slot8:ccfdc:2 35dd -peb:slot8 ccfdc -peb:slot8:ccfdc:3 35dd"
           " -uimodekey PGDN -video opengl";

    QTest::newRow("SGCPU: always natural, its own bus mouse")
        << Configure([](Setup &x) {
               x.system("TI-99/4P (aka SGCPU)", "ti99_4p", "-peb:");
               x.state.mexec = mame;
               x.form.joystick = "Twin Joysticks";
               x.form.mouse = "Geneve Bus Mouse";
               x.form.emulatedKeyboard = true;
               x.form.windowed = true;
               x.slot(2, "evpc");
           })
        << "/usr/games/mame ti99_4p -joyport twinjoy -peb:slot2:evpc:colorbus busmouse -peb:slot2 evpc -window"
           " -natural -video opengl";

    QTest::newRow("TI-99/2: Hexbus, natural, no UI key") << Configure([](Setup &x) {
        x.system("TI-99/2 BASIC Computer (32 KiB ROM)", "ti99_232", QString());
        x.state.mexec = mame;
        x.form.uiKey = "END";
        x.form.hexbusFloppy = true;
        x.floppy.image[1] = "h.dsk";
        x.floppy.diskFolder = "/d";
    }) << "/usr/games/mame ti99_232 -hexbus hx5102 -hexbus:hx5102:d0 525dd -flop1 \"/d/h.dsk\" -natural -video opengl";

    QTest::newRow("TI-99/8: serial bridge once after slot 7, Hexbus in place without a controller")
        << Configure([](Setup &x) {
               x.system("TI-99/8 Home Computer US", "ti99_8", io);
               x.state.mexec = mame;
               x.form.cartMode = "Multi";
               x.form.cartField[2] = "phm3";
               x.form.joystick = "Twin Joysticks";
               x.form.uiKey = "PGUP";
               x.slot(3, "tirs232");
               x.form.rs232 = x.form.serialBridge = true;
               x.form.hexbusFloppy = true;
               x.floppy.image[2] = "b.dsk";
               x.floppy.diskFolder = "/d";
           })
        << "/usr/games/mame ti99_8 -gromport multi  -cart2 \"phm3\" -joyport twinjoy -hexbus hx5102"
           " -hexbus:hx5102:d1 525dd -flop2 \"/d/b.dsk\" -ioport peb -ioport:peb:slot3 tirs232"
           " -serl1 socket.localhost:10000 -natural -uimodekey PGUP -video opengl";

    // Rows 1 and 2 are the Hexbus unit's: the controller's drives 1 and 2 get no image, drive 3 keeps its.
    QTest::newRow("TI-99/8: Hexbus drives follow the controller's drives")
        << Configure([](Setup &x) {
               x.system("TI-99/8 Home Computer EU", "ti99_8e", io);
               x.state.mexec = mame;
               x.form.cartMode = "Single";
               x.form.joystick = "Mechatronics Mouse";
               x.form.hexbusFloppy = true;
               x.controller("TI-99 Standard DS/SD Disk Controller Card");
               x.floppy.image = {QString(), "a.dsk", "b.dsk", "c.dsk", QString()};
               x.floppy.diskFolder = "/d";
           })
        << "/usr/games/mame ti99_8e -gromport single  -joyport mecmouse -ioport peb"
           " -ioport:peb:slot8 tifdc -ioport:peb:slot8:tifdc:0 525dd"
           " -ioport:peb:slot8 tifdc -ioport:peb:slot8:tifdc:1 525dd"
           " -ioport:peb:slot8 tifdc -ioport:peb:slot8:tifdc:2 525dd -flop3 \"/d/c.dsk\""
           " -hexbus hx5102 -hexbus:hx5102:d0 525dd -flop4 \"/d/a.dsk\" -hexbus:hx5102:d1 525dd -flop5 \"/d/b.dsk\""
           " -natural -video opengl";
}

void LaunchCommandTest::command() {
    QFETCH(Configure, configure);
    QFETCH(QString, command);
    Setup setup;
    configure(setup);
    QCOMPARE(commandOf(setup), command);
}

void LaunchCommandTest::groups() {
    using launch::CommandGroup;
    QCOMPARE(launch::commandGroupOf("TI-99/4 Home Computer EU"), CommandGroup::Ti994a);
    QCOMPARE(launch::commandGroupOf("TI-99/4A With EVPC US"), CommandGroup::Ti994a);
    QCOMPARE(launch::commandGroupOf("Myarc Geneve 9640 (GenMod)"), CommandGroup::Geneve);
    QCOMPARE(launch::commandGroupOf("TI-99/2 BASIC Computer (24 KiB ROM)"), CommandGroup::Ti992);
    QCOMPARE(launch::commandGroupOf("Select Item"), CommandGroup::None);
    QCOMPARE(launch::commandGroupOf(QString()), CommandGroup::None);
    QCOMPARE(launch::assembleCommand(CommandGroup::None, LaunchState()), QString());
}

QTEST_GUILESS_MAIN(LaunchCommandTest)
#include "test_launch_command.moc"
