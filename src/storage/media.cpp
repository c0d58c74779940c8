#include "storage/media.h"

#include <QDir>
#include <QFileInfo>

namespace storage {

QString cartridgeFieldText(const QString &chosenPath) {
    QString name = floppyFieldText(chosenPath);
    if (name.endsWith(QLatin1String(".zip"), Qt::CaseSensitive))
        name.chop(4);
    return name;
}

QString floppyFieldText(const QString &chosenPath) {
    return QFileInfo(chosenPath).fileName();
}

QString chooserStartFolder(const QString &setting) {
    return setting.isEmpty() ? QDir::currentPath() : setting;
}

} // namespace storage
