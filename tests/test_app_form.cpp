// The form: every widget the program uses with its kind, fixed item lists, the File menu, the radio pairs
// and which signals code-driven changes fire.
#include "gui/shared/radio_pair.h"
#include "machine/catalogue.h"
#include "saved/favorite_file.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/form_snapshot.h"
#include "ui_hard_disks_page.h"
#include "ui_media_page.h"
#include "ui_options_page.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

using testing::TestProgram;

namespace {

// name pattern with %1 for the digit, first and last digit, Qt class
struct Family {
    // Object name of the widget; a name without %1 stands for a single widget and has 0 for both
    // digits.
    const char *pattern;
    // Both ends count: 2 and 8 stand for seven widgets.
    int first, last;
    // Checked with inherits(), so a class derived from this one passes too.
    const char *kind;
};

// The names and kinds that everyWidgetHasItsNameAndKind looks up in the window. A widget renamed
// in a form has to be renamed here as well, or that test reports it missing.
const Family kInventory[] = {
    {"comborom", 0, 0, "QComboBox"},
    {"combobiosv", 0, 0, "QComboBox"},
    {"comboslot%1", 2, 8, "QComboBox"},
    {"combojoy", 0, 0, "QComboBox"},
    {"combomouse", 0, 0, "QComboBox"},
    {"combocart", 0, 0, "QComboBox"},
    {"checkBoxhexbusfloppy", 0, 0, "QCheckBox"},
    {"checkBoxhexbusrs232", 0, 0, "QCheckBox"},
    {"radiobuttonlh", 0, 0, "QRadioButton"},
    {"radiobuttonrpi", 0, 0, "QRadioButton"},
    {"lineEdittipihost", 0, 0, "QLineEdit"},
    {"lineEditcart%1", 1, 4, "QLineEdit"},
    {"buttoncart%1", 1, 4, "QPushButton"},
    {"buttonclearc%1", 1, 4, "QPushButton"},
    {"combodsk%1", 1, 4, "QComboBox"},
    {"lineEditdsk%1", 1, 4, "QLineEdit"},
    {"buttondsk%1", 1, 4, "QPushButton"},
    {"buttoncatalog%1", 1, 4, "QPushButton"},
    {"buttonnewdisk%1", 1, 4, "QPushButton"},
    {"buttoncleard%1", 1, 4, "QPushButton"},
    {"lineEdithd%1", 1, 3, "QLineEdit"},
    {"buttonhd%1", 1, 3, "QPushButton"},
    {"buttonclearh%1", 1, 3, "QPushButton"},
    {"lineEditidehd%1", 1, 2, "QLineEdit"},
    {"buttonidehd%1", 1, 2, "QPushButton"},
    {"buttonclearideh%1", 1, 2, "QPushButton"},
    {"lineEditscsi%1", 0, 6, "QLineEdit"},
    {"buttonscsi%1", 0, 6, "QPushButton"},
    {"buttonclearscsi%1", 0, 6, "QPushButton"},
    {"buttonlaunch", 0, 0, "QPushButton"},
    {"lineEditcommand", 0, 0, "QLineEdit"},
    {"buttoncopycommand", 0, 0, "QPushButton"},
    {"buttonexportscript", 0, 0, "QPushButton"},
    {"buttoncheck", 0, 0, "QPushButton"},
    {"buttonromsets", 0, 0, "QPushButton"},
    {"combouikey", 0, 0, "QComboBox"},
    {"radiobuttonemukb", 0, 0, "QRadioButton"},
    {"radiobuttonnatkb", 0, 0, "QRadioButton"},
    {"radiobuttonfullscreen", 0, 0, "QRadioButton"},
    {"radiobuttonwindowed", 0, 0, "QRadioButton"},
    {"checkboxsb", 0, 0, "QCheckBox"},
    {"combosb", 0, 0, "QComboBox"},
    {"checkbox_print", 0, 0, "QCheckBox"},
    {"buttonexplogs", 0, 0, "QPushButton"},
    {"buttonlaunchtit", 0, 0, "QPushButton"},
    {"lineEditmmdir", 0, 0, "QLineEdit"},
    {"lineEditmtoolsdir", 0, 0, "QLineEdit"},
    {"lineEditmexec", 0, 0, "QLineEdit"},
    {"lineEdittit", 0, 0, "QLineEdit"},
    {"lineEditcartdir", 0, 0, "QLineEdit"},
    {"lineEditdiskdir", 0, 0, "QLineEdit"},
    {"lineEditbxdir", 0, 0, "QLineEdit"},
    {"buttonmmdir", 0, 0, "QPushButton"},
    {"buttonmtoolsdir", 0, 0, "QPushButton"},
    {"buttontitdir", 0, 0, "QPushButton"},
    {"buttoncartdir", 0, 0, "QPushButton"},
    {"buttondiskdir", 0, 0, "QPushButton"},
    {"buttonmexec", 0, 0, "QPushButton"},
    {"buttonsavebrxconfig", 0, 0, "QPushButton"},
    {"comboloadsystem", 0, 0, "QComboBox"},
    {"buttonsavecfg", 0, 0, "QPushButton"},
    {"buttonresetform", 0, 0, "QPushButton"},
    {"combomverselect", 0, 0, "QComboBox"},
    {"btngetmamever", 0, 0, "QPushButton"},
    {"lineEditMameInstallDir", 0, 0, "QLineEdit"},
    {"butmameinstalldir", 0, 0, "QPushButton"},
    {"butinstallmame", 0, 0, "QPushButton"},
    {"installcancel", 0, 0, "QPushButton"},
    {"textstatus", 0, 0, "QTextEdit"},
    {"progressBar", 0, 0, "QProgressBar"},
    {"combohdtypeselect", 0, 0, "QComboBox"},
    {"combohdsizeselect", 0, 0, "QComboBox"},
    {"lineEdit_spt", 0, 0, "QLineEdit"},
    {"lineEdit_heads", 0, 0, "QLineEdit"},
    {"lineEdit_cyl", 0, 0, "QLineEdit"},
    {"lineEdit_hdimagecreate", 0, 0, "QLineEdit"},
    {"buttonchd", 0, 0, "QPushButton"},
    {"lineEdit_chdsource", 0, 0, "QLineEdit"},
    {"lineEdit_chdtarget", 0, 0, "QLineEdit"},
    {"buttonchdsource", 0, 0, "QPushButton"},
    {"buttonconvert", 0, 0, "QPushButton"},
    {"buttonclearchdsrc", 0, 0, "QPushButton"},
    {"buttonclearchdtgt", 0, 0, "QPushButton"},
};

using testing::items;

} // namespace

