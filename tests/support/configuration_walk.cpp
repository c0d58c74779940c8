/*
 * Steps one real window through a long table of configurations and calls back after each, with a
 * label that names it. The preparation puts the settings in force and writes the image and
 * cartridge files that the walk later types into the form, so the names on both sides have to
 * agree. The walk first tries single cards slot by slot and then hand-picked combinations. All of
 * it shares the same window, so a choice stays until a later step changes it, and cards are chosen
 * before the rows that depend on them are filled.
 */
#include "support/configuration_walk.h"

#include "ui_brambix.h"
#include "ui_hard_disks_page.h"
#include "ui_media_page.h"
#include "ui_options_page.h"
#include "ui_settings_page.h"
#include "ui_system_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "support/form_driver.h"
#include "support/test_files.h"

namespace testing {

namespace {

// The state of one walk: the program and its window are borrowed and must outlive it, while the
// callback is held as a copy.
struct Walk {
    TestProgram &program;
    Main *window;
    std::function<void(const QString &)> launch;

    QComboBox *combo(const QString &name) { return program.widget<QComboBox>(name); }
    void choose(const QString &combo, const QString &text);
    void chooseSystem(int index);
    // Puts image names and paths into every open drive and disk row.
    void fillOpenRows();
    void eachCardInEachSlot();
    void combinations();
};

// A failed check leaves only this method: the test is marked as failed, but the walk goes on with
// the card that was chosen before.
void Walk::choose(const QString &name, const QString &text) {
    QVERIFY2(testing::pick(combo(name), text), qPrintable(name + " offers no " + text));
}

void Walk::chooseSystem(int index) {
    // Slot 8 is emptied and entry 0 chosen first, because a combo box tells of a change only when
    // its index differs. Without the detour, choosing the system that is already current would not
    // run the form's reaction to a new system.
    combo("comboslot8")->setCurrentIndex(0);
    combo("comborom")->setCurrentIndex(0);
    combo("comborom")->setCurrentIndex(index);
}

void Walk::fillOpenRows() {
    // The search below finds only widgets that exist already, so the pages are made before any row
    // is looked up.
    makePages(*window);
    Ui::Main *ui = window->form();
    const QList<QLineEdit *> drives{testing::mediaPage(ui)->lineEditdsk1, testing::mediaPage(ui)->lineEditdsk2,
                                    testing::mediaPage(ui)->lineEditdsk3, testing::mediaPage(ui)->lineEditdsk4};
    // Drives get bare names, drive 1 "disk 1.dsk", which have to be found through the disk folder.
    // A disabled row is left with the text it has.
    for (int i = 0; i < drives.size(); ++i) {
        if (drives[i]->isEnabled())
            drives[i]->setText(QStringLiteral("disk %1.dsk").arg(i + 1));
    }
    // Hard disk rows are recognized by the start of their object name, which also names the image:
    // the row lineEditscsi3 gets the full path of "my disks/lineEditscsi3.chd". A new kind of row
    // needs its prefix here and its files in prepareWalk().
    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        const QString name = edit->objectName();
        const bool disk =
            name.startsWith("lineEdithd") || name.startsWith("lineEditidehd") || name.startsWith("lineEditscsi");
        if (disk && edit->isEnabled())
            edit->setText(program.path("my disks/") + name + QStringLiteral(".chd"));
    }
}

void Walk::eachCardInEachSlot() {
    QComboBox *rom = combo("comborom");
    // Entry 0 is passed over, as chooseSystem() uses it for the step between two systems.
    for (int system = 1; system < rom->count(); ++system) {
        chooseSystem(system);
        const QString name = rom->itemText(system);
        launch(name);
        if (combo("combobiosv")->isEnabled()) {
            // The plain launch above has the boot ROM the system came up with; this loop then
            // launches with each one offered, the first included. The last one is left chosen for
            // the slots below.
            for (int bios = 0; bios < combo("combobiosv")->count(); ++bios) {
                combo("combobiosv")->setCurrentIndex(bios);
                launch(name + QStringLiteral(", boot ROM %1").arg(bios));
            }
        }
        for (int slot = 2; slot <= 8; ++slot) {
            QComboBox *c = combo(QStringLiteral("comboslot%1").arg(slot));
            // A disabled slot is not open to the user on this system, so its cards are not tried.
            if (!c->isEnabled())
                continue;
            for (int card = 1; card < c->count(); ++card) {
                c->setCurrentIndex(card);
                // Filled after the card is in, since only enabled rows get a text and the card can
                // decide which rows those are.
                fillOpenRows();
                launch(QStringLiteral("%1, slot %2 %3").arg(name).arg(slot).arg(c->itemText(card)));
                // Back to the first entry, so a card does not stay behind in its slot while the
                // next slot is tried: a launch for slot 3 has no card left over from the loop over
                // slot 2.
                c->setCurrentIndex(0);
            }
        }
    }
}

void Walk::combinations() {
    Ui::Main *ui = window->form();
    auto system = [&](const QString &text) {
        // A name the list lacks gives index -1 and an empty current text, which the comparison
        // reports. It leaves only this lambda, so the combinations that follow still run.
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
        // Emptying the first row of each card leaves a gap in front of the disks that remain: IDE
        // has only row 2, HFDC rows 2 and 3. The launch after the next clear has the IDE card with
        // no disk at all, while the HFDC disks stay.
        testing::hardDisksPage(ui)->lineEditidehd1->clear();
        testing::hardDisksPage(ui)->lineEdithd1->clear();
        launch(QStringLiteral("%1, IDE disk 2, HFDC disks 2 and 3").arg(text));
        testing::hardDisksPage(ui)->lineEditidehd2->clear();
        launch(QStringLiteral("%1, IDE card without disks, HFDC disks 2 and 3").arg(text));
    }
    for (const char *text : {"TI-99/4A Home Computer EU", "TI-99/4A With EVPC US"}) {
        system(text);
        // Looked up by hand instead of with choose(), which would fail the test: a system whose
        // slot 7 does not offer this adapter is passed over.
        const int scsi = combo("comboslot7")->findText("Western Horizon Tech SCSI host adapter");
        if (scsi < 0)
            continue;
        choose("comboslot8", "Myarc Hard/Floppy Disk Controller Card");
        combo("comboslot7")->setCurrentIndex(scsi);
        // Single rows are set here, as fillOpenRows() would put an image into every enabled disk
        // row and the case of one ID could not be made.
        testing::hardDisksPage(ui)->lineEditscsi3->setText(program.path("my disks/scsi 3.chd"));
        launch(QStringLiteral("%1, SCSI ID 3 alone").arg(text));
        testing::hardDisksPage(ui)->lineEditscsi0->setText(program.path("my disks/scsi 0.chd"));
        testing::hardDisksPage(ui)->lineEditscsi6->setText(program.path("my disks/scsi 6.chd"));
        testing::hardDisksPage(ui)->lineEdithd1->setText(program.path("my disks/hfdc 1.chd"));
        launch(QStringLiteral("%1, SCSI IDs 0, 3, 6 and HFDC disk 1").arg(text));
    }

    // Floppy controllers with drive types other than the default, and the Hexbus drives beside them.
    system("TI-99/4A Home Computer US");
    for (const char *card : {"Myarc Hard/Floppy Disk Controller Card", "CorComp Disk Controller Card",
                             "SNUG BwG Floppy Disk Controller Card"}) {
        choose("comboslot8", card);
        fillOpenRows();
        // The images stay in their rows while the types change. All four drives take the same
        // index in a pass, and the label names the type by the text of drive 1.
        for (int type = 0; type < testing::mediaPage(ui)->combodsk1->count(); ++type) {
            for (QComboBox *drive : {testing::mediaPage(ui)->combodsk1, testing::mediaPage(ui)->combodsk2,
                                     testing::mediaPage(ui)->combodsk3, testing::mediaPage(ui)->combodsk4})
                drive->setCurrentIndex(type);
            launch(QStringLiteral("%1, drive type %2").arg(card, testing::mediaPage(ui)->combodsk1->currentText()));
        }
    }
    for (const char *text : {"TI-99/8 Home Computer US", "TI-99/8 Home Computer EU"}) {
        system(text);
        // Checked before the rows are filled, so that drive rows opened by the box get their
        // images too.
        testing::systemPage(ui)->checkBoxhexbusfloppy->setChecked(true);
        fillOpenRows();
        launch(QStringLiteral("%1, Hexbus drives 1 and 2").arg(text));
        // With row 1 empty and row 2 still filled, the second drive is launched without the first.
        testing::mediaPage(ui)->lineEditdsk1->clear();
        launch(QStringLiteral("%1, Hexbus drive 2").arg(text));
        for (const char *card : {"TI-99 Standard DS/SD Disk Controller Card", "CorComp Disk Controller Card",
                                 "Myarc Hard/Floppy Disk Controller Card"}) {
            choose("comboslot8", card);
            // Also puts back the image of drive 1, which the launch before this card had cleared.
            fillOpenRows();
            launch(QStringLiteral("%1, Hexbus and %2").arg(text, card));
            testing::mediaPage(ui)->lineEditdsk1->clear();
            launch(QStringLiteral("%1, Hexbus and %2, drive 2 only").arg(text, card));
        }
        // Unchecking the box empties the type lists of drives 1 and 2; the controller keeps them.
        fillOpenRows();
        testing::systemPage(ui)->checkBoxhexbusfloppy->setChecked(false);
        launch(QStringLiteral("%1, Hexbus unchecked beside a controller").arg(text));
    }
    for (const char *text : {"TI-99/2 BASIC Computer (24 KiB ROM)", "TI-99/2 BASIC Computer (32 KiB ROM)"}) {
        system(text);
        testing::systemPage(ui)->checkBoxhexbusfloppy->setChecked(true);
        fillOpenRows();
        launch(QStringLiteral("%1, Hexbus drives").arg(text));
        // The window is used further, so the box is cleared before the next system is chosen.
        testing::systemPage(ui)->checkBoxhexbusfloppy->setChecked(false);
    }

    // Cartridges in every port mode, bare names and ".rpk" files, names with blanks.
    for (const char *text : {"TI-99/4A Home Computer US", "TI-99/4 Home Computer EU", "TI-99/8 Home Computer US",
                             "TI-99/4A With EVPC US", "TI-99/4P (aka SGCPU)"}) {
        system(text);
        for (int mode = 0; mode < testing::mediaPage(ui)->combocart->count(); ++mode) {
            // The port mode comes before the names, because it can change which of the four rows
            // are enabled. Row n takes names[n - 1]: with two rows open these are "phm3055" and
            // "Extended Basic.rpk", a bare name and a file name with a blank.
            testing::mediaPage(ui)->combocart->setCurrentIndex(mode);
            const QStringList names{"phm3055", "Extended Basic.rpk", "my game", "parsec.rpk"};
            for (int n = 1; n <= 4; ++n) {
                auto *edit = program.widget<QLineEdit>(QStringLiteral("lineEditcart%1").arg(n));
                if (edit->isEnabled())
                    edit->setText(names[n - 1]);
            }
            launch(QStringLiteral("%1, cartridge port %2").arg(text, testing::mediaPage(ui)->combocart->currentText()));
        }
    }

    // RS232 card with serial bridge and print job; the bridge itself is not the emulator and is left out.
    for (const char *text : {"TI-99/4A Home Computer US", "TI-99/8 Home Computer EU", "Myarc Geneve 9640",
                             "TI-99/4P (aka SGCPU)", "TI-99/4A With EVPC US"}) {
        system(text);
        choose("comboslot3", "TI-99 RS232/PIO Interface Card");
        testing::optionsPage(ui)->checkboxsb->setChecked(true);
        testing::optionsPage(ui)->combosb->setCurrentIndex(1);
        testing::optionsPage(ui)->checkbox_print->setChecked(true);
        launch(QStringLiteral("%1, serial bridge and print job").arg(text));
        // Both options are taken back after the launch, or they would still be checked for the
        // systems and TIPI cards that follow.
        testing::optionsPage(ui)->checkboxsb->setChecked(false);
        testing::optionsPage(ui)->checkbox_print->setChecked(false);
    }

    // TIPI cards in two slots, on this computer and on a named host.
    for (const char *text : {"TI-99/4A Home Computer US", "TI-99/8 Home Computer US", "Myarc Geneve 9640"}) {
        system(text);
        // The same card goes into two slots, so the command has to cope with a double. The host
        // name is set only after the first launch.
        choose("comboslot3", "TIPI Card");
        choose("comboslot5", "TIPI Card");
        launch(QStringLiteral("%1, TIPI cards in slots 3 and 5").arg(text));
        testing::systemPage(ui)->radiobuttonrpi->click();
        testing::systemPage(ui)->lineEdittipihost->setText("tipi.local");
        launch(QStringLiteral("%1, TIPI cards on a named host").arg(text));
    }

    // Window mode, keyboard and UI key.
    system("TI-99/4A Home Computer US");
    // A click on a disabled button does nothing, so the button is enabled first. Window mode and
    // natural keyboard then stay as they are while the UI keys change.
    testing::optionsPage(ui)->radiobuttonwindowed->setEnabled(true);
    testing::optionsPage(ui)->radiobuttonwindowed->click();
    testing::systemPage(ui)->radiobuttonnatkb->click();
    for (int key = 0; key < testing::optionsPage(ui)->combouikey->count(); ++key) {
        testing::optionsPage(ui)->combouikey->setCurrentIndex(key);
        launch(QStringLiteral("windowed, natural keyboard, UI key %1")
                   .arg(testing::optionsPage(ui)->combouikey->currentText()));
    }
}

} // namespace

