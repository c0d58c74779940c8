// The installer against a real local HTTPS mirror through the real network code: release listing, URL file
// update, a complete Linux installation, and its faults.
#include "gui/dialogs/dialogs.h"
#include "host/settings.h"
#include "install/deployment.h"
#include "install/install_job.h"
#include "install/links.h"
#include "install/network.h"
#include "support/fakes.h"
#include "support/https_mirror.h"
#include "support/loop_watch.h"
#include "support/scoped_env.h"
#include "support/test_archives.h"
#include "support/test_files.h"

#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>

#include <csignal>
#include <sys/stat.h>

#include <unistd.h>

using testing::TestEntry;
using testing::TestProgram;

namespace {

// The stand-in emulator: "-cc" writes the default configuration into the working folder, the three files
// that MAME 0.251's own run writes.
QByteArray emulatorScript(int ccStatus) {
    // The script answers "-cc" as its first argument; a call with another argument falls through
    // to the last "exit 1". The doubled backslashes reach the shell as \n, which printf turns into
    // line ends. With ccStatus 3 the printf lines are left out, so the run writes no file and ends
    // with status 3. The values "readconfig 1" and "rompath roms" matter: the complete
    // installation is expected to change exactly these two lines of mame.ini.
    return "#!/bin/sh\n"
           "if [ \"$1\" = \"-cc\" ]; then\n" +
           QByteArray(ccStatus == 0 ? "  printf '# CORE CONFIGURATION OPTIONS\\nreadconfig                1\\n"
                                      "writeconfig               0\\n# CORE SEARCH PATH OPTIONS\\n"
                                      "homepath                  .\\nrompath                   roms\\n"
                                      "hashpath                  hash\\n' > mame.ini\n"
                                      "  printf '# UI SEARCH PATH OPTIONS\\n' > ui.ini\n"
                                      "  printf '# PLUGINS OPTIONS\\n' > plugin.ini\n"
                                    : "") +
           "  exit " + QByteArray::number(ccStatus) + "\nfi\nexit 1\n";
}

// The trickle rows end in a few seconds by the low-speed limit. Wrong limits would let the trickle run for
// hours; the bound stops it then and fails the row, far above what a busy machine needs.
class TrickleBound {
public:
    // Building a bound does not start it, so a test can hold one for all its rows and call start()
    // just for those that trickle. `stop` is copied, but what it captures by reference must
    // outlive the bound.
    explicit TrickleBound(const std::function<void()> &stop, int msecs = 90000) : m_msecs(msecs) {
        m_timer.setSingleShot(true);
        // The timer is its own context object, so the connection goes with it. The timeout needs a
        // running event loop on the thread that made the bound: a test that blocked this thread in
        // the transfer itself would never be stopped.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, stop] {
            // Noted before stop() runs, because stop() may end the work the test is waiting for,
            // and the test then reads reached() to tell a limit that worked from a run that had to
            // be cut off.
            m_reached = true;
            stop();
        });
    }
    // A second call starts the full time again.
    void start() { m_timer.start(m_msecs); }
    // Read after the work has ended. True means the limit under test did not act in time, so the
    // test fails even if the error text happens to fit.
    bool reached() const { return m_reached; }

private:
    int m_msecs;
    QTimer m_timer;
    bool m_reached = false;
};

// A stand-in's shell lines that say it started and wait for an answer that only the window's thread gives,
// from a timer; without one for 20 s they end the stand-in with status 4.
class WindowAnswer {
public:
    // Two files carry the exchange: the script creates "started", the window's thread answers by
    // creating "go". Both must be absent at the start, or the script would pass without waiting;
    // init() empties the work folder before each test. `folder` must exist by the time the script
    // runs.
    explicit WindowAnswer(const QString &folder)
        : m_started(folder + QStringLiteral("/started")), m_go(folder + QStringLiteral("/go")) {
        // The flag is set from the result of the write, so a failed write is tried again at the
        // next tick, and the file is not written again after a success.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            if (!m_answered && QFile::exists(m_started))
                m_answered = testing::writeTestFile(m_go, "go");
        });
        // Ticks arrive only while this thread's event loop turns. If the window's thread waited
        // for the child process instead, no tick would come, "go" would stay away and the script
        // would give up: that is how a blocked window shows.
        m_timer.start(50);
    }
    // The loop leaves with status 4 when n reaches 401, after 400 sleeps of 0.05 s, which makes
    // the 20 s. The paths stand in single quotes, so a folder name holding one would break the
    // script. The text ends in a line end and can be followed directly by more shell lines.
    QByteArray lines() const {
        return ": > '" + m_started.toUtf8() + "'\nn=0\nwhile [ ! -e '" + m_go.toUtf8() +
               "' ]; do\n  n=$((n+1)); [ $n -gt 400 ] && exit 4\n  sleep 0.05\ndone\n";
    }
    // True once "go" has been written, which proves that the event loop turned while the script
    // was waiting.
    bool answered() const { return m_answered; }

private:
    QString m_started, m_go;
    QTimer m_timer;
    bool m_answered = false;
};

// The order counts: urlIndex() picks the names by position, [0] for the hard disk image, [1] to
// [4] for the Pascal disks and [5] and [6] for the Editor/Assembler disks. A name put in between
// would shift the elements after it.
const QStringList kDisks = {QStringLiteral("genhd01.hd"),
                            QStringLiteral("ucsd_pascal_assembler_linker.dsk"),
                            QStringLiteral("ucsd_pascal_compiler.dsk"),
                            QStringLiteral("ucsd_pascal_editor_filer_1.dsk"),
                            QStringLiteral("ucsd_pascal_editor_filer_2.dsk"),
                            QStringLiteral("Editor_Assembler_Part_A.dsk"),
                            QStringLiteral("Editor_Assembler_Part_B.dsk")};

// Every file of a complete Linux installation, below `root`.
bool buildSite(const QString &root, const QList<TestEntry> &release) {
    // The old site goes completely, and with it the fault markers, replaced archives and published
    // index files of the test before. The mirrors keep running meanwhile, since they serve the
    // same path again afterwards.
    QDir(root).removeRecursively();
    const QString l = root + QStringLiteral("/linux/"), s = root + QStringLiteral("/support/");
    // The chain stops at the first file that cannot be written. Of the links in this listing just
    // two count as releases, mame0250.tar.gz and mame0251.tar.gz; the signature sits between them
    // on purpose of the check, as its name holds an archive's name but ends in "sig".
    bool ok =
        testing::writeTestFile(l + QStringLiteral("index.html"),
                               "<!DOCTYPE html><html><body><h1>Releases</h1><ul>"
                               "<li><a href=\"mame0250.tar.gz\">0.250</a></li>"
                               "<li><a href=\"mame0251.tar.gz.sig\">signature</a></li>"
                               "<li><a href=\"readme.txt\">notes</a></li>"
                               "<li><a href=\"mame0251.tar.gz\">0.251</a></li>"
                               // Links the listing does not vouch for: never offered.
                               "<li><a href=\"https://elsewhere.example/linux/mame0252.tar.gz\">mirror</a></li>"
                               "<li><a href=\"../mame0253.tar.gz\">up</a></li>"
                               "<li><a href=\"javascript:get('mame0254.tar.gz')\">js</a></li></ul></body></html>") &&
        testing::writeTestArchive(l + QStringLiteral("mame0250.tar.gz"), release) &&
        testing::writeTestArchive(l + QStringLiteral("mame0251.tar.gz"), release) &&
        testing::writeTestArchive(s + QStringLiteral("roms.zip"),
                                  {{QStringLiteral("ti99_4a.zip"), "rom"}, {QStringLiteral("ti99_8.zip"), "rom8"}}) &&
        testing::writeTestArchive(s + QStringLiteral("carts.tar.gz"), {{QStringLiteral("extended_basic.rpk"), "xb"}}) &&
        testing::writeTestArchive(s + QStringLiteral("hsgpl40.zip"), {{QStringLiteral("hsgpl.nv"), "40"}}) &&
        testing::writeTestArchive(s + QStringLiteral("hsgpl80.tar.gz"), {{QStringLiteral("hsgpl.nv"), "80"}}) &&
        testing::writeTestArchive(
            s + QStringLiteral("tiimagetool.zip"),
            {{QStringLiteral("tiimagetool.jar"), "jar"}, {QStringLiteral("tiimagetool.sh"), "#!/bin/sh\n"}});
    // Each disk holds its own name, so a test that reads it back notices two images stored under
    // each other's names, not just a file that is absent.
    for (const QString &disk : kDisks)
        ok = ok && testing::writeTestFile(root + QStringLiteral("/disks/") + disk, "disk " + disk.toUtf8());
    // The other platforms' listings, each with one release; the Raspberry Pi's in a folder below the listing,
    // linked with a query.
    const QByteArray script = emulatorScript(0);
    // `archive` is a path below the platform's folder, and `link` replaces it in the page when the
    // two differ. The executables are the same shell script under each platform's file name,
    // "mame.exe" included, so the configuration run really works on the machine that runs the
    // tests. The macOS archive has a folder of its own inside, which puts the emulator one level
    // deeper.
    const struct {
        const char *folder, *archive;
        QList<TestEntry> entries;
        const char *link = nullptr;
    } others[] = {
        {"windows",
         "mame0251b_64bit.zip",
         {{QStringLiteral("mame.exe"), script, 0755}, {QStringLiteral("chdman.exe"), "x"}}},
        {"macos",
         "mame0251-mac.zip",
         {{QStringLiteral("mame0251-arm64/"), {}, 0755, TestEntry::Folder},
          {QStringLiteral("mame0251-arm64/mame"), script, 0755}}},
        {"rpi",
         "builds/mame0251-pi.tar.gz",
         {{QStringLiteral("mame"), script, 0755}},
         "builds/mame0251-pi.tar.gz?download=1#top"},
    };
    // Every page also links whatsnew.txt, which must not turn up among the releases:
    // otherPlatforms() expects exactly one entry in the list.
    for (const auto &other : others) {
        const QString folder = root + QLatin1Char('/') + QLatin1String(other.folder) + QLatin1Char('/');
        ok = ok &&
             testing::writeTestFile(folder + QStringLiteral("index.html"),
                                    QByteArray("<html><body><a href=\"whatsnew.txt\">new</a> <a href=\"") +
                                        (other.link ? other.link : other.archive) + "\">release</a></body></html>") &&
             testing::writeTestArchive(folder + QLatin1String(other.archive), other.entries);
    }
    return ok;
}

// Both names carry the same script, so the run succeeds whichever the installer starts; the
// settings are expected to name mame64 when both are there. A status other than 0 makes the
// release unpack well and fail at its configuration run.
QList<TestEntry> goodRelease(int ccStatus = 0) {
    return {{QStringLiteral("mame"), emulatorScript(ccStatus), 0755},
            {QStringLiteral("mame64"), emulatorScript(ccStatus), 0755},
            {QStringLiteral("docs/"), {}, 0755, TestEntry::Folder},
            {QStringLiteral("docs/readme.txt"), "MAME"}};
}

// sums: element name -> its sha256 attribute.
QByteArray urlIndex(const QString &base, const QMap<QString, QString> &changes = {},
                    const QMap<QString, QByteArray> &sums = {}) {
    QMap<QString, QString> v = {
        {QStringLiteral("WINDOWS"), base + QStringLiteral("windows/")},
        {QStringLiteral("LINUX"), base + QStringLiteral("linux/")},
        {QStringLiteral("MACOS"), base + QStringLiteral("macos/")},
        {QStringLiteral("RPI"), base + QStringLiteral("rpi/")},
        {QStringLiteral("TITURL"), base + QStringLiteral("support/")},
        {QStringLiteral("TITFILE"), QStringLiteral("tiimagetool.zip")},
        {QStringLiteral("CARTSURL"), base + QStringLiteral("support/")},
        {QStringLiteral("CARTSFILE"), QStringLiteral("carts.tar.gz")},
        {QStringLiteral("ROMSURL"), base + QStringLiteral("support/")},
        {QStringLiteral("ROMSFILE"), QStringLiteral("roms.zip")},
        {QStringLiteral("GENHDURL"), base + QStringLiteral("disks/")},
        {QStringLiteral("GENHDFILE"), kDisks[0]},
        {QStringLiteral("UCSDURL"), base + QStringLiteral("disks/")},
        {QStringLiteral("UCSDALFILE"), kDisks[1]},
        {QStringLiteral("UCSDCPLRFILE"), kDisks[2]},
        {QStringLiteral("UCSDEDFLFILE1"), kDisks[3]},
        {QStringLiteral("UCSDEDFLFILE2"), kDisks[4]},
        {QStringLiteral("EDASSMURL"), base + QStringLiteral("disks/")},
        {QStringLiteral("EDASSMFILEA"), kDisks[5]},
        {QStringLiteral("EDASSMFILEB"), kDisks[6]},
        {QStringLiteral("HSGPLURL"), base + QStringLiteral("support/")},
        {QStringLiteral("HSGPL40FILE"), QStringLiteral("hsgpl40.zip")},
        {QStringLiteral("HSGPL80FILE"), QStringLiteral("hsgpl80.tar.gz")},
    };
    // A change replaces a value or adds an element. An empty string does not remove the element
    // but leaves it empty, as <LINUX></LINUX>, and the tests expect the program to count that as
    // lacking too.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        v[it.key()] = it.value();
    QByteArray xml = "<MAMEURLS>\n";
    // Names and values go in without XML escaping, so a value given by a test must not hold "&" or
    // "<". The sha256 attribute appears only on the elements named in `sums`; the others have no
    // checksum.
    for (auto it = v.begin(); it != v.end(); ++it)
        xml += "  <" + it.key().toUtf8() +
               (sums.contains(it.key()) ? " sha256=\"" + sums.value(it.key()) + "\"" : QByteArray()) + ">" +
               it.value().toUtf8() + "</" + it.key().toUtf8() + ">\n";
    return xml + "</MAMEURLS>\n";
}

// Takes the hash of the file as it lies on disk. Faults are applied while serving, so a hash taken
// here is that of the whole file even when the mirror sends a shortened or an encoded one.
QByteArray sha256Of(const QString &path) {
    return QCryptographicHash::hash(testing::readTestFile(path), QCryptographicHash::Sha256).toHex();
}

// Serves `path` below the site with a fault of https_mirror.py while the marker exists.
bool serveWithFault(const QString &site, const QString &path, const QByteArray &fault) {
    // The marker lies beside the file with ".fault" added, such as support/roms.zip.fault holding
    // "stall". It stays until buildSite() clears the site, which init() does before each test and
    // each data row, so a fault does not reach the next one.
    return testing::writeTestFile(site + QLatin1Char('/') + path + QStringLiteral(".fault"), fault);
}

// Splitting keeps empty parts, so an empty pane gives a list with one empty line. That is why
// callers may use last() without asking whether there is a line.
QStringList statusLines(TestProgram &program) {
    return program.widget<QTextEdit>(QStringLiteral("textstatus"))->toPlainText().split(QLatin1Char('\n'));
}

// Runs `work` on a thread of its own, as the installer's job runs a transfer, while this thread's timers (a
// TrickleBound) keep running.
void runAway(const std::function<void()> &work) {
    // `work` may capture the caller's local variables by reference, because this function does not
    // return before the thread has ended.
    std::unique_ptr<QThread> worker(QThread::create(work));
    QEventLoop loop;
    // Connected before the start. The signal comes from the other thread and is queued for this
    // one, so work that ends before exec() is entered still has its quit() waiting and the loop
    // ends.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // finished() is emitted shortly before the thread is really over, and destroying a QThread
    // that still runs ends the program. Waiting closes that gap before the unique_ptr deletes it.
    worker->wait();
}

