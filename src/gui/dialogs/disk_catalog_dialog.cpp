/*
 * Shows the catalog of a disk image and, when it has dialogs to ask through, adds, extracts,
 * renames, deletes and protects the files in it. An operation asks its questions on the GUI thread
 * first, then hands the file work to one worker thread through away(), whose continuation comes
 * back to the GUI thread. Edits meet in change(), which tries them in memory if a drive holds the
 * image, and then in write(), which changes the file and shows the catalog anew. m_catalog is what
 * the table, the buttons and the questions go by, and table rows are indexes into its files.
 * m_busy is set while work is away: it turns the buttons off and keeps the dialog open, so that a
 * second job never replaces m_work.
 */
#include "gui/dialogs/disk_catalog_dialog.h"

#include "gui/dialogs/dialogs.h"
#include "host/files.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace gui {

namespace {

// Setting the flags outright leaves out ItemIsEditable, so a cell can be selected but not typed
// into. The caller hands the item to setItem(), which makes the table its owner.
QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(int(alignment));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidgetItem *number(qint64 value) {
    return cell(QString::number(value), Qt::AlignRight | Qt::AlignVCenter);
}

// Names in a sentence: all of a few, the count of many.
QString listed(const QStringList &names) {
    // Five names are still written out; six become "6 files".
    if (names.size() > 5)
        return QStringLiteral("%1 files").arg(names.size());
    return names.join(QStringLiteral(", "));
}

// The image as the edits take it; far larger than any TI disk is no disk of this catalog.
QByteArray readImage(const QString &path, QString *error) {
    // A failed read gives an empty array, so callers must look at `error`, not at the size of the
    // result, to tell failure.
    return host::readRegularFile(path, 16 * 1024 * 1024, error).value_or(QByteArray());
}

const QString addTitle = QStringLiteral("Add Files");
const QString extractTitle = QStringLiteral("Extract Files");

} // namespace

// What reading one host file gave, with the readings a question's answer would take instead.
struct DiskCatalogDialog::HostRead {
    QString path;
    bool tiFiles = false; // it carries its TI name
    // `plain` is filled for every path. `split` is read only if `plain` reports long lines,
    // `program` only if it reports a possible program; otherwise they stay empty, so addRead()
    // must test the same flags before it uses them.
    media::HostFileRead plain, split, program;
};

// The image is read here, on the calling thread, before build() puts the result on show.
DiskCatalogDialog::DiskCatalogDialog(const QString &imagePath, Dialogs *dialogs, DiskDrives *drives, QWidget *parent)
    : QDialog(parent), m_path(imagePath), m_dialogs(dialogs), m_drives(drives),
      m_catalog(media::readDiskCatalog(imagePath)) {
    build();
}

// Takes a catalog that was read before; the image file itself is not opened here.
DiskCatalogDialog::DiskCatalogDialog(const media::DiskCatalog &catalog, const QString &imagePath, QWidget *parent)
    : QDialog(parent), m_path(imagePath), m_catalog(catalog) {
    build();
}

DiskCatalogDialog::~DiskCatalogDialog() {
    // A write under way ends whole: the file is never left half changed.
    if (m_work) {
        // wait() handles no events, so a finished signal already queued for this dialog is not
        // delivered while it is being destroyed: the continuation that would touch its widgets
        // does not run.
        m_work->wait();
        delete m_work;
    }
}

