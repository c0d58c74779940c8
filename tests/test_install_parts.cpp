// The installer's plain parts: link extraction, the URL index reader, the platform table, unpacking with
// its refusals and limits, the macOS top folder, the "mame.ini" rewrite and the setup steps' guards.
#include "install/archive.h"
#include "install/links.h"
#include "install/network.h"
#include "install/platforms.h"
#include "install/setup_steps.h"
#include "install/url_index.h"
#include "support/https_mirror.h"
#include "support/test_archives.h"
#include "support/test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <filesystem>
#include <utility>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing::TestEntry;

namespace {

const QString kPage = QStringLiteral("https://mirror.example/linux/");

// Entries in short: "a/" a folder, "a -> t" a symbolic link, "a => t" a hard link, else a file holding
// its own name.
QList<TestEntry> entriesOf(const QStringList &specs) {
    // The specs keep their order, since many tests depend on which entry of an archive comes
    // first, such as a link before or after the path that goes through it.
    QList<TestEntry> entries;
    for (const QString &spec : specs) {
        // The two link forms are looked for before the trailing slash, so a link whose target ends
        // in "/" still becomes a link. "pkg/out -> up/.." splits at the first arrow into the path
        // "pkg/out" and the target "up/..", and everything after that arrow belongs to the target.
        if (spec.contains(QLatin1String(" -> ")))
            entries << TestEntry{spec.section(QLatin1String(" -> "), 0, 0),
                                 {},
                                 0777,
                                 TestEntry::Symlink,
                                 spec.section(QLatin1String(" -> "), 1)};
        else if (spec.contains(QLatin1String(" => ")))
            entries << TestEntry{spec.section(QLatin1String(" => "), 0, 0),
                                 {},
                                 0644,
                                 TestEntry::Hardlink,
                                 spec.section(QLatin1String(" => "), 1)};
        else if (spec.endsWith(QLatin1Char('/')))
            entries << TestEntry{spec, {}, 0755, TestEntry::Folder};
        else
            entries << TestEntry{spec, spec.toUtf8()};
    }
    return entries;
}

// Bytes that deflate cannot shrink, so an archive holding them is about as large as its contents.
// The fixed seed makes runs repeatable. It also means that two calls of the same size return the
// same bytes, which still do not compress against each other when they lie further apart than the
// 32 KiB deflate looks back.
QByteArray noise(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(99);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// Paths below the folder that lead outside it when followed; dangling links lead nowhere.
QStringList leadingOutside(const QString &folder, const QStringList &skip = {}) {
    // The root is made canonical too, because the temporary folder may itself be reached through a
    // symbolic link; comparing a canonical path with a plain one would then report paths that are
    // inside.
    const QString root = QFileInfo(folder).canonicalFilePath();
    QStringList outside;
    for (const QString &path : testing::folderTree(folder)) {
        const QString real = QFileInfo(folder + QLatin1Char('/') + path).canonicalFilePath();
        // canonicalFilePath() is empty for a dangling link, which is why an empty result is passed
        // over. The root itself counts as inside, as for "pkg/up -> ..". The slash added to the
        // root keeps a neighbour such as "/t/target2" from passing as something below "/t/target".
        // Paths in skip are links the test put there itself.
        if (!real.isEmpty() && real != root && !real.startsWith(root + QLatin1Char('/')) && !skip.contains(path))
            outside << path;
    }
    return outside;
}

// Permission bits together with setuid, setgid and sticky, as an octal value such as 0644. lstat()
// reads the path itself, so a link left in place of a file is not mistaken for its target. A path
// that cannot be read gives 0, which fails the comparisons made with it here.
unsigned modeOf(const QString &path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

// umask() can only be read by setting it, so it is set to 0 and put back at once. The mask belongs
// to the whole process: call this only while no other thread is creating files. With a umask of
// 022, the 0644 expected by the tests stays 0644; with 077 it becomes 0600.
unsigned currentUmask() {
    const mode_t old = ::umask(0);
    ::umask(old);
    return old;
}

} // namespace

// Qt Test calls the private slots in the order declared, and runs a slot once per row of the table
// filled by the slot of the same name with "_data" added. Each test that touches the disk builds
// its own QTemporaryDir, so no test relies on files left by another. A failing QVERIFY or QCOMPARE
// returns from the function it stands in, so the lines after it may count on what it checked.
class TestInstallParts : public QObject {
    Q_OBJECT

private slots:
    void linkExtraction_data();
    void linkExtraction();
    void errorRichListingParsesInLittleMemory();
    void urlIndexReading_data();
    void urlIndexReading();
    void platformTable();
    void executableLookup();
    void unpackBothFormats();
    void unpackRefusesEntriesOutside_data();
    void unpackRefusesEntriesOutside();
    void unpackFailures();
    void unpackChecksGzipTrailer_data();
    void unpackChecksGzipTrailer();
    void unpackDamagedPublishesNothing_data();
    void unpackDamagedPublishesNothing();
    void unpackOverAnEarlierInstall_data();
    void unpackOverAnEarlierInstall();
    void unpackRemovesStaleStaging();
    void stalePartialDownloads();
    void unpackLinkChains_data();
    void unpackLinkChains();
    void unpackSpecialFiles();
    void unpackLimits_data();
    void unpackLimits();
    void unpackLimitsCountEveryEntry_data();
    void unpackLimitsCountEveryEntry();
    void unpackManySmallTextFiles();
    void unpackCancel();
    void unpackFullDisk();
    void topFolder_data();
    void topFolder();
    void mameConfigRewrite();
    void createFolderLines();
    void stepGuards_data();
    void stepGuards();
    void installedFiles();
};

// Each row is a page, the suffix asked for and the links that must come out. The extension is
// compared as a bare ending without a dot, which decides several of the rows.
void TestInstallParts::linkExtraction_data() {
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QStringList>("names"); // the parts after the last "/", in page order

    QTest::newRow("windows: two zips and a text file")
        << QByteArray("<html><body><a href=\"mame0250b_64bit.zip\">a</a> <a href=\"notes.txt\">n</a>"
                      "<a href=\"mame0251b_64bit.zip\">b</a></body></html>")
        << QStringLiteral("zip")
        << QStringList{QStringLiteral("mame0250b_64bit.zip"), QStringLiteral("mame0251b_64bit.zip")};
    // "bigz" ends in "gz" and so is listed, although it is no archive name; platformTable() shows
    // that unpackFolderName() turns it down later. "zigzag" ends in "ag", the signature in "sig",
    // and "GZ" differs in case.
    QTest::newRow("linux: gz suffix, not .gz.sig, any ...gz")
        << QByteArray("<a href=\"mame0251.tar.gz\">x</a><a href=\"mame0251.tar.gz.sig\">s</a>"
                      "<a href=\"bigz\">b</a><a href=\"zigzag\">no</a><a href=\"mame.GZ\">no</a>")
        << QStringLiteral("gz") << QStringList{QStringLiteral("mame0251.tar.gz"), QStringLiteral("bigz")};
    QTest::newRow("case-sensitive suffix") << QByteArray("<a href=\"A.ZIP\">1</a><a href=\"b.zip\">2</a>")
                                           << QStringLiteral("zip") << QStringList{QStringLiteral("b.zip")};
    QTest::newRow("folder part listed by its last part")
        << QByteArray("<a href=\"releases/0251/mame0251.tar.gz\">r</a><a href=\"/linux/0252/mame0252.tar.gz\">a</a>")
        << QStringLiteral("gz") << QStringList{QStringLiteral("mame0251.tar.gz"), QStringLiteral("mame0252.tar.gz")};
    QTest::newRow("anchor without link target skipped")
        << QByteArray("<a name=\"top\">t</a><a>none</a><a href=\"\">empty</a><a href=\"x.zip\">x</a>")
        << QStringLiteral("zip") << QStringList{QStringLiteral("x.zip")};
    QTest::newRow("entities decoded, nested and in tables")
        << QByteArray("<table><tr><td><div><span><a href=\"a&amp;b.zip\">1</a></span></div></td></tr></table>"
                      "<p><a href='c.zip'>2</a>")
        << QStringLiteral("zip") << QStringList{QStringLiteral("a&b.zip"), QStringLiteral("c.zip")};
    // A second anchor opened inside the first still counts as its own link, and an unquoted target
    // is read up to the ">". "four.zip" is missing from the expected names because the page ends
    // in the middle of its tag, so no anchor ever comes of it.
    QTest::newRow("malformed html")
        << QByteArray("<html><body><p><a href=\"one.zip\">one<a href=\"two.zip\"><b>two</p></a><div><a href=three.zip"
                      ">3</a><a href=\"four.zip")
        << QStringLiteral("zip")
        << QStringList{QStringLiteral("one.zip"), QStringLiteral("two.zip"), QStringLiteral("three.zip")};
    // Comment and script contents are not markup to an HTML parser, so the link-like text in them
    // yields no elements. A search of the raw text for href would find all three names.
    QTest::newRow("links inside comments and scripts are not anchors")
        << QByteArray("<!-- <a href=\"c.zip\">c</a> --><script>document.write('<a href=\"s.zip\">')</script>"
                      "<a href=\"real.zip\">r</a>")
        << QStringLiteral("zip") << QStringList{QStringLiteral("real.zip")};
    QTest::newRow("empty page") << QByteArray() << QStringLiteral("zip") << QStringList();
}

// extractLinks() returns full addresses in page order. The test checks that each lies below kPage
// and then compares only the last parts. They are joined into one string so that a failure prints
// both lists whole instead of just the first difference.
void TestInstallParts::linkExtraction() {
    QFETCH(QByteArray, html);
    QFETCH(QString, extension);
    QFETCH(QStringList, names);
    const QStringList links = install::extractLinks(kPage, html, extension);
    QStringList parts;
    for (const QString &link : links) {
        QVERIFY2(link.startsWith(kPage), qPrintable(link));
        parts << install::lastPart(link);
    }
    QCOMPARE(parts.join(QLatin1Char(',')), names.join(QLatin1Char(',')));
}

// Guards the memory used by lastLinks() on a page with a huge number of parse errors. The page is
// built in this process and parsed in a forked child, and the child's exit status carries the
// measurement back.
void TestInstallParts::errorRichListingParsesInLittleMemory() {
    // A megabyte of stray end tags below deep nesting, every one a parse error; kept, each error held a copy of
    // the open elements: 430 MB, gigabytes at a listing's 16 MiB.
    QByteArray page = "<html><body>" + QByteArray("<div>").repeated(200);
    // Each "</x>" is four bytes, so filling the page up to 1 MiB takes about 262,000 of them. Each
    // closes an element that was never opened and is one more error, met while the 200 nested div
    // elements are still open.
    while (page.size() < (1 << 20))
        page += "</x>";
    // One real link after the stray tags. Finding exactly this one proves that the parser went
    // through the whole page and did not save memory by giving up early.
    page += "<a href=\"mame0251.tar.gz\">0.251</a>";
    // Parsed in a child, whose peak then is this page's alone; it reports the growth in MiB as its status.
    const auto residentMiB = [] {
        QFile statm(QStringLiteral("/proc/self/statm"));
        // The second field of statm is the resident size in pages; multiplied by the page size and
        // shifted by 20 it gives MiB. With 4096-byte pages, 25600 pages are 100 MiB. An unreadable
        // file gives -1, which the child reports as a failure.
        const QList<QByteArray> fields =
            statm.open(QIODevice::ReadOnly) ? statm.readAll().split(' ') : QList<QByteArray>();
        return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) >> 20 : -1;
    };
    // A peak once reached cannot be lowered again within a process, so earlier tests could hide or
    // swell the figure if the page were parsed here.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const long long before = residentMiB();
        const install::Listing listing = install::lastLinks(kPage, page, QStringLiteral("gz"), 10);
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        // On Linux ru_maxrss is in KiB, so dividing by 1024 brings it to the unit of
        // residentMiB(). What the child already held before the parse, including memory shared
        // with the parent, is taken off.
        const long long grown = usage.ru_maxrss / 1024 - before;
        // An exit status has only eight bits, so the growth is held between 0 and 254 and 255 is
        // kept for "not measured or link not found". Without the clamp, a growth of 430 MiB would
        // arrive as 430 - 256 = 174 and pass the check below 200. _exit() leaves without running
        // the exit handlers and flushing the output buffers copied from the parent.
        _exit(before < 0 || listing.total != 1 ? 255 : int(qBound<long long>(0, grown, 254)));
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status, so this has to be checked before WEXITSTATUS
    // is read.
    QVERIFY(WIFEXITED(status));
    QVERIFY2(WEXITSTATUS(status) != 255, "the page's release was not found");
    QVERIFY2(WEXITSTATUS(status) < 200,
             qPrintable(QStringLiteral("the parse grew by %1 MiB").arg(WEXITSTATUS(status))));
}

// The expected pairs are written as NAME=value. A name followed by nothing, such as "WINDOWS=",
// asks for an empty value, which is what the index gives for an element the file does not have.
void TestInstallParts::urlIndexReading_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("expected"); // NAME=value for the listed names

