#include "storage/media.h"

#include "host/files.h"

#include <QDir>
#include <QFileInfo>

namespace storage {

namespace {

QString shortOrFull(const QString &chosenPath, const QString &folder) {
    if (chosenPath.isEmpty())
        return QString();
    return isInFolder(chosenPath, folder) ? QFileInfo(chosenPath).fileName() : QDir::cleanPath(chosenPath);
}

} // namespace

QString cartridgeFieldText(const QString &chosenPath, const QString &cartFolder) {
    QString name = QFileInfo(chosenPath).fileName();
    // Tested before the folder, so a set from anywhere gives its bare name: "/x/parsec.zip"
    // becomes "parsec". "parsec.ZIP" falls through to the folder rule and keeps its extension.
    if (name.endsWith(QLatin1String(".zip"), Qt::CaseSensitive)) {
        name.chop(4);
        return name;
    }
    return shortOrFull(chosenPath, cartFolder);
}

QString floppyFieldText(const QString &chosenPath, const QString &diskFolder) {
    return shortOrFull(chosenPath, diskFolder);
}

bool isInFolder(const QString &filePath, const QString &folder) {
    if (folder.isEmpty())
        return false;
    const QFileInfo file(filePath);
    const QFileInfo dir(folder);
    // Only the file's own parent folder counts: "/d/sub/a.dsk" is not in "/d".
    if (QDir::cleanPath(file.absolutePath()) == QDir::cleanPath(dir.absoluteFilePath()))
        return true;
    // The same folder reached through a link.
    const QString canonicalDir = dir.canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist; without the first test two
    // missing folders would count as the same one.
    return !canonicalDir.isEmpty() && QFileInfo(file.absolutePath()).canonicalFilePath() == canonicalDir;
}

QString mediaPath(const QString &folder, const QString &field) {
    // Without a folder a name has no place: it stays bare, for the check to name, rather than becoming a file
    // at the root.
    if (QDir::isAbsolutePath(field) || folder.isEmpty())
        return field;
    // MAME runs in the emulator folder: a folder given relative to this program's own is made whole here.
    const QString joined = folder + QLatin1Char('/') + field;
    return QDir::isAbsolutePath(joined) ? joined : QDir::cleanPath(QDir::current().absoluteFilePath(joined));
}

QString chooserStartFolder(const QString &setting) {
    return setting.isEmpty() ? QDir::homePath() : setting;
}

QString rowChooserFolder(const QString &field, const QString &folderSetting) {
    const QString value = field.trimmed();
    // Without a folder a relative name lies nowhere in particular: the home folder, not the filesystem's root.
    const QString file = value.isEmpty() || folderSetting.isEmpty() || QDir::isAbsolutePath(value)
                             ? value
                             : mediaPath(folderSetting, value);
    return host::dialogStartFolder(file, chooserStartFolder(folderSetting));
}

namespace {

QString patterns(const QStringList &extensions) {
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return patterns.join(QLatin1Char(' '));
}

} // namespace

QString chooserFilter(RowKind kind, const QStringList &mameExtensions) {
    // The common floppy formats first, then the rest this MAME's drives take; All Files keeps others at hand.
    switch (kind) {
    case RowKind::Cartridge:
        // A chosen .zip becomes the name of a software-list set, which MAME finds in its ROM path.
        return QStringLiteral("Cartridges (%1);;Software-list sets (*.zip);;All Files (*)")
            .arg(patterns(mameExtensions.isEmpty() ? QStringList{QStringLiteral("rpk")} : mameExtensions));
    case RowKind::Floppy: {
        QStringList extensions{QStringLiteral("dsk"), QStringLiteral("dtk"), QStringLiteral("hfe"),
                               QStringLiteral("mfi")};
        for (const QString &extension : mameExtensions)
            if (!extensions.contains(extension, Qt::CaseInsensitive))
                extensions << extension;
        return QStringLiteral("Floppy disk images (%1);;All Files (*)").arg(patterns(extensions));
    }
    case RowKind::HardDisk:
        return QStringLiteral("Hard disk images (*.chd *.hd);;All Files (*)");
    }
    return QStringLiteral("All Files (*)");
}

} // namespace storage
