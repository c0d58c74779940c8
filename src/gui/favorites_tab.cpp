#include "gui/favorites_tab.h"
#include "gui/hard_disks_tab.h"
#include "gui/hd_tools_tab.h"
#include "gui/launch_bar.h"
#include "gui/media_tab.h"
#include "gui/quick_load_keys.h"
#include "gui/radio_pair.h"
#include "gui/system_tab.h"
#include "host/files.h"
#include "launch/builder.h"
#include "machine/catalogue.h"
#include "saved/favorite_file.h"
#include "ui_brambix.h"
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QStatusBar>
#include <optional>
#include <type_traits>

namespace gui {

using gui::Dialogs;

namespace {

// TIPIEMU: "0" this computer, "1" the named host; any other text asks for neither.
LaunchState::TipiConnection tipiConnection(const QString &stored) {
    if (stored == QLatin1String("0"))
        return LaunchState::TipiConnection::ThisComputer;
    if (stored == QLatin1String("1"))
        return LaunchState::TipiConnection::NamedHost;
    return LaunchState::TipiConnection::None;
}

// Whether the combo can show this stored index. An empty list can show no item at all, which is what the
// writer's 0 or -1 for it says.
bool fitsList(const QComboBox *combo, int index) {
    if (combo->count() == 0)
        return index == 0 || index == -1;
    return index >= 0 && index < combo->count();
}

// An index beyond the list would leave the combo without an item; the combo keeps its item instead and the
// element is told as skipped.
void setIndex(QComboBox *combo, const QString &tag, const std::optional<int> &index,
              QList<saved::SkippedElement> *skipped) {
    if (!index)
        return;
    if (fitsList(combo, *index))
        combo->setCurrentIndex(*index);
    else
        skipped->append({tag, QStringLiteral("holds %1, which is not an item of its list").arg(*index)});
}

void setText(QLineEdit *field, const std::optional<QString> &text) {
    if (text)
        field->setText(*text);
}

// The element's widget on the form. Every row of the table names one, so a miss is a mistake in the table.
template <class Widget> Widget *widgetOf(const FavoritesTab &window, const saved::Element &e) {
    Widget *widget = qobject_cast<Widget *>(window.favoriteWidget(e.widgetName()));
    if (!widget)
        qFatal("The favorite's element %s names no %s on the form", qPrintable(e.tagName()),
               Widget::staticMetaObject.className());
    return widget;
}

// What the writer stores for an index or flag element.
int storedNumber(const FavoritesTab &window, const saved::Element &e) {
    using saved::Kind;
    if (e.kind == Kind::Bridge)
        return widgetOf<QCheckBox>(window, e)->isChecked() ? 1 : 0;
    const int index = widgetOf<QComboBox>(window, e)->currentIndex();
    switch (e.kind) {
    case Kind::BridgePort:
        return window.form()->checkboxsb->isChecked() ? index : 0;
    case Kind::IndexOrZero:
    case Kind::DriveType:
        return qMax(0, index);
    default:
        return index;
    }
}

// What the writer stores for a text element.
QString storedText(const FavoritesTab &window, const saved::Element &e) {
    if (e.kind != saved::Kind::Connection)
        return widgetOf<QLineEdit>(window, e)->text();
    if (window.form()->radiobuttonlh->isChecked())
        return QStringLiteral("0");
    if (window.form()->radiobuttonrpi->isChecked())
        return QStringLiteral("1");
    return QString();
}

template <class Member>
constexpr bool isNumber =
    std::is_same_v<std::decay_t<Member>, int> || std::is_same_v<std::decay_t<Member>, std::optional<int>>;

} // namespace

FavoritesTab::FavoritesTab(FormParts &parts, SystemTab &system, MediaTab &media, HardDisksTab &hardDisks,
                           HdToolsTab &hdTools, LaunchBar &launch)
    : FormTab(parts), m_system(system), m_media(media), m_hardDisks(hardDisks), m_hdTools(hdTools), m_launch(launch) {
    connectSaved();
}

void FavoritesTab::connectSaved() {
    connect(m_ui->comboloadsystem, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FavoritesTab::_getsystem);
    connect(m_ui->buttonsavecfg, &QPushButton::clicked, this, &FavoritesTab::_butsavecfg);
    connect(m_ui->buttonresetform, &QPushButton::clicked, this, &FavoritesTab::_butresetform);
}

void FavoritesTab::tellFavorite(const QString &text, bool note) {
    if (note)
        m_services.dialogs->tell(m_window, Dialogs::Icon::Information, QStringLiteral("Brambix Message"), text);
    else
        m_services.dialogs->tell(m_window, Dialogs::Icon::Warning, QStringLiteral("Error!"), text);
}

// Loads fav<number>.xml, so 3 stands for fav3.xml, and offers to create the file if it is missing.
// The existence is noted once at the start, and that answer decides both the loading and the
// offer.
void FavoritesTab::quickLoad(int number) {
    const QString fileName = QStringLiteral("fav%1.xml").arg(number);
    const QString path = saved::favoritePath(m_ui->lineEditbxdir->text(), fileName);
    const bool exists = QFileInfo::exists(path);
    // A file gone since the list was made is still tried through its item, which says why it cannot be read.
    const int item = m_ui->comboloadsystem->findText(fileName);
    // A missing file is tried only if it is listed and not the current item. Otherwise there is
    // nothing to read, and just the path is remembered, so m_state.myfile names the requested
    // favorite in both branches.
    if (exists || (item >= 0 && item != m_ui->comboloadsystem->currentIndex()))
        openFavorite(fileName);
    else
        m_state.myfile = path;
    if (exists)
        return;
    const auto answer = m_services.dialogs->question(
        m_window, QStringLiteral("Favorite File: ") + fileName + QStringLiteral(" does not exist!   "),
        QStringLiteral("Do you want to create the file from template?"), QMessageBox::Yes | QMessageBox::No,
        QMessageBox::Yes);
    if (answer != QMessageBox::Yes) {
        m_services.dialogs->tell(m_window, Dialogs::Icon::Information, QStringLiteral("Brambix Message"),
                                 QStringLiteral("Favorite file not created from template!"));
        return;
    }
    // The template is the text of a default-constructed Favorite, not of the form as it stands.
    // The status message appears only after a successful write, since writeFavorite has already
    // told the user about a failure.
    if (writeFavorite(path, saved::favoriteFileText(saved::Favorite())))
        m_window->statusBar()->showMessage(
            QStringLiteral("Created %1 from the template").arg(QDir::toNativeSeparators(path)));
}

// Callers need only stop on false: the message has been shown by then, and a second one would
// repeat it.
bool FavoritesTab::writeFavorite(const QString &path, const QByteArray &text) {
    QString error;
    if (host::writeWholeFile(path, text, &error))
        return true;
    m_services.dialogs->tell(
        m_window, Dialogs::Icon::Warning, QStringLiteral("Error!"),
        host::writeFailureText(m_ui->lineEditbxdir->text(),
                               QStringLiteral("Could not write the favorite file %1: %2").arg(path, error)));
    return false;
}

void FavoritesTab::_getfavs() {
    // The placeholder goes in first, even when there is no favorites folder, so that index 0 is
    // never a file. This function only appends, which is why a rebuild clears the list beforehand.
    m_ui->comboloadsystem->addItem(QStringLiteral("Select System"));
    const QDir folder(m_ui->lineEditbxdir->text() + QStringLiteral("/favorites"));
    if (!folder.exists())
        return;
    // The folder's own order, and ".xml" in exactly this case.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
        if (name.endsWith(QLatin1String(".xml"), Qt::CaseSensitive))
            m_ui->comboloadsystem->addItem(name);
    }
}