    QByteArray full = "<MAMEURLS>\n";
    QStringList all;
    // The file is generated from urlIndexElements() itself, so a new element name is covered
    // without changing this loop. Each value contains its own name, which makes a mix-up between
    // two elements visible.
    for (const QString &name : install::urlIndexElements()) {
        full += "  <" + name.toUtf8() + ">v-" + name.toUtf8() + "</" + name.toUtf8() + ">\n";
        all << name + QStringLiteral("=v-") + name;
    }
    full += "</MAMEURLS>\n";
    QTest::newRow("all 23 elements") << full << true << all;
    // Spaces and line breaks around a value are part of it and must come through untrimmed, while
    // "&amp;" is decoded as XML requires. OTHER is an unknown name and does not make the file
    // fail.
    QTest::newRow("any root, any order, text unchanged")
        << QByteArray("<?xml version=\"1.0\"?><x><ROMSFILE>  roms 1.zip \n</ROMSFILE><LINUX>https://a/b/</LINUX>"
                      "<OTHER>ignored</OTHER><TITURL>https://t/&amp;/</TITURL></x>")
        << true
        << QStringList{QStringLiteral("ROMSFILE=  roms 1.zip \n"), QStringLiteral("LINUX=https://a/b/"),
                       QStringLiteral("TITURL=https://t/&/"), QStringLiteral("WINDOWS=")};
    // LINUX appears three times: the one inside the group is too deep to count, and of the two
    // directly below the root the first wins.
    QTest::newRow("only direct children of the root")
        << QByteArray("<r><group><LINUX>deep</LINUX></group><LINUX>top</LINUX><LINUX>second</LINUX></r>") << true
        << QStringList{QStringLiteral("LINUX=top")};
    QTest::newRow("not well-formed") << QByteArray("<r><LINUX>x</r>") << false << QStringList();
    QTest::newRow("empty file") << QByteArray() << false << QStringList();
    QTest::newRow("no root element") << QByteArray("<!-- nothing -->") << false << QStringList();
    // A downloaded index must not be able to exhaust the stack.
    const QByteArray open = QByteArray("<a>").repeated(200000), close = QByteArray("</a>").repeated(200000);
    // The text sits 200,000 elements deep inside LINUX and must still become its value, and RPI
    // after it must be read as usual. A reader that calls itself once per level would run out of
    // stack here.
    QTest::newRow("deep nesting") << "<r><LINUX>" + open + "https://x/" + close + "</LINUX><RPI>y</RPI></r>" << true
                                  << QStringList{QStringLiteral("LINUX=https://x/"), QStringLiteral("RPI=y")};
}

// getmameurl() is given a folder and looks for "mameurls.xml" in it. The result and the error must
// agree: an error text is there exactly when reading failed.
void TestInstallParts::urlIndexReading() {
    QFETCH(QByteArray, xml);
    QFETCH(bool, ok);
    QFETCH(QStringList, expected);
    QTemporaryDir program;
    QVERIFY(testing::writeTestFile(program.path() + QStringLiteral("/mameurls.xml"), xml));
    install::UrlIndex index;
    QString error;
    QCOMPARE(install::getmameurl(program.path(), &index, &error), ok);
    QCOMPARE(error.isEmpty(), ok);
    for (const QString &pair : expected) {
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        // The value is everything after the first "=", so a value could contain further "=" signs.
        // Rows that expect a failure list no pairs and skip this loop.
        QCOMPARE(index.value(name), pair.section(QLatin1Char('='), 1));
    }
    QTemporaryDir empty;
    // A folder without the file is a failure as well, even when the index passed in was filled by
    // the read before.
    QVERIFY(!install::getmameurl(empty.path(), &index, &error));
}

// Checks the fixed facts of each platform and how a release's file name becomes the folder it is
// unpacked into. The lookups return pointers, null for an unknown name, so they are tested before
// anything is read through them.
void TestInstallParts::platformTable() {
    const install::Platform *windows = install::platformFor(QStringLiteral("Windows"));
    const install::Platform *linux = install::platformFor(QStringLiteral("Linux"));
    const install::Platform *mac = install::platformFor(QStringLiteral("macos"));
    const install::Platform *rpi = install::platformFor(QStringLiteral("rpi"));
    QVERIFY(windows && linux && mac && rpi);
    QVERIFY(!install::platformFor(QString()));
    // The folder is the install folder plus the archive name without its ending. That ending is
    // ".zip" or the whole ".tar.gz", not just what follows the last dot: "mame0251.tar.gz" gives
    // "mame0251" and not "mame0251.tar".
    QCOMPARE(install::unpackFolder(*windows, QStringLiteral("C:/emu"), QStringLiteral("mame0251b_64bit.zip")),
             QStringLiteral("C:/emu/mame0251b_64bit"));
    QCOMPARE(install::unpackFolder(*linux, QStringLiteral("/opt"), QStringLiteral("mame0251.tar.gz")),
             QStringLiteral("/opt/mame0251"));
    QCOMPARE(install::unpackFolder(*rpi, QStringLiteral("/opt"), QStringLiteral("mame-rpi.tar.gz")),
             QStringLiteral("/opt/mame-rpi"));
    QCOMPARE(install::unpackFolder(*mac, QStringLiteral("/Apps"), QStringLiteral("mame0251.zip")),
             QStringLiteral("/Apps/mame0251"));
    // On macOS the emulator sits one level further down, in the archive's own top folder, which is
    // passed as the last argument. With an empty one, as for Linux, the unpack folder itself is
    // the answer.
    QCOMPARE(install::emulatorFolder(*mac, QStringLiteral("/Apps/mame0251"), QStringLiteral("mame")),
             QStringLiteral("/Apps/mame0251/mame"));
    QCOMPARE(install::emulatorFolder(*linux, QStringLiteral("/opt/mame0251"), QString()),
             QStringLiteral("/opt/mame0251"));
    // Listing and extension are joined so that one comparison checks both. The listing is the name
    // of an element in the URL index, and the extension is the dotless ending that link extraction
    // filters by.
    QCOMPARE(QString::fromLatin1(linux->listing) + linux->extension, QStringLiteral("LINUXgz"));
    QCOMPARE(QString::fromLatin1(windows->listing) + windows->extension, QStringLiteral("WINDOWSzip"));
    QCOMPARE(QString::fromLatin1(mac->listing) + mac->extension, QStringLiteral("MACOSzip"));
    QCOMPARE(QString::fromLatin1(rpi->listing) + rpi->extension, QStringLiteral("RPIgz"));
    QVERIFY(!windows->chmodTools && linux->chmodTools && mac->chmodTools && rpi->chmodTools);
    QVERIFY(mac->chmodInstallFolder && !linux->chmodInstallFolder);
    // A plain file name is one path component. Both kinds of slash are refused on each platform,
    // and so are the empty name and the two dot names, since joined to a folder they would name
    // that folder or its parent.
    for (const char *bad : {"", ".", "..", "a/b", "..\\x"})
        QVERIFY2(!install::isPlainFileName(QString::fromLatin1(bad)), bad);
    QVERIFY(install::isPlainFileName(QStringLiteral("mame0251.tar.gz")));
    // A release name must give a folder inside the install folder.
    for (const char *bad : {"...tar.gz", "..tar.gz", "bigz", ".tar.gz", "a/b.tar.gz", "a\\b.tar.gz"}) {
        // What is left after cutting off ".tar.gz" decides: "...tar.gz" leaves "..", "..tar.gz"
        // leaves "." and ".tar.gz" leaves nothing. "bigz" does not have the ending at all. The
        // empty result has to carry on into unpackFolder(), which would otherwise return "/opt/"
        // and unpack over the install folder itself.
        QVERIFY2(install::unpackFolderName(*linux, QString::fromLatin1(bad)).isEmpty(), bad);
        QVERIFY2(install::unpackFolder(*linux, QStringLiteral("/opt"), QString::fromLatin1(bad)).isEmpty(), bad);
    }
    for (const char *bad : {"...zip", "..zip", ".zip", "x/.zip"})
        QVERIFY2(install::unpackFolderName(*windows, QString::fromLatin1(bad)).isEmpty(), bad);
    // A leading dot or a space is no reason to refuse a name. Only the ending is cut, so the dot
    // in "mame 0.251.zip" stays.
    QCOMPARE(install::unpackFolderName(*linux, QStringLiteral(".mame.tar.gz")), QStringLiteral(".mame"));
    QCOMPARE(install::unpackFolderName(*mac, QStringLiteral("mame 0.251.zip")), QStringLiteral("mame 0.251"));
}

