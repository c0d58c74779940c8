// Runs one installer step for the benchmark:
//   bench_install download URL FILE    the streamed download (trusts BRAMBIX_CA_FILE as the program does)
//   bench_install unpack ARCHIVE FOLDER
#include "install/archive.h"
#include "install/network.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    QTextStream err(stderr);
    QTextStream out(stdout);
    QElapsedTimer step;
    step.start();
    // The step's own time, without the start of this program and its libraries.
    const auto done = [&](bool ok) {
        out << "elapsed " << step.nsecsElapsed() / 1e9 << "\n";
        return ok ? 0 : 1;
    };
    if (args.size() == 4 && args[1] == QLatin1String("download")) {
        install::Options options;
        options.maxBytes = install::kMaxDownloadBytes;
        // The window passes the byte count on as it goes; so does the benchmark, to count what that costs.
        qint64 shown = 0;
        options.progress = [&shown](qint64 received, qint64) { shown = received; };
        const install::Reply reply = install::realNetwork().download(args[2], args[3], options);
        if (!reply.ok)
            err << "download failed: " << reply.error << "\n";
        return done(reply.ok);
    }
    if (args.size() == 4 && args[1] == QLatin1String("unpack")) {
        const install::UnpackResult result = install::munzip(args[2], args[3]);
        if (!result.ok)
            err << "unpack failed: " << result.error << "\n";
        return done(result.ok);
    }
    err << "usage: bench_install download URL FILE | unpack ARCHIVE FOLDER\n";
    return 2;
}
