// The finished command of every command group from a configuration, through the same pure builder
// the launch uses: the printed line, the started arguments and which part of the form each came from.
#include "launch/builder.h"
#include "machine/catalogue.h"

#include <QtTest>

#include <functional>

namespace {

// One launch's configuration.
struct Setup {
    // Begins with the defaults of launch::Configuration. A row that doesn't call ti994a, such as
    // the Geneve one, has to set the executable and the joystick itself.
    launch::Configuration f;

    // A system with its driver, as a fresh choice of it leaves the form.
    Setup &system(const QString &text, const QString &srom) {
        // The text and the media name are set together because they do different work: the text
        // picks the command group, while srom is what gets started. srom may hold more than one
        // word: "geneve -bios 1.00" reaches the emulator as three arguments.
        f.general.system = text;
        f.srom = srom;
        return *this;
    }
    // Writes the slot's card only. For an IDE or SCSI card in slot 7 a row also has to set
    // disks.slot7Card before its drives count, which the rows with hard disks do separately.
    void slot(int n, const QString &card) { f.slotCard[n] = card; }
    void controller(const QString &card, const QString &type = "525dd") {
        // The slot 8 controller is held in three places, and a fresh choice changes them all.
        // Setting just one would leave a mixed state, as the first change in
        // derivedCommandFollowsEveryChange does on purpose.
        f.ss8 = f.slotCard[8] = f.disks.slot8Card = card;
        // Drives count from 1, so entry 0 stays empty. All four get a type even if the controller
        // has fewer drives: the tifdc rows print three of them.
        f.floppy.type = {QString(), type, type, type, type};
    }
};

launch::BuiltCommand built(const Setup &x) {
    return launch::buildCommand(x.f);
}

using Configure = std::function<void(Setup &)>;

const QString mame = QStringLiteral("/usr/games/mame");
const QString rs232 = QStringLiteral("TI-99 RS232/PIO Interface Card");

// Base state for most rows, called first so that a row can then override single fields; calling it
// later would put the system, executable and UI key back. With fullscreen and the emulated
// keyboard on, the line has neither -window nor -natural.
void ti994a(Setup &x) {
    x.system("TI-99/4A Home Computer US", "ti99_4a");
    x.f.executable = mame;
    x.f.general.cartMode = "Single";
    x.f.general.joystick = "Twin Joysticks";
    x.f.general.emulatedKeyboard = x.f.general.fullscreen = true;
    x.f.general.uiKey = "SCRLOCK";
}

} // namespace

// Lets a QTest column hold a std::function. The macro specialises a Qt template, so it has to
// stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Configure)

class LaunchCommandTest : public QObject {
    Q_OBJECT

private slots:
    // QTest pairs a slot with its _data slot by name and runs the test once per row, so the two
    // must be renamed together.
    void command_data();
    void command();
    void argumentsAreNeverSplit();
    void originsOfArguments();
    void groups();
    void derivedCommandFollowsEveryChange();
    void leftOutWhateverWroteIt_data();
    void leftOutWhateverWroteIt();
    void drivesByTheNamesThisMameGives();
};

