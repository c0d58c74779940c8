/*
 * Matches the system name first, then the processor or machine type where the platform depends on
 * it. Darwin is accepted on any machine, and a combination not listed gives an empty text.
 */
#include "host/platform.h"

namespace host {

QString platformId(const QString &systemName, const QString &machineType, const QString &processor) {
    const auto starts = [](const QString &s, const char *prefix) { return s.startsWith(QLatin1String(prefix)); };
    if (starts(systemName, "Darwin"))
        return QStringLiteral("macos");
    if (starts(systemName, "Windows")) {
        // One sign is enough: a processor text starting with "Intel" passes whatever the machine
        // type says.
        const bool x86 = starts(processor, "Intel") || starts(processor, "AMD") ||
                         machineType.compare(QLatin1String("AMD64"), Qt::CaseInsensitive) == 0 ||
                         machineType == QLatin1String("x86_64");
        return x86 ? QStringLiteral("Windows") : QString();
    }
    if (starts(systemName, "Linux")) {
        if (machineType == QLatin1String("x86_64"))
            return QStringLiteral("Linux");
        if (starts(machineType, "arm") || machineType == QLatin1String("aarch64"))
            return QStringLiteral("rpi");
    }
    return QString();
}

} // namespace host
