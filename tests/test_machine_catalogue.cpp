// The system catalogue's tables: look-ups, the item lists whose indices favorite files store, the option
// words per card and slot (checked against the real emulator), and the floppy controllers' drive types.

#include "machine/catalogue.h"
#include "machine/tipi.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

using namespace machine;

namespace {

// The path serves twice: validate() starts it, and the emulator test first looks whether it is
// executable and skips itself if not. The table tests need no emulator.
const QString emulator = QStringLiteral("/usr/games/mame");

// One emulator run. The caller fills srom and fragments, validate() writes the other two back.
// Runs are built by position, as in Run{srom, {}, -1, {}}, so a change in the order of the fields
// must be carried into those lists.
struct Run {
    QString srom;
    QStringList fragments;
    // Stays at -1 until a run has ended normally. The callers take nothing but 2 as acceptance, so
    // an untouched or crashed run counts as refused.
    int exitCode = -1;
    QString output;
};

// Runs the emulator on each command, a few at a time; without ROMs it exits 2 once every option was
// accepted.
void validate(QVector<Run> &runs) {
    // Half the processor's threads, but at least two: 8 threads give 4 runs at a time, and a
    // single one gives 1 / 2 = 0, which qMax lifts to 2. A step of zero would keep the outer loop
    // from ever advancing.
    const int together = qMax(2, QThread::idealThreadCount() / 2);
    // The working directory of all the runs. What they write by relative path lands here and goes
    // when the function returns, not in the directory the test was started from.
    QTemporaryDir folder;
    for (int first = 0; first < runs.size(); first += together) {
        // QProcess cannot be copied, so the vector holds pointers. The batch dies at the end of
        // each pass, and a QProcess destroyed while its program still runs kills it, so a hung run
        // does not outlive its batch.
        std::vector<std::unique_ptr<QProcess>> batch;
        for (int i = first; i < qMin(first + together, int(runs.size())); ++i) {
            // A driver string may carry options of its own: "geneve -bios 2.00" must reach the
            // emulator as three arguments, not as one name with blanks in it.
            QStringList args = runs[i].srom.split(QLatin1Char(' '));
            // Slot options that start with -ioport:peb: lie below a peb device on the ioport
            // connector. It has to be plugged in before those slots exist; systems with the plain
            // -peb: prefix do without this.
            if (slotPrefixForSrom(runs[i].srom) == QLatin1String("-ioport:peb:"))
                args << QStringLiteral("-ioport") << QStringLiteral("peb");
            // Fragments start with a blank and some end in one. " -ioport:peb:slot3 horizon " must
            // become two arguments; without SkipEmptyParts the blanks would add empty ones, which
            // the emulator would get as arguments too.
            for (const QString &fragment : runs[i].fragments)
                args += fragment.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // The command line goes in front of the emulator's own words, so that a failure
            // message built from the output shows what was run.
            runs[i].output = args.join(QLatin1Char(' ')) + QLatin1Char('\n');
            auto mame = std::make_unique<QProcess>();
            mame->setWorkingDirectory(folder.path());
            mame->setProcessChannelMode(QProcess::MergedChannels);
            mame->start(emulator, args);
            batch.push_back(std::move(mame));
        }
        // The runs are waited for in the order they were started while the others go on, so a
        // batch takes about as long as its slowest run. The limit of 60000 ms holds for each wait,
        // not for the whole batch.
        for (size_t k = 0; k < batch.size(); ++k) {
            // A reference into the caller's vector, so the results arrive there. Batch entry k
            // belongs to runs[first + k]: with first at 8, the second process reports to runs[9].
            Run &run = runs[first + int(k)];
            batch[k]->waitForFinished(60000);
            run.output += QString::fromLocal8Bit(batch[k]->readAll());
            // The exit code has no meaning after a crash, so -1 stands in for it and cannot be
            // mistaken for the accepting 2.
            run.exitCode = batch[k]->exitStatus() == QProcess::NormalExit ? batch[k]->exitCode() : -1;
        }
    }
}

} // namespace

