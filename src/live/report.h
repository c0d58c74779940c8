#pragma once

// What the script in a running MAME reports: the machine MAME built (its image devices with what they hold,
// the option in each slot) and the answer to one request. The reader takes only this program's own format;
// anything else another process could have put in the folder is refused with the reason.

#include <QByteArray>
#include <QList>
#include <QString>

namespace live {

struct Image {
    QString tag;   // ":ioport:peb:slot8:tifdc:1:525dd"
    QString brief; // "flop2", as the command line names it
    QString file;  // empty when the drive is empty
};

struct Card {
    QString slot;   // ":ioport:peb:slot8"
    QString option; // "tifdc"
};

struct MachineReport {
    QString notifier; // how the script hears each frame in this release
    bool paused = false;
    qint64 pid = 0; // 0 where the system does not say
    QList<Image> images;
    QList<Card> cards;

    const Image *image(const QString &brief) const;
    // The option in the slot of this tag; null when MAME built no such slot, empty when it holds nothing.
    const Card *card(const QString &slot) const;
    bool hasSlot(const QString &slot) const;
};

struct Reply {
    bool hello = false; // the first report, right after the start, answering no request
    int id = 0;
    bool ok = false;
    QString error; // MAME's words or the script's, when not ok
    MachineReport machine;
};

// The largest reply taken; a TI machine's report is a few kilobytes.
constexpr int maxReplyBytes = 256 * 1024;

// Reads one reply or hello file; false with *why for anything that is not a whole, well-formed report.
bool readReply(const QByteArray &data, Reply *reply, QString *why);

} // namespace live
