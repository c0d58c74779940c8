/*
 * Offers the sizes for a new hard disk image and turns the chosen one into numbers. IDE and SCSI
 * sizes are read back from the item's own text as MiB, while an MFM size is found by its position
 * in a table. The prompt at index 0 of the size list shifts those positions by one.
 */
#include "hdtools/chd.h"

#include <array>

namespace hdtools {
namespace {

const QString kSelectType = QStringLiteral("Select Type");

const std::array<const char *, 7> kMibSizes = {"50", "100", "150", "200", "250", "500", "1000"};

struct MfmSize {
    const char *item;
    Geometry geometry;
};
// The order matters: sizeList shows the entries in it and mfmGeometry finds them again by index.
const std::array<MfmSize, 4> kMfmSizes = {{
    {"5", {153, 4, 32}},
    {"10", {306, 4, 32}},
    {"20", {615, 4, 32}},
    {"40", {820, 6, 32}},
}};

} // namespace

bool isSizedInBytes(const QString &type) {
    return type == QLatin1String("IDE") || type == QLatin1String("SCSI");
}

QStringList sizeList(const QString &type) {
    QStringList items{kSelectType};
    if (isSizedInBytes(type)) {
        for (const char *size : kMibSizes)
            items << QLatin1String(size);
    } else {
        for (const MfmSize &size : kMfmSizes)
            items << QLatin1String(size.item);
    }
    return items;
}

std::optional<Geometry> mfmGeometry(int sizeIndex) {
    // Index 0 is the prompt, so index 1 means the first entry and index 4 the last, 820 cylinders
    // with 6 heads.
    if (sizeIndex < 1 || sizeIndex > static_cast<int>(kMfmSizes.size()))
        return std::nullopt;
    return kMfmSizes[sizeIndex - 1].geometry;
}

qint64 sizeBytes(const QString &sizeItem) {
    bool ok = false;
    const qint64 mib = sizeItem.toLongLong(&ok);
    // "100" gives 104857600 bytes; a text that does not convert leaves ok false and gives 0.
    return ok && mib > 0 ? mib * 1024 * 1024 : 0;
}

QString targetPath(const QString &diskFolder, const QString &name) {
    return diskFolder + QLatin1Char('/') + name + QStringLiteral(".hd");
}

} // namespace hdtools
