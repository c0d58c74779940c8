// Every command the window builds, fed to the real emulator: without ROMs it checks the whole command line
// and ends with status 2 ("required files are missing") when every option is accepted, 3 or 6 when an
// option or slot option is unknown. The commands are built through the real window and the Launch button,
// taken from the process seam as split, and run in parallel in empty temporary working folders.
#include "support/fakes.h"
#include "support/form_driver.h"
#include "ui_brambix.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QtTest>

#include <functional>
#include <initializer_list>
#include <memory>

using testing::TestProgram;

namespace {

const QString mame = QStringLiteral("/usr/games/mame");

struct Run {
    QString label;
    app::ProcessSpec spec;
};

struct Outcome {
    bool started = false;
    int exitCode = -1;
    QByteArray output;
};

// Runs every command with "-noreadconfig" appended, several at once, each in its own empty folder.
QVector<Outcome> runAll(const QList<Run> &runs) {
    QVector<Outcome> outcomes(runs.size());
    const int width = qMax(2, QThread::idealThreadCount());
    int next = 0, running = 0;
    QEventLoop loop;
    std::function<void()> fill = [&] {
        while (running < width && next < runs.size()) {
            const int i = next++;
            auto folder = std::make_shared<QTemporaryDir>();
            auto *process = new QProcess;
            process->setWorkingDirectory(folder->path());
            process->setProcessChannelMode(QProcess::MergedChannels);
            process->setProgram(runs[i].spec.program);
            process->setArguments(runs[i].spec.arguments + QStringList{QStringLiteral("-noreadconfig")});
            auto done = [&, i, process, folder](bool started) {
                outcomes[i].started = started;
                outcomes[i].exitCode = started ? process->exitCode() : -1;
                outcomes[i].output = process->readAll();
                process->deleteLater();
                --running;
                fill();
                if (running == 0)
                    loop.quit();
            };
            QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
                             [done] { done(true); });
            QObject::connect(process, &QProcess::errorOccurred, process, [done](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart)
                    done(false);
            });
            ++running;
            process->start();
        }
    };
    fill();
    if (running > 0)
        loop.exec();
    return outcomes;
}

// The emulator's messages about the command line: options it rejected, and parts it accepted but replaced.
QStringList linesWith(const QByteArray &output, std::initializer_list<const char *> phrases) {
    QStringList found;
    for (const QByteArray &line : output.split('\n')) {
        for (const char *phrase : phrases) {
            if (line.contains(phrase)) {
                found << QString::fromLocal8Bit(line);
                break;
            }
        }
    }
    return found;
}

QStringList rejections(const QByteArray &output) {
    // A value the emulator replaces by its own default is as wrong as one it rejects.
    return linesWith(output, {"unknown option", "Unknown slot option", "Ignoring MAME exception",
                              "Error: ", "invalid BIOS", "reverting to"});
}

} // namespace

class MameCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyCommandIsAccepted();

private:
    // Presses Launch and keeps the emulator call it makes.
    void launch(const QString &label);
    void chooseSystem(int index);
    void eachCardInEachSlot();
    void combinations();
    // Puts image names and paths into every open drive and disk row.
    void fillOpenRows();
    void choose(const QString &combo, const QString &text);
    QComboBox *combo(const QString &name) { return m_program.widget<QComboBox>(name); }

    TestProgram m_program;
    Main *m_window = nullptr;
    QList<Run> m_runs;
};

void MameCommandsTest::initTestCase() {
    QVERIFY2(QFileInfo(mame).isExecutable(), "the emulator is installed by make test");
    m_program.serialPorts.ports = QStringList{"/dev/ttyS0"};
    m_window = &m_program.start();
    QDir().mkpath(m_program.path("emulator folder"));
    LaunchState &s = m_window->state();
    s.mmdir = m_program.path("emulator folder");
    s.mexec = mame;
    m_window->bridgeDelayMs = 0;
    Ui::Main *ui = m_window->form();
    ui->lineEdittit->setText(m_program.path("tool folder"));
    ui->lineEditcartdir->setText(m_program.path("my carts"));
    ui->lineEditdiskdir->setText(m_program.path("my disks"));
}

