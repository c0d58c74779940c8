// Release listing links resolved against the page: what a listing may offer, and under which name.
#include "install/links.h"

#include <QtTest>

// Feeds pages holding a single link to install::extractLinks and checks which address comes back,
// or that none does. resolution_data() supplies rows of page address, raw href and expected link;
// resolution() runs once per row, builds the page around the href and compares the whole returned
// list. The rows share one rule: a link is offered when it resolves to a place below the page's
// own folder, on the same scheme, host and port, and its path ends as an archive's does. No row
// depends on another.
class TestInstallLinks : public QObject {
    Q_OBJECT

private slots:
    void resolution_data();
    void resolution();
};

void TestInstallLinks::resolution_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("link"); // the address offered; empty: none

    // The address ends in a slash, so the page is its own folder and an expected link is this text
    // plus a name.
    const QString page = QStringLiteral("https://mirror.example/mame/linux/");
    const QString folder = page;
    QTest::newRow("plain name") << page << "mame0251.tar.gz" << folder + "mame0251.tar.gz";
    QTest::newRow("absolute path below the folder")
        << page << "/mame/linux/old/mame0250.tar.gz" << folder + "old/mame0250.tar.gz";
    QTest::newRow("absolute address on the same host")
        << page << "https://mirror.example/mame/linux/mame0251.tar.gz" << folder + "mame0251.tar.gz";
    QTest::newRow("another host") << page << "https://elsewhere.example/mame/linux/mame0251.tar.gz"
                                  << "";
    QTest::newRow("same host, another port") << page << "https://mirror.example:8443/mame/linux/m.tar.gz"
                                             << "";
    QTest::newRow("same host, plain http") << page << "http://mirror.example/mame/linux/mame0251.tar.gz"
                                           << "";
    QTest::newRow("protocol-relative to another host") << page << "//elsewhere.example/mame/linux/m.tar.gz"
                                                       << "";
    QTest::newRow("user name in the address") << page << "https://u@mirror.example/mame/linux/m.tar.gz"
                                              << "";
    QTest::newRow("parent folder") << page << "../mame0251.tar.gz"
                                   << "";
    // From /mame/linux/ the href goes up to /mame/ and back down, so it ends below the folder.
    // What counts is the resolved path, not whether the href holds two dots.
    QTest::newRow("out and back in") << page << "../linux/mame0251.tar.gz" << folder + "mame0251.tar.gz";
    // One step down into old/ and two up reach /mame/, so the target is /mame/x/mame0251.tar.gz,
    // outside /mame/linux/.
    QTest::newRow("dot segments that leave") << page << "old/../../x/mame0251.tar.gz"
                                             << "";
    QTest::newRow("encoded dot segments") << page << "%2e%2e/mame0251.tar.gz"
                                          << "";
    // The server decodes before it resolves, so these climb out although resolved() sees no dot segment.
    QTest::newRow("encoded slashes that leave") << page << "sub/..%2f..%2f..%2felsewhere/x.tar.gz"
                                                << "";
    QTest::newRow("encoded dots below a folder") << page << "old/%2e%2e/%2E%2E/x/mame0251.tar.gz"
                                                 << "";
    QTest::newRow("javascript") << page << "javascript:fetch('mame0251.tar.gz')"
                                << "";
    QTest::newRow("data address") << page << "data:text/plain,x.tar.gz"
                                  << "";
    QTest::newRow("query dropped") << page << "mame0251.tar.gz?download=1" << folder + "mame0251.tar.gz";
    QTest::newRow("fragment dropped") << page << "mame0251.tar.gz#sha" << folder + "mame0251.tar.gz";
    // The path ends in get.php; the archive's name stands in the query, which is dropped before
    // the ending is looked at.
    QTest::newRow("query that names an archive") << page << "get.php?file=mame0251.tar.gz"
                                                 << "";
    QTest::newRow("the folder itself") << page << "./"
                                       << "";
    QTest::newRow("blanks around the target") << page << "  mame0251.tar.gz\n" << folder + "mame0251.tar.gz";
    QTest::newRow("page named by its file") << "https://mirror.example/mame/linux/index.html"
                                            << "mame0251.tar.gz" << folder + "mame0251.tar.gz";
    QTest::newRow("page without a trailing slash is a file in its parent")
        << "https://mirror.example/mame/linux"
        << "linux/mame0251.tar.gz" << folder + "mame0251.tar.gz";
}

void TestInstallLinks::resolution() {
    QFETCH(QString, page);
    QFETCH(QString, href);
    QFETCH(QString, link);
    const QByteArray html = "<html><body><a href=\"" + href.toHtmlEscaped().toUtf8() + "\">release</a></body></html>";
    const QStringList links = install::extractLinks(page, html, QStringLiteral("gz"));
    // An empty expectation means an empty list, not a list with an empty string in it. A link
    // returned twice fails as well.
    QCOMPARE(links, link.isEmpty() ? QStringList() : QStringList{link});
    // first() needs a filled list; the comparison above returns from the function when the list is
    // not the expected one.
    if (!link.isEmpty())
        QCOMPARE(install::lastPart(links.first()), install::lastPart(link));
}

QTEST_MAIN(TestInstallLinks)
#include "test_install_links.moc"