// Qt Test finds the slots by name: a slot X with a companion X_data runs once for each row the
// companion adds, so the two must be renamed together. The class has no fields, and no test relies
// on what another one left behind. Starting processes is confined to the emulator test, which
// makes it the slow one.
class TestMachineCatalogue : public QObject {
    Q_OBJECT

private slots:
    void systemsLookUp_data();
    void systemsLookUp();
    void bootRoms();
    void commandLooksUpBothSystems();
    void itemListsKeepTheirIndices_data();
    void itemListsKeepTheirIndices();
    void slotFragments_data();
    void slotFragments();
    void tipiFragments_data();
    void tipiFragments();
    void everyOfferedCardWithAWordIsAcceptedByTheEmulator();
    void driveTypes_data();
    void driveTypes();
    void systemLayouts_data();
    void systemLayouts();
};

// Family and card table travel as int, which needs no metatype registration for the enums, and are
// cast the same way on the other side. The rows show that the two are independent: the TI-99/8 has
// its own family but the home computer's cards, while EVPC and SGCPU share a family and differ in
// table and prefix.
void TestMachineCatalogue::systemsLookUp_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("srom");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("table");
    QTest::newRow("99/2 24k") << "TI-99/2 BASIC Computer (24 KiB ROM)"
                              << "ti99_224"
                              << "" << int(Family::Ti992) << int(CardTable::None);
    QTest::newRow("99/4 EU") << "TI-99/4 Home Computer EU"
                             << "ti99_4e"
                             << "-ioport:peb:" << int(Family::HomeComputer) << int(CardTable::HomeComputer);
    QTest::newRow("QI") << "TI-99/4A QI Home Computer US"
                        << "ti99_4qi"
                        << "-ioport:peb:" << int(Family::HomeComputer) << int(CardTable::HomeComputer);
    QTest::newRow("99/8 EU") << "TI-99/8 Home Computer EU"
                             << "ti99_8e"
                             << "-ioport:peb:" << int(Family::Ti998) << int(CardTable::HomeComputer);
    QTest::newRow("EVPC") << "TI-99/4A With EVPC US"
                          << "ti99_4ev"
                          << "-ioport:peb:" << int(Family::EvpcSgcpu) << int(CardTable::Evpc);
    QTest::newRow("SGCPU") << "TI-99/4P (aka SGCPU)"
                           << "ti99_4p"
                           << "-peb:" << int(Family::EvpcSgcpu) << int(CardTable::Sgcpu);
    QTest::newRow("GenMod") << "Myarc Geneve 9640 (GenMod)"
                            << "genmod"
                            << "-peb:" << int(Family::Geneve) << int(CardTable::Geneve);
}

void TestMachineCatalogue::systemsLookUp() {
    QFETCH(QString, display);
    QFETCH(QString, srom);
    QFETCH(QString, prefix);
    QFETCH(int, family);
    QFETCH(int, table);
    const System *system = systemByDisplay(display);
    // A failed QVERIFY leaves the function, so the pointer is not followed when the name is
    // unknown.
    QVERIFY(system);
    QCOMPARE(system->srom, srom);
    // Compares addresses: both look-ups must lead to the same catalogue entry, not to two that
    // look alike.
    QCOMPARE(systemBySrom(srom), system);
    QCOMPARE(slotPrefixForSrom(srom), prefix);
    QCOMPARE(int(familyOf(display)), family);
    QCOMPARE(int(cardTableForSrom(srom)), table);
}

void TestMachineCatalogue::bootRoms() {
    // A system added to or taken from the catalogue fails here first, a reminder to go through the
    // tables below as well.
    QCOMPARE(systems().size(), 13);
    QVERIFY(!systemByDisplay(selectItem));
    QVERIFY(!systemBySrom(QString()));
    QCOMPARE(familyOf(QString()), Family::Empty);
    QCOMPARE(bootRomSrom(0), QStringLiteral("geneve -bios 0.98"));
    QCOMPARE(bootRomSrom(2), QStringLiteral("geneve -bios 2.00"));
    // Valid indices run from 0 to 2. One step outside on either side gives an empty string instead
    // of a read past the list.
    QVERIFY(bootRomSrom(-1).isEmpty());
    QVERIFY(bootRomSrom(3).isEmpty());
    for (int index = 0; index < 3; ++index) {
        // Three driver strings, one system: the BIOS version is part of the driver but does not
        // make a system of its own.
        QCOMPARE(systemBySrom(bootRomSrom(index)), systemByDisplay(geneve9640));
        QCOMPARE(slotPrefixForSrom(bootRomSrom(index)), QStringLiteral("-peb:"));
    }
    // The bare driver name is not a known driver string; without its -bios part it gets no slot
    // prefix, and so no slot options.
    QVERIFY(slotPrefixForSrom(QStringLiteral("geneve")).isEmpty());
}

