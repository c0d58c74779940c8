/*
 * Runs one long job at a time on a worker thread: refreshing the URL index, fetching the release
 * listing, or installing a release. Each start function passes its work as a lambda to begin,
 * which runs it in a QThread and hands the JobResult back through the finished signal on the
 * object's own thread. Meanwhile the job reports through the line, progress and activity signals.
 * All jobs share the m_cancel flag, which transfers, unpacking and processes receive by address.
 * An installation runs installmame, then mamesetup, which works through the step table until the
 * first step left to the window and returns its index.
 */
#include "install/install_job.h"

#include "host/files.h"
#include "host/services.h"
#include "install/archive.h"
#include "install/deployment.h"
#include "install/platforms.h"
#include "install/setup_steps.h"
#include "install/url_index.h"
#include "shortcut/shortcut.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace install {
namespace {

// An empty address, or one without a scheme, gives an empty scheme and so counts as not HTTPS.
bool isHttps(const QString &address) {
    return QUrl(address).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// The window's limits for one transfer, with the job's Cancel.
Options transferOptions(const JobContext &context, const std::atomic_bool &cancel, qint64 maxBytes) {
    Options options;
    options.idleMsecs = context.idleMsecs;
    options.lowSpeedBytes = context.lowSpeedBytes;
    options.lowSpeedSecs = context.lowSpeedSecs;
    options.maxBytes = maxBytes;
    // The address, not the value, is handed on, so a Cancel that comes during the transfer is
    // seen; the flag must outlive the transfer.
    options.cancel = &cancel;
    return options;
}

// Why nothing can be fetched now; empty when the internet is reachable. A certificate bundle that cannot
// serve is named as such: every transfer would fail on it, and it is no fault of the connection.
struct Offline {
    QString reason;
    // Never set together with cancelled: a bundle problem returns before the connection is tried.
    bool caFile = false;
    bool cancelled = false;
};
Offline offline(Network *network, const std::atomic_bool &cancel) {
    Offline result;
    result.reason = readExtraCaFile();
    if (!result.reason.isEmpty()) {
        result.caFile = true;
        return result;
    }
    if (!network) {
        result.reason = QStringLiteral("no network");
        return result;
    }
    result.reason = internetProblem(*network, &cancel);
    // Set only along with a reason. A Cancel that comes after a successful check leaves the reason
    // empty and is left for the next operation that looks at the flag.
    result.cancelled = !result.reason.isEmpty() && cancel;
    return result;
}

// Fills in the box alone; a caller reporting success must set ok itself.
JobResult boxed(JobResult::Box box, const QString &title, const QString &text) {
    JobResult result;
    result.box = box;
    result.boxTitle = title;
    result.boxText = text;
    return result;
}

} // namespace

// The values one installation works with, and its steps, on the worker thread.
struct Installation {
    // Initialized by position in startInstallation, so a member added, removed or moved here must
    // be matched there.
    InstallJob &job;
    const JobContext &context;
    const Platform &platform;
    InstallRequest request;
    JobResult result;
    UrlIndex urls;
    Checksums checksums;
    QString topFolder; // macOS: the archive's top folder
    // Empty until installmame has unpacked the release. Names are appended directly, so without
    // the slash "E/mame" and "mame.ini" would run together as "E/mamemame.ini".
    QString emulator;  // E: the emulator folder with its trailing "/"
    // Relative to emulator: the program to run is emulator + executable. Empty when none was
    // found.
    QString executable;

    QStringList fetched; // files this run downloaded into the temp folder

    // Whatever way the run ends, nothing it downloaded stays in the temp folder.
    ~Installation() {
        // An archive that unpack has already deleted is still listed here; removing it again
        // merely returns false.
        for (const QString &file : fetched)
            QFile::remove(file);
    }

    // A reference to the job's own flag, so that &cancel() can be given to code that polls it
    // while it works.
    const std::atomic_bool &cancel() const { return job.m_cancel; }

    QString temp(const QString &name) const { return context.programFolder + QStringLiteral("/temp/") + name; }

