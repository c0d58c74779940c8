/*
 * Runs MAME for one emulated second, reads from its output which ROM sets it misses, creates
 * zero-filled files for them from MAME's own listing and runs it again until no set is named. The
 * runs share a home folder below the ROM folder, so settings MAME keeps in its HOME stay out of
 * the user's. The caller gets true for a run that names no missing set, and otherwise the reason
 * in *error where that pointer is set.
 */
#include "support/stand_in_roms.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace testing {

QProcessEnvironment headlessMame(const QString &home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    // SDL's dummy driver: 0.228's SDL has no offscreen one.
    environment.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    return environment;
}

namespace {

QString runMame(const QString &mame, const QStringList &arguments, const QString &home) {
    QProcess process;
    process.setProcessEnvironment(headlessMame(home));
    process.setWorkingDirectory(home);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(mame, arguments);
    // After two minutes the process is killed and waited for, so what it printed up to then can
    // still be read below.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromLocal8Bit(process.readAll());
}

} // namespace

bool makeStandInRoms(const QString &mame, const QStringList &machine, const QString &romFolder, QString *error) {
    // "fdc_dsr.u26 NOT FOUND (tried in ti99_fdc ti99_4a)": the first set named is the one that holds it.
    static const QRegularExpression missing(QStringLiteral("NOT FOUND \\(tried in ([^\\s)]+)"));
    // A line that begins "game.bin   8192 " gives the name "game.bin" and the size "8192"; a
    // heading without a number in its second column does not match.
    static const QRegularExpression romLine(QStringLiteral("^(\\S+)\\s+(\\d+)\\s"));
    const QString home = romFolder + QStringLiteral("/.home");
    QDir().mkpath(home);
    QStringList made;
    for (int round = 0; round < 8; ++round) {
        const QString output = runMame(mame,
                                       machine + QStringList{"-rompath", romFolder, "-video", "none", "-sound", "none",
                                                             "-seconds_to_run", "1", "-nothrottle"},
                                       home);
        // The sets of this round alone, each once, while `made` remembers those of the rounds
        // before.
        QStringList sets;
        for (auto m = missing.globalMatch(output); m.hasNext();) {
            const QString set = m.next().captured(1);
            if (!sets.contains(set))
                sets << set;
        }
        if (sets.isEmpty()) {
            // MAME may not have got as far as its ROMs: an unknown option ends it before.
            if (output.contains(QStringLiteral("Error:")) && !output.contains(QStringLiteral("WARNING"))) {
                if (error)
                    *error = output.right(2000);
                return false;
            }
            return true;
        }
        for (const QString &set : sets) {
            // Named again although its files were made in an earlier round: another try would end
            // the same way, so it stops here.
            if (made.contains(set)) {
                if (error)
                    *error =
                        QStringLiteral("MAME still misses %1 after its stand-ins: %2").arg(set, output.right(2000));
                return false;
            }
            made << set;
            QDir().mkpath(romFolder + QLatin1Char('/') + set);
            const QString listing = runMame(mame, {"-listroms", set}, home);
            for (const QString &line : listing.split(QLatin1Char('\n'))) {
                const QRegularExpressionMatch m = romLine.match(line);
                // A size of 0, or one too large for toLongLong(), makes no file.
                if (!m.hasMatch() || m.captured(2).toLongLong() == 0)
                    continue;
                QFile file(romFolder + QLatin1Char('/') + set + QLatin1Char('/') + m.captured(1));
                // WriteOnly empties a file already there, and resize() then extends it with zero
                // bytes, so a listed size of 8192 becomes 8192 zeros.
                if (!file.open(QIODevice::WriteOnly) || !file.resize(m.captured(2).toLongLong())) {
                    if (error)
                        *error = file.fileName() + QStringLiteral(": ") + file.errorString();
                    return false;
                }
            }
        }
    }
    // Eight rounds have each named at least one new set.
    if (error)
        *error = QStringLiteral("MAME kept naming missing sets");
    return false;
}

} // namespace testing
