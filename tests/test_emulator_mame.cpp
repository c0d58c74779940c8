// What the installed MAME is and offers, from the real MAME 0.251 (no ROMs installed, as on CI): the parsers
// read its real output, and the cache is proven by counting the emulator runs that reach the process seam.
#include "emulator/mame.h"
#include "support/fakes.h"
#include "support/scoped_env.h"
#include "support/test_archives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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

// The wrapper in a work folder of its own, with a ROM folder and a cache folder, run through a recording seam.
// A home folder of its own too: the answers depend on the mame.ini files there, which something else on the
// machine may write meanwhile.
struct CachedWrapper {
    CachedWrapper() {
        QDir().mkpath(roms);
        QDir().mkpath(cache);
        processes.forward = app::realServices().processes;
    }
    QTemporaryDir work, homeFolder;
    const QString roms = work.path() + "/roms", cache = work.path() + "/cache";
    const QString wrapper = writeWrapper(work.path(), roms);
    testing::FakeProcesses processes;
    testing::ScopedEnv home{"HOME", QFile::encodeName(homeFolder.path())};
};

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
        processes.forward = app::realServices().processes;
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
        processes.forward = app::realServices().processes;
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
        processes.forward = app::realServices().processes;
        for (const QTemporaryDir *value : {&first, &second}) {
            env.set(variable.constData(), QFile::encodeName(value->path()));
            Mame emulator(processes, mame, folder.path());
            QCOMPARE(emulator.searchPaths().romPath.value(0), value->path() + below);
        }
    }
};

QTEST_GUILESS_MAIN(EmulatorMame)
#include "test_emulator_mame.moc"
