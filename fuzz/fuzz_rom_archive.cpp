// A ROM file the user names, on any bytes (a zip, a 7z, or neither): read as "Add ROM Files" reads it. No
// crash, and memory bounded by what is read, whatever sizes the archive's headers claim. Every file handed on
// is named below the input; its bytes, when kept, are exactly those its digest was taken of, of a size kept,
// and never more than the cap; a file that is no archive is handed on once, whole.

#include "fuzz_support.h"
#include "roms/digest.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzing::silenceQtMessages();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input"));
    const QByteArray bytes = fuzzing::bytesOf(data, size);
    {
        QFile file(path);
        fuzzing::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
                         "the input is written");
    }
    // Sizes of a few ROMs, 0 among them: the claims of a header meet them easily.
    const roms::KeepBytes keep = [](qint64 size) { return size == 0 || size == 100 || size == 4096 || size == 8192; };
    int handed = 0;
    roms::ReadFile whole;
    QString error;
    const std::atomic_bool cancel{false};
    const bool read = roms::readFileOrArchive(
        path, keep,
        [&](roms::ReadFile &&file) {
            ++handed;
            fuzzing::require(file.name.startsWith(path), "a file is named below the input");
            fuzzing::require(file.digest.size >= 0 && file.digest.sha1.size() == 20, "a file has its digest");
            if (!file.bytes.isEmpty() || file.digest.size == 0) {
                roms::Hasher hasher;
                hasher.add(file.bytes.constData(), file.bytes.size());
                fuzzing::require(hasher.result() == file.digest, "kept bytes are those hashed");
                fuzzing::require(keep(file.bytes.size()), "only bytes of a size kept are kept");
            }
            fuzzing::require(file.bytes.size() <= roms::maximumKeptBytes, "never more than the cap is kept");
            whole = std::move(file);
            return true;
        },
        &cancel, &error);
    fuzzing::require(read || !error.isEmpty(), "a file not read says why");
    const bool archive =
        bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06") || bytes.startsWith("7z\xBC\xAF\x27\x1C");
    if (!archive) {
        roms::Hasher hasher;
        hasher.add(bytes.constData(), bytes.size());
        fuzzing::require(read && handed == 1 && whole.name == path && whole.digest == hasher.result(),
                         "a file that is no archive is read whole");
    }
    return 0;
}