// findExecutable() returns a bare file name, or an empty string when there is none. The test adds
// files step by step, so each check depends on what the ones before it left in the folder.
void TestInstallParts::executableLookup() {
    QTemporaryDir folder;
    // A failed QVERIFY in a lambda returns from the lambda only. The test function runs on, but
    // the failure is still recorded.
    const auto touch = [&](const char *name) {
        QVERIFY(testing::writeTestFile(folder.path() + QLatin1Char('/') + QLatin1String(name), "x"));
    };
    const install::Platform &linux = *install::platformFor(QStringLiteral("Linux"));
    const install::Platform &windows = *install::platformFor(QStringLiteral("Windows"));
    QCOMPARE(install::findExecutable(linux, folder.path()), QString());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("mame64"))); // a folder is not the executable
    touch("mame");
    QCOMPARE(install::findExecutable(linux, folder.path()), QStringLiteral("mame"));
    // The Linux program "mame" is already there and must not be taken for a Windows one.
    QCOMPARE(install::findExecutable(windows, folder.path()), QString());
    touch("mame.exe");
    touch("mamed.exe");
    touch("other.exe");
    const QString exe = install::findExecutable(windows, folder.path());
    // Which of the two matching names is returned is left open, so both are accepted. "other.exe"
    // is not, as its name does not begin with "mame".
    QVERIFY2(exe == QLatin1String("mame.exe") || exe == QLatin1String("mamed.exe"), qPrintable(exe));
    // The folder has to go before a file can take its name. After that both "mame" and "mame64"
    // are real files, and the last check shows that "mame64" is preferred.
    QDir(folder.path()).rmdir(QStringLiteral("mame64"));
    touch("mame64");
    QCOMPARE(install::findExecutable(linux, folder.path()), QStringLiteral("mame64"));
}

// Runs the same entries through zip and tar.gz, so that both formats are held to the same results
// for contents, permissions, times and links.
void TestInstallParts::unpackBothFormats() {
    QTemporaryDir work;
    for (const char *name : {"pack.zip", "pack.tar.gz"}) {
        const QString archive = work.path() + QLatin1Char('/') + QLatin1String(name);
        QVERIFY(testing::writeTestArchive(
            archive, {{QStringLiteral("top/"), {}, 0755, TestEntry::Folder},
                      {QStringLiteral("top/run"), "#!/bin/sh\n", 0755},
                      {QStringLiteral("top/data.txt"), "new", 0644},
                      {QStringLiteral("./loose.txt"), "loose", 0644},
                      {QStringLiteral("top/inside"), {}, 0777, TestEntry::Symlink, QStringLiteral("data.txt")}}));
        // The target lies two levels below anything that exists. The old file put into it also
        // creates those levels, and being longer than the new one it would leave a tail behind if
        // it were overwritten without being cut.
        const QString target = work.path() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("-out/deeper");
        QVERIFY(testing::writeTestFile(target + QStringLiteral("/top/data.txt"), "old contents"));
        const install::UnpackResult result = install::munzip(archive, target);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(testing::readTestFile(target + QStringLiteral("/top/data.txt")), QByteArray("new"));
        QCOMPARE(testing::readTestFile(target + QStringLiteral("/loose.txt")), QByteArray("loose"));
        // Reading through the link gives the contents of "data.txt", so the link was made with its
        // relative target intact.
        QCOMPARE(testing::readTestFile(target + QStringLiteral("/top/inside")), QByteArray("new"));
        QVERIFY(QFileInfo(target + QStringLiteral("/top/run")).isExecutable());
        // The archive's mode is narrowed by the process's umask, as for a file created in the
        // usual way, so the expected value is worked out from the current mask and does not assume
        // 022.
        QCOMPARE(modeOf(target + QStringLiteral("/top/data.txt")), 0644u & ~currentUmask());
        // A fixed moment in the past, in seconds since 1970: the file keeps the time stored in the
        // archive and does not get that of the unpacking.
        QCOMPARE(QFileInfo(target + QStringLiteral("/top/data.txt")).lastModified().toSecsSinceEpoch(), 1700000000);
        QVERIFY(QFile::exists(archive)); // deleting the download is the installer's step
    }
}

void TestInstallParts::unpackRefusesEntriesOutside_data() {
    QTest::addColumn<QString>("archiveName");
    QTest::newRow("tar.gz") << QStringLiteral("evil.tar.gz");
    QTest::newRow("zip") << QStringLiteral("evil.zip"); // zip has no hard links
}

// A mixed archive: entries that stay inside are written although others are refused, and
// result.refused names the refused ones in archive order. The result as a whole is then not ok.
void TestInstallParts::unpackRefusesEntriesOutside() {
    QFETCH(QString, archiveName);
    const bool tar = archiveName.endsWith(QLatin1String(".tar.gz"));
    QTemporaryDir work;
    // The folder that the entries aim at is a neighbour of the target within the same temporary
    // folder, so "../outside" reaches it from the target. Its one file serves to show that nothing
    // was written, replaced or linked there.
    const QString outside = work.path() + QStringLiteral("/outside");
    QVERIFY(testing::writeTestFile(outside + QStringLiteral("/victim.txt"), "untouched"));
    // The absolute entry names a path below the test folder, so that nothing outside it is at stake.
    const QString absolute = work.path() + QStringLiteral("/abs");
    const QString target = work.path() + QStringLiteral("/target");
    // A link left in the target folder by an earlier run is not followed either.
    QVERIFY(QDir().mkpath(target));
    // A link's relative target counts from the folder the link is in, so "../outside" in the
    // target folder leads to the folder set up above.
    QVERIFY(QFile::link(QStringLiteral("../outside"), target + QStringLiteral("/earlier")));

    // Each refused entry takes a different way out: dots in the path, an absolute path, links with
    // relative and absolute targets, and a path through an existing link. "sub/../.." goes down
    // one level and up two, ending one level above the target. "in" points to a "sub" that does
    // not exist, yet it is allowed, because a dangling link that stays inside leads nowhere else.
    QList<TestEntry> entries = {{QStringLiteral("good.txt"), "good"},
                                {QStringLiteral("../outside/dotdot.txt"), "bad"},
                                {absolute + QStringLiteral("/abs.txt"), "bad"},
                                {QStringLiteral("up"), {}, 0777, TestEntry::Symlink, QStringLiteral("../outside")},
                                {QStringLiteral("sneaky"), {}, 0777, TestEntry::Symlink, QStringLiteral("sub/../..")},
                                {QStringLiteral("rooted"), {}, 0777, TestEntry::Symlink, QStringLiteral("/etc")},
                                {QStringLiteral("sub/../../outside/x.txt"), "bad"},
                                {QStringLiteral("earlier/through.txt"), "bad"},
                                {QStringLiteral("in"), {}, 0777, TestEntry::Symlink, QStringLiteral("sub")},
                                {QStringLiteral("also-good.txt"), "good"}};
    QStringList expected = {QStringLiteral("../outside/dotdot.txt"),
                            absolute + QStringLiteral("/abs.txt"),
                            QStringLiteral("up"),
                            QStringLiteral("sneaky"),
                            QStringLiteral("rooted"),
                            QStringLiteral("sub/../../outside/x.txt"),
                            QStringLiteral("earlier/through.txt")};
    // In both lists the hard link goes right behind "up": that is index 4 among the entries, which
    // begin with the accepted "good.txt", and index 3 among the refused paths. The two numbers
    // must move together if an entry is added in front.
    if (tar) {
        entries.insert(
            4, {QStringLiteral("hard"), {}, 0644, TestEntry::Hardlink, QStringLiteral("../outside/victim.txt")});
        expected.insert(3, QStringLiteral("hard"));
    }
    const QString archive = work.path() + QLatin1Char('/') + archiveName;
    QVERIFY(testing::writeTestArchive(archive, entries));
    const install::UnpackResult result = install::munzip(archive, target);
    QVERIFY(!result.ok);
    QCOMPARE(result.refused, expected);
    // Each with its own reason.
    QStringList reasons = {QStringLiteral("../outside/dotdot.txt (path outside the folder)"),
                           absolute + QStringLiteral("/abs.txt (path outside the folder)"),
                           QStringLiteral("up (symbolic link to ../outside)"),
                           QStringLiteral("sneaky (symbolic link to sub/../..)"),
                           QStringLiteral("rooted (symbolic link to /etc)"),
                           QStringLiteral("sub/../../outside/x.txt (path outside the folder)"),
                           QStringLiteral("earlier/through.txt (path goes through the symbolic link earlier)")};
    if (tar)
        reasons << QStringLiteral("hard (hard link to ../outside/victim.txt)");
    for (const QString &reason : reasons)
        QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    // "earlier" was there before and stays a link, as it was not in the archive. "sub" is absent:
    // the refused path that begins with it must not leave its parent folder behind.
    QCOMPARE(testing::folderTree(target), (QStringList{QStringLiteral("also-good.txt"), QStringLiteral("earlier"),
                                                       QStringLiteral("good.txt"), QStringLiteral("in")}));
    QCOMPARE(testing::folderTree(outside), QStringList{QStringLiteral("victim.txt")});
    QCOMPARE(testing::readTestFile(outside + QStringLiteral("/victim.txt")), QByteArray("untouched"));
    QVERIFY(!QFileInfo::exists(absolute));
}

// Three ways to fail before any entry is read: a missing file, 4096 bytes that are not gzip, and
// an ending that is neither of the two formats. Each must return an error text and leave the
// process's current folder as it was.
void TestInstallParts::unpackFailures() {
    QTemporaryDir work;
    const QString workingFolder = QDir::currentPath();
    const QString target = work.path() + QStringLiteral("/t");
    install::UnpackResult result = install::munzip(work.path() + QStringLiteral("/missing.zip"), target);
    QVERIFY(!result.ok && !result.error.isEmpty());
    QVERIFY(testing::writeTestFile(work.path() + QStringLiteral("/garbage.tar.gz"), QByteArray(4096, 'g')));
    result = install::munzip(work.path() + QStringLiteral("/garbage.tar.gz"), target);
    QVERIFY(!result.ok && !result.error.isEmpty());
    QVERIFY(testing::writeTestFile(work.path() + QStringLiteral("/plain.rar"), "x"));
    result = install::munzip(work.path() + QStringLiteral("/plain.rar"), target);
    QVERIFY(!result.ok && result.error.contains(QStringLiteral("neither")));
    QCOMPARE(QDir::currentPath(), workingFolder);
}

