/*
 * Shows which ROM sets are needed and how complete they are, and takes in files the user adds. Two
 * kinds of background work run here: an IdentifyJob that handles the chosen files, and a thread
 * that reads the sets' statuses again. A finished job leads through showResult to refreshStatuses,
 * so the list reflects what was just added. At most one of each exists at a time, and m_job and
 * m_refresh are non-null exactly while theirs is under way; the buttons and the progress bar
 * follow from those two. Widgets are touched on the window's thread only.
 */
#include "gui/dialogs/rom_sets_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace gui {

// The list first shows the statuses that `sets` brings along; no reading is started here.
RomSetsDialog::RomSetsDialog(std::shared_ptr<const roms::RomCatalog> catalog, QStringList romPath,
                             QVector<NeededSet> sets, PathChooser chooser, QWidget *parent)
    : QDialog(parent), m_catalog(std::move(catalog)), m_romPath(std::move(romPath)), m_sets(std::move(sets)),
      m_chooser(std::move(chooser)) {
    setObjectName(QStringLiteral("romSetsDialog"));
    setWindowTitle(QStringLiteral("ROM Sets"));

    m_setList = new QTreeWidget(this);
    m_setList->setObjectName(QStringLiteral("romsetlist"));
    m_setList->setHeaderLabels({QStringLiteral("Needed for"), QStringLiteral("ROM set"), QStringLiteral("Status")});
    m_setList->header()->setStretchLastSection(true);

    m_folders = new QLabel(this);
    m_folders->setObjectName(QStringLiteral("romfolders"));
    m_folders->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_folders->setWordWrap(true);
    showFolders();

    m_add = new QPushButton(QStringLiteral("Add ROM Files..."), this);
    m_add->setObjectName(QStringLiteral("buttonaddroms"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("buttoncancelroms"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("romprogress"));
    m_results = new QListWidget(this);
    m_results->setObjectName(QStringLiteral("romresults"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, &RomSetsDialog::addRomFiles);
    connect(m_cancel, &QPushButton::clicked, this, &RomSetsDialog::cancelWork);

    auto *job = new QHBoxLayout;
    // Its own width, also while the progress bar beside it is hidden.
    m_add->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    job->addWidget(m_add);
    job->addWidget(m_progress, 1);
    job->addWidget(m_cancel);
    job->addStretch(); // takes the room only while the progress bar is hidden
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_setList, 2);
    layout->addWidget(m_folders);
    layout->addLayout(job);
    layout->addWidget(m_results, 1);
    layout->addWidget(buttons);

    // Needs the add button, the progress bar and the cancel button to exist already.
    setRunning(false);
    showStatuses();
}

RomSetsDialog::~RomSetsDialog() {
    // Both stop within a block of their reading once told, so closing waits for no file's hash.
    delete m_job;
    if (m_refresh) {
        // The thread reads this flag through a pointer into the dialog, so it has to end before
        // the members go. Deleting a QThread that still runs would abort the program, hence the
        // wait.
        m_refreshCancel = true;
        m_refresh->wait();
        delete m_refresh;
    }
}

PathChooser RomSetsDialog::fileDialogChooser() {
    return [](QWidget *parent) {
        // One file chooser takes files or a folder, not both: the user says which first.
        QMessageBox which(QMessageBox::Question, QStringLiteral("Add ROM Files"),
                          QStringLiteral("Add ROM files and archives, or every file in a folder?"), QMessageBox::Cancel,
                          parent);
        QAbstractButton *files = which.addButton(QStringLiteral("Files..."), QMessageBox::AcceptRole);
        QAbstractButton *folder = which.addButton(QStringLiteral("Folder..."), QMessageBox::AcceptRole);
        which.exec();
        if (which.clickedButton() == files)
            // The user's own files, wherever they came: not the program's folder.
            return QFileDialog::getOpenFileNames(parent, QStringLiteral("Add ROM Files"), QDir::homePath(),
                                                 QStringLiteral("ROM files and archives (*);;Archives (*.zip *.7z)"));
        if (which.clickedButton() == folder) {
            const QString chosen =
                QFileDialog::getExistingDirectory(parent, QStringLiteral("Add ROM Files"), QDir::homePath());
            return chosen.isEmpty() ? QStringList() : QStringList{chosen};
        }
        return QStringList();
    };
}

// `running` speaks of the job alone; a status reading is seen through m_refresh. During a reading
// without a job, files can therefore still be added while the bar and Cancel are visible.
void RomSetsDialog::setRunning(bool running) {
    m_add->setEnabled(!running);
    // Cancel also stops the statuses' reading, which may hash large files.
    m_progress->setVisible(running || m_refresh);
    m_cancel->setVisible(running || m_refresh);
}

void RomSetsDialog::cancelWork() {
    if (m_job)
        m_job->cancel();
    if (m_refresh) {
        m_refreshCancel = true;
        // Otherwise the end of the cancelled reading would start the next one at once.
        m_refreshAgain = false;
    }
}

// Takes the ROM path as MAME reports it after the folder `added` was set up; `where` is text for
// the messages. An empty path means that MAME gave no answer, and the path known so far stays in
// use.
void RomSetsDialog::useRomPath(const QStringList &romPath, const QString &added, const QString &where) {
    if (romPath.isEmpty()) {
        m_results->addItem(
            QStringLiteral("MAME could not be asked for its ROM path after %1 was added: %2").arg(added, where));
        return;
    }
    // showResult has already appended the new folder, so an answer that agrees needs neither a
    // message nor another reading.
    if (romPath == m_romPath)
        return;
    m_romPath = romPath;
    showFolders();
    if (!romPath.contains(added))
        m_results->addItem(QStringLiteral("MAME does not look in %1 after all (%2): its ROM path is %3.")
                               .arg(added, where, romPath.join(QStringLiteral("; "))));
    // If a reading with the old path is still running, this only marks it to be repeated.
    refreshStatuses();
}

void RomSetsDialog::showFolders() {
    m_folders->setText(m_romPath.isEmpty()
                           ? QStringLiteral("MAME's ROM path names no folder.")
                           : QStringLiteral("MAME looks in:\n%1").arg(m_romPath.join(QLatin1Char('\n'))));
}

void RomSetsDialog::addRomFiles() {
    const QStringList paths = m_chooser ? m_chooser(this) : QStringList();
    // m_job is looked at after the chooser returns, because a modal chooser keeps events running
    // and a job may have begun meanwhile.
    if (paths.isEmpty() || m_job)
        return;
    startJob(paths);
}

void RomSetsDialog::startJob(const QStringList &paths) {
    // Kept so that showResult can run the same files again once a ROM folder has been added.
    m_chosen = paths;
    m_results->clear();
    // A range from 0 to 0 makes the bar show plain activity until the job first reports a total.
    m_progress->setRange(0, 0);
    setRunning(true);
    m_job = new roms::IdentifyJob(m_catalog, m_romPath, paths);
    connect(m_job, &roms::IdentifyJob::progress, this, [this](int done, int total) {
        m_progress->setRange(0, total);
        m_progress->setValue(done);
    });
    connect(m_job, &roms::IdentifyJob::finished, this, &RomSetsDialog::showResult);
    m_job->start();
}

void RomSetsDialog::showResult(const roms::IdentifyResult &result) {
    // This runs inside the job's own signal, so the job may not be deleted on the spot. The
    // pointer is cleared at once, since setRunning and a repeated startJob rely on it.
    m_job->deleteLater();
    m_job = nullptr;
    setRunning(false);
    // With no folder to take the files, the user is offered a way to add one. If that gives a
    // folder, the same files are run again and this first result is not shown; if it gives none,
    // the result is listed below together with the problem. A second run that meets a folder
    // problem makes the offer again.
    if (!result.folderProblem.isEmpty() && !result.cancelled && m_folderOffer) {
        const QString added = m_folderOffer(this, result.folderProblem, m_romPath);
        if (!added.isEmpty()) {
            m_romPath << added;
            showFolders();
            startJob(m_chosen);
            return;
        }
    }
    m_results->addItems(roms::describe(result));
    if (!result.folderProblem.isEmpty())
        m_results->addItem(QStringLiteral("No ROM folder takes files: %1").arg(result.folderProblem));
    // Sent before the statuses are read again, so a receiver still finds the old ones;
    // statusesRefreshed tells when that reading has ended.
    emit resultShown();
    if (!result.cancelled)
        refreshStatuses();
}

void RomSetsDialog::refreshStatuses() {
    // One reading at a time. Several requests during it collapse into a single repeat, because the
    // flag only remembers that there was one.
    if (m_refresh) {
        m_refreshAgain = true; // files were written after that reading began
        return;
    }
    // Reading the ROM folders hashes every file of the sets: off the window's thread, and cancellable.
    m_refreshCancel = false;
    // The thread works on its own copies of the sets and the path, and its shared pointer keeps
    // the catalog alive. Of the dialog's members it reads the cancel flag alone; `mutable` lets it
    // fill in the statuses of its copy.
    m_refresh = QThread::create([this, sets = m_sets, catalog = m_catalog, romPath = m_romPath]() mutable {
        roms::RomFolders folders(romPath, &m_refreshCancel);
        for (NeededSet &needed : sets)
            needed.status = roms::setStatus(*catalog, needed.set, folders);
        // Posted to the dialog's thread, where widgets may be touched; Qt drops the call if the
        // dialog is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, sets] {
                // The thread posts this as its last act and may still be on its way out, so it is
                // joined before it is deleted.
                m_refresh->wait();
                delete m_refresh;
                m_refresh = nullptr;
                // A cancelled reading found only part of the files: the statuses shown stay.
                if (!m_refreshCancel) {
                    m_sets = sets;
                    showStatuses();
                }
                // Comes after m_refresh is cleared, so the bar and Cancel disappear unless a job
                // still needs them.
                setRunning(m_job != nullptr);
                emit statusesRefreshed();
                // The flag is cleared before the new reading begins; left set, it would make each
                // reading start another.
                if (std::exchange(m_refreshAgain, false))
                    refreshStatuses();
            },
            Qt::QueuedConnection);
    });
    m_refresh->start();
    m_progress->setRange(0, 0);
    // Called once m_refresh is set, which is what makes the bar and Cancel visible; the argument
    // keeps the add button disabled if a job is running too.
    setRunning(m_job != nullptr);
}

void RomSetsDialog::showStatuses() {
    // Clearing deletes the old rows with their children. Each new item is owned by the parent
    // passed to its constructor, so nothing here has to be kept or freed.
    m_setList->clear();
    // One row per set with the verdict in short, and below it a row per file it lacks or has wrong.
    for (const NeededSet &needed : qAsConst(m_sets)) {
        const roms::SetStatus &status = needed.status;
        auto *item = new QTreeWidgetItem(m_setList, {needed.formName, needed.set, roms::summary(status)});
        item->setToolTip(2, roms::describe(status));
        for (const QString &file : status.missing)
            new QTreeWidgetItem(item, {QString(), file, QStringLiteral("NOT FOUND")});
        // In MAME's own words, as its audit and the log name them.
        for (const QString &file : status.wrong)
            new QTreeWidgetItem(item, {QString(), file, status.wrongWhy.value(file)});
    }
    // The file rows are children, which a tree shows collapsed by default; opening them first lets
    // the column widths below take them into account.
    m_setList->expandAll();
    m_setList->resizeColumnToContents(0);
    m_setList->resizeColumnToContents(1);
}

} // namespace gui