void FavoritesTab::openFavorite(const QString &fileName) {
    m_state.myfile = saved::favoritePath(m_ui->lineEditbxdir->text(), fileName);
    // A file that is not in the list is still read; the list then keeps its current item.
    const int item = m_ui->comboloadsystem->findText(fileName);
    if (item >= 0) {
        // The list's own handler would read the file as well.
        const QSignalBlocker quiet(m_ui->comboloadsystem);
        m_ui->comboloadsystem->setCurrentIndex(item);
    }
    // Called after the blocker has gone out of scope, so signals of the list work again during the
    // load.
    _loadfav();
}

// Index -1 comes from clearing the list and 0 is the placeholder; neither names a file. Without
// this test, clearing the list during a save would start a load.
void FavoritesTab::_getsystem(int index) {
    if (index <= 0)
        return;
    m_state.myfile = saved::favoritePath(m_ui->lineEditbxdir->text(), m_ui->comboloadsystem->itemText(index));
    _loadfav();
}

QWidget *FavoritesTab::favoriteWidget(const QString &objectName) const {
    // A search of the whole form takes microseconds, and a load or a save needs 39 of them.
    auto it = m_favoriteWidgets.find(objectName);
    if (it == m_favoriteWidgets.end())
        it = m_favoriteWidgets.insert(objectName, m_window->findChild<QWidget *>(objectName));
    return *it;
}

