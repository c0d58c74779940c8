// The installer's plain parts: link extraction, the URL index reader, the platform table, unpacking with
// its refusals, the macOS top folder and the "mame.ini" rewrite.
#include "install/archive.h"
#include "install/links.h"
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
#include <QTemporaryDir>
#include <QtTest>

using testing::TestEntry;

namespace {

const QString kPage = QStringLiteral("https://mirror.example/linux/");

} // namespace

class TestInstallParts : public QObject {
    Q_OBJECT

private slots:
    void linkExtraction_data();
    void linkExtraction();
    void urlIndexReading_data();
    void urlIndexReading();
    void platformTable();
    void executableLookup();
    void unpackBothFormats();
    void unpackRefusesEntriesOutside_data();
    void unpackRefusesEntriesOutside();
    void unpackFailures();
    void topFolder_data();
    void topFolder();
    void mameConfigRewrite();
    void createFolderLines();
};

void TestInstallParts::linkExtraction_data() {
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QStringList>("names"); // the parts after the last "/", in page order

    QTest::newRow("windows: two zips and a text file")
        << QByteArray("<html><body><a href=\"mame0250b_64bit.zip\">a</a> <a href=\"notes.txt\">n</a>"
                      "<a href=\"mame0251b_64bit.zip\">b</a></body></html>")
        << QStringLiteral("zip")
        << QStringList{QStringLiteral("mame0250b_64bit.zip"), QStringLiteral("mame0251b_64bit.zip")};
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
    QTest::newRow("malformed html")
        << QByteArray("<html><body><p><a href=\"one.zip\">one<a href=\"two.zip\"><b>two</p></a><div><a href=three.zip"
                      ">3</a><a href=\"four.zip")
        << QStringLiteral("zip")
        << QStringList{QStringLiteral("one.zip"), QStringLiteral("two.zip"), QStringLiteral("three.zip")};
    QTest::newRow("links inside comments and scripts are not anchors")
        << QByteArray("<!-- <a href=\"c.zip\">c</a> --><script>document.write('<a href=\"s.zip\">')</script>"
                      "<a href=\"real.zip\">r</a>")
        << QStringLiteral("zip") << QStringList{QStringLiteral("real.zip")};
    QTest::newRow("empty page") << QByteArray() << QStringLiteral("zip") << QStringList();
}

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

void TestInstallParts::urlIndexReading_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("expected"); // NAME=value for the listed names

    QByteArray full = "<MAMEURLS>\n";
    QStringList all;
    for (const QString &name : install::urlIndexElements()) {
        full += "  <" + name.toUtf8() + ">v-" + name.toUtf8() + "</" + name.toUtf8() + ">\n";
        all << name + QStringLiteral("=v-") + name;
    }
    full += "</MAMEURLS>\n";
    QTest::newRow("all 23 elements") << full << true << all;
    QTest::newRow("any root, any order, text unchanged")
        << QByteArray("<?xml version=\"1.0\"?><x><ROMSFILE>  roms 1.zip \n</ROMSFILE><LINUX>https://a/b/</LINUX>"
                      "<OTHER>ignored</OTHER><TITURL>https://t/&amp;/</TITURL></x>")
        << true
        << QStringList{QStringLiteral("ROMSFILE=  roms 1.zip \n"), QStringLiteral("LINUX=https://a/b/"),
                       QStringLiteral("TITURL=https://t/&/"), QStringLiteral("WINDOWS=")};
    QTest::newRow("only direct children of the root")
        << QByteArray("<r><group><LINUX>deep</LINUX></group><LINUX>top</LINUX><LINUX>second</LINUX></r>") << true
        << QStringList{QStringLiteral("LINUX=top")};
    QTest::newRow("not well-formed") << QByteArray("<r><LINUX>x</r>") << false << QStringList();
    QTest::newRow("empty file") << QByteArray() << false << QStringList();
    QTest::newRow("no root element") << QByteArray("<!-- nothing -->") << false << QStringList();
    // A downloaded index must not be able to exhaust the stack.
    const QByteArray open = QByteArray("<a>").repeated(200000), close = QByteArray("</a>").repeated(200000);
    QTest::newRow("deep nesting") << "<r><LINUX>" + open + "https://x/" + close + "</LINUX><RPI>y</RPI></r>" << true
                                  << QStringList{QStringLiteral("LINUX=https://x/"), QStringLiteral("RPI=y")};
}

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
        QCOMPARE(index.value(name), pair.section(QLatin1Char('='), 1));
    }
    QTemporaryDir empty;
    QVERIFY(!install::getmameurl(empty.path(), &index, &error));
}