// Each test makes its own TestProgram, so what one test sets on the form does not reach the next.
// Several tests look at pages before they are made, and for them it matters which tabs have been
// shown so far.
class TestAppForm : public QObject {
    Q_OBJECT

private slots:
    void everyWidgetHasItsNameAndKind();
    void stateTableNamesOnlyWidgets();
    void pageMadeWhenFirstShown_data();
    void pageMadeWhenFirstShown();
    void pageMadeLaterShowsTheFormsState();
    void pagesMadeLaterOpenAsTheirForms();
    void fixedItemLists();
    void initialStates();
    void fitsOnSmallScreens();
    void fileMenu();
    void codeDrivenChangesFireOnlyTheirSignals();
    void radioPairsActAsExclusivePairs();
};

// Looks up each name of kInventory in the whole window, so a name used twice fails even when the
// two widgets are on different pages.
void TestAppForm::everyWidgetHasItsNameAndKind() {
    TestProgram program;
    Main &window = program.create();
    // The widgets of a page do not exist until it is made, so the lookup below would report them
    // missing.
    for (const char *page : {"tabMedia", "tabHardDisks", "tabOptions", "tabFavorites", "tabSettings", "tabInstall",
                             "tabHdTools"}) // made when first shown
        program.showTab(page);
    for (const Family &f : kInventory) {
        for (int n = f.first; n <= f.last; ++n) {
            // "comboslot%1" gives comboslot2 to comboslot8. Without a %1, arg() leaves the name as
            // it is and Qt merely logs a warning.
            const QString name = QString::fromLatin1(f.pattern).arg(n);
            const auto matches = window.findChildren<QWidget *>(name);
            QVERIFY2(matches.size() == 1, qPrintable(name + " missing or not unique"));
            QVERIFY2(matches[0]->inherits(f.kind), qPrintable(name + " is not a " + f.kind));
        }
    }
}