// Waits for the job a press started, if it started one, to end and be shown. The bound only stops a hang.
bool jobEnded(TestProgram &program) {
    // A press may be refused before a job exists, for instance when no release is chosen. No
    // installFinished would come then, and waiting for it would take the full bound.
    if (!program.window->install().installRunning())
        return true;
    QEventLoop loop;
    QObject::connect(&program.window->install(), &gui::InstallTab::installFinished, &loop, &QEventLoop::quit);
    // The loop is the timer's context object, so a bound that has not fired goes away with the
    // loop. 600000 ms are ten minutes.
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    // False when the bound ended the loop and not the job, which makes the caller's QVERIFY fail
    // instead of going on with a half-finished installation.
    return !program.window->install().installRunning();
}

// The steps of a complete installation in order, 48 values: 21 here, 58 to 67, 70 to 75 and the
// last eleven. Tests compare the whole list, so the repeated 15 and the jump from 67 to 70 belong
// to it, and a step added to the installer needs its value here.
QList<int> fullProgress() {
    QList<int> values = {0, 1, 2, 3, 5, 7, 10, 12, 15, 15, 17, 20, 25, 30, 31, 33, 35, 40, 50, 53, 57};
    for (int v = 58; v <= 67; ++v)
        values << v;
    for (int v = 70; v <= 75; ++v)
        values << v;
    return values << 80 << 85 << 87 << 89 << 91 << 93 << 95 << 96 << 98 << 99 << 100;
}

} // namespace

class TestInstallMirror : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs these slots by name and in the order declared: initTestCase() once, init()
    // before each test and again before each data row, cleanupTestCase() at the end. A slot ending
    // in "_data" fills the table for the slot of the same name.
    void initTestCase();
    void init();
    void cleanupTestCase();
    void releaseListing();
    void releaseListingFailures();
    void urlFileUpdate_data();
    void urlFileUpdate();
    void fullLinuxInstallation();
    void installationFaults_data();
    void installationFaults();
    void otherPlatforms_data();
    void otherPlatforms();
    void settingsFileWriteFails();
    void settingsTextTheFileCannotStore();
    void transfers_data();
    void transfers();
    void trustedAuthorities();
    void listingEncodedOrCancelled();
    void bigListingParsedOffTheWindowThread();
    void bigListingOffersItsLastReleases();
    void configurationRunOffTheWindowThread();
    void configurationRunEndsAtCancel();
    void toolsMadeExecutableOffTheWindowThread();
    void stalePartialDownloadsGoAtStartUp();
    void internetProbe_data();
    void internetProbe();
    void updateShortcutFromAnyField();
    void windowTurnsWhileDownloadTrickles();
    // This test runs the application's own event loop and registers an atexit handler that stays
    // for the rest of the process. It is declared last, so no other test runs after it.
    void exitDuringInstallation();

private:
    // A program wired to the real network and real child processes, with the given index file.
    std::unique_ptr<TestProgram> program(const QByteArray &index);
    // A program with the releases listed and the install folder chosen, whose next installation is answered;
    // its release's stand-in runs the shell lines `first` before anything else. Null when the release could not
    // be written.
    std::unique_ptr<TestProgram> readyToInstall(const QByteArray &first);

    // Members are destroyed in reverse order, so the certificate files and the site folder
    // declared before the mirrors outlive them.
    std::unique_ptr<testing::TestCertificates> m_certs;
    // The site is built again and the work folder is emptied before each test, but both temporary
    // folders keep their paths, so the addresses and variables set once at the start stay right.
    QTemporaryDir m_siteDir, m_work;
    // A folder below m_siteDir and not that folder itself, so buildSite() can remove it whole and
    // make it again.
    QString m_site;
    // Certificates: signed by the test CA; self-signed; for another host; expired; by the "system" CA.
    std::unique_ptr<testing::HttpsMirror> m_mirror, m_stranger, m_wrongHost, m_expired, m_systemSigned;
    // Holds for all tests, as it lives as long as the test object. A test that needs other values
    // sets them in a ScopedEnv of its own.
    testing::ScopedEnv m_env;
};

void TestInstallMirror::initTestCase() {
    // The certificates come first because each mirror is started with paths to them. The test
    // stops here with the helper's own message when they cannot be made, rather than later with a
    // puzzling TLS error.
    m_certs = std::make_unique<testing::TestCertificates>();
    QVERIFY2(m_certs->ok(), qPrintable(m_certs->error()));
    m_site = m_siteDir.path() + QStringLiteral("/site");
    // init() builds the site again before each test; this first build gives the mirrors a folder
    // that exists when they start.
    QVERIFY(buildSite(m_site, goodRelease()));
    m_mirror = std::make_unique<testing::HttpsMirror>(m_site, m_certs->serverCert(), m_certs->serverKey());
    QVERIFY2(m_mirror->ok(), qPrintable(m_mirror->error()));
    // The five mirrors serve the same folder and differ in their certificates alone. A fetch that
    // works from one and fails from another therefore fails because of the certificate.
    m_stranger = std::make_unique<testing::HttpsMirror>(m_site, m_certs->strangerCert(), m_certs->strangerKey());
    QVERIFY2(m_stranger->ok(), qPrintable(m_stranger->error()));
    m_wrongHost = std::make_unique<testing::HttpsMirror>(m_site, m_certs->wrongHostCert(), m_certs->wrongHostKey());
    QVERIFY2(m_wrongHost->ok(), qPrintable(m_wrongHost->error()));
    m_expired = std::make_unique<testing::HttpsMirror>(m_site, m_certs->expiredCert(), m_certs->expiredKey());
    QVERIFY2(m_expired->ok(), qPrintable(m_expired->error()));
    m_systemSigned =
        std::make_unique<testing::HttpsMirror>(m_site, m_certs->systemServerCert(), m_certs->systemServerKey());
    QVERIFY2(m_systemSigned->ok(), qPrintable(m_systemSigned->error()));
    m_env.set("BRAMBIX_CA_FILE", m_certs->caFile().toUtf8());
    // The probe is made over plain HTTP and needs no certificate. So the certificate tests can get
    // past the question whether there is a connection and reach the transfer they are about.
    m_env.set("BRAMBIX_PROBE_URL", m_mirror->httpUrl().toUtf8());
    // buildSite() does not create this file. A test that wants an index to be found publishes it
    // first; without that the mirror answers "not found".
    m_env.set("BRAMBIX_INDEX_URL", m_mirror->httpsUrl(QStringLiteral("published/mameurls.xml")).toUtf8());
    // The desktop entry and other files for the home folder land in the work folder this way, and
    // not with the user who runs the tests.
    m_env.set("HOME", (m_work.path() + QStringLiteral("/home")).toUtf8());
    m_env.set("XDG_CONFIG_HOME", (m_work.path() + QStringLiteral("/home/.config")).toUtf8());
}

void TestInstallMirror::init() {
    QVERIFY(buildSite(m_site, goodRelease()));
    // This removes the temporary folder itself along with its content; the mkpath() calls below
    // bring it back under the same path.
    QDir(m_work.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_work.path() + QStringLiteral("/home/Desktop")));
    QVERIFY(QDir().mkpath(m_work.path() + QStringLiteral("/install")));
    // A file beside the install folder that no installation may touch. Unsafe archive entries and
    // symbolic links in the fault rows aim at this folder, and the test compares it before and
    // after.
    QVERIFY(testing::writeTestFile(m_work.path() + QStringLiteral("/outside/keep.txt"), "keep"));
}

void TestInstallMirror::cleanupTestCase() {
    // Ended here, in the reverse order of their start, while the certificates and the site they
    // use still exist.
    m_systemSigned.reset();
    m_expired.reset();
    m_wrongHost.reset();
    m_stranger.reset();
    m_mirror.reset();
}

std::unique_ptr<TestProgram> TestInstallMirror::program(const QByteArray &index) {
    auto p = std::make_unique<TestProgram>();
    // The network and the process runner are set before start(), so the program works with the
    // real ones from its first step. Everything else stays with the fakes, above all the dialogs,
    // which tests answer in advance.
    p->services.network = &install::realNetwork();
    // The fake runner passes each call on and still records it, so a child process really runs and
    // a test can look afterwards at what was started, as with the chmod calls.
    p->processes.forward = host::realServices().processes;
    // Null and empty differ here: QByteArray() leaves the program without an index file, while an
    // empty but non-null text would write an empty one. It is written before start() so that it is
    // there from the beginning.
    if (!index.isNull())
        p->writeFile(QStringLiteral("mameurls.xml"), index);
    p->start();
    p->showTab(QStringLiteral("tabInstall"));
    return p;
}

std::unique_ptr<TestProgram> TestInstallMirror::readyToInstall(const QByteArray &first) {
    QByteArray script = emulatorScript(0);
    // The lines go in right after "#!/bin/sh": its line end is at position 9, so the text is
    // inserted at position 10. `first` must consist of whole lines, each with its line end, or it
    // would run into the script's own "if".
    script.insert(script.indexOf('\n') + 1, first);
    // Both names get the altered script, so it does not matter which one the installer runs. The
    // archive is replaced before the program starts and has no checksum in the index that would
    // have to follow.
    if (!testing::writeTestArchive(m_site + QStringLiteral("/linux/mame0251.tar.gz"),
                                   {{QStringLiteral("mame"), script, 0755}, {QStringLiteral("mame64"), script, 0755}}))
        return nullptr;
    auto p = program(urlIndex(m_mirror->httpsUrl()));
    // The listing has to come first: it fills the list and selects the last release, without which
    // an installation is refused.
    p->widget<QPushButton>(QStringLiteral("btngetmamever"))->click();
    if (!jobEnded(*p))
        return nullptr;
    // The answer is queued before the click that opens the folder dialog, since the dialog is
    // answered at once from this queue.
    p->dialogs.fileAnswers << m_work.path() + QStringLiteral("/install");
    p->widget<QPushButton>(QStringLiteral("butmameinstalldir"))->click();
    // One answer for one installation: "No" to the question whether MAME is installed already. A
    // caller that installs twice must queue another.
    p->dialogs.answers << QMessageBox::No;
    return p;
}

void TestInstallMirror::releaseListing() {
    auto p = program(urlIndex(m_mirror->httpsUrl()));
    auto *combo = p->widget<QComboBox>(QStringLiteral("combomverselect"));
    // The second press must replace the entries of the first. If it added to them, the list would
    // hold four entries and the comparison would fail.
    for (int press = 0; press < 2; ++press) {
        p->widget<QPushButton>(QStringLiteral("btngetmamever"))->click();
        QVERIFY(jobEnded(*p));
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, (QStringList{QStringLiteral("mame0250.tar.gz"), QStringLiteral("mame0251.tar.gz")}));
        // The last release of the page is selected, here mame0251.tar.gz at index 1, so an
        // installation takes it unless the user chooses another.
        QCOMPARE(combo->currentIndex(), 1);
    }
    QVERIFY(p->dialogs.boxes.isEmpty());
    QVERIFY(p->widget<QPushButton>(QStringLiteral("btngetmamever"))->isEnabled());
    // No install folder is chosen yet: the listing leaves the installation's button as it was.
    QVERIFY(!p->widget<QPushButton>(QStringLiteral("butinstallmame"))->isEnabled());
}

void TestInstallMirror::releaseListingFailures() {
    const QString good = QString::fromUtf8(urlIndex(m_mirror->httpsUrl()));
    // Each row gives one cause and a piece of the message it must produce. The rows change one
    // thing at a time: the index file, the probe's address or the certificate bundle. The index
    // rows keep a probe that answers, so that they fail at the index or the listing and not
    // before.
    const struct {
        QByteArray index;
        QString text;
        QString probe;              // the probe's address when not the mirror's; "trickle": a trickling probe
        QString caFile = QString(); // BRAMBIX_CA_FILE when not the test CA's
    } rows[] = {
        {QByteArray(), QStringLiteral("it does not exist yet. Fetch the current one with File > Update URL File"), {}},
        {"<MAMEURLS><LINUX>", QStringLiteral("Cannot read the URL index file"), {}},
        {good.toUtf8(), QStringLiteral("no internet connection"), testing::closedPortUrl()},
        {urlIndex(m_mirror->httpsUrl(), {{QStringLiteral("LINUX"), m_mirror->httpsUrl(QStringLiteral("disks/"))}}),
         QStringLiteral("links no MAME release (no link ending in \"gz\")"),
         {}},
        {urlIndex(m_mirror->httpsUrl(), {{QStringLiteral("LINUX"), m_mirror->httpsUrl(QStringLiteral("none/"))}}),
         QStringLiteral("Cannot fetch the release listing"),
         {}},
        {urlIndex(m_mirror->httpsUrl(), {{QStringLiteral("LINUX"), m_stranger->httpsUrl(QStringLiteral("linux/"))}}),
         QStringLiteral("Cannot fetch the release listing"),
         {}},
        {urlIndex(m_mirror->httpsUrl(), {{QStringLiteral("LINUX"), m_mirror->httpUrl(QStringLiteral("linux/"))}}),
         QStringLiteral("has no HTTPS address in <LINUX>"),
         {}},
        {urlIndex(m_mirror->httpsUrl(), {{QStringLiteral("LINUX"), m_mirror->httpsUrl(QString(4000, 'x') + '/')}}),
         QStringLiteral("xxx\u2026xxx"),
         {}},
        // One byte every half second never trips the low-speed limit; the probe's own second ends it.
        {good.toUtf8(), QStringLiteral("no internet connection"), QStringLiteral("trickle")},
        {good.toUtf8(),
         QStringLiteral("(BRAMBIX_CA_FILE) cannot be read: no such file"),
         {},
         m_work.path() + QStringLiteral("/missing.pem")},
        {good.toUtf8(), QStringLiteral("(BRAMBIX_CA_FILE) is empty"), {}, m_work.path() + QStringLiteral("/empty.pem")},
    };
    // Only empty.pem is created. missing.pem is left out so that its row meets a file that does
    // not exist.
    QVERIFY(testing::writeTestFile(m_work.path() + QStringLiteral("/empty.pem"), ""));
    // The marker affects the row that points the probe at probe.txt; the other rows ask the
    // mirror's root address or a closed port.
    QVERIFY(serveWithFault(m_site, QStringLiteral("probe.txt"), "trickle"));
    for (const auto &row : rows) {
        // One per row, so the changed variables are undone before the next. It is declared before
        // the program, which is destroyed first and so does not outlive its settings.
        testing::ScopedEnv env;
        if (row.probe == QLatin1String("trickle"))
            env.set("BRAMBIX_PROBE_URL", m_mirror->httpUrl(QStringLiteral("probe.txt")).toUtf8());
        else if (!row.probe.isEmpty())
            env.set("BRAMBIX_PROBE_URL", row.probe.toUtf8());
        if (!row.caFile.isEmpty())
            env.set("BRAMBIX_CA_FILE", row.caFile.toUtf8());
        auto p = program(row.index);
        auto *combo = p->widget<QComboBox>(QStringLiteral("combomverselect"));
        // An entry from an earlier listing. A failed listing must empty the list, or the user
        // could install a release that no current page vouches for.
        combo->addItem(QStringLiteral("stale.tar.gz"));
        // Far above the probe's second; a probe without its own limit would run for a minute.
        auto *cancel = p->widget<QPushButton>(QStringLiteral("installcancel"));
        // Pressing Cancel ends the wait as a user would, and the flag then tells the test that the
        // probe did not stop by itself.
        TrickleBound bound([cancel] { cancel->click(); }, 20000);
        bound.start();
        p->widget<QPushButton>(QStringLiteral("btngetmamever"))->click();
        QVERIFY(jobEnded(*p));
        QVERIFY2(!bound.reached(), "the probe outlived its second; the bound cancelled it");
        QCOMPARE(combo->count(), 0);
        // Exactly one box: a failure is reported once, and not again for each step that could not
        // follow.
        QCOMPARE(p->dialogs.boxes.size(), 1);
        QCOMPARE(p->dialogs.boxes[0].title, QStringLiteral("Error!"));
        QVERIFY2(p->dialogs.boxes[0].text.contains(row.text), qPrintable(p->dialogs.boxes[0].text));
        // A bundle that cannot be read is a fault of the settings. A message about the internet
        // connection would send the user looking in the wrong place.
        if (!row.caFile.isEmpty())
            QVERIFY2(!p->dialogs.boxes[0].text.contains(QLatin1String("internet")),
                     qPrintable(p->dialogs.boxes[0].text));
        QVERIFY2(p->dialogs.boxes[0].text.size() < 400, "a long address is shortened");
        QVERIFY(p->widget<QPushButton>(QStringLiteral("btngetmamever"))->isEnabled());
    }
}

