// URL index update, release listing and the emulator installer.
#include "app/app.h"
#include "app/files.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "install/archive.h"
#include "install/deployment.h"
#include "install/links.h"
#include "install/network.h"
#include "install/platforms.h"
#include "install/setup_steps.h"
#include "install/url_index.h"
#include "shortcut/shortcut.h"
#include "ui_brambix.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

using app::Dialogs;

namespace {

// The scheme is taken from the parsed address and compared without regard to case. An empty text,
// or one without a scheme, yields an empty scheme and is refused.
bool isHttps(const QString &address) {
    return QUrl(address).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// Marks network work as under way and disables the given buttons until the scope ends; Cancel is
// enabled meanwhile, with its flag lowered.
class BusyScope {
public:
    // Holds the window's flag by reference, so every early return of a handler lowers it again
    // through the destructor. Scopes must not nest: the end of the inner one would lower the flag
    // while the outer one still works. The handlers see to that by returning first when the flag
    // is up.
    BusyScope(bool &busy, std::initializer_list<QWidget *> widgets, QWidget *cancel, std::atomic<bool> &cancelFlag)
        : m_busy(busy), m_widgets(widgets), m_cancel(cancel) {
        m_busy = true;
        // Without this, a Cancel pressed during an earlier run would stop the new one at its first
        // look at the flag.
        cancelFlag = false;
        for (QWidget *widget : m_widgets)
            widget->setEnabled(false);
        m_cancel->setEnabled(true);
    }
    // Enables the widgets without asking what state they were in before: a button that was
    // disabled when the scope began comes out enabled. List only buttons for which that is right.
    ~BusyScope() {
        m_busy = false;
        for (QWidget *widget : m_widgets)
            widget->setEnabled(true);
        m_cancel->setEnabled(false);
    }

private:
    bool &m_busy;
    std::vector<QWidget *> m_widgets;
    QWidget *m_cancel;
};

// The window's limits for one transfer, with its Cancel.
install::Options transferOptions(Main &w, qint64 maxBytes) {
    install::Options options;
    options.idleMsecs = w.downloadIdleMsecs;
    options.lowSpeedBytes = w.lowSpeedBytes;
    options.lowSpeedSecs = w.lowSpeedSecs;
    options.maxBytes = maxBytes;
    // The address of the window's flag, not a copy of its value: a Cancel pressed after the
    // transfer has begun can still reach it. The window has to outlive the transfer.
    options.cancel = &w.installCancel;
    return options;
}

// Why nothing can be fetched now; empty when the internet is reachable. A certificate bundle that cannot
// serve is named as such: every transfer would fail on it, and it is no fault of the connection.
struct Offline {
    // Empty means online. The two flags below say something only beside a non-empty reason.
    QString reason;
    bool caFile = false;
    bool cancelled = false;
};
// Goes from the local checks to the one that needs the network and stops at the first problem, so
// a later check cannot replace an earlier reason. The network pointer may be null and is tested
// before it is dereferenced; a caller that gets an empty reason may therefore use it without a
// test of its own.
Offline offline(app::Services &services, const std::atomic<bool> &cancel) {
    Offline result;
    result.reason = install::readExtraCaFile();
    if (!result.reason.isEmpty()) {
        result.caFile = true;
        return result;
    }
    if (!services.network) {
        result.reason = QStringLiteral("no network");
        return result;
    }
    result.reason = install::internetProblem(*services.network, &cancel);
    // The flag alone does not decide: when Cancel is pressed just after the probe succeeded, the
    // reason is empty and this stays false. The flag remains raised for the work that follows.
    result.cancelled = !result.reason.isEmpty() && cancel;
    return result;
}

// Begins in lower case because it is put after "Cannot read the URL index file ...: ".
const QString kNoIndexYet = QStringLiteral(
    "it does not exist yet. Fetch the current one with File > Update URL File (Ctrl+U), or place a URL index "
    "(the format is described in data/mameurls.xml of the source) in the program folder.");

} // namespace

// The state and the steps of one installation. _installmame() creates it, fills in the index, the
// top folder and the emulator folder in that order, and mamesetup() adds the executable and runs
// the step table on it. The bool functions tell the user themselves what went wrong, so a caller
// that gets false only has to return. The object is initialized by position, so a field added or
// moved here needs the same change in the initializer in _installmame().
struct Main::InstallRun {
    Main &w;
    const install::Platform &platform;
    QString installFolder;
    QString release;
    install::UrlIndex urls;
    install::Checksums checksums;
    QString topFolder; // macOS: the archive's top folder
    // Empty until the release has been unpacked; whatever joins a name to it must run after that.
    QString emulator;  // E: the emulator folder with its trailing "/"
    QString executable;

