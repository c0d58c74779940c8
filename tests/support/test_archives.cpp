/*
 * Writes the same kind of entry list to an archive in three ways: through libarchive, through the
 * zip and tar programs, and through Python's tarfile. writeTestArchive() and writePythonTar()
 * describe entries without creating them on disk, so they can hold links and devices that need not
 * exist. writeToolArchive() first lays out real files in a temporary folder and so takes fewer
 * kinds. The last two share runTool(), which turns a failed program into an error text.
 */
#include "support/test_archives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "support/test_files.h"

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>

namespace testing {

// The end of the name picks the format: .zip, .7z, and for anything else a gzipped tar. False
// means that some step failed, and a partly written file may remain.
bool writeTestArchive(const QString &path, const QList<TestEntry> &entries) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    archive *a = archive_write_new();
    if (path.endsWith(QLatin1String(".zip"))) {
        archive_write_set_format_zip(a);
    } else if (path.endsWith(QLatin1String(".7z"))) {
        archive_write_set_format_7zip(a);
    } else {
        archive_write_add_filter_gzip(a);
        archive_write_set_format_pax_restricted(a);
    }
    bool ok = archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const TestEntry &e : entries) {
        if (!ok)
            break;
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.toUtf8().constData());
        switch (e.kind) {
        case TestEntry::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            // The size has to be known before the header is written, as the header carries it and
            // the data must match.
            archive_entry_set_size(entry, e.data.size());
            break;
        case TestEntry::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case TestEntry::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.link.toUtf8().constData());
            break;
        case TestEntry::Hardlink:
            // A hard link is a regular file entry with a link target, and it carries no data of
            // its own.
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, e.link.toUtf8().constData());
            break;
        case TestEntry::Fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            break;
        case TestEntry::CharDevice:
        case TestEntry::BlockDevice:
            archive_entry_set_filetype(entry, e.kind == TestEntry::CharDevice ? AE_IFCHR : AE_IFBLK);
            // The same device numbers as in the script of writePythonTar().
            archive_entry_set_rdevmajor(entry, 1);
            archive_entry_set_rdevminor(entry, 3);
            break;
        }
        // Folders get 0755 whatever their `mode` says; writePythonTar() passes `mode` on for
        // folders as well.
        archive_entry_set_perm(entry, e.kind == TestEntry::Folder ? 0755 : e.mode);
        // A fixed time, so the entries do not depend on the clock.
        archive_entry_set_mtime(entry, 1700000000, 0);
        // A mere warning from libarchive counts as a failure too, since only ARCHIVE_OK passes.
        ok = archive_write_header(a, entry) == ARCHIVE_OK;
        if (ok && e.kind == TestEntry::File && !e.data.isEmpty())
            ok = archive_write_data(a, e.data.constData(), size_t(e.data.size())) == e.data.size();
        archive_entry_free(entry);
    }
    // The close stands first in the expression so that it runs even after a failure; it writes the
    // end of the archive, and its own failure counts.
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

namespace {

// `error` is written only on failure and must not be null then.
bool runTool(const QString &program, const QStringList &arguments, const QString &folder, const QByteArray &input,
             QString *error) {
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForStarted()) {
        *error = program + QStringLiteral(": ") + tool.errorString();
        return false;
    }
    tool.write(input);
    // Ends the tool's input; the Python script reads to the end of it and would otherwise wait
    // forever.
    tool.closeWriteChannel();
    // -1 lifts QProcess's default limit of 30 seconds, so a hanging tool hangs the test.
    tool.waitForFinished(-1);
    if (tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
        return true;
    *error = program + QStringLiteral(": ") + QString::fromLocal8Bit(tool.readAll());
    return false;
}

} // namespace

