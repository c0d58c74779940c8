#pragma once

// The installer's window onto HTTP: fetch a small reply into memory, or stream a download to a file.
// A transfer runs on the calling thread until it ends: call it from a worker (the installer's job), never
// from the window's thread. HTTPS peers are verified against the system's certificates
// plus the optional bundle in BRAMBIX_CA_FILE.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace install {

struct Reply {
    bool ok = false;        // transfer complete with a success status
    bool cancelled = false; // stopped through Options::cancel
    int status = 0;         // HTTP status, 0 when none was received
    QByteArray body;        // get(): the reply body, decoded as the server encoded it
    QString url;            // the address the reply came from, after redirects
    QString error;          // why it failed
};

// Received bytes and the total size (-1 when the server did not say); called on the calling thread, about
// ten times a second.
using Progress = std::function<void(qint64 received, qint64 total)>;

// What a transfer may take before it fails, and how it can be stopped.
struct Options {
    int idleMsecs = 30000;      // nothing received for this long (connecting included) fails
    int lowSpeedBytes = 1024;   // a transfer slower than this many bytes per second...
    int lowSpeedSecs = 60;      // ...for this many seconds fails: a trickle cannot hold the window for good
    int totalMsecs = 0;         // the whole transfer takes longer than this fails; 0: no overall limit
    qint64 maxBytes = 16 << 20; // a larger body fails
    bool plainHttp = false;     // http:// allowed too (the internet probe); otherwise HTTPS only, redirects too
    QByteArray sha256;          // download(): the expected SHA-256 in hex; empty: not checked
    bool asServed = false;      // the body is kept as the server sent it, whatever its Content-Encoding says
    const std::atomic_bool *cancel = nullptr; // once true, the transfer stops as cancelled
    Progress progress;
};

// The most a download may bring: far above any release archive, low enough to stop an endless body.
constexpr qint64 kMaxDownloadBytes = qint64(8) << 30;

class Network {
public:
    virtual ~Network() = default;
    virtual Reply get(const QString &url, const Options &options) = 0;
    // Streams url into a temporary file beside filePath and renames it to filePath only when complete (and
    // matching options.sha256); on failure the temporary file is removed and an older filePath is kept.
    // A file whose own name says gzip (".tar.gz", ".tgz", ".gz") is stored as served, as browsers and curl
    // do: a server that labels such a file "Content-Encoding: gzip" means the file, not a wrapper round it.
    virtual Reply download(const QString &url, const QString &filePath, const Options &options) = 0;
};

// The libcurl implementation, alive for the program's life.
Network &realNetwork();

// The same, with libcurl started at the first transfer rather than when the network is handed out.
Network &networkOnFirstUse();

// A libcurl implementation that takes `systemBundle` (a PEM file) as the system's trusted certificates.
std::unique_ptr<Network> curlNetwork(const QString &systemBundle);

// The temporary file names download() uses; a name of these left behind belongs to a killed download.
bool isPartialDownload(const QString &fileName);

// Removes partial downloads in `folder` untouched for longer than `olderThanSecs` (a live transfer writes
// far more often): the leftovers of a program that was killed. The number removed.
int removeStalePartials(const QString &folder, int olderThanSecs = 600);

// Text for a message: a long name keeps its start and end around an ellipsis, so a box stays readable.
QString shortened(const QString &text, int most = 120);

} // namespace install
