#pragma once

// The hard disk types, their size lists and the MFM geometries that the image tools offer.

#include <QString>
#include <QStringList>

#include <optional>

namespace hdtools {

struct Geometry {
    int cylinders, heads, sectors;
};

// "IDE" and "SCSI" images are sized in MiB; every other type is MFM.
bool isSizedInBytes(const QString &type);

// The size list of a type, "Select Type" first.
QStringList sizeList(const QString &type);

// The MFM geometry of a size index; none for "Select Type" or an index outside the list.
std::optional<Geometry> mfmGeometry(int sizeIndex);

// The size in bytes of an IDE or SCSI size item; 0 when the item is no size ("Select Type").
qint64 sizeBytes(const QString &sizeItem);

// The disk folder, "/", the typed name and ".hd".
QString targetPath(const QString &diskFolder, const QString &name);

} // namespace hdtools