// Every name the form's state is bound by is one widget of the kind its part needs: a name misspelt there
// would bind to nothing, and its part would be neither shown nor read.
void TestAppForm::stateTableNamesOnlyWidgets() {
    TestProgram program;
    Main &window = program.create();
    // Has to come before the lookup, which can find only widgets that exist.
    testing::makePages(window);
    // Mismatches are collected and reported together at the end, so one run shows every wrong
    // name.
    QStringList wrong;
    const auto expect = [&](const form::WidgetName &name, const char *kind) {
        const QList<QWidget *> found = window.findChildren<QWidget *>(name.text());
        if (found.size() != 1 || !found[0]->inherits(kind))
            wrong << QStringLiteral("%1 (%2 widgets, a %3 wanted)").arg(name.text()).arg(found.size()).arg(kind);
    };
    // A default state is enough: the visitor uses the names and the types of the parts, not their
    // values.
    form::FormState state;
    // The type of each part picks the overload, and with it the Qt class wanted. A pair comes with
    // two names, and both have to be radio buttons. A new type of part needs its own overload
    // here.
    form::forEachWidget(
        state, form::Overloaded{[&](const form::WidgetName &name, form::Combo &) { expect(name, "QComboBox"); },
                                [&](const form::WidgetName &name, form::Field &) { expect(name, "QLineEdit"); },
                                [&](const form::WidgetName &name, form::Check &) { expect(name, "QCheckBox"); },
                                [&](const form::WidgetName &name, form::Button) { expect(name, "QPushButton"); },
                                [&](const form::WidgetName &first, const form::WidgetName &second, form::Pair &) {
                                    expect(first, "QRadioButton");
                                    expect(second, "QRadioButton");
                                }});
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ")));
}

// Each row names a tab's widget, the caption the tab must carry, and a control that proves whether
// the page's content has been made.
void TestAppForm::pageMadeWhenFirstShown_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("control"); // one of the page's own
    // tabText() returns the caption as it was set: "&&" is what Qt draws as one ampersand, and the
    // line break is part of the text.
    QTest::newRow("Cartridges & Floppies") << "tabMedia"
                                           << "Cartridges &&\nFloppies"
                                           << "lineEditdsk1";
    QTest::newRow("Hard Disks") << "tabHardDisks"
                                << "Hard\nDisks"
                                << "lineEdithd1";
    QTest::newRow("Favorites") << "tabFavorites"
                               << "Favorites"
                               << "comboloadsystem";
    QTest::newRow("Settings") << "tabSettings"
                              << "Settings"
                              << "lineEditmmdir";
    QTest::newRow("Install") << "tabInstall"
                             << "Install"
                             << "btngetmamever";
    QTest::newRow("HD Tools") << "tabHdTools"
                              << "HD Tools"
                              << "combohdtypeselect";
}

