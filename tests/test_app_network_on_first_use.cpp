// The network library is not loaded with the program: the window's services leave it closed, and the first
// transfer opens it. Loaded at start, libcurl and the libraries it needs cost more time than building the
// window does.
#include "gui/dialogs/dialogs.h"
#include "host/services.h"
#include "install/network.h"

#include <QTcpServer>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <cstring>
#include <link.h>
#endif

namespace {

#ifdef Q_OS_LINUX
bool libcurlLoaded() {
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/libcurl.so"))
                *static_cast<bool *>(data) = true;
            return 0;
        },
        &found);
    return found;
}
#endif

} // namespace

class TestAppNetworkOnFirstUse : public QObject {
    Q_OBJECT

private slots:
    void openedByTheFirstTransfer();
};

void TestAppNetworkOnFirstUse::openedByTheFirstTransfer() {
#ifndef Q_OS_LINUX
    QSKIP("libcurl is linked with the program here");
#else
    QVERIFY(!libcurlLoaded());
    const gui::Services services = gui::realServices();
    QVERIFY2(!libcurlLoaded(), "the window's services opened the network library");

    // A port of this computer that nothing listens on: the transfer fails at once, after opening the library.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    install::Options options;
    options.plainHttp = true;
    options.idleMsecs = 5000;
    const install::Reply reply = services.network->get(QStringLiteral("http://127.0.0.1:%1/").arg(port), options);
    QVERIFY(!reply.ok);
    QVERIFY2(!reply.error.isEmpty() && reply.error != QLatin1String("the network library cannot start a transfer"),
             qPrintable(reply.error));
    QVERIFY(libcurlLoaded());
#endif
}

QTEST_GUILESS_MAIN(TestAppNetworkOnFirstUse)
#include "test_app_network_on_first_use.moc"
