#pragma once

// The ROM sets a configuration needs, each with what MAME finds of it, the folders MAME looks in, and "Add
// ROM Files...", which reads the files the user names, puts each ROM where MAME looks and shows where.
// The reading, matching and writing are the core's (src/roms/); this only shows them.

#include "roms/catalog.h"
#include "roms/identify.h"
#include "roms/set_status.h"

#include <QDialog>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace gui {

struct NeededSet {
    QString set;            // "ti99_hfdc", "ti99_cart/parsec"
    QString formName;       // "the Myarc Hard/Floppy Disk Controller Card in slot 8"
    roms::SetStatus status; // as roms::setStatus() gives it; the dialog reads it again after adding files
};

// The files and folders the user chose; empty when cancelled. A test passes one that answers at once.
using PathChooser = std::function<QStringList(QWidget *parent)>;
// Asked when no ROM folder takes files (`problem` says why): a folder now in MAME's ROM path, or empty.
using FolderOffer = std::function<QString(QWidget *parent, const QString &problem, const QStringList &romPath)>;

class RomSetsDialog : public QDialog {
    Q_OBJECT

public:
    RomSetsDialog(std::shared_ptr<const roms::RomCatalog> catalog, QStringList romPath, QVector<NeededSet> sets,
                  PathChooser chooser, QWidget *parent = nullptr);
    ~RomSetsDialog() override;

    // A chooser with the platform's file dialog (files; a folder through its own button).
    static PathChooser fileDialogChooser();

    const QVector<NeededSet> &sets() const { return m_sets; }
    void setFolderOffer(FolderOffer offer) { m_folderOffer = std::move(offer); }
    // MAME's ROM path as MAME reports it after `added` went into `where` (its mame.ini, or why MAME could not
    // be asked): shown, and the statuses read again from it.
    void useRomPath(const QStringList &romPath, const QString &added, const QString &where);

signals:
    void resultShown();       // the job's result is in the list
    void statusesRefreshed(); // the statuses were read again, or the reading was cancelled

private:
    void addRomFiles();
    void startJob(const QStringList &paths);
    void showFolders();
    void showResult(const roms::IdentifyResult &result);
    void refreshStatuses();
    void showStatuses();
    void setRunning(bool running);
    void cancelWork();

    std::shared_ptr<const roms::RomCatalog> m_catalog;
    QStringList m_romPath;
    QVector<NeededSet> m_sets;
    PathChooser m_chooser;
    FolderOffer m_folderOffer;
    QStringList m_chosen; // the paths of the last job, placed again once a folder takes them
    QTreeWidget *m_setList;
    QLabel *m_folders;
    QPushButton *m_add, *m_cancel;
    QProgressBar *m_progress;
    QListWidget *m_results;
    roms::IdentifyJob *m_job = nullptr;
    class QThread *m_refresh = nullptr;
    bool m_refreshAgain = false;
    std::atomic_bool m_refreshCancel{false};
};

} // namespace gui