// The command's one walk through the catalogue finds each system as the two look-ups would, also when the
// driver and the item name different systems and whichever of them comes first.
void TestMachineCatalogue::commandLooksUpBothSystems() {
    // Beside the catalogue's own names come the misses, for which both look-ups and the walk must
    // agree as well, and a driver with a -bios option. With 13 systems that makes 16 drivers
    // against 15 names, 240 pairs.
    QStringList sroms = {QString(), QStringLiteral("nosuch"), bootRomSrom(2)};
    QStringList displays = {QString(), selectItem};
    for (const System &system : systems()) {
        sroms << system.srom;
        displays << system.display;
    }
    for (const QString &srom : sroms) {
        for (const QString &display : displays) {
            const CommandSystems found = commandSystems(srom, display);
            QCOMPARE(found.driver, systemBySrom(srom));
            QCOMPARE(found.chosen, systemByDisplay(display));
        }
    }
}

// The count includes the placeholder at index 0, so a list of 10 ends at index 9. The same card
// can sit elsewhere on another system: the RS232 card in slot 3 is at 9 on the TI-99/4A and at 8
// on the TI-99/8. A stored index therefore has a meaning just together with its system and slot.
void TestMachineCatalogue::itemListsKeepTheirIndices_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("item");
    QTest::newRow("4A slot5 SID at 5") << "TI-99/4A Home Computer US" << 5 << 10 << 5 << "SID Master 99";
    QTest::newRow("4A slot3 RS232 last") << "TI-99/4A Home Computer EU" << 3 << 10 << 9
                                         << "TI-99 RS232/PIO Interface Card";
    QTest::newRow("4A slot7 SCSI last") << "TI-99/4 Home Computer US" << 7 << 8 << 7
                                        << "Western Horizon Tech SCSI host adapter";
    QTest::newRow("4A slot8 BwG last") << "TI-99/4A QI Home Computer US" << 8 << 7 << 6
                                       << "SNUG BwG Floppy Disk Controller Card";
    QTest::newRow("99/8 slot5 P-CODE at 5") << "TI-99/8 Home Computer US" << 5 << 9 << 5 << "TI-99 P-CODE Card";
    QTest::newRow("99/8 slot3 RS232 at 8")
        << "TI-99/8 Home Computer EU" << 3 << 9 << 8 << "TI-99 RS232/PIO Interface Card";
    QTest::newRow("99/8 slot7 no SCSI") << "TI-99/8 Home Computer US" << 7 << 7 << 6
                                        << "TI-99 Speech Synthesizer Adapter Card";
    QTest::newRow("99/8 slot2 as 4A") << "TI-99/8 Home Computer US" << 2 << 4 << 3 << "TI-99 32k Memory Expansion Card";
    // This list holds the same card twice, at 5 and at 10, and both places are pinned. Removing
    // the first as a duplicate would move the entries behind it down by one, and stored indices
    // would then name other cards.
    QTest::newRow("EVPC slot5 HSGPL at 5") << "TI-99/4A With EVPC US" << 5 << 11 << 5 << "SNUG High-Speed GPL Card";
    QTest::newRow("EVPC slot5 HSGPL at 10") << "TI-99/4A With EVPC US" << 5 << 11 << 10 << "SNUG High-Speed GPL Card";
    QTest::newRow("EVPC slot4 32k at 7") << "TI-99/4A With EVPC US" << 4 << 10 << 7
                                         << "TI-99 32k Memory Expansion Card";
    QTest::newRow("SGCPU slot4 P-CODE at 7") << "TI-99/4P (aka SGCPU)" << 4 << 9 << 7 << "TI-99 P-CODE Card";
    QTest::newRow("SGCPU slot3 RS232 at 9")
        << "TI-99/4P (aka SGCPU)" << 3 << 10 << 9 << "TI-99 RS232/PIO Interface Card";
    QTest::newRow("SGCPU slot8 BwG at 5")
        << "TI-99/4P (aka SGCPU)" << 8 << 6 << 5 << "SNUG BwG Floppy Disk Controller Card";
    QTest::newRow("Geneve slot3 TIPI at 7") << "Myarc Geneve 9640" << 3 << 8 << 7 << "TIPI Card";
    QTest::newRow("Geneve slot6 TIPI at 6") << "Myarc Geneve 9640 (GenMod)" << 6 << 7 << 6 << "TIPI Card";
    QTest::newRow("Geneve slot7") << "Myarc Geneve 9640" << 7 << 6 << 2 << "Geneve Memory Expansion Card";
    QTest::newRow("Geneve slot8 TI at 4")
        << "Myarc Geneve 9640" << 8 << 5 << 4 << "TI-99 Standard DS/SD Disk Controller Card";
}

