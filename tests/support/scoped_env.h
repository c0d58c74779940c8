#pragma once

// Sets process environment variables for the life of the object and puts the old values back afterwards,
// so child processes (xdg-user-dir, the emulator stand-in) and the program's own look-ups see them.

#include <QByteArray>
#include <QList>
#include <QPair>

namespace testing {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const char *name, const QByteArray &value) { set(name, value); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;
    ~ScopedEnv() {
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first.constData());
            else
                qputenv(it->first.constData(), it->second);
        }
    }
    void set(const char *name, const QByteArray &value) {
        save(name);
        qputenv(name, value);
    }
    void unset(const char *name) {
        save(name);
        qunsetenv(name);
    }

private:
    void save(const char *name) {
        m_saved.append({QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
    }

    QList<QPair<QByteArray, QByteArray>> m_saved;
};

} // namespace testing