// A gzip member ends in eight bytes: the CRC-32 of the contents, then their length, both with the
// low byte first. The tar data inside ends before them, so an unpacker that stops at the end of
// the tar would not notice damage there.
void TestInstallParts::unpackChecksGzipTrailer_data() {
    QTest::addColumn<QString>("damage");   // what is done to a whole .tar.gz
    QTest::addColumn<QString>("errorHas"); // empty: unpacked

    QTest::newRow("whole") << ""
                           << "";
    QTest::newRow("CRC-32 changed") << "crc"
                                    << "incorrect data check";
    QTest::newRow("length changed") << "length"
                                    << "incorrect length check";
    QTest::newRow("trailer cut off") << "cut"
                                     << "ends early";
    QTest::newRow("zeros padded after the trailer") << "pad"
                                                    << "";
    // Gzip allows several members one after the other, read as one stream. The second member here
    // is a complete copy, so its own trailer is due for checking too, as the row after it shows.
    QTest::newRow("a second member") << "member"
                                     << "";
    QTest::newRow("a damaged second member") << "bad member"
                                             << "incorrect data check";
}

// Packs a small archive, damages the bytes according to the row and unpacks the result. For the
// row "whole" none of the branches applies and the bytes go back unchanged.
void TestInstallParts::unpackChecksGzipTrailer() {
    QFETCH(QString, damage);
    QFETCH(QString, errorHas);

    QTemporaryDir work;
    const QString archive = work.path() + QStringLiteral("/mame.tar.gz");
    QVERIFY(testing::writeTestArchive(archive, entriesOf({"mame/", "mame/mame", "mame/docs.txt"})));
    QByteArray bytes = testing::readTestFile(archive);
    const QByteArray whole = bytes;
    // The byte at size - 8 is the lowest of the CRC. The one at size - 1 is the highest of the
    // length, so flipping its last bit changes the stated length by 16 MiB. The two fields are
    // damaged one at a time because each has its own error text, and the CRC is compared first.
    if (damage == QLatin1String("crc"))
        bytes[bytes.size() - 8] = char(bytes[bytes.size() - 8] ^ 0x5a);
    else if (damage == QLatin1String("length"))
        bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x01);
    else if (damage == QLatin1String("cut"))
        bytes.chop(8);
    else if (damage == QLatin1String("pad"))
        bytes += QByteArray(512, '\0');
    else if (damage == QLatin1String("member"))
        bytes += whole;
    else if (damage == QLatin1String("bad member"))
        bytes += whole.left(whole.size() - 8) + QByteArray(8, '\x7f');
    QVERIFY(testing::writeTestFile(archive, bytes));

    const QString target = work.path() + QStringLiteral("/t");
    const install::UnpackResult result = install::munzip(archive, target);
    // An empty errorHas means success is expected. The check below it then holds for whatever text
    // there is, because each string contains the empty string.
    QVERIFY2(result.ok == errorHas.isEmpty(), qPrintable(result.error));
    QVERIFY2(result.error.contains(errorHas), qPrintable(result.error));
    // A damaged release leaves nothing that could pass for installed.
    if (!result.ok)
        QVERIFY(!QFileInfo::exists(target));
    else
        QCOMPARE(testing::readTestFile(target + QStringLiteral("/mame/mame")), QByteArray("mame/mame"));
}

// The damage differs in how late it shows: a cut is met halfway through the stream, while a
// changed checksum or a flipped byte comes out only when the last byte has been read.
void TestInstallParts::unpackDamagedPublishesNothing_data() {
    QTest::addColumn<QString>("archiveName");
    QTest::addColumn<QString>("damage"); // what is done to the whole archive
    QTest::addColumn<QString>("errorHas");

    QTest::newRow("tar.gz cut inside its second file") << "mame.tar.gz"
                                                       << "cut"
                                                       << "the gzip stream ends early";
    QTest::newRow("tar.gz with its CRC-32 changed") << "mame.tar.gz"
                                                    << "crc"
                                                    << "the gzip stream is damaged (incorrect data check)";
    // Stored as it is, random data inflates without a complaint: the trailer alone tells.
    QTest::newRow("tar.gz with a byte changed after its first files")
        << "mame.tar.gz"
        << "flip"
        << "the gzip stream is damaged (incorrect data check)";
    // A zip keeps its directory at the end, so cutting the file in half takes that away. No
    // particular wording is expected, only that there is an error.
    QTest::newRow("zip cut inside its second file") << "mame.zip"
                                                    << "cut"
                                                    << "";
}

// An archive found damaged only at its end, after its first entries were read, publishes none of them: the
// earlier install in the target stays byte for byte as it was.
void TestInstallParts::unpackDamagedPublishesNothing() {
    QFETCH(QString, archiveName);
    QFETCH(QString, damage);
    QFETCH(QString, errorHas);
    QTemporaryDir work;
    const QString archive = work.path() + QLatin1Char('/') + archiveName;
    QString error;
    // The 1 MiB of noise makes up nearly the whole archive, so its middle lies inside "big.bin",
    // well after "first.txt" has been read in full. With data that compresses, the cut or the
    // flipped byte could land in another entry.
    QVERIFY2(testing::writeToolArchive(archive,
                                       {{QStringLiteral("mame/"), {}, 0755, TestEntry::Folder},
                                        {QStringLiteral("mame/first.txt"), "new first"},
                                        {QStringLiteral("mame/big.bin"), noise(1 << 20)},
                                        {QStringLiteral("mame/new.txt"), "new"}},
                                       &error),
             qPrintable(error));
    QByteArray bytes = testing::readTestFile(archive);
    if (damage == QLatin1String("cut"))
        bytes.truncate(bytes.size() / 2);
    else if (damage == QLatin1String("crc"))
        bytes[bytes.size() - 8] = char(bytes[bytes.size() - 8] ^ 0x5a);
    else
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
    QVERIFY(testing::writeTestFile(archive, bytes));

    const QString target = work.path() + QStringLiteral("/target");
    // "first.txt" exists with old contents, so an unpacker that wrote entries as it read them
    // would be caught by the changed file, and "new.txt" or "big.bin" by their mere presence.
    QVERIFY(testing::writeTestFile(target + QStringLiteral("/mame/first.txt"), "old first"));
    QVERIFY(testing::writeTestFile(target + QStringLiteral("/keep.txt"), "keep"));
    // With true as its second argument folderTree() adds the contents to each file's line, so
    // comparing the two lists covers names and bytes at once.
    const QStringList before = testing::folderTree(target, true);
    const install::UnpackResult result = install::munzip(archive, target);
    QVERIFY(!result.ok && !result.cancelled);
    QVERIFY2(!result.error.isEmpty() && result.error.contains(errorHas), qPrintable(result.error));
    QCOMPARE(testing::folderTree(target, true), before);
}

void TestInstallParts::unpackOverAnEarlierInstall_data() {
    QTest::addColumn<QString>("archiveName");
    QTest::newRow("tar.gz") << QStringLiteral("mame.tar.gz");
    QTest::newRow("zip") << QStringLiteral("mame.zip");
}

// The archive's entries replace what an earlier install left in their places, and leave the rest.
void TestInstallParts::unpackOverAnEarlierInstall() {
    // Sets up one old item for each kind of clash: file against file, an empty and a filled folder
    // against a file, a link against a file, and a file against a folder.
    QFETCH(QString, archiveName);
    QTemporaryDir work;
    const QString target = work.path() + QStringLiteral("/target");
    const QString outside = work.path() + QStringLiteral("/outside/keep.txt");
    QVERIFY(testing::writeTestFile(outside, "keep"));
    for (const char *file : {"mame/old.txt", "mame/docs/old.txt", "mame/full/stays.txt", "mame/was-file"})
        QVERIFY(testing::writeTestFile(target + QLatin1Char('/') + QLatin1String(file), "old"));
    QVERIFY(QDir().mkpath(target + QStringLiteral("/mame/empty")));
    QVERIFY(QFile::link(outside, target + QStringLiteral("/mame/was-link")));
    const QString archive = work.path() + QLatin1Char('/') + archiveName;
    QString error;
    // Only "mame/full" is refused, as a folder with something in it is not removed to make room
    // for a file. The empty folder gives way, the old file gives way to a folder, and the link is
    // replaced itself instead of being written through.
    QVERIFY2(testing::writeToolArchive(archive,
                                       {{QStringLiteral("mame/"), {}, 0755, TestEntry::Folder},
                                        {QStringLiteral("mame/old.txt"), "new"},
                                        {QStringLiteral("mame/docs/new.txt"), "new"},
                                        {QStringLiteral("mame/empty"), "now a file"},
                                        {QStringLiteral("mame/full"), "refused"},
                                        {QStringLiteral("mame/was-link"), "now a file"},
                                        {QStringLiteral("mame/was-file/"), {}, 0755, TestEntry::Folder},
                                        {QStringLiteral("mame/was-file/inside.txt"), "new"}},
                                       &error),
             qPrintable(error));
    const install::UnpackResult result = install::munzip(archive, target);
    QVERIFY(!result.ok);
    QCOMPARE(result.refused, QStringList{QStringLiteral("mame/full")});
    QVERIFY2(result.error.contains(QStringLiteral("mame/full (a folder is in the way)")), qPrintable(result.error));
    // Builds a line in the form folderTree() uses when asked for contents: the path, "=" and the
    // data in Base64. Folders appear as a bare path.
    const auto file = [](const char *path, const char *data) {
        return QString::fromLatin1(path) + QLatin1Char('=') + QString::fromLatin1(QByteArray(data).toBase64());
    };
    QCOMPARE(
        testing::folderTree(target, true),
        (QStringList{QStringLiteral("mame"), QStringLiteral("mame/docs"), file("mame/docs/new.txt", "new"),
                     file("mame/docs/old.txt", "old"), file("mame/empty", "now a file"), QStringLiteral("mame/full"),
                     file("mame/full/stays.txt", "old"), file("mame/old.txt", "new"), QStringLiteral("mame/was-file"),
                     file("mame/was-file/inside.txt", "new"), file("mame/was-link", "now a file")}));
    // The old link pointed to this file. Had the entry "mame/was-link" been written through the
    // link, the file would now read "now a file".
    QCOMPARE(testing::readTestFile(outside), QByteArray("keep"));
}