void TestInstallMirror::urlFileUpdate_data() {
    // The table changes one condition per row: where the index is fetched, what the network
    // allows, or what is published. `replaced` says whether the local file must afterwards be the
    // published one or the old one, byte for byte.
    QTest::addColumn<QString>("indexUrl");     // "" : none configured; "stranger": the untrusted mirror
    QTest::addColumn<QString>("network");      // "online", "offline", or a BRAMBIX_CA_FILE that cannot serve
    QTest::addColumn<QByteArray>("published"); // null: not published
    QTest::addColumn<QString>("boxText");      // empty: no box
    QTest::addColumn<bool>("replaced");

    // The names under "example" are reserved and no mirror answers there. The update is still
    // expected to succeed, so it must judge the addresses by their form and not by fetching from
    // them.
    const QByteArray good = urlIndex(QStringLiteral("https://new.example/"));
    QTest::newRow("retrieved") << "mirror"
                               << "online" << good << "Latest URL file retrieved!" << true;
    // The index file in the source tree has to pass the same checks as one that is downloaded.
    // This row fails when a required element is added to the program but not to that file.
    QTest::newRow("the documented example")
        << "mirror"
        << "online" << testing::readTestFile(QStringLiteral(BRAMBIX_SOURCE_DIR "/data/mameurls.xml"))
        << "Latest URL file retrieved!" << true;
    QTest::newRow("an XHTML maintenance page")
        << "mirror"
        << "online"
        << QByteArray("<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Down for "
                      "maintenance</title></head><body><p>Back soon</p></body></html>")
        << "its root element is <html>, not <MAMEURLS>" << false;
    // Two ways to lack an element are mixed here: LINUX and HSGPL80FILE are present but empty,
    // ROMSFILE is taken out of the text altogether. The message must name all three.
    QTest::newRow("an index lacking what this platform needs")
        << "mirror"
        << "online"
        << urlIndex(QStringLiteral("https://new.example/"),
                    {{QStringLiteral("LINUX"), QString()}, {QStringLiteral("HSGPL80FILE"), QString()}})
               .replace("<ROMSFILE>roms.zip</ROMSFILE>", "")
        << "it lacks LINUX, ROMSFILE, HSGPL80FILE." << false;
    QTest::newRow("a folder on plain http")
        << "mirror"
        << "online" << urlIndex(QStringLiteral("http://new.example/")) << "ending in /): LINUX, TITURL" << false;
    QTest::newRow("folders without their closing slash")
        << "mirror"
        << "online"
        << urlIndex(QStringLiteral("https://new.example/"),
                    {{QStringLiteral("LINUX"), QStringLiteral("https://new.example/linux")},
                     {QStringLiteral("ROMSURL"), QStringLiteral("https://new.example/support")}})
        << "ending in /): LINUX, ROMSURL." << false;
    // "abc" consists of hexadecimal digits but has three of them, where a SHA-256 has 64. The
    // update must refuse it, since no download could ever match such a value.
    QTest::newRow("a checksum that is no SHA-256")
        << "mirror"
        << "online" << urlIndex(QStringLiteral("https://new.example/"), {}, {{QStringLiteral("ROMSFILE"), "abc"}})
        << "not SHA-256 values: ROMSFILE" << false;
    QTest::newRow("no location configured") << ""
                                            << "online" << good << "No URL index location is configured." << false;
    QTest::newRow("offline") << "mirror"
                             << "offline" << good << "no internet connection (the probe" << false;
    QTest::newRow("missing CA file") << "mirror"
                                     << "missing.pem" << good << "(BRAMBIX_CA_FILE) cannot be read: no such file"
                                     << false;
    QTest::newRow("empty CA file") << "mirror"
                                   << "empty.pem" << good << "(BRAMBIX_CA_FILE) is empty" << false;
    // The null text means that nothing is published, so the mirror answers "not found" and the old
    // file must survive.
    QTest::newRow("not found") << "mirror"
                               << "online" << QByteArray() << "The old mameurls.xml was kept." << false;
    // The reply arrives whole over a trusted connection but its <LINUX> is never closed. A
    // complete transfer alone must not be enough to replace the file.
    QTest::newRow("not well-formed") << "mirror"
                                     << "online" << QByteArray("<MAMEURLS><LINUX>x</MAMEURLS>")
                                     << "The old mameurls.xml was kept." << false;
    // The same file under another certificate: the content is fine, and the update must still
    // refuse it.
    QTest::newRow("untrusted certificate") << "stranger"
                                           << "online" << good << "The old mameurls.xml was kept." << false;
    QTest::newRow("plain http") << "http"
                                << "online" << good << "is not an HTTPS address" << false;
}

void TestInstallMirror::urlFileUpdate() {
    QFETCH(QString, indexUrl);
    QFETCH(QString, network);
    QFETCH(QByteArray, published);
    QFETCH(QString, boxText);
    QFETCH(bool, replaced);

    const QString path = QStringLiteral("published/mameurls.xml");
    // Rows with a null text leave the address without a file; init() has just rebuilt the site, so
    // nothing from an earlier row is there either.
    if (!published.isNull())
        QVERIFY(testing::writeTestFile(m_site + QLatin1Char('/') + path, published));
    // A name other than these three gives an empty address, and the variable is then set to an
    // empty value, which the program is expected to treat as no location at all.
    const QString address = indexUrl == QLatin1String("mirror")     ? m_mirror->httpsUrl(path)
                            : indexUrl == QLatin1String("stranger") ? m_stranger->httpsUrl(path)
                            : indexUrl == QLatin1String("http")     ? m_mirror->httpUrl(path)
                                                                    : QString();
    testing::ScopedEnv env("BRAMBIX_INDEX_URL", address.toUtf8());
    if (network == QLatin1String("offline"))
        env.set("BRAMBIX_PROBE_URL", testing::closedPortUrl().toUtf8());
    // Formed for every row but used by the two whose `network` ends in ".pem". For missing.pem the
    // variable is set and the file deliberately not made.
    const QString bundle = m_work.path() + QLatin1Char('/') + network;
    if (network.endsWith(QLatin1String(".pem"))) {
        env.set("BRAMBIX_CA_FILE", bundle.toUtf8());
        if (network == QLatin1String("empty.pem"))
            QVERIFY(testing::writeTestFile(bundle, ""));
    }

    // Built on the mirror's address, so it is valid and differs from every published text. The
    // comparison below can therefore tell a kept file from a replaced one.
    const QByteArray old = urlIndex(m_mirror->httpsUrl());
    auto p = program(old);
    p->window->findChild<QAction *>(QStringLiteral("actionUpdateUrlFile"))->trigger();
    QVERIFY(jobEnded(*p));
    QCOMPARE(p->readFile(QStringLiteral("mameurls.xml")), replaced ? published : old);
    if (boxText.isEmpty()) {
        QVERIFY(p->dialogs.boxes.isEmpty());
    } else {
        QCOMPARE(p->dialogs.boxes.size(), 1);
        QCOMPARE(p->dialogs.boxes[0].title, QStringLiteral("URL File"));
        QVERIFY2(p->dialogs.boxes[0].text.contains(boxText), qPrintable(p->dialogs.boxes[0].text));
        // A bundle that cannot serve is no fault of the connection.
        if (network.endsWith(QLatin1String(".pem")))
            QVERIFY2(!p->dialogs.boxes[0].text.contains(QLatin1String("internet")),
                     qPrintable(p->dialogs.boxes[0].text));
    }
    // The folder must hold these two files and nothing else, so an update that leaves its download
    // or a temporary copy behind is noticed, whether it succeeded or failed.
    QCOMPARE(QDir(p->path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("brambix.xml"), QStringLiteral("mameurls.xml")}));
    // An update must not unlock the installation while no folder is chosen.
    QVERIFY(!p->widget<QPushButton>(QStringLiteral("butinstallmame"))->isEnabled());
}

