#pragma once

// What the installed MAME is and offers, asked from MAME itself: its version, search paths, the slots and
// media of a system with its slot options, and the ROM audit of sets. Every answer can be kept in a cache
// file per executable, so a repeated question costs no emulator run.

#include "host/services.h"
#include "machine/offers.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace emulator {

struct SearchPaths {
    QStringList romPath, hashPath; // absolute folders, in MAME's order
    QStringList iniPath;           // where MAME looks for mame.ini, the first one found being read
};

struct SlotOption {
    QString name, description;
};
using SlotOffers = QMap<QString, QList<SlotOption>>; // "ioport:peb:slot3" -> its options

struct RomAudit {
    QString set;
    bool present = false;     // every file the set needs is there (or it needs none)
    QStringList missingFiles; // files not found; empty when the whole set is absent
    bool known = true;        // false: this MAME has no set of that name
    // Files of another size or checksum than MAME expects: it starts the machine with them and warns.
    QStringList wrongFiles;
    // A missing file -> the set MAME names as its own when that is not `set`: the parent's, or a device's
    // ("evpc_dsr.u21" -> "ti99_evpc").
    QHash<QString, QString> fileOwners;
};

// What MAME said when it refused a command line.
struct Rejection {
    enum class Kind { None, UnknownSystem, UnknownSlotOption, UnknownOption };
    Kind kind = Kind::None;
    QString name; // the system, the slot option's value, or the option without its "-"
    QString slot; // for an unknown slot option: the slot ("peb:slot7")
};

// What -listxml of a system says about ROM sets: the system's own set with the sets it borrows from (its
// parent), and the set of the device behind each slot option it can take ("hfdc" -> "ti99_hfdc").
struct SystemSets {
    QStringList systemSets;
    QHash<QString, QString> optionSets;
    // The devices of the system as it comes (its own device references), whose ROMs the audit of the
    // system's set covers. A listing may describe many more devices: every one a slot option can reach.
    QStringList builtInDevices;
    QList<machine::BiosSet> biosSets; // the system's BIOS sets, in MAME's order
    // Device -> the devices its own slots hold by default ("ti99_speechconn" -> "ti99_speech"): a card's
    // ROMs may be those of a device behind it.
    QHash<QString, QStringList> slotDefaults;
    // A device the system holds by default in one of its slots -> that slot ("ti99_evpc" -> "ioport:peb:slot2").
    QHash<QString, QString> defaultSlots;
};

class Cache;

// An answer longer than this is asked again each time rather than kept: MAME's listings of a TI system are a
// few hundred KB at most.
constexpr qint64 maximumCachedAnswerBytes = qint64(16) << 20;
// A cache file longer than this is not read (and written anew); saving keeps it well below.
constexpr qint64 maximumCacheFileBytes = qint64(64) << 20;

class Mame {
public:
    // Runs the executable through `processes`, in `folder` (so its mame.ini counts). `cacheFolder` empty: no cache.
    Mame(host::Processes &processes, QString executable, QString folder, QString cacheFolder = {});
    ~Mame(); // writes the answers it asked into the cache file
    Mame(const Mame &) = delete;
    Mame &operator=(const Mame &) = delete;

    QString version();                                                // "0.251" from -version; empty when it cannot run
    SearchPaths searchPaths();                                        // from -showconfig: rompath, hashpath, inipath
    SlotOffers slotOffers(const QStringList &systemAndSlotArguments); // -listslots with the same slot options
    QStringList mediaOptions(const QStringList &systemAndSlotArguments); // -listmedia: "flop1", "hard1", "cart1", ...
    // The file extensions the floppy drives of this configuration take ("mfi", "dsk", ...), from -listmedia.
    QStringList floppyExtensions(const QStringList &systemAndSlotArguments);
    // The name MAME numbers the hard disk media of this configuration by ("hard" for "-hard1"), from
    // -listmedia; empty when it has none or does not answer.
    QString hardDiskMedium(const QStringList &systemAndSlotArguments);
    // The same for the cartridge port ("rpk").
    QStringList cartridgeExtensions(const QStringList &systemAndSlotArguments);
    QList<RomAudit> verifyRoms(const QStringList &sets); // -verifyroms per set
    QString error() const;                               // why the last call got no answer (not found, timed out ...)
    SystemSets systemSets(const QString &system);        // from -listxml
    // -listroms: the files each set needs, all sets in one run; a set that needs none maps to nothing.
    QHash<QString, QStringList> romFiles(const QStringList &sets);
    // Any listing's standard output (-listxml of several systems), asked through the cache like the rest.
    std::optional<QByteArray> listingOf(const QStringList &arguments) { return listing(arguments); }
    // What MAME refused in the last call's command line, when that was why it gave no answer.
    Rejection rejection() const { return m_rejection; }
    // Emulator runs made so far (cache hits make none).
    int runs() const { return m_runs; }
    // Called once, before the first emulator run this object makes (none when every answer is cached): a
    // window can show that it waits only when it does.
    std::function<void()> beforeFirstRun;

