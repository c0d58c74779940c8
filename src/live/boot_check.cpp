#include "live/boot_check.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace live {

namespace {

// MAME resolves a relative image against its working folder, which the started command does not say; a
// file that exists is compared by where it really is.
bool sameFile(const QString &a, const QString &b) {
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

QString shortName(const QString &path) {
    return path.isEmpty() ? QStringLiteral("nothing") : QFileInfo(path).fileName();
}

} // namespace

QStringList bootDifferences(const QStringList &arguments, const MachineReport &machine) {
    // Names of drives as options: "-flop2", "-cart", "-hard1", "-cass1".
    static const QRegularExpression imageOption(QStringLiteral("^(flop|cart|hard|cass|cdrm)\\d*$"));
    QStringList differences;
    // The program and the system come first; the rest are options, most with a value.
    for (int i = 2; i + 1 < arguments.size(); ++i) {
        const QString &option = arguments[i];
        if (!option.startsWith(QLatin1Char('-')) || option.size() < 2)
            continue;
        const QString name = option.mid(1);
        const QString value = arguments[i + 1];
        if (name.contains(QLatin1Char(':')) || machine.card(QLatin1Char(':') + name)) {
            const QString slot = QLatin1Char(':') + name;
            const Card *card = machine.card(slot);
            const QString option = value.section(QLatin1Char(','), 0, 0); // a card's own settings after it
            if (!card && !machine.hasSlot(slot))
                differences << QStringLiteral("MAME built no slot %1 for %2").arg(name, option);
            else if (!card && !option.isEmpty())
                differences << QStringLiteral("%1 holds no card, not %2").arg(name, option);
            else if (card && card->option != option)
                differences << QStringLiteral("%1 holds %2, not %3")
                                   .arg(name, card->option, option.isEmpty() ? QStringLiteral("nothing") : option);
            ++i;
        } else if (const Image *image = machine.image(name)) {
            if (!sameFile(image->file, value))
                differences
                    << QStringLiteral("%1 holds %2, not %3").arg(name, shortName(image->file), shortName(value));
            ++i;
        } else if (imageOption.match(name).hasMatch()) {
            differences << QStringLiteral("MAME built no drive %1 for %2").arg(name, shortName(value));
            ++i;
        }
    }
    return differences;
}

QString bootCheckText(const QString &systemName, const QStringList &differences) {
    if (differences.isEmpty())
        return QStringLiteral("The running %1 is the machine on the form.").arg(systemName);
    return QStringLiteral("The running %1 differs from the form: %2.")
        .arg(systemName, differences.join(QStringLiteral("; ")));
}

} // namespace live