void TestInstallMirror::fullLinuxInstallation() {
    // The listing and the ROMs come gzip-encoded, as some servers send them; the ROMs' and the cartridges'
    // checksums are in the index.
    QVERIFY(serveWithFault(m_site, QStringLiteral("linux/index.html"), "gzip"));
    // The index holds the hash of the plain zip while the mirror sends it gzip-encoded. The
    // installation succeeds only if the encoding is undone before the hash is compared.
    QVERIFY(serveWithFault(m_site, QStringLiteral("support/roms.zip"), "gzip"));
    // The cartridges' own gzip bytes come labelled as gzip-encoded: stored as served, they match the index.
    QVERIFY(serveWithFault(m_site, QStringLiteral("support/carts.tar.gz"), "gzip-label"));
    auto p =
        program(urlIndex(m_mirror->httpsUrl(), {},
                         {{QStringLiteral("ROMSFILE"), sha256Of(m_site + QStringLiteral("/support/roms.zip"))},
                          {QStringLiteral("CARTSFILE"), sha256Of(m_site + QStringLiteral("/support/carts.tar.gz"))}}));
    const QString install = m_work.path() + QStringLiteral("/install");
    // Ends in a slash, as the program writes the folder in its settings and messages; the expected
    // lines below put "carts" or "nvram/ti99_4a" straight after it.
    const QString e = install + QStringLiteral("/mame0251/");
    // A value other than the default, so that the later check for index 0 shows that the
    // installation really set the field and did not just leave it alone.
    p->widget<QComboBox>(QStringLiteral("combouikey"))->setCurrentIndex(3);
    p->widget<QPushButton>(QStringLiteral("btngetmamever"))->click();
    QVERIFY(jobEnded(*p));
    p->dialogs.fileAnswers << install;
    p->widget<QPushButton>(QStringLiteral("butmameinstalldir"))->click();
    QCOMPARE(p->widget<QLineEdit>(QStringLiteral("lineEditMameInstallDir"))->text(), install);
    p->dialogs.answers << QMessageBox::No;
    p->widget<QPushButton>(QStringLiteral("butinstallmame"))->click();
    QVERIFY(jobEnded(*p));
    QVERIFY2(p->dialogs.problems().isEmpty(), qPrintable(p->dialogs.problems().join('\n')));

    // The whole status pane in order, blank lines included. A reworded, added or moved step of the
    // installer has to be changed here too. The lines in single quotes report a folder newly
    // created and appear only when it did not exist; the second run below relies on that.
    const QStringList expected = {
        QStringLiteral("Checking for internet connection..."),
        QStringLiteral("Internet connection active!"),
        QStringLiteral("Starting MAME Installation..."),
        QStringLiteral("Retrieving URLs based on OS..."),
        QStringLiteral("URLs retrieved..."),
        QStringLiteral("Downloading MAME to /temp folder..."),
        QStringLiteral("MAME Downloaded!"),
        QStringLiteral("Expanding MAME to \"%1\"").arg(install),
        QStringLiteral("MAME Expanded!"),
        QStringLiteral("Creating MAME default configuration files...."),
        QStringLiteral("MAME default configuration files created!"),
        QStringLiteral("Downloading System ROMs..."),
        QStringLiteral("Installing System ROMs to ./roms folder..."),
        QStringLiteral("ROMs installed!"),
        QStringLiteral("Installing Cartridges"),
        QStringLiteral("Creating ./carts folder..."),
        QStringLiteral("'%1carts' directory created!").arg(e),
        QStringLiteral("./carts folder created!"),
        QStringLiteral("Downloading cartridges..."),
        QStringLiteral("Cartridges downloaded!"),
        QStringLiteral("Installing cartridges to ./carts folder..."),
        QStringLiteral("Cartridges installed!"),
        QStringLiteral("Disk image downloads and installation starting..."),
        QStringLiteral("Creating ./disks folder...."),
        QStringLiteral("'%1disks' directory created!").arg(e),
        QStringLiteral("./disks folder created!"),
        QStringLiteral("Downloading HFDC boot hard disk image for Geneve 9640..."),
        QStringLiteral("HFDC boot hard disk image for Geneve 9640 copied to ./disks folder!"),
        QStringLiteral("Downloading UCSD Pascal Disks..."),
        QStringLiteral("UCSD Pascal disks moved to './disks' directory!"),
        QStringLiteral("Downloading Editor/Assembler disks..."),
        QStringLiteral("Editor Assembler disks moved to './disks' directory!"),
        QStringLiteral("Setting up basic installation for HSGPL [slot5]..."),
        QStringLiteral("Creating folder structure..."),
        QStringLiteral("'%1nvram' directory created!").arg(e),
        QStringLiteral("./nvram folder created..."),
        QStringLiteral("'%1nvram/ti99_4a' directory created!").arg(e),
        QStringLiteral("./nvram/ti99_4a folder created..."),
        QStringLiteral("'%1nvram/ti99_4ev' directory created!").arg(e),
        QStringLiteral("./nvram/ti99_4ev folder created..."),
        QStringLiteral("'%1nvram/ti99_4p' directory created!").arg(e),
        QStringLiteral("./nvram/ti99_4p folder created..."),
        QStringLiteral("Downloading HSGPL 40 column files for ti99_4a..."),
        QStringLiteral("Unpacking HSGPL 40 column files for ti99_4a..."),
        QStringLiteral("Downloading HSGPL 80 column files for ti99_4ev..."),
        QStringLiteral("Unpacking HSGPL 80 column files for ti99_4ev..."),
        QStringLiteral("Downloading HSGPL 80 column files for ti99_4p..."),
        QStringLiteral("Unpacking HSGPL 80 column files for ti99_4p..."),
        QStringLiteral("Updating mame configuration file..."),
        QStringLiteral("Creating Brambix desktop shortcut and/or launch script.."),
        QStringLiteral("Brambix desktop shortcut and/or launch script created!"),
        QString(),
        QStringLiteral("Downloading TIIMAGETOOL..."),
        QStringLiteral("Unpacking TIIMAGETOOL..."),
        QStringLiteral("Updating default Brambix configuration file..."),
        QStringLiteral("Default Brambix configuration file updated!"),
        QString(),
        QStringLiteral("Installation/Setup Complete!"),
    };
    // Comparing the complete list proves the order of the steps as well, for instance that the
    // configuration is created before any support file is fetched.
    QCOMPARE(statusLines(*p), expected);
    QCOMPARE(p->installProgress, fullProgress());
    QCOMPARE(p->widget<QProgressBar>(QStringLiteral("progressBar"))->value(), 100);

    // Boxes: the question, then the closing message.
    QCOMPARE(p->dialogs.boxes.size(), 2);
    QCOMPARE(p->dialogs.boxes[0].title, QStringLiteral("MAME Installation"));
    QCOMPARE(p->dialogs.boxes[0].buttons, QMessageBox::No | QMessageBox::Yes);
    // "No" is the default, so a careless Enter goes on with the installation; "Yes" stops it, as
    // the fault row for an installed MAME shows.
    QCOMPARE(p->dialogs.boxes[0].defaultButton, QMessageBox::No);
    QCOMPARE(p->dialogs.boxes[1].title, QStringLiteral("Installation Status"));
    QCOMPARE(p->dialogs.boxes[1].text, QStringLiteral("Installation & configuration of MAME is complete."));

    // Files in place; the temp folder holds nothing; the configuration moved and rewritten.
    QCOMPARE(testing::readTestFile(e + QStringLiteral("docs/readme.txt")), QByteArray("MAME"));
    QCOMPARE(testing::readTestFile(e + QStringLiteral("roms/ti99_8.zip")), QByteArray("rom8"));
    QCOMPARE(testing::readTestFile(e + QStringLiteral("carts/extended_basic.rpk")), QByteArray("xb"));
    for (const QString &disk : kDisks)
        QCOMPARE(testing::readTestFile(e + QStringLiteral("disks/") + disk), "disk " + disk.toUtf8());
    // Two archives serve three folders: the 40 column file for ti99_4a, the 80 column file for
    // ti99_4ev and ti99_4p. The contents "40" and "80" show which archive each folder received.
    QCOMPARE(testing::readTestFile(e + QStringLiteral("nvram/ti99_4a/hsgpl.nv")), QByteArray("40"));
    QCOMPARE(testing::readTestFile(e + QStringLiteral("nvram/ti99_4ev/hsgpl.nv")), QByteArray("80"));
    QCOMPARE(testing::readTestFile(e + QStringLiteral("nvram/ti99_4p/hsgpl.nv")), QByteArray("80"));
    QCOMPARE(testing::readTestFile(e + QStringLiteral("tiimagetool/tiimagetool.jar")), QByteArray("jar"));
    QVERIFY(QFileInfo(e + QStringLiteral("tiimagetool/tiimagetool.sh")).isExecutable());
    // Hidden entries are listed too, because a download in progress uses a name that begins with a
    // dot, as in ".roms.zip.5c1d.part".
    QCOMPARE(QDir(p->path(QStringLiteral("temp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QVERIFY(!QFile::exists(p->path(QStringLiteral("mame.ini"))));
    // Every file the configuration run wrote is installed alike; the disk images get a new file's mode.
    QCOMPARE(testing::readTestFile(e + QStringLiteral("ui.ini")), QByteArray("# UI SEARCH PATH OPTIONS\n"));
    QCOMPARE(testing::readTestFile(e + QStringLiteral("plugin.ini")), QByteArray("# PLUGINS OPTIONS\n"));
    QCOMPARE(QDir(p->path()).entryList({QStringLiteral("*.ini")}, QDir::AllEntries), QStringList());
    // The umask can be read only by setting it, so it is set to 0 and put back at once. Files made
    // between the two calls would get wider modes.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A plain new file has mode 0644 less the umask: 0644 with a umask of 022, 0600 with 077. An
    // image moved from a private temporary file would keep that file's narrower mode and fail
    // here. The mask 07777 takes in the special bits as well.
    for (const QString &disk : kDisks) {
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(e + QStringLiteral("disks/") + disk).constData(), &info), 0);
        QCOMPARE(unsigned(info.st_mode & 07777), 0644u & ~unsigned(mask));
    }
    // Compared with what the script wrote, two lines differ: readconfig goes from 1 to 0, and
    // rompath gains ";carts" so that the emulator finds the cartridges. All else, order and
    // spacing included, stays as it was.
    QCOMPARE(testing::readTestFile(e + QStringLiteral("mame.ini")),
             QByteArray("# CORE CONFIGURATION OPTIONS\nreadconfig                0\nwriteconfig               0\n"
                        "# CORE SEARCH PATH OPTIONS\nhomepath                  .\n"
                        "rompath                   roms;carts\nhashpath                  hash\n"));

    // The settings file and the form.
    const host::Settings settings{e,
                                  e,
                                  e + QStringLiteral("mame64"),
                                  e + QStringLiteral("tiimagetool/"),
                                  e + QStringLiteral("carts"),
                                  e + QStringLiteral("disks"),
                                  QStringLiteral("SCRLOCK")};
    // The expected text comes from the program's own function, so this checks the values that were
    // stored and not the layout of the file.
    QCOMPARE(p->readFile(QStringLiteral("brambix.xml")), host::settingsFileText(settings));
    QCOMPARE(p->widget<QLineEdit>(QStringLiteral("lineEditmmdir"))->text(), e);
    QCOMPARE(p->widget<QLineEdit>(QStringLiteral("lineEditmtoolsdir"))->text(), e);
    QCOMPARE(p->widget<QLineEdit>(QStringLiteral("lineEditmexec"))->text(), e + QStringLiteral("mame64"));
    QCOMPARE(p->widget<QLineEdit>(QStringLiteral("lineEdittit"))->text(), e + QStringLiteral("tiimagetool/"));
    QCOMPARE(p->widget<QLineEdit>(QStringLiteral("lineEditcartdir"))->text(), e + QStringLiteral("carts"));
    QCOMPARE(p->widget<QLineEdit>(QStringLiteral("lineEditdiskdir"))->text(), e + QStringLiteral("disks"));
    // It was 3 before the installation; the settings written above name SCRLOCK, and the form has
    // to follow them.
    QCOMPARE(p->widget<QComboBox>(QStringLiteral("combouikey"))->currentIndex(), 0);
    // The settings kept in memory must agree with the file and the form, or the program would go
    // on using the old emulator until it is started again.
    QCOMPARE(p->window->settingsStore().current().mexec, e + QStringLiteral("mame64"));

    // The desktop entry in the desktop folder of the home folder.
    QCOMPARE(testing::readTestFile(m_work.path() + QStringLiteral("/home/Desktop/Brambixv4.desktop")),
             QByteArray("[Desktop Entry]\nType=Application\nExec=") + p->path().toUtf8() + "/brambix\nPath=" +
                 p->path().toUtf8() + "\nComment=Desktop file to start Brambixv4\nIcon=" + p->path().toUtf8() +
                 "/images/bx1.png\nName=Brambixv4\n");
    QVERIFY(p->widget<QPushButton>(QStringLiteral("butinstallmame"))->isEnabled());
    QVERIFY(p->widget<QPushButton>(QStringLiteral("btngetmamever"))->isEnabled());

    // A second run overwrites everything; existing folders add no folder lines.
    p->widget<QTextEdit>(QStringLiteral("textstatus"))->clear();
    // The boxes of the first run are dropped before the next answer is queued, so what is left of
    // the first run cannot be taken for the second.
    p->dialogs.clear();
    p->dialogs.answers << QMessageBox::No;
    p->widget<QPushButton>(QStringLiteral("butinstallmame"))->click();
    QVERIFY(jobEnded(*p));
    QStringList withoutFolderLines = expected;
    // Only the folder reports begin with a quote, such as "'.../carts' directory created!". The
    // lines "./carts folder created!" end alike but begin with a dot and stay, since that step
    // reports in either case.
    withoutFolderLines.erase(std::remove_if(withoutFolderLines.begin(), withoutFolderLines.end(),
                                            [](const QString &l) {
                                                return l.endsWith(QLatin1String("created!")) &&
                                                       l.startsWith(QLatin1Char('\''));
                                            }),
                             withoutFolderLines.end());
    QCOMPARE(statusLines(*p), withoutFolderLines);
    QCOMPARE(p->installProgress, fullProgress());
    QCOMPARE(p->readFile(QStringLiteral("brambix.xml")), host::settingsFileText(settings));
}

void TestInstallMirror::installationFaults_data() {
    // Empty texts for `lastLine` and `lineHas` match any line, so a row checks only what it
    // states. `supportFiles` tells how far the installation came: true for the stops that happen
    // after the ROMs were unpacked.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("lastLine");  // the status pane's last line starts with this
    QTest::addColumn<QString>("lineHas");   // and holds this
    QTest::addColumn<QString>("boxTitle");  // the box after the question; empty: none
    QTest::addColumn<bool>("supportFiles"); // the ROMs arrived before the stop

    QTest::newRow("already installed: Yes") << "yes"
                                            << ""
                                            << ""
                                            << "Critical Error!" << false;
    QTest::newRow("no release chosen") << "no release"
                                       << "Select a MAME release first."
                                       << ""
                                       << "" << false;
    // The box column is empty although the question was asked: the probe comes after the question,
    // and its failure is shown in the status pane alone.
    QTest::newRow("offline probe") << "offline"
                                   << "Please verify your internet connection!"
                                   << ""
                                   << "" << false;
    QTest::newRow("404 for one file") << "404"
                                      << "Download of carts.tar.gz failed:"
                                      << "carts.tar.gz"
                                      << "Error!" << true;
    // The connection stays open and nothing more arrives. The idle limit has to end it, which the
    // test shortens for this row.
    QTest::newRow("server stalls") << "stall"
                                   << "Download of roms.zip failed:"
                                   << "no data received"
                                   << "Error!" << false;
    QTest::newRow("certificate not signed by the test CA") << "stranger"
                                                           << "Download of roms.zip failed:"
                                                           << "not signed by a trusted authority; to trust a "
                                                              "private authority, name its PEM file in the "
                                                              "BRAMBIX_CA_FILE setting"
                                                           << "Error!" << false;
    QTest::newRow("certificate for another host") << "wrong host"
                                                  << "Download of roms.zip failed:"
                                                  << "is not made out for 127.0.0.1 (wrong host name)"
                                                  << "Error!" << false;
    QTest::newRow("expired certificate") << "expired"
                                         << "Download of roms.zip failed:"
                                         << "the server's certificate has expired"
                                         << "Error!" << false;
    // Data keeps coming here, so the idle limit would not act. It takes the limit on the average
    // speed, set to 2 seconds for this row.
    QTest::newRow("server trickles a byte at a time") << "trickle"
                                                      << "Download of roms.zip failed:"
                                                      << "slower than 1024 bytes per second for 2 seconds"
                                                      << "Error!" << false;
    QTest::newRow("cancelled while the server stalls") << "cancel"
                                                       << "Download of roms.zip cancelled."
                                                       << ""
                                                       << "" << false;
    // The index gives 64 times "a", a well-formed checksum that does not fit. The message has to
    // show the beginning of the expected value.
    QTest::newRow("wrong SHA-256") << "wrong sha256"
                                   << "Download of roms.zip failed:"
                                   << "the URL index expects aaaaaaaa"
                                   << "Error!" << false;
    // A reply without a length ends when the connection closes, so a shortened one looks complete
    // to HTTP. Only the checksum in the index can tell.
    QTest::newRow("body cut short without a length, caught by its SHA-256") << "cut"
                                                                            << "Download of roms.zip failed:"
                                                                            << "the download is damaged"
                                                                            << "Error!" << false;
    // A chunked reply ends with a closing chunk of its own. Its absence shows the damage without
    // any checksum.
    QTest::newRow("chunked body cut short") << "cut chunked"
                                            << "Download of roms.zip failed:"
                                            << "the connection ended before the whole reply arrived"
                                            << "Error!" << false;
    // The message must name the offending entry, so that a user sees why the release was refused.
    QTest::newRow("archive with entries outside") << "unsafe"
                                                  << "Unpacking of mame0251.tar.gz failed:"
                                                  << "../../outside/evil.txt"
                                                  << "Error!" << false;
    // Unpacking goes well and the lack is found afterwards, so the last line is still the success
    // of the step before.
    QTest::newRow("release without an executable") << "no executable"
                                                   << "MAME Expanded!"
                                                   << ""
                                                   << "Critical Error!" << false;
    // Noticed before any support file is fetched.
    QTest::newRow("-cc run fails") << "cc fails"
                                   << "The default configuration run ("
                                   << "-cc) failed: it ended with status 3"
                                   << "Error!" << false;
    QTest::newRow("release with a damaged gzip trailer") << "trailer"
                                                         << "Unpacking of mame0251.tar.gz failed:"
                                                         << "incorrect data check"
                                                         << "Error!" << false;
    // The first Pascal disk waits in the temp folder for its move when the second fails.
    QTest::newRow("404 for the second Pascal disk") << "404 later"
                                                    << "Download of ucsd_pascal_compiler.dsk failed:"
                                                    << "status 404"
                                                    << "Error!" << true;
    QTest::newRow("file name of 4,079 characters") << "long name"
                                                   << "Download of xxx"
                                                   << "xxx\u2026xxx"
                                                   << "Error!" << false;
    // The certificate bundle is checked before anything is downloaded, and the reason goes to the
    // status pane without a second box.
    QTest::newRow("missing CA file") << "no ca"
                                     << "Cannot install: the certificate bundle"
                                     << "(BRAMBIX_CA_FILE) cannot be read"
                                     << "" << false;
    QTest::newRow("index without an element") << "index lacks"
                                              << "The URL index file lacks: HSGPL80FILE"
                                              << ""
                                              << "Error!" << false;
    // Without ".tar.gz" the name leaves "..", which as a folder name would mean the parent of the
    // install folder. It is refused before the question is asked.
    QTest::newRow("release name of dots only") << "dots"
                                               << "\"...tar.gz\" is not a release archive name."
                                               << ""
                                               << "" << false;
    QTest::newRow("release whose links lead out through others")
        << "chain"
        << "Unpacking of mame0251.tar.gz failed:"
        << "d/top (symbolic link to up/.. leads outside the folder)"
        << "Error!" << false;
    QTest::newRow("release with a fifo named mame.ini") << "fifo"
                                                        << "Unpacking of mame0251.tar.gz failed:"
                                                        << "mame.ini (fifo)"
                                                        << "Error!" << false;
    QTest::newRow("bomb against a lowered limit") << "bomb"
                                                  << "Unpacking of mame0251.tar.gz failed: unpacking stopped"
                                                  << "the most any archive may unpack to"
                                                  << "Error!" << false;
    QTest::newRow("cancelled while unpacking") << "cancel unpack"
                                               << "Unpacking of mame0251.tar.gz cancelled."
                                               << ""
                                               << "" << false;
    // Links left in the emulator folder, where the later steps work, by an earlier run or by hand.
    QTest::newRow("link at roms to a folder outside") << "link roms"
                                                      << "Installation stopped:"
                                                      << "/mame0251/roms' is a symbolic link"
                                                      << "Error!" << false;
    // The ROMs count as arrived here, as their step comes before the disks. The link at roms, in
    // the row above, stops the installation earlier.
    QTest::newRow("link at disks to the home folder") << "link disks"
                                                      << "Installation stopped:"
                                                      << "/mame0251/disks' is a symbolic link"
                                                      << "Error!" << true;
    QTest::newRow("link below nvram") << "link nvram/ti99_4p"
                                      << "Installation stopped:"
                                      << "/mame0251/nvram/ti99_4p' is a symbolic link"
                                      << "Error!" << true;
    QTest::newRow("link at tiimagetool to the desktop") << "link tiimagetool"
                                                        << "Installation stopped:"
                                                        << "/mame0251/tiimagetool' is a symbolic link"
                                                        << "Error!" << true;
    QTest::newRow("link at mame.ini to a file outside") << "link mame.ini"
                                                        << "Installing the default configuration files failed:"
                                                        << "/mame0251/mame.ini' is a symbolic link"
                                                        << "Error!" << false;
}

void TestInstallMirror::installationFaults() {
    QFETCH(QString, fault);
    QFETCH(QString, lastLine);
    QFETCH(QString, lineHas);
    QFETCH(QString, boxTitle);
    QFETCH(bool, supportFiles);

    const QString install = m_work.path() + QStringLiteral("/install");
    const QString outside = m_work.path() + QStringLiteral("/outside");
    const QString e = install + QStringLiteral("/mame0251/");
    QMap<QString, QString> changes;
    QMap<QString, QByteArray> sums;
    // Empty at first; the rows for the probe and the certificate bundle fill it after the release
    // listing has succeeded.
    testing::ScopedEnv env;
    if (fault == QLatin1String("404"))
        QVERIFY(QFile::remove(m_site + QStringLiteral("/support/carts.tar.gz")));
    if (fault == QLatin1String("404 later"))
        QVERIFY(QFile::remove(m_site + QStringLiteral("/disks/ucsd_pascal_compiler.dsk")));
    // 4075 letters and ".zip" make the 4,079 characters of the row's name. The mirror does not
    // have such a file, and the message about it must still be short enough to read.
    if (fault == QLatin1String("long name"))
        changes[QStringLiteral("ROMSFILE")] = QString(4075, 'x') + QStringLiteral(".zip");
    const QString roms = QStringLiteral("support/roms.zip");
    // Both rows need a server that stops sending. They differ in what ends the wait: the idle
    // limit or the Cancel button.
    if (fault == QLatin1String("stall") || fault == QLatin1String("cancel"))
        QVERIFY(serveWithFault(m_site, roms, "stall"));
    if (fault == QLatin1String("trickle") || fault == QLatin1String("cut"))
        QVERIFY(serveWithFault(m_site, roms, fault.toUtf8()));
    if (fault == QLatin1String("cut chunked"))
        QVERIFY(serveWithFault(m_site, roms, "cut-chunked"));
    // The hash of the undamaged file, taken from disk. The shortened copy the mirror sends cannot
    // match it.
    if (fault == QLatin1String("cut"))
        sums[QStringLiteral("ROMSFILE")] = sha256Of(m_site + QLatin1Char('/') + roms);
    if (fault == QLatin1String("wrong sha256"))
        sums[QStringLiteral("ROMSFILE")] = QByteArray(64, 'a');
    // A pointer to the member, or null for the rows with the proper certificate, so that the
    // address is built in one place below.
    const std::unique_ptr<testing::HttpsMirror> *wrongCertificate = fault == QLatin1String("stranger") ? &m_stranger
                                                                    : fault == QLatin1String("wrong host")
                                                                        ? &m_wrongHost
                                                                    : fault == QLatin1String("expired") ? &m_expired
                                                                                                        : nullptr;
    // Only the ROMs move to the other mirror. The listing and the release still come from the
    // trusted one, so the installation gets as far as its first support file before it meets the
    // certificate.
    if (wrongCertificate)
        changes[QStringLiteral("ROMSURL")] = (*wrongCertificate)->httpsUrl(QStringLiteral("support/"));
    if (fault == QLatin1String("index lacks"))
        changes[QStringLiteral("HSGPL80FILE")] = QString();
    // 3 is the status the row's expected line quotes.
    QList<TestEntry> release = goodRelease(fault == QLatin1String("cc fails") ? 3 : 0);
    if (fault == QLatin1String("no executable"))
        release = {{QStringLiteral("docs/readme.txt"), "MAME"}};
    // Four ways out of the folder: a path with "..", an absolute path, a symbolic link and a hard
    // link. From install/mame0251 two steps up lead to the work folder, so
    // "../../outside/evil.txt" would land beside keep.txt, where the comparison of the outside
    // folder would find it.
    if (fault == QLatin1String("unsafe"))
        release << TestEntry{QStringLiteral("../../outside/evil.txt"), "evil"}
                << TestEntry{outside + QStringLiteral("/abs.txt"), "evil"}
                << TestEntry{QStringLiteral("up"), {}, 0777, TestEntry::Symlink, QStringLiteral("../../outside")}
                << TestEntry{
                       QStringLiteral("hard"), {}, 0644, TestEntry::Hardlink, QStringLiteral("../../outside/keep.txt")};
    // Links named like the folders the setup steps use next, leading out through other links.
    const auto link = [](const char *name, const char *to) {
        return TestEntry{QString::fromLatin1(name), {}, 0777, TestEntry::Symlink, QString::fromLatin1(to)};
    };
    // "d/up" points to the emulator folder, which is allowed. "d/top" reads "up/..", which as text
    // is just "d", but followed through the link it is the parent of the emulator folder, the
    // install folder. From there "d/top/../outside" reaches the outside folder. Checking the text
    // of each link by itself would let this pass; the links have to be resolved one through
    // another.
    if (fault == QLatin1String("chain"))
        release << TestEntry{QStringLiteral("d/"), {}, 0755, TestEntry::Folder} << link("d/up", "..")
                << link("d/top", "up/..") << link("roms", "d/top/../outside") << link("disks", "d/top/../home")
                << link("tiimagetool", "d/top/../home/Desktop");
    // 8 MiB of zeros pack into a small archive. The limit for this row is lowered to 1 MiB, so the
    // size that counts has to be measured while unpacking and cannot be read off the download.
    if (fault == QLatin1String("bomb"))
        release << TestEntry{QStringLiteral("zeros.bin"), QByteArray(8 << 20, '\0')};
    if (fault == QLatin1String("fifo")) {
        // The name is one that the configuration step uses next. Unpacking has to refuse the fifo
        // by its type before that step can meet it.
        release << TestEntry{QStringLiteral("mame.ini"), {}, 0644, TestEntry::Fifo};
        QString error;
        QVERIFY2(testing::writePythonTar(m_site + QStringLiteral("/linux/mame0251.tar.gz"), release, &error),
                 qPrintable(error));
    } else {
        QVERIFY(testing::writeTestArchive(m_site + QStringLiteral("/linux/mame0251.tar.gz"), release));
    }
    if (fault == QLatin1String("trailer")) {
        // A gzip file ends in eight bytes, the CRC-32 of the content and then its length. Flipping
        // bits in the first of the eight leaves all the data readable and the length right, so the
        // fault shows only after the last file has been unpacked.
        QByteArray bytes = testing::readTestFile(m_site + QStringLiteral("/linux/mame0251.tar.gz"));
        bytes[bytes.size() - 8] = char(bytes[bytes.size() - 8] ^ 0x5a); // the CRC-32's first byte
        QVERIFY(testing::writeTestFile(m_site + QStringLiteral("/linux/mame0251.tar.gz"), bytes));
    }
    if (fault.startsWith(QLatin1String("link "))) {
        // "link " has five characters, so what remains is the path of the link below the emulator
        // folder.
        const QString name = fault.mid(5);
        // A relative target counts from the folder that holds the link. For install/mame0251/roms
        // two steps up reach the work folder; nvram/ti99_4p lies one folder deeper and needs
        // three.
        const QString to = name == QLatin1String("roms")            ? QStringLiteral("../../outside")
                           : name == QLatin1String("disks")         ? QStringLiteral("../../home")
                           : name == QLatin1String("nvram/ti99_4p") ? QStringLiteral("../../../outside")
                           : name == QLatin1String("tiimagetool")   ? QStringLiteral("../../home/Desktop")
                                                                    : QStringLiteral("../../outside/keep.txt");
        // The emulator folder exists before the installation here, as after an earlier run. For
        // the nvram row its subfolder is made as well.
        QVERIFY(QDir().mkpath(QFileInfo(e + name).absolutePath()));
        QVERIFY(QFile::link(to, e + name));
    }

    auto p = program(urlIndex(m_mirror->httpsUrl(), changes, sums));
    // Only the rows about them shorten the limits, so a busy host cannot fail the others.
    if (fault == QLatin1String("stall"))
        p->waits.downloadIdleMsecs = 1500;
    // The limits are set on the running program but before any job starts, so the listing and the
    // installation both work under them.
    if (fault == QLatin1String("trickle"))
        p->waits.lowSpeedSecs = 2;
    if (fault == QLatin1String("bomb"))
        p->waits.unpackLimitBytes = 1 << 20;
    // The listing runs while the probe and the certificate bundle are still in order. The two rows
    // that spoil them do so afterwards, which makes the fault hit the installation and not the
    // listing.
    p->widget<QPushButton>(QStringLiteral("btngetmamever"))->click();
    QVERIFY(jobEnded(*p));
    if (fault == QLatin1String("offline"))
        env.set("BRAMBIX_PROBE_URL", testing::closedPortUrl().toUtf8());
    if (fault == QLatin1String("no ca"))
        env.set("BRAMBIX_CA_FILE", (m_work.path() + QStringLiteral("/missing.pem")).toUtf8());
    // The two rows refused before the question get no answer queued, because none would be asked
    // for. Index 1 is the selected release, so the changed text is the one the installation reads.
    if (fault == QLatin1String("no release"))
        p->widget<QComboBox>(QStringLiteral("combomverselect"))->clear();
    else if (fault == QLatin1String("dots"))
        p->widget<QComboBox>(QStringLiteral("combomverselect"))->setItemText(1, QStringLiteral("...tar.gz"));
    else
        p->dialogs.answers << (fault == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No);
    p->dialogs.fileAnswers << install;
    p->widget<QPushButton>(QStringLiteral("butmameinstalldir"))->click();
    // The snapshots are taken after the listing and the choice of the folder, which are not under
    // test, and before the installation, so that a difference later can come only from the
    // installation itself.
    const QByteArray settingsBefore = p->readFile(QStringLiteral("brambix.xml"));
    const QStringList programBefore = testing::folderTree(p->path(), true);
    const QStringList outsideBefore = testing::folderTree(outside, true);

    auto *cancel = p->widget<QPushButton>(QStringLiteral("installcancel"));
    QVERIFY(!cancel->isEnabled());
    // Pressed once the ROMs download has begun: the stalled server never ends it by itself.
    QTimer press;
    // Polls the status pane from this thread's event loop, which keeps turning while the job runs.
    // The timer stops itself first, so Cancel is pressed once.
    connect(&press, &QTimer::timeout, cancel, [&] {
        if (statusLines(*p).last() == QLatin1String("Downloading System ROMs...")) {
            press.stop();
            cancel->click();
        }
    });
    if (fault == QLatin1String("cancel"))
        press.start(50);
    // The unpacking says so first thing, before it reads a byte: Cancel given then, on the job's own thread,
    // is seen by the unpacking however soon it would be done.
    connect(&p->window->install(), &gui::InstallTab::installStarted, cancel, [&](install::InstallJob *job) {
        if (fault != QLatin1String("cancel unpack"))
            return;
        // The direct connection makes the handler run inside the emitting thread. A queued one
        // would reach the job only when that thread handled events again, by which time this small
        // archive could be unpacked.
        connect(
            job, &install::InstallJob::activity, job,
            [job](const QString &text) {
                if (text.startsWith(QLatin1String("Unpacking mame0251")))
                    job->cancel();
            },
            Qt::DirectConnection);
    });
    // Taken apart from the other snapshots because the shortcut may properly change this folder,
    // which the end of the test allows for.
    const QStringList homeBefore = testing::folderTree(m_work.path() + QStringLiteral("/home"), true);
    TrickleBound bound([cancel] { cancel->click(); });
    if (fault == QLatin1String("trickle"))
        bound.start();
    p->widget<QPushButton>(QStringLiteral("butinstallmame"))->click();
    QVERIFY(jobEnded(*p));
    // In the other rows the bound was not started, so this holds for them by itself.
    QVERIFY2(!bound.reached(), "the low-speed limit did not end the trickle; the bound cancelled it");

    // Cancel has to be off again whichever way the job ended, or was refused.
    QVERIFY(!cancel->isEnabled());
    QVERIFY2(p->dialogs.problems().isEmpty(), qPrintable(p->dialogs.problems().join('\n')));
    const QStringList lines = statusLines(*p);
    // The line is checked at its beginning and for a piece within it, as the words between may
    // hold temporary paths or system messages.
    QVERIFY2(lines.last().startsWith(lastLine) && lines.last().contains(lineHas), qPrintable(lines.join('\n')));
    // One box for the question, except in the two rows refused before it, and one more when the
    // row names a title. The 404 row therefore expects two, the cancelled row one, the row without
    // a release none.
    const int boxes = fault == QLatin1String("no release") || fault == QLatin1String("dots") ? 0 : 1;
    QCOMPARE(p->dialogs.boxes.size(), boxes + (boxTitle.isEmpty() ? 0 : 1));
    if (!boxTitle.isEmpty()) {
        QCOMPARE(p->dialogs.boxes.last().title, boxTitle);
        // An "Error!" box repeats the last status line word for word. The "Critical Error!" boxes
        // have a text of their own, which is not compared.
        if (boxTitle == QLatin1String("Error!"))
            QCOMPARE(p->dialogs.boxes.last().text, lines.last());
    }
    // The bar goes back to 0 after a stop. The two rows refused before the question are left out,
    // as last() needs at least one recorded value.
    if (boxes)
        QCOMPARE(p->installProgress.last(), 0);
    for (const auto &box : p->dialogs.boxes)
        QVERIFY2(box.text.size() < 1000, "a long name is shortened in a box");
    if (fault == QLatin1String("trailer"))
        QVERIFY2(!QFileInfo::exists(e), "a damaged release leaves nothing that passes for installed");

    // Nothing changed outside the install folder: settings, program folder (temp included), the rest.
    QCOMPARE(p->readFile(QStringLiteral("brambix.xml")), settingsBefore);
    // The tree includes the temp folder, so a partial download or a support file still waiting for
    // its move is found here. That is what the failure at the second Pascal disk is about.
    QCOMPARE(testing::folderTree(p->path(), true), programBefore);
    QCOMPARE(testing::folderTree(outside, true), outsideBefore);
    // The shortcut step comes before TIImageTool's; nothing else reaches the home folder.
    QStringList homeAfter = testing::folderTree(m_work.path() + QStringLiteral("/home"), true);
    // An entry of the tree reads as the path, an equals sign and what describes the file. The sign
    // at the end of the prefix keeps files with a longer name out.
    const auto shortcutFile = [](const QString &path) {
        return path.startsWith(QLatin1String("Desktop/Brambixv4.desktop="));
    };
    // The stop at tiimagetool is the one that comes after the shortcut was made, so that row
    // expects one file and the others none. The entry is then taken out, and the rest of the home
    // folder must be unchanged.
    const auto made = std::count_if(homeAfter.begin(), homeAfter.end(), shortcutFile);
    homeAfter.erase(std::remove_if(homeAfter.begin(), homeAfter.end(), shortcutFile), homeAfter.end());
    QCOMPARE(made, fault == QLatin1String("link tiimagetool") ? 1 : 0);
    QCOMPARE(homeAfter, homeBefore);
    const QString realE = QFileInfo(e).canonicalFilePath();
    for (const testing::FakeProcesses::Call &call : p->processes.callsNow()) {
        // The calls read "chmod -R +x folder", which puts the folder at index 2. The canonical
        // path follows symbolic links, so a chmod aimed at a link in the emulator folder shows up
        // as the folder the link leads to.
        const QString folder = QFileInfo(call.spec.arguments.value(2)).canonicalFilePath();
        if (call.spec.program == QLatin1String("chmod"))
            QVERIFY2(folder.startsWith(realE + QLatin1Char('/')), qPrintable(call.spec.arguments.join(' ')));
    }
    // Stops before the ROMs must not leave them behind, and stops after them must not take them
    // away: what was installed properly stays.
    QCOMPARE(QFile::exists(e + QStringLiteral("roms/ti99_4a.zip")), supportFiles);
    if (fault == QLatin1String("cc fails"))
        QVERIFY(!QFile::exists(e + QStringLiteral("mame.ini")));
    // The user can correct the cause and try again without restarting the program.
    QVERIFY(p->widget<QPushButton>(QStringLiteral("butinstallmame"))->isEnabled());
    QVERIFY(p->widget<QPushButton>(QStringLiteral("btngetmamever"))->isEnabled());
}

void TestInstallMirror::otherPlatforms_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QString>("processor");
    QTest::addColumn<QString>("release");  // the listing's only archive
    QTest::addColumn<QString>("emulator"); // E below the install folder
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QStringList>("chmods"); // folders made executable, below the install folder
    // "HOME/" stands for the home folder and "P/" for the program folder; both are known only once
    // the test runs.
    QTest::addColumn<QString>("shortcut");   // the file the shortcut step writes: HOME/... or P/...

    // The emulator folder is named after the archive without its ending. Nothing needs to be made
    // executable here, so no chmod may be started.
    QTest::newRow("Windows") << "Windows"
                             << "AMD64"
                             << "Intel64 Family 6"
                             << "mame0251b_64bit.zip"
                             << "mame0251b_64bit/"
                             << "mame.exe" << QStringList() << "HOME/Desktop/Brambixv4.lnk";
    // Only the release's folder is made executable: a sibling install beside it keeps its modes.
    QTest::newRow("macOS: one level deeper, release folder executable")
        << "Darwin"
        << "x86_64"
        << "x86_64"
        << "mame0251-mac.zip"
        << "mame0251-mac/mame0251-arm64/"
        << "mame"
        << QStringList{QStringLiteral("mame0251-mac"), QStringLiteral("mame0251-mac/mame0251-arm64/tiimagetool")}
        << "P/bxlaunch.sh";
    // The system is Linux as in the complete installation; the processor alone leads to the
    // listing for the Raspberry Pi.
    QTest::newRow("Raspberry Pi") << "Linux"
                                  << "armv7l"
                                  << "armv7l"
                                  << "mame0251-pi.tar.gz"
                                  << "mame0251-pi/"
                                  << "mame" << QStringList{QStringLiteral("mame0251-pi/tiimagetool")}
                                  << "HOME/Desktop/Brambixv4.desktop";
}

void TestInstallMirror::otherPlatforms() {
    QFETCH(QString, system);
    QFETCH(QString, machine);
    QFETCH(QString, processor);
    QFETCH(QString, release);
    QFETCH(QString, emulator);
    QFETCH(QString, executable);
    QFETCH(QStringList, chmods);
    QFETCH(QString, shortcut);

    // program() cannot be used here: the system, machine and processor have to be set before
    // start(). The rest of the set-up is the same.
    auto p = std::make_unique<TestProgram>();
    p->host.system = system;
    p->host.machine = machine;
    p->host.processor = processor;
    p->services.network = &install::realNetwork();
    p->processes.forward = host::realServices().processes;
    p->writeFile(QStringLiteral("mameurls.xml"), urlIndex(m_mirror->httpsUrl()));
    p->start();
    p->showTab(QStringLiteral("tabInstall"));
    const QString install = m_work.path() + QStringLiteral("/install");
    const QString e = install + QLatin1Char('/') + emulator;
    p->widget<QPushButton>(QStringLiteral("btngetmamever"))->click();
    QVERIFY(jobEnded(*p));
    auto *combo = p->widget<QComboBox>(QStringLiteral("combomverselect"));
    QCOMPARE(combo->count(), 1);
    // The entry is the bare file name. For the Raspberry Pi the link reads
    // "builds/mame0251-pi.tar.gz?download=1#top", so the folder, the query and the part after "#"
    // must all be gone from the name while the file is still found.
    QCOMPARE(combo->currentText(), release);
    p->dialogs.fileAnswers << install;
    p->widget<QPushButton>(QStringLiteral("butmameinstalldir"))->click();
    p->dialogs.answers << QMessageBox::No;
    p->widget<QPushButton>(QStringLiteral("butinstallmame"))->click();
    QVERIFY(jobEnded(*p));

    QVERIFY2(p->dialogs.problems().isEmpty(), qPrintable(p->dialogs.problems().join('\n')));
    QCOMPARE(statusLines(*p).last(), QStringLiteral("Installation/Setup Complete!"));
    QCOMPARE(p->installProgress, fullProgress());
    // The same layout for each platform, with its own emulator folder and executable in front. For
    // macOS the folder includes the one inside the archive.
    const host::Settings settings{e,
                                  e,
                                  e + executable,
                                  e + QStringLiteral("tiimagetool/"),
                                  e + QStringLiteral("carts"),
                                  e + QStringLiteral("disks"),
                                  QStringLiteral("SCRLOCK")};
    QCOMPARE(p->readFile(QStringLiteral("brambix.xml")), host::settingsFileText(settings));
    QCOMPARE(testing::readTestFile(e + QStringLiteral("roms/ti99_4a.zip")), QByteArray("rom"));
    QVERIFY(testing::readTestFile(e + QStringLiteral("mame.ini")).contains("rompath                   roms;carts"));

    // Only chmod calls are kept; the configuration run is recorded among the calls as well.
    QStringList chmodded;
    for (const testing::FakeProcesses::Call &call : p->processes.callsNow()) {
        if (call.spec.program == QLatin1String("chmod")) {
            QCOMPARE(call.spec.arguments.mid(0, 2), (QStringList{QStringLiteral("-R"), QStringLiteral("+x")}));
            // Paths are compared relative to the install folder, as it is a temporary one. "."
            // would mean the install folder itself and becomes an empty text, which no row
            // expects: making that folder executable would reach other installations in it.
            const QString folder = QDir(install).relativeFilePath(call.spec.arguments.value(2));
            chmodded << (folder == QLatin1String(".") ? QString() : folder);
        }
    }
    QCOMPARE(chmodded, chmods);

    // The mark goes but its slash stays: "HOME/Desktop/Brambixv4.lnk" without its first four
    // characters is "/Desktop/Brambixv4.lnk", and "P/bxlaunch.sh" without its first is
    // "/bxlaunch.sh".
    QString made = shortcut;
    // Only the leading mark is replaced: a temporary folder's name may hold "P/" or "HOME" itself.
    if (made.startsWith(QLatin1String("HOME/")))
        made = m_work.path() + QStringLiteral("/home") + made.mid(4);
    else if (made.startsWith(QLatin1String("P/")))
        made = p->path() + made.mid(1);
    QVERIFY2(QFile::exists(made), qPrintable(made));
    // On Windows there is also a batch file in the program folder. The path is quoted, so that a
    // folder name with a space still starts the program.
    if (system == QLatin1String("Windows"))
        QCOMPARE(testing::readTestFile(p->path(QStringLiteral("Brambixv4.bat"))),
                 QByteArray("\"") + p->path().toUtf8() + "/brambix.exe\"");
}

void TestInstallMirror::transfers_data() {
    QTest::addColumn<QString>("fault");  // https_mirror.py's fault for the file; "redirect": to plain HTTP
    QTest::addColumn<QString>("sha256"); // "right", "wrong" or none
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<QString>("disk");     // "full": the temp folder is a 64 KiB file system
    QTest::addColumn<bool>("cancel");      // Cancel is pressed once the transfer is under way
    QTest::addColumn<QString>("errorHas"); // empty: the file arrives whole

    // The program's own limit, far above the size of this test's file, so that it plays no part
    // except in the row that sets its own.
    const qint64 any = install::kMaxDownloadBytes;
    QTest::newRow("gzip-encoded file is stored decoded") << "gzip"
                                                         << "" << any << "" << false << "";
    QTest::newRow("right SHA-256") << ""
                                   << "right" << any << "" << false << "";
    QTest::newRow("wrong SHA-256") << ""
                                   << "wrong" << any << "" << false << "the URL index expects";
    // The checksum given is right for the whole file. The shortened copy is refused because of it,
    // since the reply itself shows no error.
    QTest::newRow("cut short without a length: its SHA-256 tells")
        << "cut"
        << "right" << any << "" << false << "the download is damaged";
    QTest::newRow("chunked body cut short") << "cut-chunked"
                                            << "" << any << "" << false << "ended before";
    // The first request is made over HTTPS and answered with a plain HTTP address. Following it
    // would give up the protection of the first, even though the same file is there.
    QTest::newRow("redirect to plain HTTP") << "redirect"
                                            << "" << any << "" << false << "only HTTPS";
    QTest::newRow("trickle") << "trickle"
                             << "" << any << "" << false << "slower than 1024 bytes per second";
    // 1000 bytes against a file of 200 KiB: the transfer must stop at the limit instead of storing
    // the rest.
    QTest::newRow("larger than allowed") << ""
                                         << "" << qint64(1000) << "" << false << "larger than 1000 bytes";
    QTest::newRow("not found") << "missing"
                               << "" << any << "" << false << "status 404";
    QTest::newRow("full disk") << ""
                               << "" << any << "full" << false << "No space left on device";
    // The server goes quiet, so nothing but the cancel flag is meant to end this row.
    QTest::newRow("cancelled") << "stall"
                               << "" << any << "" << true << "cancelled";
}

void TestInstallMirror::transfers() {
    QFETCH(QString, fault);
    QFETCH(QString, sha256);
    QFETCH(qint64, maxBytes);
    QFETCH(QString, disk);
    QFETCH(bool, cancel);
    QFETCH(QString, errorHas);

    // 200 KiB that do not compress: more than the small disk holds.
    const QString name = QStringLiteral("support/big.bin");
    QByteArray content;
    // Blocks of 32 hash bytes, each made from the length so far, 0, 32, 64 and on, until there are
    // 204800 bytes or 6400 blocks. The content is the same in each run, and a part that is lost or
    // moved changes it.
    while (content.size() < 200 << 10)
        content += QCryptographicHash::hash(QByteArray::number(content.size()), QCryptographicHash::Sha256);
    QVERIFY(testing::writeTestFile(m_site + QLatin1Char('/') + name, content));
    // The file was just written for all rows; here it is removed again. The redirect's marker also
    // carries the target address after a space.
    if (fault == QLatin1String("missing"))
        QVERIFY(QFile::remove(m_site + QLatin1Char('/') + name));
    else if (fault == QLatin1String("redirect"))
        QVERIFY(serveWithFault(m_site, name, "redirect " + m_mirror->httpUrl(name).toUtf8()));
    else if (!fault.isEmpty())
        QVERIFY(serveWithFault(m_site, name, fault.toUtf8()));

    const QString temp = m_work.path() + QStringLiteral("/temp");
    QVERIFY(QDir().mkpath(temp));
    bool mounted = false;
    if (disk == QLatin1String("full")) {
        // Mounting needs root, and the check comes first so that mount is not even tried without
        // it. `mounted` is true only if mount itself reported success.
        mounted = geteuid() == 0 &&
                  QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", temp}) == 0;
        if (!mounted)
            QSKIP("needs root to mount a 64 KiB tmpfs (as CI runs)");
    }
    // Runs at every way out of the function, a failed check included, so the mount does not stay
    // on the machine. With -l it is detached even while a file in it is still open.
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), temp});
    });
    const QString target = temp + QStringLiteral("/big.bin");
    // An older file is in place for every row. A failed download must leave it as it was, and a
    // good one must replace it.
    QVERIFY(testing::writeTestFile(target, "old"));

    install::Options options;
    options.maxBytes = maxBytes;
    // Applies to each row but matters for the trickle alone: the other replies either arrive at
    // once or are ended by something else well before.
    options.lowSpeedSecs = 2;
    if (sha256 == QLatin1String("right"))
        options.sha256 = QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
    if (sha256 == QLatin1String("wrong"))
        options.sha256 = QByteArray(64, '0');
    // Set on one thread and read by the transfer on another, hence atomic. It is a local variable
    // whose address is handed out, which works because runAway() returns only after the transfer
    // has ended.
    std::atomic<bool> pressed{false};
    options.cancel = &pressed;
    // Raised at the first report of progress, so the cancellation meets a transfer that is already
    // under way and not one that has yet to start.
    if (cancel)
        options.progress = [&pressed](qint64, qint64) { pressed = true; };
    TrickleBound bound([&pressed] { pressed = true; });
    if (fault == QLatin1String("trickle"))
        bound.start();
    install::Reply reply;
    // The transfer blocks its thread. On this one it would keep the bound's timer from firing, and
    // a trickle could not be stopped.
    runAway([&] { reply = install::realNetwork().download(m_mirror->httpsUrl(name), target, options); });
    QVERIFY2(!bound.reached(), "the low-speed limit did not end the trickle; the bound cancelled it");

    // Apart from the row that cancels, `cancelled` must be false: a reply ended by a limit or an
    // error is not to be taken for the user's wish.
    QCOMPARE(reply.cancelled, cancel);
    if (errorHas.isEmpty()) {
        QVERIFY2(reply.ok, qPrintable(reply.error));
        QVERIFY(testing::readTestFile(target) == content);
    } else {
        QVERIFY(!reply.ok);
        QVERIFY2(reply.error.contains(errorHas), qPrintable(reply.error));
        // The old content is still there, so the new file takes its place only when it is complete
        // and checked, and is not written over it piece by piece.
        QCOMPARE(testing::readTestFile(target), QByteArray("old"));
    }
    // No partial file is left beside it.
    QCOMPARE(QDir(temp).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("big.bin")});
}