    QString executable() const { return m_executable; }
    QString folder() const { return m_folder; }

    // Each run may take this long before it counts as hung and is ended; a question that hung is not asked
    // again for a while (every check would wait as long again), its time-out told at once instead.
    static constexpr int defaultTimeoutMsecs = 10000;
    static constexpr qint64 rememberTimeoutMsecs = 60000;
    void setTimeout(int msecs) { m_timeoutMsecs = msecs; }

    // One question to MAME: its arguments and the files whose change makes a cached answer stale.
    struct Question {
        QStringList arguments, stampFiles;
    };
    Question showConfigQuestion();
    Question listingQuestion(const QStringList &arguments) const { return {arguments, {}}; }
    Question verifyRomsQuestion(const QString &set) {
        return {{QStringLiteral("-verifyroms"), set}, romStampFiles(set)};
    }
    // Asks those of the questions that have no answer yet all at once, each in a run of its own, since a run
    // costs a few tenths of a second and none of them needs another's answer; the calls that then ask them
    // find the answers. A run that fails is left to its call, which runs it again and tells why.
    void askTogether(const QList<Question> &questions);

private:
    struct Answer {
        bool ok = false;
        int exitCode = -1;
        QByteArray output, errorOutput;
    };
    // One run, or its cached answer; `stampFiles` are files whose change makes a cached answer stale.
    Answer ask(const QStringList &arguments, const QStringList &stampFiles = {});
    // The standard output of a listing MAME gave with status 0; nothing (and error() says why) otherwise.
    std::optional<QByteArray> listing(const QStringList &arguments);
    template <class T> T readListMedia(const QStringList &systemAndSlotArguments, T (*read)(const QByteArray &));
    // Files whose state a ROM audit of `set` depends on: where MAME looks for it in the ROM path.
    QStringList romStampFiles(const QString &set);

    host::Processes &m_processes;
    QString m_executable, m_folder;
    std::unique_ptr<Cache> m_cache;
    QString m_error;
    Rejection m_rejection;
    int m_runs = 0;
    int m_timeoutMsecs = defaultTimeoutMsecs;
    bool m_haveSearchPaths = false;
    SearchPaths m_searchPaths;
    struct Prefetched {
        QString stamp;
        Answer answer;
    };
    QMap<QStringList, Prefetched> m_prefetched; // by key, until asked
    // What was said of a question that hung, while it is not asked again; empty otherwise. Safe from any thread.
    static QString stillHung(const QStringList &key);
    static void rememberHung(const QStringList &key, const QString &text);
    QString hungText() const;
};

// What this MAME offers a system as the form needs it: the options of every slot for `systemArguments` (the
// driver with the expansion box option) and, with `biosSets`, the system's BIOS sets. Nothing learned when
// MAME gives no answer. `alsoAsk` goes with the first questions, all at once.
machine::EmulatorOffers learnOffers(Mame &mame, const QStringList &systemArguments, bool biosSets,
                                    const QList<Mame::Question> &alsoAsk = {});

// Pure parsers of MAME's output (tests feed them real output):
SearchPaths parseShowConfig(const QByteArray &output, const QString &folder, const QProcessEnvironment &env);
SlotOffers parseListSlots(const QByteArray &output);
QStringList parseListMedia(const QByteArray &output);
// The extensions of every floppy drive ("(flop1)", ...) in the -listmedia table, each once, in MAME's order.
QStringList parseFloppyExtensions(const QByteArray &output);
// The brief name, without its number, of the first medium in the -listmedia table that takes CHD files.
QString parseHardDiskMedium(const QByteArray &output);
// The extensions of the cartridge slots ("(cart)", "(cart1)", ...), each once.
QStringList parseCartridgeExtensions(const QByteArray &output);
QList<RomAudit> parseVerifyRoms(const QByteArray &output);
SystemSets parseListXml(const QByteArray &output, const QString &system);
QHash<QString, QStringList> parseListRoms(const QByteArray &output);
// The reason in MAME's error output for refusing a command line; Kind::None when it names none.
Rejection parseRejection(const QByteArray &errorOutput);

// How many answers a cache file of this content holds that can be used (for reading files of any content).
int cacheAnswersIn(const QByteArray &data);

// One of MAME's search path lists (";"-separated) as absolute folders: environment variables and a leading
// "~" expanded as MAME expands them in its ini files, relative folders taken against `folder`.
QStringList expandSearchPath(const QString &value, const QString &folder, const QProcessEnvironment &env);

} // namespace emulator
