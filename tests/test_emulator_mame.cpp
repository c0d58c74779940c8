// What the installed MAME is and offers, from the real MAME 0.251 (no ROMs installed, as on CI): the parsers
// read its real output, and the cache is proven by counting the emulator runs that reach the process seam.
#include "emulator/mame.h"
#include "support/fakes.h"
#include "support/fifo.h"
#include "support/scoped_env.h"
#include "support/test_archives.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>

#include <sys/wait.h>
#include <unistd.h>

using emulator::Mame;
using emulator::Rejection;
using emulator::RomAudit;

namespace {

const QString mame = QStringLiteral("/usr/games/mame");

// One run of the real MAME in `folder`: its standard output, or its error output with `errors`.
QByteArray mameOutput(const QStringList &arguments, const QString &folder = QDir::tempPath(), bool errors = false,
                      const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(env);
    process.start(mame, arguments);
    process.waitForFinished(-1);
    return errors ? process.readAllStandardOutput() + process.readAllStandardError() : process.readAllStandardOutput();
}

bool writeFile(const QString &path, const QByteArray &data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A script that runs the real MAME with a ROM folder of its own, so tests can add ROM files and change the
// executable's modification time.
QString writeWrapper(const QString &folder, const QString &romFolder) {
    const QString path = folder + "/mame";
    writeFile(path, QStringLiteral("#!/bin/sh\nexec %1 -rompath '%2' \"$@\"\n").arg(mame, romFolder).toUtf8());
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

// A stand-in for MAME: a shell script of these lines.
QString writeStandIn(const QString &path, const QByteArray &lines) {
    writeFile(path, "#!/bin/sh\n" + lines);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

// The wrapper in a work folder of its own, with a ROM folder and a cache folder, run through a recording seam.
// A home folder of its own too: the answers depend on the mame.ini files there, which something else on the
// machine may write meanwhile.
struct CachedWrapper {
    CachedWrapper() {
        QDir().mkpath(roms);
        QDir().mkpath(cache);
        processes.forward = host::realServices().processes;
    }
    QTemporaryDir work, homeFolder;
    const QString roms = work.path() + "/roms", cache = work.path() + "/cache";
    const QString wrapper = writeWrapper(work.path(), roms);
    testing::FakeProcesses processes;
    testing::ScopedEnv home{"HOME", QFile::encodeName(homeFolder.path())};
};

// A stand-in MAME at the process seam that answers every question with `output` and status 0, and a cache
// folder: the cache's own behaviour, counted in runs.
struct AnsweringSeam {
    AnsweringSeam() {
        QDir().mkpath(cache);
        processes.onRun = [this](const host::ProcessSpec &) {
            host::ProcessResult result;
            result.started = true;
            result.exitCode = 0;
            result.standardOutput = output;
            return result;
        };
    }
    // The version a fresh object (as a new check makes) gives.
    QString version(const QString &folder = QString()) {
        Mame emulator(processes, mame, folder.isEmpty() ? work.path() : folder, cache);
        return emulator.version();
    }
    int runs() const { return processes.calls.size(); }
    // Another modification time, so the next check reads the file as a new window would rather than what this
    // process remembers of it.
    bool touch() const {
        QFile file(this->file);
        return file.open(QIODevice::ReadWrite) &&
               file.setFileTime(QFileInfo(file).lastModified().addSecs(-10), QFileDevice::FileModificationTime);
    }
    QTemporaryDir work;
    const QString cache = work.path() + "/cache", file = cache + "/mame-cache.xml";
    QByteArray output = "0.251 (unknown)\n";
    testing::FakeProcesses processes;
};

const QString flood = QStringLiteral(BRAMBIX_PROGRAM_DIR "/../test-helpers/flood");

// Started as another window by twoWindowsSavingAtOnceKeepBothAnswers: waits for the go file, asks one answer
// into the shared cache, saves it and ends.
int saveAsAnotherWindow() {
    const QString go = qEnvironmentVariable("BRAMBIX_TEST_SAVE_GO");
    for (int i = 0; i < 6000 && !QFileInfo::exists(go); ++i)
        QThread::msleep(10);
    testing::FakeProcesses processes;
    processes.onRun = [](const host::ProcessSpec &) {
        host::ProcessResult result;
        result.started = true;
        result.exitCode = 0;
        result.standardOutput = "0.251 (unknown)\n";
        return result;
    };
    {
        Mame emulator(processes, mame, qEnvironmentVariable("BRAMBIX_TEST_SAVE_FOLDER"),
                      qEnvironmentVariable("BRAMBIX_TEST_SAVE_CACHE"));
        emulator.version();
    }
    return QFileInfo::exists(go) ? 0 : 1;
}

QStringList names(const QList<emulator::SlotOption> &options) {
    QStringList out;
    for (const emulator::SlotOption &option : options)
        out << option.name;
    return out;
}

} // namespace

class EmulatorMame : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QFileInfo(mame).isExecutable(), "Debian's mame package is needed"); }