void MameCommandsTest::launch(const QString &label) {
    for (int n = 3; n <= 6; ++n) {
        if (combo(QStringLiteral("comboslot%1").arg(n))->currentText() == QLatin1String("TIPI Card")) {
            m_program.dialogs.answers << QMessageBox::Yes;
            break;
        }
    }
    m_program.processes.calls.clear();
    QPushButton *button = m_program.widget<QPushButton>("buttonlaunch");
    QVERIFY2(button->isEnabled(), qPrintable(label));
    button->click();
    QVERIFY2(m_program.dialogs.problems().isEmpty(), qPrintable(m_program.dialogs.problems().join('\n')));
    for (const auto &call : m_program.processes.calls) {
        if (call.spec.program == mame)
            m_runs << Run{label + QStringLiteral(": ") + m_window->state().cmd, call.spec};
    }
    QVERIFY2(!m_program.processes.calls.isEmpty() && m_program.processes.calls.last().spec.program == mame,
             qPrintable(label));
}

void MameCommandsTest::choose(const QString &name, const QString &text) {
    QVERIFY2(testing::pick(combo(name), text), qPrintable(name + " offers no " + text));
}

void MameCommandsTest::chooseSystem(int index) {
    combo("comboslot8")->setCurrentIndex(0);
    combo("comborom")->setCurrentIndex(0);
    combo("comborom")->setCurrentIndex(index);
}

void MameCommandsTest::fillOpenRows() {
    Ui::Main *ui = m_window->form();
    const QList<QLineEdit *> drives{ui->lineEditdsk1, ui->lineEditdsk2, ui->lineEditdsk3, ui->lineEditdsk4};
    for (int i = 0; i < drives.size(); ++i) {
        if (drives[i]->isEnabled())
            drives[i]->setText(QStringLiteral("disk %1.dsk").arg(i + 1));
    }
    for (QLineEdit *edit : m_window->findChildren<QLineEdit *>()) {
        const QString name = edit->objectName();
        const bool disk =
            name.startsWith("lineEdithd") || name.startsWith("lineEditidehd") || name.startsWith("lineEditscsi");
        if (disk && edit->isEnabled())
            edit->setText(m_program.path("my disks/") + name + QStringLiteral(".chd"));
    }
}

void MameCommandsTest::eachCardInEachSlot() {
    QComboBox *rom = combo("comborom");
    for (int system = 1; system < rom->count(); ++system) {
        chooseSystem(system);
        const QString name = rom->itemText(system);
        launch(name);
        if (combo("combobiosv")->isEnabled()) {
            for (int bios = 0; bios < combo("combobiosv")->count(); ++bios) {
                combo("combobiosv")->setCurrentIndex(bios);
                launch(name + QStringLiteral(", boot ROM %1").arg(bios));
            }
        }
        for (int slot = 2; slot <= 8; ++slot) {
            QComboBox *c = combo(QStringLiteral("comboslot%1").arg(slot));
            if (!c->isEnabled())
                continue;
            for (int card = 1; card < c->count(); ++card) {
                c->setCurrentIndex(card);
                fillOpenRows();
                launch(QStringLiteral("%1, slot %2 %3").arg(name).arg(slot).arg(c->itemText(card)));
                c->setCurrentIndex(0);
            }
        }
    }
}