// The tab and its caption are there from the start, but the content is not. The test looks for the
// control before and after the tab is shown and compares the window's least size across the two.
void TestAppForm::pageMadeWhenFirstShown() {
    QFETCH(QString, page);
    QFETCH(QString, caption);
    QFETCH(QString, control);
    TestProgram program;
    Main &window = program.start();
    auto *tabs = program.widget<QTabWidget>("tabWidget");
    // The tab's own widget, which stays in place while its content is added inside it.
    QWidget *empty = program.widget<QWidget>(page);
    QCOMPARE(tabs->tabText(tabs->indexOf(empty)), caption);
    // Without this check the test would also pass for a page made at start-up.
    QVERIFY(!window.findChild<QWidget *>(control));
    // Has to be taken before the tab is shown, since the page's content could change it.
    const QSize minimum = window.minimumSizeHint();

    program.showTab(page);
    QWidget *made = program.widget<QWidget>(control);
    // The control must sit inside this tab and not merely somewhere in the window.
    QVERIFY(empty->isAncestorOf(made));
    // isVisible() is true only when all the ancestors are shown as well, the window included.
    QVERIFY2(made->isVisible(), "shown only at the next turn of the event loop, after a paint without it");
    // Its content scrolls as every page's does: the window needs no more room than before.
    QCOMPARE(window.minimumSizeHint(), minimum);
}

// A favorite loaded before its pages are made: the command has its images, and each page shows the form as it
// stands when it is made, without undoing what was typed on a page made before it; the command follows the
// fields of a page made later.
void TestAppForm::pageMadeLaterShowsTheFormsState() {
    // The order matters: the favorite is loaded while no page with its fields exists, then the
    // media page is made and typed on, and the hard disk page is made last, so that it could
    // overwrite what was typed.
    TestProgram program;
    Main &window = program.start();
    saved::Favorite f;
    // A favorite keeps row numbers instead of texts, so the rows are looked up by their text here.
    f.rom = program.widget<QComboBox>("comborom")->findText("TI-99/4A Home Computer US");
    f.slot[8] =
        int(machine::slotItems(machine::systemByDisplay("TI-99/4A Home Computer US"), 8).indexOf(machine::hfdcCard));
    // The list of drive types depends on the controller card, so the row of "35dd" has to be
    // looked up for the same card that goes into slot 8.
    f.dskType[1] = int(machine::driveTypes(machine::hfdcCard).indexOf("35dd"));
    // The index is the number on the form: dskImage[1] ends up in lineEditdsk1 and cart[1] in
    // lineEditcart1.
    f.dskImage[1] = "first.dsk";
    f.hdImage[1] = "/hd/one.hd";
    f.cart[1] = "parsec";
    QVERIFY(program.writeFile("favorites/later.xml", saved::favoriteFileText(f)));
    // Goes through the window's favorites directly, so the test need not show the Favorites tab to
    // use its list.
    window.favorites().openFavorite("later.xml");
    QVERIFY(testing::settle(&window));
    // Loading a favorite must not make the pages, or the rest of the test would show nothing about
    // pages made later.
    QVERIFY(!window.findChild<QWidget *>("lineEditdsk1"));
    QVERIFY(!window.findChild<QWidget *>("lineEdithd1"));
    auto *command = window.findChild<QLineEdit *>("lineEditcommand");
    // The command need not be up to date at once, so this line keeps trying until it is or the
    // time runs out. The next line can check the other images without waiting, as they belong to
    // the same text.
    QTRY_VERIFY2(command->text().contains("first.dsk"), qPrintable(command->text()));
    QVERIFY(command->text().contains("/hd/one.hd") && command->text().contains("parsec"));

    program.showTab("tabMedia");
    auto *disk1 = window.findChild<QLineEdit *>("lineEditdsk1");
    QVERIFY(disk1);
    QCOMPARE(disk1->text(), QString("first.dsk"));
    // The field opens disabled, as initialStates shows, so being enabled is part of the state the
    // page has to take over.
    QVERIFY(disk1->isEnabled());
    QCOMPARE(window.findChild<QComboBox *>("combodsk1")->currentText(), QString("35dd"));
    QCOMPARE(window.findChild<QLineEdit *>("lineEditcart1")->text(), QString("parsec"));
    // Typed after the page was made: the command must follow this field too, which shows that the
    // new page is connected and not just filled in.
    window.findChild<QLineEdit *>("lineEditdsk2")->setText("typed.dsk");
    QTRY_VERIFY(command->text().contains("typed.dsk"));

    program.showTab("tabHardDisks");
    QCOMPARE(window.findChild<QLineEdit *>("lineEdithd1")->text(), QString("/hd/one.hd"));
    // Making the hard disk page must not put the favorite's empty second drive back over the typed
    // name.
    QCOMPARE(window.findChild<QLineEdit *>("lineEditdsk2")->text(), QString("typed.dsk"));
    window.findChild<QLineEdit *>("lineEdithd2")->setText("/hd/two.hd");
    QTRY_VERIFY(command->text().contains("/hd/two.hd"));
}

