/*
 * Creates hard disk images and converts existing ones by running chdman as a background job.
 * _createhd and _chdconvert check the fields, then hand writeImage a function that builds the
 * chdman arguments; writeImage asks about overwriting, starts the job and follows it in the status
 * bar until tellEnd reports the result. One run at a time is allowed, and while it lasts both
 * groups are disabled. The type list drives the size list, and the size list in turn fills the MFM
 * geometry fields, so the order in which these widgets change matters.
 */
#include "gui/tabs/hd_tools_tab.h"
#include "gui/shared/form_places.h"
#include "hdtools/chd.h"
#include "hdtools/chdman_job.h"
#include "host/files.h"
#include "outside/chdman.h"
#include "storage/media.h"
#include "ui_brambix.h"
#include "ui_hd_tools_page.h"
#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>
#include <memory>

namespace gui {

using gui::Dialogs;

namespace {

// The wait cursor lasts while a run is shown, and ends also when the window goes with chdman still running.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time for a single set.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The texts are turned into QString with fromLatin1, so they have to stay within Latin-1.
struct ImageTexts {
    const char *status; // %1: the target path
    const char *done;   // followed by the image's path
    const char *failed;
    const char *aborted;
};

// The finished handler in writeImage keeps a reference to these texts while chdman runs, so they
// must live as long as the program, not in a local variable. The `done` texts end in a space
// because the path is appended directly.
const ImageTexts kCreate = {"Creating the hard disk image %1 with chdman...", "Hard Disk Image Created in ",
                            "Hard Disk Image Creation Failed!", "Hard Disk Image Creation Aborted!"};
const ImageTexts kConvert = {"Converting into the hard disk image %1 with chdman...",
                             "Hard Disk Image Converted and saved in ", "Hard Disk Image Conversion Failed!",
                             "Hard Disk Image Conversion Aborted!"};

// Shows the warning and nothing more; the caller has to return by itself.
void refuse(HdToolsTab &window, const QString &text) {
    window.services().dialogs->tell(window.window(), Dialogs::Icon::Warning, QStringLiteral("Error!"), text);
}

// An empty disk folder would put the image into the root of the file system.
bool haveDiskFolder(HdToolsTab &window) {
    if (!window.formSettings().diskdir.isEmpty())
        return true;
    refuse(window, withPlaceToSetDiskFolder(window.form(), QStringLiteral("Select a disk folder first!")));
    return false;
}

// The handlers can be called directly as well as through the disabled buttons.
bool chdmanRunning(const HdToolsTab &window) {
    // writeImage makes the main window the parent of each job, so the window's direct children are
    // the place to look. A finished job stays there until its deleteLater() takes effect, which is
    // why isRunning() is asked instead of testing for an empty list.
    const auto jobs = window.window()->findChildren<hdtools::ChdmanJob *>(QString(), Qt::FindDirectChildrenOnly);
    return std::any_of(jobs.begin(), jobs.end(), [](const hdtools::ChdmanJob *job) { return job->isRunning(); });
}

// While chdman runs, both groups wait for it and only Cancel acts; the fields keep their own states.
void showRunning(HdToolsTab &window, bool running) {
    // Enabling a group again brings back just those children that were not disabled on their own,
    // so geometry fields turned off by _getchdtype stay off after a run.
    window.page().groupCreate->setEnabled(!running);
    window.page().groupConvert->setEnabled(!running);
    window.page().buttonchdcancel->setEnabled(running);
}

// Another message may have replaced the run's meanwhile; that one stays.
void showStatus(HdToolsTab &window, const QString &runMessage, const QString &text) {
    // A prefix is compared because the progress text is the run's message with the written amount
    // added to it. An empty text clears the bar.
    QStatusBar *bar = window.window()->statusBar();
    if (bar->currentMessage().startsWith(runMessage))
        text.isEmpty() ? bar->clearMessage() : bar->showMessage(text);
}

// A cancelled run is not ok either, so it is told apart before the failure branch; chdman's detail
// is shown for real failures alone.
void tellEnd(HdToolsTab &window, const ImageTexts &texts, const QString &image, const outside::ChdmanResult &result) {
    Dialogs &dialogs = *window.services().dialogs;
    if (result.ok)
        dialogs.tell(window.window(), Dialogs::Icon::Information, QStringLiteral("Information"),
                     QString::fromLatin1(texts.done) + image);
    else if (result.cancelled)
        dialogs.tell(window.window(), Dialogs::Icon::Information, QStringLiteral("Information"),
                     QString::fromLatin1(texts.aborted));
    else
        dialogs.tell(window.window(), Dialogs::Icon::Warning, QStringLiteral("Error!"),
                     QString::fromLatin1(texts.failed) + QStringLiteral("\n\n") + result.detail);
}

// Asks before an existing file is replaced, starts chdman away from the window and reports how it went.
void writeImage(HdToolsTab &window, const ImageTexts &texts, const QString &name,
                const std::function<QStringList(const QString &output, bool overwrite)> &arguments) {
    if (chdmanRunning(window))
        return;
    Dialogs &dialogs = *window.services().dialogs;
    const QString folder = window.formSettings().diskdir;
    const QString target = hdtools::targetPath(folder, name);
    // True past the question means that the file existed and the user agreed to replace it; for a
    // new file it is false and nothing is asked.
    const bool overwrite = QFileInfo::exists(target);
    // Any answer but Yes, which includes the preset No, ends here before a job exists.
    if (overwrite && dialogs.question(window.window(), QStringLiteral("Error: File already exist!"),
                                      QStringLiteral("Do you want to overwrite file?"),
                                      QMessageBox::No | QMessageBox::Yes, QMessageBox::No) != QMessageBox::Yes) {
        dialogs.tell(window.window(), Dialogs::Icon::Information, QStringLiteral("Information"),
                     QString::fromLatin1(texts.aborted));
        return;
    }

    // The job outlives this function, so the inner function holds copies of `arguments` and
    // `overwrite`. The output path is supplied by the job when it asks for the arguments.
    auto *job = new hdtools::ChdmanJob(
        *window.services().processes, window.formSettings().mtools,
        [arguments, overwrite](const QString &output) { return arguments(output, overwrite); }, target,
        window.window());
    const QString message = QString::fromLatin1(texts.status).arg(target);
    // With the job as receiver, Qt drops this connection when the job is deleted, so a later
    // Cancel does not reach jobs of earlier runs.
    QObject::connect(window.page().buttonchdcancel, &QPushButton::clicked, job, &hdtools::ChdmanJob::cancel);
    // Dividing as double keeps the fraction: 1572864 bytes over 1048576 shows as "1.5 MiB
    // written".
    QObject::connect(job, &hdtools::ChdmanJob::progress, &window, [&window, message](qint64 bytes) {
        showStatus(window, message,
                   message + QStringLiteral(" %1 MiB written").arg(double(bytes) / (1 << 20), 0, 'f', 1));
    });
    // The wait cursor starts here, when the capture is made, and belongs to the handler, so it
    // also ends if the connection is destroyed without a finish. The shared_ptr is there because
    // WaitCursor itself can't be copied, and `mutable` allows the reset.
    QObject::connect(job, &hdtools::ChdmanJob::finished, &window,
                     [&window, &texts, job, target, message,
                      cursor = std::make_shared<WaitCursor>()](const outside::ChdmanResult &result) mutable {
                         // The job is still emitting its signal, so it may not be deleted on the
                         // spot. The buttons, status bar and cursor are put back before tellEnd,
                         // so that its message does not appear under a wait cursor.
                         job->deleteLater();
                         showRunning(window, false);
                         showStatus(window, message, QString());
                         cursor.reset();
                         tellEnd(window, texts, target, result);
                     });
    // All connections and the running state are set before start(); otherwise a job that ended at
    // once could be missed, or its showRunning(false) be undone by this call.
    showRunning(window, true);
    window.window()->statusBar()->showMessage(message);
    job->start();
}

} // namespace

HdToolsTab::HdToolsTab(FormParts &parts) : FormTab(parts) {
    buildWhenShown(parts, m_ui->tabHdTools, this, [this] { page(); });
}

// Stands here since the unique_ptr needs the complete Ui::HdToolsPage for its deletion.
HdToolsTab::~HdToolsTab() = default;

Ui::HdToolsPage &HdToolsTab::page() {
    // The branch is taken by the call that makes the page, so the signals are connected once; a
    // second connection would run each handler twice per click.
    if (makeOnce(m_page, m_ui->tabHdTools)) {
        connectHdtools();
        emit pageBuilt(m_ui->tabHdTools);
    }
    return *m_page;
}

void HdToolsTab::resetPage() {
    if (!m_page)
        return;
    // The order matters: a changed type refills the size list through _getchdtype, and either list
    // can make _cfghd write geometry. The fields are therefore cleared last.
    m_page->combohdtypeselect->setCurrentIndex(0);
    m_page->combohdsizeselect->setCurrentIndex(0);
    for (QLineEdit *field : {m_page->lineEdit_spt, m_page->lineEdit_heads, m_page->lineEdit_cyl,
                             m_page->lineEdit_hdimagecreate, m_page->lineEdit_chdsource, m_page->lineEdit_chdtarget})
        field->clear();
}

void HdToolsTab::connectHdtools() {
    connect(m_page->combohdtypeselect, &QComboBox::currentTextChanged, this, &HdToolsTab::_getchdtype);
    connect(m_page->combohdsizeselect, &QComboBox::currentTextChanged, this, &HdToolsTab::_cfghd);
    connect(m_page->buttonchd, &QPushButton::clicked, this, &HdToolsTab::_createhd);
    connect(m_page->buttonchdsource, &QPushButton::clicked, this, &HdToolsTab::_butchdsrc);
    connect(m_page->buttonconvert, &QPushButton::clicked, this, &HdToolsTab::_chdconvert);
    connect(m_page->buttonclearchdsrc, &QPushButton::clicked, this, &HdToolsTab::_clearchdsrc);
    connect(m_page->buttonclearchdtgt, &QPushButton::clicked, this, &HdToolsTab::_clearchdtgt);
}

void HdToolsTab::_getchdtype(const QString &text) {
    // Here `mfm` means every type that isSizedInBytes() denies, while _cfghd compares with the
    // name "MFM" itself.
    const bool mfm = !hdtools::isSizedInBytes(text);
    for (QLineEdit *field : {m_page->lineEdit_spt, m_page->lineEdit_heads, m_page->lineEdit_cyl})
        field->setEnabled(mfm);
    // MFM drives were sold by their nominal megabytes; the others are sized in MiB.
    m_page->labelHdSizeUnit->setText(mfm ? QStringLiteral("MB (nominal)") : QStringLiteral("MiB"));
    // Filling the emptied list makes "Select Type" current, which runs _cfghd.
    m_page->combohdsizeselect->clear();
    m_page->combohdsizeselect->addItems(hdtools::sizeList(text));
}

// The position in the size list selects the geometry, so sizeList() and mfmGeometry() must keep
// the same order. Clearing the list also counts as a change and can bring index -1 here. An entry
// without geometry empties the three fields; for other types they keep what they held, which
// _createhd ignores for sizes in bytes.
void HdToolsTab::_cfghd(const QString &) {
    if (m_page->combohdtypeselect->currentText() != QLatin1String("MFM"))
        return;
    const std::optional<hdtools::Geometry> geometry = hdtools::mfmGeometry(m_page->combohdsizeselect->currentIndex());
    m_page->lineEdit_cyl->setText(geometry ? QString::number(geometry->cylinders) : QString());
    m_page->lineEdit_heads->setText(geometry ? QString::number(geometry->heads) : QString());
    m_page->lineEdit_spt->setText(geometry ? QString::number(geometry->sectors) : QString());
}

void HdToolsTab::_createhd(bool) {
    // The name is checked as typed, before targetPath() makes a path of it: "ab" is refused, "abc"
    // passes.
    const QString name = m_page->lineEdit_hdimagecreate->text();
    if (name.size() < 3) {
        refuse(*this, QStringLiteral("CHD Filename must be at least 3 characters!"));
        return;
    }
    // Zero bytes stands for no size chosen. It is no obstacle for MFM, where the geometry fields
    // describe the disk instead.
    const bool sizedInBytes = hdtools::isSizedInBytes(m_page->combohdtypeselect->currentText());
    const qint64 bytes = hdtools::sizeBytes(m_page->combohdsizeselect->currentText());
    if (sizedInBytes && bytes == 0) {
        refuse(*this, QStringLiteral("Select a hard disk size first!"));
        return;
    }
    if (!haveDiskFolder(*this))
        return;

    // The texts are copied into locals so that the function passed on holds values rather than
    // reading widgets when the job calls it.
    const QString cylinders = m_page->lineEdit_cyl->text();
    const QString heads = m_page->lineEdit_heads->text();
    const QString sectors = m_page->lineEdit_spt->text();
    writeImage(*this, kCreate, name, [=](const QString &output, bool overwrite) {
        return sizedInBytes ? outside::chdCreateArguments(bytes, output, overwrite)
                            : outside::chdCreateMfmArguments(cylinders, heads, sectors, output);
    });
}

void HdToolsTab::_butchdsrc(bool) {
    const QString chosen = m_services.dialogs->getOpenFileName(
        m_window, QStringLiteral("Select Hard Disk Image to Convert"),
        host::dialogStartFolder(m_page->lineEdit_chdsource->text(), formSettings().diskdir),
        storage::chooserFilter(storage::RowKind::HardDisk));
    // An empty result leaves the earlier source in place.
    if (!chosen.isEmpty())
        m_page->lineEdit_chdsource->setText(chosen);
}

void HdToolsTab::_chdconvert(bool) {
    const QString source = m_page->lineEdit_chdsource->text();
    const QString name = m_page->lineEdit_chdtarget->text();
    // The source just has to be filled in, while the target name has the same three-character
    // minimum as in _createhd; both cases get one message.
    if (source.isEmpty() || name.size() < 3) {
        refuse(*this, QStringLiteral("Filename must be at least 3 characters!"));
        return;
    }
    if (!haveDiskFolder(*this))
        return;
    // The copy needs no size or geometry from the form, just the source path captured here by
    // value.
    writeImage(*this, kConvert, name, [=](const QString &output, bool overwrite) {
        return outside::chdCopyArguments(source, output, overwrite);
    });
}

// Empties the field; the image it named stays on disk.
void HdToolsTab::_clearchdsrc(bool) {
    m_page->lineEdit_chdsource->clear();
}

void HdToolsTab::_clearchdtgt(bool) {
    m_page->lineEdit_chdtarget->clear();
}

} // namespace gui
