// The window with each MAME a user may have: Debian 12's 0.251 and, in chroots that make test builds, Debian
// 13's 0.276 and unstable's (0.289 when written). Each learns from the MAME it runs what that MAME calls the
// cards and boot ROMs, and each MAME judges the commands: without ROM files status 2 means it accepted every
// option.
#include "emulator/failure_facts.h"
#include "emulator/preflight.h"
#include "emulator/verdict.h"
#include "launch/builder.h"
#include "launch/outcome.h"
#include "live/running_machine.h"
#include "machine/catalogue.h"
#include "machine/tipi.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/scoped_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using testing::TestProgram;

namespace {

const QString ti994a = QStringLiteral("TI-99/4A Home Computer US");
const QString ti998 = QStringLiteral("TI-99/8 Home Computer US");
const QString evpcSystem = QStringLiteral("TI-99/4A With EVPC US");
const QString geneve = QStringLiteral("Myarc Geneve 9640");
const QString speech = QStringLiteral("TI-99 Speech Synthesizer Adapter Card");
const QString sid = QStringLiteral("SID Master 99");
const QString hfdc = QStringLiteral("Myarc Hard/Floppy Disk Controller Card");
const QString evpc = QStringLiteral("SNUG Enhanced Video Processor Card");

// The MAMEs by the name of their row; a peer that could not be built says why.
QString peerExecutable(const QString &suite) {
    return QStringLiteral(BRAMBIX_MAME_PEERS "/bin/mame-") + suite;
}
const QStringList mames = {QStringLiteral("/usr/games/mame"), peerExecutable(QStringLiteral("trixie")),
                           peerExecutable(QStringLiteral("sid"))};
const QStringList rows = {QStringLiteral("Debian 12"), QStringLiteral("Debian 13"), QStringLiteral("Debian unstable")};

QString whyMissing(const QString &executable) {
    if (QFileInfo(executable).isExecutable())
        return {};
    QFile reason(executable.section(QLatin1Char('/'), 0, -3) + QLatin1Char('/') +
                 executable.section(QLatin1String("mame-"), -1) + QStringLiteral(".failed"));
    return reason.open(QIODevice::ReadOnly)
               ? QStringLiteral("%1 could not be built: %2").arg(executable, QString::fromUtf8(reason.readAll()))
               : QStringLiteral("%1 is missing: make test builds it as root").arg(executable);
}

void addMameRows() {
    QTest::addColumn<QString>("mame");
    for (int i = 0; i < mames.size(); ++i)
        QTest::newRow(qPrintable(rows[i])) << mames[i];
}

// No display and no sound device here: the drivers that need neither, as a user's desktop would give.
QProcessEnvironment judgeEnvironment(const QString &home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("HOME"), home);
    return env;
}

struct Verdict {
    int status = -1;
    QByteArray output;
};

// The arguments (the program first) as the emulator takes them, in an empty folder, its ini files unread.
Verdict judge(const QStringList &arguments) {
    QTemporaryDir folder;
    QProcess process;
    process.setProcessEnvironment(judgeEnvironment(folder.path()));
    process.setWorkingDirectory(folder.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(arguments.first(), arguments.mid(1) << QStringLiteral("-noreadconfig"));
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitCode(), process.readAll()};
}

QString versionOf(const QString &mame) {
    // Debian's later MAME copies its ini files into the home folder first: one of its own.
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(judgeEnvironment(home.path()));
    process.start(mame, {QStringLiteral("-version")});
    process.waitForFinished(60000);
    return QString::fromLocal8Bit(process.readAll()).section(QLatin1Char(' '), 0, 0).trimmed();
}

// The real window, its waited runs (the questions to MAME) real and its starts recorded, in a home folder of
// its own: the ROM path MAME reads begins there.
struct VersionProgram : TestProgram {
    explicit VersionProgram(const QString &mame) : home("HOME", QFile::encodeName(homeFolder.path())) {
        processes.onRun = [](const host::ProcessSpec &spec) {
            return host::realServices().processes->run(spec, 120000);
        };
        start();
        QDir().mkpath(path("emu"));
        testing::putInForce(*window, &host::Settings::mmdir, path("emu"));
        testing::putInForce(*window, &host::Settings::mexec, mame);
    }
    QComboBox *combo(const QString &name) { return widget<QComboBox>(name); }
    QComboBox *slot(int n) { return combo(QStringLiteral("comboslot%1").arg(n)); }
    launch::BuiltCommand built() { return window->commandPreview(); }
    QStandardItem *item(int slotNumber, const QString &card) {
        auto *model = qobject_cast<QStandardItemModel *>(slot(slotNumber)->model());
        const int row = slot(slotNumber)->findText(card);
        return model && row >= 0 ? model->item(row) : nullptr;
    }