void TestMachineCatalogue::itemListsKeepTheirIndices() {
    QFETCH(QString, display);
    QFETCH(int, slot);
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QString, item);
    const QStringList items = slotItems(systemByDisplay(display), slot);
    // The size comes first on purpose: at() must not be called beyond the end, and a wrong count
    // returns here before that can happen.
    QCOMPARE(items.size(), count);
    QCOMPARE(items.first(), selectItem);
    QCOMPARE(items.at(index), item);
}

// A fragment is a blank, the system's slot prefix, the slot and the card's word, as in "
// -peb:slot2 memex". The leading blank lets it be appended to a command as it is. An empty
// fragment means that the card has no word on that system.
void TestMachineCatalogue::slotFragments_data() {
    QTest::addColumn<QString>("srom");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("GenMod memex") << "genmod" << 2 << "Geneve Memory Expansion Card"
                                  << " -peb:slot2 memex";
    QTest::newRow("Geneve RS232") << "geneve -bios 1.00" << 3 << "TI-99 RS232/PIO Interface Card"
                                  << " -peb:slot3 tirs232";
    QTest::newRow("Geneve horizon no blank") << "geneve -bios 0.98" << 3 << "Horizon 4000 Ramdisk"
                                             << " -peb:slot3 horizon";
    QTest::newRow("Geneve forti") << "geneve -bios 2.00" << 7 << "FORTi Sound Card"
                                  << " -peb:slot7 forti";
    // The blank at the end is part of the expected text. It depends on system and slot: slot 3
    // here and slots 5 and 7 of the EVPC have it, slot 4 of both and slot 3 of the Geneve do not.
    QTest::newRow("4A horizon 3 blank") << "ti99_4a" << 3 << "Horizon 4000 Ramdisk"
                                        << " -ioport:peb:slot3 horizon ";
    QTest::newRow("4A horizon 4") << "ti99_4a" << 4 << "Horizon 4000 Ramdisk"
                                  << " -ioport:peb:slot4 horizon";
    QTest::newRow("4A SAMS slot 2") << "ti99_4ae" << 2 << "SuperAMS Memory Expansion Card"
                                    << " -ioport:peb:slot2 samsmem";
    QTest::newRow("QI HSGPL 5") << "ti99_4qi" << 5 << "SNUG High-Speed GPL Card"
                                << " -ioport:peb:slot5 hsgpl";
    QTest::newRow("4A forti") << "ti99_4" << 7 << "FORTi Sound Card"
                              << " -ioport:peb:slot7 forti";
    QTest::newRow("99/8 pgram") << "ti99_8" << 6 << "PGRAM(+) memory card"
                                << " -ioport:peb:slot6 pgram";
    // A card known on one system may have no word on another: this one gives memex on the GenMod
    // and nothing here.
    QTest::newRow("4A memex none") << "ti99_4a" << 4 << "Geneve Memory Expansion Card"
                                   << "";
    QTest::newRow("4A IDE") << "ti99_4a" << 7 << "Nouspikel IDE Interface Card"
                            << " -ioport:peb:slot7 ide";
    QTest::newRow("EVPC evpc") << "ti99_4ev" << 2 << "SNUG Enhanced Video Processor Card"
                               << " -ioport:peb:slot2 evpc";
    QTest::newRow("EVPC horizon 5 blank") << "ti99_4ev" << 5 << "Horizon 4000 Ramdisk"
                                          << " -ioport:peb:slot5 horizon ";
    QTest::newRow("EVPC horizon 4") << "ti99_4ev" << 4 << "Horizon 4000 Ramdisk"
                                    << " -ioport:peb:slot4 horizon";
    QTest::newRow("EVPC horizon 7 blank") << "ti99_4ev" << 7 << "Horizon 4000 Ramdisk"
                                          << " -ioport:peb:slot7 horizon ";
    QTest::newRow("EVPC sid") << "ti99_4ev" << 7 << "SID Master 99"
                              << " -ioport:peb:slot7 sidmaster";
    QTest::newRow("EVPC hsgpl 4") << "ti99_4ev" << 4 << "SNUG High-Speed GPL Card"
                                  << " -ioport:peb:slot4 hsgpl";
    QTest::newRow("EVPC pgram") << "ti99_4ev" << 3 << "PGRAM(+) memory card"
                                << " -ioport:peb:slot3 pgram";
    QTest::newRow("EVPC forti 7") << "ti99_4ev" << 7 << "FORTi Sound Card"
                                  << " -ioport:peb:slot7 forti";
    QTest::newRow("EVPC memex none") << "ti99_4ev" << 7 << "Geneve Memory Expansion Card"
                                     << "";
    QTest::newRow("SGCPU evpc") << "ti99_4p" << 2 << "SNUG Enhanced Video Processor Card"
                                << " -peb:slot2 evpc";
    QTest::newRow("SGCPU samsmem") << "ti99_4p" << 4 << "SuperAMS Memory Expansion Card"
                                   << " -peb:slot4 samsmem";
    QTest::newRow("SGCPU pcode") << "ti99_4p" << 6 << "TI-99 P-CODE Card"
                                 << " -peb:slot6 pcode";
    QTest::newRow("SGCPU pgram none") << "ti99_4p" << 3 << "PGRAM(+) memory card"
                                      << "";
    QTest::newRow("SGCPU memex 7 none") << "ti99_4p" << 7 << "Geneve Memory Expansion Card"
                                        << "";
    QTest::newRow("SGCPU IDE") << "ti99_4p" << 7 << "Nouspikel IDE Interface Card"
                               << " -peb:slot7 ide";
    // A system without card slots yields nothing, even for a card that others accept; the empty
    // driver in the next row is treated alike.
    QTest::newRow("99/2 none") << "ti99_224" << 3 << "Horizon 4000 Ramdisk"
                               << "";
    QTest::newRow("no system") << "" << 2 << "Horizon 4000 Ramdisk"
                               << "";
    QTest::newRow("select item") << "ti99_4a" << 2 << "Select Item"
                                 << "";
}