    // Slot names wider than their column push the option to the right; continuation lines keep the column.
    void listSlotsReadsEverySlotAndOption() {
        const emulator::SlotOffers offers = emulator::parseListSlots(
            mameOutput({"ti99_4a", "-ioport", "peb", "-ioport:peb:slot8", "hfdc", "-listslots"}));
        QCOMPARE(names(offers.value("gromport")), (QStringList{"gkracker", "multi", "single"}));
        QCOMPARE(offers.value("gromport").first().description, QString("Miller's Graphics GRAM Kracker"));
        QCOMPARE(names(offers.value("ioport")), QStringList{"peb"});
        QCOMPARE(offers.value("ioport:peb:slot3").size(), 21);
        QVERIFY(names(offers.value("ioport:peb:slot3")).contains("speech"));
        QCOMPARE(names(offers.value("ioport:peb:slot8:hfdc:f1")), (QStringList{"35dd", "35hd", "525dd", "525qd"}));
        QCOMPARE(offers.value("ioport:peb:slot8:hfdc:f1").first().description,
                 QString("3.5\" double density floppy drive"));
        QCOMPARE(names(offers.value("ioport:peb:slot8:hfdc:h3")), (QStringList{"generic", "st213", "st225", "st251"}));
        QCOMPARE(names(offers.value("joyport")), (QStringList{"mecmouse", "twinjoy"}));
        QVERIFY(!offers.contains("ioport:peb:slot8:hfdc"));

        // The SGCPU's default video card adds a slot whose name is wider than the column.
        const emulator::SlotOffers sgcpu = emulator::parseListSlots(mameOutput({"ti99_4p", "-listslots"}));
        QCOMPARE(names(sgcpu.value("peb:slot2:evpc:colorbus")), QStringList{"busmouse"});
        QVERIFY(!names(sgcpu.value("peb:slot7")).contains("memex"));
        QVERIFY(names(sgcpu.value("peb:slot7")).contains("myarcmem"));
    }

