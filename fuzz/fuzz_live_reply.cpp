// The reader of a running machine's reports on any bytes, as another process could leave them in the folder.
// A refusal says "line N: reason"; an accepted report names each image and slot once, by a tag, and carries
// no control character a status line or a tooltip would act on.

#include "fuzz_support.h"
#include "live/report.h"

#include <QSet>

namespace {

bool printable(const QString &text) {
    for (QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    live::Reply reply;
    QString why;
    if (!live::readReply(fuzzing::bytesOf(data, size), &reply, &why)) {
        fuzzing::require(fuzzing::isLineError(why), "a refusal names its line and reason");
        return 0;
    }
    fuzzing::require(size <= size_t(live::maxReplyBytes), "no report longer than the limit");
    fuzzing::require(reply.hello == (reply.id == 0 && reply.error.isEmpty() && !reply.ok), "hello answers nothing");
    fuzzing::require(reply.ok || reply.hello || !reply.error.isEmpty(), "a refusal has its reason");
    fuzzing::require(printable(reply.error), "the reason is printable");
    QSet<QString> tags, briefs, slots;
    for (const live::Image &image : reply.machine.images) {
        fuzzing::require(image.tag.startsWith(QLatin1Char(':')), "an image's tag is a tag");
        fuzzing::require(!tags.contains(image.tag) && !briefs.contains(image.brief), "each image once");
        fuzzing::require(printable(image.file), "a file name is printable");
        tags.insert(image.tag);
        briefs.insert(image.brief);
    }
    for (const live::Card &card : reply.machine.cards) {
        fuzzing::require(card.slot.startsWith(QLatin1Char(':')) && !slots.contains(card.slot), "each slot once");
        slots.insert(card.slot);
    }
    return 0;
}
