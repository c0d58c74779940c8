// The emulator cache file on any bytes: no crash, memory bounded by what the file holds (a damaged answer's
// stated length is not believed), and only answers that unpack count.

#include "emulator/mame.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzing::silenceQtMessages();
    const QByteArray text = fuzzing::bytesOf(data, size);
    const int answers = emulator::cacheAnswersIn(text);
    // The least answer that unpacks, <ANSWER><OUT>AAAAAA</OUT><ERR>AAAAAA</ERR></ANSWER>, takes 51 bytes.
    fuzzing::require(answers >= 0 && qint64(answers) * 51 <= text.size(), "no more answers than the file holds");
    return 0;
}