void TestInstallParts::platformTable() {
    const install::Platform *windows = install::platformFor(QStringLiteral("Windows"));
    const install::Platform *linux = install::platformFor(QStringLiteral("Linux"));
    const install::Platform *mac = install::platformFor(QStringLiteral("macos"));
    const install::Platform *rpi = install::platformFor(QStringLiteral("rpi"));
    QVERIFY(windows && linux && mac && rpi);
    QVERIFY(!install::platformFor(QString()));
    QCOMPARE(install::unpackFolder(*windows, QStringLiteral("C:/emu"), QStringLiteral("mame0251b_64bit.zip")),
             QStringLiteral("C:/emu/mame0251b_64bit"));
    QCOMPARE(install::unpackFolder(*linux, QStringLiteral("/opt"), QStringLiteral("mame0251.tar.gz")),
             QStringLiteral("/opt/mame0251"));
    QCOMPARE(install::unpackFolder(*rpi, QStringLiteral("/opt"), QStringLiteral("mame-rpi.tar.gz")),
             QStringLiteral("/opt/mame-rpi"));
    QCOMPARE(install::unpackFolder(*mac, QStringLiteral("/Apps"), QStringLiteral("mame0251.zip")),
             QStringLiteral("/Apps/mame0251"));
    QCOMPARE(install::emulatorFolder(*mac, QStringLiteral("/Apps/mame0251"), QStringLiteral("mame")),
             QStringLiteral("/Apps/mame0251/mame"));
    QCOMPARE(install::emulatorFolder(*linux, QStringLiteral("/opt/mame0251"), QString()),
             QStringLiteral("/opt/mame0251"));
    QCOMPARE(QString::fromLatin1(linux->listing) + linux->extension, QStringLiteral("LINUXgz"));
    QCOMPARE(QString::fromLatin1(windows->listing) + windows->extension, QStringLiteral("WINDOWSzip"));
    QCOMPARE(QString::fromLatin1(mac->listing) + mac->extension, QStringLiteral("MACOSzip"));
    QCOMPARE(QString::fromLatin1(rpi->listing) + rpi->extension, QStringLiteral("RPIgz"));
    QVERIFY(!windows->chmodTools && linux->chmodTools && mac->chmodTools && rpi->chmodTools);
    QVERIFY(mac->chmodInstallFolder && !linux->chmodInstallFolder);
    for (const char *bad : {"", ".", "..", "a/b", "..\\x"})
        QVERIFY2(!install::isPlainFileName(QString::fromLatin1(bad)), bad);
    QVERIFY(install::isPlainFileName(QStringLiteral("mame0251.tar.gz")));
}

void TestInstallParts::executableLookup() {
    QTemporaryDir folder;
    const auto touch = [&](const char *name) {
        QVERIFY(testing::writeTestFile(folder.path() + QLatin1Char('/') + QLatin1String(name), "x"));
    };
    const install::Platform &linux = *install::platformFor(QStringLiteral("Linux"));
    const install::Platform &windows = *install::platformFor(QStringLiteral("Windows"));
    QCOMPARE(install::findExecutable(linux, folder.path()), QString());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("mame64"))); // a folder is not the executable
    touch("mame");
    QCOMPARE(install::findExecutable(linux, folder.path()), QStringLiteral("mame"));
    QCOMPARE(install::findExecutable(windows, folder.path()), QString());
    touch("mame.exe");
    touch("mamed.exe");
    touch("other.exe");
    const QString exe = install::findExecutable(windows, folder.path());
    QVERIFY2(exe == QLatin1String("mame.exe") || exe == QLatin1String("mamed.exe"), qPrintable(exe));
    QDir(folder.path()).rmdir(QStringLiteral("mame64"));
    touch("mame64");
    QCOMPARE(install::findExecutable(linux, folder.path()), QStringLiteral("mame64"));
}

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
        const QString target = work.path() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("-out/deeper");
        QVERIFY(testing::writeTestFile(target + QStringLiteral("/top/data.txt"), "old contents"));
        const install::UnpackResult result = install::munzip(archive, target);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(testing::readTestFile(target + QStringLiteral("/top/data.txt")), QByteArray("new"));
        QCOMPARE(testing::readTestFile(target + QStringLiteral("/loose.txt")), QByteArray("loose"));
        QCOMPARE(testing::readTestFile(target + QStringLiteral("/top/inside")), QByteArray("new"));
        QVERIFY(QFileInfo(target + QStringLiteral("/top/run")).isExecutable());
        QVERIFY(QFile::exists(archive)); // deleting the download is the installer's step
    }
}