bool writeToolArchive(const QString &path, const QList<TestEntry> &entries, QString *error) {
    QTemporaryDir layout;
    QStringList names;
    for (const TestEntry &e : entries) {
        const QString at = layout.path() + QLatin1Char('/') + e.path;
        std::error_code ec;
        switch (e.kind) {
        case TestEntry::File:
            // writeTestFile() tells only success or failure, hence the general I/O error. The
            // permissions are set afterwards, so the umask does not trim them.
            if (!writeTestFile(at, e.data))
                ec = std::make_error_code(std::errc::io_error);
            else
                std::filesystem::permissions(QFile::encodeName(at).toStdString(), std::filesystem::perms(e.mode), ec);
            break;
        case TestEntry::Folder:
            QDir().mkpath(at);
            break;
        case TestEntry::Symlink:
            // The link's parent folder must exist, but its target need not.
            QDir().mkpath(QFileInfo(at).absolutePath());
            std::filesystem::create_symlink(e.link.toStdString(), QFile::encodeName(at).toStdString(), ec);
            break;
        // Hard links, fifos and devices are refused before any tool runs.
        default:
            *error = QStringLiteral("%1: the tools archive only files, folders and symbolic links").arg(e.path);
            return false;
        }
        if (ec) {
            *error = QStringLiteral("%1: %2").arg(e.path, QString::fromStdString(ec.message()));
            return false;
        }
        QString name = e.path;
        // `a/b/` is listed as `a/b`.
        while (name.endsWith(QLatin1Char('/')))
            name.chop(1);
        names << name;
    }
    // Made absolute because the tool runs inside the layout folder, where a relative path would
    // lead elsewhere.
    const QString archive = QFileInfo(path).absoluteFilePath();
    QDir().mkpath(QFileInfo(archive).absolutePath());
    // zip adds to an archive that already exists, so an old one would leave its entries in the
    // new.
    QFile::remove(archive);
    // Named one by one, without recursion, so the archive holds the entries in the order given.
    if (archive.endsWith(QLatin1String(".zip")))
        return runTool(QStringLiteral("zip"),
                       QStringList{QStringLiteral("-q"), QStringLiteral("--symlinks"), archive} + names, layout.path(),
                       QByteArray(), error);
    // The `--` ends the options, so an entry name starting with a dash is still taken as a file.
    return runTool(
        QStringLiteral("tar"),
        QStringList{QStringLiteral("--no-recursion"), QStringLiteral("-czf"), archive, QStringLiteral("--")} + names,
        layout.path(), QByteArray(), error);
}

bool writePythonTar(const QString &path, const QList<TestEntry> &entries, QString *error) {
    // Indexed by e.kind, so the order must follow the enumerators of TestEntry. A new kind needs a
    // name here and, unless it carries data, a type in the script.
    static const char *const kinds[] = {"file", "folder", "symlink", "hardlink", "fifo", "chr", "blk"};
    QJsonArray list;
    for (const TestEntry &e : entries) {
        // JSON holds text, so the bytes travel as hex: `hi` becomes `6869`, which the script turns
        // back with bytes.fromhex().
        list.append(QJsonObject{{QStringLiteral("path"), e.path},
                                {QStringLiteral("kind"), QLatin1String(kinds[e.kind])},
                                {QStringLiteral("mode"), e.mode},
                                {QStringLiteral("link"), e.link},
                                {QStringLiteral("data"), QString::fromLatin1(e.data.toHex())}});
    }
    const QByteArray spec = QJsonDocument(QJsonObject{{QStringLiteral("out"), QFileInfo(path).absoluteFilePath()},
                                                      {QStringLiteral("entries"), list}})
                                .toJson();
    // Only the kind `file` writes data; the others take their type from the table and consist of a
    // header alone.
    const QString script = QStringLiteral(R"(
import io, json, sys, tarfile
spec = json.load(sys.stdin)
types = {"folder": tarfile.DIRTYPE, "symlink": tarfile.SYMTYPE, "hardlink": tarfile.LNKTYPE,
         "fifo": tarfile.FIFOTYPE, "chr": tarfile.CHRTYPE, "blk": tarfile.BLKTYPE}
with tarfile.open(spec["out"], "w:gz") as archive:
    for e in spec["entries"]:
        info = tarfile.TarInfo(e["path"])
        info.mode = e["mode"]
        info.mtime = 1700000000
        data = bytes.fromhex(e["data"])
        if e["kind"] == "file":
            info.size = len(data)
            archive.addfile(info, io.BytesIO(data))
            continue
        info.type = types[e["kind"]]
        info.linkname = e["link"]
        if e["kind"] in ("chr", "blk"):
            info.devmajor, info.devminor = 1, 3
        archive.addfile(info)
)");
    QDir().mkpath(QFileInfo(path).absolutePath());
    return runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script}, QDir::currentPath(), spec, error);
}

} // namespace testing