void TestMachineCatalogue::slotFragments() {
    QFETCH(QString, srom);
    QFETCH(int, slot);
    QFETCH(QString, card);
    QFETCH(QString, fragment);
    // Compares the whole string, blanks included, so tidying the spacing in the catalogue shows up
    // here.
    QCOMPARE(slotFragment(srom, slot, card), fragment);
}

void TestMachineCatalogue::tipiFragments_data() {
    QTest::addColumn<QString>("srom");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("thisComputer");
    QTest::addColumn<QString>("fragment");
    // The port switches sides between the two steps: at the card choice the host gets :9901 and
    // this computer does not, at the host change it is the other way round. The rows hold both
    // steps with both targets, so making the two steps alike fails here.
    const int choice = int(TipiStep::CardChoice), change = int(TipiStep::HostChange);
    QTest::newRow("Geneve choice local") << "geneve -bios 2.00" << choice << true
                                         << " -peb:slot4 tipi -conn rpi.localhost";
    QTest::newRow("Geneve choice host") << "genmod" << choice << false << " -peb:slot4 tipi -conn rpi.pi:9901";
    QTest::newRow("4A change local") << "ti99_4a" << change << true
                                     << " -ioport:peb:slot4 tipi -conn rpi.localhost:9901";
    QTest::newRow("4A change host") << "ti99_8" << change << false << " -ioport:peb:slot4 tipi -conn rpi.pi";
    QTest::newRow("99/2 nothing") << "ti99_232" << change << false << "";
}