QByteArray FavoritesTab::favoriteText() const {
    return saved::favoriteFileText(favoriteValues());
}

saved::Favorite FavoritesTab::favoriteValues() const {
    saved::Favorite f;
    saved::forEachRow(f, [this](const saved::Element &e, auto &member) {
        if constexpr (isNumber<decltype(member)>)
            member = storedNumber(*this, e);
        else
            member = storedText(*this, e);
    });
    return f;
}

// Writes the form to a named favorite. The values are taken once, before the first dialog, and the
// same values are tested and written, so the test holds for what reaches the file.
void FavoritesTab::_butsavecfg(bool) {
    // A text the file cannot give back would make the whole favorite unreadable: refused before anything
    // is asked, and the old file stays.
    const saved::Favorite favorite = favoriteValues();
    QString reason;
    const QString tag = saved::unstorableElement(favorite, &reason);
    if (!tag.isEmpty()) {
        m_services.dialogs->tell(
            m_window, Dialogs::Icon::Warning, QStringLiteral("Error!"),
            QStringLiteral("The favorite was not saved: the field %1 %2.").arg(saved::elementFieldName(tag), reason));
        return;
    }
    const QString folder = m_ui->lineEditbxdir->text();
    const QString label = QStringLiteral("Do NOT include .XML extension!\n"
                                         "\n"
                                         "Use \"fav1\" for the filename to load when Brambix is launched.\n"
                                         "\n"
                                         " Save \"fav#\", where # = 1 - 12 for QUICKLOAD using F1 - F12 keys.\n"
                                         "\n"
                                         "Input Filename:\n");
    QString name;
    if (!m_services.dialogs->getText(m_window, QStringLiteral("Save System Configuration"), label, &name) ||
        name.isEmpty())
        return;
    // The name becomes part of a path, so separators and the names . and .. are refused before the
    // path is built.
    if (!saved::isValidFavoriteName(name)) {
        m_services.dialogs->tell(
            m_window, Dialogs::Icon::Warning, QStringLiteral("Error!"),
            QStringLiteral(
                "Invalid favorite name: it must not contain / \\ : * ? < > | or double quotes, nor be . or .."));
        return;
    }
    const QString fileName = saved::favoriteFileName(name);
    const QString path = saved::favoritePath(folder, fileName);
    // The question comes up only for an existing file, and its default is No, so pressing Enter
    // does not overwrite.
    if (QFileInfo::exists(path) &&
        m_services.dialogs->question(m_window, QStringLiteral("Favorite already exist!   "),
                                     QStringLiteral("Do you want to overwrite?"), QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) != QMessageBox::Yes)
        return;
    if (!writeFavorite(path, saved::favoriteFileText(favorite)))
        return;

    // Rebuild the list; making the new item current loads the file just written back into the form.
    m_ui->comboloadsystem->clear();
    // Adding to the cleared list makes the placeholder current, at index 0. Moving from there to
    // the saved item is a real change of index, so the signal fires even if that item was current
    // before the save.
    _getfavs();
    const int item = m_ui->comboloadsystem->findText(fileName);
    if (item >= 0)
        m_ui->comboloadsystem->setCurrentIndex(item);
    // Shown last, because the load started by the new current item puts its own message in the
    // status bar. Cutting four characters drops the extension, so fav3.xml is reported as fav3.
    m_window->statusBar()->showMessage(
        QStringLiteral("Saved favorite %1 to %2").arg(fileName.chopped(4), QDir::toNativeSeparators(path)));
}