void LaunchCommandTest::command_data() {
    // QFETCH looks columns up by name and type, so both must match what command() fetches. Each
    // row holds a function rather than a finished configuration, which keeps it down to the fields
    // that matter for its line.
    QTest::addColumn<Configure>("configure");
    QTest::addColumn<QString>("command");

    // The two blanks after "single" are part of the expected text: they appear when no cartridge
    // is set, and the comparison is exact. The next row, with a cartridge in position 1, has one
    // blank there.
    QTest::newRow("worked example") << Configure(ti994a)
                                    << "/usr/games/mame ti99_4a -gromport single  -joyport twinjoy -ioport peb "
                                       "-uimodekey SCRLOCK -video opengl";

    QTest::newRow("executable with a blank, cartridge, windowed")
        << Configure([](Setup &x) {
               ti994a(x);
               x.f.executable = "/opt/my mame/mame";
               x.f.general.fullscreen = false;
               x.f.general.windowed = true;
               // A bare name is joined to its folder: "Parsec.rpk" with "/c" becomes
               // "/c/Parsec.rpk". In the TI-99/8 row "phm3" has no folder set and is passed as it
               // stands.
               x.f.general.cartField[1] = "Parsec.rpk";
               x.f.general.cartFolder = "/c";
               x.f.general.uiKey = "HOME";
           })
        << "\"/opt/my mame/mame\" ti99_4a -gromport single -cart1 \"/c/Parsec.rpk\" -joyport twinjoy -ioport peb "
           "-window -uimodekey HOME -video opengl";

    QTest::newRow("TI-99/4A with RS232, print job, serial bridge, IDE, SCSI-free floppies")
        << Configure([](Setup &x) {
               ti994a(x);
               x.slot(3, rs232);
               x.slot(7, machine::ideCard);
               x.f.disks.slot7Card = "Nouspikel IDE Interface Card";
               // IDE positions count from 1 in the form and from 0 on the connector, so entry 2
               // becomes ata:1. The medium keeps the position's number, -hard2, although position
               // 1 is empty.
               x.f.disks.ide[2] = "/hd/ide 2.chd";
               // The bridge option comes after the card of slot 7 and before that card's drives,
               // whereas the print job follows the RS232 card directly.
               x.f.general.serialBridge = true;
               x.f.printJobChecked = true;
               x.f.printJob = "/p/print_output/printjob1.txt";
               x.controller("TI-99 Standard DS/SD Disk Controller Card");
               // Only drive 1 has an image, yet drives 2 and 3 are still named with their type.
               // The slot 8 card is repeated before each drive, and the expected line keeps that
               // repetition.
               x.f.floppy.image[1] = "a.dsk";
               x.f.floppy.diskFolder = "/d";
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
               x.system("TI-99/4A With EVPC US", "ti99_4ev");
               // On this system the mouse hangs on the video card's own connector, hence the path
               // slot2:evpc:colorbus. The Geneve row has the same choice on a plain -colorbus.
               x.f.general.mouse = "Geneve Bus Mouse";
               x.slot(2, "SNUG Enhanced Video Processor Card");
               x.slot(7, machine::scsiCard);
               x.f.disks.slot7Card = "Western Horizon Tech SCSI host adapter";
               // A SCSI entry's index is the bus ID itself, so entry 2 becomes scsibus:2. The
               // medium number is a running one: this disk is -hard1, and the HFDC disk in its
               // first position then becomes -hard2.
               x.f.disks.scsi[2] = "/s2";
               x.controller("Myarc Hard/Floppy Disk Controller Card");
               x.f.disks.hfdc[1] = "/h1";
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
               x.slot(3, machine::tipiCard);
               x.slot(5, machine::tipiCard);
               x.f.tipiThisComputer = true;
               // The step is kept per slot, so only the card in slot 5 gets the address with the
               // port, rpi.localhost:9901, while slot 3 keeps rpi.localhost.
               x.f.tipiStep[5] = machine::TipiStep::HostChange;
           })
        << "/usr/games/mame ti99_4a -gromport single  -joyport twinjoy -ioport peb -ioport:peb:slot3 tipi -conn1 "
           "rpi.localhost -ioport:peb:slot5 tipi -conn2 rpi.localhost:9901 -uimodekey SCRLOCK -video opengl";

    QTest::newRow("Geneve: bus mouse, serial bridge, no keyboard option")
        << Configure([](Setup &x) {
               // The media name brings its own -bios option and must stay directly after the
               // executable. Slots in this group are written -peb:slotN, without the ioport prefix
               // and without "-ioport peb".
               x.system("Myarc Geneve 9640", "geneve -bios 0.98");
               x.f.executable = mame;
               x.f.general.joystick = "Twin Joysticks";
               x.f.general.mouse = "Geneve Bus Mouse";
               x.f.general.uiKey = "PGDN";
               x.slot(3, rs232);
               x.f.general.serialBridge = true;
               // This controller has four drives, 0 to 3, so all four types are printed, against
               // three for the tifdc card. The type passed here, 35dd, replaces the helper's
               // default.
               x.controller("CorComp Disk Controller Card REV A", "35dd");
           })
        << "/usr/games/mame geneve -bios 0.98 -joyport twinjoy -colorbus busmouse -peb:slot3 tirs232"
           " -serl1 socket.localhost:10000 -peb:slot8 ccfdc -peb:slot8:ccfdc:0 35dd -peb:slot8 ccfdc"
           " -peb:slot8:ccfdc:1 35dd -peb:slot8 ccfdc -peb:slot8:ccfdc:2 35dd -peb:slot8 ccfdc -peb:slot8:ccfdc:3 35dd"
           " -uimodekey PGDN -video opengl";

    QTest::newRow("SGCPU: always natural, its own bus mouse")
        << Configure([](Setup &x) {
               x.system("TI-99/4P (aka SGCPU)", "ti99_4p");
               x.f.executable = mame;
               x.f.general.joystick = "Twin Joysticks";
               x.f.general.mouse = "Geneve Bus Mouse";
               // The same setting gives no -natural for the TI-99/4A; here the option is expected
               // in spite of it.
               x.f.general.emulatedKeyboard = true;
               x.f.general.windowed = true;
               // The mouse option is expected before the card it plugs into, the reverse of the
               // EVPC row, so the two groups' orders can't be merged without changing one of these
               // lines.
               x.slot(2, "SNUG Enhanced Video Processor Card");
           })
        << "/usr/games/mame ti99_4p -joyport twinjoy -peb:slot2:evpc:colorbus busmouse -peb:slot2 evpc -window"
           " -natural -video opengl";

    QTest::newRow("TI-99/2: Hexbus, natural, no UI key") << Configure([](Setup &x) {
        x.system("TI-99/2 BASIC Computer (32 KiB ROM)", "ti99_232");
        x.f.executable = mame;
        // Set so that the row proves something: the expected line has no -uimodekey although a key
        // is chosen.
        x.f.general.uiKey = "END";
        x.f.floppy.hexbusFloppy = true;
        x.f.floppy.image[1] = "h.dsk";
        x.f.floppy.diskFolder = "/d";
    }) << "/usr/games/mame ti99_232 -hexbus hx5102 -hexbus:hx5102:d0 525dd -flop1 \"/d/h.dsk\" -natural -video opengl";

    QTest::newRow("TI-99/8: serial bridge once after slot 7, Hexbus in place without a controller")
        << Configure([](Setup &x) {
               x.system("TI-99/8 Home Computer US", "ti99_8");
               x.f.executable = mame;
               x.f.general.cartMode = "Multi";
               x.f.general.cartField[2] = "phm3";
               x.f.general.joystick = "Twin Joysticks";
               x.f.general.uiKey = "PGUP";
               x.slot(3, rs232);
               x.f.general.serialBridge = true;
               x.f.floppy.hexbusFloppy = true;
               // The second floppy alone gives d1 and -flop2; the empty first row sends no d0. The
               // Hexbus part stands before "-ioport peb" here, but moves behind the controller's
               // drives in the next row, where slot 8 is filled.
               x.f.floppy.image[2] = "b.dsk";
               x.f.floppy.diskFolder = "/d";
           })
        << "/usr/games/mame ti99_8 -gromport multi  -cart2 \"phm3\" -joyport twinjoy -hexbus hx5102"
           " -hexbus:hx5102:d1 525dd -flop2 \"/d/b.dsk\" -ioport peb -ioport:peb:slot3 tirs232"
           " -serl1 socket.localhost:10000 -natural -uimodekey PGUP -video opengl";

    // Rows 1 and 2 are the Hexbus unit's: the controller's drives 1 and 2 get no image, drive 3 keeps its.
    QTest::newRow("TI-99/8: Hexbus drives follow the controller's drives")
        << Configure([](Setup &x) {
               x.system("TI-99/8 Home Computer EU", "ti99_8e");
               x.f.executable = mame;
               x.f.general.cartMode = "Single";
               x.f.general.joystick = "Mechatronics Mouse";
               x.f.floppy.hexbusFloppy = true;
               x.controller("TI-99 Standard DS/SD Disk Controller Card");
               // The controller's three drives take numbers 1 to 3 whether or not they hold an
               // image, so c.dsk is -flop3 and the Hexbus unit continues with a.dsk as -flop4 and
               // b.dsk as -flop5. Counting only drives with images would put the disks in the
               // wrong drives.
               x.f.floppy.image = {QString(), "a.dsk", "b.dsk", "c.dsk", QString()};
               x.f.floppy.diskFolder = "/d";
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
    const launch::BuiltCommand b = built(setup);
    // One comparison of the whole line, so a changed order, a lost option or a different number of
    // blanks each fails the row.
    QCOMPARE(b.command.line(), command);
}

// Names and values with double quotes, blanks and shell characters reach the emulator as they are; only the
// printed line drops the quotes it cannot show inside a quoted stretch.
void LaunchCommandTest::argumentsAreNeverSplit() {
    Setup x;
    ti994a(x);
    x.f.executable = "/opt/my mame/mame";
    x.f.general.cartField[1] = "say \"hi\" ; $(id).rpk";
    x.f.general.cartFolder = "/c";
    x.controller(machine::tiFdcCard);
    x.f.floppy.image[1] = "/d/it's \"the\" disk.dsk";
    const launch::BuiltCommand b = built(x);
    const QStringList args = b.command.arguments();
    QCOMPARE(args.first(), QString("/opt/my mame/mame"));
    // If the option were missing, indexOf would give -1 and the value read would be argument 0,
    // the executable, so the comparison would still fail.
    QCOMPARE(args.value(args.indexOf("-cart1") + 1), QString("/c/say \"hi\" ; $(id).rpk"));
    QCOMPARE(args.value(args.indexOf("-flop1") + 1), QString("/d/it's \"the\" disk.dsk"));
    // The printed form of the same cartridge argument: the outer quotes are the line's own, and
    // the two around "hi" are gone. The line is therefore for reading, and arguments() is what
    // carries the exact value.
    QVERIFY(b.command.line().contains("-cart1 \"/c/say hi ; $(id).rpk\""));
}

// Every argument leads back to the part of the form it came from.
void LaunchCommandTest::originsOfArguments() {
    Setup x;
    ti994a(x);
    x.slot(3, rs232);
    x.controller(machine::hfdcCard);
    x.f.disks.hfdc[2] = "/h2.chd";
    x.f.general.cartField[1] = "parsec";
    const cmdline::Command c = built(x).command;
    const QStringList args = c.arguments();
    // Finds the first argument with this text, so the texts asked for below have to occur once.
    // "-ioport:peb:slot8" would be ambiguous, since it is repeated for each drive, while
    // "-ioport:peb:slot8:hfdc:f2" is not.
    const auto originOf = [&](const QString &argument) { return c.pieceOfArgument(args.indexOf(argument))->origin(); };
    QCOMPARE(originOf("ti99_4a").kind, cmdline::Origin::System);
    QCOMPARE(originOf("tirs232").kind, cmdline::Origin::Slot);
    QCOMPARE(originOf("tirs232").number, 3);
    // The detail is the card's full text from the form, not the short name "tirs232" that is sent.
    QCOMPARE(originOf("tirs232").detail, rs232);
    QCOMPARE(originOf("parsec").kind, cmdline::Origin::Cartridge);
    QCOMPARE(originOf("-ioport:peb:slot8:hfdc:f2").kind, cmdline::Origin::FloppyDrive);
    QCOMPARE(originOf("-ioport:peb:slot8:hfdc:f2").number, 2);
    QCOMPARE(originOf("/h2.chd").kind, cmdline::Origin::HardDisk);
    QCOMPARE(originOf("/h2.chd").detail, QString("HFDC"));
    // The number is the position in the form, not the one in the medium option:
    // drivesByTheNamesThisMameGives has a disk in the same HFDC position that is sent as -hd3.
    QCOMPARE(originOf("/h2.chd").number, 2);
    // One past the last argument belongs to no piece, and the lookup answers with a null result
    // instead of the last piece.
    QVERIFY(!c.pieceOfArgument(int(args.size())));
}

void LaunchCommandTest::groups() {
    using launch::CommandGroup;
    QCOMPARE(launch::commandGroupOf("TI-99/4 Home Computer EU"), CommandGroup::Ti994a);
    QCOMPARE(launch::commandGroupOf("TI-99/4A With EVPC US"), CommandGroup::Ti994a);
    QCOMPARE(launch::commandGroupOf("Myarc Geneve 9640 (GenMod)"), CommandGroup::Geneve);
    QCOMPARE(launch::commandGroupOf("TI-99/2 BASIC Computer (24 KiB ROM)"), CommandGroup::Ti992);
    // A text that names no system, like an empty one, falls to None rather than to a default
    // group.
    QCOMPARE(launch::commandGroupOf("Select Item"), CommandGroup::None);
    QCOMPARE(launch::commandGroupOf(QString()), CommandGroup::None);
    // For None the list is empty altogether, without even a first entry for the executable.
    QVERIFY(launch::assembleCommand(CommandGroup::None, launch::CommandParts()).arguments().isEmpty());
}

// The shared build is made again whenever any part of the configuration changes: a part the comparison
// missed would leave the preview and the checks on an old command.
void LaunchCommandTest::derivedCommandFollowsEveryChange() {
    Setup x;
    ti994a(x);
    x.slot(3, rs232);
    x.controller(machine::hfdcCard);
    launch::DerivedCommand derived;
    // The changes pile up in one configuration, so their order matters: the step for slot 4 shows
    // only once a TIPI card is there, the host "pi" only once the named host is chosen, and the
    // second print job only once printing is checked. A new entry belongs after whatever makes it
    // visible.
    const std::vector<std::function<void(launch::Configuration &)>> changes = {
        [](auto &f) { f.ss8 = machine::tiFdcCard; },
        [](auto &f) { f.lastWindowed = !(f.general.fullscreen = false); },
        [](auto &f) { f.executable = "/opt/mame"; },
        [](auto &f) { f.slotCard[5] = "Horizon 4000 Ramdisk"; },
        [](auto &f) {
            f.slotCard[4] = machine::tipiCard;
            f.tipiThisComputer = true;
        },
        [](auto &f) { f.tipiStep[4] = machine::TipiStep::HostChange; },
        [](auto &f) { f.tipiNamedHost = !(f.tipiThisComputer = false); },
        [](auto &f) { f.tipiHost = "pi"; },
        [](auto &f) {
            f.printJobChecked = true;
            f.printJob = "/p/printjob1.txt";
        },
        [](auto &f) { f.printJob = "/p/printjob2.txt"; },
        [](auto &f) { f.general.uiKey = "HOME"; },
        [](auto &f) { f.general.cartField[1] = "parsec"; },
        [](auto &f) { f.general.joystick = "Mechatronics Mouse"; },
        [](auto &f) { f.floppy.image[2] = "b.dsk"; },
        [](auto &f) { f.floppy.type[2] = "35dd"; },
        [](auto &f) { f.floppy.diskFolder = "/other"; },
        [](auto &f) { f.disks.hfdc[1] = "/h1.chd"; },
        [](auto &f) { f.offers.slotOptions.insert("ioport:peb:slot3", {"tipi"}); },
        [](auto &f) { f.srom = "ti99_4qi"; },
    };
    launch::Configuration f = x.f;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Also fills the shared build with the state before the change, so that the second call to
        // of() has an old result it could wrongly return.
        const QString before = derived.of(f).command.line();
        changes[i](f);
        // Built directly, without the shared object, to give an independent result to compare
        // with.
        const QString expected = launch::buildCommand(f).command.line();
        // Without this check a change that has no effect on the command would pass the next
        // comparison even if the shared build had missed it. The index names the failing entry.
        QVERIFY2(expected != before, qPrintable(QString::number(i))); // each change reaches the command
        QCOMPARE(derived.of(f).command.line(), expected);
    }
}

// What 0.228 offers: no TIPI card, no SCSI adapter, no HFDC in slot 8 here, the Geneve's boot ROMs without
// 2.00 and described without their years.
void mame0228(Setup &x) {
    x.f.offers.version = "0.228";
    // The list has "hfdc" for slots 2 to 7, but slot 8 below does not. The row with that
    // controller in slot 8 therefore passes only if the offer is looked up for the card's own
    // slot.
    const QStringList cards = {"32kmem", "bwg", "hfdc", "ide", "horizon", "speech", "tirs232"};
    for (int n = 2; n <= 7; ++n) {
        // Both spellings of the slot path are filled, because the TI-99/4A commands use the first
        // and the Geneve ones the second.
        x.f.offers.slotOptions.insert(QStringLiteral("ioport:peb:slot%1").arg(n), cards);
        x.f.offers.slotOptions.insert(QStringLiteral("peb:slot%1").arg(n), cards);
    }
    x.f.offers.slotOptions.insert("ioport:peb:slot8", {"bwg", "tifdc"});
    x.f.offers.biosSets = {{"0.98", "Geneve Boot ROM 0.98"}, {"1.00", "Geneve Boot ROM 1.00"}};
}

void LaunchCommandTest::leftOutWhateverWroteIt_data() {
    QTest::addColumn<Configure>("configure");
    // Each entry is compared with whole arguments, so "-conn" stands for exactly that option and
    // would not catch "-conn1".
    QTest::addColumn<QStringList>("absent"); // arguments the command must not hold
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("note");
    const QString tipi = "the TIPI Card in slot 3 is not in MAME 0.228";
    QTest::newRow("TIPI card after the host step") << Configure([](Setup &x) {
        x.slot(3, machine::tipiCard);
        x.f.tipiNamedHost = true;
        x.f.tipiHost = "pi";
        x.f.tipiStep[3] = machine::TipiStep::HostChange;
    }) << QStringList{"-ioport:peb:slot3", "tipi", "-conn", "rpi.pi"}
                                                   << QStringList() << tipi;
    QTest::newRow("TIPI card by its choice") << Configure([](Setup &x) {
        x.slot(3, machine::tipiCard);
        x.f.tipiThisComputer = true;
    }) << QStringList{"-ioport:peb:slot3", "tipi", "rpi.localhost"}
                                             << QStringList() << tipi;
    QTest::newRow("SCSI adapter and its drives") << Configure([](Setup &x) {
        x.slot(7, machine::scsiCard);
        x.f.disks.slot7Card = machine::scsiCard;
        // With the adapter gone its drive has to go too, and so does the medium option, since
        // -hard1 would have no drive to belong to. One note covers the card and everything on it.
        x.f.disks.scsi[3] = "/d/s3.chd";
    }) << QStringList{"-ioport:peb:slot7:whtscsi:scsibus:3", "harddisk", "-hard1"}
                                                 << QStringList()
                                                 << "the Western Horizon Tech SCSI host adapter in slot 7 is not in "
                                                    "MAME 0.228";
    QTest::newRow("slot-8 controller and its drives")
        << Configure([](Setup &x) {
               x.controller(machine::hfdcCard);
               x.f.disks.hfdc[1] = "/d/h1.chd";
           })
        << QStringList{"-ioport:peb:slot8", "hfdc", "-ioport:peb:slot8:hfdc:h1", "-hard1"} << QStringList()
        << "the Myarc Hard/Floppy Disk Controller Card in slot 8 is not in MAME 0.228";
    QTest::newRow("RS232 card with its serial bridge and print job")
        << Configure([](Setup &x) {
               // Takes the card out of slot 3's offer only. This relies on mame0228 having run
               // already, as the test does before it calls configure.
               x.f.offers.slotOptions["ioport:peb:slot3"].removeAll("tirs232");
               x.slot(3, rs232);
               x.f.general.serialBridge = true;
               x.f.printJobChecked = true;
               x.f.printJob = "/p/printjob1.txt";
           })
        << QStringList{"-ioport:peb:slot3", "tirs232", "-serl1", "-parl"} << QStringList()
        << "the TI-99 RS232/PIO Interface Card in slot 3 is not in MAME 0.228";
    // Only the boot ROM option is dropped; the machine itself still starts.
    QTest::newRow("Geneve boot ROM 2.00")
        << Configure([](Setup &x) { x.system("Myarc Geneve 9640", "geneve -bios 2.00"); })
        << QStringList{"-bios", "2.00"} << QStringList{"geneve"}
        << "the Geneve Boot ROM 2.00 (2021) is not in MAME 0.228";
    // The counterpart to the row above: 1.00 is offered, so the option stays and the note is
    // empty, even though the offer's description has no year.
    QTest::newRow("Geneve boot ROM 1.00 by its name")
        << Configure([](Setup &x) { x.system("Myarc Geneve 9640", "geneve -bios 1.00"); }) << QStringList()
        << QStringList{"geneve", "-bios", "1.00"} << QString();
}

void LaunchCommandTest::leftOutWhateverWroteIt() {
    QFETCH(Configure, configure);
    QFETCH(QStringList, absent);
    QFETCH(QStringList, present);
    QFETCH(QString, note);
    Setup x;
    ti994a(x);
    mame0228(x);
    // Has to come last: the rows override the TI-99/4A base, and one of them edits the offers that
    // mame0228 fills in.
    configure(x);
    const launch::BuiltCommand b = built(x);
    const QStringList args = b.command.arguments();
    for (const QString &word : absent)
        QVERIFY2(!args.contains(word), qPrintable(word + " in " + args.join(' ')));
    for (const QString &word : present)
        QVERIFY2(args.contains(word), qPrintable(word + " not in " + args.join(' ')));
    // Compares the complete text, so a second entry, for example one for a drive beside its card,
    // would fail the row as well.
    QCOMPARE(launch::leftOutText(b.leftOut, x.f.offers.version), note);
}

// A release that named the SCSI bus, the IDE connectors or the hard disk media otherwise: the command takes its
// names from what it offers, in the order of the sub-slots' numbers, and sends no drive it does not have.
void LaunchCommandTest::drivesByTheNamesThisMameGives() {
    Setup x;
    ti994a(x);
    x.f.offers.version = "0.300";
    x.f.offers.slotOptions.insert("ioport:peb:slot7", {"ide"});
    x.f.offers.slotOptions.insert("ioport:peb:slot8", {"hfdc"});
    x.f.offers.slotOptions.insert("ioport:peb:slot7:ide:ata:master", {"hdd"});
    x.f.offers.slotOptions.insert("ioport:peb:slot7:ide:ata:slave", {"hdd"});
    // Just one floppy drive is offered while the form has a type for four. The check on leftOut
    // below expects no note about the other three.
    x.f.offers.slotOptions.insert("ioport:peb:slot8:hfdc:f1", {"525dd"});
    for (int k = 1; k <= 3; ++k)
        x.f.offers.slotOptions.insert(QStringLiteral("ioport:peb:slot8:hfdc:h%1").arg(k), {"generic"});
    // Replaces the stem of the medium option: -hd1 here, where the earlier rows have -hard1.
    x.f.offers.hardDiskMedium = "hd";
    x.slot(7, machine::ideCard);
    x.controller(machine::hfdcCard);
    x.f.disks.slot7Card = machine::ideCard;
    x.f.disks.ide = {QString(), "/d/i1.chd", "/d/i2.chd"};
    // The two IDE disks take numbers 1 and 2, so this one is -hd3. The empty first HFDC position
    // uses up no number.
    x.f.disks.hfdc[2] = "/d/h2.chd";
    const launch::BuiltCommand b = built(x);
    QVERIFY2(b.leftOut.isEmpty(), qPrintable(launch::leftOutText(b.leftOut, "0.300")));
    const QString line = b.command.line();
    // Drive and medium are checked as one stretch of text, because the medium's number is only
    // right next to the drive it was counted for.
    for (const QString &part : {QString(" -ioport:peb:slot7:ide:ata:master hdd -hd1 \"/d/i1.chd\""),
                                QString(" -ioport:peb:slot7:ide:ata:slave hdd -hd2 \"/d/i2.chd\""),
                                QString(" -ioport:peb:slot8:hfdc:h2 generic -hd3 \"/d/h2.chd\"")})
        QVERIFY2(line.contains(part), qPrintable(line));

    // The drives of a controller are found whatever its sub-slots are called; a disk on the seventh ID, which
    // this release does not have, is not sent and takes no number.
    Setup scsi;
    ti994a(scsi);
    scsi.f.offers.slotOptions.insert("ioport:peb:slot7", {"whtscsi"});
    // IDs 0 to 5 are offered, so entry 5 below has a place and entry 6 has none.
    for (int id = 0; id <= 5; ++id)
        scsi.f.offers.slotOptions.insert(QStringLiteral("ioport:peb:slot7:whtscsi:bus:%1").arg(id), {"harddisk"});
    scsi.f.offers.slotOptions.insert("ioport:peb:slot7:whtscsi:adapter", {"cdrom"}); // no disk goes there
    scsi.slot(7, machine::scsiCard);
    scsi.f.disks.slot7Card = machine::scsiCard;
    scsi.f.disks.scsi[5] = "/d/s5.chd";
    scsi.f.disks.scsi[6] = "/d/s6.chd";
    // Slot 8 is not listed in these offers at all, yet its drive is expected under the usual name
    // h1: a slot without an entry is not taken as one that offers nothing.
    scsi.controller(machine::hfdcCard);
    scsi.f.disks.hfdc[1] = "/d/h1.chd";
    const QString scsiLine = built(scsi).command.line();
    // The HFDC disk must be -hard2. Had the dropped disk on ID 6 been counted, it would be -hard3
    // and the emulator would attach the image to a drive that isn't there.
    QVERIFY2(scsiLine.contains(" -ioport:peb:slot7:whtscsi:bus:5 harddisk -hard1 \"/d/s5.chd\" ") &&
                 scsiLine.contains(" -ioport:peb:slot8:hfdc:h1 generic -hard2 \"/d/h1.chd\""),
             qPrintable(scsiLine));
    QVERIFY2(!scsiLine.contains("s6.chd") && !scsiLine.contains("adapter"), qPrintable(scsiLine));
}

// Runs the slots under a QCoreApplication, so the test needs no display. The moc include that
// follows supplies the meta-object code for a Q_OBJECT class defined in a source file.
QTEST_GUILESS_MAIN(LaunchCommandTest)
#include "test_launch_command.moc"