// A killed unpacking's staging folder goes with the next unpacking into that folder once untouched for a while;
// no entry may take such a name, which a later unpacking would remove.
void TestInstallParts::unpackRemovesStaleStaging() {
    QTemporaryDir work;
    const QString target = work.path() + QStringLiteral("/target");
    // The folder's time is set after the file is written, since creating something in a folder
    // updates its time. Only the outer folder is made old and "half.bin" stays new, so the age
    // that counts is the folder's own. The filesystem library is used because QFile cannot open a
    // folder to change its time.
    const auto stage = [&](const char *name, int ageSecs) {
        const QString folder = target + QLatin1Char('/') + QLatin1String(name);
        QVERIFY(testing::writeTestFile(folder + QStringLiteral("/mame/half.bin"), "half"));
        std::filesystem::last_write_time(QFile::encodeName(folder).toStdString(),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::seconds(ageSecs));
    };
    // The names differ in one point each: the first two have six characters after the dash and
    // differ in age, while "stays" has five and is kept however old it is.
    stage(".unpacking-Ab12Cd", 3600);
    stage(".unpacking-Ef34Gh", 30);  // another unpacking's, still at work
    stage(".unpacking-stays", 3600); // not the staging folder's name
    const QString archive = work.path() + QStringLiteral("/mame.tar.gz");
    QVERIFY(testing::writeTestArchive(archive, entriesOf({"mame/", "mame/ok.txt", ".unpacking-Zz99Yy/evil.txt"})));
    const install::UnpackResult result = install::munzip(archive, target);
    QCOMPARE(result.refused, QStringList{QStringLiteral(".unpacking-Zz99Yy/evil.txt")});
    QVERIFY2(result.error.contains(QStringLiteral("(name of the unpacking's staging folder)")),
             qPrintable(result.error));
    // The hour-old staging folder is gone, the one written 30 seconds ago and the one with the
    // other name are whole, and the staging folder of this unpacking has left no trace either.
    QCOMPARE(testing::folderTree(target),
             (QStringList{QStringLiteral(".unpacking-Ef34Gh"), QStringLiteral(".unpacking-Ef34Gh/mame"),
                          QStringLiteral(".unpacking-Ef34Gh/mame/half.bin"), QStringLiteral(".unpacking-stays"),
                          QStringLiteral(".unpacking-stays/mame"), QStringLiteral(".unpacking-stays/mame/half.bin"),
                          QStringLiteral("mame"), QStringLiteral("mame/ok.txt")}));
}

void TestInstallParts::stalePartialDownloads() {
    // A killed download's partial file goes; a live one (written lately) and every other file stay.
    QTemporaryDir temp;
    // A file is removed only if it begins with a dot, ends in ".part" and has not been written for
    // some time. The last four rows each miss at least one of these: one is too recent, and the
    // others lack the dot, the ending or both.
    const struct {
        const char *name;
        int ageSecs;
        bool stays;
    } files[] = {
        {".roms.zip.1f3a.part", 3600, false},
        {".mame0251.tar.gz.9b.part", 30, true},
        {"roms.zip", 3600, true},
        {"notes.part", 3600, true},
        {".hidden", 3600, true},
    };
    for (const auto &f : files) {
        const QString path = temp.filePath(QLatin1String(f.name));
        QVERIFY(testing::writeTestFile(path, "x"));
        QFile file(path);
        // Qt can set a file's time only while the file is open, hence the ReadWrite open. The time
        // is set after writing, which would otherwise renew it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-f.ageSecs), QFileDevice::FileModificationTime));
    }
    // The return value counts the files removed, here just the first row of the table.
    QCOMPARE(install::removeStalePartials(temp.path()), 1);
    for (const auto &f : files)
        QVERIFY2(QFile::exists(temp.filePath(QLatin1String(f.name))) == f.stays, f.name);
}

// A link's target has to be followed link by link, not just read as text. Take "pkg/up -> .." and
// "pkg/out -> up/..": as text, "pkg/up/.." is "pkg" and looks inside, but "pkg/up" is the target
// folder itself, so one more ".." leaves it.
void TestInstallParts::unpackLinkChains_data() {
    QTest::addColumn<QString>("maker");       // "tar", "zip" (the real tools) or "libarchive"
    QTest::addColumn<QStringList>("entries"); // in archive order, as entriesOf() reads them
    QTest::addColumn<QStringList>("earlier"); // links in the target folder before the unpacking
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QString>("reason"); // why the first refused entry is refused

    const struct {
        const char *name;
        // entries go into the archive, earlier links are already on disk before the unpacking, and
        // refused lists the expected refusals. In the longer chain "a" leads over "b" and
        // "deep/up" to the target folder itself, so "a/../../x" ends two levels above it.
        QStringList entries, earlier, refused;
        QString reason;
    } chains[] = {
        {"two links: up, then out through up",
         {"pkg/", "pkg/up -> ..", "pkg/out -> up/.."},
         {},
         {"pkg/out"},
         "pkg/out (symbolic link to up/.. leads outside the folder)"},
        {"the link gone through comes later",
         {"pkg/", "pkg/out -> up/..", "pkg/up -> .."},
         {},
         {"pkg/out"},
         "pkg/out (symbolic link to up/.. leads outside the folder)"},
        {"a longer chain to the grandparent",
         {"pkg/", "pkg/deep/", "pkg/deep/up -> ../..", "pkg/a -> b", "pkg/b -> deep/up", "pkg/out -> a/../../x"},
         {},
         {"pkg/out"},
         "pkg/out (symbolic link to a/../../x leads outside the folder)"},
        {"a file through a link",
         {"pkg/", "pkg/up -> ..", "pkg/up/evil"},
         {},
         {"pkg/up/evil"},
         "pkg/up/evil (path goes through the symbolic link pkg/up)"},
        {"through a link of an earlier run",
         {"pkg/", "pkg/out -> old/.."},
         {"pkg/old -> .."},
         {"pkg/out"},
         "pkg/out (symbolic link to old/.. leads outside the folder)"},
        // Followed as if relative, the absolute text would stay inside: refused for being absolute only.
        {"through an absolute link of an earlier run",
         {"pkg/", "pkg/x -> abs/passwd"},
         {"pkg/abs -> /etc"},
         {"pkg/x"},
         "pkg/x (symbolic link to abs/passwd leads through pkg/abs to /etc)"},
        {"links that stay inside",
         {"pkg/", "pkg/data", "pkg/alias -> data", "pkg/sub/", "pkg/sub/back -> ../alias", "pkg/self -> ."},
         {},
         {},
         {}},
    };
    // These chains can be laid out as a real folder, so each is packed once by tar and once by
    // zip. That also covers the order and form in which the real tools store links, and gives two
    // rows per chain.
    for (const auto &chain : chains) {
        for (const char *tool : {"tar", "zip"})
            QTest::addRow("%s: %s", tool, chain.name)
                << QString::fromLatin1(tool) << chain.entries << chain.earlier << chain.refused << chain.reason;
    }
    // Entry orders the tools cannot make from one folder on disk.
    QTest::newRow("a link replacing a folder")
        << "libarchive" << QStringList{"pkg/sub/", "pkg/sub/f", "pkg/sub -> .."} << QStringList()
        << QStringList{"pkg/sub"} << "pkg/sub (symbolic link would replace the folder pkg/sub)";
    // The reverse is allowed. The link is taken away and a real folder put in its place, so
    // "pkg/x/f" ends up inside that folder and not one level higher, where the link pointed.
    QTest::newRow("a folder replacing a link") << "libarchive" << QStringList{"pkg/x -> ..", "pkg/x/", "pkg/x/f"}
                                               << QStringList() << QStringList() << QString();
    // A hard link may only name a regular file of the folder. "h1" would pass through the earlier
    // link to the outside, "h2" names that link itself, and "h3" names a symbolic link of the
    // archive. "pkg/alias" is still made, though the "h1" it points to was refused, as it stays
    // inside and dangles.
    QTest::newRow("hard links through a link and to a link")
        << "libarchive"
        << QStringList{"pkg/", "h1 => pkg/old/victim.txt", "h2 => pkg/old", "h3 => pkg/alias", "pkg/alias -> ../h1"}
        << QStringList{"pkg/old -> ../../outside"} << QStringList{"h1", "h2", "h3"}
        << "h1 (hard link to pkg/old/victim.txt, which is not a regular file of the folder)";
    QTest::newRow("a hard link to a file before it")
        << "libarchive" << QStringList{"pkg/", "pkg/data", "pkg/same => pkg/data"} << QStringList() << QStringList()
        << QString();
    QTest::newRow("a chain ending at an absolute path")
        << "libarchive" << QStringList{"pkg/", "pkg/x -> abs/.."} << QStringList{"pkg/abs -> /etc"}
        << QStringList{"pkg/x"} << "pkg/x (symbolic link to abs/.. leads through pkg/abs to /etc)";
    // Only "pkg/a" is refused. With it gone there is no loop left: "pkg/b" points to "a/c" below a
    // missing path and is made as a dangling link.
    QTest::newRow("a loop of links") << "libarchive" << QStringList{"pkg/", "pkg/a -> b", "pkg/b -> a/c"}
                                     << QStringList() << QStringList{"pkg/a"}
                                     << "pkg/a (symbolic link to b goes round a chain of links)";
    // As text this path goes down one level and up two, from "pkg" to the target folder itself,
    // and would be inside. It is refused all the same, because a ".." after a folder that does not
    // exist cannot be followed.
    QTest::newRow("below a missing folder, .. is refused")
        << "libarchive" << QStringList{"pkg/", "pkg/x -> missing/../.."} << QStringList() << QStringList{"pkg/x"}
        << "pkg/x (symbolic link to missing/../.. climbs out of pkg/missing, which does not exist)";
}

