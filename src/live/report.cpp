/*
 * Turns the bytes of a reply or hello file into a Reply and offers lookups in the machine it
 * describes. readReply checks the data as a whole, then each line by its key, and gathers the
 * result in a local copy that reaches the caller only when everything has passed. The order at the
 * top is fixed: format line, then for an answer the request number and ok or error. The lookups
 * rely on the reader having refused duplicate names.
 */
#include "live/report.h"

#include <QSet>
#include <QStringList>

namespace live {

// The pointer leads into this report's own list, so it holds only until the report is changed or
// replaced, as RunningMachine does when it accepts a reply.
const Image *MachineReport::image(const QString &brief) const {
    for (const Image &i : images)
        if (i.brief == brief)
            return &i;
    return nullptr;
}

const Card *MachineReport::card(const QString &slot) const {
    for (const Card &c : cards)
        if (c.slot == slot)
            return &c;
    return nullptr;
}

bool MachineReport::hasSlot(const QString &slot) const {
    if (card(slot))
        return true;
    // A slot left empty has no card line; its drives or cards below it still show it exists.
    const QString below = slot + QLatin1Char(':');
    // The colon at the end of the prefix keeps slots apart: ":peb:slot1:" does not match a drive
    // below ":peb:slot10:".
    for (const Image &i : images)
        if (i.tag.startsWith(below))
            return true;
    return false;
}

namespace {

constexpr int maxLineBytes = 4096;
constexpr int maxLines = 4000;

// Returns false so that a check can refuse in one return statement. Lines count from 1, and 0
// stands for the data as a whole.
bool fail(QString *why, int line, const QString &reason) {
    if (why)
        *why = QStringLiteral("line %1: %2").arg(line).arg(reason);
    return false;
}

// A device tag as MAME writes it: a colon, then names of letters, digits and a few marks.
bool isTag(const QString &text) {
    if (!text.startsWith(QLatin1Char(':')) || text.size() > 256)
        return false;
    // isLetterOrNumber accepts letters of every alphabet, so the bound of 127 is what limits a tag
    // to ASCII.
    for (QChar c : text)
        if (!(c.isLetterOrNumber() || QStringLiteral(":_-.").contains(c)) || c.unicode() > 127)
            return false;
    return true;
}

bool isName(const QString &text) {
    if (text.isEmpty() || text.size() > 64)
        return false;
    for (QChar c : text)
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')))
            return false;
    return true;
}

// The digit limit keeps the value in range: 9 digits give at most 999999999, which fits an int,
// and 10 digits fit a qint64. Signs and blanks are refused, and *out is set only on success.
bool readNumber(const QString &text, int digits, qint64 *out) {
    if (text.isEmpty() || text.size() > digits)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    *out = text.toLongLong();
    return true;
}

} // namespace

bool readReply(const QByteArray &data, Reply *reply, QString *why) {
    Reply r;
    if (data.size() > maxReplyBytes)
        return fail(why, 0, QStringLiteral("longer than %1 bytes").arg(maxReplyBytes));
    if (!data.endsWith('\n'))
        return fail(why, 0, QStringLiteral("not a whole report"));
    const QString text = QString::fromUtf8(data);
    // fromUtf8 puts a replacement character where bytes are malformed, so such data does not
    // encode back to the same bytes.
    if (text.toUtf8() != data)
        return fail(why, 0, QStringLiteral("not UTF-8 text"));
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeLast(); // after the closing line end
    if (lines.size() > maxLines)
        return fail(why, 0, QStringLiteral("more than %1 lines").arg(maxLines));
    if (lines.value(0) != QLatin1String("brambix-live 1"))
        return fail(why, 1, QStringLiteral("not a report of this program's script"));
    bool sawId = false, sawAnswer = false;
    QSet<QString> tags, briefs, slots;
    for (int n = 1; n < lines.size(); ++n) {
        const QString &line = lines[n];
        if (line.toUtf8().size() > maxLineBytes)
            return fail(why, n + 1, QStringLiteral("a line longer than %1 bytes").arg(maxLineBytes));
        for (QChar c : line)
            if ((c.category() == QChar::Other_Control && c != QLatin1Char('\t')) || c.isNonCharacter() ||
                c.category() == QChar::Other_Format)
                return fail(why, n + 1, QStringLiteral("a control character"));
        const QStringList fields = line.split(QLatin1Char('\t'));
        // The key ends at the first blank and the value keeps later ones: "error no such drive"
        // gives "error" and "no such drive". Image and card lines carry their values in the tab
        // fields instead.
        const QString key = fields[0].section(QLatin1Char(' '), 0, 0);
        const QString value = fields[0].section(QLatin1Char(' '), 1);
        if (key == QLatin1String("image")) {
            // An empty drive still needs the tab before its file: the line then splits into four
            // fields with the last one empty.
            if (fields.size() != 4 || !isTag(fields[1]) || !isName(fields[2]))
                return fail(why, n + 1, QStringLiteral("an image line that is not tag, name and file"));
            // image() returns the first match, so a second drive of the same name could never be
            // reached.
            if (tags.contains(fields[1]) || briefs.contains(fields[2]))
                return fail(why, n + 1, QStringLiteral("an image named twice"));
            tags.insert(fields[1]);
            briefs.insert(fields[2]);
            r.machine.images.append(Image{fields[1], fields[2], fields[3]});
        } else if (key == QLatin1String("card")) {
            if (fields.size() != 3 || !isTag(fields[1]) || !isName(fields[2]))
                return fail(why, n + 1, QStringLiteral("a card line that is not slot and option"));
            if (slots.contains(fields[1]))
                return fail(why, n + 1, QStringLiteral("a slot named twice"));
            slots.insert(fields[1]);
            r.machine.cards.append(Card{fields[1], fields[2]});
        } else if (fields.size() != 1) {
            return fail(why, n + 1, QStringLiteral("a tab outside an image or card line"));
        } else if (key == QLatin1String("id")) {
            qint64 id = 0;
            // The request number stands on the second line or nowhere, so it cannot turn up after
            // machine lines.
            if (sawId || n != 1 || !readNumber(value, 9, &id))
                return fail(why, n + 1, QStringLiteral("a request number out of place"));
            sawId = true;
            r.id = int(id);
        } else if (key == QLatin1String("ok") || key == QLatin1String("error")) {
            // The answer must directly follow the request number, and ok takes no text of its own.
            if (!sawId || sawAnswer || n != 2 || (key == QLatin1String("ok") && !value.isEmpty()))
                return fail(why, n + 1, QStringLiteral("an answer out of place"));
            sawAnswer = true;
            r.ok = key == QLatin1String("ok");
            r.error = value.trimmed();
            if (!r.ok && r.error.isEmpty())
                r.error = QStringLiteral("MAME gave no reason");
        } else if (key == QLatin1String("notifier")) {
            if (!isName(value))
                return fail(why, n + 1, QStringLiteral("a notifier that is no name"));
            r.machine.notifier = value;
        } else if (key == QLatin1String("paused")) {
            if (value != QLatin1String("0") && value != QLatin1String("1"))
                return fail(why, n + 1, QStringLiteral("paused is neither 0 nor 1"));
            r.machine.paused = value == QLatin1String("1");
        } else if (key == QLatin1String("pid")) {
            // The number is written straight into the local report, which is dropped if the check
            // fails.
            if (!readNumber(value, 10, &r.machine.pid) || r.machine.pid <= 1)
                return fail(why, n + 1, QStringLiteral("a process number that is none"));
        } else {
            return fail(why, n + 1, QStringLiteral("an unknown line"));
        }
    }
    // An answer without a number was refused above, so this catches a number that no answer
    // follows.
    if (sawId != sawAnswer)
        return fail(why, lines.size(), QStringLiteral("a request number without its answer"));
    // A report without a request number is the hello; the caller decides whether one is expected
    // now.
    r.hello = !sawId;
    if (reply)
        *reply = r;
    return true;
}

} // namespace live
