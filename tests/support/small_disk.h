#pragma once

// A small tmpfs mounted on a folder for a test's full-disk writes, unmounted again at the end. Mounting needs
// root: elsewhere it is not mounted, and the test says so as it skips.

#include <QString>

namespace testing {

class SmallDisk {
public:
    explicit SmallDisk(const QString &folder, bool readOnly = false, const QString &size = QStringLiteral("64k"));
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    // Takes all the space that is left (dd stops with an error once the disk is full).
    void fill() const;

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace testing