// The window holds the state of a page it has not made as the page's own form opens it.
void TestAppForm::pagesMadeLaterOpenAsTheirForms() {
    // The expected values come from the forms themselves: setupUi() fills three bare widgets
    // without any of the program's code, and the window's answers for the same names must match
    // them line by line.
    TestProgram program;
    Main &window = program.create();
    QWidget media, hardDisks, options;
    Ui::MediaPage mediaForm;
    mediaForm.setupUi(&media);
    Ui::HardDisksPage hardDisksForm;
    hardDisksForm.setupUi(&hardDisks);
    Ui::OptionsPage optionsForm;
    optionsForm.setupUi(&options);
    // Each page with the least number of widgets it shows the form's state by.
    const std::pair<QWidget *, int> pages[] = {{&media, 20}, {&hardDisks, 20}, {&options, 7}};
    for (const auto &[bare, least] : pages) {
        const QStringList opened = testing::formSnapshot(*bare, {});
        // A guard against an empty comparison: if the snapshot of a bare page found nothing, the
        // two lists below would be equal without having checked a widget.
        QVERIFY(opened.size() > least);
        QStringList names;
        // The first word of a snapshot line is the widget's name, so section() cuts the line at
        // its first space.
        for (const QString &line : opened)
            names << line.section(' ', 0, 0);
        // The window is asked for just these names; its other widgets would otherwise make the
        // lists differ.
        QCOMPARE(testing::formSnapshot(window, names), opened);
    }
}

// The order counts as much as the texts. A favorite stores the row of its machine, so an item put
// in the middle of comborom would make saved favorites point to a different machine.
void TestAppForm::fixedItemLists() {
    TestProgram program;
    program.create();
    QCOMPARE(items(program.widget<QComboBox>("comborom")),
             QStringList({"Select Item", "TI-99/2 BASIC Computer (24 KiB ROM)", "TI-99/2 BASIC Computer (32 KiB ROM)",
                          "TI-99/4 Home Computer US", "TI-99/4 Home Computer EU", "TI-99/4A Home Computer US",
                          "TI-99/4A Home Computer EU", "TI-99/4A QI Home Computer US", "TI-99/8 Home Computer US",
                          "TI-99/8 Home Computer EU", "TI-99/4A With EVPC US", "TI-99/4P (aka SGCPU)",
                          "Myarc Geneve 9640", "Myarc Geneve 9640 (GenMod)"}));
    QCOMPARE(
        items(program.widget<QComboBox>("combobiosv")),
        QStringList({"Geneve Boot ROM 0.98 (1987)", "Geneve Boot ROM 1.00 (1990)", "Geneve Boot ROM 2.00 (2021)"}));
    QCOMPARE(items(program.widget<QComboBox>("combouikey")), QStringList({"SCRLOCK", "PGUP", "PGDN", "HOME", "END"}));
    // This combo box is on a page that is made when first shown, so the tab is opened before the
    // lookup.
    program.showTab("tabHdTools");
    QCOMPARE(items(program.widget<QComboBox>("combohdtypeselect")), QStringList({"MFM", "IDE", "SCSI"}));
}