void TestInstallMirror::trustedAuthorities() {
    // The "system" authority stands in for the system's bundle; BRAMBIX_CA_FILE adds the test CA to it.
    const std::unique_ptr<install::Network> network = install::curlNetwork(m_certs->systemCaFile());
    const QString page = QStringLiteral("linux/index.html");
    const QString notPem = m_work.path() + QStringLiteral("/notpem.txt");
    QVERIFY(testing::writeTestFile(notPem, "no certificates here"));
    // The rows combine both authorities with and without the extra bundle. The first two prove
    // that the bundle is added and does not replace the system's; the fourth shows that the test
    // CA is unknown without it. A bundle without certificates is an error even for a server the
    // system would trust.
    const struct {
        QString extra;
        const testing::HttpsMirror *mirror;
        QString errorHas; // empty: fetched
    } rows[] = {
        {m_certs->caFile(), m_systemSigned.get(), QString()},
        {m_certs->caFile(), m_mirror.get(), QString()},
        {QString(), m_systemSigned.get(), QString()},
        {QString(), m_mirror.get(), QStringLiteral("not signed by a trusted authority")},
        {notPem, m_systemSigned.get(), QStringLiteral("holds no certificates")},
    };
    for (const auto &row : rows) {
        // An empty value counts as no extra bundle, unlike a path to an empty file, which is an
        // error.
        testing::ScopedEnv env("BRAMBIX_CA_FILE", row.extra.toUtf8());
        const install::Reply reply = network->get(row.mirror->httpsUrl(page), install::Options());
        // The row without an expected error must succeed. This check is needed beside the next
        // one, because every text contains an empty one.
        QCOMPARE(reply.ok, row.errorHas.isEmpty());
        QVERIFY2(reply.error.contains(row.errorHas), qPrintable(reply.error));
    }
}