void TestMachineCatalogue::tipiFragments() {
    QFETCH(QString, srom);
    QFETCH(int, step);
    QFETCH(bool, thisComputer);
    QFETCH(QString, fragment);
    QCOMPARE(tipiFragment(srom, 4, TipiStep(step), thisComputer, QStringLiteral("pi")), fragment);
    // The same call for slot 7 must stay empty whatever the step and the target, while slot 4
    // gives the fragment.
    QVERIFY(tipiFragment(srom, 7, TipiStep(step), thisComputer, QStringLiteral("pi")).isEmpty());
}

// Every card a slot offers and that gets an option word must be one the emulator takes in that slot.
// One run per system and list position puts a card into every slot at once; a rejected run is retried
// card by card to name the culprit.
void TestMachineCatalogue::everyOfferedCardWithAWordIsAcceptedByTheEmulator() {
    if (!QFileInfo(emulator).isExecutable())
        QSKIP("the emulator is not installed");
    QVector<Run> runs;
    for (const System &system : systems()) {
        // Without a card table there are no slot options to try, so no run is made.
        if (system.cardTable == CardTable::None)
            continue;
        // Position 0 is the placeholder. The longest list pinned above has 11 entries, so 11 is
        // already past its end; value() then returns an empty string, which gives no fragment. A
        // list grown beyond 12 entries needs a higher bound, or its last cards go unchecked.
        for (int position = 1; position < 12; ++position) {
            Run run{system.srom, {}, -1, {}};
            // Slots 2 to 7 are tried; slot 8 with the floppy controllers is not part of this
            // check.
            for (int slot = 2; slot <= 7; ++slot) {
                const QString fragment = slotFragment(system.srom, slot, slotItems(&system, slot).value(position));
                if (!fragment.isEmpty())
                    run.fragments << fragment;
            }
            // A run without a fragment would test nothing but the bare driver, so it is dropped.
            if (!run.fragments.isEmpty())
                runs << run;
        }
    }
    validate(runs);
    QVector<Run> retries;
    int checked = 0;
    for (const Run &run : runs) {
        // An accepted run vouches for all the cards in it. A refused one does not tell which card
        // was at fault, so its fragments each get a run of their own; a card accepted alone then
        // passes.
        if (run.exitCode == 2)
            checked += run.fragments.size();
        else
            for (const QString &fragment : run.fragments)
                retries << Run{run.srom, {fragment}, -1, {}};
    }
    validate(retries);
    for (const Run &retry : retries)
        QVERIFY2(retry.exitCode == 2, qPrintable(retry.output));
    // Guards against passing on nothing: were the catalogue to yield hardly any fragments, the
    // loops above would find no fault. Cards that needed a retry are not counted.
    QVERIFY(checked > 100);
}

void TestMachineCatalogue::driveTypes_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<int>("drives");
    QTest::addColumn<QStringList>("types");
    // The types shared by the controllers with four drives; the list itself has three entries. The
    // TI card stands apart with three drives and one type, the HFDC with an additional 35hd.
    const QStringList four = {"35dd", "525dd", "525qd"};
    QTest::newRow("TI") << "TI-99 Standard DS/SD Disk Controller Card" << 3 << QStringList{"525dd"};
    QTest::newRow("CorComp") << "CorComp Disk Controller Card" << 4 << four;
    QTest::newRow("CorComp A") << "CorComp Disk Controller Card REV A" << 4 << four;
    QTest::newRow("Myarc") << "Myarc Disk Controller Card" << 4 << four;
    QTest::newRow("BwG") << "SNUG BwG Floppy Disk Controller Card" << 4 << four;
    QTest::newRow("HFDC") << "Myarc Hard/Floppy Disk Controller Card" << 4
                          << QStringList{"35dd", "35hd", "525dd", "525qd"};
}

void TestMachineCatalogue::driveTypes() {
    QFETCH(QString, card);
    QFETCH(int, drives);
    QFETCH(QStringList, types);
    const ControllerCard *controller = controllerCard(card);
    QVERIFY(controller);
    QCOMPARE(controller->drives(), drives);
    // The qualifier is needed: inside this class the bare name finds the test slot, not the
    // catalogue's function.
    QCOMPARE(machine::driveTypes(card), types);
    // The default must be on offer with whichever controller is chosen. As the TI card offers
    // 525dd alone, no other default can pass all the rows.
    QVERIFY(types.contains(defaultDriveType));
    QVERIFY(!controllerCard(selectItem));
    QVERIFY(machine::driveTypes(QString()).isEmpty());
}

