/*
 * Handles the cartridge and floppy rows of the Media page: choosing, clearing and creating images,
 * picking titles from MAME's software list, and matching drive types to images. Row widgets sit in
 * arrays used from index 1 to 4, so the row number is the index. Changes to a disk row reach
 * readDiskRows, at once or through a timer, and it keeps the row's tooltip and catalogue button up
 * to date. Questions to the emulator go to askEmulator as a function that does the slow work and
 * returns a second one, which applies the answer. While a machine is followed, the rows show its
 * disks and m_formRows keeps the form's own texts until showFormDrives puts them back.
 */
#include "gui/tabs/media_tab.h"
#include "emulator/mame.h"
#include "emulator/verdict.h"
#include "gui/dialogs/disk_catalog_dialog.h"
#include "gui/dialogs/new_disk_dialog.h"
#include "gui/dialogs/software_dialog.h"
#include "host/files.h"
#include "launch/builder.h"
#include "launch/outcome.h"
#include "machine/catalogue.h"
#include "media/disk_images.h"
#include "media/software_list.h"
#include "storage/media.h"
#include "ui_brambix.h"
#include "ui_media_page.h"
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace gui {

namespace {

// Keeps a button enabled exactly while the widget of its row is (and `also` holds): the row's own handlers
// need not know it.
class EnabledWith : public QObject {
public:
    // The filter is a child of the button, so it lives as long as the button it sets and nobody
    // has to keep a pointer to it. The first update brings the button in line before any event has
    // come.
    EnabledWith(QWidget *row, QWidget *button, std::function<bool()> also = {})
        : QObject(button), m_button(button), m_also(std::move(also)) {
        update(row);
        row->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        // Qt sends EnabledChange after the state has changed, also when a parent caused it, so
        // isEnabled() already gives the new value.
        if (event->type() == QEvent::EnabledChange)
            update(static_cast<QWidget *>(watched));
        // The event is only observed and still goes on to the row.
        return false;
    }

private:
    // The extra condition is looked at only when the row's enabled state changes. Code that
    // changes the condition itself has to set the button too, as readDiskRows does.
    void update(QWidget *row) { m_button->setEnabled(row->isEnabled() && (!m_also || m_also())); }

    QWidget *m_button;
    std::function<bool()> m_also;
};

} // namespace

namespace {

// What the Software List dialog shows, read away from the window: MAME's search paths, its list, each entry's set.
struct SoftwareFound {
    emulator::SearchPaths paths;
    QString error; // why MAME gave no search paths
    QString file;  // the list's file; empty when none was found
    // Stays null when no list file was found, so test the file before using it.
    std::shared_ptr<const media::SoftwareList> list;
    // One flag for each entry of the list, in the same order.
    QVector<bool> present;
};

// Gets all it needs through its arguments and touches no widget, so it can run away from the
// window.
SoftwareFound findSoftware(host::Processes &processes, const QString &executable, const QString &folder,
                           const QString &cacheFolder) {
    SoftwareFound found;
    emulator::Mame mame(processes, executable, folder, cacheFolder);
    found.paths = mame.searchPaths();
    // Read after searchPaths(), the call whose failure it explains.
    found.error = mame.error();
    found.file = media::softwareListFile(found.paths.hashPath, media::cartridgeList);
    // Without a file there is no list to walk: the caller gets the paths and the error to word its
    // message from.
    if (found.file.isEmpty())
        return found;
    found.list = media::softwareList(found.file);
    found.present.reserve(found.list->entries.size());
    for (const media::Software &s : found.list->entries)
        found.present << media::romSetPresent(found.paths.romPath, media::cartridgeList, s.name);
    return found;
}

} // namespace

MediaTab::MediaTab(FormParts &parts) : FormTab(parts) {
    buildWhenShown(parts, m_ui->tabMedia, this, [this] { page(); });
}

MediaTab::~MediaTab() = default;

// Asks for arrays of five numbered from 1: "combodsk%1" for row 3 is the widget combodsk3 at index
// 3.
void MediaTab::findRows() {
    QWidget *page = m_ui->tabMedia;
    m_dskType = numberedWidgets<QComboBox, 5>(page, "combodsk%1", 1);
    m_dskImage = numberedWidgets<QLineEdit, 5>(page, "lineEditdsk%1", 1);
    m_dskChoose = numberedWidgets<QPushButton, 5>(page, "buttondsk%1", 1);
    m_dskClear = numberedWidgets<QPushButton, 5>(page, "buttoncleard%1", 1);
    m_cartEdit = numberedWidgets<QLineEdit, 5>(page, "lineEditcart%1", 1);
    m_cartChoose = numberedWidgets<QPushButton, 5>(page, "buttoncart%1", 1);
    m_cartClear = numberedWidgets<QPushButton, 5>(page, "buttonclearc%1", 1);
}

Ui::MediaPage &MediaTab::page() {
    // findRows comes first because the connect methods after it work on the arrays it fills.
    // pageBuilt is emitted only by the call that built the page, once everything is wired.
    if (makeStatePage(m_parts, m_page, m_ui->tabMedia, [this] {
            findRows();
            connect(m_page->combocart, &QComboBox::currentTextChanged, this, &MediaTab::_cartselect);
            connectStorage();
            connectMedia();
            connectDiskRows();
        }))
        emit pageBuilt(m_ui->tabMedia);
    return *m_page;
}

// The new text is not used: the rule works on the form that edit hands to it.
void MediaTab::_cartselect(const QString &) {
    edit([](form::Rules &r) { r.cartModeChosen(); });
}

void MediaTab::chooseCartridge(int row) {
    const QString folder = readForm(m_parts).cartFolder.text;
    const QString path = m_services.dialogs->getOpenFileName(
        m_window, QStringLiteral("Select Cartridge File"), storage::rowChooserFolder(m_cartEdit[row]->text(), folder),
        storage::chooserFilter(storage::RowKind::Cartridge, m_cartridgeExtensions));
    // A cancelled chooser gives an empty path, and so does a path that ends in a slash give an
    // empty file name. The row keeps its text then.
    if (QFileInfo(path).fileName().isEmpty())
        return;
    m_cartEdit[row]->setText(storage::cartridgeFieldText(path, folder));
}

// Asks the emulator for file extensions and stores the answer in `into`, unless a newer question
// has been asked meanwhile. Both references are used after this method has returned, so they must
// be to members of the tab and not to locals.
void MediaTab::learnExtensions(QStringList (*learn)(host::Processes &, const emulator::CheckRequest &),
                               QStringList &into, quint64 &asked) {
    // Numbers the question. If question 4 is answered after question 5 was asked, 4 no longer
    // equals the counter and the late answer is dropped.
    const quint64 question = ++asked;
    // The request is taken from the form here, before the work is handed over, so the work need
    // not read the form.
    const emulator::CheckRequest request = checkRequest();
    host::Processes *processes = m_services.processes;
    askEmulator([learn, processes, request, question, &into, &asked]() -> std::function<void()> {
        const QStringList extensions = learn(*processes, request);
        return [extensions, question, &into, &asked] {
            if (question == asked)
                into = extensions;
        };
    });
}

void MediaTab::learnFloppyExtensions() {
    // Without a controller or the Hexbus unit there are no floppy drives to ask about.
    const form::FormState state = readForm(m_parts);
    if (!machine::controllerCard(state.slot[8].text()) && !state.hexbusFloppy.checked) {
        // Nothing is asked, yet the counter moves on: an answer still under way would otherwise
        // fill the list that is emptied here.
        ++m_floppyAsked;
        m_floppyExtensions.clear();
        return;
    }
    learnExtensions(&emulator::learnFloppyExtensions, m_floppyExtensions, m_floppyAsked);
}

// Has a counter of its own, so a question about cartridges does not discard an answer about
// floppies.
void MediaTab::learnCartridgeExtensions() {
    learnExtensions(&emulator::learnCartridgeExtensions, m_cartridgeExtensions, m_cartridgeAsked);
}

void MediaTab::chooseFloppy(int drive) {
    const QString folder = readForm(m_parts).diskFolder.text;
    const QString path =
        m_services.dialogs->getOpenFileName(m_window, QStringLiteral("Select Floppy Disk Image"),
                                            storage::rowChooserFolder(m_dskImage[drive]->text(), folder),
                                            storage::chooserFilter(storage::RowKind::Floppy, m_floppyExtensions));
    setRowText(drive, storage::floppyFieldText(path, folder));
    if (!path.isEmpty()) {
        // The row is set before this call because the drive type is judged by the configuration,
        // which has to include the new image.
        floppyImageChosen(drive);
        // Listeners get the resolved path, not the text of the field, which may depend on the disk
        // folder.
        emit floppyRowSet(drive, floppyImagePath(drive));
    }
}

// There is one slot for each button, and the slot fixes the row number. connectStorage puts it at
// the same index as its button.
void MediaTab::_butcart1(bool) {
    chooseCartridge(1);
}

void MediaTab::_butcart2(bool) {
    chooseCartridge(2);
}

void MediaTab::_butcart3(bool) {
    chooseCartridge(3);
}

void MediaTab::_butcart4(bool) {
    chooseCartridge(4);
}

void MediaTab::_butdsk1(bool) {
    chooseFloppy(1);
}

void MediaTab::_butdsk2(bool) {
    chooseFloppy(2);
}

void MediaTab::_butdsk3(bool) {
    chooseFloppy(3);
}

void MediaTab::_butdsk4(bool) {
    chooseFloppy(4);
}

// Emptying a cartridge row needs no more than this. A floppy row goes through clearFloppy, because
// its drive may have to be told.
void MediaTab::_clearc1(bool) {
    m_cartEdit[1]->clear();
}

void MediaTab::_clearc2(bool) {
    m_cartEdit[2]->clear();
}

void MediaTab::_clearc3(bool) {
    m_cartEdit[3]->clear();
}

void MediaTab::_clearc4(bool) {
    m_cartEdit[4]->clear();
}

void MediaTab::_cleard1(bool) {
    clearFloppy(1);
}

void MediaTab::_cleard2(bool) {
    clearFloppy(2);
}

void MediaTab::_cleard3(bool) {
    clearFloppy(3);
}

void MediaTab::_cleard4(bool) {
    clearFloppy(4);
}

// The empty path in the signal stands for a drive without a disk. setRowText marks the change as
// the program's own, so that m_formRows is left alone while a machine is followed.
void MediaTab::clearFloppy(int drive) {
    setRowText(drive, QString());
    emit floppyRowSet(drive, QString());
}

// Sets a disk row on behalf of the program. setText emits textChanged before it returns, and the
// handler in connectMedia sees m_settingRow and does not take the text for the user's. The earlier
// value is put back instead of false, so a nested call does not end the mark of the outer one.
void MediaTab::setRowText(int drive, const QString &text) {
    const bool was = m_settingRow;
    m_settingRow = true;
    m_dskImage[drive]->setText(text);
    m_settingRow = was;
}

// Shows the disks of a running machine in the rows. The list starts with drive 1 at index 0, and a
// missing entry counts as empty: a list with one file fills drive 1 and empties drives 2 to 4.
void MediaTab::showMachineDrives(const QStringList &files) {
    // Builds the page if it has not been shown yet, as the row arrays used below are filled only
    // then.
    page();
    // The form's texts are saved only when following begins. On later calls the rows hold the
    // machine's disks, and saving those would lose what the form had.
    if (!m_rowsFollow)
        for (int drive = 1; drive <= 4; ++drive)
            m_formRows[drive] = m_dskImage[drive]->text();
    m_rowsFollow = true;
    for (int drive = 1; drive <= 4; ++drive) {
        m_heldFiles[drive] = files.value(drive - 1);
        const QString text = m_heldFiles[drive].isEmpty()
                                 ? QString()
                                 : storage::floppyFieldText(m_heldFiles[drive], readForm(m_parts).diskFolder.text);
        // A row that already shows the text is left alone, so it emits no textChanged and keeps
        // its cursor and its drive type note.
        if (m_dskImage[drive]->text() != text)
            setRowText(drive, text);
    }
    // Told by the machine, not typed: no burst of keys to wait for.
    readDiskRows();
}

// Ends the following and puts the form's own texts back. A call while no machine is followed does
// nothing, so stale texts in m_formRows cannot overwrite the rows.
void MediaTab::showFormDrives() {
    if (!m_rowsFollow)
        return;
    m_rowsFollow = false;
    for (int drive = 1; drive <= 4; ++drive) {
        m_heldFiles[drive].clear();
        setRowText(drive, m_formRows[drive]);
    }
}

void MediaTab::connectMedia() {
    // Index 0 is an empty place, so that the button, its handler and its cartridge field share the
    // row number.
    m_softwareList = {nullptr, m_page->buttonswlist1, m_page->buttonswlist2, m_page->buttonswlist3,
                      m_page->buttonswlist4};
    using Button = void (MediaTab::*)(bool);
    const std::array<Button, 5> handlers{nullptr, &MediaTab::_butswlist1, &MediaTab::_butswlist2,
                                         &MediaTab::_butswlist3, &MediaTab::_butswlist4};
    for (int row = 1; row <= 4; ++row) {
        new EnabledWith(m_cartEdit[row], m_softwareList[row]);
        connect(m_softwareList[row], &QPushButton::clicked, this, handlers[row]);
    }
    for (int drive = 1; drive <= 4; ++drive) {
        // A note about the drive's type is dropped when either the type or the image changes,
        // whoever changed it.
        connect(m_dskType[drive], &QComboBox::currentTextChanged, this, [this, drive] { forgetDriveTypeNote(drive); });
        connect(m_dskImage[drive], &QLineEdit::textChanged, this, [this, drive](const QString &text) {
            forgetDriveTypeNote(drive);
            // A favorite loaded or a name typed while a machine is followed changes the form, not the drive.
            if (m_rowsFollow && !m_settingRow)
                m_formRows[drive] = text;
        });
        // Only the user's own choice is judged at once; the rest waits for Check and Launch.
        connect(m_dskType[drive], QOverload<int>::of(&QComboBox::activated), this,
                [this, drive] { driveTypeSet(drive); });
    }
}

void MediaTab::_butswlist1(bool) {
    chooseSoftware(1);
}

void MediaTab::_butswlist2(bool) {
    chooseSoftware(2);
}

void MediaTab::_butswlist3(bool) {
    chooseSoftware(3);
}

void MediaTab::_butswlist4(bool) {
    chooseSoftware(4);
}

// Lets the user pick a title from MAME's software list for a cartridge row. The search and the
// reading of the list run first, and the dialog opens when the answer is back.
void MediaTab::chooseSoftware(int row) {
    // MAME runs where the launch runs it, so that the same mame.ini counts; its answer is kept in the cache
    // until that file changes.
    const QString executable = inForce().mexec;
    const QString folder = emulatorRunFolder();
    const QString cacheFolder = m_state.bxdir + QStringLiteral("/temp");
    host::Processes *processes = m_services.processes;
    askEmulator([=]() -> std::function<void()> {
        // Held by a shared pointer, so the returned function and its copies share one result
        // instead of copying the lists.
        auto found = std::make_shared<const SoftwareFound>(findSoftware(*processes, executable, folder, cacheFolder));
        return [this, row, executable, found] {
            const QString title = QStringLiteral("Software List");
            // Tells three causes apart, in the order in which they exclude each other: no
            // executable is set, MAME named no hash path, or the path holds no such list.
            if (found->file.isEmpty()) {
                const QString name = media::cartridgeList + QStringLiteral(".xml");
                QString text;
                if (executable.trimmed().isEmpty())
                    text = QStringLiteral("No emulator executable is set, so MAME's hash path, where its software "
                                          "list %1 lies, is not known.")
                               .arg(name);
                else if (found->paths.hashPath.isEmpty())
                    text = QStringLiteral("MAME's software list %1 was not found: %2 names no hash path (%3).")
                               .arg(name, executable,
                                    found->error.isEmpty() ? QStringLiteral("-showconfig") : found->error);
                else
                    text = QStringLiteral("MAME's software list %1 was not found. Looked in its hash path:\n%2")
                               .arg(name, found->paths.hashPath.join(QLatin1Char('\n')));
                m_services.dialogs->tell(m_window, gui::Dialogs::Icon::Information, title, text);
                return;
            }
            // The list file was found but could not be read, which is reported apart from a
            // missing one.
            if (!found->list->error.isEmpty()) {
                m_services.dialogs->tell(
                    m_window, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                    QStringLiteral("Could not read the software list %1: %2").arg(found->file, found->list->error));
                return;
            }
            media::SoftwareDialog dialog(found->list, found->present, m_cartEdit[row]->text(), m_window);
            // A cancelled dialog, or one accepted without a choice, leaves the row as it was.
            if (dialog.exec() != QDialog::Accepted || dialog.chosenName().isEmpty())
                return;
            // The row gets the name of the software, not the path of a file.
            m_cartEdit[row]->setText(dialog.chosenName());
        };
    });
}

// Switches the drive to a type that fits its new image, if the configuration offers such a change.
// Changes proposed for other drives are passed over, as only this row was touched.
void MediaTab::floppyImageChosen(int drive) {
    for (const media::DriveTypeChange &change : media::driveTypeChanges(configuration())) {
        if (change.drive != drive)
            continue;
        // A new index emits currentTextChanged, which runs forgetDriveTypeNote, so the message and
        // the note are set afterwards. It does not emit activated, so driveTypeSet is not run as
        // well.
        m_dskType[drive]->setCurrentIndex(m_dskType[drive]->findText(change.type));
        m_window->statusBar()->showMessage(change.text);
        m_driveTypeNote[drive] = change.text;
        return;
    }
    // No type of this controller holds it: said now, and again by Check and Launch.
    driveTypeSet(drive);
}

// Reports in the status bar why the drive's type and image do not go together. Problems carry the
// name of their drive, so the name for this number is made first and compared. Problems other than
// Unfit and TooDense are not reported here.
void MediaTab::driveTypeSet(int drive) {
    const QString name = launch::originName({cmdline::Origin::FloppyDrive, drive, {}}, {});
    QStringList said;
    for (const media::MediaProblem &problem : media::mediaProblems(configuration()))
        if ((problem.kind == media::MediaProblem::Kind::Unfit || problem.kind == media::MediaProblem::Kind::TooDense) &&
            problem.drive == name)
            said << problem.text;
    if (said.isEmpty())
        return;
    // Several problems become one line. It is kept so that forgetDriveTypeNote can recognise it
    // later.
    m_driveTypeNote[drive] = said.join(QLatin1Char(' '));
    m_window->statusBar()->showMessage(m_driveTypeNote[drive]);
}

// Clears the status bar only while it still shows this drive's note, so a newer message from
// elsewhere stays. An empty note is never compared, and the note itself is forgotten in either
// case.
void MediaTab::forgetDriveTypeNote(int drive) {
    // What the status bar said of the drive's type and image holds no longer.
    if (!m_driveTypeNote[drive].isEmpty() && m_window->statusBar()->currentMessage() == m_driveTypeNote[drive])
        m_window->statusBar()->clearMessage();
    m_driveTypeNote[drive].clear();
}

void MediaTab::connectStorage() {
    using Button = void (MediaTab::*)(bool);
    // Pairs buttons and slots by index and skips the empty place at 0, so the arrays must be in
    // the same order.
    auto wire = [this](const auto &buttons, const auto &handlers) {
        for (size_t n = 0; n < handlers.size(); ++n)
            if (handlers[n])
                connect(buttons[n], &QPushButton::clicked, this, handlers[n]);
    };
    wire(m_cartChoose, std::array<Button, 5>{nullptr, &MediaTab::_butcart1, &MediaTab::_butcart2, &MediaTab::_butcart3,
                                             &MediaTab::_butcart4});
    wire(m_cartClear, std::array<Button, 5>{nullptr, &MediaTab::_clearc1, &MediaTab::_clearc2, &MediaTab::_clearc3,
                                            &MediaTab::_clearc4});
    wire(m_dskChoose, std::array<Button, 5>{nullptr, &MediaTab::_butdsk1, &MediaTab::_butdsk2, &MediaTab::_butdsk3,
                                            &MediaTab::_butdsk4});
    wire(m_dskClear, std::array<Button, 5>{nullptr, &MediaTab::_cleard1, &MediaTab::_cleard2, &MediaTab::_cleard3,
                                           &MediaTab::_cleard4});
}

void MediaTab::connectDiskRows() {
    m_catalog = {nullptr, m_page->buttoncatalog1, m_page->buttoncatalog2, m_page->buttoncatalog3,
                 m_page->buttoncatalog4};
    m_newDisk = {nullptr, m_page->buttonnewdisk1, m_page->buttonnewdisk2, m_page->buttonnewdisk3,
                 m_page->buttonnewdisk4};
    // One timer serves all the rows, since readDiskRows goes through all four and skips those
    // whose path is unchanged.
    m_diskRowTimer = new QTimer(this);
    m_diskRowTimer->setSingleShot(true);
    connect(m_diskRowTimer, &QTimer::timeout, this, [this] { readDiskRows(); });
    // A change made by the program is read at the loop's next turn, typing when it pauses.
    auto watch = [this](QLineEdit *field) {
        connect(field, &QLineEdit::textChanged, this, [this] { diskRowsChanged(0); });
        connect(field, &QLineEdit::textEdited, this, [this] { diskRowsChanged(300); });
        connect(field, &QLineEdit::editingFinished, this, [this] { readDiskRows(); });
    };
    for (int drive = 1; drive <= 4; ++drive) {
        // The tooltip from the form is kept, because readDiskRows adds a summary to it at each
        // read. Adding to the current tooltip would pile up old summaries.
        m_imageTip[drive] = m_dskImage[drive]->toolTip();
        watch(m_dskImage[drive]);
        // The catalogue needs an image that can be read, a new disk only a row that is enabled.
        new EnabledWith(m_dskImage[drive], m_catalog[drive], [this, drive] { return m_readable[drive]; });
        new EnabledWith(m_dskImage[drive], m_newDisk[drive]);
        connect(m_catalog[drive], &QPushButton::clicked, this, [this, drive] { showCatalog(drive); });
        connect(m_newDisk[drive], &QPushButton::clicked, this, [this, drive] { newDisk(drive); });
    }
}

// Names in the rows are resolved against the disk folder, so a new folder can change the path of
// each row. Before the page is built there is neither a timer nor a row to read.
void MediaTab::diskFolderChanged(bool typed) {
    if (m_page)
        diskRowsChanged(typed ? 300 : 0);
}

void MediaTab::diskFolderDone() {
    if (m_page)
        readDiskRows();
}

// Starting a running timer begins its delay anew: two calls with 300 ms, 200 ms apart, lead to one
// read 500 ms after the first.
void MediaTab::diskRowsChanged(int msecs) {
    m_diskRowTimer->start(msecs);
}

// An empty field gives an empty path and is not joined with the disk folder, so callers can take
// empty as "no image".
QString MediaTab::floppyImagePath(int drive) const {
    const QString field = m_dskImage[drive]->text();
    return field.isEmpty() ? QString() : storage::mediaPath(readForm(m_parts).diskFolder.text, field);
}

bool MediaTab::catalogOpen(int drive) const {
    return m_dskImage[drive]->isEnabled() && m_readable[drive];
}

// Reads the images whose path has changed since the last read, or all of them when `again` is set,
// as after a change to the content of a disk.
void MediaTab::readDiskRows(bool again) {
    // This read covers what a waiting timer would do.
    m_diskRowTimer->stop();
    for (int drive = 1; drive <= 4; ++drive) {
        const QString path = floppyImagePath(drive);
        // The result of the last read still stands for the same path, so the file is not opened
        // again.
        if (!again && path == m_readPath[drive])
            continue;
        m_readPath[drive] = path;
        QString tip = m_imageTip[drive];
        // Reset before the test, so an empty row or a missing file leaves no catalogue to open.
        m_readable[drive] = false;
        // A missing file is the launch's to name; only a file that is there is read.
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            const media::DiskCatalog catalog = media::readDiskCatalog(path);
            // A track dump does not open the catalogue even when it reads without an error, but
            // its summary still goes into the tooltip.
            m_readable[drive] = catalog.ok() && !catalog.trackDump;
            tip += QLatin1Char('\n') + media::catalogSummary(catalog);
        }
        m_dskImage[drive]->setToolTip(tip);
        // Set here because the row's EnabledWith looks again only when the row is enabled or
        // disabled, not when m_readable changes.
        m_catalog[drive]->setEnabled(catalogOpen(drive));
    }
}

