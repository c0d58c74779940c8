/*
 * Mounts a tmpfs over a folder with the system's mount tool when the object is made and detaches
 * it when the object goes, with m_mounted deciding whether there is anything to undo.
 */
#include "support/small_disk.h"

#include <QProcess>
#include <QStringList>

#include <unistd.h>

namespace testing {

namespace {

// A tool that cannot be started also gives false, since waitForFinished() then fails.
bool runQuietly(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

SmallDisk::SmallDisk(const QString &folder, bool readOnly, const QString &size) : m_folder(folder) {
    const QString options = (readOnly ? QStringLiteral("ro,size=") : QStringLiteral("size=")) + size;
    // Without root the && stops before any process is started.
    m_mounted = geteuid() == 0 && runQuietly(QStringLiteral("mount"), {"-t", "tmpfs", "-o", options, "tmpfs", folder});
}

SmallDisk::~SmallDisk() {
    // -l detaches the folder even while files on it are still open.
    if (m_mounted)
        runQuietly(QStringLiteral("umount"), {"-l", m_folder});
}

void SmallDisk::fill() const {
    QProcess::execute(QStringLiteral("dd"), {"if=/dev/zero", "of=" + m_folder + "/filler", "bs=1k", "status=none"});
}

} // namespace testing
