// A software list (hash/<list>.xml) on any bytes: no crash; a list read whole names every entry, and one
// refused gives its reason and no entries.

#include "fuzz_support.h"
#include "media/software_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const media::SoftwareList list = media::parseSoftwareListData(fuzzing::bytesOf(data, size));
    fuzzing::require(list.error.isEmpty() || list.entries.isEmpty(), "a refused list has no entries");
    for (const media::Software &software : list.entries)
        fuzzing::require(!software.name.isEmpty(), "every entry has its short name");
    return 0;
}
