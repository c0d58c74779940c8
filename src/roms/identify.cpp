#include "roms/identify.h"

#include "host/files.h"
#include "roms/digest.h"
#include "roms/set_status.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace roms {

namespace {

// What reading one input gave: the files that match the catalog (with their bytes), the others by name.
struct Read {
    std::vector<ReadFile> matched;
    QStringList unrecognised;
    QString problem;
};

Read readInput(const QString &path, const RomCatalog &catalog, const std::atomic_bool &cancel) {
    Read read;
    // Bytes are kept only when their size is a ROM's: a large file unlike any ROM is only hashed.
    const KeepBytes keep = [&catalog](qint64 size) { return catalog.hasSize(size); };
    const auto take = [&](ReadFile &&file) {
        if (!catalog.matches(file.digest.size, file.digest.crc, file.digest.sha1).isEmpty())
            read.matched.push_back(std::move(file));
        else
            read.unrecognised << file.name;
        return !cancel;
    };
    QString error;
    if (!readFileOrArchive(path, keep, take, &cancel, &error))
        read.problem = error;
    return read;
}

QString romFolderOf(const QString &folder, const QString &set) {
    return folder + QLatin1Char('/') + set;
}

// The set that is to hold a matched file: a file the parent holds goes to the parent only, where MAME finds it
// for the clone as well. A listing names such a file (merge); a software list does not: there it is the parent's
// file of the same name and dump.
bool isTarget(const RomCatalog &catalog, const RomRef &ref) {
    const RomSet *parent = catalog.find(catalog.sets().at(ref.set).parent);
    const RomEntry &rom = catalog.rom(ref);
    if (!parent)
        return true;
    if (!rom.merge.isEmpty())
        return false;
    return std::none_of(parent->roms.cbegin(), parent->roms.cend(), [&rom](const RomEntry &held) {
        return held.name == rom.name && held.size == rom.size && held.crc == rom.crc && held.sha1 == rom.sha1;
    });
}

// Whether MAME meets `found` before <folder>/<set>/<rom>: only a file of the set's own name in an earlier ROM
// folder comes first; in the same folder the plain file does, and the parent's files after the set's.
bool isBefore(const FoundFile &found, const QString &set, const QStringList &romPath, const QString &folder) {
    for (const QString &earlier : romPath) {
        if (earlier == folder)
            return false;
        for (const char *after : {"/", ".zip/", ".7z/"})
            if (found.path.startsWith(romFolderOf(earlier, set) + QLatin1String(after)))
                return true;
    }
    return false;
}

Placement place(const ReadFile &file, const RomCatalog &catalog, const RomRef &ref, const QString &folder,
                RomFolders &existing) {
    const RomSet &set = catalog.sets().at(ref.set);
    const RomEntry &rom = catalog.rom(ref);
    Placement p{file.name,
                set.name,
                rom.name,
                romFolderOf(folder, set.name) + QLatin1Char('/') + rom.name,
                Placement::Outcome::Placed,
                {}};
    // Names from MAME's listings become path parts only when they cannot lead elsewhere.
    const QStringList parts = romPathParts(set.name, rom.name);
    if (parts.isEmpty()) {
        p.outcome = Placement::Outcome::Failed;
        p.detail = QStringLiteral("MAME names the set or file so that it cannot be a path below the ROM folder.");
        return p;
    }
    if (QFileInfo::exists(p.target)) {
        QString error;
        const std::optional<ReadFile> there = readFile(p.target, keepNothing, &error);
        p.outcome =
            there && there->digest == file.digest ? Placement::Outcome::AlreadyPresent : Placement::Outcome::Conflict;
        return p;
    }
    // A good copy elsewhere on MAME's way (an archive, an earlier folder) needs no second one; a wrong one
    // there is what MAME takes first, which the user has to hear.
    const std::optional<FoundFile> found = existing.find(searchLocations(catalog, set.name), rom);
    if (found && matches(found->digest, rom)) {
        p.target = found->path;
        p.outcome = Placement::Outcome::AlreadyPresent;
        return p;
    }
    if (found && isBefore(*found, set.name, existing.romPath(), folder))
        p.detail = QStringLiteral("MAME takes %1 first, which is another file.").arg(found->path);
    if (file.bytes.size() != file.digest.size) {
        p.outcome = Placement::Outcome::Failed;
        p.detail = QStringLiteral("The file was not kept in memory while it was read.");
        return p;
    }
    if (QString error; !host::writeNewFileBelow(folder, parts, file.bytes, &error)) {
        p.outcome = Placement::Outcome::Failed;
        p.detail = error;
    }
    return p;
}

} // namespace

QStringList expandInputs(const QStringList &paths) {
    QStringList files;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            files << info.absoluteFilePath();
            continue;
        }
        QStringList inFolder;
        QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            inFolder << it.next();
        inFolder.sort();
        files << inFolder;
    }
    return files;
}