void TestInstallMirror::listingEncodedOrCancelled() {
    const QStringList releases = {QStringLiteral("mame0250.tar.gz"), QStringLiteral("mame0251.tar.gz")};
    // The first pass has to read an encoded page, the second is ended by Cancel. The second marker
    // overwrites the first, as both belong to the same file.
    for (const QByteArray &fault : {QByteArray("gzip"), QByteArray("stall")}) {
        QVERIFY(serveWithFault(m_site, QStringLiteral("linux/index.html"), fault));
        auto p = program(urlIndex(m_mirror->httpsUrl()));
        auto *cancel = p->widget<QPushButton>(QStringLiteral("installcancel"));
        QTimer press;
        // Cancel is enabled only while a job runs, so this waits for the job itself and does not
        // depend on a message in the status pane.
        connect(&press, &QTimer::timeout, cancel, [&] {
            if (cancel->isEnabled()) {
                press.stop();
                cancel->click();
            }
        });
        if (fault == "stall")
            press.start(50);
        p->widget<QPushButton>(QStringLiteral("btngetmamever"))->click();
        QVERIFY(jobEnded(*p));
        auto *combo = p->widget<QComboBox>(QStringLiteral("combomverselect"));
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // A cancelled listing leaves an empty list, and the next check wants no box: the user
        // knows why it stopped.
        QCOMPARE(items, fault == "gzip" ? releases : QStringList());
        QVERIFY(p->dialogs.boxes.isEmpty());
        QVERIFY(p->widget<QPushButton>(QStringLiteral("btngetmamever"))->isEnabled());
        QVERIFY(!cancel->isEnabled());
    }
}