// Runs once, from each constructor, when m_path, m_dialogs and m_catalog are set. The widgets must
// all exist before showCatalog() fills them, and fitToFiles() comes last because it measures the
// filled table.
void DiskCatalogDialog::build() {
    setObjectName(QStringLiteral("diskCatalogDialog"));
    setWindowTitle(QStringLiteral("Catalog of %1").arg(QFileInfo(m_path).fileName()));
    m_volume = new QLabel(this);
    m_format = new QLabel(this);
    m_sectors = new QLabel(this);
    m_error = new QLabel(this);
    m_problems = new QLabel(this);
    m_files = new QTableWidget(this);
    m_locked = new QLabel(this);
    m_status = new QLabel(this);
    m_volume->setObjectName(QStringLiteral("catalogVolume"));
    m_format->setObjectName(QStringLiteral("catalogFormat"));
    m_sectors->setObjectName(QStringLiteral("catalogSectors"));
    m_error->setObjectName(QStringLiteral("catalogError"));
    m_problems->setObjectName(QStringLiteral("catalogProblems"));
    m_files->setObjectName(QStringLiteral("catalogFiles"));
    m_locked->setObjectName(QStringLiteral("catalogLocked"));
    m_status->setObjectName(QStringLiteral("catalogStatus"));
    for (QLabel *label : {m_volume, m_format, m_sectors, m_status})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel *label : {m_error, m_problems, m_locked, m_status})
        label->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Volume:"), m_volume);
    form->addRow(QStringLiteral("Format:"), m_format);
    form->addRow(QStringLiteral("Sectors:"), m_sectors);

    m_files->setColumnCount(ColumnCount);
    m_files->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Record"),
                                        QStringLiteral("Sectors"), QStringLiteral("Bytes"),
                                        QStringLiteral("Protected")});
    m_files->verticalHeader()->hide();
    m_files->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_files->horizontalHeader()->setStretchLastSection(true);
    m_files->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_files->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_close = buttons->button(QDialogButtonBox::Close);
    m_close->setText(QStringLiteral("&Close"));
    connect(buttons, &QDialogButtonBox::rejected, this, &DiskCatalogDialog::reject);
    // The list of files is reached by its key, as the dialog's other parts are.
    m_filesLabel = new QLabel(QStringLiteral("&Files:"), this);
    m_filesLabel->setBuddy(m_files);

    // A badly damaged disk has a sentence for each of its files: they scroll within the dialog.
    m_problemsArea = new QScrollArea(this);
    m_problemsArea->setObjectName(QStringLiteral("catalogProblemsArea"));
    m_problemsArea->setWidgetResizable(true);
    m_problemsArea->setFrameShape(QFrame::NoFrame);
    m_problemsArea->setWidget(m_problems);

    auto *tools = new QVBoxLayout;
    // Each entry points at the member that is to hold the button, with its object name and its
    // label, so the loop below both creates the buttons and fills the members.
    const QList<QPair<QPushButton **, QPair<const char *, const char *>>> named{
        {&m_add, {"buttonaddfiles", "&Add Files..."}},
        {&m_extract, {"buttonextract", "E&xtract..."}},
        {&m_rename, {"buttonrename", "&Rename..."}},
        {&m_delete, {"buttondelete", "&Delete"}},
        {&m_protect, {"buttonprotect", "&Protect"}}};
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // of these, Delete included.
    for (const auto &button : named) {
        *button.first = new QPushButton(QString::fromUtf8(button.second.second), this);
        (*button.first)->setObjectName(QLatin1String(button.second.first));
        (*button.first)->setAutoDefault(false);
        tools->addWidget(*button.first);
    }
    tools->addStretch(1);
    m_add->setToolTip(QStringLiteral("Put files of this computer on the disk: TIFILES files, plain text (as DIS/VAR "
                                     "80) or programs; files can be dropped here too"));
    m_extract->setToolTip(QStringLiteral("Save the selected files on this computer, as TIFILES files or as text"));
    connect(m_add, &QPushButton::clicked, this, &DiskCatalogDialog::chooseFiles);
    connect(m_extract, &QPushButton::clicked, this, &DiskCatalogDialog::extract);
    connect(m_rename, &QPushButton::clicked, this, &DiskCatalogDialog::rename);
    connect(m_delete, &QPushButton::clicked, this, &DiskCatalogDialog::remove);
    connect(m_protect, &QPushButton::clicked, this, &DiskCatalogDialog::toggleProtected);
    connect(m_files, &QTableWidget::itemSelectionChanged, this, &DiskCatalogDialog::updateButtons);

    auto *filesRow = new QHBoxLayout;
    filesRow->addWidget(m_files, 1);
    filesRow->addLayout(tools);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_error);
    layout->addLayout(form);
    layout->addWidget(m_filesLabel);
    layout->addLayout(filesRow, 1);
    layout->addWidget(m_problemsArea);
    layout->addWidget(m_locked);
    layout->addWidget(m_status);
    layout->addWidget(buttons);

    // Read only without the dialogs to ask through.
    for (QPushButton *button : {m_add, m_extract, m_rename, m_delete, m_protect})
        button->setVisible(m_dialogs != nullptr);
    setAcceptDrops(m_dialogs != nullptr);
    m_status->hide();
    showCatalog(m_catalog);
    fitToFiles();
}