QString writableRomFolder(const QStringList &romPath, QString *problem) {
    QStringList problems;
    for (const QString &folder : romPath) {
        if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
            problems << QStringLiteral("%1 does not exist and cannot be made.").arg(folder);
            continue;
        }
        const QString why = host::folderProblem(folder);
        if (why.isEmpty())
            return folder;
        problems << why;
    }
    *problem =
        romPath.isEmpty() ? QStringLiteral("MAME's ROM path names no folder.") : problems.join(QLatin1Char('\n'));
    return {};
}

QStringList describe(const IdentifyResult &result) {
    QStringList lines;
    for (const Placement &p : result.placements) {
        // By outcome, in the order of Placement::Outcome; a failure gives its reason where the others give the target.
        static const char *const lineOf[] = {"Placed %1 as %2", "Already present: %1 at %2",
                                             "Left alone: %1, as a different file is at %2", "Not written: %1: %2"};
        const QString what = QStringLiteral("%1 (%2 of %3)").arg(p.source, p.rom, p.set);
        const bool failed = p.outcome == Placement::Outcome::Failed;
        QString line = QString::fromLatin1(lineOf[int(p.outcome)]).arg(what, failed ? p.detail : p.target);
        if (!failed && !p.detail.isEmpty())
            line += QStringLiteral("; ") + p.detail;
        lines << line;
    }
    for (const QString &file : result.unrecognised)
        lines << QStringLiteral("Not recognised: %1").arg(file);
    for (const QString &problem : result.unreadable)
        lines << QStringLiteral("Not read: %1").arg(problem);
    if (result.cancelled)
        lines << QStringLiteral("Cancelled after %1 files; nothing was written.").arg(result.filesRead);
    return lines;
}

IdentifyResult identifyAndPlace(const QStringList &paths, const RomCatalog &catalog, const QStringList &romPath,
                                const std::atomic_bool &cancel, const Progress &progress, int threads) {
    IdentifyResult result;
    const QStringList inputs = expandInputs(paths);
    const int total = inputs.size();
    if (progress)
        progress(0, total);

    // Reading is the cost: the inputs are shared out to threads, the results kept in the inputs' order.
    std::vector<Read> reads(size_t(inputs.size()));
    std::atomic_int next{0};
    int done = 0;
    std::mutex counting; // so the counts are told in order
    const auto work = [&] {
        for (int i; (i = next++) < total && !cancel;) {
            reads[size_t(i)] = readInput(inputs.at(i), catalog, cancel);
            const std::lock_guard<std::mutex> lock(counting);
            ++done;
            if (progress)
                progress(done, total);
        }
    };
    const int count = std::max(1, std::min(threads > 0 ? threads : QThread::idealThreadCount(), total));
    std::vector<std::thread> pool;
    for (int t = 1; t < count; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();
    result.filesRead = done;
    if (cancel) {
        result.cancelled = true;
        return result;
    }

    result.targetFolder = writableRomFolder(romPath, &result.folderProblem);
    RomFolders existing(romPath);
    for (const Read &read : reads) {
        if (!read.problem.isEmpty())
            result.unreadable << read.problem;
        result.unrecognised << read.unrecognised;
        for (const ReadFile &file : read.matched) {
            for (const RomRef &ref : catalog.matches(file.digest.size, file.digest.crc, file.digest.sha1)) {
                if (!isTarget(catalog, ref))
                    continue;
                if (result.targetFolder.isEmpty()) {
                    const RomSet &set = catalog.sets().at(ref.set);
                    result.placements.append({file.name,
                                              set.name,
                                              catalog.rom(ref).name,
                                              {},
                                              Placement::Outcome::Failed,
                                              result.folderProblem});
                    continue;
                }
                result.placements.append(place(file, catalog, ref, result.targetFolder, existing));
            }
        }
    }
    return result;
}

IdentifyJob::IdentifyJob(std::shared_ptr<const RomCatalog> catalog, QStringList romPath, QStringList paths,
                         QObject *parent)
    : QObject(parent), m_catalog(std::move(catalog)), m_romPath(std::move(romPath)), m_paths(std::move(paths)) {
    qRegisterMetaType<roms::IdentifyResult>();
}

IdentifyJob::~IdentifyJob() {
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

void IdentifyJob::start() {
    if (m_thread)
        return;
    m_thread = QThread::create([this] {
        const IdentifyResult result = identifyAndPlace(m_paths, *m_catalog, m_romPath, m_cancel,
                                                       [this](int done, int total) { emit progress(done, total); });
        // Told on the job's own thread, so a receiver there may delete the job.
        QMetaObject::invokeMethod(
            this, [this, result] { emit finished(result); }, Qt::QueuedConnection);
    });
    m_thread->start();
}

bool IdentifyJob::isRunning() const {
    return m_thread && m_thread->isRunning();
}

void IdentifyJob::cancel() {
    m_cancel = true;
}

} // namespace roms
