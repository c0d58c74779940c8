// MAME's outputs as the check reads them (-listslots, -listmedia, -verifyroms, -listxml, -listroms,
// -showconfig and a refused command line) on any bytes: no crash, and what each parser gives is well-formed.

#include "emulator/mame.h"
#include "fuzz_support.h"

#include <QDir>

// Each parser gets the same bytes, whichever output they resemble, so each must also cope with
// text in the others' formats.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray output = fuzzing::bytesOf(data, size);

    const emulator::SlotOffers offers = emulator::parseListSlots(output);
    for (auto it = offers.constBegin(); it != offers.constEnd(); ++it)
        for (const emulator::SlotOption &option : it.value())
            fuzzing::require(!option.name.isEmpty() && !option.name.contains(QLatin1Char(' ')),
                             "a slot option is one word");

    for (const QString &name : emulator::parseListMedia(output))
        fuzzing::require(!name.isEmpty() && name != QLatin1String("none"), "a medium has a name");

    // Missing files go only with a set that is not present; an absent set may list none.
    for (const emulator::RomAudit &audit : emulator::parseVerifyRoms(output))
        fuzzing::require(!audit.present || audit.missingFiles.isEmpty(), "a present set misses no file");

    // The system's name is fixed while the bytes are arbitrary, so an empty list is a valid
    // answer; the order matters only once there is a set.
    const emulator::SystemSets sets = emulator::parseListXml(output, QStringLiteral("ti99_4a"));
    fuzzing::require(sets.systemSets.isEmpty() || sets.systemSets.first() == QLatin1String("ti99_4a"),
                     "the system's own set comes first");

    // A null QString equals an empty one as a hash key, so this lookup finds files stored under
    // either.
    const QHash<QString, QStringList> files = emulator::parseListRoms(output);
    fuzzing::require(!files.contains(QString()), "every ROM file belongs to a named set");

    const emulator::Rejection rejection = emulator::parseRejection(output);
    fuzzing::require(rejection.kind != emulator::Rejection::Kind::None ||
                         (rejection.name.isEmpty() && rejection.slot.isEmpty()),
                     "no rejection names nothing");

    // The environment starts empty and gets only HOME, so the result does not depend on the
    // machine running the fuzzer.
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), QStringLiteral("/home/user"));
    const emulator::SearchPaths paths = emulator::parseShowConfig(output, QStringLiteral("/work"), env);
    // A path such as /work/roms/../hash fails here, since cleanPath() makes it /work/hash; a
    // doubled or trailing slash fails the same way.
    for (const QStringList *list : {&paths.romPath, &paths.hashPath})
        for (const QString &folder : *list)
            fuzzing::require(QDir::isAbsolutePath(folder) && QDir::cleanPath(folder) == folder,
                             "search path folders are absolute and clean");
    return 0;
}
