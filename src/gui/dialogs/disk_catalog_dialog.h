#pragma once

// The catalog of a floppy image: its volume, format and sectors, and its files; for an image that holds no
// readable TI volume, the sentence that says why. Given the dialogs, it also puts the user's files on the disk
// and takes them off, renames, deletes and protects them, each change read back from the file and shown.

#include "gui/dialogs/disk_drives.h"
#include "media/ti_disk.h"
#include "media/ti_files.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QThread;

namespace gui {

class Dialogs;

class DiskCatalogDialog : public QDialog {
    Q_OBJECT

public:
    enum Column { Name, Type, RecordLength, Sectors, Bytes, Protected, ColumnCount };

    // Shows `catalog` only: no file is changed.
    DiskCatalogDialog(const media::DiskCatalog &catalog, const QString &imagePath, QWidget *parent = nullptr);
    // Reads the image itself. With `dialogs` its files can be changed; the drives of `drives` that hold the image
    // are emptied for each change and loaded again.
    explicit DiskCatalogDialog(const QString &imagePath, Dialogs *dialogs = nullptr, DiskDrives *drives = nullptr,
                               QWidget *parent = nullptr);
    ~DiskCatalogDialog() override;

    // Host files put on the disk, as Add Files does with the files chosen.
    void addHostFiles(const QStringList &paths);
    // True while a change or its reading is under way.
    bool isBusy() const { return m_busy; }

    // Not while a change is under way: a drive emptied for it would stay empty.
    void reject() override;

signals:
    void diskChanged(const QString &imagePath); // the file was written; its catalog is shown

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    using Edit = std::function<media::DiskEdit(const QByteArray &image)>;
    struct HostRead;

    void build();
    void showCatalog(const media::DiskCatalog &catalog, const QStringList &select = {});
    void fitColumns();
    void fitToFiles();
    void updateButtons();
    // Why the disk's files cannot be changed now; empty when they can.
    QString changeProblem() const;
    QStringList selectedNames() const;
    QList<media::DiskFile> selectedFiles() const;
    void say(const QString &text);
    void setBusy(bool busy, const QString &text = QString());

    void chooseFiles();
    void addRead(const QList<HostRead> &reads);
    void extract();
    void rename();
    void remove();
    void toggleProtected();

    // The edit made on the file, the drives of running machines that hold it emptied first and loaded again
    // after; `done` says what changed, `select` the files to select afterwards.
    void change(const Edit &edit, const QString &done, const QStringList &select);
    // Writes the edit; `changed`, when given, is told what was said, and the drives are loaded again.
    void write(const Edit &edit, const QString &done, const QStringList &select, const DiskChanged &changed);
    // Runs `work` off the window's thread, then `then` with its result on it.
    template <class T> void away(std::function<T()> work, std::function<void(const T &)> then);

    QString m_path;
    Dialogs *m_dialogs = nullptr;
    DiskDrives *m_drives = nullptr;
    media::DiskCatalog m_catalog;
    bool m_busy = false;
    QThread *m_work = nullptr;

    QLabel *m_volume = nullptr;
    QLabel *m_format = nullptr;
    QLabel *m_sectors = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_problems = nullptr;
    QScrollArea *m_problemsArea = nullptr;
    QLabel *m_filesLabel = nullptr;
    QTableWidget *m_files = nullptr;
    QLabel *m_locked = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_add = nullptr, *m_extract = nullptr, *m_rename = nullptr, *m_delete = nullptr, *m_protect = nullptr,
                *m_close = nullptr;
};

} // namespace gui