void MediaTab::showCatalog(int drive) {
    // Brings the rows up to date first: a click may come before the timer has fired, and
    // catalogOpen would then judge the previous image.
    readDiskRows();
    if (!catalogOpen(drive))
        return;
    // The disk in the followed machine's drive, as MAME reports it, whatever the row was typed to.
    const QString held = m_rowsFollow ? m_heldFiles[drive] : QString();
    DiskCatalogDialog dialog(held.isEmpty() ? floppyImagePath(drive) : held, m_services.dialogs, m_diskDrives,
                             m_window);
    // Every row is read again: a followed machine's rows may name the disk by another path, or have been
    // emptied and set again while its drive was.
    connect(&dialog, &DiskCatalogDialog::diskChanged, this, [this] { readDiskRows(true); });
    dialog.exec();
}

// What the row's drive holds and its controller writes; the Hexbus unit's drives are 525dd whatever the row shows.
QList<media::NewDiskFormat> MediaTab::rowFormats(int drive) const {
    const launch::Configuration form = configuration();
    const machine::ControllerCard *card = machine::controllerCard(readForm(m_parts).slot[8].text());
    // Tested before the card, so drives 1 and 2 of the Hexbus unit get formats without a
    // controller card. Drives 3 and 4 go on to the card.
    if (form.floppy.hexbusFloppy && drive <= 2)
        return media::offeredFormats({machine::defaultDriveType}, machine::Density::Double);
    // Without a card there is no density to write with, so no format is offered.
    if (!card)
        return {};
    return media::offeredFormats({form.floppy.type[drive]}, card->density);
}