void TestInstallParts::unpackLinkChains() {
    QFETCH(QString, maker);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, earlier);
    QFETCH(QStringList, refused);
    QFETCH(QString, reason);
    QTemporaryDir work;
    const QString outside = work.path() + QStringLiteral("/outside");
    const QString target = work.path() + QStringLiteral("/target");
    QVERIFY(testing::writeTestFile(outside + QStringLiteral("/victim.txt"), "untouched"));
    QStringList earlierPaths;
    // The parent folders are created first because QFile::link() does not make them. The link text
    // is passed on unchanged, so a relative one counts from the link's own folder: "../../outside"
    // in "target/pkg" reaches the neighbour of the target.
    for (const QString &link : earlier) {
        const QString path = link.section(QLatin1String(" -> "), 0, 0);
        QVERIFY(QDir().mkpath(QFileInfo(target + QLatin1Char('/') + path).absolutePath()));
        QVERIFY(QFile::link(link.section(QLatin1String(" -> "), 1), target + QLatin1Char('/') + path));
        earlierPaths << path;
    }
    const QString archive =
        work.path() + (maker == QLatin1String("zip") ? QStringLiteral("/chain.zip") : QStringLiteral("/chain.tar.gz"));
    QString error;
    if (maker == QLatin1String("libarchive"))
        QVERIFY(testing::writeTestArchive(archive, entriesOf(entries)));
    else
        QVERIFY2(testing::writeToolArchive(archive, entriesOf(entries), &error), qPrintable(error));

    const install::UnpackResult result = install::munzip(archive, target);
    QCOMPARE(result.refused, refused);
    QCOMPARE(result.ok, refused.isEmpty());
    for (const QString &name : refused)
        QVERIFY2(result.error.contains(name), qPrintable(result.error));
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    // Links from the earlier run lead outside by design and are left out. Whatever else is in the
    // target, when followed, must end inside it or nowhere.
    QCOMPARE(leadingOutside(target, earlierPaths), QStringList());
    QCOMPARE(testing::folderTree(outside), QStringList{QStringLiteral("victim.txt")});
    QCOMPARE(testing::readTestFile(outside + QStringLiteral("/victim.txt")), QByteArray("untouched"));
    // The parent of the target must hold just what the test put there. A file such as "evil" that
    // slipped through a link to ".." would appear in this list.
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QFileInfo(archive).fileName(), QStringLiteral("outside"), QStringLiteral("target")}));
    // What stays inside is written as it was; a later entry of the same path takes a link's place.
    QStringList others;
    // Collects the paths of entries that are not symbolic links, in the form used for links: the
    // part after " => " is dropped and so is a trailing slash, so "pkg/x/" becomes "pkg/x" and "h1
    // => pkg/old" becomes "h1".
    for (const QString &spec : entries) {
        if (!spec.contains(QLatin1String(" -> ")))
            others << spec.section(QLatin1String(" => "), 0, 0)
                          .section(QLatin1Char('/'), 0, -1, QString::SectionSkipEmpty);
    }
    for (const QString &spec : entries) {
        const QString name = spec.section(QLatin1String(" -> "), 0, 0);
        // Exactly one of the two must hold: the path is still a link, or another entry has the
        // same path and replaced it. For "a folder replacing a link", "pkg/x" is in the list and
        // must no longer be a link.
        if (spec.contains(QLatin1String(" -> ")) && !refused.contains(name))
            QVERIFY2(QFileInfo(target + QLatin1Char('/') + name).isSymLink() != others.contains(name),
                     qPrintable(name));
    }
    // A file made by entriesOf() contains its own path, so reading "pkg/data" at another path
    // proves that the hard link or the chain of symbolic links arrives at that file.
    if (entries.contains(QStringLiteral("pkg/same => pkg/data")))
        QCOMPARE(testing::readTestFile(target + QStringLiteral("/pkg/same")), QByteArray("pkg/data"));
    if (entries.contains(QStringLiteral("pkg/sub/back -> ../alias")))
        QCOMPARE(testing::readTestFile(target + QStringLiteral("/pkg/sub/back")), QByteArray("pkg/data"));
}

// Fifos and device nodes are refused one by one while the ordinary entries around them are
// written. The fifo named "mame.ini" takes the name of the file that modifymameconfig() opens
// later, where a fifo would block.
void TestInstallParts::unpackSpecialFiles() {
    QTemporaryDir work;
    const QString archive = work.path() + QStringLiteral("/special.tar.gz");
    QString error;
    QVERIFY2(testing::writePythonTar(archive,
                                     {{QStringLiteral("good.txt"), "good"},
                                      {QStringLiteral("mame.ini"), {}, 0644, TestEntry::Fifo},
                                      {QStringLiteral("sub/"), {}, 0755, TestEntry::Folder},
                                      {QStringLiteral("sub/pipe"), {}, 0644, TestEntry::Fifo},
                                      {QStringLiteral("null"), {}, 0666, TestEntry::CharDevice},
                                      {QStringLiteral("disk"), {}, 0660, TestEntry::BlockDevice}},
                                     &error),
             qPrintable(error));
    const QString target = work.path() + QStringLiteral("/target");
    const install::UnpackResult result = install::munzip(archive, target);
    QVERIFY(!result.ok);
    QCOMPARE(result.refused, (QStringList{QStringLiteral("mame.ini"), QStringLiteral("sub/pipe"),
                                          QStringLiteral("null"), QStringLiteral("disk")}));
    for (const char *kind : {"mame.ini (fifo)", "null (character device)", "disk (block device)"})
        QVERIFY2(result.error.contains(QLatin1String(kind)), qPrintable(result.error));
    // Only what may be written was: as root, device nodes would otherwise be made.
    QCOMPARE(testing::folderTree(target), (QStringList{QStringLiteral("good.txt"), QStringLiteral("sub")}));
    QVERIFY(QFileInfo(target + QStringLiteral("/good.txt")).isFile());
}

// Each row sets at most one of the two limits by hand; -1 leaves a limit to be worked out by
// munzip(). "random" is about as large packed as unpacked, so those rows cannot hit the ratio and
// test the other limits alone.
void TestInstallParts::unpackLimits_data() {
    QTest::addColumn<QString>("archiveName");
    QTest::addColumn<QByteArray>("contents"); // of the one big entry, after a small one
    QTest::addColumn<qint64>("maxBytes");     // -1: the limit for the archive's size
    QTest::addColumn<qint64>("freeBytes");    // -1: the disk's own
    QTest::addColumn<QString>("stop");        // empty: unpacked whole

    const QByteArray zeros(16 << 20, '\0'), random = noise(1 << 20);
    // 16 MiB of zeros pack into some 16 KiB: far more than 50 times the archive.
    QTest::newRow("zip bomb against the ratio")
        << "bomb.zip" << zeros << qint64(-1) << qint64(-1) << "400 times the archive's 17 KB, which no real archive";
    QTest::newRow("tar.gz bomb against the ratio")
        << "bomb.tar.gz" << zeros << qint64(-1) << qint64(-1) << "which no real archive packs: a compression bomb";
    QTest::newRow("lowered ceiling") << "big.zip" << random << qint64(256 << 10) << qint64(-1)
                                     << "the contents pass 256 KB, the most any archive may unpack to";
    QTest::newRow("disk too small") << "big.tar.gz" << random << qint64(-1) << qint64(300 << 10) << "free on the disk";
    // 2 MiB leave room for the 1 MiB entry and the two small ones, so a limit that is set but not
    // reached must change nothing.
    QTest::newRow("within the limits") << "big.zip" << random << qint64(2 << 20) << qint64(-1) << "";
}

void TestInstallParts::unpackLimits() {
    QFETCH(QString, archiveName);
    QFETCH(QByteArray, contents);
    QFETCH(qint64, maxBytes);
    QFETCH(qint64, freeBytes);
    QFETCH(QString, stop);
    QTemporaryDir work;
    const QString archive = work.path() + QLatin1Char('/') + archiveName;
    // The large entry stands between two small ones, so the files left behind show both what
    // happens to entries before a stop and that none after it are unpacked.
    QVERIFY(testing::writeTestArchive(archive, {{QStringLiteral("small.txt"), "small"},
                                                {QStringLiteral("big.bin"), contents},
                                                {QStringLiteral("after.txt"), "after"}}));
    const QString target = work.path() + QStringLiteral("/target");
    install::UnpackOptions options;
    options.maxBytes = maxBytes;
    options.freeBytes = freeBytes;
    const install::UnpackResult result = install::munzip(archive, target, options);
    QCOMPARE(result.ok, stop.isEmpty());
    QVERIFY2(result.error.contains(stop), qPrintable(result.error));
    // Reaching a limit is an error and not a cancellation, so the caller can tell the two apart.
    QCOMPARE(result.cancelled, false);
    // A stop leaves no part of the big entry and nothing after it.
    QCOMPARE(testing::folderTree(target),
             stop.isEmpty()
                 ? (QStringList{QStringLiteral("after.txt"), QStringLiteral("big.bin"), QStringLiteral("small.txt")})
                 : QStringList{QStringLiteral("small.txt")});

    // The limit is 400 times the archive's size but at most 4 GiB: 1 MiB allows 400 MiB, while 1
    // GiB would allow 400 GiB and is held to 4 GiB. An empty archive allows nothing.
    QCOMPARE(install::unpackLimitFor(1 << 20), qint64(400) << 20);
    QCOMPARE(install::unpackLimitFor(qint64(1) << 30), qint64(4) << 30);
    QCOMPARE(install::unpackLimitFor(0), qint64(0));
}

// Entries each well under the limit stop the unpacking once together they pass it.
void TestInstallParts::unpackLimitsCountEveryEntry_data() {
    QTest::addColumn<QString>("archiveName");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<qint64>("freeBytes");
    QTest::addColumn<QString>("stop");
    QTest::newRow("zip against a lowered limit")
        << "three.zip" << qint64(1 << 20) << qint64(-1) << "the contents pass 1.0 MB, the most any archive";
    QTest::newRow("tar.gz against the free space")
        << "three.tar.gz" << qint64(-1) << qint64(1 << 20) << "the contents pass the 1.0 MB free on the disk";
}

// Three files of 400 KiB against a limit of 1 MiB: after two the total is 800 KiB, and the third
// would bring it to 1200 KiB. So the first two remain and "c.bin" does not appear, not even in
// part.
void TestInstallParts::unpackLimitsCountEveryEntry() {
    QFETCH(QString, archiveName);
    QFETCH(qint64, maxBytes);
    QFETCH(qint64, freeBytes);
    QFETCH(QString, stop);
    QTemporaryDir work;
    const QString archive = work.path() + QLatin1Char('/') + archiveName;
    QList<TestEntry> entries;
    // The three files have the same bytes, as noise() starts from the same seed each time. They
    // lie 400 KiB apart, too far for deflate to make use of the repetition, so the ratio limit
    // stays out of play.
    for (const char *name : {"a.bin", "b.bin", "c.bin"})
        entries << TestEntry{QString::fromLatin1(name), noise(400 << 10)};
    QVERIFY(testing::writeTestArchive(archive, entries));
    const QString target = work.path() + QStringLiteral("/target");
    install::UnpackOptions options;
    options.maxBytes = maxBytes;
    options.freeBytes = freeBytes;
    const install::UnpackResult result = install::munzip(archive, target, options);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(stop), qPrintable(result.error));
    QCOMPARE(testing::folderTree(target), (QStringList{QStringLiteral("a.bin"), QStringLiteral("b.bin")}));
}