    // Emitted on the worker thread; with Qt's default connection type, a receiver living in
    // another thread gets it queued and in order.
    void say(const QString &line) { emit job.line(line); }

    void progress(int value) { emit job.progress(value); }

    // Stops the run: the reason in the status pane and in a warning box.
    bool fail(const QString &line) {
        // The result is false in every case, so a caller can end with "return fail(...)".
        // Cancelled downloads, unpackings and configuration runs do not come through here and
        // therefore leave no warning box.
        say(line);
        progress(0);
        result.box = JobResult::Box::Warning;
        result.boxTitle = QStringLiteral("Error!");
        result.boxText = line;
        return false;
    }

    // Fetches folder + name into the temp folder under the same name. Nothing is put between the
    // two, so folder must bring its trailing slash: "dir/" and "a.zip" give "dir/a.zip". The name,
    // the scheme and the network are checked before any transfer starts, because the name serves
    // as a local path too and the network pointer may be null.
    bool download(const QString &folder, const QString &name, const QByteArray &sha256 = QByteArray()) {
        if (!isPlainFileName(name))
            return fail(QStringLiteral("Download of \"%1\" failed: not a plain file name").arg(shortened(name)));
        if (!isHttps(folder))
            return fail(QStringLiteral("Download of %1 failed: %2 is not an HTTPS address")
                            .arg(shortened(name), shortened(folder)));
        if (!context.network)
            return fail(QStringLiteral("Download of %1 failed: no network").arg(shortened(name)));
        QElapsedTimer shown;
        shown.start();
        Options options = transferOptions(context, cancel(), kMaxDownloadBytes);
        options.sha256 = sha256;
        options.progress = [&](qint64 received, qint64 total) {
            // The timer starts before the transfer, so nothing is shown for the first 200 ms, and
            // after that at most five updates a second reach the window.
            if (shown.elapsed() < 200)
                return;
            shown.restart();
            const double mb = 1024.0 * 1024.0;
            // Without a positive total only the received amount is shown. For example, 52428800 of
            // 104857600 bytes reads "50.0 of 100.0 MB".
            emit job.activity(total > 0
                                  ? QStringLiteral("Downloading %1: %2 of %3 MB")
                                        .arg(name)
                                        .arg(received / mb, 0, 'f', 1)
                                        .arg(total / mb, 0, 'f', 1)
                                  : QStringLiteral("Downloading %1: %2 MB").arg(name).arg(received / mb, 0, 'f', 1));
        };
        const Reply reply = context.network->download(folder + name, temp(name), options);
        // Sent before the reply is examined, so success, failure and Cancel all end with an empty
        // activity text.
        emit job.activity(QString());
        // Tested before ok: a cancelled transfer would otherwise be reported as a failure, with a
        // warning box.
        if (reply.cancelled) {
            say(QStringLiteral("Download of %1 cancelled.").arg(shortened(name)));
            progress(0);
            return false;
        }
        if (!reply.ok)
            return fail(QStringLiteral("Download of %1 failed: %2").arg(shortened(name), reply.error));
        fetched << temp(name);
        return true;
    }

    // The folder the release was unpacked into: no step follows a link out of it.
    QString base() const { return unpackFolder(platform, request.installFolder, request.release); }

    // True when the path may be used. An empty reason ends the expression at once; otherwise fail
    // reports the reason and its false becomes the result, so callers only have to return.
    bool guard(const QString &path, Expect expect) {
        const QString reason = unsafeStepPath(base(), path, expect);
        return reason.isEmpty() || fail(QStringLiteral("Installation stopped: %1").arg(reason));
    }