    QTemporaryDir homeFolder;
    testing::ScopedEnv home;
};

bool lacksCards(const QString &version) {
    // Releases after 0.251 renamed the speech card and dropped the Geneve's SID card.
    return version != QLatin1String("0.251");
}

} // namespace

class EmulatorVersions : public QObject {
    Q_OBJECT

private slots:
    // The speech card by this MAME's name in every system with an expansion box, the Geneve's SID card
    // disabled with its reason where this MAME lacks it, and each command accepted by the MAME it was made for.
    void cardsByThisMamesNames_data() { addMameRows(); }
    void cardsByThisMamesNames() {
        QFETCH(QString, mame);
        const QString missing = whyMissing(mame);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        const QString version = versionOf(mame);
        VersionProgram p(mame);

        QVERIFY(testing::pick(p.combo("comborom"), ti994a));
        QVERIFY(testing::pick(p.slot(3), speech));
        const QStringList args = p.built().command.arguments();
        const QString name = args.value(args.indexOf("-ioport:peb:slot3") + 1);
        QCOMPARE(name, lacksCards(version) ? QString("speechadapter") : QString("speech"));
        const Verdict accepted = judge(args);
        QVERIFY2(accepted.status == 2, accepted.output.constData());

        QVERIFY(testing::pick(p.combo("comborom"), geneve));
        QStandardItem *item = p.item(3, sid);
        QVERIFY(item);
        QCOMPARE(item->isEnabled(), !lacksCards(version));
        QCOMPARE(item->toolTip(), lacksCards(version) ? "not in MAME " + version : QString());
        QVERIFY(p.item(3, speech)->isEnabled());
        QVERIFY(p.dialogs.problems().isEmpty());
    }