    QStringList fetched; // files this run downloaded into the temp folder

    // Whatever way the run ends, nothing it downloaded stays in the temp folder.
    ~InstallRun() {
        // A file that was unpacked and deleted, or moved to its place, is still listed here.
        // Removing a missing file only returns false, so the list needs no upkeep.
        for (const QString &file : fetched)
            QFile::remove(file);
    }

    // The parts are simply joined, so a name holding a slash could lead out of the temp folder.
    // That is why download() tests the name first.
    QString temp(const QString &name) const { return w.m_state.bxdir + QStringLiteral("/temp/") + name; }

    void say(const QString &line) { w.m_ui->textstatus->append(line); }

    // pbupdate() takes no argument, so pbvalue has to be set before the call. installProgress
    // gathers each value of the run, in order, and is cleared when the next installation starts.
    void progress(int value) {
        w.pbvalue = value;
        w.installProgress << value;
        w.pbupdate();
    }

    // Stops the run: the reason in the status pane and in a warning box.
    bool fail(const QString &line) {
        say(line);
        progress(0);
        w.m_services.dialogs->tell(&w, Dialogs::Icon::Warning, QStringLiteral("Error!"), line);
        // The constant result lets a step tell the reason and end in one statement, "return
        // fail(...)".
        return false;
    }

    // Fetches one file into the temp folder under its own name. The name, the scheme and the
    // network are tested before the transfer starts. The folder and the name are joined as they
    // are, so the folder has to bring its trailing slash.
    bool download(const QString &folder, const QString &name, const QByteArray &sha256 = QByteArray()) {
        if (!install::isPlainFileName(name))
            return fail(
                QStringLiteral("Download of \"%1\" failed: not a plain file name").arg(install::shortened(name)));
        if (!isHttps(folder))
            return fail(QStringLiteral("Download of %1 failed: %2 is not an HTTPS address")
                            .arg(install::shortened(name), install::shortened(folder)));
        if (!w.m_services.network)
            return fail(QStringLiteral("Download of %1 failed: no network").arg(install::shortened(name)));
        // Limits the status bar to about five messages a second. As the timer starts before the
        // transfer, a file that arrives within 200 ms shows none.
        QElapsedTimer shown;
        shown.start();
        QStatusBar *bar = w.statusBar();
        // Refers to locals of this function, so it must not be called once the transfer has
        // returned.
        const auto progress = [&](qint64 received, qint64 total) {
            if (shown.elapsed() < 200)
                return;
            shown.restart();
            const double mb = 1024.0 * 1024.0;
            // Without a total above 0 there is nothing to compare with, and only the amount
            // received is shown: 3145728 bytes read as "3.0 MB".
            bar->showMessage(total > 0
                                 ? QStringLiteral("Downloading %1: %2 of %3 MB")
                                       .arg(name)
                                       .arg(received / mb, 0, 'f', 1)
                                       .arg(total / mb, 0, 'f', 1)
                                 : QStringLiteral("Downloading %1: %2 MB").arg(name).arg(received / mb, 0, 'f', 1));
        };
        install::Options options = transferOptions(w, install::kMaxDownloadBytes);
        options.sha256 = sha256;
        options.progress = progress;
        const install::Reply reply = w.m_services.network->download(folder + name, temp(name), options);
        bar->clearMessage();
        // A cancelled transfer is the user's own wish: it gets a line in the status pane and no
        // warning box, so it is sorted out before the general failure.
        if (reply.cancelled) {
            say(QStringLiteral("Download of %1 cancelled.").arg(install::shortened(name)));
            // The lambda above hides the member of the same name, hence the qualified call.
            InstallRun::progress(0);
            return false;
        }
        if (!reply.ok)
            return fail(QStringLiteral("Download of %1 failed: %2").arg(install::shortened(name), reply.error));
        // From here on the destructor removes the file, whichever step ends the run.
        fetched << temp(name);
        return true;
    }

    // The folder the release was unpacked into: no step follows a link out of it.
    QString base() const { return install::unpackFolder(platform, installFolder, release); }

    // Turns the path check into a step's result: an empty reason gives true, any other goes
    // through fail(), which yields false. Call it right before the path is used, since earlier
    // steps may have changed what lies on the disk.
    bool guard(const QString &path, install::Expect expect) {
        const QString reason = install::unsafeStepPath(base(), path, expect);
        return reason.isEmpty() || fail(QStringLiteral("Installation stopped: %1").arg(reason));
    }

