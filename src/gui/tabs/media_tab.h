#pragma once

#include "gui/shared/form_parts.h"

#include "media/ti_disk.h"

#include <QString>
#include <QStringList>

#include <memory>

class QTimer;

namespace Ui {
class MediaPage;
}

namespace gui {

class DiskDrives;

// The Cartridges & Floppies tab: the cartridge rows, the floppy drive rows the controller opens, their
// choosers and the software list.
class MediaTab : public FormTab {
    Q_OBJECT

public:
    explicit MediaTab(FormParts &parts);
    ~MediaTab() override;

    // The tab's widgets, made the first time the tab is shown or a caller needs them, and set to the form's state.
    Ui::MediaPage &page();

    void _cartselect(const QString &text);
    void _butcart1(bool checked);
    void _butcart2(bool checked);
    void _butcart3(bool checked);
    void _butcart4(bool checked);
    void _butdsk1(bool checked);
    void _butdsk2(bool checked);
    void _butdsk3(bool checked);
    void _butdsk4(bool checked);
    void _clearc1(bool checked);
    void _clearc2(bool checked);
    void _clearc3(bool checked);
    void _clearc4(bool checked);
    void _cleard1(bool checked);
    void _cleard2(bool checked);
    void _cleard3(bool checked);
    void _cleard4(bool checked);
    void _butswlist1(bool checked);
    void _butswlist2(bool checked);
    void _butswlist3(bool checked);
    void _butswlist4(bool checked);
    // After a floppy image is chosen: a drive type that holds it when the row's cannot, said in the status bar.
    void floppyImageChosen(int drive);
    // After the user sets a drive type: whether it holds the row's image, said in the status bar.
    void driveTypeSet(int drive);

    // While a running machine is followed, the floppy rows show what its drives hold (`files`, [0] DSK1's);
    // the form's own values wait, and take a change made meanwhile by anything but the rows' own buttons.
    void showMachineDrives(const QStringList &files);
    // The rows are the form's again.
    void showFormDrives();
    // The running machines' drives, which the catalog empties for a change of a disk they hold.
    void setDiskDrives(DiskDrives *drives) { m_diskDrives = drives; }

    // Asks, away from the window, which file kinds the floppy drives of the form as it is now take, for the
    // floppy choosers; a later question overtakes an earlier one.
    void learnFloppyExtensions();
    // The same for the cartridge choosers, after a system change.
    void learnCartridgeExtensions();
    // The disk folder changed, by the program or (`typed`) by typing, and its editing ended: the floppy
    // rows' images are looked at again, as when a row's own field changes.
    void diskFolderChanged(bool typed);
    void diskFolderDone();

signals:
    void pageBuilt(QWidget *page); // its widgets made and wired; the window names them and orders Tab
    // The user chose, cleared or made the image of floppy row `drive`: `imagePath` as the emulator gets it.
    void floppyRowSet(int drive, const QString &imagePath);

private:
    void connectStorage();
    void connectMedia();
    void forgetDriveTypeNote(int drive);
    void chooseCartridge(int row);
    void chooseFloppy(int drive);
    void chooseSoftware(int row);
    void connectDiskRows();
    // Re-reads, soon, the images whose rows changed; `msecs` lets a burst of typing end first.
    void diskRowsChanged(int msecs);
    // Reads each row's image when its path changed since it was last read.
    void readDiskRows(bool again = false);    // `again`: every row, also one naming the image it was read from
    QString floppyImagePath(int drive) const; // as the emulator gets it; empty for an empty field
    bool catalogOpen(int drive) const;
    QList<media::NewDiskFormat> rowFormats(int drive) const;
    void showCatalog(int drive);
    void newDisk(int drive);
    void clearFloppy(int drive);
    // The text of a row set as the followed machine's drive, or by the row's buttons, which change that drive.
    void setRowText(int drive, const QString &text);

    std::array<QPushButton *, 5> m_softwareList{}; // buttonswlist1..4
    std::array<QString, 5> m_driveTypeNote{};      // what the status bar was told of each drive's type
    std::array<QPushButton *, 5> m_catalog{};      // buttoncatalog1..4
    std::array<QPushButton *, 5> m_newDisk{};      // buttonnewdisk1..4
    std::array<QString, 5> m_imageTip{};           // each image field's own tooltip
    std::array<QString, 5> m_readPath{};           // the image each row was last read from
    std::array<bool, 5> m_readable{};              // that image holds a TI volume in a sector dump
    QTimer *m_diskRowTimer = nullptr;
    bool m_rowsFollow = false;            // the rows show a running machine's drives
    std::array<QString, 5> m_formRows{};  // the form's own row texts meanwhile
    std::array<QString, 5> m_heldFiles{}; // what that machine's drives hold, by its report
    bool m_settingRow = false;            // a row set as the drive, or by its own buttons: no change of the form
    DiskDrives *m_diskDrives = nullptr;
    QStringList m_floppyExtensions; // what this MAME's floppy drives of the form take; empty while unknown
    quint64 m_floppyAsked = 0;
    QStringList m_cartridgeExtensions; // what this MAME's cartridge port of the system takes; empty while unknown
    quint64 m_cartridgeAsked = 0;
    // Asks `learn` away from the window and keeps its answer in `into` unless a later question overtook it.
    void learnExtensions(QStringList (*learn)(host::Processes &, const emulator::CheckRequest &), QStringList &into,
                         quint64 &asked);
    void findRows();

    std::unique_ptr<Ui::MediaPage> m_page;
    // The rows of the page, indexed by their own digit (m_dskImage[1] is lineEditdsk1); null until it is made.
    std::array<QComboBox *, 5> m_dskType{};
    std::array<QLineEdit *, 5> m_dskImage{}, m_cartEdit{};
    std::array<QPushButton *, 5> m_dskChoose{}, m_dskClear{}, m_cartChoose{}, m_cartClear{};
};

} // namespace gui