// The form before a machine is chosen: what depends on the machine is disabled, and Launch with
// it. Other tests start from this state, for example when they enable a radio pair before clicking
// it.
void TestAppForm::initialStates() {
    TestProgram program;
    program.create();
    QVERIFY(!program.widget<QPushButton>("buttonlaunch")->isEnabled());
    for (int n = 2; n <= 8; ++n) {
        auto *slot = program.widget<QComboBox>(QStringLiteral("comboslot%1").arg(n));
        QVERIFY(!slot->isEnabled());
        // The placeholder is the sole entry, so no card from another machine can be left in the
        // list.
        QCOMPARE(items(slot), QStringList{"Select Item"});
    }
    for (const char *name : {"combojoy", "combomouse", "combobiosv", "combosb"})
        QVERIFY2(!program.widget<QComboBox>(name)->isEnabled(), name);
    for (const char *name : {"checkboxsb", "checkbox_print", "checkBoxhexbusfloppy", "checkBoxhexbusrs232"})
        QVERIFY2(!program.widget<QCheckBox>(name)->isEnabled(), name);
    // Neither button of these two pairs is checked, a state that a click on an exclusive pair
    // cannot bring back.
    for (const char *name : {"radiobuttonemukb", "radiobuttonnatkb", "radiobuttonlh", "radiobuttonrpi"}) {
        QVERIFY2(!program.widget<QRadioButton>(name)->isEnabled(), name);
        QVERIFY2(!program.widget<QRadioButton>(name)->isChecked(), name);
    }
    // The window mode is the exception: one of its two buttons is checked from the start.
    QVERIFY(program.widget<QRadioButton>("radiobuttonwindowed")->isChecked());
    QVERIFY(!program.widget<QRadioButton>("radiobuttonfullscreen")->isChecked());
    for (int n = 1; n <= 4; ++n)
        QVERIFY(!program.widget<QLineEdit>(QStringLiteral("lineEditdsk%1").arg(n))->isEnabled());
    // SCSI numbers begin at 0, unlike the drives above, so this makes seven fields.
    for (int n = 0; n <= 6; ++n)
        QVERIFY(!program.widget<QLineEdit>(QStringLiteral("lineEditscsi%1").arg(n))->isEnabled());
}

// minimumSizeHint() is the least size the layout accepts, so a larger value in either direction
// would push part of the window off a 1024 by 768 screen.
void TestAppForm::fitsOnSmallScreens() {
    TestProgram program;
    Main &window = program.create();
    const QSize needed = window.minimumSizeHint();
    QVERIFY2(needed.width() <= 1024 && needed.height() <= 768,
             qPrintable(QStringLiteral("needs %1x%2").arg(needed.width()).arg(needed.height())));
    // Every tab title stays visible without scrolling the tab bar.
    window.resize(1024, 768);
    auto *tabs = program.widget<QTabWidget>("tabWidget");
    // With less room than its size hint the tab bar would have to scroll or shorten titles. A
    // longer caption or a further tab can make this fail.
    QVERIFY2(tabs->tabBar()->sizeHint().width() <= tabs->width(),
             qPrintable(
                 QStringLiteral("tab bar needs %1 of %2").arg(tabs->tabBar()->sizeHint().width()).arg(tabs->width())));
}

// Menus and entries are compared by position, so moving one fails as well as renaming it. The & in
// a text marks the letter used with Alt and is part of what text() returns.
void TestAppForm::fileMenu() {
    TestProgram program;
    Main &window = program.create();
    const QList<QAction *> menus = window.menuBar()->actions();
    // A further menu has to be added here, as do further entries in the counts below.
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), QStringLiteral("&File"));
    QCOMPARE(menus[1]->text(), QStringLiteral("&Help"));
    QCOMPARE(menus[1]->menu()->actions().size(), 1);
    QCOMPARE(menus[1]->menu()->actions()[0]->text(), QStringLiteral("&About Brambix"));
    const QList<QAction *> actions = menus[0]->menu()->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->text(), QStringLiteral("&Update URL File"));
    QCOMPARE(actions[0]->shortcut(), QKeySequence("Ctrl+U"));
    QCOMPARE(actions[0]->statusTip(), QStringLiteral("Update to latest URL file"));
    QCOMPARE(actions[1]->text(), QStringLiteral("&Exit Brambix"));
    QCOMPARE(actions[1]->shortcut(), QKeySequence("Ctrl+Q"));
    QCOMPARE(actions[1]->statusTip(), QStringLiteral("Exit Brambix"));
}