// Creates a disk image with the dialog and puts it into the row. The file chooser and the question
// are passed in as functions, which call the tab's dialog service with the parent the dialog gives
// them.
void MediaTab::newDisk(int drive) {
    const QString diskFolder = readForm(m_parts).diskFolder.text;
    // Absolute, so a name typed alone lands in the disk folder and the row can name it as its chooser does.
    const QString folder = QFileInfo(storage::chooserStartFolder(diskFolder)).absoluteFilePath();
    Dialogs *dialogs = m_services.dialogs;
    NewDiskDialog dialog(
        rowFormats(drive), folder,
        [dialogs](QWidget *parent, const QString &start) {
            return dialogs->getSaveFileName(parent, QStringLiteral("New Disk Image"), start,
                                            QStringLiteral("TI disk images (*.dsk);;All files (*)"), false);
        },
        [dialogs](QWidget *parent, const QString &text) {
            // Only Yes counts as consent: closing the box gives another answer and so means no.
            return dialogs->question(parent, QStringLiteral("New Disk Image"), text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
        },
        m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The same name may have held another image before.
    m_readPath[drive].clear();
    // The steps build on each other: the row gets its text, the new image is read, the drive type
    // is judged by the new configuration, and listeners are told last.
    setRowText(drive, storage::floppyFieldText(dialog.writtenPath(), diskFolder));
    readDiskRows();
    floppyImageChosen(drive);
    emit floppyRowSet(drive, floppyImagePath(drive));
}

} // namespace gui