void FavoritesTab::_loadfav() {
    const QString path = m_state.myfile;
    saved::StoredFavorite f;
    QString error;
    QList<saved::SkippedElement> skipped;
    if (!saved::readFavoriteFile(path, &f, &error, &skipped)) {
        tellFavorite(QStringLiteral("Could not load the favorite file %1: %2").arg(path, error));
        return;
    }

    // In this order: the shared values, the controllers of the cards shown now, the elements step by step
    // (saved::Step says why in that order), the TIPI fragments from the form as loaded, the RS232 card's box.
    if (f.sbe)
        m_state.sbe = *f.sbe == 1;
    if (f.tipiemu)
        m_state.emutipi = tipiConnection(*f.tipiemu);

    // The drive rows of the cards on the form: before the slots, as a slot that keeps its card runs no
    // handler; after them, as the slot-8 controller's handler closes the SCSI card's rows that slot 7 opened.
    const auto driveRows = [this] {
        m_system.runSlot8Controller();
        if (m_slot[7]->currentText() == machine::scsiCard)
            m_system._scsi();
    };
    driveRows();

    const auto load = [&](const saved::Element &e, const auto &value) {
        using saved::Kind;
        if constexpr (isNumber<decltype(value)>) {
            if (e.kind == Kind::Bridge) {
                if (!value)
                    return;
                QCheckBox *box = widgetOf<QCheckBox>(*this, e);
                box->setEnabled(*value == 1);
                box->setChecked(*value == 1);
            } else {
                setIndex(widgetOf<QComboBox>(*this, e), e.tagName(), value, &skipped);
            }
        } else if (e.kind == Kind::Connection) {
            if (value)
                m_system._emutipiset();
        } else {
            setText(widgetOf<QLineEdit>(*this, e), value);
        }
    };
    for (int step = int(saved::Step::System); step <= int(saved::Step::Connection); ++step) {
        saved::forEachRow(f, [&](const saved::Element &e, const auto &value) {
            if (int(e.step) == step)
                load(e, value);
        });
        if (step == int(saved::Step::Slots))
            driveRows();
    }
    m_system._pulltipihost(m_ui->lineEdittipihost->text());

    if (m_slot[3]->currentText() == machine::rs232Card)
        m_ui->checkboxsb->setEnabled(true);

    m_window->statusBar()->showMessage(QStringLiteral("Loaded ") + QFileInfo(path).fileName() +
                                       (skipped.isEmpty() ? QString() : QStringLiteral(", some elements skipped")));
    if (!skipped.isEmpty())
        tellFavorite(saved::skippedElementsText(path, skipped));
    // The favorite holds the hardware; a card this MAME lacks stays on the form, out of the command. What it
    // lacks is known once it has answered for the loaded system: after the questions already put.
    askEmulator([this, path]() -> std::function<void()> {
        return [this, path] {
            const QList<launch::LeftOutCard> leftOut = commandPreview().leftOut;
            if (!leftOut.isEmpty())
                tellFavorite(QStringLiteral("%1: %2, so it is left out of the command.")
                                 .arg(QFileInfo(path).fileName(), launch::leftOutText(leftOut, m_parts.offers.version)),
                             true);
        };
    });
}

void FavoritesTab::_butresetform(bool) {
    if (m_services.dialogs->question(m_window, QStringLiteral("Form Reset All Tabs!"),
                                     QStringLiteral("Do you want to reset all form fields?"),
                                     QMessageBox::No | QMessageBox::Yes, QMessageBox::No) != QMessageBox::Yes)
        return;

    m_ui->comboloadsystem->setCurrentIndex(0);
    m_ui->comborom->setCurrentIndex(0);
    m_ui->checkboxsb->setChecked(false);
    m_ui->combosb->setCurrentIndex(0);
    m_ui->combobiosv->setCurrentIndex(0);
    for (int n = 1; n <= 4; ++n) {
        m_dskImage[n]->clear();
        m_dskType[n]->clear();
    }
    m_hdTools.resetPage();
    for (int n = 1; n <= 4; ++n) {
        m_cartEdit[n]->clear();
        m_cartEdit[n]->setEnabled(false);
    }
    m_ui->combocart->clear();
    for (int n = 0; n <= 6; ++n) {
        m_scsiEdit[n]->clear();
        m_scsiEdit[n]->setEnabled(false);
        m_scsiClear[n]->setEnabled(false);
        m_scsiChoose[n]->setEnabled(false);
    }
    gui::clearPair(m_connectionPair);
    m_ui->radiobuttonlh->setEnabled(false);
    m_ui->radiobuttonrpi->setEnabled(false);
    m_ui->lineEdittipihost->clear();
    m_ui->lineEdittipihost->setEnabled(false);
    m_window->statusBar()->showMessage(QStringLiteral("Form reset"));
}

} // namespace gui