void TestInstallParts::unpackRefusesEntriesOutside_data() {
    QTest::addColumn<QString>("archiveName");
    QTest::newRow("tar.gz") << QStringLiteral("evil.tar.gz");
    QTest::newRow("zip") << QStringLiteral("evil.zip"); // zip has no hard links
}

void TestInstallParts::unpackRefusesEntriesOutside() {
    QFETCH(QString, archiveName);
    const bool tar = archiveName.endsWith(QLatin1String(".tar.gz"));
    QTemporaryDir work;
    const QString outside = work.path() + QStringLiteral("/outside");
    QVERIFY(testing::writeTestFile(outside + QStringLiteral("/victim.txt"), "untouched"));
    // The absolute entry names a path below the test folder, so that nothing outside it is at stake.
    const QString absolute = work.path() + QStringLiteral("/abs");
    const QString target = work.path() + QStringLiteral("/target");
    // A link left in the target folder by an earlier run is not followed either.
    QVERIFY(QDir().mkpath(target));
    QVERIFY(QFile::link(QStringLiteral("../outside"), target + QStringLiteral("/earlier")));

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
    QVERIFY(result.error.contains(QStringLiteral("../outside/dotdot.txt")));
    QCOMPARE(testing::folderTree(target), (QStringList{QStringLiteral("also-good.txt"), QStringLiteral("earlier"),
                                                       QStringLiteral("good.txt"), QStringLiteral("in")}));
    QCOMPARE(testing::folderTree(outside), QStringList{QStringLiteral("victim.txt")});
    QCOMPARE(testing::readTestFile(outside + QStringLiteral("/victim.txt")), QByteArray("untouched"));
    QVERIFY(!QFileInfo::exists(absolute));
}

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

void TestInstallParts::topFolder_data() {
    QTest::addColumn<QStringList>("entries"); // a trailing "/" makes a folder entry
    QTest::addColumn<QString>("top");

    QTest::newRow("one top folder") << QStringList{QStringLiteral("mame/"), QStringLiteral("mame/mame64"),
                                                   QStringLiteral("mame/docs/")}
                                    << QStringLiteral("mame");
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
    QCOMPARE(install::getziprootdir(archive, &found, &error), !top.isEmpty());
    QCOMPARE(found, top);
}

void TestInstallParts::mameConfigRewrite() {
    const QByteArray ini = "readconfig                1\nwriteconfig               0\n"
                           "rompath                   roms\nhashpath                  hash\n";
    QCOMPARE(install::modifiedMameConfig(ini), QByteArray("readconfig                0\nwriteconfig               0\n"
                                                          "rompath                   roms;carts\n"
                                                          "hashpath                  hash\n"));
    const QByteArray other = "readconfig 1\nrompath roms\n";
    QCOMPARE(install::modifiedMameConfig(other), other);

    QTemporaryDir work;
    const QString path = work.path() + QStringLiteral("/mame.ini");
    QString error;
    QVERIFY(!install::modifymameconfig(path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(testing::writeTestFile(path, ini));
    QVERIFY(install::modifymameconfig(path, &error));
    QCOMPARE(testing::readTestFile(path), install::modifiedMameConfig(ini));
}

void TestInstallParts::createFolderLines() {
    QTemporaryDir work;
    const QString folder = work.path() + QStringLiteral("/a/b");
    QCOMPARE(install::createdir(folder), QStringLiteral("'%1' directory created!").arg(folder));
    QCOMPARE(install::createdir(folder), QString());
    QVERIFY(testing::writeTestFile(work.path() + QStringLiteral("/file"), "x"));
    const QString blocked = work.path() + QStringLiteral("/file/sub");
    QCOMPARE(install::createdir(blocked), QStringLiteral("Creation of '%1' directory failed!").arg(blocked));
}

QTEST_GUILESS_MAIN(TestInstallParts)
#include "test_install_parts.moc"
