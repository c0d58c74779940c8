#pragma once

// The installer's window onto HTTP: fetch a small reply into memory, or stream a download to a file.
// Runs on the GUI thread; pending window events keep being processed while a transfer is under way.
// HTTPS peers are verified against the system's certificates plus the optional bundle in BRAMBIX_CA_FILE.

#include <QByteArray>
#include <QString>

#include <functional>

namespace install {

struct Reply {
    bool ok = false; // transfer complete with a success status
    int status = 0;  // HTTP status, 0 when none was received
    QByteArray body; // get(): the reply body
    QString error;   // why it failed
};

// Received bytes and the total size (-1 when the server did not say).
using Progress = std::function<void(qint64 received, qint64 total)>;

class Network {
public:
    virtual ~Network() = default;
    // Fetches url; fails when no data arrives for idleMsecs (connecting included) or the body would exceed
    // maxBytes.
    virtual Reply get(const QString &url, int idleMsecs, qint64 maxBytes = 16 << 20) = 0;
    // Streams url into a temporary file beside filePath and renames it to filePath only when complete;
    // on failure an older filePath is left as it was.
    virtual Reply download(const QString &url, const QString &filePath, int idleMsecs, const Progress &progress) = 0;
};

// The Qt Network implementation, alive for the program's life.
Network &realNetwork();

} // namespace install