void TestInstallMirror::bigListingParsedOffTheWindowThread() {
    // Just under the 16 MiB a listing may be: notes by the hundred thousand, two releases.
    QByteArray page = "<html><body>";
    // Stops 4096 bytes short of 16 MiB. One more link can overshoot that by a few dozen bytes and
    // the two releases follow, and the page still stays under the limit.
    for (int i = 0; page.size() < (16 << 20) - 4096; ++i)
        page += "<a href=\"notes/r" + QByteArray::number(i) + ".txt\">r</a>\n";
    page += "<a href=\"mame0250.tar.gz\">0.250</a><a href=\"mame0251.tar.gz\">0.251</a></body></html>";
    QVERIFY(testing::writeTestFile(m_site + QStringLiteral("/big/index.html"), page));
    // Only the LINUX folder is changed; it now points to the big page.
    auto p = program(urlIndex(m_mirror->httpsUrl(), {{QStringLiteral("LINUX"), m_mirror->httpsUrl("big/")}}));
    // Posted once the parse is about to start: handled before the click returns only if the window's events
    // keep running while the page is parsed.
    bool turned = false, parsing = false;
    connect(p->window->statusBar(), &QStatusBar::messageChanged, this, [&](const QString &message) {
        if (!message.startsWith(QLatin1String("Reading the release listing")))
            return;
        // Tells a page that was never announced from a window that stood still. Without it a
        // reworded message would look like a blocked event loop.
        parsing = true;
        // The queued call is handled the next time the event loop of this thread turns, which must
        // happen while the page is still being read.
        QMetaObject::invokeMethod(
            this, [&turned] { turned = true; }, Qt::QueuedConnection);
    });
    p->widget<QPushButton>(QStringLiteral("btngetmamever"))->click();
    QVERIFY(jobEnded(*p));
    QVERIFY(parsing);
    QVERIFY2(turned, "the window's events stood still while the listing was parsed");
    auto *combo = p->widget<QComboBox>(QStringLiteral("combomverselect"));
    QCOMPARE(combo->count(), 2);
    QVERIFY(p->dialogs.boxes.isEmpty());
}

void TestInstallMirror::bigListingOffersItsLastReleases() {
    // Just under the 16 MiB a listing may be, every link a release: far more than a list can show.
    QByteArray page = "<html><body>";
    int total = 0;
    // `total` is both the number of links and the number in the next name, so the page ends with
    // "mame<total-1>.tar.gz". The tests below count back from there.
    for (; page.size() < (16 << 20) - 4096; ++total)
        page += "<a href=\"mame" + QByteArray::number(total) + ".tar.gz\">r</a>\n";
    page += "</body></html>";
    QVERIFY(testing::writeTestFile(m_site + QStringLiteral("/big/index.html"), page));
    auto p = program(urlIndex(m_mirror->httpsUrl(), {{QStringLiteral("LINUX"), m_mirror->httpsUrl("big/")}}));
    // The longest time the window's events stood still, from the press to the filled list.
    testing::LoopWatch watch;
    // Started just before the press, so that the click, the parsing and the filling of the list
    // are all inside the measured time.
    watch.start();
    p->widget<QPushButton>(QStringLiteral("btngetmamever"))->click();
    QVERIFY(jobEnded(*p));
    const qint64 longest = watch.stop();
    QVERIFY2(longest < 4000, qPrintable(QStringLiteral("the window stood still for %1 ms").arg(longest)));
    auto *combo = p->widget<QComboBox>(QStringLiteral("combomverselect"));
    const int shown = install::kMostListed;
    QCOMPARE(combo->count(), shown);
    // The list keeps the end of the page. With 10 links and room for 3 it would begin at number 7
    // and end at 9, the selected one.
    QCOMPARE(combo->itemText(0), QStringLiteral("mame%1.tar.gz").arg(total - shown));
    QCOMPARE(combo->currentIndex(), shown - 1);
    // The entry also carries its full address, which must belong to the same release as the text
    // after the front of the list was cut off.
    QCOMPARE(combo->currentData().toString(), m_mirror->httpsUrl(QStringLiteral("big/mame%1.tar.gz").arg(total - 1)));
    // The user is told that the list is not complete: one line with the number found, grouped in
    // the way of the locale, and the number shown.
    const QStringList note = statusLines(*p).filter(QStringLiteral("releases"));
    QCOMPARE(note.size(), 1);
    QVERIFY2(note[0].contains(QLocale().toString(total)) && note[0].contains(QString::number(shown)),
             qPrintable(note[0]));
    QVERIFY(p->dialogs.boxes.isEmpty());
}

void TestInstallMirror::configurationRunOffTheWindowThread() {
    // The stand-in's -cc waits for the window's answer; given up, it fails the installation.
    const WindowAnswer answer(m_work.path());
    // The waiting lines stand inside an "if" of their own for "-cc" and run before the script's
    // normal part. When the answer never comes they end the script with status 4, which the
    // installer must report as a failed run.
    auto p = readyToInstall("if [ \"$1\" = \"-cc\" ]; then\n" + answer.lines() + "fi\n");
    QVERIFY(p);
    p->widget<QPushButton>(QStringLiteral("butinstallmame"))->click();
    QVERIFY(jobEnded(*p));
    QVERIFY2(answer.answered(), "the window's timer never ran while -cc did");
    QVERIFY2(p->dialogs.problems().isEmpty(), qPrintable(p->dialogs.problems().join('\n')));
    QCOMPARE(statusLines(*p).last(), QStringLiteral("Installation/Setup Complete!"));
}

void TestInstallMirror::configurationRunEndsAtCancel() {
    // The stand-in's -cc hangs in a child of its own, as a wrapper that does not exec would; Cancel is pressed
    // once it has started.
    const QString started = m_work.path() + QStringLiteral("/started");
    // "$$" is the script and "$!" its sleeping child. The two numbers are written under another
    // name and then moved, so the test, which watches for the final name, cannot read a
    // half-written file. "wait" keeps the script alive as long as its child.
    const QByteArray hang = "if [ \"$1\" = \"-cc\" ]; then\n  sleep 600 &\n  echo \"$$ $!\" > '" + started.toUtf8() +
                            ".part'\n  mv '" + started.toUtf8() + ".part' '" + started.toUtf8() + "'\n  wait\nfi\n";
    auto p = readyToInstall(hang);
    QVERIFY(p);
    auto *cancel = p->widget<QPushButton>(QStringLiteral("installcancel"));
    QStringList pids; // the stand-in's, which leads its process group, and its child's
    QTimer press;
    // The numbers are read once; after that the timer's later ticks return at the first condition,
    // so Cancel is pressed once as well.
    connect(&press, &QTimer::timeout, this, [&] {
        if (!pids.isEmpty() || !QFile::exists(started))
            return;
        pids = QString::fromLatin1(testing::readTestFile(started)).simplified().split(QLatin1Char(' '));
        cancel->click();
    });
    press.start(20);
    // Far above what Cancel needs; without it the run would hang for its two minutes. Ends the group itself.
    bool guarded = false;
    QTimer guard;
    guard.setSingleShot(true);
    // A negative number addresses the whole process group, which also ends the child. The signal
    // is sent only when both numbers were read, as a bad first entry would turn into 0 and strike
    // the test's own group.
    connect(&guard, &QTimer::timeout, this, [&] {
        guarded = true;
        if (pids.size() == 2)
            ::kill(-pid_t(pids[0].toInt()), SIGKILL);
    });
    guard.start(60000);
    p->widget<QPushButton>(QStringLiteral("butinstallmame"))->click();
    QVERIFY(jobEnded(*p));
    QVERIFY2(!guarded, "Cancel did not end the configuration run");
    // Checked before the entries are used below. It fails if the configuration run never started.
    QCOMPARE(pids.size(), 2);
    QCOMPARE(statusLines(*p).last(), QStringLiteral("Creating the default configuration cancelled."));
    QVERIFY2(p->dialogs.problems().isEmpty(), qPrintable(p->dialogs.problems().join('\n')));
    // The question asked before the installation may be there, an error may not: a cancellation is
    // no fault.
    for (const auto &box : p->dialogs.boxes)
        QVERIFY2(box.icon == gui::Dialogs::Icon::Question, qPrintable(box.text));
    // Gone, or a zombie waiting for whoever adopted it.
    const auto ended = [](const QString &pid) {
        // In /proc the state follows the name in parentheses, so ") Z " marks a zombie. When the
        // file cannot be opened, the process is gone completely.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
    };
    // The end of the processes can come a moment after the job has reported its own, so the check
    // is repeated for up to 10 seconds. Both must go: ending the script alone would leave its
    // child sleeping.
    QTRY_VERIFY_WITH_TIMEOUT(ended(pids[0]) && ended(pids[1]), 10000);
    QVERIFY(cancel->isEnabled() == false);
    QVERIFY(p->widget<QPushButton>(QStringLiteral("butinstallmame"))->isEnabled());
}

void TestInstallMirror::toolsMadeExecutableOffTheWindowThread() {
    // A chmod found first on the search path waits for the window's answer before it does the real work.
    const QString chmod = QStandardPaths::findExecutable(QStringLiteral("chmod"));
    QVERIFY(!chmod.isEmpty());
    const QString bin = m_work.path() + QStringLiteral("/bin");
    const WindowAnswer answer(m_work.path());
    // "exec" with "$@" hands all arguments to the real chmod in place of the script, so the
    // installer sees that program's own status.
    QVERIFY(testing::writeTestFile(bin + QStringLiteral("/chmod"),
                                   "#!/bin/sh\n" + answer.lines() + "exec '" + chmod.toUtf8() + "' \"$@\"\n"));
    // The script needs its execute bit, or the search along PATH would pass it over and take the
    // real chmod, and nothing would be tested.
    QVERIFY(QFile::setPermissions(bin + QStringLiteral("/chmod"), QFileDevice::ExeOwner | QFileDevice::ReadOwner));
    // The new folder goes in front and the old path stays behind it, since the scripts still need
    // programs such as sleep.
    testing::ScopedEnv path("PATH", bin.toUtf8() + ':' + qgetenv("PATH"));
    auto p = readyToInstall(QByteArray());
    QVERIFY(p);
    p->widget<QPushButton>(QStringLiteral("butinstallmame"))->click();
    QVERIFY(jobEnded(*p));
    // A chmod that gave up is said as a folder not made executable; the timer may answer later.
    const QStringList lines = statusLines(*p);
    QVERIFY2(lines.filter(QStringLiteral("executable")).isEmpty(), "the window's timer never ran while chmod did");
    QVERIFY(answer.answered());
    QVERIFY2(p->dialogs.problems().isEmpty(), qPrintable(p->dialogs.problems().join('\n')));
    QCOMPARE(lines.last(), QStringLiteral("Installation/Setup Complete!"));
}

void TestInstallMirror::stalePartialDownloadsGoAtStartUp() {
    auto p = std::make_unique<TestProgram>();
    // The names have the form of real partial downloads: a dot, the file's name, a mark and
    // ".part". The two files differ for the clean-up in nothing but their age.
    const QString killed = QStringLiteral("temp/.roms.zip.5c1d.part"),
                  live = QStringLiteral("temp/.carts.tar.gz.77.part");
    QVERIFY(p->writeFile(killed, "half") && p->writeFile(live, "half"));
    QFile old(p->path(killed));
    QVERIFY(old.open(QIODevice::ReadWrite));
    // The time is moved back one hour. The file has to be open for that and is closed before the
    // program starts.
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    old.close();
    p->start();
    // The clean-up need not be done when start() returns, so the test keeps looking for up to 30
    // seconds while events are handled.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(p->path(killed)), 30000);
    QVERIFY2(QFile::exists(p->path(live)), "a download written lately may be another window's");
}

void TestInstallMirror::internetProbe_data() {
    QTest::addColumn<QString>("probe");   // "trickle", "stall", "closed" or "page"
    QTest::addColumn<bool>("cancelled");  // Cancel raised before the probe
    QTest::addColumn<QString>("problem"); // empty: online

    // "page" is the one row without a problem. The others cover a reply that is too slow, one that
    // stops, no listener at all, and a cancellation.
    QTest::newRow("a page") << "page" << false << "";
    QTest::newRow("a byte every half second") << "trickle" << false << "within 1 seconds";
    QTest::newRow("headers, then nothing") << "stall" << false << "1 seconds"; // idle or overall: both 1 s
    QTest::newRow("nothing listens") << "closed" << false << "cannot connect";
    // Combined with the trickle, so the probe would last its full second; the flag has to end it
    // with its own message and not with the one about time.
    QTest::newRow("cancelled") << "trickle" << true << "cancelled";
}