// Each spy is attached just before the change it watches, so its count starts at 0. In the combo
// box part the count runs on over three steps: 0, then 1, then 2.
void TestAppForm::codeDrivenChangesFireOnlyTheirSignals() {
    TestProgram program;
    program.create();

    // A radio button checked by code does not report a click.
    auto *radio = program.widget<QRadioButton>("radiobuttonfullscreen");
    QSignalSpy clicked(radio, &QRadioButton::clicked);
    // The button is unchecked when the form opens, so this is a real change, and the count of 0 is
    // not due to nothing having happened.
    radio->setChecked(true);
    QCOMPARE(clicked.count(), 0);

    // A check box checked by code reports its new state.
    auto *box = program.widget<QCheckBox>("checkBoxhexbusrs232");
    QSignalSpy stateChanged(box, &QCheckBox::stateChanged);
    // The box is still disabled here; that stops the user but not setChecked().
    box->setChecked(true);
    QCOMPARE(stateChanged.count(), 1);

    // Selecting the index already current fires nothing; emptying a combo fires with the empty text.
    auto *combo = program.widget<QComboBox>("combouikey");
    QSignalSpy textChanged(combo, &QComboBox::currentTextChanged);
    // The list opens on its first row, so this selects what is already selected.
    combo->setCurrentIndex(0);
    QCOMPARE(textChanged.count(), 0);
    // One signal for the whole list, however many items it had; a handler therefore has to cope
    // with an empty text.
    combo->clear();
    QCOMPARE(textChanged.count(), 1);
    QCOMPARE(textChanged[0][0].toString(), QString());
    // Adding the first item to an empty combo makes it current and fires.
    combo->addItem("PGUP");
    QCOMPARE(textChanged.count(), 2);
    // The second signal's first argument; the first signal was the one from clear().
    QCOMPARE(textChanged[1][0].toString(), QStringLiteral("PGUP"));
}

// Follows one pair through a click, a clearing and changes made by code, with the window mode pair
// as a witness that must keep its choice when the keyboard pair is clicked and cleared.
void TestAppForm::radioPairsActAsExclusivePairs() {
    TestProgram program;
    program.create();
    auto *emulated = program.widget<QRadioButton>("radiobuttonemukb");
    auto *natural = program.widget<QRadioButton>("radiobuttonnatkb");
    auto *windowed = program.widget<QRadioButton>("radiobuttonwindowed");
    // Both open disabled, and click() does nothing on a disabled button.
    emulated->setEnabled(true);
    natural->setEnabled(true);

    // Gives the click below something to take away; otherwise the unchecked button would prove
    // nothing.
    emulated->setChecked(true);
    // click() is the user's activation: the same signals as a mouse click or the space key.
    QSignalSpy clicked(natural, &QRadioButton::clicked);
    natural->click();
    QCOMPARE(clicked.count(), 1);
    QVERIFY(natural->isChecked());
    QVERIFY(!emulated->isChecked());
    // The pairs are independent of each other.
    QVERIFY(windowed->isChecked());

    // Code can clear a pair completely, and the pair stays exclusive afterwards.
    gui::clearPair(natural->group());
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so getting to this
    // state takes more than a plain call.
    QVERIFY(!natural->isChecked() && !emulated->isChecked());
    QVERIFY(windowed->isChecked());
    // Two clicks in a row: had the pair lost its exclusiveness when it was cleared, both buttons
    // would now be checked.
    emulated->click();
    natural->click();
    QVERIFY(natural->isChecked() && !emulated->isChecked());

    // Unchecking one button leaves the pair without a choice; it does not pass the check on to the
    // other button.
    gui::setRadioChecked(natural, false);
    QVERIFY(!natural->isChecked() && !emulated->isChecked());
    // Checking still works from the cleared state and leaves the other button unchecked.
    gui::setRadioChecked(emulated, true);
    QVERIFY(emulated->isChecked() && !natural->isChecked());
}

QTEST_MAIN(TestAppForm)
#include "test_app_form.moc"