void DiskCatalogDialog::showCatalog(const media::DiskCatalog &catalog, const QStringList &select) {
    // build() passes m_catalog itself, in which case `catalog` is the member and this assigns it
    // to itself. The member must be set before the rows change, because selection signals lead to
    // updateButtons(), which reads it.
    m_catalog = catalog;
    m_error->setText(catalog.error);
    m_error->setVisible(!catalog.ok());
    m_problems->setText(catalog.problems.join(QLatin1Char('\n')));
    m_problems->setVisible(!catalog.problems.isEmpty());
    m_problemsArea->setVisible(!catalog.problems.isEmpty());
    // Up to eight lines in view: the files keep the room.
    m_problemsArea->setMaximumHeight(
        qMin(m_problems->sizeHint().height(), 8 * m_problems->fontMetrics().lineSpacing()) + 2 * m_problems->margin());
    m_files->setVisible(catalog.ok());
    m_filesLabel->setVisible(catalog.ok());
    m_volume->setText(catalog.volumeName);
    m_format->setText(catalog.ok() ? media::describeCatalogFormat(catalog) : QString());
    m_sectors->setText(catalog.ok()
                           ? QStringLiteral("%1 used, %2 free").arg(catalog.usedSectors).arg(catalog.freeSectors)
                           : QString());
    // A selection belongs to row numbers, not to files: left in place, it would mark whichever
    // files now stand in those rows.
    m_files->clearSelection();
    m_files->setRowCount(int(catalog.files.size()));
    for (int row = 0; row < catalog.files.size(); ++row) {
        const media::DiskFile &f = catalog.files.at(row);
        m_files->setItem(row, Name, cell(f.name));
        m_files->setItem(row, Type, cell(f.type));
        // A file without a record length gets a blank cell, not a 0.
        m_files->setItem(row, RecordLength, f.recordLength > 0 ? number(f.recordLength) : cell(QString()));
        m_files->setItem(row, Sectors, number(f.sectors));
        m_files->setItem(row, Bytes, number(f.bytes));
        m_files->setItem(row, Protected, cell(f.isProtected ? QStringLiteral("yes") : QString()));
    }
    if (catalog.ok())
        fitColumns();
    // Selection is restored by name, since an edit may move files to other rows. The Select flag
    // adds to what is selected, so several names end up marked together; a name that is not in the
    // catalog is passed over.
    for (int row = 0; row < catalog.files.size(); ++row)
        if (select.contains(catalog.files.at(row).name))
            m_files->selectionModel()->select(m_files->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Needed even though selection changes call it too: with nothing selected before or after, no
    // signal comes, yet the new catalog may allow other actions than the old one.
    updateButtons();
}

void DiskCatalogDialog::fitColumns() {
    // Every column in view: a name added later may be wider than those the dialog opened with. Measured with
    // the last column at its own width, which then stretches to the table's edge again.
    QHeaderView *header = m_files->horizontalHeader();
    header->setStretchLastSection(false);
    m_files->resizeColumnsToContents();
    // The room for the vertical scroll bar is counted even when it is not shown, so that its
    // appearance does not cover part of the last column.
    int width = 2 * m_files->frameWidth() + m_files->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < ColumnCount; ++column)
        width += m_files->columnWidth(column);
    header->setStretchLastSection(true);
    // The minimum only grows: if a long name once needed 620 pixels and the files left need 500,
    // it stays at 620 and the table does not jump after each edit.
    m_files->setMinimumWidth(qMax(width, m_files->minimumWidth()));
}

void DiskCatalogDialog::fitToFiles() {
    if (!m_catalog.ok())
        return;
    // Opens with up to a dozen files in view, not at the table's small default.
    const int rows = qMin(int(m_catalog.files.size()), 12);
    // The height of the first row stands for all of them, and is asked for only if there is a row.
    // With 12 rows of 30 pixels, a header of 24 and a frame of 1, this gives 2 + 24 + 360 = 386.
    const int tableHeight = 2 * m_files->frameWidth() + m_files->horizontalHeader()->sizeHint().height() +
                            (rows > 0 ? rows * m_files->rowHeight(0) : 0);
    const QSize hint = sizeHint();
    // The dialog's hint already contains the table's own hint, so only the difference is added:
    // for a table that needs 386 and hints 192, that is 194 more. A table that needs less than its
    // hint takes nothing away.
    resize(hint.width(), hint.height() + qMax(0, tableHeight - m_files->sizeHint().height()));
}

// An empty string means that the disk may be changed; updateButtons() and addHostFiles() both
// decide by that. The sentence on extracting is left off for a track dump, for which
// updateButtons() keeps Extract disabled.
QString DiskCatalogDialog::changeProblem() const {
    const QString problem = media::changeProblem(m_catalog);
    return m_catalog.ok() && !m_catalog.problems.isEmpty() && !m_catalog.trackDump
               ? problem + QStringLiteral(" Its files can still be extracted.")
               : problem;
}

void DiskCatalogDialog::updateButtons() {
    const QList<media::DiskFile> selected = selectedFiles();
    // Extract asks for less than the other buttons: a disk that must not be changed can still be
    // readable, so its files can be saved elsewhere.
    const bool changeable = changeProblem().isEmpty() && !m_busy;
    const bool readable = m_catalog.ok() && !m_catalog.trackDump && !m_busy;
    m_add->setEnabled(changeable);
    m_extract->setEnabled(readable && !selected.isEmpty());
    m_rename->setEnabled(changeable && selected.size() == 1);
    m_delete->setEnabled(changeable && !selected.isEmpty());
    m_protect->setEnabled(changeable && !selected.isEmpty());
    // The test for an empty selection is needed because all_of() is true of an empty list. The
    // rule is the one toggleProtected() uses, so the label tells what a click will do.
    const bool allProtected =
        !selected.isEmpty() &&
        std::all_of(selected.begin(), selected.end(), [](const media::DiskFile &f) { return f.isProtected; });
    m_protect->setText(allProtected ? QStringLiteral("Un&protect") : QStringLiteral("&Protect"));
    m_close->setEnabled(!m_busy);
    // The catalog's own error says it already.
    const QString locked = m_dialogs && m_catalog.ok() ? changeProblem() : QString();
    m_locked->setText(locked);
    m_locked->setVisible(!locked.isEmpty());
}