    // The form holds the hardware, not MAME's names: a favorite saved with one MAME loads and starts the same
    // machine with another, and a card the other lacks is named and left out, not dropped unsaid.
    void favoritesCarryOverBetweenMames_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("0.251 to unstable") << mames[0] << mames[2];
        QTest::newRow("unstable to 0.251") << mames[2] << mames[0];
        QTest::newRow("0.251 to Debian 13") << mames[0] << mames[1];
    }
    void favoritesCarryOverBetweenMames() {
        QFETCH(QString, saved);
        QFETCH(QString, loaded);
        for (const QString &mame : {saved, loaded}) {
            const QString missing = whyMissing(mame);
            QVERIFY2(missing.isEmpty(), qPrintable(missing));
        }
        QByteArray favorite;
        {
            VersionProgram p(saved);
            QVERIFY(testing::pick(p.combo("comborom"), geneve));
            QVERIFY(testing::pick(p.combo("combobiosv"), "Geneve Boot ROM 2.00 (2021)"));
            QVERIFY(testing::pick(p.slot(3), sid));
            QVERIFY(testing::pick(p.slot(4), speech));
            favorite = p.window->favorites().favoriteText();
        }
        const QString version = versionOf(loaded);
        VersionProgram p(loaded);
        QVERIFY(p.writeFile("favorites/fav1.xml", favorite));
        p.window->favorites().quickLoad(1);
        QVERIFY(testing::settle(p.window.get()));
        QCOMPARE(p.slot(3)->currentText(), sid);
        QCOMPARE(p.slot(4)->currentText(), speech);
        const launch::BuiltCommand built = p.built();
        const QStringList args = built.command.arguments();
        QCOMPARE(args.mid(1, 3), (QStringList{"geneve", "-bios", "2.00"}));
        QCOMPARE(args.value(args.indexOf("-peb:slot4") + 1),
                 lacksCards(version) ? QString("speechadapter") : QString("speech"));
        QCOMPARE(args.contains("-peb:slot3"), !lacksCards(version));
        if (lacksCards(version)) {
            QCOMPARE(p.dialogs.boxes.size(), 1);
            QCOMPARE(p.dialogs.boxes[0].text, "fav1.xml: the SID Master 99 in slot 3 is not in MAME " + version +
                                                  ", so it is left out of the command.");
            // Launch says so again before the start; "Launch Anyway" starts the command without the card.
            p.dialogs.choiceAnswers << 0;
            testing::click(p.widget<QPushButton>("buttonlaunch"));
            QVERIFY2(p.dialogs.boxes.last().text.contains("The command leaves out what this MAME lacks: the SID "
                                                          "Master 99 in slot 3 is not in MAME " +
                                                          version + "."),
                     qPrintable(p.dialogs.boxes.last().text));
            QVERIFY(!p.processes.calls.isEmpty() && p.processes.calls.last().detached);
            QCOMPARE(p.processes.calls.last().spec.arguments, live::withScript(args.mid(1) << "-verbose", p.path()));
        } else {
            QVERIFY(p.dialogs.boxes.isEmpty());
        }
        const Verdict accepted = judge(args);
        QVERIFY2(accepted.status == 2, accepted.output.constData());
        QVERIFY(p.dialogs.problems().isEmpty());
    }

    // Each boot ROM by the BIOS set name this MAME lists: accepted, none replaced by MAME's default.
    void geneveBootRomsByName_data() { addMameRows(); }
    void geneveBootRomsByName() {
        QFETCH(QString, mame);
        const QString missing = whyMissing(mame);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        VersionProgram p(mame);
        QVERIFY(testing::pick(p.combo("comborom"), geneve));
        const QStringList names = {"0.98", "1.00", "2.00"};
        for (int i = 0; i < names.size(); ++i) {
            p.combo("combobiosv")->setCurrentIndex(i);
            const QStringList args = p.built().command.arguments();
            QCOMPARE(args.mid(1, 3), (QStringList{"geneve", "-bios", names[i]}));
            const Verdict accepted = judge(args);
            QVERIFY2(accepted.status == 2, accepted.output.constData());
            QVERIFY2(!accepted.output.contains("BIOS"), accepted.output.constData());
        }
    }

    // The check names the ROM set of every card and device with the part of the form that adds it, whatever
    // the release lists besides: the HFDC, the speech card (on later releases its synthesizer behind the
    // adapter), the Hexbus floppy unit and the EVPC.
    void checkNamesEachCardsSet_data() { addMameRows(); }
    void checkNamesEachCardsSet() {
        QFETCH(QString, mame);
        const QString missing = whyMissing(mame);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        VersionProgram p(mame);

        QVERIFY(testing::pick(p.combo("comborom"), ti998));
        QVERIFY(testing::pick(p.slot(3), speech));
        QVERIFY(testing::pick(p.slot(8), hfdc));
        p.widget<QCheckBox>("checkBoxhexbusfloppy")->setChecked(true);
        QVERIFY(p.built().command.arguments().contains("hx5102"));
        p.dialogs.choiceAnswers << 0; // OK in the box that offers "Find ROM Sets..."
        testing::click(p.widget<QPushButton>("buttoncheck"));
        QCOMPARE(p.dialogs.boxes.size(), 1);
        const QString text = p.dialogs.boxes[0].text;
        for (const QString &part :
             {QString("The ROM set 'ti99_8' of the TI-99/8 Home Computer US is missing"),
              QString("The ROM set 'ti99_hfdc' of the Myarc Hard/Floppy Disk Controller Card in slot 8 is missing"),
              QString("The ROM set 'ti99_speech' of the TI-99 Speech Synthesizer Adapter Card in slot 3 is missing"),
              QString("The ROM set 'ti_hx5102' of the Hexbus floppy drive unit is missing")})
            QVERIFY2(text.contains(part), qPrintable(text));

        p.dialogs.clear();
        QVERIFY(testing::pick(p.combo("comborom"), evpcSystem));
        QVERIFY(testing::pick(p.slot(2), evpc));
        p.dialogs.choiceAnswers << 0;
        testing::click(p.widget<QPushButton>("buttoncheck"));
        QCOMPARE(p.dialogs.boxes.size(), 1);
        QVERIFY2(p.dialogs.boxes[0].text.contains(
                     "The ROM set 'ti99_evpc' of the SNUG Enhanced Video Processor Card in slot 2 is missing"),
                 qPrintable(p.dialogs.boxes[0].text));
        QVERIFY(p.dialogs.problems().isEmpty());
    }

    // A command made without asking this MAME (an exported script, an old favorite's command): each refused
    // card is named with the name the same slot gives it now, and the failure's explanation still lists what
    // the slot offers when MAME refuses two cards.
    void refusedCardsPointToTheirNewName() {
        const QString mame = mames[2];
        const QString missing = whyMissing(mame);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QTemporaryDir home, folder;
        const testing::ScopedEnv env("HOME", QFile::encodeName(home.path()));
        using cmdline::Origin;
        using cmdline::Piece;
        cmdline::Command command;
        command.add(Piece(Origin::Program).word(QString(), mame, mame));
        command.add(Piece(Origin::System).arg("ti99_4a"));
        command.add(Piece(Origin::ExpansionBox).arg("-ioport").arg("peb"));
        for (int n : {3, 4})
            command.add(Piece(Origin::Slot, n, speech).arg(QStringLiteral("-ioport:peb:slot%1").arg(n)).arg("speech"));

        testing::FakeProcesses processes;
        processes.forward = host::realServices().processes;
        emulator::Mame asked(processes, mame, folder.path());
        const emulator::Facts facts = emulator::gatherFacts(asked, command);
        const QString text = emulator::problemsText(emulator::preflight(command, facts, ti994a));
        for (int n : {3, 4})
            QVERIFY2(text.contains(QStringLiteral("has no card 'speech' for slot %1 of the TI-99/4A Home Computer US, "
                                                  "which the %2 in slot %1 asks for.")
                                       .arg(n)
                                       .arg(speech)),
                     qPrintable(text));
        QCOMPARE(text.count("The same slot offers a card of that name as \"speechadapter\""), 2);

        launch::Failure failure;
        failure.kind = launch::FailureKind::UnknownSlotOption;
        failure.slot = "ioport:peb:slot3";
        failure.slotOption = "speech";
        const launch::EmulatorFacts explained = emulator::emulatorFacts(failure, command, processes, folder.path());
        QVERIFY(explained.slotOffers.contains({"speechadapter", "TI-99 Speech synthesizer adapter card"}));
    }

    // Each release's hard disk drives as it names them, asked with the controllers in their slots: the IDE
    // card's two connectors, the HFDC's three, the SCSI bus's seven IDs where there is a SCSI card, and the
    // name its hard disk media are numbered by.
    void hardDiskDrivesLearned_data() {
        QTest::addColumn<QString>("mame");
        for (int i = 0; i < mames.size(); ++i)
            QTest::newRow(qPrintable(rows[i])) << mames[i];
        QTest::newRow("Debian 11") << peerExecutable(QStringLiteral("bullseye"));
    }
    void hardDiskDrivesLearned() {
        QFETCH(QString, mame);
        const QString missing = whyMissing(mame);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        VersionProgram p(mame);
        QVERIFY(testing::pick(p.combo("comborom"), ti994a));
        emulator::CheckRequest request;
        request.form = p.window->configuration();
        request.executable = mame;
        request.folder = p.path("emu");
        const machine::EmulatorOffers offers = emulator::learnFormOffers(p.processes, request);
        const QString form = request.form.srom;
        const machine::HardDiskDrives ide = machine::hardDiskDrives(form, 7, machine::ideCard, offers);
        QCOMPARE(ide.connectors, (QStringList{"ioport:peb:slot7:ide:ata:0", "ioport:peb:slot7:ide:ata:1"}));
        QCOMPARE(ide.device, QString("hdd"));
        const machine::HardDiskDrives hfdcDrives = machine::hardDiskDrives(form, 8, machine::hfdcCard, offers);
        QCOMPARE(hfdcDrives.connectors.size(), 3);
        QCOMPARE(hfdcDrives.connectors.last(), QString("ioport:peb:slot8:hfdc:h3"));
        QCOMPARE(hfdcDrives.device, QString("generic"));
        QVERIFY(offers.slotOptions.contains("ioport:peb:slot8:hfdc:h3"));
        if (machine::cardOption(form, 7, machine::scsiCard, offers).lacking) {
            QCOMPARE(machine::hardDiskDrives(form, 7, machine::scsiCard, offers).connectors, QStringList());
        } else {
            const machine::HardDiskDrives scsi = machine::hardDiskDrives(form, 7, machine::scsiCard, offers);
            QCOMPARE(scsi.connectors.size(), 7);
            QCOMPARE(scsi.connectors.value(3), QString("ioport:peb:slot7:whtscsi:scsibus:3"));
            QCOMPARE(scsi.device, QString("harddisk"));
        }
        QCOMPARE(offers.hardDiskMedium, QString("hard"));
        QVERIFY(p.dialogs.problems().isEmpty());
    }

    // 0.228 has no TIPI card. Chosen, then given a named host (the step that writes the card's piece anew),
    // it stays on the form and out of the command; Check and Launch each say so, and the launch asks nothing
    // about a TIPI that the command does not reach.
    void tipiHostStepOn0228LeavesTheCardOut() {
        const QString mame = peerExecutable(QStringLiteral("bullseye"));
        const QString missing = whyMissing(mame);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        VersionProgram p(mame);
        QVERIFY(testing::pick(p.combo("comborom"), ti994a));
        QVERIFY(testing::choose(p.slot(3), "TIPI Card"));
        testing::click(p.widget<QRadioButton>("radiobuttonrpi"));
        p.widget<QLineEdit>("lineEdittipihost")->setText("tipi.local");
        QVERIFY(testing::settle(p.window.get()));
        QCOMPARE(p.window->formState().tipiStep[3], machine::TipiStep::HostChange);
        const QStringList args = p.built().command.arguments();
        QVERIFY2(!args.contains("-ioport:peb:slot3") && !args.contains("tipi"), qPrintable(args.join(' ')));

        const QString note =
            "The command leaves out what this MAME lacks: the TIPI Card in slot 3 is not in MAME 0.228.";
        p.dialogs.choiceAnswers << 0; // OK in the box that offers "Find ROM Sets..."
        testing::click(p.widget<QPushButton>("buttoncheck"));
        QCOMPARE(p.dialogs.boxes.size(), 1);
        QVERIFY2(p.dialogs.boxes[0].text.contains(note), qPrintable(p.dialogs.boxes[0].text));

        p.dialogs.choiceAnswers << 0; // Launch Anyway; no TIPI question follows
        testing::click(p.widget<QPushButton>("buttonlaunch"));
        QCOMPARE(p.dialogs.boxes.size(), 2);
        QVERIFY2(p.dialogs.boxes[1].text.contains(note), qPrintable(p.dialogs.boxes[1].text));
        const QList<testing::FakeProcesses::Call> calls = p.processes.callsNow();
        QVERIFY(!calls.isEmpty() && calls.last().detached);
        // The running machine's script comes last, after the command.
        const QStringList started = calls.last().spec.arguments;
        QCOMPARE(started.value(started.size() - 2), QString("-autoboot_script"));
        QCOMPARE(started.mid(0, started.size() - 2), args.mid(1) << "-verbose");
        QVERIFY2(p.dialogs.problems().isEmpty(), qPrintable(p.dialogs.problems().join('\n')));
    }

    // A favorite saved with 0.251 holding a TIPI card on a named host: loaded with 0.228, whose favorite load
    // sets the connection and host anew, the card is named in the load's note and left out of the command.
    void tipiFavoriteLoadedOn0228() {
        const QString bullseye = peerExecutable(QStringLiteral("bullseye"));
        for (const QString &mame : {mames[0], bullseye}) {
            const QString missing = whyMissing(mame);
            QVERIFY2(missing.isEmpty(), qPrintable(missing));
        }
        QByteArray favorite;
        {
            VersionProgram p(mames[0]);
            QVERIFY(testing::pick(p.combo("comborom"), ti994a));
            QVERIFY(testing::choose(p.slot(4), "TIPI Card"));
            testing::click(p.widget<QRadioButton>("radiobuttonrpi"));
            p.widget<QLineEdit>("lineEdittipihost")->setText("tipi.local");
            QVERIFY(testing::settle(p.window.get()));
            QVERIFY(p.built().command.arguments().contains("rpi.tipi.local"));
            favorite = p.window->favorites().favoriteText();
        }
        VersionProgram p(bullseye);
        QVERIFY(p.writeFile("favorites/fav1.xml", favorite));
        p.window->favorites().quickLoad(1);
        QVERIFY(testing::settle(p.window.get()));
        QCOMPARE(p.slot(4)->currentText(), QString("TIPI Card"));
        QCOMPARE(p.widget<QLineEdit>("lineEdittipihost")->text(), QString("tipi.local"));
        QCOMPARE(p.dialogs.boxes.size(), 1);
        QCOMPARE(p.dialogs.boxes[0].text,
                 QString("fav1.xml: the TIPI Card in slot 4 is not in MAME 0.228, so it is left out of the command."));
        const QStringList args = p.built().command.arguments();
        QVERIFY2(!args.contains("-ioport:peb:slot4") && !args.contains("tipi"), qPrintable(args.join(' ')));
        QVERIFY(p.dialogs.problems().isEmpty());
    }

    // 0.228 has no Geneve boot ROM 2.00: its item is marked as a card this MAME lacks, and chosen (as a
    // favorite may choose it) it is left out and told, so MAME starts its own default rather than replacing it.
    void bootRomThis0228LacksIsLeftOut() {
        const QString mame = peerExecutable(QStringLiteral("bullseye"));
        const QString missing = whyMissing(mame);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        VersionProgram p(mame);
        QVERIFY(testing::pick(p.combo("comborom"), geneve));
        auto *model = qobject_cast<QStandardItemModel *>(p.combo("combobiosv")->model());
        QVERIFY(model && model->rowCount() == 3);
        QVERIFY(model->item(1)->isEnabled());
        QVERIFY(!model->item(2)->isEnabled());
        QCOMPARE(model->item(2)->toolTip(), QString("not in MAME 0.228"));
        p.combo("combobiosv")->setCurrentIndex(1);
        QCOMPARE(p.built().command.arguments().mid(1, 3), (QStringList{"geneve", "-bios", "1.00"}));
        p.combo("combobiosv")->setCurrentIndex(2);
        const launch::BuiltCommand built = p.built();
        QCOMPARE(built.command.arguments().value(1), QString("geneve"));
        QVERIFY(!built.command.arguments().contains("-bios"));
        p.dialogs.choiceAnswers << 0;
        testing::click(p.widget<QPushButton>("buttoncheck"));
        QCOMPARE(p.dialogs.boxes.size(), 1);
        QVERIFY2(p.dialogs.boxes[0].text.contains("The command leaves out what this MAME lacks: the Geneve Boot ROM "
                                                  "2.00 (2021) is not in MAME 0.228."),
                 qPrintable(p.dialogs.boxes[0].text));
        QVERIFY(p.dialogs.problems().isEmpty());
    }

    // Without a display, later releases end with status 255 before their ROM check: the box says what is
    // wrong and what to do, from MAME's own words.
    void missingDisplayExplained() {
        const QString mame = mames[2];
        const QString missing = whyMissing(mame);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        testing::ScopedEnv noDisplay;
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
            noDisplay.unset(name);
        VersionProgram p(mame);
        p.processes.forward = host::realServices().processes;
        QVERIFY(testing::pick(p.combo("comborom"), ti994a));
        p.dialogs.choiceAnswers << 0 << 0; // "Launch Anyway" past the missing ROM sets, "OK" after the end
        testing::click(p.widget<QPushButton>("buttonlaunch"));
        QTRY_VERIFY_WITH_TIMEOUT(p.dialogs.boxes.size() == 2, 60000);
        const QString text = p.dialogs.boxes.last().text;
        QVERIFY2(text.startsWith("MAME cannot start the TI-99/4A Home Computer US: it found no display to open its "
                                 "window on (SDL: No available video device)."),
                 qPrintable(text));
        QVERIFY(text.contains("DISPLAY or WAYLAND_DISPLAY"));
        QTRY_VERIFY_WITH_TIMEOUT(p.window->statusBar()->currentMessage().endsWith(": no display for its window"),
                                 10000);
        QVERIFY(p.dialogs.problems().isEmpty());
    }
};

QTEST_MAIN(EmulatorVersions)
#include "test_emulator_versions.moc"