    // Unpacks the downloaded archive and deletes it from the temp folder.
    bool unpack(const QString &name, const QString &target) {
        // Read before unpacking because the archive is deleted afterwards. It is 0 for a missing
        // file, which the percentage below must not divide by.
        const qint64 size = QFileInfo(temp(name)).size();
        const auto show = [&](qint64 unpacked, qint64 read) {
            const double mb = 1024.0 * 1024.0;
            // Multiplying first keeps the integer division useful: 30 of 40 bytes read gives 3000
            // / 40 = 75, whereas 30 / 40 would already be 0.
            emit job.activity(QStringLiteral("Unpacking %1: %2% read, %3 MB unpacked")
                                  .arg(name)
                                  .arg(size > 0 ? 100 * read / size : 0)
                                  .arg(unpacked / mb, 0, 'f', 1));
        };
        // Shown first thing, then a tenth of a second apart: more often would only flood the window.
        show(0, 0);
        QElapsedTimer shown;
        shown.start();
        UnpackOptions options;
        options.maxBytes = context.unpackLimitBytes;
        options.cancel = &cancel();
        options.progress = [&](qint64 unpacked, qint64 read) {
            if (shown.elapsed() < 100)
                return;
            shown.restart();
            show(unpacked, read);
        };
        const UnpackResult unpacked = munzip(temp(name), target, options);
        emit job.activity(QString());
        // Done before the outcome is examined, so a failed or cancelled unpacking also gives up
        // its archive. Anything needed from the archive must be read before unpack is called.
        QFile::remove(temp(name));
        if (unpacked.cancelled) {
            say(QStringLiteral("Unpacking of %1 cancelled.").arg(shortened(name)));
            progress(0);
            return false;
        }
        if (!unpacked.ok)
            return fail(QStringLiteral("Unpacking of %1 failed: %2").arg(shortened(name), unpacked.error));
        return true;
    }

    bool move(const QString &from, const QString &to) {
        QString error;
        if (!moveFile(from, to, &error))
            return fail(QStringLiteral("Moving %1 to %2 failed: %3")
                            .arg(shortened(QFileInfo(from).fileName()), shortened(to), error));
        return true;
    }

    void createdir(const QString &folder) {
        // The qualifier is needed: this method hides the namespace function of the same name. A
        // line that comes back is only shown and does not stop the installation.
        const QString line = install::createdir(folder);
        if (!line.isEmpty())
            say(line);
    }

    // False only when cancelled: a folder left as it was is said, and the installation goes on.
    bool makeExecutable(const QString &folder) {
        QString error;
        if (changeperm(*context.processes, folder, &error, &cancel()))
            return true;
        // changeperm returns false for a failure and for Cancel alike, and the flag tells them
        // apart. A Cancel that arrives after changeperm succeeded does not matter here.
        if (cancel()) {
            say(QStringLiteral("Making %1 executable cancelled.").arg(shortened(folder)));
            progress(0);
            return false;
        }
        say(QStringLiteral("Could not make %1 executable: %2").arg(shortened(folder), error));
        return true;
    }

    // Each outcome is only reported; a missing shortcut does not stop the installation.
    void shortcut() {
        const shortcut::ShortcutResult made =
            shortcut::desktopshortcut(context.programFolder.toStdString(), context.platformId.toStdString());
        using Outcome = shortcut::ShortcutResult::Outcome;
        if (made.outcome == Outcome::Made)
            say(QStringLiteral("Brambix desktop shortcut and/or launch script created!"));
        else if (made.outcome == Outcome::NoDesktop)
            say(QStringLiteral("No desktop folder found: no desktop shortcut was created."));
        else
            say(QStringLiteral("No desktop shortcut was created: %1").arg(QString::fromStdString(made.error)));
    }