void MameCommandsTest::combinations() {
    Ui::Main *ui = m_window->form();
    auto system = [&](const QString &text) {
        chooseSystem(combo("comborom")->findText(text));
        QCOMPARE(combo("comborom")->currentText(), text);
    };

    // Hard disks on every card pairing, numbered in the emulator's device order.
    for (const char *text :
         {"TI-99/4A Home Computer US", "TI-99/4A With EVPC US", "TI-99/4P (aka SGCPU)", "TI-99/8 Home Computer US"}) {
        system(text);
        choose("comboslot8", "Myarc Hard/Floppy Disk Controller Card");
        choose("comboslot7", "Nouspikel IDE Interface Card");
        fillOpenRows();
        launch(QStringLiteral("%1, IDE and HFDC, every disk").arg(text));
        ui->lineEditidehd1->clear();
        ui->lineEdithd1->clear();
        launch(QStringLiteral("%1, IDE disk 2, HFDC disks 2 and 3").arg(text));
        ui->lineEditidehd2->clear();
        launch(QStringLiteral("%1, IDE card without disks, HFDC disks 2 and 3").arg(text));
    }
    for (const char *text : {"TI-99/4A Home Computer EU", "TI-99/4A With EVPC US"}) {
        system(text);
        const int scsi = combo("comboslot7")->findText("Western Horizon Tech SCSI host adapter");
        if (scsi < 0)
            continue;
        choose("comboslot8", "Myarc Hard/Floppy Disk Controller Card");
        combo("comboslot7")->setCurrentIndex(scsi);
        ui->lineEditscsi3->setText(m_program.path("my disks/scsi 3.chd"));
        launch(QStringLiteral("%1, SCSI ID 3 alone").arg(text));
        ui->lineEditscsi0->setText(m_program.path("my disks/scsi 0.chd"));
        ui->lineEditscsi6->setText(m_program.path("my disks/scsi 6.chd"));
        ui->lineEdithd1->setText(m_program.path("my disks/hfdc 1.chd"));
        launch(QStringLiteral("%1, SCSI IDs 0, 3, 6 and HFDC disk 1").arg(text));
    }

    // Floppy controllers with drive types other than the default, and the Hexbus drives beside them.
    system("TI-99/4A Home Computer US");
    for (const char *card : {"Myarc Hard/Floppy Disk Controller Card", "CorComp Disk Controller Card",
                             "SNUG BwG Floppy Disk Controller Card"}) {
        choose("comboslot8", card);
        fillOpenRows();
        for (int type = 0; type < ui->combodsk1->count(); ++type) {
            for (QComboBox *drive : {ui->combodsk1, ui->combodsk2, ui->combodsk3, ui->combodsk4})
                drive->setCurrentIndex(type);
            launch(QStringLiteral("%1, drive type %2").arg(card, ui->combodsk1->currentText()));
        }
    }
    for (const char *text : {"TI-99/8 Home Computer US", "TI-99/8 Home Computer EU"}) {
        system(text);
        ui->checkBoxhexbusfloppy->setChecked(true);
        fillOpenRows();
        launch(QStringLiteral("%1, Hexbus drives 1 and 2").arg(text));
        ui->lineEditdsk1->clear();
        launch(QStringLiteral("%1, Hexbus drive 2").arg(text));
        for (const char *card : {"TI-99 Standard DS/SD Disk Controller Card", "CorComp Disk Controller Card",
                                 "Myarc Hard/Floppy Disk Controller Card"}) {
            choose("comboslot8", card);
            fillOpenRows();
            launch(QStringLiteral("%1, Hexbus and %2").arg(text, card));
            ui->lineEditdsk1->clear();
            launch(QStringLiteral("%1, Hexbus and %2, drive 2 only").arg(text, card));
        }
        // Unchecking the box empties the type lists of drives 1 and 2; the controller keeps them.
        fillOpenRows();
        ui->checkBoxhexbusfloppy->setChecked(false);
        launch(QStringLiteral("%1, Hexbus unchecked beside a controller").arg(text));
    }
    for (const char *text : {"TI-99/2 BASIC Computer (24 KiB ROM)", "TI-99/2 BASIC Computer (32 KiB ROM)"}) {
        system(text);
        ui->checkBoxhexbusfloppy->setChecked(true);
        fillOpenRows();
        launch(QStringLiteral("%1, Hexbus drives").arg(text));
        ui->checkBoxhexbusfloppy->setChecked(false);
    }

    // Cartridges in every port mode, bare names and ".rpk" files, names with blanks.
    for (const char *text : {"TI-99/4A Home Computer US", "TI-99/4 Home Computer EU", "TI-99/8 Home Computer US",
                             "TI-99/4A With EVPC US", "TI-99/4P (aka SGCPU)"}) {
        system(text);
        for (int mode = 0; mode < ui->combocart->count(); ++mode) {
            ui->combocart->setCurrentIndex(mode);
            const QStringList names{"phm3055", "Extended Basic.rpk", "my game", "parsec.rpk"};
            for (int n = 1; n <= 4; ++n) {
                auto *edit = m_program.widget<QLineEdit>(QStringLiteral("lineEditcart%1").arg(n));
                if (edit->isEnabled())
                    edit->setText(names[n - 1]);
            }
            launch(QStringLiteral("%1, cartridge port %2").arg(text, ui->combocart->currentText()));
        }
    }

    // RS232 card with serial bridge and print job; the bridge itself is not the emulator and is left out.
    for (const char *text : {"TI-99/4A Home Computer US", "TI-99/8 Home Computer EU", "Myarc Geneve 9640",
                             "TI-99/4P (aka SGCPU)", "TI-99/4A With EVPC US"}) {
        system(text);
        choose("comboslot3", "TI-99 RS232/PIO Interface Card");
        ui->checkboxsb->setChecked(true);
        ui->combosb->setCurrentIndex(1);
        ui->checkbox_print->setChecked(true);
        launch(QStringLiteral("%1, serial bridge and print job").arg(text));
        ui->checkboxsb->setChecked(false);
        ui->checkbox_print->setChecked(false);
    }

    // TIPI cards in two slots, on this computer and on a named host.
    for (const char *text : {"TI-99/4A Home Computer US", "TI-99/8 Home Computer US", "Myarc Geneve 9640"}) {
        system(text);
        choose("comboslot3", "TIPI Card");
        choose("comboslot5", "TIPI Card");
        launch(QStringLiteral("%1, TIPI cards in slots 3 and 5").arg(text));
        ui->radiobuttonrpi->click();
        ui->lineEdittipihost->setText("tipi.local");
        launch(QStringLiteral("%1, TIPI cards on a named host").arg(text));
    }

    // Window mode, keyboard and UI key.
    system("TI-99/4A Home Computer US");
    ui->radiobuttonwindowed->setEnabled(true);
    ui->radiobuttonwindowed->click();
    ui->radiobuttonnatkb->click();
    for (int key = 0; key < ui->combouikey->count(); ++key) {
        ui->combouikey->setCurrentIndex(key);
        launch(QStringLiteral("windowed, natural keyboard, UI key %1").arg(ui->combouikey->currentText()));
    }
}

void MameCommandsTest::everyCommandIsAccepted() {
    eachCardInEachSlot();
    combinations();
    const QVector<Outcome> outcomes = runAll(m_runs);
    QStringList rejected;
    for (int i = 0; i < m_runs.size(); ++i) {
        const Outcome &o = outcomes[i];
        const QStringList said = rejections(o.output);
        if (!o.started || o.exitCode != 2 || !said.isEmpty())
            rejected << QStringLiteral("%1\n  status %2: %3").arg(m_runs[i].label).arg(o.exitCode).arg(said.join("; "));
    }
    qInfo("%d commands run", static_cast<int>(m_runs.size()));
    QVERIFY2(rejected.isEmpty(), qPrintable(rejected.join("\n")));
}

QTEST_MAIN(MameCommandsTest)
#include "test_mame_commands.moc"