// Needs a program whose window exists, and has to run before the walk.
void prepareWalk(TestProgram &program, const QString &emulator) {
    QDir().mkpath(program.path("emulator folder"));
    testing::putInForce(*program.window, &host::Settings::mmdir, program.path("emulator folder"));
    testing::putInForce(*program.window, &host::Settings::mexec, emulator);
    program.waits.bridgeDelayMs = 0;
    Ui::Main *ui = program.window->form();
    testing::settingsPage(ui)->lineEdittit->setText(program.path("tool folder"));
    testing::settingsPage(ui)->lineEditcartdir->setText(program.path("my carts"));
    testing::settingsPage(ui)->lineEditdiskdir->setText(program.path("my disks"));
    // The launch refuses media that are not there and asks about hard disks that are no CHD: every image and
    // cartridge file the walk names exists, the floppies of no geometry a check knows, the hard disks CHDs and the
    // cartridges zip archives with a layout.
    for (int n = 1; n <= 4; ++n)
        writeTestFile(program.path(QStringLiteral("my disks/disk %1.dsk").arg(n)), QByteArray());
    // The first four names are those combinations() types by hand, the others the object names
    // that fillOpenRows() turns into file names. A name added to the walk has to be added here as
    // well.
    QStringList hardDisks{"hfdc 1", "scsi 0", "scsi 3", "scsi 6", "lineEditidehd1", "lineEditidehd2"};
    for (int n = 1; n <= 3; ++n)
        hardDisks << QStringLiteral("lineEdithd%1").arg(n);
    for (int id = 0; id <= 6; ++id)
        hardDisks << QStringLiteral("lineEditscsi%1").arg(id);
    for (const QString &name : hardDisks)
        writeTestFile(program.path("my disks/") + name + QStringLiteral(".chd"), emptyChd());
    // Only the two ".rpk" names get a file; "phm3055" and "my game" are typed as bare names and
    // have none here.
    for (const char *name : {"Extended Basic.rpk", "parsec.rpk"})
        writeTestCartridge(program.path("my carts/") + name);
}

void walkConfigurations(TestProgram &program, const std::function<void(const QString &label)> &launch) {
    Walk walk{program, program.window.get(), launch};
    walk.eachCardInEachSlot();
    walk.combinations();
}

} // namespace testing