    // Runs one entry of the step table; false ends the installation. The meaning of a and b
    // depends on the op. Download takes two index keys, a for the folder and b for the file name.
    // Unpack takes the archive's key in a and a folder below emulator in b. Move takes a plain
    // file name in a and a folder below emulator in b.
    bool step(const SetupStep &s) {
        using Op = SetupOp;
        const QString a = QString::fromLatin1(s.a), b = QString::fromLatin1(s.b);
        switch (s.op) {
        case Op::Say:
            say(a);
            return true;
        case Op::Progress:
            progress(s.value);
            return true;
        case Op::Download:
            // The key b looks up both the file name and its checksum, so the two belong to the
            // same index entry.
            return download(urls.value(a), urls.value(b), checksums.value(b));
        case Op::Unpack:
            if (!guard(emulator + b, Expect::Folder)) {
                // unpack, which otherwise deletes the archive, is not reached on this path.
                QFile::remove(temp(urls.value(a)));
                return false;
            }
            return unpack(urls.value(a), emulator + b);
        case Op::MakeFolder:
            if (!guard(emulator + a, Expect::Folder))
                return false;
            createdir(emulator + a);
            return true;
        case Op::Move:
            // Here a is the file name itself, not an index key, so the file must lie in the temp
            // folder under exactly that name. The destination is checked first, and a refusal
            // skips the move.
            return guard(emulator + b + QLatin1Char('/') + a, Expect::File) &&
                   move(temp(a), emulator + b + QLatin1Char('/') + a);
        case Op::RewriteIni: {
            QString error;
            // mamesetup has made sure that the configuration run produced this file before it
            // starts on the steps.
            const QString ini = emulator + QStringLiteral("mame.ini");
            if (!guard(ini, Expect::File))
                return false;
            if (!modifymameconfig(ini, &error))
                return fail(QStringLiteral("Updating %1 failed: %2").arg(ini, error));
            return true;
        }
        case Op::Shortcut:
            shortcut();
            return true;
        case Op::MakeExecutable:
            // A platform without these tools counts the step as done, so the same table serves all
            // platforms.
            if (!platform.chmodTools)
                return true;
            if (!guard(emulator + a, Expect::Folder))
                return false;
            return makeExecutable(emulator + a);
        // mamesetup returns before it would pass either of these on; reaching them here would end
        // the installation with false.
        case Op::WriteSettings:
        case Op::Finish:
            break; // the window's
        }
        return false;
    }

    // From the internet check to the unpacked release.
    bool installmame() {
        // Partial downloads of a program that was killed would stay for good otherwise.
        removeStalePartials(context.programFolder + QStringLiteral("/temp"));
        say(QStringLiteral("Checking for internet connection..."));
        // These outcomes bypass fail, so the reason appears as a line only, without a warning box.
        if (const Offline off = offline(context.network, cancel()); !off.reason.isEmpty()) {
            progress(0);
            if (off.cancelled)
                say(QStringLiteral("Installation cancelled."));
            else if (off.caFile)
                say(QStringLiteral("Cannot install: %1.").arg(off.reason));
            else
                say(QStringLiteral("Please verify your internet connection! (%1)").arg(off.reason));
            return false;
        }
        say(QStringLiteral("Internet connection active!"));
        progress(1);
        say(QStringLiteral("Starting MAME Installation..."));
        say(QStringLiteral("Retrieving URLs based on OS..."));
        QString error;
        if (!getmameurl(context.programFolder, &urls, &error, &checksums))
            return fail(
                QStringLiteral("Cannot read the URL index file %1/mameurls.xml: %2").arg(context.programFolder, error));
        // Checked before the first download, so an index that lacks an entry this platform needs
        // stops the run before the release is fetched.
        const QStringList missing = missingElements(urls, neededElements(QString::fromLatin1(platform.listing)));
        if (!missing.isEmpty())
            return fail(QStringLiteral("The URL index file lacks: %1").arg(missing.join(QStringLiteral(", "))));
        say(QStringLiteral("URLs retrieved..."));
        progress(2);

        say(QStringLiteral("Downloading MAME to /temp folder..."));
        progress(3);
        // The release name doubles as the last part of the address. With the source "dir/r.zip"
        // and the release "r.zip", cutting the 5 characters of the name leaves "dir/", slash
        // included, as download needs it.
        const QString &release = request.release;
        // From where the listing's link led (below the listing's folder), else the listing's folder.
        const QString folder = lastPart(request.source) == release
                                   ? request.source.left(request.source.size() - release.size())
                                   : urls.value(QString::fromLatin1(platform.listing));
        if (!download(folder, release))
            return false;
        say(QStringLiteral("MAME Downloaded!"));
        progress(5);

        // Must come before unpack, which deletes the archive. Where the platform has no nested top
        // folder, topFolder stays empty.
        if (platform.nestedTopFolder && !getziprootdir(temp(release), &topFolder, &error)) {
            QFile::remove(temp(release));
            return fail(QStringLiteral("Reading the top folder of %1 failed: %2").arg(release, error));
        }
        say(QStringLiteral("Expanding MAME to \"%1\"").arg(request.installFolder));
        progress(7);
        progress(10);
        // The same folder that base() computes, so the guards of later steps measure against the
        // place the release was unpacked to. The qualifier is needed because the local variable
        // hides the function.
        const QString unpackFolder = install::unpackFolder(platform, request.installFolder, release);
        if (!unpack(release, unpackFolder))
            return false;
        // The release's own folder only: the install folder may hold other releases and files of the user's.
        if (platform.chmodInstallFolder && !makeExecutable(unpackFolder))
            return false;
        say(QStringLiteral("MAME Expanded!"));
        progress(12);
        // Set only once the release is unpacked, so a run that stops earlier returns an empty
        // emulator folder.
        emulator = emulatorFolder(platform, unpackFolder, topFolder) + QLatin1Char('/');
        return true;
    }