    // Unpacks the downloaded archive on a worker thread, the window staying usable, and deletes it from the
    // temp folder.
    bool unpack(const QString &name, const QString &target) {
        QStatusBar *bar = w.statusBar();
        install::UnpackOptions options;
        // The value -1 leaves the limit to unpackLimitFor(), which derives it from the archive's
        // size.
        options.maxBytes = w.unpackLimitBytes;
        options.cancel = &w.installCancel;
        // The window goes on handling events during this call, so other slots can run before it
        // returns. The raised m_networkBusy makes the handlers that use the network turn away
        // meanwhile.
        const install::UnpackResult result =
            install::munzipInBackground(temp(name), target, options, [&](qint64 unpacked, qint64 read, qint64 size) {
                const double mb = 1024.0 * 1024.0;
                // The multiplication comes first because read / size in integers would stay 0
                // until the end: 30 of 120 bytes give 100 * 30 / 120 = 25. A size of 0 would
                // divide by zero and shows 0 instead.
                bar->showMessage(QStringLiteral("Unpacking %1: %2% read, %3 MB unpacked")
                                     .arg(name)
                                     .arg(size > 0 ? 100 * read / size : 0)
                                     .arg(unpacked / mb, 0, 'f', 1));
            });
        bar->clearMessage();
        // Done before the result is looked at, so the archive goes after success, failure and
        // cancelling alike, and its room on the disk is free for the steps that follow.
        QFile::remove(temp(name));
        if (result.cancelled) {
            say(QStringLiteral("Unpacking of %1 cancelled.").arg(install::shortened(name)));
            progress(0);
            return false;
        }
        if (!result.ok)
            return fail(QStringLiteral("Unpacking of %1 failed: %2").arg(install::shortened(name), result.error));
        return true;
    }

    bool move(const QString &from, const QString &to) {
        QString error;
        if (!install::moveFile(from, to, &error))
            return fail(QStringLiteral("Moving %1 to %2 failed: %3")
                            .arg(install::shortened(QFileInfo(from).fileName()), install::shortened(to), error));
        return true;
    }

    // An empty line means there is nothing to tell. The result is not passed on: the run continues
    // either way, and a folder that is missing shows up in the step that needs it.
    void createdir(const QString &folder) {
        const QString line = install::createdir(folder);
        if (!line.isEmpty())
            say(line);
    }

    // False only when cancelled: a folder left as it was is said, and the installation goes on.
    bool makeExecutable(const QString &folder) {
        QString error;
        if (install::changeperm(*w.m_services.processes, folder, &error, &w.installCancel))
            return true;
        // A false result does not tell a cancel from a failure, so the flag is asked. Only the
        // cancel ends the run.
        if (w.installCancel) {
            say(QStringLiteral("Making %1 executable cancelled.").arg(install::shortened(folder)));
            progress(0);
            return false;
        }
        say(QStringLiteral("Could not make %1 executable: %2").arg(install::shortened(folder), error));
        return true;
    }

    // None of the outcomes ends the installation, which works without a shortcut; step() returns
    // true whatever is said here.
    void shortcut() {
        const shortcut::ShortcutResult result =
            shortcut::desktopshortcut(w.m_state.bxdir.toStdString(), w.m_state.myos.toStdString());
        using Outcome = shortcut::ShortcutResult::Outcome;
        if (result.outcome == Outcome::Made)
            say(QStringLiteral("Brambix desktop shortcut and/or launch script created!"));
        else if (result.outcome == Outcome::NoDesktop)
            say(QStringLiteral("No desktop folder found: no desktop shortcut was created."));
        else
            say(QStringLiteral("No desktop shortcut was created: %1").arg(QString::fromStdString(result.error)));
    }

    // Derives the settings from the emulator folder: with "/opt/mame/" and the executable "mame",
    // the third field becomes "/opt/mame/mame" and the disks folder "/opt/mame/disks". The values
    // are matched to app::Settings by position, so their order must follow its fields.
    bool writeSettings() {
        const QString &e = emulator;
        const app::Settings settings{e,
                                     e,
                                     e + executable,
                                     e + QStringLiteral("tiimagetool/"),
                                     e + QStringLiteral("carts"),
                                     e + QStringLiteral("disks"),
                                     QStringLiteral("SCRLOCK")};
        const QString path = w.m_state.bxdir + QStringLiteral("/brambix.xml");
        // As on the Settings tab: a text the file cannot give back would make it unreadable, so the old one
        // stays.
        QString character;
        const QString field = app::unstorableSetting(settings, &character);
        if (!field.isEmpty())
            return fail(QStringLiteral("Could not write the settings file %1: the field %2 would hold the character "
                                       "%3, which the settings file cannot store.")
                            .arg(path, field, character));
        QString error;
        if (!app::writeWholeFile(path, app::settingsFileText(settings), &error))
            return fail(QStringLiteral("Could not write the settings file %1: %2").arg(path, error));
        // Shown only after the file was written, so a failure leaves the fields of the window as
        // they were.
        app::showSettings(*w.m_ui, settings);
        return true;
    }

