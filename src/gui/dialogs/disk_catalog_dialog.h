#pragma once

// The catalog of a floppy image: its volume, format and sectors, and its files; for an image that holds no
// readable TI volume, the sentence that says why.

#include "media/ti_disk.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace gui {

class DiskCatalogDialog : public QDialog {
    Q_OBJECT

public:
    enum Column { Name, Type, RecordLength, Sectors, Bytes, Protected, ColumnCount };

    DiskCatalogDialog(const media::DiskCatalog &catalog, const QString &imagePath, QWidget *parent = nullptr);
    // Reads the image itself.
    explicit DiskCatalogDialog(const QString &imagePath, QWidget *parent = nullptr);

private:
    QLabel *m_volume;
    QLabel *m_format;
    QLabel *m_sectors;
    QLabel *m_error;
    QLabel *m_problems;
    QTableWidget *m_files;
};

} // namespace gui