    // From the default configuration to the last step that is not the window's.
    bool mamesetup() {
        executable = findExecutable(platform, emulator);
        progress(15);
        if (!guard(emulator, Expect::Folder))
            return false;
        createdir(emulator);
        // Filled in by hand instead of through fail, for its own title and without a line in the
        // status pane.
        if (executable.isEmpty()) {
            progress(0);
            result.box = JobResult::Box::Warning;
            result.boxTitle = QStringLiteral("Critical Error!");
            result.boxText =
                QStringLiteral("No MAME executable found, please verify MAME is installed in target folder.");
            return false;
        }

        say(QStringLiteral("Creating MAME default configuration files...."));
        progress(15);
        {
            host::ProcessSpec config;
            config.program = emulator + executable;
            config.arguments = QStringList{QStringLiteral("-cc")};
            // In a folder of its own: every file the run writes (mame.ini, ui.ini, plugin.ini, ...) is then
            // known and installed alike, and nothing is left in the program folder.
            QTemporaryDir scratch(context.programFolder + QStringLiteral("/temp/config-XXXXXX"));
            // The scratch folder is deleted with its contents when this block is left, early
            // returns included, so the configuration files must be moved out inside the block.
            if (!scratch.isValid())
                return fail(QStringLiteral("Cannot create a folder for the default configuration: %1")
                                .arg(scratch.errorString()));
            config.workingDirectory = scratch.path();
            config.cancel = &cancel();
            const host::ProcessResult ran = context.processes->run(config, 120000);
            // Looked at before the exit status, since a process stopped by Cancel could otherwise
            // be reported as crashed. The flag itself is tested too, for a Cancel that came just
            // as the process ended.
            if (ran.cancelled || cancel()) {
                say(QStringLiteral("Creating the default configuration cancelled."));
                progress(0);
                return false;
            }
            // Checked before any support file is fetched: without its configuration the setup cannot finish.
            if (!ran.started || ran.crashed || ran.exitCode != 0) {
                // A process that never started has no meaningful exit status, so that case comes
                // first, then the crash. Status 2 with "x" on standard error yields "it ended with
                // status 2: x".
                const QString why = !ran.started  ? ran.errorString
                                    : ran.crashed ? QStringLiteral("it crashed (%1)").arg(ran.errorString)
                                                  : QStringLiteral("it ended with status %1").arg(ran.exitCode);
                const QString detail = shortened(QString::fromLocal8Bit(ran.standardError).trimmed(), 300);
                return fail(QStringLiteral("The default configuration run (%1 -cc) failed: %2%3")
                                .arg(shortened(config.program), why,
                                     detail.isEmpty() ? QString() : QStringLiteral(": ") + detail));
            }
            QStringList moved;
            QString error;
            if (!moveConfigFiles(scratch.path(), base(), emulator, &moved, &error))
                return fail(QStringLiteral("Installing the default configuration files failed: %1").arg(error));
            // The RewriteIni step edits this file, so a run that did not write it cannot be built
            // on, even if it ended with status 0.
            if (!moved.contains(QStringLiteral("mame.ini")))
                return fail(QStringLiteral("The default configuration run wrote no mame.ini."));
            say(QStringLiteral("MAME default configuration files created!"));
            progress(17);
        }

        const std::vector<SetupStep> &steps = setupSteps();
        for (size_t i = 0; i < steps.size(); ++i) {
            // The loop hands over at the first step of these kinds and runs nothing after it. If
            // that step has index 5, steps 0 to 4 are done here and resumeAt is 5, the place where
            // the window goes on.
            if (steps[i].op == SetupOp::WriteSettings || steps[i].op == SetupOp::Finish) {
                result.resumeAt = int(i);
                return true;
            }
            if (!step(steps[i]))
                return false;
        }
        return true;
    }