    // Carries out one row of the step table; false ends the setup. What a and b mean depends on
    // the operation: for Download both are element names of the URL index, for Unpack a is an
    // element name and b a folder below the emulator folder, and for Move a is a file in the temp
    // folder and b its target folder.
    bool step(const install::SetupStep &s) {
        using Op = install::SetupOp;
        const QString a = QString::fromLatin1(s.a), b = QString::fromLatin1(s.b);
        switch (s.op) {
        case Op::Say:
            say(a);
            return true;
        case Op::Progress:
            progress(s.value);
            return true;
        case Op::Download:
            // The first element gives the address of the folder, the second the file name. The
            // checksum is filed under the file's element, not under its name.
            return download(urls.value(a), urls.value(b), checksums.value(b));
        case Op::Unpack:
            if (!guard(emulator + b, install::Expect::Folder)) {
                // unpack() would delete the archive, but it is not reached on this path.
                QFile::remove(temp(urls.value(a)));
                return false;
            }
            return unpack(urls.value(a), emulator + b);
        case Op::MakeFolder:
            if (!guard(emulator + a, install::Expect::Folder))
                return false;
            createdir(emulator + a);
            return true;
        case Op::Move:
            // The check stands first in the && so that a refused target is never written to. The
            // file then stays in the temp folder, where the run's destructor removes it if this
            // run fetched it.
            return guard(emulator + b + QLatin1Char('/') + a, install::Expect::File) &&
                   move(temp(a), emulator + b + QLatin1Char('/') + a);
        case Op::RewriteIni: {
            QString error;
            // mamesetup() has put this file in place before the table runs, and does not start the
            // table without it.
            const QString ini = emulator + QStringLiteral("mame.ini");
            if (!guard(ini, install::Expect::File))
                return false;
            if (!install::modifymameconfig(ini, &error))
                return fail(QStringLiteral("Updating %1 failed: %2").arg(ini, error));
            return true;
        }
        case Op::Shortcut:
            shortcut();
            return true;
        case Op::MakeExecutable:
            // Where the platform does not ask for this step, the row counts as done and the setup
            // goes on.
            if (!platform.chmodTools)
                return true;
            if (!guard(emulator + a, install::Expect::Folder))
                return false;
            return makeExecutable(emulator + a);
        case Op::WriteSettings:
            return writeSettings();
        case Op::Finish:
            w.m_services.dialogs->tell(&w, Dialogs::Icon::Information, QStringLiteral("Installation Status"),
                                       QStringLiteral("Installation & configuration of MAME is complete."));
            app::getbrxconfig(w);
            return true;
        }
        // Reached only for a value that matches no case. The switch has no default, so a compiler
        // can warn when a new operation is not handled here.
        return false;
    }
};

// To be called once, after the widgets exist: a second call would connect the buttons again, and
// each press would then run its handler twice.
void Main::connectInstall() {
    connect(m_ui->btngetmamever, &QPushButton::clicked, this, &Main::_getmamever);
    connect(m_ui->butmameinstalldir, &QPushButton::clicked, this, &Main::_mameinstalldir);
    connect(m_ui->butinstallmame, &QPushButton::clicked, this, &Main::_installmame);
    connect(m_ui->installcancel, &QPushButton::clicked, this, [this] {
        // Raised before the signal goes out, so a slot that reads the flag already finds the
        // request there.
        installCancel = true;
        emit installCancelRequested();
    });
    // Once start-up has named the program folder: the partial downloads of a program that was killed go.
    QTimer::singleShot(0, this, [this] {
        // With an empty program folder the path would become "/temp", a folder at the root of the
        // file system.
        if (!m_state.bxdir.isEmpty())
            install::removeStalePartials(m_state.bxdir + QStringLiteral("/temp"));
    });
}

// Fetches the index into memory, tests it there and only then writes it over mameurls.xml. Every
// refusal before that write leaves the file on disk untouched, so a broken or wrong answer does
// not cost the user a working index.
void Main::get_urlfile() {
    if (m_networkBusy)
        return;
    const QString title = QStringLiteral("URL File");
    const QString address = install::indexUrl();
    if (address.isEmpty()) {
        m_services.dialogs->tell(
            this, Dialogs::Icon::Information, title,
            QStringLiteral("No URL index location is configured. Set BRAMBIX_INDEX_URL to the HTTPS address of "
                           "the published mameurls.xml (or build with -DBRAMBIX_INDEX_URL=...), then update again."));
        return;
    }
    // The installation's button keeps its state: a press meanwhile is refused by the busy flag.
    BusyScope busy(m_networkBusy, {m_ui->btngetmamever}, m_ui->installcancel, installCancel);
    // Returns nothing, like the handler itself, so "return keep(...)" tells the reason and leaves
    // in one statement.
    const auto keep = [&](const QString &reason) {
        m_services.dialogs->tell(
            this, Dialogs::Icon::Warning, title,
            QStringLiteral("The URL file could not be updated: %1\nThe old mameurls.xml was kept.").arg(reason));
    };
    if (const Offline off = offline(m_services, installCancel); !off.reason.isEmpty()) {
        if (off.cancelled)
            return keep(QStringLiteral("the update was cancelled."));
        return keep(off.caFile ? off.reason + QLatin1Char('.')
                               : QStringLiteral("no internet connection (%1).").arg(off.reason));
    }
    const QString shown = install::shortened(address);
    if (!isHttps(address))
        return keep(QStringLiteral("%1 is not an HTTPS address.").arg(shown));
    // The network pointer needs no test here, since offline() has already turned a null one into a
    // reason. The body is held in memory and limited to 16 << 20 = 16777216 bytes.
    const install::Reply reply = m_services.network->get(address, transferOptions(*this, 16 << 20));
    if (reply.cancelled)
        return keep(QStringLiteral("the update was cancelled."));
    if (!reply.ok)
        return keep(QStringLiteral("%1: %2").arg(shown, reply.error));
    // An unknown platform does not stop the update: the index is then tested with an empty element
    // name.
    const install::Platform *platform = install::platformFor(m_state.myos);
    const QString problem =
        install::unusableIndex(reply.body, platform ? QString::fromLatin1(platform->listing) : QString());
    if (!problem.isEmpty())
        return keep(QStringLiteral("%1: %2").arg(shown, problem));
    QString error;
    if (!app::writeWholeFile(m_state.bxdir + QStringLiteral("/mameurls.xml"), reply.body, &error))
        return keep(error);
    m_services.dialogs->tell(this, Dialogs::Icon::Information, title, QStringLiteral("Latest URL file retrieved!"));
}

// Fills the release box: takes the platform's listing address from the local index, fetches that
// page and offers the links that end in the platform's extension. The box is emptied first, so
// after a failure or a cancel it shows no releases of an earlier listing. The argument is the
// button's checked state and is not used.
void Main::_getmamever(bool) {
    m_ui->combomverselect->clear();
    if (m_networkBusy)
        return;
    const auto failed = [this](const QString &text) {
        m_services.dialogs->tell(this, Dialogs::Icon::Warning, QStringLiteral("Error!"), text);
    };
    install::UrlIndex urls;
    QString error;
    const QString indexFile = m_state.bxdir + QStringLiteral("/mameurls.xml");
    // Tested apart from reading the index, so that a user who has no index yet is told how to get
    // one instead of seeing a plain read error.
    if (!QFileInfo::exists(indexFile))
        return failed(QStringLiteral("Cannot read the URL index file %1: %2").arg(indexFile, kNoIndexYet));
    if (!install::getmameurl(m_state.bxdir, &urls, &error))
        return failed(QStringLiteral("Cannot read the URL index file %1: %2").arg(indexFile, error));
    const install::Platform *platform = install::platformFor(m_state.myos);
    if (!platform)
        return failed(QStringLiteral("There are no MAME releases for this platform."));
    const QString listing = urls.value(QString::fromLatin1(platform->listing));
    const QString shown = install::shortened(listing);
    // An empty address has no scheme and ends here as well.
    if (!isHttps(listing))
        return failed(QStringLiteral("The URL index file %1 has no HTTPS address in <%2>.")
                          .arg(indexFile, QString::fromLatin1(platform->listing)));
    if (!m_services.network)
        return failed(QStringLiteral("Cannot fetch the release listing %1: no network").arg(shown));
    install::Listing offered;
    {
        // Lives in a block of its own: the buttons are released as soon as the network work is
        // over, and what follows only fills the window.
        BusyScope busy(m_networkBusy, {m_ui->btngetmamever}, m_ui->installcancel, installCancel);
        if (const Offline off = offline(m_services, installCancel); !off.reason.isEmpty()) {
            if (off.cancelled)
                return;
            if (off.caFile)
                return failed(QStringLiteral("Cannot fetch the release listing: %1.").arg(off.reason));
            return failed(QStringLiteral("Cannot fetch the release listing: no internet connection (%1). Please "
                                         "verify your internet connection!")
                              .arg(off.reason));
        }
        // Shows the size handed to it in megabytes: 5767168 bytes read as "5.5 MB".
        const auto parsing = [this](qint64 bytes) {
            statusBar()->showMessage(
                QStringLiteral("Reading the release listing (%1 MB)...").arg(bytes / (1024.0 * 1024.0), 0, 'f', 1));
        };
        const bool listed = install::listFD(*m_services.network, listing, QString::fromLatin1(platform->extension),
                                            transferOptions(*this, 16 << 20), &offered, &error, parsing);
        statusBar()->clearMessage();
        if (!listed) {
            // The bool from listFD() stands for failure and cancel alike, so the flag decides. A
            // cancel needs no message.
            if (installCancel)
                return;
            return failed(QStringLiteral("Cannot fetch the release listing %1: %2").arg(shown, error));
        }
    }
    if (offered.links.isEmpty())
        return failed(QStringLiteral("The release listing %1 links no MAME release (no link ending in \"%2\").")
                          .arg(shown, QString::fromLatin1(platform->extension)));
    // The total can be larger than the number of links kept. The user is told then, as an older
    // release missing from the box may still exist in the listing.
    if (offered.total > offered.links.size())
        m_ui->textstatus->append(
            QStringLiteral("The release listing %1 links %2 releases; the last %3 are offered.")
                .arg(shown, QLocale().toString(offered.total), QString::number(offered.links.size())));
    // Each item keeps the address its link resolved to: that is where the release is downloaded from. The rows
    // go in as one insertion, not one (with its signals and relayout) a row.
    QList<QStandardItem *> rows;
    rows.reserve(offered.links.size());
    for (const QString &link : offered.links) {
        // The text shown is the last part of the link. _installmame() takes it as the archive's
        // name and relies on it being the end of the link when it works out the download folder.
        auto *row = new QStandardItem(install::lastPart(link));
        // Qt::UserRole is the role currentData() reads by default, so _installmame() gets the link
        // back without naming a role.
        row->setData(link, Qt::UserRole);
        rows << row;
    }
    auto *model = new QStandardItemModel(m_ui->combomverselect);
    // The model takes ownership of the items here, so the row pointers must not be deleted
    // separately.
    model->invisibleRootItem()->appendRows(rows);
    // The model before, a child of the combo box too, is deleted by it.
    m_ui->combomverselect->setModel(model);
    // The list cannot be empty at this point, so the index is valid: 500 rows select row 499, the
    // last release of the listing.
    m_ui->combomverselect->setCurrentIndex(model->rowCount() - 1);
}

void Main::_mameinstalldir(bool) {
    const QString folder = m_services.dialogs->getExistingDirectory(
        this, QStringLiteral("Select MAME/MESS Install Directory"),
        app::dialogStartFolder(m_ui->lineEditMameInstallDir->text(), QDir::homePath()));
    // An empty answer names no folder, so the one chosen before stays.
    if (folder.isEmpty())
        return;
    m_ui->lineEditMameInstallDir->setText(folder);
    // While an installation runs, its end enables the button again.
    if (!m_run)
        m_ui->butinstallmame->setEnabled(true);
}

// The first half of an installation: checks the input, asks the user, tests the connection, reads
// the index, fetches and unpacks the release and works out the emulator folder. mamesetup() does
// the second half on the same run. The checks that need no network come first, so wrong input is
// told before anything is asked or fetched. The busy scope and the run last until this function
// returns and so cover mamesetup() too.
void Main::_installmame(bool) {
    if (m_networkBusy)
        return;
    // Comes after the busy test, so a refused call does not wipe the values of the installation
    // that is running.
    installProgress.clear();
    const auto say = [this](const QString &line) { m_ui->textstatus->append(line); };
    const QString installFolder = m_ui->lineEditMameInstallDir->text();
    const QString release = m_ui->combomverselect->currentText();
    const install::Platform *platform = install::platformFor(m_state.myos);
    if (release.isEmpty())
        return say(QStringLiteral("Select a MAME release first."));
    if (installFolder.isEmpty())
        return say(QStringLiteral("Select an install folder first."));
    if (!platform)
        return say(QStringLiteral("MAME cannot be installed on this platform."));
    // The name becomes a file in the temp folder and also decides the folder to unpack into, so it
    // has to serve for both before the run is created.
    if (!install::isPlainFileName(release) || install::unpackFolderName(*platform, release).isEmpty())
        return say(QStringLiteral("\"%1\" is not a release archive name.").arg(install::shortened(release)));
    // The link _getmamever() stored with the entry. When its last part is not the release's name,
    // the download folder is taken from the index instead.
    const QString source = m_ui->combomverselect->currentData().toString();

    // Declared before the run's reset object and therefore destroyed after it: when the buttons
    // are enabled again, the old run is gone and its files in the temp folder have been removed.
    BusyScope busy(m_networkBusy, {m_ui->butinstallmame, m_ui->btngetmamever}, m_ui->installcancel, installCancel);
    // The temporary is copied into the shared object and destroyed at once. Its list of fetched
    // files is still empty, so its destructor removes nothing.
    m_run = std::make_shared<InstallRun>(InstallRun{*this, *platform, installFolder, release, {}, {}, {}, {}, {}, {}});
    InstallRun &run = *m_run;
    // Empties m_run on every way out of this function. Whether m_run is set is what mamesetup()
    // and _mameinstalldir() ask to learn if an installation is under way, so it must not outlast
    // the call.
    struct Reset {
        std::shared_ptr<InstallRun> &run;
        ~Reset() { run.reset(); }
    } reset{m_run};

    run.progress(0);
    const auto answer = m_services.dialogs->question(
        this, QStringLiteral("MAME Installation"),
        QStringLiteral("Is MAME already installed in target folder?<br><br>Selecting NO will write over your exiting "
                       "MAME if present!"),
        QMessageBox::No | QMessageBox::Yes, QMessageBox::No);
    // Ends the run before anything has been fetched or written; only No goes on.
    if (answer == QMessageBox::Yes) {
        run.progress(0);
        m_services.dialogs->tell(this, Dialogs::Icon::Warning, QStringLiteral("Critical Error!"),
                                 QStringLiteral("Please configure MAME manually or choose a different install "
                                                "location.<br><br>This installer you must select NO to install and "
                                                "configure MAME via Brambix!"));
        return;
    }
    if (answer != QMessageBox::No)
        return; // the box was closed: nothing is done

    // Partial downloads of a program that was killed would stay for good otherwise.
    install::removeStalePartials(m_state.bxdir + QStringLiteral("/temp"));
    say(QStringLiteral("Checking for internet connection..."));
    if (const Offline off = offline(m_services, installCancel); !off.reason.isEmpty()) {
        run.progress(0);
        if (off.cancelled)
            return say(QStringLiteral("Installation cancelled."));
        if (off.caFile)
            return say(QStringLiteral("Cannot install: %1.").arg(off.reason));
        return say(QStringLiteral("Please verify your internet connection! (%1)").arg(off.reason));
    }
    say(QStringLiteral("Internet connection active!"));
    run.progress(1);
    say(QStringLiteral("Starting MAME Installation..."));
    say(QStringLiteral("Retrieving URLs based on OS..."));
    QString error;
    // Unlike _getmamever(), which only needs an address, the installation also takes the checksums
    // for the files its steps download.
    if (!install::getmameurl(m_state.bxdir, &run.urls, &error, &run.checksums)) {
        run.fail(QStringLiteral("Cannot read the URL index file %1/mameurls.xml: %2").arg(m_state.bxdir, error));
        return;
    }
    // Looks for the elements of the whole setup at once, so a gap in the index is told before the
    // large download and not halfway through the steps.
    const QStringList missing =
        install::missingElements(run.urls, install::neededElements(QString::fromLatin1(platform->listing)));
    if (!missing.isEmpty()) {
        run.fail(QStringLiteral("The URL index file lacks: %1").arg(missing.join(QStringLiteral(", "))));
        return;
    }
    say(QStringLiteral("URLs retrieved..."));
    run.progress(2);

    say(QStringLiteral("Downloading MAME to /temp folder..."));
    run.progress(3);
    // From where the listing's link led (below the listing's folder), else the listing's folder.
    const QString folder = install::lastPart(source) == release
                               ? source.left(source.size() - release.size())
                               : run.urls.value(QString::fromLatin1(platform->listing));
    if (!run.download(folder, release))
        return;
    say(QStringLiteral("MAME Downloaded!"));
    run.progress(5);

    // Has to come before the unpacking, which deletes the archive. On platforms without a nested
    // top folder the archive is not read here and topFolder stays empty.
    if (platform->nestedTopFolder && !install::getziprootdir(run.temp(release), &run.topFolder, &error)) {
        QFile::remove(run.temp(release));
        run.fail(QStringLiteral("Reading the top folder of %1 failed: %2").arg(release, error));
        return;
    }
    say(QStringLiteral("Expanding MAME to \"%1\"").arg(installFolder));
    run.progress(7);
    run.progress(10);
    // The same folder that run.base() gives: what is unpacked here is the boundary guard() holds
    // the later steps to.
    const QString unpackFolder = install::unpackFolder(*platform, installFolder, release);
    if (!run.unpack(release, unpackFolder))
        return;
    // The release's own folder only: the install folder may hold other releases and files of the user's.
    if (platform->chmodInstallFolder && !run.makeExecutable(unpackFolder))
        return;
    say(QStringLiteral("MAME Expanded!"));
    run.progress(12);
    // The slash is added once here because the steps join names directly to this text:
    // "/opt/mame/" and "carts" give "/opt/mame/carts", without it "/opt/mamecarts".
    run.emulator = install::emulatorFolder(*platform, unpackFolder, run.topFolder) + QLatin1Char('/');
    mamesetup();
}

// The second half of an installation: finds the executable, lets it write its default
// configuration into a scratch folder, moves those files into place and runs the step table. It
// needs the run with its emulator folder set, and does nothing when no installation is under way.
void Main::mamesetup() {
    if (!m_run)
        return;
    InstallRun &run = *m_run;
    run.executable = install::findExecutable(run.platform, run.emulator);
    run.progress(15);
    // Tested before the folder is created or a program in it is started, since a link on the way
    // could lead out of the folder the release was unpacked into.
    if (!run.guard(run.emulator, install::Expect::Folder))
        return;
    run.createdir(run.emulator);
    if (run.executable.isEmpty()) {
        run.progress(0);
        m_services.dialogs->tell(this, Dialogs::Icon::Warning, QStringLiteral("Critical Error!"),
                                 QStringLiteral("No MAME executable found, please verify MAME is installed in target "
                                                "folder."));
        return;
    }

    run.say(QStringLiteral("Creating MAME default configuration files...."));
    run.progress(15);
    {
        app::ProcessSpec config;
        config.program = run.emulator + run.executable;
        // MAME's short form of -createconfig, which makes it write its default ini files and exit.
        config.arguments = QStringList{QStringLiteral("-cc")};
        // In a folder of its own: every file the run writes (mame.ini, ui.ini, plugin.ini, ...) is then known
        // and installed alike, and nothing is left in the program folder.
        QTemporaryDir scratch(m_state.bxdir + QStringLiteral("/temp/config-XXXXXX"));
        if (!scratch.isValid()) {
            run.fail(
                QStringLiteral("Cannot create a folder for the default configuration: %1").arg(scratch.errorString()));
            return;
        }
        config.workingDirectory = scratch.path();
        config.cancel = &installCancel;
        const app::ProcessResult result = install::runInBackground(*m_services.processes, config, 120000);
        // The flag is asked besides the result, because a Cancel pressed just as the process ended
        // would not show in the result.
        if (result.cancelled || installCancel) {
            run.say(QStringLiteral("Creating the default configuration cancelled."));
            run.progress(0);
            return;
        }
        // Checked before any support file is fetched: without its configuration the setup cannot finish.
        if (!result.started || result.crashed || result.exitCode != 0) {
            // Keeps the order of the test above: a program that did not start has no exit status
            // to show, and a crashed one none that means anything.
            const QString why = !result.started  ? result.errorString
                                : result.crashed ? QStringLiteral("it crashed (%1)").arg(result.errorString)
                                                 : QStringLiteral("it ended with status %1").arg(result.exitCode);
            // The program writes in the system's local encoding. The text is added behind a colon
            // only when there is some, so the message does not end in a bare colon.
            const QString detail = install::shortened(QString::fromLocal8Bit(result.standardError).trimmed(), 300);
            run.fail(QStringLiteral("The default configuration run (%1 -cc) failed: %2%3")
                         .arg(install::shortened(config.program), why,
                              detail.isEmpty() ? QString() : QStringLiteral(": ") + detail));
            return;
        }
        {
            QStringList moved;
            QString error;
            if (!install::moveConfigFiles(scratch.path(), run.base(), run.emulator, &moved, &error)) {
                run.fail(QStringLiteral("Installing the default configuration files failed: %1").arg(error));
                return;
            }
            // The table's step that rewrites mame.ini depends on this file. A run that ended with
            // status 0 but wrote none is stopped here, before the steps begin.
            if (!moved.contains(QStringLiteral("mame.ini"))) {
                run.fail(QStringLiteral("The default configuration run wrote no mame.ini."));
                return;
            }
            run.say(QStringLiteral("MAME default configuration files created!"));
            run.progress(17);
        }
    }

    // The rows run in the order of the table, and the first false ends the setup, its reason
    // already told. Nothing is rolled back: files that reached the install folder stay there, and
    // only the downloads left in the temp folder are removed when the run is destroyed.
    for (const install::SetupStep &step : install::setupSteps()) {
        if (!run.step(step))
            return;
    }
}
