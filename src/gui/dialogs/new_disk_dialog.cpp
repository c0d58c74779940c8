/*
 * Asks for a file, a volume name and a geometry, and writes an empty disk image from them. The
 * constructor fills in default choosers where none were given and builds the form; browse only
 * fills the file field, so a typed path and a chosen one go through the same checks in accept.
 * There each problem is shown inside the dialog and leaves it open, and the dialog closes as
 * accepted only after the image was written.
 */
#include "gui/dialogs/new_disk_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace gui {

NewDiskDialog::NewDiskDialog(const QList<media::NewDiskFormat> &formats, const QString &folder, FileChooser chooser,
                             Question ask, QWidget *parent)
    : QDialog(parent), m_formats(formats), m_folder(folder), m_chooser(std::move(chooser)), m_ask(std::move(ask)),
      m_file(new QLineEdit(this)), m_volume(new QLineEdit(this)), m_list(new QListWidget(this)),
      m_error(new QLabel(this)) {
    setObjectName(QStringLiteral("newDiskDialog"));
    setWindowTitle(QStringLiteral("New Disk Image"));
    if (!m_chooser)
        // The dialog asks about an existing file itself, once, in its own words.
        m_chooser = [](QWidget *p, const QString &start) {
            return QFileDialog::getSaveFileName(p, QStringLiteral("New Disk Image"), start,
                                                QStringLiteral("TI disk images (*.dsk);;All files (*)"), nullptr,
                                                QFileDialog::DontConfirmOverwrite);
        };
    if (!m_ask)
        m_ask = [](QWidget *p, const QString &text) {
            return QMessageBox::question(p, QStringLiteral("New Disk Image"), text, QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No) == QMessageBox::Yes;
        };

    m_file->setObjectName(QStringLiteral("newDiskFile"));
    m_volume->setObjectName(QStringLiteral("newDiskVolume"));
    m_list->setObjectName(QStringLiteral("newDiskFormats"));
    m_error->setObjectName(QStringLiteral("newDiskError"));
    m_volume->setMaxLength(10);
    m_volume->setText(QStringLiteral("BLANK"));
    m_error->setWordWrap(true);
    m_error->hide();
    for (const media::NewDiskFormat &f : m_formats)
        m_list->addItem(f.describe());
    // Row -1 means no selection, which accept refuses.
    m_list->setCurrentRow(m_formats.isEmpty() ? -1 : 0);
    // Every geometry whole and in view, without scrolling: there are five at most.
    if (!m_formats.isEmpty()) {
        // The size hints are computed from the items, so this must follow the filling of the list;
        // an empty list has no row to measure. With five rows of 18 pixels and a frame of 1, the
        // height is 5 * 18 + 2 + 4 = 96.
        m_list->setMinimumWidth(m_list->sizeHintForColumn(0) + 2 * m_list->frameWidth() + 4);
        m_list->setFixedHeight(m_list->count() * m_list->sizeHintForRow(0) + 2 * m_list->frameWidth() + 4);
    }

    auto *browse = new QPushButton(QStringLiteral("&Browse..."), this);
    browse->setObjectName(QStringLiteral("newDiskBrowse"));
    connect(browse, &QPushButton::clicked, this, &NewDiskDialog::browse);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);

    // Every part of the dialog has a key of its own.
    auto *fileLabel = new QLabel(QStringLiteral("&File:"), this);
    // A label made by hand needs its buddy set for Alt+F to reach the field, because the form row
    // holds a layout and not a single widget. For the two rows below, QFormLayout sets the buddy
    // itself.
    fileLabel->setBuddy(m_file);
    auto *form = new QFormLayout;
    form->addRow(fileLabel, fileRow);
    form->addRow(QStringLiteral("&Volume name:"), m_volume);
    form->addRow(QStringLiteral("&Geometry:"), m_list);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("newDiskButtons"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    // Without a geometry there is nothing to write, so only Cancel is left.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_formats.isEmpty());
    connect(buttons, &QDialogButtonBox::accepted, this, &NewDiskDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
}

void NewDiskDialog::browse() {
    // A path already in the field is where the chooser starts; the given folder serves only while
    // the field is empty.
    const QString start = m_file->text().isEmpty() ? m_folder : m_file->text();
    const QString chosen = m_chooser(this, start);
    // A cancelled chooser leaves the typed path alone.
    if (!chosen.isEmpty())
        m_file->setText(chosen);
}

void NewDiskDialog::accept() {
    // Returning through this skips QDialog::accept, so the dialog stays open with the user's
    // entries intact.
    auto refuse = [this](const QString &text) {
        m_error->setText(text);
        m_error->show();
    };
    QString path = m_file->text().trimmed();
    const int row = m_list->currentRow();
    if (path.isEmpty())
        return refuse(QStringLiteral("Choose a file for the new disk."));
    if (row < 0 || row >= m_formats.size())
        return refuse(QStringLiteral("Choose a geometry for the new disk."));
    // A bare name lands in the given folder: "work.dsk" with the folder "/disks" becomes
    // "/disks/work.dsk". Without a folder it stays relative to the process's working directory.
    if (QFileInfo(path).isRelative() && !m_folder.isEmpty())
        path = QDir(m_folder).filePath(path);
    // Passed on as typed; unlike the path it is not trimmed, so the name check sees any blanks.
    const QString volume = m_volume->text();
    const QString problem = media::volumeNameProblem(volume);
    if (!problem.isEmpty())
        return refuse(problem);
    // Asked only about a file the writer would replace: a link or a folder is refused first.
    media::NewDiskResult result = media::writeNewDisk(path, m_formats.at(row), volume, false);
    // The first call was made without leave to replace. Only a yes here leads to the second call,
    // which has it; a no returns to the open dialog without an error text.
    if (result.exists) {
        if (!m_ask(this, QStringLiteral("%1 already exists. Replace it with an empty disk?")
                             .arg(QDir::toNativeSeparators(path))))
            return;
        result = media::writeNewDisk(path, m_formats.at(row), volume, true);
    }
    // Covers the first attempt as well as the one that replaces a file.
    if (!result.ok)
        return refuse(result.error);
    // Set before the dialog is accepted, so that code run by the accepted signal can already read
    // writtenPath.
    m_written = path;
    QDialog::accept();
}

} // namespace gui