    JobResult run() {
        // The && keeps mamesetup from running after a failed installmame, which would leave it
        // without an emulator folder.
        result.ok = installmame() && mamesetup();
        // Read after the work, so a Cancel too late to stop any step is still reported: ok and
        // cancelled can both be true.
        result.cancelled = cancel();
        result.emulator = emulator;
        result.executable = executable;
        return result;
    }
};

InstallJob::InstallJob(const JobContext &context, QObject *parent) : QObject(parent), m_context(context) {
    // Lets Qt carry a JobResult through a queued connection.
    qRegisterMetaType<JobResult>();
}

InstallJob::~InstallJob() {
    if (!m_worker)
        return;
    // The work uses this object's members, so they must not go away while it runs. Cancel comes
    // first to shorten the wait, which lasts until the work notices it.
    m_cancel = true;
    m_worker->wait();
}

// Starts the work, or returns false while a job is in progress. A job counts as in progress until
// the finished handler below has run, even if its work is already done. Call it on this object's
// thread: m_worker has no lock.
bool InstallJob::begin(std::function<JobResult()> work) {
    if (m_worker)
        return false;
    // Reset before the thread exists; a Cancel left from the previous job would otherwise stop
    // this one at once.
    m_cancel = false;
    processUmask(); // read here, before another thread runs, where it must be set and restored
    // A QThread, not a bare thread: the process objects made in it get the event dispatcher they expect.
    m_worker.reset(QThread::create([this, work] { m_result = work(); }));
    // Queued to this thread, after every line and progress the worker passed on.
    connect(m_worker.get(), &QThread::finished, this, [this] {
        // The thread emits finished shortly before it has really ended, and destroying a QThread
        // that still runs is fatal.
        m_worker->wait();
        // Cleared before finished is emitted, so that a slot connected to it can start the next
        // job straight away. The result is taken into a local for the same reason: a new job
        // writes m_result again.
        m_worker.reset();
        const JobResult result = std::move(m_result);
        m_result = JobResult();
        emit finished(result);
    });
    // Started only after the connection is made, so even a very short job cannot end unnoticed.
    m_worker->start();
    return true;
}

// The answer is fetched into memory, at most 16 << 20 = 16777216 bytes, and checked before
// mameurls.xml is written. Each failure goes through keep, so Cancel also produces a box here,
// unlike in startListing.
bool InstallJob::startIndexUpdate(const QString &address) {
    return begin([this, address] {
        const QString title = QStringLiteral("URL File");
        const auto keep = [&](const QString &reason) {
            JobResult kept = boxed(
                JobResult::Box::Warning, title,
                QStringLiteral("The URL file could not be updated: %1\nThe old mameurls.xml was kept.").arg(reason));
            kept.cancelled = m_cancel;
            return kept;
        };
        // Also covers a null network pointer, which offline reports as a reason; the dereference
        // further down relies on this.
        if (const Offline off = offline(m_context.network, m_cancel); !off.reason.isEmpty()) {
            if (off.cancelled)
                return keep(QStringLiteral("the update was cancelled."));
            return keep(off.caFile ? off.reason + QLatin1Char('.')
                                   : QStringLiteral("no internet connection (%1).").arg(off.reason));
        }
        const QString shown = shortened(address);
        if (!isHttps(address))
            return keep(QStringLiteral("%1 is not an HTTPS address.").arg(shown));
        const Reply reply = m_context.network->get(address, transferOptions(m_context, m_cancel, 16 << 20));
        if (reply.cancelled)
            return keep(QStringLiteral("the update was cancelled."));
        if (!reply.ok)
            return keep(QStringLiteral("%1: %2").arg(shown, reply.error));
        const Platform *platform = platformFor(m_context.platformId);
        const QString problem =
            unusableIndex(reply.body, platform ? QString::fromLatin1(platform->listing) : QString());
        if (!problem.isEmpty())
            return keep(QStringLiteral("%1: %2").arg(shown, problem));
        QString error;
        // Comes last on purpose: an answer that unusableIndex rejects must not replace the index
        // in use.
        if (!host::writeWholeFile(m_context.programFolder + QStringLiteral("/mameurls.xml"), reply.body, &error))
            return keep(error);
        JobResult done = boxed(JobResult::Box::Information, title, QStringLiteral("Latest URL file retrieved!"));
        done.ok = true;
        return done;
    });
}

bool InstallJob::startListing(const QString &listingUrl) {
    return begin([this, listingUrl] {
        const auto failed = [](const QString &text) {
            return boxed(JobResult::Box::Warning, QStringLiteral("Error!"), text);
        };
        JobResult result;
        const Platform *platform = platformFor(m_context.platformId);
        if (const Offline off = offline(m_context.network, m_cancel); !off.reason.isEmpty()) {
            // Cancel returns without a box, since the user already knows why there is no listing.
            if (off.cancelled) {
                result.cancelled = true;
                return result;
            }
            if (off.caFile)
                return failed(QStringLiteral("Cannot fetch the release listing: %1.").arg(off.reason));
            return failed(QStringLiteral("Cannot fetch the release listing: no internet connection (%1). Please "
                                         "verify your internet connection!")
                              .arg(off.reason));
        }
        const auto parsing = [this](qint64 bytes) {
            emit activity(
                QStringLiteral("Reading the release listing (%1 MB)...").arg(bytes / (1024.0 * 1024.0), 0, 'f', 1));
        };
        QString error;
        // listFD fills result.listing directly. After a failure a new result is built by failed,
        // so nothing partly read is passed on with the error.
        const bool listed =
            listFD(*m_context.network, listingUrl, platform ? QString::fromLatin1(platform->extension) : QString(),
                   transferOptions(m_context, m_cancel, 16 << 20), &result.listing, &error, parsing);
        emit activity(QString());
        if (!listed) {
            // The flag is consulted only when listing failed; a listing completed in spite of a
            // late Cancel is still delivered with ok set.
            if (m_cancel) {
                result.cancelled = true;
                return result;
            }
            return failed(QStringLiteral("Cannot fetch the release listing %1: %2").arg(shortened(listingUrl), error));
        }
        result.ok = true;
        return result;
    });
}

bool InstallJob::startInstallation(const InstallRequest &request) {
    const Platform *platform = platformFor(m_context.platformId);
    // An unknown platform gives the same false as a job in progress, and no finished signal
    // follows.
    if (!platform)
        return false;
    // The request is copied into the lambda because the caller's reference may be gone by the time
    // the worker runs. The platform is kept as a pointer and must stay valid until the job ends.
    return begin([this, platform, request] {
        // The order must match the members of Installation: four given values, then seven empty
        // ones from result to fetched. The object is destroyed when the lambda returns, so its
        // downloads are removed before finished is emitted.
        Installation run{*this, m_context, *platform, request, {}, {}, {}, {}, {}, {}, {}};
        return run.run();
    });
}

} // namespace install