void TestInstallMirror::internetProbe() {
    QFETCH(QString, probe);
    QFETCH(bool, cancelled);
    QFETCH(QString, problem);

    // The file is written for every row, so that the faults apply to a page that exists and the
    // plain row gets an answer.
    QVERIFY(testing::writeTestFile(m_site + QStringLiteral("/probe.txt"), "online"));
    if (probe == QLatin1String("trickle") || probe == QLatin1String("stall"))
        QVERIFY(serveWithFault(m_site, QStringLiteral("probe.txt"), probe.toUtf8()));
    testing::ScopedEnv env("BRAMBIX_PROBE_URL", probe == QLatin1String("closed")
                                                    ? testing::closedPortUrl().toUtf8()
                                                    : m_mirror->httpUrl(QStringLiteral("probe.txt")).toUtf8());
    std::atomic_bool cancel{cancelled};
    // Far above the probe's second; a probe without its own limit trickles on for a minute.
    TrickleBound bound([&cancel] { cancel = true; }, 20000);
    bound.start();
    QString found;
    // The probe blocks its thread, so it runs on another one, and the bound's timer can still fire
    // on this one.
    runAway([&] { found = install::internetProblem(install::realNetwork(), &cancel); });
    QVERIFY2(!bound.reached(), "the probe outlived its second; the bound cancelled it");
    // The first half is needed for the online row: its expected text is empty, and every message
    // contains that, so an error would go unnoticed.
    QVERIFY2(found.isEmpty() == problem.isEmpty() && found.contains(problem), qPrintable(found));
}

void TestInstallMirror::updateShortcutFromAnyField() {
    // With no location configured, triggering the action gives its box without any transfer. Each
    // key press therefore has a result that can be counted at once.
    testing::ScopedEnv env("BRAMBIX_INDEX_URL", "");
    auto p = program(urlIndex(m_mirror->httpsUrl()));
    p->window->activateWindow();
    // Shortcuts and keyboard focus need an active window; without this wait the keys could be sent
    // before it is one.
    QVERIFY(QTest::qWaitForWindowActive(p->window.get()));
    auto *update = p->window->findChild<QAction *>(QStringLiteral("actionUpdateUrlFile"));
    // Ctrl+U as shipped; and Ctrl+A, which a line edit claims on every platform (select all), as Ctrl+U
    // (delete to the start of the line) is claimed where the X11 key bindings apply.
    for (const Qt::Key key : {Qt::Key_U, Qt::Key_A}) {
        update->setShortcut(QKeySequence(int(Qt::CTRL) | key));
        for (const char *field : {"lineEditMameInstallDir", "lineEditmmdir"}) {
            auto *edit = p->widget<QLineEdit>(QLatin1String(field));
            // A known text in the field. If the line edit kept Ctrl+U for itself, the text would
            // be gone and no box would appear.
            edit->setText(QStringLiteral("kept"));
            edit->setFocus();
            // Emptied before each key, so that the count of one below belongs to this press alone.
            p->dialogs.clear();
            QTest::keyClick(edit, key, Qt::ControlModifier);
            QCOMPARE(p->dialogs.boxes.size(), 1);
            QVERIFY(p->dialogs.boxes[0].text.startsWith(QLatin1String("No URL index location is configured.")));
            QCOMPARE(edit->text(), QStringLiteral("kept"));
        }
    }
}

void TestInstallMirror::settingsFileWriteFails() {
    // The program folder on a small file system that fills up just before the settings file is written.
    auto p = std::make_unique<TestProgram>();
    // The small file system is mounted over the program folder before a file is written there;
    // everything the program stores later lands in it.
    const bool mounted = geteuid() == 0 && QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=512k",
                                                                                       "tmpfs", p->path()}) == 0;
    if (!mounted)
        QSKIP("needs root to mount a 512 KiB tmpfs (as CI runs)");
    const QString folder = p->path();
    // Declared after the program, so it runs before the program object is destroyed. It uses a
    // copy of the path and does not depend on that object.
    const auto unmount = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder});
    });
    p->services.network = &install::realNetwork();
    p->processes.forward = host::realServices().processes;
    p->writeFile(QStringLiteral("mameurls.xml"), urlIndex(m_mirror->httpsUrl()));
    p->start();
    p->showTab(QStringLiteral("tabInstall"));
    // Read after start(), which writes this file, and kept for the comparison at the end.
    const QByteArray before = p->readFile(QStringLiteral("brambix.xml"));
    QVERIFY(!before.isEmpty());
    auto *status = p->widget<QTextEdit>(QStringLiteral("textstatus"));
    // The handler runs as part of the change to the pane, at the moment the step is announced, and
    // fills the disk before the step itself writes.
    connect(status, &QTextEdit::textChanged, status, [&] {
        if (!status->toPlainText().endsWith(QLatin1String("Updating default Brambix configuration file...")))
            return;
        QFile filler(p->path(QStringLiteral("filler")));
        // The pane can change again while its last line is still this one; the existing file stops
        // a second filling.
        if (filler.exists() || !filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'f');
        // Each block is flushed, so that a full disk is noticed here and not hidden in the buffer.
        // The loop ends at the first block that cannot be written or flushed.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    });
    p->widget<QPushButton>(QStringLiteral("btngetmamever"))->click();
    QVERIFY(jobEnded(*p));
    p->dialogs.fileAnswers << m_work.path() + QStringLiteral("/install");
    p->widget<QPushButton>(QStringLiteral("butmameinstalldir"))->click();
    p->dialogs.answers << QMessageBox::No;
    p->widget<QPushButton>(QStringLiteral("butinstallmame"))->click();
    QVERIFY(jobEnded(*p));

    QVERIFY2(p->dialogs.problems().isEmpty(), qPrintable(p->dialogs.problems().join('\n')));
    const QString last = statusLines(*p).last();
    QVERIFY2(last.startsWith(QStringLiteral("Could not write the settings file %1/brambix.xml:").arg(p->path())),
             qPrintable(last));
    QCOMPARE(p->dialogs.boxes.last().title, QStringLiteral("Error!"));
    QCOMPARE(p->dialogs.boxes.last().text, last);
    // The old settings must be complete after the failure. A program that wrote straight over its
    // file would leave it empty or cut short.
    QCOMPARE(p->readFile(QStringLiteral("brambix.xml")), before);
    QCOMPARE(p->installProgress.last(), 0);
}

void TestInstallMirror::settingsTextTheFileCannotStore() {
    // A folder name with a control character: the emulator installs into it, but no XML file can name it.
    auto p = program(urlIndex(m_mirror->httpsUrl()));
    const QByteArray before = p->readFile(QStringLiteral("brambix.xml"));
    // The literal is split because a hexadecimal escape takes in every digit that follows:
    // "\x01all" in one piece would be the character U+001A and "ll", as "a" is a hexadecimal
    // digit.
    const QString install = m_work.path() + QStringLiteral("/inst\x01"
                                                           "all");
    QVERIFY(QDir().mkpath(install));
    p->widget<QPushButton>(QStringLiteral("btngetmamever"))->click();
    QVERIFY(jobEnded(*p));
    p->dialogs.fileAnswers << install;
    p->widget<QPushButton>(QStringLiteral("butmameinstalldir"))->click();
    p->dialogs.answers << QMessageBox::No;
    p->widget<QPushButton>(QStringLiteral("butinstallmame"))->click();
    QVERIFY(jobEnded(*p));

    QVERIFY2(p->dialogs.problems().isEmpty(), qPrintable(p->dialogs.problems().join('\n')));
    // The message names the field and the character, so the user can see that the folder's name is
    // to blame and not the disk.
    QCOMPARE(statusLines(*p).last(),
             QStringLiteral("Could not write the settings file %1/brambix.xml: the field Emulator folder would hold "
                            "the character U+0001, which the settings file cannot store.")
                 .arg(p->path()));
    QCOMPARE(p->dialogs.boxes.last().title, QStringLiteral("Error!"));
    QCOMPARE(p->readFile(QStringLiteral("brambix.xml")), before);
    // The form keeps its old value too. Showing the new folder there would suggest that it had
    // been stored.
    QCOMPARE(p->widget<QLineEdit>(QStringLiteral("lineEditmmdir"))->text(), QString());
    QCOMPARE(p->installProgress.last(), 0);
}

void TestInstallMirror::windowTurnsWhileDownloadTrickles() {
    // The ROMs trickle until the low-speed limit ends the installation, a few seconds in.
    QVERIFY(serveWithFault(m_site, QStringLiteral("support/roms.zip"), "trickle"));
    auto p = readyToInstall(QByteArray());
    QVERIFY(p);
    // Set after the listing and before the press. Three seconds are enough for the watch to see
    // many turns while the download trickles.
    p->waits.lowSpeedSecs = 3;
    auto *install = p->widget<QPushButton>(QStringLiteral("butinstallmame"));
    auto *cancel = p->widget<QPushButton>(QStringLiteral("installcancel"));
    auto *update = p->window->findChild<QAction *>(QStringLiteral("actionUpdateUrlFile"));
    // The widgets that belong to the installation and must be locked while it runs, so that the
    // release and the folder cannot change under the job.
    const QStringList owned = {QStringLiteral("btngetmamever"), QStringLiteral("combomverselect"),
                               QStringLiteral("lineEditMameInstallDir"), QStringLiteral("butmameinstalldir"),
                               QStringLiteral("butinstallmame")};
    const QString chosen = p->widget<QLineEdit>(QStringLiteral("lineEditMameInstallDir"))->text();

    QStringList enabledMeanwhile;
    bool trickling = false;
    // The callback looks at the window again and again during the installation, so a widget that
    // is unlocked for a short time is caught too. It collects names instead of failing, as a
    // failed check in a callback would not end the test.
    testing::LoopWatch watch([&] {
        if (!p->window->install().installRunning())
            return;
        for (const QString &name : owned) {
            if (p->widget<QWidget>(name)->isEnabled())
                enabledMeanwhile << name;
        }
        if (update->isEnabled())
            enabledMeanwhile << update->objectName();
        if (!cancel->isEnabled())
            enabledMeanwhile << QStringLiteral("installcancel is disabled");
        if (trickling || statusLines(*p).last() != QLatin1String("Downloading System ROMs..."))
            return;
        // Set before the clicks, so they are made once, although the line stays the last one for
        // seconds.
        trickling = true;
        // A second start meanwhile goes nowhere: a chooser would ask an unanswered question, a listing
        // would empty the list, a second installation or update would probe again.
        for (const QString &name : owned) {
            // The list and the line edit are no buttons and are passed over by the cast.
            if (auto *button = qobject_cast<QPushButton *>(p->widget<QWidget>(name)))
                button->click();
        }
        update->trigger();
    });
    QEventLoop loop;
    // jobEnded() does not fit here, as it returns at once when no job runs yet. The press is only
    // made once this loop turns, and the signal ends the loop.
    connect(&p->window->install(), &gui::InstallTab::installFinished, &loop, &QEventLoop::quit);
    TrickleBound bound([cancel] { cancel->click(); });
    bound.start();
    watch.start();
    // Posted so that it happens inside the watched loop. A press made before it would keep its own
    // time out of the measurement.
    QTimer::singleShot(0, install, &QPushButton::click);
    loop.exec();
    const qint64 longest = watch.stop();

    QVERIFY2(!bound.reached(), "the low-speed limit did not end the trickle; the bound cancelled it");
    QVERIFY(trickling);
    // The same widget may have been noted at many turns; the message needs its name once.
    enabledMeanwhile.removeDuplicates();
    QVERIFY2(enabledMeanwhile.isEmpty(), qPrintable(enabledMeanwhile.join(QStringLiteral(", "))));
    // Far above a turn's 10 ms; a window waiting for the trickle would stand still for seconds.
    QVERIFY2(longest < 1000, qPrintable(QStringLiteral("the window stood still for %1 ms").arg(longest)));
    QVERIFY2(p->dialogs.problems().isEmpty(), qPrintable(p->dialogs.problems().join('\n')));
    const QStringList lines = statusLines(*p);
    QVERIFY2(lines.last().startsWith(QLatin1String("Download of roms.zip failed: the transfer was slower than")),
             qPrintable(lines.join('\n')));
    // The probe's line appears a single time, so the clicks made meanwhile did not begin a second
    // installation.
    QCOMPARE(lines.filter(QStringLiteral("Checking for internet connection...")).size(), 1);
    // Had the click on the listing's button worked, the list would have been emptied or filled
    // anew.
    QCOMPARE(p->widget<QComboBox>(QStringLiteral("combomverselect"))->currentText(), QStringLiteral("mame0251.tar.gz"));
    QCOMPARE(p->widget<QLineEdit>(QStringLiteral("lineEditMameInstallDir"))->text(), chosen);
    // Each as it was before the press.
    for (const QString &name : owned)
        QVERIFY2(p->widget<QWidget>(name)->isEnabled(), qPrintable(name));
    QVERIFY(update->isEnabled());
    QVERIFY(!cancel->isEnabled());
}

namespace {
// Set while Exit is expected to return to the event loop: a program that ends there fails the test.
std::atomic_bool exitMustReturn{false};
} // namespace

void TestInstallMirror::exitDuringInstallation() {
    // If Exit ended the process itself, the test program could finish with status 0 and pass
    // unnoticed. The handler turns that into status 3. _Exit leaves at once, without running
    // further handlers.
    std::atexit([] {
        if (exitMustReturn)
            std::_Exit(3);
    });
    // Without Exit the ROMs would trickle for a minute.
    QVERIFY(serveWithFault(m_site, QStringLiteral("support/roms.zip"), "trickle"));
    auto p = readyToInstall(QByteArray());
    QVERIFY(p);
    auto *exit = p->window->findChild<QAction *>(QStringLiteral("actionExitBrambix"));
    auto *cancel = p->widget<QPushButton>(QStringLiteral("installcancel"));
    QTimer watch;
    // Waits until the download is under way, then stops itself, as the action must be triggered
    // once.
    connect(&watch, &QTimer::timeout, exit, [&] {
        if (statusLines(*p).last() == QLatin1String("Downloading System ROMs...")) {
            watch.stop();
            // Raised immediately before the action, so an end of the process for any earlier
            // reason keeps its own status.
            exitMustReturn = true;
            exit->trigger();
        }
    });
    watch.start(20);
    // If Exit does nothing, the bound ends the trickle after its 90 seconds; reached() then tells
    // the test so.
    TrickleBound bound([cancel] { cancel->click(); });
    bound.start();
    // Posted, because the installation has to start inside the event loop entered below.
    QTimer::singleShot(0, p->widget<QPushButton>(QStringLiteral("butinstallmame")), &QPushButton::click);
    // The program's own loop: Exit ends it with status 0, as main() returns it.
    const int status = QCoreApplication::exec();
    // Lowered before the first check, so that the normal end of the test program is not turned
    // into a failure by the handler.
    exitMustReturn = false;
    QCOMPARE(status, 0);
    QVERIFY2(!bound.reached(), "Exit did not end the event loop; the bound cancelled the trickle");
    // The job is still at work when the loop has ended: Exit did not wait for the download. What
    // ends it is the destruction of the window below.
    QVERIFY(p->window->install().installRunning());
    // The window goes as after main(): the download stops and leaves nothing behind.
    p->window.reset();
    // Checked right after the window is gone, hidden files included. So the window's destruction
    // has to wait until the transfer has stopped and its partial file is removed.
    QCOMPARE(QDir(p->path(QStringLiteral("temp"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// Supplies main() with the application object that widgets need. The moc output is included below
// it because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestInstallMirror)
#include "test_install_mirror.moc"