// The form a change of system leaves, one row a family (and the TI-99/4 variant): joystick and mouse,
// cartridge port, slot combos, Hexbus floppy box, keyboard mode, boot ROM box.
void TestMachineCatalogue::systemLayouts_data() {
    // The layout is written as one line of text. A number counts a box's items and ",open" means
    // it is enabled: "joy3,open" is three joystick choices in a usable box, "joy0" an empty,
    // disabled one. "modes-" leaves the cartridge modes alone, and "keep" leaves slots or Hexbus
    // checks as they were.
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("layout");
    QTest::newRow("empty selection") << "Select Item"
                                     << "closed joy0 mouse0 modes- slots:refill,closed hexbus:uncheck,closed kb:off";
    // The one row that keeps the slot choices and Hexbus checks: the slots are closed but not
    // refilled.
    QTest::newRow("TI-99/2") << "TI-99/2 BASIC Computer (24 KiB ROM)"
                             << "open joy0 mouse0 modes0,closed slots:keep,closed hexbus:keep,open kb:off";
    QTest::newRow("TI-99/4") << "TI-99/4 Home Computer US"
                             << "open joy3,open mouse0 modes3,open slots:refill,open hexbus:uncheck,closed kb:emulated";
    QTest::newRow("TI-99/4A")
        << "TI-99/4A Home Computer EU"
        << "open joy2,open mouse0,open modes3,open slots:refill,open hexbus:uncheck,closed kb:emulated";
    QTest::newRow("TI-99/8") << "TI-99/8 Home Computer US"
                             << "open joy2,open mouse0 modes2,open slots:refill,open hexbus:uncheck,open kb:natural";
    QTest::newRow("EVPC")
        << "TI-99/4A With EVPC US"
        << "open joy1,open mouse1,open modes3,open slots:refill,open hexbus:uncheck,closed kb:emulated";
    QTest::newRow("Geneve")
        << "Myarc Geneve 9640"
        << "open joy1,open mouse1,open modes0,closed slots:refill,open hexbus:uncheck,closed kb:off bios";
    // Same as the Geneve above but for the missing boot ROM box.
    QTest::newRow("GenMod")
        << "Myarc Geneve 9640 (GenMod)"
        << "open joy1,open mouse1,open modes0,closed slots:refill,open hexbus:uncheck,closed kb:off";
}

void TestMachineCatalogue::systemLayouts() {
    QFETCH(QString, system);
    QFETCH(QString, layout);
    const machine::SystemLayout l = machine::systemLayout(machine::systemByDisplay(system));
    const auto open = [](bool on) { return on ? QStringLiteral(",open") : QString(); };
    // Indexed by the value of the keyboard mode, so the order must follow the enumeration; a new
    // mode needs its word here.
    const char *keyboard[] = {"off", "emulated", "natural"};
    // Each arg() replaces the lowest marker still left, so the calls have to stay in the order of
    // the markers. %10 to %12 are read as two-digit markers, not as %1 and a digit.
    QString said = QStringLiteral("%1 joy%2%3 mouse%4%5 modes%6%7 slots:%8,%9 hexbus:%10,%11 kb:%12")
                       .arg(l.chosen ? "open" : "closed")
                       .arg(l.joystickItems.size())
                       .arg(open(l.joystickEnabled))
                       .arg(l.mouseItems.size())
                       .arg(open(l.mouseEnabled))
                       .arg(l.refillCartridgeModes ? QString::number(l.cartridgeModes.size()) : QStringLiteral("-"))
                       .arg(l.refillCartridgeModes ? (l.cartridgePort ? ",open" : ",closed") : "")
                       .arg(l.refillSlots ? "refill" : "keep")
                       .arg(l.slotsEnabled ? "open" : "closed")
                       .arg(l.keepHexbusChecks ? "keep" : "uncheck")
                       .arg(l.hexbusFloppyEnabled ? "open" : "closed")
                       .arg(keyboard[int(l.keyboard)]);
    if (l.bootRomBox)
        said += " bios";
    QCOMPARE(said, layout);
}

// Runs on a QCoreApplication, which is enough for QProcess and needs no display.
QTEST_GUILESS_MAIN(TestMachineCatalogue)
#include "test_machine_catalogue.moc"