    void listMediaNamesTheBriefNames_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("media");
        QTest::newRow("console") << QStringList{"ti99_4a"} << QStringList{"cart", "cass1", "cass2"};
        // A single device of its kind has no number.
        QTest::newRow("hfdc drives follow the drive types")
            << QStringList{"ti99_4a", "-ioport",
                           "peb",     "-ioport:peb:slot8",
                           "hfdc",    "-ioport:peb:slot8:hfdc:f3",
                           "525dd",   "-ioport:peb:slot8:hfdc:h1",
                           "generic"}
            << QStringList{"cart", "cass1", "cass2", "flop1", "flop2", "flop3", "hard"};
        QTest::newRow("no media at all") << QStringList{"geneve"} << QStringList{};
    }
    void listMediaNamesTheBriefNames() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, media);
        QCOMPARE(emulator::parseListMedia(mameOutput(arguments + QStringList{"-listmedia"})), media);
    }

    // The floppy drives' file kinds: the controller's drives, the console's own media not among them.
    void listMediaGivesTheFloppyExtensions() {
        const QStringList hfdc{"ti99_4a", "-ioport", "peb", "-ioport:peb:slot8", "hfdc", "-listmedia"};
        const QStringList extensions = emulator::parseFloppyExtensions(mameOutput(hfdc));
        for (const char *kind : {"mfi", "hfe", "dsk", "dtk", "td0", "imd"})
            QVERIFY2(extensions.contains(kind), qPrintable(extensions.join(' ')));
        QVERIFY(!extensions.contains("rpk") && !extensions.contains("wav"));
        QCOMPARE(QStringList(extensions).removeDuplicates(), 0);
        QCOMPARE(emulator::parseFloppyExtensions(mameOutput({"ti99_4a", "-listmedia"})), QStringList());
    }

    // The name hard disk media are numbered by: the first medium that takes CHD files, its number dropped, from
    // the real listing; none without a hard disk, whatever takes other files. 0.228 names the system only on
    // the table's first line.
    void listMediaGivesTheHardDiskMedium_data() {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("medium");
        QTest::newRow("two IDE disks and an HFDC disk")
            << mameOutput({"ti99_4a", "-ioport", "peb", "-ioport:peb:slot7", "ide", "-ioport:peb:slot7:ide:ata:1",
                           "hdd", "-ioport:peb:slot8", "hfdc", "-ioport:peb:slot8:hfdc:h1", "generic", "-listmedia"})
            << "hard";
        QTest::newRow("no hard disk") << mameOutput(
                                             {"ti99_4a", "-ioport", "peb", "-ioport:peb:slot8", "hfdc", "-listmedia"})
                                      << QString();
        QTest::newRow("0.228's table")
            << QByteArray("SYSTEM           MEDIA NAME       (brief)    IMAGE FILE EXTENSIONS SUPPORTED\n"
                          "---------------- --------------------------- -------------------------------\n"
                          "ti99_4a          cartridge        (cart)     .rpk  \n"
                          "                 cassette1        (cass1)    .wav  \n"
                          "                 harddisk         (hard)     .chd  .hd   .hdv  .2mg  .hdi  \n"
                          "                 floppydisk1      (flop1)    .dsk  .dtk  .mfi  \n")
            << "hard";
    }
    void listMediaGivesTheHardDiskMedium() {
        QFETCH(QByteArray, output);
        QFETCH(QString, medium);
        QCOMPARE(emulator::parseHardDiskMedium(output), medium);
    }

    // The real audit of a ROM folder with a console set whose files are wrong or missing, and device sets.
    void verifyRomsTellsPresentAndMissing() {
        QTemporaryDir roms;
        QVERIFY(writeFile(roms.path() + "/ti99_4a/994a_rom_hb.u610", QByteArray(4096, '\0')));
        QVERIFY(writeFile(roms.path() + "/ti99_4a/994a_grom0.u500", QByteArray(100, '\0')));
        const auto audit = [&](const QString &set) {
            const QList<RomAudit> audits =
                emulator::parseVerifyRoms(mameOutput({"-rompath", roms.path(), "-verifyroms", set}, {}, true));
            return audits.size() == 1 ? audits.first() : RomAudit{};
        };

        const RomAudit console = audit("ti99_4a");
        QCOMPARE(console.set, QString("ti99_4a"));
        QVERIFY(!console.present);
        QCOMPARE(console.missingFiles, (QStringList{"994a_rom_lb.u611", "994a_grom1.u501", "994a_grom2.u502"}));
        QCOMPARE(console.wrongFiles, (QStringList{"994a_rom_hb.u610", "994a_grom0.u500"}));
        const RomAudit card = audit("ti99_hfdc");
        QCOMPARE(card.set, QString("ti99_hfdc"));
        QVERIFY(!card.present);
        QVERIFY(card.known);
        QVERIFY(card.missingFiles.isEmpty());
        const RomAudit romless = audit("ti99_32kmem");
        QVERIFY(romless.present);
        const RomAudit unknown = audit("ti99_nosuch");
        QCOMPARE(unknown.set, QString("ti99_nosuch"));
        QVERIFY(!unknown.known);
        QVERIFY(!unknown.present);

        // Wrong files alone do not stop the machine: MAME starts it and warns.
        QVERIFY(writeFile(roms.path() + "/ti99_4a/994a_rom_lb.u611", QByteArray(4096, '\0')));
        for (const char *grom : {"994a_grom1.u501", "994a_grom2.u502"})
            QVERIFY(writeFile(roms.path() + "/ti99_4a/" + grom, QByteArray(6144, '\0')));
        const RomAudit blank = audit("ti99_4a");
        QVERIFY(blank.present);
        QCOMPARE(blank.wrongFiles.size(), 5);

        // A file of which no good dump is known, not found, does not make the set bad.
        const QList<RomAudit> noDump =
            emulator::parseVerifyRoms(mameOutput({"-rompath", roms.path(), "-verifyroms", "vic10"}, {}, true));
        QCOMPARE(noDump.size(), 1);
        QVERIFY(noDump.first().present);
        QVERIFY(noDump.first().missingFiles.isEmpty());

        // A complete set (no ROMs here to make one): the verdict line alone.
        const QList<RomAudit> good = emulator::parseVerifyRoms("romset ti99_4ae [ti99_4a] is good\n"
                                                               "1 romsets found, 1 were OK.\n");
        QCOMPARE(good.size(), 1);
        QCOMPARE(good.first().set, QString("ti99_4ae"));
        QVERIFY(good.first().present);
    }

    void rejectionNamesWhatMameRefused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("slot");
        QTest::newRow("card word") << QStringList{"ti99_4p", "-peb:slot7", "memex"}
                                   << int(Rejection::Kind::UnknownSlotOption) << "memex"
                                   << "peb:slot7";
        QTest::newRow("drive type") << QStringList{"ti99_4a", "-ioport",
                                                   "peb",     "-ioport:peb:slot8",
                                                   "hfdc",    "-ioport:peb:slot8:hfdc:f3",
                                                   "nodrive"}
                                    << int(Rejection::Kind::UnknownSlotOption) << "nodrive"
                                    << "ioport:peb:slot8:hfdc:f3";
        QTest::newRow("slot of a card not chosen")
            << QStringList{"ti99_4a", "-ioport", "peb", "-ioport:peb:slot8:hfdc:h1", "generic"}
            << int(Rejection::Kind::UnknownOption) << "ioport:peb:slot8:hfdc:h1" << QString();
        QTest::newRow("system") << QStringList{"ti99_nosuch"} << int(Rejection::Kind::UnknownSystem) << "ti99_nosuch"
                                << QString();
    }
    void rejectionNamesWhatMameRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, slot);
        testing::FakeProcesses processes;
        processes.forward = host::realServices().processes;
        QTemporaryDir folder;
        Mame emulator(processes, mame, folder.path());
        QVERIFY(emulator.slotOffers(arguments).isEmpty());
        QCOMPARE(int(emulator.rejection().kind), kind);
        QCOMPARE(emulator.rejection().name, name);
        QCOMPARE(emulator.rejection().slot, slot);
        QVERIFY(emulator.error().contains(name));
        QCOMPARE(processes.calls.size(), 1);
        QCOMPARE(processes.calls.first().spec.workingDirectory, folder.path());
    }

    // Paths as MAME 0.251 opens them after reading them from an ini file (its file calls traced).
    void searchPathExpandsAsMame_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("folders");
        const QString f = "/work";
        QTest::newRow("relative against the folder") << "roms;carts" << QStringList{f + "/roms", f + "/carts"};
        QTest::newRow("variables") << "$HOME/a;${SUB}x;$SUB-q;a$SUB.b"
                                   << QStringList{"/home/u/a", f + "/ax", f + "/a-q", f + "/aa.b"};
        QTest::newRow("unset variable is empty") << "$NOPE/y;${NOPE}z" << QStringList{"/y", f + "/z"};
        QTest::newRow("leading tilde only")
            << "~;~/b;x~/y;~root/c" << QStringList{"/home/u", "/home/u/b", f + "/x~/y", f + "/~root/c"};
        QTest::newRow("dollar without a name stays")
            << "$$SUB;${SUB;end$" << QStringList{f + "/$a", f + "/${SUB", f + "/end$"};
        QTest::newRow("empty parts dropped") << ";;/abs;" << QStringList{"/abs"};
    }
    void searchPathExpandsAsMame() {
        QFETCH(QString, value);
        QFETCH(QStringList, folders);
        QProcessEnvironment env;
        env.insert("HOME", "/home/u");
        env.insert("SUB", "a");
        QCOMPARE(emulator::expandSearchPath(value, "/work", env), folders);
    }

    // The user's mame.ini decides the ROM path; a value with blanks comes between quotes.
    void showConfigGivesTheSearchPaths() {
        QTemporaryDir home, folder;
        QVERIFY(writeFile(home.path() + "/.mame/mame.ini", "rompath roms;$HOME/my roms\n"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        const emulator::SearchPaths paths =
            emulator::parseShowConfig(mameOutput({"-showconfig"}, folder.path(), false, env), folder.path(), env);
        QCOMPARE(paths.romPath, (QStringList{folder.path() + "/roms", home.path() + "/my roms"}));
        QCOMPARE(paths.hashPath, QStringList{"/usr/share/games/mame/hash"});
    }

    void versionAndCannotRun() {
        testing::FakeProcesses processes;
        processes.forward = host::realServices().processes;
        Mame real(processes, mame, QDir::tempPath());
        QCOMPARE(real.version(), QString("0.251"));
        QVERIFY(real.error().isEmpty());

        Mame missing(processes, "/nonexistent/mame", QDir::tempPath());
        QVERIFY(missing.version().isEmpty());
        QVERIFY2(missing.error().contains("/nonexistent/mame"), qPrintable(missing.error()));
        Mame unset(processes, QString(), QDir::tempPath());
        QVERIFY(unset.version().isEmpty());
        QVERIFY(!unset.error().isEmpty());
    }

    // A wrapper that hangs without exec: its whole process group ends at the time-out, and the question is
    // not asked again for a while, its time-out told at once.
    void hungWrapperEndsWithItsChildren() {
        QTemporaryDir folder;
        const QString stand = writeStandIn(folder.path() + "/mame", "sleep 300 &\necho $! > \"$0.child\"\nwait\n");
        testing::FakeProcesses processes;
        processes.forward = host::realServices().processes;
        Mame hanging(processes, stand, folder.path());
        hanging.setTimeout(1000);
        QVERIFY(hanging.version().isEmpty());
        QCOMPARE(hanging.error(), stand + " gave no answer within 1 seconds.");
        const QString child = QString::fromLatin1(testing::readTestFile(stand + ".child")).trimmed();
        QVERIFY(!child.isEmpty());
        // Gone, or a zombie waiting for whoever adopted it.
        const auto ended = [&] {
            QFile stat("/proc/" + child + "/stat");
            return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
        };
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 10000);

        const int runs = int(processes.calls.size());
        Mame again(processes, stand, folder.path());
        again.setTimeout(1000);
        QVERIFY(again.version().isEmpty());
        QCOMPARE(again.error(), stand + " gave no answer within 1 seconds.");
        QCOMPARE(int(processes.calls.size()), runs);
    }

    // A "%1" in the emulator's path stays as it is in what the program says about it, and a folder whose name
    // holds one keeps its own stamp.
    void percentSignsInThePathStay() {
        QTemporaryDir folder;
        const QString stand = writeStandIn(folder.path() + "/mame %1 %2", "exit 7\n");
        testing::FakeProcesses processes;
        processes.forward = host::realServices().processes;
        Mame refusing(processes, stand, folder.path());
        QVERIFY(refusing.slotOffers({"ti99_4a"}).isEmpty());
        QCOMPARE(refusing.error(), stand + " ended with status 7.");
    }

    // A second check with the same executable runs no emulator; a changed executable, a changed ROM folder
    // or a broken cache file make it ask again.
    void cacheSavesRunsUntilSomethingChanges() {
        CachedWrapper setup;
        const QTemporaryDir &work = setup.work;
        const QString &roms = setup.roms, &cache = setup.cache, &wrapper = setup.wrapper;
        testing::FakeProcesses &processes = setup.processes;
        const QStringList hfdc{"ti99_4a", "-ioport", "peb", "-ioport:peb:slot8", "hfdc"};
        const auto check = [&] {
            Mame emulator(processes, wrapper, work.path(), cache);
            const QString version = emulator.version();
            const emulator::SlotOffers offers = emulator.slotOffers(hfdc);
            const QStringList media = emulator.mediaOptions(hfdc);
            const QList<RomAudit> audits = emulator.verifyRoms({"ti99_4a", "ti99_hfdc"});
            return QStringList{version, QString::number(offers.size()), media.join(','), QString::number(audits.size()),
                               audits.value(1).present ? "present" : "absent"};
        };

        const QStringList first = check();
        QCOMPARE(first, (QStringList{"0.251", "17", "cart,cass1,cass2,flop1,flop2", "2", "absent"}));
        const int cold = processes.calls.size();
        QCOMPARE(check(), first);
        QCOMPARE(processes.calls.size(), cold);

        // A ROM file added to a set's folder: only the audit of that set runs again.
        QVERIFY(writeFile(roms + "/ti99_hfdc/hfdc_dsr.u34", QByteArray(16384, '\0')));
        QCOMPARE(check().last(), QString("present"));
        QCOMPARE(processes.calls.size(), cold + 1);
        QCOMPARE(processes.calls.last().spec.arguments, (QStringList{"-verifyroms", "ti99_hfdc"}));

        // The executable changes: every answer is asked anew.
        const int before = processes.calls.size();
        QFile script(wrapper);
        QVERIFY(script.open(QIODevice::ReadWrite));
        QVERIFY(script.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        script.close();
        check();
        QCOMPARE(processes.calls.size(), before + cold);

        // A broken cache file is ignored and written anew.
        QVERIFY(writeFile(cache + "/mame-cache.xml", "<MAMECACHE><EXECUTABLE path="));
        const int broken = processes.calls.size();
        check();
        QCOMPARE(processes.calls.size(), broken + cold);
        check();
        QCOMPARE(processes.calls.size(), broken + cold);
    }
    // A cache file longer than any the program writes is not read (it may hold one huge answer): the
    // question is asked again and the file written anew.
    void cacheFileOverItsLimitIsNotRead() {
        AnsweringSeam seam;
        QCOMPARE(seam.version(), QString("0.251"));
        QCOMPARE(seam.version(), QString("0.251"));
        QCOMPARE(seam.runs(), 1);
        QFile file(seam.file);
        QVERIFY(file.resize(emulator::maximumCacheFileBytes + 1)); // sparse: a hole after the document
        QCOMPARE(seam.version(), QString("0.251"));
        QCOMPARE(seam.runs(), 2);
        QVERIFY(QFileInfo(seam.file).size() < 65536);
        QCOMPARE(seam.version(), QString("0.251"));
        QCOMPARE(seam.runs(), 2);
    }

    // The newest answers of an executable are kept, up to 300: the oldest beyond them is asked again.
    void newestAnswersKeptPerExecutable() {
        AnsweringSeam seam;
        const auto ask = [&](int n) {
            Mame emulator(seam.processes, mame, seam.work.path(), seam.cache);
            emulator.mediaOptions({"ti99_4a", QString::number(n)});
        };
        ask(0);
        QThread::msleep(5); // the first answer is the oldest, not one of the same moment
        {
            Mame emulator(seam.processes, mame, seam.work.path(), seam.cache);
            for (int n = 1; n <= 300; ++n)
                emulator.mediaOptions({"ti99_4a", QString::number(n)});
        }
        QCOMPARE(seam.runs(), 301);
        QVERIFY(seam.touch());
        for (int n = 1; n <= 300; ++n)
            ask(n);
        QCOMPARE(seam.runs(), 301);
        ask(0);
        QCOMPARE(seam.runs(), 302);
    }

    // Answers of several executables past the file's limit: the oldest go, the file stays well below the limit
    // (so it is read again), and a program started anew asks none of those kept.
    void cacheFileShrinksBelowItsLimit() {
        AnsweringSeam seam;
        // Answers that do not compress, each about a sixth of the file's limit as the file holds it.
        const int answers = 6;
        const int size = int(emulator::maximumCacheFileBytes / answers * 3 / 4) + 4096;
        QStringList executables;
        for (int n = 0; n < answers; ++n) {
            executables << seam.work.path() + QStringLiteral("/mame%1").arg(n);
            QVERIFY(writeFile(executables.last(), QByteArray::number(n)));
            QByteArray output(size, Qt::Uninitialized);
            QRandomGenerator(n + 1).fillRange(reinterpret_cast<quint32 *>(output.data()), size / 4);
            seam.output = output;
            Mame emulator(seam.processes, executables.last(), seam.work.path(), seam.cache);
            emulator.mediaOptions({"ti99_4a"});
            QThread::msleep(5); // each executable's answer newer than the one before
        }
        QCOMPARE(seam.runs(), answers);
        const qint64 fileSize = QFileInfo(seam.file).size();
        QVERIFY2(fileSize <= emulator::maximumCacheFileBytes * 3 / 4, qPrintable(QString::number(fileSize)));

        // As a new program: the file is read again, the newest answers are kept and the oldest not. Newest
        // first, as an answer asked again is newer than those kept and pushes out the oldest of them.
        QVERIFY(seam.touch());
        QList<bool> asked;
        for (int n = answers - 1; n >= 0; --n) {
            const int before = seam.runs();
            Mame emulator(seam.processes, executables[n], seam.work.path(), seam.cache);
            emulator.mediaOptions({"ti99_4a"});
            asked.prepend(seam.runs() != before);
        }
        QVERIFY(asked.first());
        QVERIFY(!asked.last());
        QVERIFY(!asked[answers - 2]);
        QVERIFY(std::is_sorted(asked.rbegin(), asked.rend()));
    }

    // An answer longer than the cache keeps is asked again each time, and the file stays small.
    void answerOverTheLimitIsNotKept_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("runs"); // of two checks
        QTest::newRow("at the limit") << emulator::maximumCachedAnswerBytes << 1;
        QTest::newRow("one byte more") << emulator::maximumCachedAnswerBytes + 1 << 2;
    }
    void answerOverTheLimitIsNotKept() {
        QFETCH(qint64, size);
        QFETCH(int, runs);
        AnsweringSeam seam;
        seam.output = QByteArray(int(size), ' ');
        for (int i = 0; i < 2; ++i) {
            Mame emulator(seam.processes, mame, seam.work.path(), seam.cache);
            QVERIFY(emulator.mediaOptions({"ti99_4a"}).isEmpty());
            QVERIFY2(emulator.error().isEmpty(), qPrintable(emulator.error()));
        }
        QCOMPARE(seam.runs(), runs);
        QVERIFY(QFileInfo(seam.file).size() < emulator::maximumCachedAnswerBytes / 100);
    }

    // A run that prints without end is ended at the output limit, its output cut there, on either stream.
    void floodingRunIsCutAtTheLimit_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("toError");
        QTest::newRow("standard output") << QStringList{} << false;
        QTest::newRow("error output") << QStringList{"stderr"} << true;
    }
    void floodingRunIsCutAtTheLimit() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, toError);
        host::ProcessSpec spec;
        spec.program = flood;
        spec.arguments = arguments;
        spec.outputLimit = 1 << 20;
        const host::ProcessResult result = host::realServices().processes->run(spec, 60000);
        QVERIFY(result.started);
        QVERIFY(result.outputCut);
        QCOMPARE((toError ? result.standardError : result.standardOutput).size(), 1 << 20);
        QVERIFY((toError ? result.standardOutput : result.standardError).isEmpty());
    }
    // MAME that floods gives no answer, says so, and nothing of it is kept.
    void cutAnswerIsNoAnswer() {
        AnsweringSeam seam;
        seam.processes.onRun = nullptr;
        seam.processes.forward = host::realServices().processes;
        for (int i = 0; i < 2; ++i) {
            Mame emulator(seam.processes, flood, seam.work.path(), seam.cache);
            QVERIFY(emulator.slotOffers({"ti99_4a"}).isEmpty());
            QVERIFY2(emulator.error().contains("was cut") && emulator.error().contains("64 MiB"),
                     qPrintable(emulator.error()));
        }
        QCOMPARE(seam.runs(), 2);
        QVERIFY(!QFileInfo::exists(seam.file));
    }

    // A fifo in the cache's place is not opened (it would wait for a writer): the questions are asked, and
    // the save puts a cache file in its place.
    void fifoInPlaceOfTheCacheIsNotRead() {
        AnsweringSeam seam;
        testing::ScopedFifo fifo(seam.file);
        QVERIFY(fifo.made());
        QCOMPARE(seam.version(), QString("0.251"));
        QVERIFY(!fifo.heldSomething());
        QCOMPARE(seam.runs(), 1);
        QVERIFY(QFileInfo(seam.file).isFile());
        QCOMPARE(seam.version(), QString("0.251"));
        QCOMPARE(seam.runs(), 1);
    }

    // Two windows (two processes) saving at once: each keeps the answers of both, round after round. The
    // second window is this test program started again, which saves one answer and ends.
    void twoWindowsSavingAtOnceKeepBothAnswers() {
        AnsweringSeam seam;
        const int rounds = 20;
        for (int round = 0; round < rounds; ++round) {
            const QString go = seam.work.path() + QStringLiteral("/go-%1").arg(round);
            QProcess windows[2];
            for (int side = 0; side < 2; ++side) {
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert("BRAMBIX_TEST_SAVE_CACHE", seam.cache);
                env.insert("BRAMBIX_TEST_SAVE_FOLDER",
                           seam.work.path() + QStringLiteral("/%1-%2").arg(round).arg(side));
                env.insert("BRAMBIX_TEST_SAVE_GO", go);
                windows[side].setProcessEnvironment(env);
                windows[side].start(QCoreApplication::applicationFilePath(), QStringList());
                QVERIFY(windows[side].waitForStarted());
            }
            QVERIFY(testing::writeTestFile(go, QByteArray())); // both start saving now
            for (QProcess &window : windows) {
                QVERIFY(window.waitForFinished(60000));
                QCOMPARE(window.exitCode(), 0);
            }
        }
        QCOMPARE(seam.runs(), 0); // the children's calls stay theirs
        QStringList lost;
        for (int round = 0; round < rounds; ++round)
            for (int side = 0; side < 2; ++side) {
                const int before = seam.runs();
                seam.version(seam.work.path() + QStringLiteral("/%1-%2").arg(round).arg(side));
                if (seam.runs() != before)
                    lost << QStringLiteral("%1-%2").arg(round).arg(side);
            }
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(' ')));
        QVERIFY(!QFileInfo::exists(seam.file + ".lock"));
    }

    // A question holding control characters is kept as asked and found again.
    void keysWithControlCharactersMatchAgain_data() {
        QTest::addColumn<QString>("argument");
        QTest::newRow("start of heading") << QString("a\x01z");
        QTest::newRow("carriage return and line feed") << QString("a\r\nz");
        QTest::newRow("escape") << QString("a\x1b[0mz");
        QTest::newRow("delete and unit separator") << QString("\x7f\x1f");
        QTest::newRow("blanks at both ends") << QString(" \t a \t ");
    }
    void keysWithControlCharactersMatchAgain() {
        QFETCH(QString, argument);
        AnsweringSeam seam;
        for (int i = 0; i < 2; ++i) {
            {
                Mame emulator(seam.processes, mame, seam.work.path() + argument, seam.cache);
                emulator.mediaOptions({"ti99_4a", "-flop1", argument});
            }
            QVERIFY(seam.touch());
        }
        QCOMPARE(seam.runs(), 1);
        QCOMPARE(seam.processes.calls[0].spec.arguments, (QStringList{"ti99_4a", "-flop1", argument, "-listmedia"}));
    }

    // A kept answer that does not unpack is no answer: asked again, not read as an empty one (which would
    // make this MAME give no version).
    void answerThatDoesNotUnpackIsAskedAgain_data() {
        QTest::addColumn<QByteArray>("packed");
        QTest::newRow("not compressed") << QByteArray("\x00\x00\x00\x10not a zlib stream", 21);
        QTest::newRow("shorter than its length") << QByteArray("\x00\x00", 2);
        QTest::newRow("longer than any answer kept") << QByteArray("\xff\xff\xff\xff", 4) + qCompress("0.251").mid(4);
        QTest::newRow("empty, with more after it") << QByteArray("\x00\x00\x00\x00", 4) + qCompress("0.251").mid(4);
        QTest::newRow("other length than said") << QByteArray("\x00\x00\x00\x02", 4) + qCompress("0.251").mid(4);
    }
    void answerThatDoesNotUnpackIsAskedAgain() {
        QFETCH(QByteArray, packed);
        AnsweringSeam seam;
        QCOMPARE(seam.version(), QString("0.251"));
        QFile file(seam.file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        static const QRegularExpression out(QStringLiteral("<OUT>[^<]*</OUT>"));
        QCOMPARE(text.count(out), 1);
        text.replace(out, QStringLiteral("<OUT>%1</OUT>").arg(QString::fromLatin1(packed.toBase64())));
        QVERIFY(file.remove());
        QVERIFY(writeFile(seam.file, text.toUtf8()));
        QCOMPARE(seam.version(), QString("0.251"));
        QCOMPARE(seam.runs(), 2);
        QCOMPARE(seam.version(), QString("0.251"));
        QCOMPARE(seam.runs(), 2);
    }
    // A set that appears as an archive beside the ROM folder's set folders makes its cached audit stale.
    void cachedAuditAskedAgainWhenASetArchiveAppears_data() {
        QTest::addColumn<QString>("archive");
        QTest::newRow("zip") << "ti99_hfdc.zip";
        QTest::newRow("7z") << "ti99_hfdc.7z";
    }
    void cachedAuditAskedAgainWhenASetArchiveAppears() {
        QFETCH(QString, archive);
        CachedWrapper setup;
        const auto audit = [&] {
            Mame emulator(setup.processes, setup.wrapper, setup.work.path(), setup.cache);
            const QList<RomAudit> audits = emulator.verifyRoms({"ti99_hfdc"});
            return audits.size() == 1 && audits.first().present;
        };
        QVERIFY(!audit());
        const int cold = setup.processes.calls.size();
        QVERIFY(!audit());
        QCOMPARE(setup.processes.calls.size(), cold);

        QVERIFY(testing::writeTestArchive(setup.roms + "/" + archive,
                                          {testing::TestEntry("hfdc_dsr.u34", QByteArray(16384, '\0'))}));
        QVERIFY(audit());
        QCOMPARE(setup.processes.calls.size(), cold + 1);
        QCOMPARE(setup.processes.calls.last().spec.arguments, (QStringList{"-verifyroms", "ti99_hfdc"}));
    }

    // The ROM path read from -showconfig follows the variables it names: the same listing read with another
    // value gives other folders, also within one run of the program.
    void searchPathsFollowTheVariablesTheyName_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("userIni"); // the home folder's .mame/mame.ini; empty: none
        QTest::addColumn<QString>("below");      // the ROM path's first folder, below the variable's value
        QTest::newRow("the home folder of Debian's mame.ini") << QByteArray("HOME") << QByteArray() << "/mame/roms";
        QTest::newRow("a variable of the user's mame.ini")
            << QByteArray("BRAMBIX_TEST_ROMS") << QByteArray("rompath $BRAMBIX_TEST_ROMS/roms\n") << "/roms";
    }
    void searchPathsFollowTheVariablesTheyName() {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, userIni);
        QFETCH(QString, below);
        QTemporaryDir home, first, second, folder;
        if (!userIni.isEmpty())
            QVERIFY(writeFile(home.path() + "/.mame/mame.ini", userIni));
        testing::ScopedEnv env("HOME", QFile::encodeName(home.path()));
        testing::FakeProcesses processes;
        processes.forward = host::realServices().processes;
        for (const QTemporaryDir *value : {&first, &second}) {
            env.set(variable.constData(), QFile::encodeName(value->path()));
            Mame emulator(processes, mame, folder.path());
            QCOMPARE(emulator.searchPaths().romPath.value(0), value->path() + below);
        }
    }
};

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    if (!qEnvironmentVariableIsEmpty("BRAMBIX_TEST_SAVE_CACHE"))
        return saveAsAnotherWindow();
    EmulatorMame test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_emulator_mame.moc"