// An install's support files: thousands of small text files pack far tighter than 50 times, and unpack whole.
void TestInstallParts::unpackManySmallTextFiles() {
    QTemporaryDir work;
    const QString archive = work.path() + QStringLiteral("/support.tar.gz");
    QByteArray settings;
    for (int line = 0; line < 30; ++line)
        settings += "option" + QByteArray::number(line) + " = the value of a setting an install ships\n";
    QList<TestEntry> entries;
    qint64 contents = 0;
    for (int i = 0; i < 20000; ++i) {
        // The number makes each file different, while the settings text that follows is the same
        // in each, which is what makes the archive pack so tightly.
        const QByteArray text = "; support file " + QByteArray::number(i) + "\n" + settings;
        contents += text.size();
        // Dividing by 500 spreads the files over 40 folders, "part0" to "part39"; file 19999 is
        // therefore in "part39", where it is read back below.
        entries << TestEntry{QStringLiteral("support/part%1/file%2.ini").arg(i / 500).arg(i), text};
    }
    QVERIFY(testing::writeTestArchive(archive, entries));
    const qint64 size = QFileInfo(archive).size();
    // Checks the test's own premise: if the archive did not pack more than 50 times, a successful
    // unpacking would prove nothing about the ratio.
    QVERIFY2(contents > 50 * size, qPrintable(QStringLiteral("%1 of %2").arg(contents).arg(size)));
    const QString target = work.path() + QStringLiteral("/target");
    const install::UnpackResult result = install::munzip(archive, target);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(testing::readTestFile(target + QStringLiteral("/support/part39/file19999.ini")), entries.last().data);
    int files = 0;
    for (QDirIterator it(target, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++files;
    QCOMPARE(files, 20000);
}

// Covers the ways to stop an unpacking: the cancel flag set from inside the progress call, the
// flag set from another thread, and an interruption request on the thread that runs it. Each must
// report cancelled and leave the target empty. The last part shows that the same archive unpacks
// when nothing stops it.
void TestInstallParts::unpackCancel() {
    QTemporaryDir work;
    const QString archive = work.path() + QStringLiteral("/two.zip");
    QVERIFY(testing::writeTestArchive(
        archive, {{QStringLiteral("first.bin"), noise(4 << 20)}, {QStringLiteral("second.bin"), noise(4 << 20)}}));
    // Cancelled in the middle of the first entry, from the unpacking thread itself.
    std::atomic<bool> cancel{false};
    install::UnpackOptions options;
    options.cancel = &cancel;
    // The first progress report sets the flag. With 4 MiB per entry there is much left to do at
    // that point, and the empty folder below shows that not even the first file was kept.
    options.progress = [&](qint64, qint64) { cancel = true; };
    install::UnpackResult result = install::munzip(archive, work.path() + QStringLiteral("/direct"), options);
    QVERIFY(!result.ok && result.cancelled);
    QCOMPARE(result.error, QStringLiteral("cancelled"));
    QCOMPARE(testing::folderTree(work.path() + QStringLiteral("/direct")), QStringList());

    // On a worker, as the installer's job runs it: Cancel given on this thread while the worker waits in its
    // first block stops it.
    cancel = false;
    // Two semaphores fix the order: the worker reports its first block and waits, this thread sets
    // the flag, then lets the worker go on. Without them the worker might finish before the flag
    // is set, and the test would pass or fail by chance.
    QSemaphore firstBlock, cancelled;
    bool waited = false; // touched by the worker only
    options.progress = [&](qint64, qint64) {
        if (!waited) {
            waited = true;
            firstBlock.release();
            cancelled.tryAcquire(1, 60000); // only a safety valve: this thread releases it at once
        }
    };
    // The lambda uses this function's locals by reference, so the worker has to be waited for
    // before they are changed or go out of scope.
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { result = install::munzip(archive, work.path() + QStringLiteral("/background"), options); }));
    worker->start();
    firstBlock.acquire();
    cancel = true;
    cancelled.release();
    // Once wait() returns the worker is done, so result can be read here without a lock.
    worker->wait();
    QVERIFY(result.cancelled);
    QCOMPARE(testing::folderTree(work.path() + QStringLiteral("/background")), QStringList());

    // Its thread is asked to stop (the program is ending): the unpacking stops, it is not waited out.
    cancel = false;
    QSemaphore inBlock, asked;
    bool blocked = false; // touched by the worker only
    // exchange() returns the old value, so only the first report blocks. Later ones return at
    // once; they must not wait again, since "asked" is released just once.
    options.progress = [&](qint64, qint64) {
        if (std::exchange(blocked, true))
            return;
        inBlock.release();
        asked.acquire();
    };
    // reset() deletes the previous QThread, which is allowed only because it has finished;
    // deleting a running one ends the program.
    worker.reset(
        QThread::create([&] { result = install::munzip(archive, work.path() + QStringLiteral("/quit"), options); }));
    worker->start();
    inBlock.acquire();
    // The request comes before the release, so the worker finds it as soon as it goes on. The
    // cancel flag stays false here, so the interruption alone must stop the unpacking.
    worker->requestInterruption();
    asked.release();
    worker->wait();
    QVERIFY(result.cancelled);
    QCOMPARE(testing::folderTree(work.path() + QStringLiteral("/quit")), QStringList());

    // Not cancelled, the same runs to the end.
    cancel = false;
    // The old progress function refers to the semaphores and would block nobody now, but clearing
    // it also shows that unpacking works without one.
    options.progress = nullptr;
    result = install::munzip(archive, work.path() + QStringLiteral("/whole"), options);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(testing::folderTree(work.path() + QStringLiteral("/whole")),
             (QStringList{QStringLiteral("first.bin"), QStringLiteral("second.bin")}));
}

// Lets a write fail for real by unpacking 1 MiB onto a file system of 256 KiB. The target must
// exist beforehand, as it is the mount point.
void TestInstallParts::unpackFullDisk() {
    QTemporaryDir work;
    const QString target = work.path() + QStringLiteral("/target");
    QVERIFY(QDir().mkpath(target));
    // The user is checked first, so without root the mount command is not run at all. A failed
    // mount, for instance in a container that forbids it, skips the test as well.
    const bool mounted = geteuid() == 0 && QProcess::execute(QStringLiteral("mount"),
                                                             {"-t", "tmpfs", "-o", "size=256k", "tmpfs", target}) == 0;
    if (!mounted)
        QSKIP("needs root to mount a 256 KiB tmpfs (as CI runs)");
    // Created only after a successful mount, and after "work", so it runs before the temporary
    // folder is deleted; a folder with something mounted on it cannot be removed. The "-l" option
    // detaches the mount even if it is still in use.
    const auto unmount = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), target});
    });
    const QString archive = work.path() + QStringLiteral("/big.zip");
    QVERIFY(testing::writeTestArchive(archive, {{QStringLiteral("small.txt"), "small"},
                                                {QStringLiteral("big.bin"), noise(1 << 20)},
                                                {QStringLiteral("after.txt"), "after"}}));
    install::UnpackOptions options;
    options.freeBytes = qint64(1) << 40; // as if the disk said there was room: the write itself fails
    const install::UnpackResult result = install::munzip(archive, target, options);
    QVERIFY(!result.ok);
    // A failed write costs only its own entry, and the unpacking goes on with the next. This is
    // unlike the limits, where nothing after the stop is unpacked.
    QCOMPARE(result.refused, QStringList{QStringLiteral("big.bin")});
    QVERIFY2(result.error.contains(QStringLiteral("big.bin (No space left on device)")), qPrintable(result.error));
    // The part written goes; what comes after still fits.
    QCOMPARE(testing::folderTree(target), (QStringList{QStringLiteral("after.txt"), QStringLiteral("small.txt")}));
}

// The rule is read off the entries: the last folder entry at the top level gives the name, and if
// there are no folder entries, the first component of the first entry does. An archive with no
// entries has no top folder.
void TestInstallParts::topFolder_data() {
    QTest::addColumn<QStringList>("entries"); // a trailing "/" makes a folder entry
    QTest::addColumn<QString>("top");

    QTest::newRow("one top folder") << QStringList{QStringLiteral("mame/"), QStringLiteral("mame/mame64"),
                                                   QStringLiteral("mame/docs/")}
                                    << QStringLiteral("mame");
    // "first/b/" comes last but lies below the top level, so it changes nothing and "mame0251/"
    // before it wins.
    QTest::newRow("last folder collected wins")
        << QStringList{QStringLiteral("first/"), QStringLiteral("first/a"), QStringLiteral("__MACOSX/"),
                       QStringLiteral("mame0251/"), QStringLiteral("first/b/")}
        << QStringLiteral("mame0251");
    QTest::newRow("no folder entries: first entry's first component")
        << QStringList{QStringLiteral("mame0251/mame64"), QStringLiteral("other/file")} << QStringLiteral("mame0251");
    QTest::newRow("empty archive") << QStringList() << QString();
}

void TestInstallParts::topFolder() {
    QFETCH(QStringList, entries);
    QFETCH(QString, top);
    QTemporaryDir work;
    QList<TestEntry> list;
    for (const QString &path : entries)
        list << (path.endsWith(QLatin1Char('/')) ? TestEntry{path, {}, 0755, TestEntry::Folder} : TestEntry{path, "x"});
    const QString archive = work.path() + QStringLiteral("/mac.zip");
    QVERIFY(testing::writeTestArchive(archive, list));
    QString found, error;
    // The return value and the name go together: a false result comes with an empty name.
    QCOMPARE(install::getziprootdir(archive, &found, &error), !top.isEmpty());
    QCOMPARE(found, top);
}