QList<media::DiskFile> DiskCatalogDialog::selectedFiles() const {
    QList<media::DiskFile> files;
    if (!m_catalog.ok())
        return files;
    QList<int> rows;
    // selectedRows() promises no order by row, so the rows are sorted to give the files in the
    // order of the table, whatever order they were clicked in.
    for (const QModelIndex &index : m_files->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    // Rows are checked against the catalog because the table and m_catalog are not replaced in one
    // step.
    for (int row : rows)
        if (row < m_catalog.files.size())
            files << m_catalog.files.at(row);
    return files;
}

QStringList DiskCatalogDialog::selectedNames() const {
    QStringList names;
    for (const media::DiskFile &f : selectedFiles())
        names << f.name;
    return names;
}

// An empty text hides the line, so that it takes no room in the layout.
void DiskCatalogDialog::say(const QString &text) {
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
}

// Without a text the status line keeps what it says; a text both sets it and changes the state in
// one call. The buttons are updated in either case, since they depend on m_busy.
void DiskCatalogDialog::setBusy(bool busy, const QString &text) {
    m_busy = busy;
    if (!text.isEmpty())
        say(text);
    updateButtons();
}

// The Close button and Escape both end here. Staying open while work is away keeps the dialog
// there for the continuation; closeEvent() does the same for the window's own close button.
void DiskCatalogDialog::reject() {
    if (!m_busy)
        QDialog::reject();
}

void DiskCatalogDialog::closeEvent(QCloseEvent *event) {
    if (m_busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Runs `work` on a new thread and then `then` on the dialog's thread. `work` must not touch the
// dialog or its widgets, so callers capture copies of what it needs. Only one job may be away at a
// time, as m_work holds a single thread: callers set m_busy first. T must be default
// constructible, since the result exists before it is filled.
template <class T> void DiskCatalogDialog::away(std::function<T()> work, std::function<void(const T &)> then) {
    // Shared by both lambdas, so it outlives whichever is destroyed first. It needs no lock: the
    // worker writes it before finished() is emitted and the dialog reads it after that.
    auto result = std::make_shared<T>();
    m_work = QThread::create([work, result] { *result = work(); });
    // With `this` as context the lambda runs in the dialog's thread, through its event loop, and
    // the connection goes when the dialog does.
    connect(m_work, &QThread::finished, this, [this, result, then] {
        // finished() is emitted from the thread while it is still winding up, and a QThread must
        // not be deleted before it has really ended.
        m_work->wait();
        // m_work is null again before `then` runs, because `then` may itself call away(): the
        // trial in change() can go straight on to write(), which starts the next thread.
        delete std::exchange(m_work, nullptr);
        then(*result);
    });
    m_work->start();
}

// Adding.

void DiskCatalogDialog::chooseFiles() {
    // The chooser opens in the folder of the image.
    const QStringList paths =
        m_dialogs->getOpenFileNames(this, addTitle, QFileInfo(m_path).absolutePath(), QStringLiteral("All files (*)"));
    if (!paths.isEmpty())
        addHostFiles(paths);
}

void DiskCatalogDialog::dragEnterEvent(QDragEnterEvent *event) {
    if (!m_dialogs || !event->mimeData()->hasUrls() || !m_add->isEnabled())
        return;
    // One address that is not a local file turns down the whole drag, rather than adding a part of
    // it.
    for (const QUrl &url : event->mimeData()->urls())
        if (!url.isLocalFile())
            return;
    event->acceptProposedAction();
}

void DiskCatalogDialog::dropEvent(QDropEvent *event) {
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    // Asked again at the drop: the Add button may have been disabled since the drag entered. Its
    // state stands for both conditions, a disk that can be changed and no work under way.
    if (paths.isEmpty() || !m_add->isEnabled())
        return;
    event->acceptProposedAction();
    addHostFiles(paths);
}

// Chosen and dropped files both come in here. All reading is done on the worker, with every
// variant a later answer might need, so addRead() can ask its questions without opening a file
// again.
void DiskCatalogDialog::addHostFiles(const QStringList &paths) {
    if (!m_dialogs || m_busy || !changeProblem().isEmpty() || paths.isEmpty())
        return;
    setBusy(true, paths.size() == 1 ? QStringLiteral("Reading %1...").arg(QFileInfo(paths.first()).fileName())
                                    : QStringLiteral("Reading %1 files...").arg(paths.size()));
    // Each file is read once as it is and, where a question could change that, once as the answer would take it.
    away<QList<HostRead>>(
        [paths] {
            QList<HostRead> reads;
            for (const QString &path : paths) {
                HostRead read;
                read.path = path;
                read.plain = media::readHostFile(path, media::LongLines::Refuse, false);
                if (read.plain.hasLongLines)
                    read.split = media::readHostFile(path, media::LongLines::Split, false);
                if (read.plain.couldBeProgram)
                    read.program = media::readHostFile(path, media::LongLines::Refuse, true);
                // Only a file that was read as a TI file is opened a second time, to see from its
                // beginning whether it brought its own TI name. One that could not be read leaves
                // tiFiles false.
                QFile file(path);
                read.tiFiles =
                    read.plain.file && file.open(QIODevice::ReadOnly) && media::looksLikeTiFiles(file.read(128));
                reads << read;
            }
            return reads;
        },
        [this](const QList<HostRead> &reads) {
            // The reading's line stays while its questions are asked.
            setBusy(false);
            addRead(reads);
        });
}

// Settles each file's content, then its name, then clashes with the disk, and only at the end
// calls change(). Nothing is written before that, so Cancel at any question drops the whole batch,
// including files already agreed to.
void DiskCatalogDialog::addRead(const QList<HostRead> &reads) {
    const QString nothing = QStringLiteral("Nothing was added.");
    QList<media::TiFile> files;
    QStringList refused, skipped;
    // Counts the files that bring no TI name, unreadable ones included. One text file beside two
    // TIFILES files gives 1, and the text file's name is asked; two text files give 2, and the
    // names offered are taken unless there is a problem with them.
    const int named = int(std::count_if(reads.begin(), reads.end(), [](const HostRead &r) { return !r.tiFiles; }));
    for (const HostRead &read : reads) {
        const QString shown = QFileInfo(read.path).fileName();
        std::optional<media::TiFile> file = read.plain.file;
        // If both flags are set, the question about long lines is the one asked, and `split` is
        // the reading used.
        if (!file && (read.plain.hasLongLines || read.plain.couldBeProgram)) {
            const bool lines = read.plain.hasLongLines;
            const int answer = m_dialogs->choose(
                this, Dialogs::Icon::Question, addTitle,
                read.plain.error + (lines ? QStringLiteral("\n\nSplit the long lines into records of 80 characters?")
                                          : QStringLiteral("\n\nAdd it as a PROGRAM file anyway?")),
                {lines ? QStringLiteral("Split") : QStringLiteral("Add as PROGRAM"), QStringLiteral("Skip"),
                 QStringLiteral("Cancel")},
                0, 2);
            // The buttons are 0 to convert, 1 to skip and 2 to cancel; any other answer is treated
            // as a cancel too.
            if (answer != 0 && answer != 1) {
                say(nothing);
                return;
            }
            if (answer == 1) {
                skipped << shown;
                continue;
            }
            const media::HostFileRead &again = lines ? read.split : read.program;
            file = again.file;
            // The answer does not guarantee a file: the second reading can be refused for a reason
            // of its own, and that reason is then reported.
            if (!file) {
                refused << again.error;
                continue;
            }
        } else if (!file) {
            refused << read.plain.error;
            continue;
        }
        // A file of the user's own asks its TI name when it comes alone; many take the names offered, and only
        // a name the rules refuse is asked.
        QString problem = media::tiNameProblem(file->name);
        // Looks at the files accepted so far in this batch, through the reference, so names within
        // the batch stay distinct. Names already on the disk are left to the later question about
        // replacing.
        auto taken = [&files](const QString &name) {
            return std::any_of(files.begin(), files.end(), [&name](const media::TiFile &f) { return f.name == name; });
        };
        if (problem.isEmpty() && taken(file->name))
            problem = QStringLiteral("Another file added now is named %1.").arg(file->name);
        bool ask = !read.tiFiles && named == 1;
        // Runs once if the name is to be asked anyway, and on until the name has no problem. If A
        // is taken and the user types A again, `problem` is set again and the box returns with the
        // reason above the label.
        while (ask || !problem.isEmpty()) {
            QString name = file->name;
            const QString label = QStringLiteral("Name on the disk for %1:").arg(shown);
            if (!m_dialogs->getText(this, addTitle, problem.isEmpty() ? label : problem + QLatin1Char('\n') + label,
                                    &name)) {
                say(nothing);
                return;
            }
            name = name.trimmed();
            problem = media::tiNameProblem(name);
            if (problem.isEmpty() && taken(name))
                problem = QStringLiteral("Another file added now is named %1.").arg(name);
            // Stored even when it was refused, so that the next round starts from what the user
            // typed and not from the first suggestion.
            file->name = name;
            ask = false;
        }
        files << *file;
    }
    // Refusals are told together after the questions about single files; the remaining files still
    // go on.
    if (!refused.isEmpty())
        m_dialogs->tell(this, Dialogs::Icon::Warning, addTitle,
                        (refused.size() == 1 ? QStringLiteral("This file is not added:\n\n")
                                             : QStringLiteral("These files are not added:\n\n")) +
                            refused.join(QLatin1Char('\n')));

    // A name on the disk already is asked about before anything is written.
    QStringList clash;
    for (const media::TiFile &f : files)
        for (const media::DiskFile &on : m_catalog.files)
            if (on.name == f.name)
                clash << f.name;
    // Refuse stays in force when the catalog shows no clash, so that a name which has come onto
    // the disk since it was read is not replaced without a question.
    media::OnExisting onExisting = media::OnExisting::Refuse;
    if (!clash.isEmpty()) {
        const int answer = m_dialogs->choose(
            this, Dialogs::Icon::Question, addTitle,
            (clash.size() == 1 ? QStringLiteral("The disk holds a file %1 already. Replace it?")
                               : QStringLiteral("The disk holds files of these names already: %1. Replace them?"))
                .arg(clash.join(QStringLiteral(", "))),
            {QStringLiteral("Replace"), QStringLiteral("Skip"), QStringLiteral("Cancel")}, 1, 2);
        // Skip is the default button, so Enter does not replace anything, and Escape cancels.
        // Replace covers all the clashing names at once.
        if (answer == 0) {
            onExisting = media::OnExisting::Replace;
        } else if (answer == 1) {
            files.erase(std::remove_if(files.begin(), files.end(),
                                       [&clash](const media::TiFile &f) { return clash.contains(f.name); }),
                        files.end());
            skipped << clash;
        } else {
            say(nothing);
            return;
        }
    }
    // Reached with an empty list when every file was refused or skipped; there is then no reason
    // to write the disk.
    if (files.isEmpty()) {
        say(refused.isEmpty() ? nothing : QStringLiteral("Nothing was added: %1").arg(refused.join(QLatin1Char(' '))));
        return;
    }
    QStringList names;
    for (const media::TiFile &f : files)
        names << f.name;
    // Worded before the write, but write() shows it only if the change succeeds.
    QString done = QStringLiteral("Added %1.").arg(listed(names));
    if (!skipped.isEmpty())
        done += QStringLiteral(" Skipped %1.").arg(listed(skipped));
    if (!refused.isEmpty())
        done +=
            QStringLiteral(" Not added: %1.")
                .arg(refused.size() == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(refused.size()));
    // The edit holds copies because it runs on the worker after this method has returned, and may
    // run twice: once as a trial and once on the file.
    change([files, onExisting](const QByteArray &image) { return media::addFiles(image, files, onExisting); }, done,
           names);
}

// Taking files off.

void DiskCatalogDialog::extract() {
    const QList<media::DiskFile> selected = selectedFiles();
    if (selected.isEmpty() || m_busy)
        return;
    const QString folder = m_dialogs->getExistingDirectory(this, extractTitle, QFileInfo(m_path).absolutePath());
    if (folder.isEmpty())
        return;
    // Values of separate bits, so that Both is 1 | 2 = 3 and each form can be tested by itself.
    enum { AsTiFiles = 1, AsText = 2 };
    int how = AsTiFiles;
    // The form is asked only if the selection holds a DIS/VAR file; otherwise everything goes out
    // as TIFILES.
    const bool anyText = std::any_of(selected.begin(), selected.end(),
                                     [](const media::DiskFile &f) { return f.type == QLatin1String("DIS/VAR"); });
    if (anyText) {
        const int answer = m_dialogs->choose(
            this, Dialogs::Icon::Question, extractTitle,
            QStringLiteral("A DIS/VAR file can be saved as a TIFILES file, which keeps every field for another TI "
                           "disk, or as plain text to read here. Other files are saved as TIFILES files."),
            {QStringLiteral("TIFILES"), QStringLiteral("Plain text"), QStringLiteral("Both"), QStringLiteral("Cancel")},
            0, 3);
        if (answer < 0 || answer > 2)
            return;
        how = answer == 0 ? AsTiFiles : answer == 1 ? AsText : AsTiFiles | AsText;
    }
    struct Target {
        QString name, path;
        bool text;
    };
    // One entry for each file to be written, not for each file selected. Of five files, two of
    // them DIS/VAR, Both gives seven targets and Plain text five: the three others are saved as
    // TIFILES whatever was chosen.
    QList<Target> targets;
    for (const media::DiskFile &f : selected) {
        const QString base = QDir(folder).filePath(media::hostNameFromTi(f.name));
        const bool isText = f.type == QLatin1String("DIS/VAR");
        if (!isText || (how & AsTiFiles))
            targets << Target{f.name, base, false};
        if (isText && (how & AsText))
            targets << Target{f.name, base + QStringLiteral(".txt"), true};
    }
    QStringList there;
    for (const Target &t : targets)
        if (QFileInfo::exists(t.path))
            there << QFileInfo(t.path).fileName();
    if (!there.isEmpty()) {
        const int answer =
            m_dialogs->choose(this, Dialogs::Icon::Question, extractTitle,
                              QStringLiteral("%1 already there: %2. Replace?")
                                  .arg(there.size() == 1 ? QStringLiteral("A file of this name is")
                                                         : QStringLiteral("Files of these names are"),
                                       there.join(QStringLiteral(", "))),
                              {QStringLiteral("Replace"), QStringLiteral("Skip"), QStringLiteral("Cancel")}, 1, 2);
        // Comparing bare file names is enough, because all the targets lie in the one chosen
        // folder. Skip drops only the files that exist; an answer other than Replace or Skip ends
        // the extraction.
        if (answer == 1)
            targets.erase(
                std::remove_if(targets.begin(), targets.end(),
                               [&there](const Target &t) { return there.contains(QFileInfo(t.path).fileName()); }),
                targets.end());
        else if (answer != 0)
            return;
    }
    if (targets.isEmpty()) {
        say(QStringLiteral("Nothing was extracted."));
        return;
    }
    setBusy(true, QStringLiteral("Extracting..."));
    struct Extracted {
        int written = 0;
        QStringList failures;
    };
    // Copied so that the worker does not read a member of the dialog.
    const QString path = m_path;
    away<Extracted>(
        [path, targets] {
            Extracted out;
            QString error;
            // The image is read once and every file is taken from that copy, so a change of the
            // image meanwhile cannot mix two states of it. If this read fails, its error is the
            // only one reported.
            const QByteArray image = readImage(path, &error);
            if (!error.isEmpty()) {
                out.failures << error;
                return out;
            }
            QList<QPair<QString, QByteArray>> files;
            for (const Target &t : targets) {
                // One file's failure does not stop the others: it adds a line to `failures` and
                // the loop goes on.
                const std::optional<media::TiFile> file = media::fileOnDisk(image, t.name, &error);
                std::optional<QByteArray> bytes;
                if (file)
                    bytes = t.text ? media::disVarText(*file) : std::optional<QByteArray>(media::tiFilesBytes(*file));
                // Here the file was found but has no text form, so the message must be set:
                // `error` would otherwise hold nothing about this file, or the text of an earlier
                // failure.
                if (file && !bytes)
                    error = QStringLiteral("%1 is no DIS/VAR file.").arg(t.name);
                if (bytes)
                    files.append({t.path, *bytes});
                else
                    out.failures << error;
            }
            out.written = host::writeWholeFiles(files, &out.failures);
            return out;
        },
        [this, folder](const Extracted &out) {
            // A partial success shows both the count and the failures. Both values go into one
            // arg() call, which replaces the markers in a single pass: a folder with "%1" in its
            // name is not taken for a marker.
            QString text = out.written == 0 ? QStringLiteral("Nothing was extracted.")
                                            : QStringLiteral("Extracted %1 to %2.")
                                                  .arg(out.written == 1 ? QStringLiteral("1 file")
                                                                        : QStringLiteral("%1 files").arg(out.written),
                                                       QDir::toNativeSeparators(folder));
            if (!out.failures.isEmpty())
                text += QLatin1Char(' ') + out.failures.join(QLatin1Char(' '));
            setBusy(false, text);
        });
}

// Changes of the files on the disk.

void DiskCatalogDialog::rename() {
    const QStringList names = selectedNames();
    if (names.size() != 1 || m_busy)
        return;
    const QString from = names.first();
    QString to = from, problem;
    // Asks until the name satisfies the rules or the box is cancelled. `to` keeps what was typed,
    // trimmed, so the user corrects it rather than starting over. Anything renameFile() itself
    // refuses comes back later through the status line.
    do {
        const QString label = QStringLiteral("New name for %1:").arg(from);
        if (!m_dialogs->getText(this, QStringLiteral("Rename File"),
                                problem.isEmpty() ? label : problem + QLatin1Char('\n') + label, &to))
            return;
        to = to.trimmed();
        problem = media::tiNameProblem(to);
    } while (!problem.isEmpty());
    // The same name, apart from blanks around it, means no change, so the disk is not written and
    // no drive is emptied.
    if (to == from)
        return;
    change([from, to](const QByteArray &image) { return media::renameFile(image, from, to); },
           QStringLiteral("Renamed %1 to %2.").arg(from, to), {to});
}

void DiskCatalogDialog::remove() {
    const QStringList names = selectedNames();
    if (names.isEmpty() || m_busy)
        return;
    const QString what = names.size() == 1 ? names.first() : QStringLiteral("these %1 files").arg(names.size());
    // Only Yes goes on. No is the default, and closing the box gives NoButton, which counts as a
    // refusal.
    if (m_dialogs->question(
            this, QStringLiteral("Delete Files"),
            QStringLiteral("Delete %1 from the disk? This cannot be undone.%2")
                .arg(what, names.size() > 1 ? QStringLiteral("\n\n") + names.join(QStringLiteral(", ")) : QString()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    change([names](const QByteArray &image) { return media::deleteFiles(image, names); },
           QStringLiteral("Deleted %1.").arg(listed(names)), {});
}

void DiskCatalogDialog::toggleProtected() {
    const QList<media::DiskFile> selected = selectedFiles();
    if (selected.isEmpty() || m_busy)
        return;
    // One unprotected file is enough to protect them all: with two of three protected, the click
    // protects the third and leaves the three alike. Only if all are protected does it take the
    // protection off.
    const bool protect =
        !std::all_of(selected.begin(), selected.end(), [](const media::DiskFile &f) { return f.isProtected; });
    const QStringList names = selectedNames();
    change([names, protect](const QByteArray &image) { return media::setProtected(image, names, protect); },
           (protect ? QStringLiteral("Protected %1.") : QStringLiteral("Unprotected %1.")).arg(listed(names)), names);
}

// The one way to the disk for every edit. `edit` runs on the worker and, when a drive holds the
// image, twice, so it must give the same result from the same bytes and hold its data by value.
// `done` is the line for success, `select` the names to mark afterwards.
void DiskCatalogDialog::change(const Edit &edit, const QString &done, const QStringList &select) {
    QString why;
    // Without m_drives no drive is taken to hold the image. A reason in `why` stops the change
    // before the dialog becomes busy.
    const QList<DiskDrives::Drive> held = m_drives ? m_drives->holding(m_path, &why) : QList<DiskDrives::Drive>();
    if (!why.isEmpty()) {
        say(QStringLiteral("Nothing was changed: %1").arg(why));
        return;
    }
    if (held.isEmpty()) {
        setBusy(true, QStringLiteral("Writing the disk..."));
        // The empty last argument tells write() that no drive was emptied, and so that it must end
        // the busy state itself.
        write(edit, done, select, {});
        return;
    }
    // Tried in memory first: a change the disk refuses never empties a running machine's drive.
    setBusy(true, QStringLiteral("Writing the disk..."));
    const QString path = m_path;
    away<QString>(
        [path, edit] {
            QString error;
            const QByteArray image = readImage(path, &error);
            if (!error.isEmpty())
                return error;
            // The edited bytes are dropped: only acceptance counts here, and write() applies the
            // edit again to the file. An empty string returned means that the edit was accepted.
            const media::DiskEdit trial = edit(image);
            return trial.ok ? QString() : trial.error;
        },
        [this, edit, done, select, held](const QString &error) {
            if (!error.isEmpty()) {
                setBusy(false, QStringLiteral("Nothing was changed: %1").arg(error));
                return;
            }
            // The dialog stays busy from the trial through the write, because `write` is given a
            // callback and leaves the busy state alone; the status callback here is what ends it.
            changeWithDrivesEmptied(
                *m_drives, held, m_path,
                [this, edit, done, select](DiskChanged changed) { write(edit, done, select, changed); },
                [this](const QString &status) { setBusy(false, status); }, this);
        });
}

void DiskCatalogDialog::write(const Edit &edit, const QString &done, const QStringList &select,
                              const DiskChanged &changed) {
    const QString path = m_path;
    // The edit is applied to the file as it is now, not to m_catalog or the bytes of the trial, so
    // it can still be refused after the trial accepted it.
    away<media::DiskChange>(
        [path, edit] { return media::changeDisk(path, edit); },
        [this, done, select, changed](const media::DiskChange &result) {
            // What the file holds now, written or not.
            showCatalog(result.ok ? result.catalog : media::readDiskCatalog(m_path), select);
            // Sent only for a change that was written, and after showCatalog(), so a receiver
            // finds the dialog already showing the new catalog.
            if (result.ok)
                emit diskChanged(m_path);
            const QString said = result.ok ? done : QStringLiteral("Nothing was changed: %1").arg(result.error);
            // With a callback, control goes back to changeWithDrivesEmptied(), on failure as well
            // as success, since drives are waiting in both cases.
            if (!changed) {
                setBusy(false, said);
                return;
            }
            const QString name = QFileInfo(m_path).fileName();
            // m_catalog was renewed by showCatalog() above, so the label has the volume name of
            // the file as it is now, such as "GAMES (games.dsk)"; if the image cannot be read, the
            // file name stands alone.
            changed(said, m_catalog.ok() ? QStringLiteral("%1 (%2)").arg(m_catalog.volumeName, name) : name);
        });
}

} // namespace gui