// First checks the rewriting of the text on its own, then the function that applies it to a file,
// and last the kinds of path it must turn down.
void TestInstallParts::mameConfigRewrite() {
    // Two lines change: reading the configuration is switched off and ";carts" is added to the ROM
    // path. The lines for writeconfig and hashpath show that the rest is kept byte for byte.
    const QByteArray ini = "readconfig                1\nwriteconfig               0\n"
                           "rompath                   roms\nhashpath                  hash\n";
    QCOMPARE(install::modifiedMameConfig(ini), QByteArray("readconfig                0\nwriteconfig               0\n"
                                                          "rompath                   roms;carts\n"
                                                          "hashpath                  hash\n"));
    // The same settings with single spaces do not match and are left alone, so the replacement
    // depends on the exact column spacing that the full file has.
    const QByteArray other = "readconfig 1\nrompath roms\n";
    QCOMPARE(install::modifiedMameConfig(other), other);

    QTemporaryDir work;
    const QString path = work.path() + QStringLiteral("/mame.ini");
    QString error;
    // A missing file is an error and is not created; the file is written only after this check.
    QVERIFY(!install::modifymameconfig(path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(testing::writeTestFile(path, ini));
    QVERIFY(install::modifymameconfig(path, &error));
    QCOMPARE(testing::readTestFile(path), install::modifiedMameConfig(ini));

    // A fifo would block the window for good when opened; a link would rewrite another file.
    const QString fifo = work.path() + QStringLiteral("/fifo/mame.ini");
    QVERIFY(QDir().mkpath(QFileInfo(fifo).absolutePath()));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    QVERIFY(!install::modifymameconfig(fifo, &error));
    QVERIFY2(error.contains(QStringLiteral("not a regular file")), qPrintable(error));
    const QString link = work.path() + QStringLiteral("/link/mame.ini");
    QVERIFY(QDir().mkpath(QFileInfo(link).absolutePath()));
    // The link leads to a valid file that was rewritten just above, so the refusal is due to the
    // link itself and not to what it points to.
    QVERIFY(QFile::link(path, link));
    QVERIFY(!install::modifymameconfig(link, &error));
    QVERIFY2(error.contains(QStringLiteral("symbolic link")), qPrintable(error));
}

// createdir() answers with a line of text for each of its outcomes: created, including missing
// parents such as "a", already there (an empty line), and failed.
void TestInstallParts::createFolderLines() {
    QTemporaryDir work;
    const QString folder = work.path() + QStringLiteral("/a/b");
    QCOMPARE(install::createdir(folder), QStringLiteral("'%1' directory created!").arg(folder));
    QCOMPARE(install::createdir(folder), QString());
    QVERIFY(testing::writeTestFile(work.path() + QStringLiteral("/file"), "x"));
    // The parent is a regular file, so the folder cannot be made by anyone, root included. Taking
    // away permissions would not stop root and the test would then fail there.
    const QString blocked = work.path() + QStringLiteral("/file/sub");
    QCOMPARE(install::createdir(blocked), QStringLiteral("Creation of '%1' directory failed!").arg(blocked));
}

// unsafeStepPath() walks from the base down to the path and returns the reason for refusing it, or
// an empty string. The rows aim at three things: a link anywhere on the way, the wrong kind of
// item, and a path that leaves the base.
void TestInstallParts::stepGuards_data() {
    QTest::addColumn<QString>("path"); // below the base folder
    QTest::addColumn<bool>("file");    // a file is expected, else a folder
    QTest::addColumn<QString>("why");  // empty: safe

    QTest::newRow("the base itself") << "" << false << "";
    QTest::newRow("a real folder") << "/real" << false << "";
    // Parts that do not exist yet are accepted, as a step may be about to create them.
    QTest::newRow("missing below a real folder") << "/real/new/deeper" << false << "";
    QTest::newRow("a real file") << "/real/file" << true << "";
    QTest::newRow("a link to a folder outside") << "/out" << false << "/out' is a symbolic link";
    QTest::newRow("a file through the link") << "/out/keep.txt" << true << "/out' is a symbolic link";
    // "/real/up" leads back to the base, so the path would stay inside it. It is refused even so:
    // a link on the way is enough, wherever it goes.
    QTest::newRow("a link to the parent") << "/real/up/x" << false << "/real/up' is a symbolic link";
    QTest::newRow("a link as the file") << "/real/alias" << true << "/real/alias' is a symbolic link";
    QTest::newRow("a dangling link") << "/real/dangling" << false << "/real/dangling' is a symbolic link";
    QTest::newRow("a file where a folder goes") << "/real/file" << false << "/real/file' is not a folder";
    // The last part may be either kind, but each part before it must be a folder. The message
    // therefore names "/real/file" and not the full path.
    QTest::newRow("a file on the way") << "/real/file/x" << true << "/real/file' is not a folder";
    QTest::newRow("a folder where a file goes") << "/real" << true << "/real' is not a regular file";
    QTest::newRow("a fifo where a file goes") << "/fifo" << true << "/fifo' is not a regular file";
    // From "/real" two steps up end in the folder above the base, so "x" would be a neighbour of
    // the base and not something in it.
    QTest::newRow("climbing out") << "/real/../../x" << false << "is not inside";
}

void TestInstallParts::stepGuards() {
    QFETCH(QString, path);
    QFETCH(bool, file);
    QFETCH(QString, why);
    QTemporaryDir work;
    const QString base = work.path() + QStringLiteral("/base");
    QVERIFY(testing::writeTestFile(base + QStringLiteral("/real/file"), "x"));
    QVERIFY(testing::writeTestFile(work.path() + QStringLiteral("/outside/keep.txt"), "keep"));
    QVERIFY(QFile::link(QStringLiteral("../outside"), base + QStringLiteral("/out")));
    QVERIFY(QFile::link(QStringLiteral(".."), base + QStringLiteral("/real/up")));
    QVERIFY(QFile::link(QStringLiteral("file"), base + QStringLiteral("/real/alias")));
    QVERIFY(QFile::link(QStringLiteral("nowhere"), base + QStringLiteral("/real/dangling")));
    QCOMPARE(::mkfifo(QFile::encodeName(base + QStringLiteral("/fifo")).constData(), 0644), 0);
    // The base is passed with a trailing slash and the path without, so the function has to treat
    // both forms of the base alike, including in the row where the path is the base itself.
    const QString reason = install::unsafeStepPath(base + QLatin1Char('/'), base + path,
                                                   file ? install::Expect::File : install::Expect::Folder);
    if (why.isEmpty())
        QCOMPARE(reason, QString());
    else
        QVERIFY2(reason.contains(why), qPrintable(reason));
}

// Follows files into the emulator folder in two ways: a single download through moveFile(), and
// the results of the configuration run through moveConfigFiles().
void TestInstallParts::installedFiles() {
    QTemporaryDir work;
    // The trailing slash is part of the value, and the paths below are built by adding a name
    // directly to it.
    const QString e = work.path() + QStringLiteral("/mame/");
    QVERIFY(QDir().mkpath(e + QStringLiteral("disks")));
    // A download arrives with its temporary file's private mode.
    const QString download = work.path() + QStringLiteral("/temp/genhd01.hd");
    QVERIFY(testing::writeTestFile(download, "disk"));
    // Readable and writable by the owner only, that is 0600. Simply renaming the file would keep
    // this mode and other users could not read it, so the check below expects the usual 0644 less
    // the umask.
    QVERIFY(QFile::setPermissions(download, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QString error;
    QVERIFY2(install::moveFile(download, e + QStringLiteral("disks/genhd01.hd"), &error), qPrintable(error));
    QCOMPARE(modeOf(e + QStringLiteral("disks/genhd01.hd")), 0644u & ~currentUmask());
    QVERIFY(!QFile::exists(download));

    // What the configuration run leaves: every regular file is installed, nothing else.
    const QString scratch = work.path() + QStringLiteral("/config");
    // Each file holds its own name, so the contents read back below prove that "ui.ini" received
    // its own data.
    for (const char *name : {"mame.ini", "ui.ini", "plugin.ini"})
        QVERIFY(testing::writeTestFile(scratch + QLatin1Char('/') + QLatin1String(name), name));
    QVERIFY(testing::writeTestFile(work.path() + QStringLiteral("/outside/keep.txt"), "keep"));
    // Three items that are not regular files: a link to a file outside, a fifo and a folder. Two
    // of them end in ".ini" like the real ones, so the name alone cannot decide what is moved.
    QVERIFY(QFile::link(work.path() + QStringLiteral("/outside/keep.txt"), scratch + QStringLiteral("/evil.ini")));
    QCOMPARE(::mkfifo(QFile::encodeName(scratch + QStringLiteral("/pipe.ini")).constData(), 0644), 0);
    QVERIFY(QDir().mkpath(scratch + QStringLiteral("/ini")));
    QStringList moved;
    QVERIFY2(install::moveConfigFiles(scratch, e, e, &moved, &error), qPrintable(error));
    // The list is expected in alphabetical order, not in the order in which the files were
    // written.
    QCOMPARE(moved, (QStringList{QStringLiteral("mame.ini"), QStringLiteral("plugin.ini"), QStringLiteral("ui.ini")}));
    QCOMPARE(testing::folderTree(e),
             (QStringList{QStringLiteral("disks"), QStringLiteral("disks/genhd01.hd"), QStringLiteral("mame.ini"),
                          QStringLiteral("plugin.ini"), QStringLiteral("ui.ini")}));
    QCOMPARE(testing::readTestFile(e + QStringLiteral("ui.ini")), QByteArray("ui.ini"));

    // A link waiting in the emulator folder under a configuration file's name stops the move.
    for (const char *name : {"mame.ini", "ui.ini"})
        QVERIFY(testing::writeTestFile(scratch + QLatin1Char('/') + QLatin1String(name), "again"));
    // The installed file has to be removed first, because QFile::link() fails if the name is
    // taken.
    QVERIFY(QFile::remove(e + QStringLiteral("ui.ini")));
    QVERIFY(QFile::link(work.path() + QStringLiteral("/outside/keep.txt"), e + QStringLiteral("ui.ini")));
    moved.clear();
    QVERIFY(!install::moveConfigFiles(scratch, e, e, &moved, &error));
    QVERIFY2(error.contains(QStringLiteral("ui.ini' is a symbolic link")), qPrintable(error));
    // If the move had gone through the link, this file would now hold "again".
    QCOMPARE(testing::readTestFile(work.path() + QStringLiteral("/outside/keep.txt")), QByteArray("keep"));
}

// Makes a main() with a QCoreApplication, so the tests run without a display. The moc output is
// included below because the class with Q_OBJECT is declared in a .cpp file; without it the
// program would not link.
QTEST_GUILESS_MAIN(TestInstallParts)
#include "test_install_parts.moc"
