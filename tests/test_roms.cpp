// ROM sets: MAME's listing and cartridge list as read, set statuses held against MAME's own audit, and
// ROM files identified and placed where MAME then finds them. Every ROM-like file is made here.

#include "emulator/mame.h"
#include "emulator/rom_catalog.h"
#include "gui/dialogs/rom_sets_dialog.h"
#include "host/services.h"
#include "roms/catalog.h"
#include "roms/digest.h"
#include "roms/identify.h"
#include "roms/mame_ini.h"
#include "roms/set_status.h"
#include "support/fifo.h"
#include "support/test_archives.h"
#include "support/test_files.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <zlib.h>

using testing::readTestFile;
using testing::writeTestArchive;
using testing::writeTestFile;

namespace {

// The suite runs this installed MAME as the judge of its own results. Where it does not start,
// runMame gives back nothing and realCatalog ends the whole run.
const QString mameProgram = QStringLiteral("/usr/games/mame");
// The default hash path for runMame and mameAudit. The test of clones passes a folder of its own
// instead, so that MAME reads the list made there.
const QString hashFolder = QStringLiteral("/usr/share/games/mame/hash");

// Bytes that stand for one ROM dump: the same for the same id and size, unlike any other id's.
QByteArray synthetic(const QString &id, qint64 size) {
    // The id's hash is the seed and size only says how much is drawn, so synthetic("A1", 100) is
    // the start of synthetic("A1", 4096). The size goes through an int below, so it has to stay
    // under 2 GiB.
    QRandomGenerator generator(qHash(id));
    // The bytes may start uninitialised because the loop overwrites each of them.
    QByteArray bytes(int(size), Qt::Uninitialized);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// Synthetic bytes whose CRC-32 is `crc`, four bytes at the end making it so: a dump whose CRC is a ROM's
// but whose SHA-1 is not.
QByteArray withCrc(const QString &id, qint64 size, quint32 crc) {
    // The method is to find the register value from which four zero bytes lead to the wanted CRC,
    // and then to choose the four bytes that turn the body's real register into that value. The
    // table is zlib's own, so the result agrees with crc32().
    const z_crc_t *table = get_crc_table();
    // Four bytes are kept back for the tail, so size must be at least 4 and the result has exactly
    // `size` bytes.
    QByteArray bytes = synthetic(id, size - 4);
    // Run the CRC backwards from the value wanted: each table entry's top byte tells which entry it was.
    quint32 r = ~crc;
    // A forward step is r' = (r >> 8) ^ table[(r ^ byte) & 0xff]. The shifted part has a zero top
    // byte, so the top byte of r' is that of the table entry. Undoing it gives the upper three
    // bytes of r, and the index itself is the low byte when the byte fed is taken as zero.
    for (int i = 0; i < 4; ++i) {
        quint32 index = 0;
        // The top bytes of the 256 entries of the CRC-32 table all differ, so exactly one index
        // matches and the search ends before the table does. The shifts bind tighter than the
        // comparison.
        while (table[index] >> 24 != r >> 24)
            ++index;
        // The cast cuts an entry to 32 bits: z_crc_t may be a wider type, depending on how zlib
        // was built.
        r = ((r ^ quint32(table[index])) << 8) | index;
    }
    // crc32() returns the inverted register, so it is inverted back here. Feeding four bytes from
    // a register R is the same as feeding zeros from R ^ bytes, so the bytes needed are the
    // difference between the two registers.
    const quint32 tail = r ^ ~quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
    // The CRC takes in the low byte of the register first, so the tail goes in low byte first:
    // 0x11223344 is appended as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        bytes.append(char(tail >> (8 * i)));
    return bytes;
}

// The checksums written into the made-up catalogs come from the program's own Hasher, the class
// under test. That is sound only because digestIsTheStandardOne holds that class against zlib and
// Qt.
roms::Digest digestOf(const QByteArray &bytes) {
    roms::Hasher hasher;
    hasher.add(bytes.constData(), bytes.size());
    return hasher.result();
}

// MAME with a ROM path of the test's folders and nothing of the user's: its ini and home are the test's.
QByteArray runMame(const QStringList &arguments, const QStringList &romPath, const QString &home,
                   const QString &hashPath = hashFolder) {
    // A QProcess still running when it goes out of scope is killed by its destructor, so a MAME
    // that hangs does not outlive the call.
    QProcess mame;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    // With these two drivers MAME needs neither a display nor a sound device, so the suite can run
    // on a machine that has none.
    env.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    mame.setProcessEnvironment(env);
    mame.setWorkingDirectory(home);
    // Audit lines and messages arrive as one text. The callers look for the lines they know and
    // pass over the rest.
    mame.setProcessChannelMode(QProcess::MergedChannels);
    // This makes `home` as well as the ini folder below it. It has to come before start(), since
    // `home` is the working directory of the process.
    QDir(home).mkpath(QStringLiteral("ini"));
    // The paths are given as options on the command line. The ROM folders are joined by ';', as
    // MAME separates them, and the caller's command with its operands comes last.
    mame.start(mameProgram,
               QStringList{QStringLiteral("-rompath"), romPath.join(QLatin1Char(';')), QStringLiteral("-inipath"),
                           home + QStringLiteral("/ini"), QStringLiteral("-hashpath"), hashPath} +
                   arguments);
    // A MAME that cannot be started and one that takes over two minutes both end here with empty
    // output. mameAudit finds no line in that and returns an audit with only the name filled in.
    if (!mame.waitForFinished(120000))
        return {};
    return mame.readAll();
}

// MAME's verdict on one set: -verifyroms for a machine, -verifysoftlist for a cartridge, whose lines name
// it "ti99_cart:<name>". A set MAME finds nothing of gets no audit line from -verifysoftlist.
emulator::RomAudit mameAudit(const QString &set, const QStringList &romPath, const QString &home,
                             const QString &hashPath = hashFolder) {
    // The slash alone tells the two kinds apart. "ti99_cart/parsec" gives the list "ti99_cart" and
    // the audit name "ti99_cart:parsec", while "ti99_4a" is a machine and keeps its name.
    const bool cartridge = set.contains(QLatin1Char('/'));
    const QString list = set.section(QLatin1Char('/'), 0, 0);
    // -verifysoftlist takes a list, not one entry of it, so a cartridge's audit covers the whole
    // list and the loop below picks the one line wanted.
    const QByteArray output = runMame(cartridge ? QStringList{QStringLiteral("-verifysoftlist"), list}
                                                : QStringList{QStringLiteral("-verifyroms"), set},
                                      romPath, home, hashPath);
    const QString name = cartridge ? QString(set).replace(QLatin1Char('/'), QLatin1Char(':')) : set;
    for (const emulator::RomAudit &audit : emulator::parseVerifyRoms(output))
        if (audit.set == name)
            return audit;
    // Without a line from MAME the answer is an audit that names no missing and no wrong file.
    // statusIsMameVerdict reads that, together with a set that is not present, as "not found".
    emulator::RomAudit none;
    none.set = name;
    return none;
}

// The real listing of the TI-99 systems, read once for the suite as the program reads it: through the
// emulator's cache, in a folder of the suite's own.
QTemporaryDir &suiteFolder() {
    // Made at the first call and removed when the program ends, so the cache in it lasts across
    // the tests. catalogFromTheCache depends on that.
    static QTemporaryDir folder;
    return folder;
}

// Each call makes a new Mame object, so `runs` counts the MAME runs of this call alone: a second
// call that the files in suiteFolder() can answer counts 0. On failure the reason is printed and
// nothing is returned, but `runs` is set all the same.
std::optional<roms::RomCatalog> catalogOfMame(int *runs) {
    emulator::Mame mame(*host::realServices().processes, mameProgram, suiteFolder().path(), suiteFolder().path());
    QString error;
    std::optional<roms::RomCatalog> catalog = emulator::romCatalog(mame, &error);
    if (!catalog)
        qWarning("%s", qPrintable(error));
    *runs = mame.runs();
    return catalog;
}

// Whichever test asks first pays for the reading, so the tests do not depend on their order and
// one can be run by itself. The reference stays valid until the program ends.
const roms::RomCatalog &realCatalog() {
    static const roms::RomCatalog catalog = [] {
        int runs = 0;
        std::optional<roms::RomCatalog> read = catalogOfMame(&runs);
        // Too many tests rest on this catalog for the suite to go on without it, so the process is
        // ended here and not just one test.
        if (!read)
            qFatal("MAME's listing could not be read");
        return *read;
    }();
    return catalog;
}

// The real sets named, with MAME's names and sizes but each file's checksums those of its synthetic bytes:
// files made here then count as good for Brambix and as wrong for MAME, which proves MAME reads them.
roms::RomCatalog standIn(const QStringList &sets) {
    // Each name has to be a set of realCatalog(), since what find() returns is dereferenced at
    // once. The set is copied, so the shared catalog keeps its real checksums.
    roms::RomCatalog catalog;
    for (const QString &name : sets) {
        roms::RomSet set = *realCatalog().find(name);
        for (roms::RomEntry &rom : set.roms) {
            // The file's name is the id of its bytes. A file that a clone lists again under its
            // parent's name and size therefore has the same checksums in both sets, and one dump
            // serves both.
            const roms::Digest digest = digestOf(synthetic(rom.name, rom.size));
            rom.crc = digest.crc;
            rom.sha1 = digest.sha1;
        }
        // Without its references a set is judged here by its own files alone. MAME still counts
        // the card of ti99_4ev, which is why placedWhereMameLooks expects evpc_dsr.u21 in addition
        // there.
        set.deviceRefs.clear();
        catalog.add(set);
    }
    return catalog;
}

// A listing's <rom> for a file of ID's 4096 bytes.
QByteArray rom(const QString &name, const QString &id, const char *merge = nullptr) {
    // The size is 4096 both here and in the text below. layOut writes files of the same length, so
    // an id such as "A1" means the same bytes in a listing and on disk.
    const roms::Digest d = digestOf(synthetic(id, 4096));
    // The CRC is padded to eight digits as in a real listing: 0x1a2b becomes "00001a2b". The merge
    // attribute is left out altogether when there is none, and not written empty.
    return QStringLiteral("<rom name=\"%1\" size=\"4096\" crc=\"%2\" sha1=\"%3\"%4/>")
        .arg(name, QString::number(d.crc, 16).rightJustified(8, QLatin1Char('0')), QString::fromLatin1(d.sha1.toHex()),
             merge ? QStringLiteral(" merge=\"%1\"").arg(QLatin1String(merge)) : QString())
        .toUtf8();
}

// A small catalog for the matching rules: a system with a clone, two cards sharing a file, a cartridge.
roms::RomCatalog smallCatalog() {
    // The ids tie the catalog to the files laid out: a file made from "A2" is recognised as a2.bin
    // of "sys" whatever it is called.
    QByteArray xml = "<mame>";
    // "lost.bin" has no dump, so no file can be asked for in its place. dialogAddsRomFiles shows
    // "sys" as present with a1.bin and a2.bin alone.
    xml += "<machine name=\"sys\"><description>System</description>" + rom("a1.bin", "A1") + rom("a2.bin", "A2") +
           "<rom name=\"lost.bin\" size=\"4096\" status=\"nodump\"/></machine>";
    // The merge name says that a1.bin is the parent's file. A dump of A1 is therefore placed once,
    // in "sys", and b1.bin is the one file placed under "sysclone".
    xml += "<machine name=\"sysclone\" cloneof=\"sys\" romof=\"sys\"><description>Clone</description>" +
           rom("a1.bin", "A1", "a1.bin") + rom("b1.bin", "B1") + "</machine>";
    // The two cards list the same bytes S under different names, so one input file has to be
    // written twice: as card/shared.bin and as card2/shared2.bin.
    xml += "<machine name=\"card\" isdevice=\"yes\">" + rom("c1.bin", "C1") + rom("shared.bin", "S") + "</machine>";
    xml += "<machine name=\"card2\" isdevice=\"yes\">" + rom("shared2.bin", "S") + "</machine>";
    xml += "</mame>";
    QString error;
    // The text is fixed and well formed, so the result is dereferenced without a look at `error`.
    roms::RomCatalog catalog = *roms::parseListXml(xml, &error);
    roms::RomSet cart;
    // The set's name is "ti99_cart/game", list and entry joined by a slash. The same text is its
    // folder below the ROM folder.
    cart.name = roms::softwareSetName(QStringLiteral("ti99_cart"), QStringLiteral("game"));
    const roms::Digest g = digestOf(synthetic(QStringLiteral("G1"), 4096));
    cart.roms.append({QStringLiteral("g1.bin"), 4096, g.crc, g.sha1, roms::RomEntry::Status::Good, {}});
    catalog.add(cart);
    return catalog;
}

// A folder this user cannot write into, by its permissions or, for root, who writes whatever they say, as an
// immutable folder; writable again when this goes, so that its temporary folder can go too.
class LockedFolder {
public:
    // The permissions are taken away first. When a probe file can be written even so, as by root,
    // chattr is tried, and thanks to the && it is not run otherwise. Neither step is sure to work,
    // so the tests ask locked() and are skipped when it says no.
    explicit LockedFolder(const QString &path) : m_path(path) {
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
        m_immutable = writable() && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
    }
    // The order matters: while a folder is immutable its permissions cannot be changed either, so
    // the flag has to go first.
    ~LockedFolder() {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The destructor undoes the lock, so a copy that went out of scope would open the folder while
    // the other object still stood for a locked one.
    LockedFolder(const LockedFolder &) = delete;
    LockedFolder &operator=(const LockedFolder &) = delete;
    // The folder is probed again at each call, so the answer is what the file system does and not
    // what the constructor hoped for.
    bool locked() const { return !writable(); }

private:
    bool writable() const {
        // A real file is made because permission bits say nothing about root. The probe counts
        // only when it could also be removed, and then it leaves the folder as it was.
        QFile probe(m_path + QStringLiteral("/probe"));
        return probe.open(QIODevice::WriteOnly) && probe.remove();
    }
    QString m_path;
    // True only after chattr +i has succeeded, so the destructor runs chattr -i just where there
    // is a flag to take off.
    bool m_immutable = false;
};

// The cartridge list with clones, as MAME reads it from its hash path: "gamea" has the file g.bin of its
// parent "game" and a file of its own; "gameb" has a g.bin of other bytes.
QByteArray cloneList() {
    // A null cloneOf leaves the attribute out, which makes the entry a parent.
    const auto software = [](const char *name, const char *cloneOf, const QByteArray &roms) {
        return QByteArray("<software name=\"") + name + '"' +
               (cloneOf ? QByteArray(" cloneof=\"") + cloneOf + '"' : QByteArray()) + "><description>" + name +
               "</description><year>1983</year><publisher>Brambix</publisher>"
               "<part name=\"cart\" interface=\"ti99_cart\"><dataarea name=\"rom_socket\" size=\"8192\">" +
               roms + "</dataarea></part></software>";
    };
    // No merge name is given for a file here. That "gamea" shares g.bin with "game" can be seen
    // only from cloneof together with the equal name and checksums, and the g.bin of "gameb"
    // differs from the parent's in its checksums alone.
    return "<?xml version=\"1.0\"?>\n<softwarelist name=\"ti99_cart\" description=\"TI-99 cartridges\">" +
           software("game", nullptr, rom("g.bin", "G")) +
           software("gamea", "game", rom("g.bin", "G") + rom("own.bin", "OWN")) +
           software("gameb", "game", rom("g.bin", "GB")) + "</softwarelist>\n";
}

// "name=ID": a file of ID's bytes; "pack.zip=ID1,ID2" and "pack.7z=..." an archive of them, each entry named
// "<ID>.rom"; "name=" a damaged zip. Relative to `folder`.
void layOut(const QString &folder, const QStringList &files) {
    // QVERIFY returns from the function it stands in, so a failure here ends layOut and marks the
    // test as failed, while the calling test carries on.
    for (const QString &file : files) {
        // The text is cut at the first '=': "pack.zip=A1,C1" gives the name "pack.zip" and the ids
        // "A1,C1". The name may hold folders, as in "ti99_cart/game.zip=G".
        const QString name = file.section(QLatin1Char('='), 0, 0), ids = file.section(QLatin1Char('='), 1);
        const QString path = folder + QLatin1Char('/') + name;
        // This test comes before the ones by suffix, since "bad.zip=" ends in .zip too and would
        // otherwise become a proper archive.
        if (ids.isEmpty()) { // a zip's signature, then nothing a zip holds
            QVERIFY(writeTestFile(path, QByteArray("PK\x03\x04", 4) + synthetic(name, 100)));
        } else if (name.endsWith(QLatin1String(".zip")) || name.endsWith(QLatin1String(".7z"))) {
            QList<testing::TestEntry> entries;
            // Entries are called after their id and not after the ROM, so A1 in a zip is "A1.rom"
            // and can be recognised by its content alone.
            for (const QString &id : ids.split(QLatin1Char(',')))
                entries.append(testing::TestEntry(id + QStringLiteral(".rom"), synthetic(id, 4096)));
            // The archive may go into a folder that is not there yet, as with "ti99_cart/game.zip"
            // below a new ROM folder.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QVERIFY(writeTestArchive(path, entries));
        } else {
            QVERIFY(writeTestFile(path, synthetic(ids, 4096)));
        }
    }
}

// The outcomes as "<outcome> <set>/<rom>", sorted, with "unrecognised <name>" for the rest.
QStringList outcomes(const roms::IdentifyResult &result) {
    // The words are indexed by the number of the outcome, so their order has to follow the
    // enumeration's, and an outcome added there needs its word here.
    static const char *const words[] = {"placed", "present", "conflict", "failed"};
    QStringList out;
    for (const roms::Placement &p : result.placements)
        out << QStringLiteral("%1 %2/%3").arg(QLatin1String(words[int(p.outcome)]), p.set, p.rom);
    for (const QString &file : result.unrecognised)
        out << QStringLiteral("unrecognised %1").arg(QFileInfo(file).fileName());
    // A problem's text starts with the path, so what stands before the first space is the file:
    // "<dir>/pipe.bin is no regular file." gives "pipe.bin". The files used for this, and the
    // temporary folder itself, must have no space in their path.
    for (const QString &problem : result.unreadable)
        out << QStringLiteral("unreadable %1").arg(QFileInfo(problem.section(QLatin1Char(' '), 0, 0)).fileName());
    // Sorting makes the result independent of the order in which files are read, so the expected
    // lists have to be written in sorted order as well. Capitals come before small letters:
    // "unrecognised Y.rom" stands before "unrecognised notes.txt".
    out.sort();
    return out;
}

// A set's row and its files' rows in the dialog, as "<set or file>: <status>".
QStringList shownRows(const QTreeWidgetItem *item) {
    // Column 1 holds the name and column 2 the status. Column 0, what the set is needed for, is
    // left out, and dialogAddsRomFiles checks it separately.
    QStringList rows{item->text(1) + QStringLiteral(": ") + item->text(2)};
    for (int i = 0; i < item->childCount(); ++i)
        rows << item->child(i)->text(1) + QStringLiteral(": ") + item->child(i)->text(2);
    return rows;
}

// A zip of one deflated entry of `size` zero bytes whose local and central headers both say it holds `claimed`
// bytes: the compressed stream and its CRC are true, the sizes lie unless `claimed` is `size`.
QByteArray zipOfZeros(const QString &name, qint64 size, quint32 claimed) {
    // The zeroed structure has null allocators, which tells zlib to use its own.
    z_stream z{};
    // The negative window size asks for a raw deflate stream without zlib's header and trailer,
    // which is the form a zip entry holds.
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // One block of 1 MiB is fed again and again, so building an entry of 256 MiB takes little
    // memory here. Peaks of memory are measured in this same process.
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out(1 << 16, Qt::Uninitialized), compressed;
    uLong crc = crc32(0, nullptr, 0);
    qint64 left = size;
    // The body runs at least once, so that a size of 0 would still get its Z_FINISH and a complete
    // stream.
    do {
        const qint64 n = qMin<qint64>(left, zeros.size());
        crc = crc32(crc, reinterpret_cast<const Bytef *>(zeros.constData()), uInt(n));
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        z.avail_in = uInt(n);
        // Lowered before deflate() is called, so that the call for the last block already sees 0
        // and passes Z_FINISH. For 128 MiB that is the 128th pass.
        left -= n;
        // A full output buffer means that deflate() may hold more, so it is called again until it
        // leaves some room. Only then has it taken the whole input block, and next_in may be set
        // anew.
        do {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(out.constData(), out.size() - int(z.avail_out));
        } while (z.avail_out == 0);
    } while (left > 0);
    deflateEnd(&z);
    // Zip fields are little endian: le(h, 20, 2) appends the bytes 14 00.
    const auto le = [](QByteArray &b, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(char(v >> (8 * i)));
    };
    const QByteArray fileName = name.toUtf8();
    // The local and the central header share the run of fields from "version needed" to the length
    // of the extra field. The central one has two bytes before it, the version that made the file,
    // which stand in the literal after the signature, and more fields behind it.
    const auto header = [&](bool central) {
        // The lengths are given because the first literal contains a zero byte, at which a plain
        // conversion from a C string would stop.
        QByteArray h = central ? QByteArray("PK\x01\x02\x14\x00", 6) : QByteArray("PK\x03\x04", 4);
        le(h, 20, 2); // version needed
        le(h, 0, 2);  // flags
        le(h, 8, 2);  // deflated
        le(h, 0, 4);  // time and date
        // The CRC is that of the whole inflated data. A reader that trusts the claimed size and
        // stops there cannot get this value.
        le(h, quint32(crc), 4);
        le(h, quint32(compressed.size()), 4);
        le(h, claimed, 4); // the lie
        le(h, quint32(fileName.size()), 2);
        le(h, 0, 2); // extra
        if (central) {
            le(h, 0, 2); // comment
            le(h, 0, 2); // disk
            le(h, 0, 2); // internal attributes
            le(h, 0, 4); // external attributes
            // Zero is right because the only entry starts the file.
            le(h, 0, 4); // local header's offset
        }
        return h + fileName;
    };
    // The parts have a fixed order: local header, data, central directory, end record.
    QByteArray zip = header(false) + compressed;
    // Taken after the data and before the directory is appended, as it is the directory's offset
    // that the end record has to give.
    const quint32 centralAt = quint32(zip.size());
    const QByteArray central = header(true);
    zip += central;
    QByteArray end("PK\x05\x06", 4);
    // One write of four bytes covers two fields of two bytes, both disk numbers. The two ones that
    // follow are the number of entries on this disk and in all.
    le(end, 0, 4);
    le(end, 1, 2);
    le(end, 1, 2);
    le(end, quint32(central.size()), 4);
    le(end, centralAt, 4);
    le(end, 0, 2);
    return zip + end;
}

// The process's largest resident size since the last reset, in bytes; the reset is the kernel's own.
qint64 peakResident() {
    // Gives -1 where the file or the line is not there, and the test then skips itself.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The value is in kB: "VmHWM:   20480 kB" loses its six-character label, then its unit, and
    // becomes 20480 * 1024 = 20971520 bytes. The file is read whole because files in /proc report
    // a size of 0, which makes looking for an end by size useless.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

// Without the reset the peak would be the highest of the suite so far, and growth below that mark
// would not show. The byte has reached the kernel by the time the function returns, as the file is
// closed then.
bool resetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Bytes this process has read from files so far, as the kernel counts them.
qint64 bytesRead() {
    // "rchar" counts what the process's read calls delivered, whether it came from a disk, a cache
    // or a hole in a sparse file. That makes it fit for the 16 GiB file in
    // closeOrCancelWaitsForNoHash, which has no blocks on the disk to be read.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// The ROM path MAME 0.251 reads from the mame.ini in `folder`, as -showconfig gives it, in folders.
QStringList mameRomPathFromIni(const QString &folder) {
    // This asks the real MAME how it understands the file that was written, so the check does not
    // rest on the program's own reader of mame.ini.
    QProcess mame;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME points into the test's folder, so no settings of the user's have a part in the answer.
    env.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
    mame.setProcessEnvironment(env);
    mame.setWorkingDirectory(folder);
    mame.start(mameProgram, {QStringLiteral("-inipath"), folder, QStringLiteral("-showconfig")});
    // Both failures return a text that no ROM path would hold, so the comparison fails and its
    // message says what went wrong.
    if (!mame.waitForFinished(120000))
        return {QStringLiteral("<MAME did not answer>")};
    // Standard output alone is read here, so that a warning on the other channel cannot break up a
    // line.
    for (const QByteArray &line : mame.readAllStandardOutput().split('\n')) {
        // The space belongs to the match: it keeps out an option whose name merely begins with
        // "rompath". The eight characters are what mid(8) cuts off below.
        if (!line.startsWith("rompath "))
            continue;
        QByteArray value = line.mid(8).trimmed();
        // MAME puts quotes round a value with spaces in it. The line rompath "roms;/new roms" ends
        // up as the two folders "roms" and "/new roms".
        if (value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return QString::fromUtf8(value).split(QLatin1Char(';'));
    }
    return {QStringLiteral("<no rompath line>")};
}

} // namespace

// Holds the ROM code to what the real MAME says. Most tests lay files out in a temporary folder,
// let roms::identifyAndPlace or roms::setStatus work on them and compare the outcome with MAME's
// audit or a list of expected lines. QtTest pairs a slot with the one of the same name and
// "_data", which supplies its rows, so such a pair has to be renamed together. The real listing is
// shared through realCatalog() and read at first need, while files placed by one test are not seen
// by another.
class TestRoms : public QObject {
    Q_OBJECT

private slots:
    void digestIsTheStandardOne_data();
    void digestIsTheStandardOne();
    void readsMameListing_data();
    void readsMameListing();
    void readsCartridgeList();
    void catalogFromTheCache();
    void refusesOtherText_data();
    void refusesOtherText();
    void fileWithoutChecksumIsNotAskedFor_data();
    void fileWithoutChecksumIsNotAskedFor();
    void statusIsMameVerdict_data();
    void statusIsMameVerdict();
    void placedWhereMameLooks_data();
    void placedWhereMameLooks();
    void matchesAndPlaces_data();
    void matchesAndPlaces();
    void cloneCartridgeTakesItsParentsFiles_data();
    void cloneCartridgeTakesItsParentsFiles();
    void rightFileGoesWhereMameTakesIt_data();
    void rightFileGoesWhereMameTakesIt();
    void inputThatIsNoRegularFileIsNamedNotRead_data();
    void inputThatIsNoRegularFileIsNamedNotRead();
    void unwritableRomFolder_data();
    void unwritableRomFolder();
    void jobReportsAndCancels();
    void romPathInIni_data();
    void romPathInIni();
    void lyingZipHeader();
    void targetNotRegular_data();
    void targetNotRegular();
    void namesFromOutside_data();
    void namesFromOutside();
    void noWriteThroughLinks_data();
    void noWriteThroughLinks();
    void iniAsMameReadsIt_data();
    void iniAsMameReadsIt();
    void iniRefusesUnfitFolder_data();
    void iniRefusesUnfitFolder();
    void iniWhereMameReadsIt_data();
    void iniWhereMameReadsIt();
    void nothingRecognisedMakesNoFolder();
    void incorrectFilesInMamesWords();
    void whatAFileNearARomIs_data();
    void whatAFileNearARomIs();
    void cancelWithinAnEntry();
    void closeOrCancelWaitsForNoHash_data();
    void closeOrCancelWaitsForNoHash();
    void dialogAddsRomFiles();
};

// The one pass gives the CRC-32 and SHA-1 everyone else gives, whatever the blocks it is fed.
void TestRoms::digestIsTheStandardOne_data() {
    // The rows pair a length with the size of the blocks in which it is fed, since the hasher has
    // to carry its state across calls.
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("block");
    // With no bytes the loop does not run at all, and the result has to be the digests of empty
    // input.
    QTest::newRow("nothing") << 0 << 1;
    QTest::newRow("one byte") << 1 << 1;
    // SHA-1 works in blocks of 64 bytes. With 63 the padding's first byte fills the block and the
    // length has to go into a further one, the edge where a hasher most easily goes wrong.
    QTest::newRow("a SHA-1 block less one, in bytes") << 63 << 1;
    // 100000 bytes are 128 blocks of 777 and a last one of 544, and the blocks never fall in with
    // those of SHA-1.
    QTest::newRow("odd blocks") << 100000 << 777;
    QTest::newRow("a ROM in one") << 16384 << 16384;
}

void TestRoms::digestIsTheStandardOne() {
    QFETCH(int, size);
    QFETCH(int, block);
    const QByteArray bytes = synthetic(QStringLiteral("digest"), size);
    roms::Hasher hasher;
    // The last block is cut to what is left, so the hasher is never handed bytes beyond the array.
    for (int at = 0; at < size; at += block)
        hasher.add(bytes.constData() + at, qMin(block, size - at));
    const roms::Digest digest = hasher.result();
    QCOMPARE(digest.size, qint64(size));
    // Qt's SHA-1 and zlib's CRC-32 are computed over the whole array in one go, apart from the
    // Hasher.
    QCOMPARE(digest.sha1, QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
    QCOMPARE(digest.crc, quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size()))));
}

void TestRoms::readsMameListing_data() {
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("rom");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("crc");
    QTest::addColumn<QString>("sha1");
    // The name the file has in the parent set, or empty for a file that is the set's own. A file
    // with a merge name belongs in the parent's place.
    QTest::addColumn<QString>("merge");
    QTest::newRow("console ROM") << "ti99_4a"
                                 << "994a_rom_hb.u610" << qint64(4096) << "ee859c5f"
                                 << "a45245707c3dccea902b718554a882d214a82504"
                                 << "";
    QTest::newRow("clone's file held by the parent") << "ti99_4ev"
                                                     << "994a_grom0.u500" << qint64(6144) << "2445a5e8"
                                                     << "ea15d8b0ac52112dc0d5f4ab9a79ac8ca1cc1bbc"
                                                     << "994a_grom0.u500";
    QTest::newRow("clone's own file") << "ti99_4ev"
                                      << "994ev_grom1.u501" << qint64(6144) << "6885326d"
                                      << "1a98de5ee886dce705de5cce11034a7be31aceac"
                                      << "";
    QTest::newRow("card, a device") << "ti99_evpc"
                                    << "evpc_dsr.u21" << qint64(65536) << "a062b75d"
                                    << "6e8060f86e3bb9c36f244d88825e3fe237bfe9a9"
                                    << "";
    QTest::newRow("BIOS file") << "geneve"
                               << "genbt100.bin" << qint64(16384) << "8001e386"
                               << "b44618b54dabac3882543e18555d482b299e0109"
                               << "";
}

void TestRoms::readsMameListing() {
    QFETCH(QString, set);
    QFETCH(QString, rom);
    const roms::RomCatalog &catalog = realCatalog();
    QStringList systems;
    int files = 0;
    // The catalog also holds the cartridges, whose names contain a slash. They are kept out of
    // both counts, and the cards, being devices, out of the list of systems alone.
    for (const roms::RomSet &s : catalog.sets()) {
        if (!s.isDevice && !s.name.contains(QLatin1Char('/')))
            systems << s.name;
        files += s.name.contains(QLatin1Char('/')) ? 0 : s.roms.size();
    }
    systems.sort();
    // This list and the count of files below belong to one release of MAME, so an update of the
    // installed one may call for new figures here without any fault in the parser.
    QCOMPARE(systems, QStringList({"geneve", "genmod", "ti99_224", "ti99_232", "ti99_4", "ti99_4a", "ti99_4ae",
                                   "ti99_4e", "ti99_4ev", "ti99_4p", "ti99_4qi", "ti99_8", "ti99_8e"}));
    QCOMPARE(files, 129); // every <rom> of MAME 0.251's listing of these systems

    const roms::RomSet *found = catalog.find(set);
    QVERIFY(found);
    const auto entry =
        std::find_if(found->roms.begin(), found->roms.end(), [&](const roms::RomEntry &e) { return e.name == rom; });
    QVERIFY(entry != found->roms.end());
    QTEST(entry->size, "size");
    // Compared as text with its leading zeros, in the form in which the listing has it.
    QTEST(QString::number(entry->crc, 16).rightJustified(8, QLatin1Char('0')), "crc");
    QTEST(QString::fromLatin1(entry->sha1.toHex()), "sha1");
    QTEST(entry->merge, "merge");
    // Only the row of ti99_evpc is a device and only that of ti99_4ev has a parent. A new row for
    // another card or clone needs these two checks widened.
    QCOMPARE(found->isDevice, set == QLatin1String("ti99_evpc"));
    QCOMPARE(found->parent, set == QLatin1String("ti99_4ev") ? QStringLiteral("ti99_4a") : QString());
    // Checked in every row, whatever its set: the reference from the system to its card is what
    // makes the card's file count in the status of ti99_4ev.
    QCOMPARE(catalog.find(QStringLiteral("ti99_4ev"))->deviceRefs.contains(QStringLiteral("ti99_evpc")), true);
}

void TestRoms::readsCartridgeList() {
    QFile file(hashFolder + QStringLiteral("/ti99_cart.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString error;
    // The text is parsed straight from the file, without MAME or the cache, so a failure here lies
    // with the parser of software lists.
    const std::optional<roms::RomCatalog> carts = roms::parseSoftwareList(file.readAll(), &error);
    QVERIFY2(carts, qPrintable(error));
    int files = 0;
    for (const roms::RomSet &set : carts->sets())
        files += set.roms.size();
    QCOMPARE(carts->sets().size(), 319);
    QCOMPARE(files, 799);
    const roms::RomSet *parsec = carts->find(QStringLiteral("ti99_cart/parsec"));
    QVERIFY(parsec);
    QCOMPARE(parsec->description, QStringLiteral("Parsec"));
    QCOMPARE(parsec->roms.size(), 4);
    // The first file is taken by position, so the catalog has to keep the order of the list.
    const roms::RomEntry &g3 = parsec->roms.first();
    QCOMPARE(g3.name, QStringLiteral("phm3112g3.bin"));
    // Software lists may write sizes in hexadecimal; 0x1800 is 6144, the size that
    // statusIsMameVerdict gives this same file.
    QCOMPARE(g3.size, qint64(0x1800));
    QCOMPARE(g3.crc, 0xdf48e4b1u);
    QCOMPARE(g3.sha1.toHex(), QByteArray("3e96bcc16ac0137ec337db0ff0739526516a8ce0"));
    // The catalog of the installed MAME carries the list beside the systems.
    QVERIFY(realCatalog().find(QStringLiteral("ti99_cart/parsec")));
}

void TestRoms::catalogFromTheCache() {
    // Asking for the shared catalog first makes sure that the cache has been filled, also when
    // this test is run alone.
    const roms::RomCatalog &first = realCatalog();
    // Starts at a value no count can have, so the check for 0 passes only when the call has set
    // it.
    int runs = -1;
    const std::optional<roms::RomCatalog> again = catalogOfMame(&runs);
    QVERIFY(again);
    QCOMPARE(runs, 0); // the emulator's cache answered
    QCOMPARE(again->sets().size(), first.sets().size());
    // One checksum is compared besides the number of sets, to show that the files came through the
    // cache and not just the names.
    QCOMPARE(again->find(QStringLiteral("ti99_hfdc"))->roms.first().crc, 0x66fbe0edu);
}

void TestRoms::refusesOtherText_data() {
    QTest::addColumn<bool>("softwareList");
    QTest::addColumn<QByteArray>("text");
    // Well-formed XML with the wrong root element has to be refused. The last row does the same
    // the other way round, so each parser is given the other's format.
    QTest::newRow("a software list as the listing") << false << QByteArray("<softwarelist name=\"x\"/>");
    QTest::newRow("a listing broken off") << false << QByteArray("<mame><machine name=\"a\"><rom name=\"b\"");
    QTest::newRow("no XML") << true << QByteArray("rompath roms");
    QTest::newRow("a listing as the software list") << true << QByteArray("<mame/>");
}

void TestRoms::refusesOtherText() {
    QFETCH(bool, softwareList);
    QFETCH(QByteArray, text);
    QString error;
    // Both parsers share one contract: no catalog and a reason on failure. One test body can
    // therefore serve the two.
    const std::optional<roms::RomCatalog> read =
        softwareList ? roms::parseSoftwareList(text, &error) : roms::parseListXml(text, &error);
    QVERIFY(!read);
    QVERIFY(!error.isEmpty());
}

void TestRoms::fileWithoutChecksumIsNotAskedFor_data() {
    QTest::addColumn<QByteArray>("element");
    QTest::newRow("no CRC, no status") << QByteArray("<rom name=\"unknown.bin\" size=\"4096\"/>");
    // A SHA-1 alone does not make the file wanted. The status follows MAME's audit, and the file
    // is left out for want of a CRC.
    QTest::newRow("a SHA-1 without a CRC")
        << QByteArray("<rom name=\"unknown.bin\" size=\"4096\" sha1=\"0123456789abcdef0123456789abcdef01234567\"/>");
    QTest::newRow("no CRC, said to be a bad dump")
        << QByteArray("<rom name=\"unknown.bin\" size=\"4096\" status=\"baddump\"/>");
}

// A listing's file without a CRC can be matched by no file and judged by no audit: the set is there without it.
void TestRoms::fileWithoutChecksumIsNotAskedFor() {
    QFETCH(QByteArray, element);
    QString error;
    // The odd element must not spoil the listing: parsing has to succeed, with the machine's other
    // file still in the set.
    const std::optional<roms::RomCatalog> catalog = roms::parseListXml(
        "<mame><machine name=\"sys\">" + rom("a1.bin", "A1") + element + "</machine></mame>", &error);
    QVERIFY2(catalog, qPrintable(error));
    QTemporaryDir dir;
    const QString roms = dir.filePath(QStringLiteral("roms"));
    layOut(roms, {"sys/a1.bin=A1"});
    roms::RomFolders folders({roms});
    const roms::SetStatus status = roms::setStatus(*catalog, QStringLiteral("sys"), folders);
    // a1.bin is the one file laid out, so "present" shows that unknown.bin is neither counted as
    // missing nor named as wrong.
    QCOMPARE(roms::describe(status), QStringLiteral("present"));
    QVERIFY(status.good());
}

void TestRoms::statusIsMameVerdict_data() {
    QTest::addColumn<QString>("set");
    QTest::addColumn<QStringList>("files"); // "<rom folder index>:<path>=<size>[@<crc>]"
    QTest::newRow("nothing there") << "ti99_4a" << QStringList();
    QTest::newRow("one file in the set's folder") << "ti99_4a" << QStringList{"0:ti99_4a/994a_rom_hb.u610=4096"};
    QTest::newRow("a file too short") << "ti99_4a" << QStringList{"0:ti99_4a/994a_grom0.u500=100"};
    // The second entry is in capitals although the listing has small letters, so the row also
    // shows whether upper and lower case are treated in an archive as MAME treats them.
    QTest::newRow("files in a zip") << "ti99_4a"
                                    << QStringList{"0:ti99_4a.zip/994a_rom_hb.u610=4096",
                                                   "0:ti99_4a.zip/994A_ROM_LB.U611=4096"};
    // After the '@' stands a CRC that the bytes are made to have. The three rows with it differ in
    // archive or plain file and in right or other name, to see where a CRC alone lets a file be
    // found.
    QTest::newRow("a zip's file of the right CRC under another name")
        << "ti99_4a" << QStringList{"0:ti99_4a.zip/console.bin=4096@ee859c5f"};
    QTest::newRow("a plain file of the right size and CRC")
        << "ti99_4a" << QStringList{"0:ti99_4a/994a_rom_hb.u610=4096@ee859c5f"};
    QTest::newRow("a plain file of the right CRC under another name")
        << "ti99_4a" << QStringList{"0:ti99_4a/console.bin=4096@ee859c5f"};
    QTest::newRow("files in a 7z") << "ti99_4a" << QStringList{"0:ti99_4a.7z/994a_grom1.u501=6144"};
    QTest::newRow("in the second ROM folder") << "ti99_4a" << QStringList{"1:ti99_4a/994a_grom2.u502=6144"};
    QTest::newRow("clone with only the parent's files") << "ti99_4ae" << QStringList{"0:ti99_4a/994a_rom_hb.u610=4096"};
    // The mirror image of the row above: a file that only the clone has, put where the parent's
    // belong.
    QTest::newRow("clone's own file in the parent's folder")
        << "ti99_4ev" << QStringList{"0:ti99_4a/994ev_grom1.u501=6144"};
    // The card is a set of its own, with its own folder, and counts for the system through its
    // device reference. This row has nothing but the card's file, the next one also a file of the
    // system's.
    QTest::newRow("system with only its card's file") << "ti99_4ev" << QStringList{"0:ti99_evpc/evpc_dsr.u21=65536"};
    QTest::newRow("system with its own and its card's file")
        << "ti99_4ev" << QStringList{"0:ti99_evpc/evpc_dsr.u21=65536", "0:ti99_4ev/994ev_grom1.u501=6144"};
    QTest::newRow("card alone") << "ti99_hfdc" << QStringList{"1:ti99_hfdc/hfdc_dsr.u34=16384"};
    QTest::newRow("cartridge in the list's folder")
        << "ti99_cart/parsec" << QStringList{"0:ti99_cart/parsec/phm3112g3.bin=6144"};
    QTest::newRow("cartridge zipped") << "ti99_cart/parsec" << QStringList{"0:ti99_cart/parsec.zip/phm3112c.bin=8192"};
    QTest::newRow("cartridge by its bare name") << "ti99_cart/parsec" << QStringList{"1:parsec/phm3112g4.bin=6144"};
}

void TestRoms::statusIsMameVerdict() {
    QFETCH(QString, set);
    QFETCH(QStringList, files);
    QTemporaryDir dir;
    const QStringList romPath{dir.filePath(QStringLiteral("roms0")), dir.filePath(QStringLiteral("roms1"))};
    // Entries are gathered by archive first, since an archive is written in one go and two rows of
    // files may name the same one.
    QMap<QString, QList<testing::TestEntry>> archives;
    for (const QString &file : files) {
        // "0:ti99_4a.zip/console.bin=4096@ee859c5f" is taken apart into ROM folder 0, the path
        // "ti99_4a.zip/console.bin", the size 4096 and the CRC.
        const QString where = romPath.at(file.section(QLatin1Char(':'), 0, 0).toInt()) + QLatin1Char('/') +
                              file.section(QLatin1Char(':'), 1).section(QLatin1Char('='), 0, 0);
        const QString size = file.section(QLatin1Char('='), 1);
        // The full path is the id, so two files of one row never share their bytes. None of them
        // has the real checksums, except the CRC where one is asked for.
        const QByteArray bytes = size.contains(QLatin1Char('@'))
                                     ? withCrc(where, size.section(QLatin1Char('@'), 0, 0).toInt(),
                                               size.section(QLatin1Char('@'), 1).toUInt(nullptr, 16))
                                     : synthetic(where, size.toInt());
        // indexOf gives -1 for the suffix that is not there, so the greater of the two is the
        // position of the one found, or -1 for a plain file. The slash in the search text keeps a
        // file that merely ends in .zip from counting.
        const int archive = qMax(where.indexOf(QLatin1String(".zip/")), where.indexOf(QLatin1String(".7z/")));
        if (archive < 0) {
            QVERIFY(writeTestFile(where, bytes));
            continue;
        }
        // The first slash after the suffix divides the archive's path from the entry's name:
        // ".../roms0/ti99_4a.zip" and "console.bin".
        const int slash = where.indexOf(QLatin1Char('/'), archive);
        archives[where.left(slash)].append(testing::TestEntry(where.mid(slash + 1), bytes));
    }
    for (auto it = archives.cbegin(); it != archives.cend(); ++it) {
        QDir().mkpath(QFileInfo(it.key()).absolutePath());
        QVERIFY(writeTestArchive(it.key(), it.value()));
    }

    roms::RomFolders folders(romPath);
    // The real catalog is used, so made-up bytes count as wrong for the program and for MAME
    // alike, and the two verdicts can be compared name by name.
    const roms::SetStatus ours = roms::setStatus(realCatalog(), set, folders);
    const emulator::RomAudit mame = mameAudit(set, romPath, dir.filePath(QStringLiteral("home")));
    // MAME names no file of a set it finds nothing of.
    const bool mameNotFound = !mame.present && mame.missingFiles.isEmpty() && mame.wrongFiles.isEmpty();
    QCOMPARE(ours.notFound, mameNotFound);
    // For a set that is not found the program still lists its files as missing while MAME names
    // none, so the lists are compared only for the others.
    if (!mameNotFound) {
        QCOMPARE(ours.missing, mame.missingFiles);
        QCOMPARE(ours.wrong, mame.wrongFiles);
    }
    QCOMPARE(ours.present(), mame.present);
}

void TestRoms::placedWhereMameLooks_data() {
    QTest::addColumn<QStringList>("sets");
    QTest::newRow("console") << QStringList{"ti99_4a"};
    // The clone takes files from its parent and its card, so the three sets are placed together;
    // without the other two MAME would miss files of ti99_4ev.
    QTest::newRow("clone's own file and its card") << QStringList{"ti99_4a", "ti99_4ev", "ti99_evpc"};
    QTest::newRow("controller card") << QStringList{"ti99_hfdc"};
    QTest::newRow("cartridge") << QStringList{"ti99_cart/parsec"};
}

void TestRoms::placedWhereMameLooks() {
    QFETCH(QStringList, sets);
    QTemporaryDir dir;
    const roms::RomCatalog catalog = standIn(sets);
    // The user's dumps, some loose and some in a zip, under names of their own.
    QList<testing::TestEntry> zipped;
    int n = 0;
    QSet<QString> dumped; // a clone lists its parent's files again
    for (const roms::RomSet &set : catalog.sets())
        for (const roms::RomEntry &rom : set.roms) {
            // A second dump with the same bytes would come back as "present" instead of "placed",
            // and the check of the outcomes below would fail.
            if (dumped.contains(rom.name))
                continue;
            dumped.insert(rom.name);
            const QByteArray bytes = synthetic(rom.name, rom.size);
            // Loose and zipped files take turns: the first goes out as mine/dump1.bin, the second
            // into the zip as dump2.bin. The counter has already been raised when the name is
            // made.
            if (n++ % 2)
                zipped.append(testing::TestEntry(QStringLiteral("dump%1.bin").arg(n), bytes));
            else
                QVERIFY(writeTestFile(dir.filePath(QStringLiteral("mine/dump%1.bin").arg(n)), bytes));
        }
    if (!zipped.isEmpty())
        QVERIFY(writeTestArchive(dir.filePath(QStringLiteral("mine/more.zip")), zipped));
    const QStringList romPath{dir.filePath(QStringLiteral("roms"))};
    const std::atomic_bool cancel{false};
    const roms::IdentifyResult result =
        roms::identifyAndPlace({dir.filePath(QStringLiteral("mine"))}, catalog, romPath, cancel, {});
    // The dumps carry none of the ROMs' names, so an empty list here means that they were
    // recognised by their content.
    QVERIFY(result.unrecognised.isEmpty());
    // The ROM folder did not exist before, so nothing can have been there already or stood in the
    // way.
    for (const roms::Placement &p : result.placements)
        QCOMPARE(int(p.outcome), int(roms::Placement::Outcome::Placed));

    for (const roms::RomSet &set : catalog.sets()) {
        QStringList all;
        for (const roms::RomEntry &rom : set.roms)
            all << rom.name;
        // Good for Brambix, which has the stand-in checksums; found but wrong for MAME, which has its own.
        roms::RomFolders folders(romPath);
        QVERIFY(roms::setStatus(catalog, set.name, folders).good());
        const emulator::RomAudit mame = mameAudit(set.name, romPath, dir.filePath(QStringLiteral("home")));
        // With nothing missing, MAME has found each file under the name and in the folder where
        // the program put it. The check below then wants them all to be wrong, which shows that
        // MAME really read these files and not some others.
        QCOMPARE(mame.missingFiles, QStringList());
        QCOMPARE(mame.wrongFiles, set.name == QLatin1String("ti99_4ev") ? all + QStringList{"evpc_dsr.u21"} : all);
    }
}

void TestRoms::matchesAndPlaces_data() {
    QTest::addColumn<QStringList>("inputs");   // laid out in "mine/"
    QTest::addColumn<QStringList>("existing"); // laid out in "roms/" before
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("written"); // under "roms/", "<path>=<ID>"
    QTest::newRow("a loose file under another name")
        << QStringList{"first.dump=A2"} << QStringList() << QStringList{"placed sys/a2.bin"}
        << QStringList{"sys/a2.bin=A2"};
    QTest::newRow("files in a zip and a 7z")
        << QStringList{"pack.zip=A1,C1", "pack.7z=G1"} << QStringList()
        << QStringList{"placed card/c1.bin", "placed sys/a1.bin", "placed ti99_cart/game/g1.bin"}
        << QStringList{"card/c1.bin=C1", "sys/a1.bin=A1", "ti99_cart/game/g1.bin=G1"};
    QTest::newRow("not a ROM") << QStringList{"notes.txt=X", "pack.zip=Y,B1"} << QStringList()
                               << QStringList{"placed sysclone/b1.bin", "unrecognised Y.rom", "unrecognised notes.txt"}
                               << QStringList{"sysclone/b1.bin=B1"};
    // The one input yields two placements, each under the name that the card in question has for
    // it.
    QTest::newRow("one file in two sets")
        << QStringList{"s.bin=S"} << QStringList() << QStringList{"placed card/shared.bin", "placed card2/shared2.bin"}
        << QStringList{"card/shared.bin=S", "card2/shared2.bin=S"};
    // Both "sys" and "sysclone" list A1. The clone's entry has a merge name, so there is one
    // placement and not two.
    QTest::newRow("a file the parent holds goes to the parent")
        << QStringList{"a.bin=A1"} << QStringList() << QStringList{"placed sys/a1.bin"} << QStringList{"sys/a1.bin=A1"};
    QTest::newRow("the same file already there") << QStringList{"a.bin=A1"} << QStringList{"sys/a1.bin=A1"}
                                                 << QStringList{"present sys/a1.bin"} << QStringList{"sys/a1.bin=A1"};
    // Nothing is written in this row: a good copy inside the set's archive serves as well as a
    // plain file.
    QTest::newRow("a good copy in the set's zip")
        << QStringList{"a.bin=A1"} << QStringList{"sys.zip=A1"} << QStringList{"present sys/a1.bin"} << QStringList();
    // Another content under the ROM's name is reported as a conflict and never overwritten, and
    // the set's other file is placed all the same.
    QTest::newRow("another file of that name is left alone")
        << QStringList{"a.bin=A1", "b.bin=A2"} << QStringList{"sys/a1.bin=OLD"}
        << QStringList{"conflict sys/a1.bin", "placed sys/a2.bin"} << QStringList{"sys/a1.bin=OLD", "sys/a2.bin=A2"};
    // A plain file called "sys" stands where the folder would have to be made, so the placement
    // fails and that file is kept.
    QTest::newRow("the set's folder is a file") << QStringList{"a.bin=A2"} << QStringList{"sys=OLD"}
                                                << QStringList{"failed sys/a2.bin"} << QStringList{"sys=OLD"};
    // An archive that cannot be read is named in the result and does not keep the files beside it
    // from being placed.
    QTest::newRow("a damaged zip") << QStringList{"bad.zip=", "a.bin=A2"} << QStringList()
                                   << QStringList{"placed sys/a2.bin", "unreadable bad.zip"}
                                   << QStringList{"sys/a2.bin=A2"};
    // The first copy read is written and the second then finds it in place, so one ROM has two
    // lines in the result.
    QTest::newRow("two copies among the inputs")
        << QStringList{"a.bin=A2", "sub/b.bin=A2"} << QStringList()
        << QStringList{"placed sys/a2.bin", "present sys/a2.bin"} << QStringList{"sys/a2.bin=A2"};
}

void TestRoms::matchesAndPlaces() {
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, written);
    QTemporaryDir dir;
    const QString mine = dir.filePath(QStringLiteral("mine")), roms = dir.filePath(QStringLiteral("roms"));
    layOut(mine, inputs);
    layOut(roms, existing);
    // Taken after both folders are laid out and before the placement, so any later difference is
    // the work of identifyAndPlace.
    const QStringList before = testing::folderTree(mine, true), romsBefore = testing::folderTree(roms);
    const std::atomic_bool cancel{false};
    const roms::IdentifyResult result = roms::identifyAndPlace({mine}, smallCatalog(), {roms}, cancel, {});
    QTEST(outcomes(result), "expected");
    QCOMPARE(testing::folderTree(mine, true), before); // the user's files as they were
    QStringList expectedTree = romsBefore;
    for (const QString &file : written) {
        const QString path = file.section(QLatin1Char('='), 0, 0);
        QCOMPARE(readTestFile(roms + QLatin1Char('/') + path), synthetic(file.section(QLatin1Char('='), 1), 4096));
        // Each folder on the way counts as an entry of the tree: "ti99_cart/game/g1.bin" also adds
        // "ti99_cart/game" and "ti99_cart". Dropping the last part of a name without a slash
        // leaves an empty text, which ends the loop.
        for (QString part = path; !part.isEmpty(); part = part.section(QLatin1Char('/'), 0, -2))
            if (!expectedTree.contains(part))
                expectedTree << part;
    }
    expectedTree.sort();
    QCOMPARE(testing::folderTree(roms), expectedTree); // nothing else written
}

void TestRoms::cloneCartridgeTakesItsParentsFiles_data() {
    QTest::addColumn<QString>("clone");
    QTest::addColumn<QStringList>("existing"); // laid out in "roms/" before
    QTest::addColumn<QString>("status");       // of the clone before, as MAME's audit has it
    QTest::addColumn<QStringList>("added");    // laid out in "mine/" and added
    QTest::addColumn<QStringList>("expected");
    // With nothing there the clone needs two files from two places: the shared one in its parent's
    // folder and its own in "gamea".
    QTest::newRow("nothing there: the shared file goes to the parent only")
        << "gamea" << QStringList() << "missing, none of its files found: g.bin, own.bin"
        << QStringList{"g.dump=G", "own.dump=OWN"}
        << QStringList{"placed ti99_cart/game/g.bin", "placed ti99_cart/gamea/own.bin"};
    QTest::newRow("the shared file in the parent's folder")
        << "gamea" << QStringList{"ti99_cart/game/g.bin=G", "ti99_cart/gamea/own.bin=OWN"} << "present"
        << QStringList{"g.dump=G"} << QStringList{"present ti99_cart/game/g.bin"};
    QTest::newRow("the shared file in the parent's zip")
        << "gamea" << QStringList{"ti99_cart/game.zip=G", "ti99_cart/gamea/own.bin=OWN"} << "present"
        << QStringList{"g.dump=G"} << QStringList{"present ti99_cart/game/g.bin"};
    QTest::newRow("the clone's own file missing")
        << "gamea" << QStringList{"ti99_cart/game.zip=G"} << "missing files: own.bin" << QStringList{"own.dump=OWN"}
        << QStringList{"placed ti99_cart/gamea/own.bin"};
    // MAME takes the clone's own file of that name first: the parent's would not do.
    QTest::newRow("the parent's file name with other bytes is the clone's")
        << "gameb" << QStringList{"ti99_cart/game/g.bin=G"} << "present; incorrect: g.bin (INCORRECT CHECKSUM)"
        << QStringList{"b.dump=GB"} << QStringList{"placed ti99_cart/gameb/g.bin"};
}

// A clone in the cartridge list is looked for in its parent's places after its own, and a file it shares goes
// where MAME finds the parent's.
void TestRoms::cloneCartridgeTakesItsParentsFiles() {
    QFETCH(QString, clone);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, added);
    QTemporaryDir dir;
    const QString hash = dir.filePath(QStringLiteral("hash")), roms = dir.filePath(QStringLiteral("roms"));
    const QString home = dir.filePath(QStringLiteral("home"));
    // The same text goes to MAME as a file and to the program's parser below, so both judge the
    // clone by one list.
    QVERIFY(writeTestFile(hash + QStringLiteral("/ti99_cart.xml"), cloneList()));
    QString error;
    const std::optional<roms::RomCatalog> catalog = roms::parseSoftwareList(cloneList(), &error);
    QVERIFY2(catalog, qPrintable(error));
    // The row names the bare entry. From here on `clone` is the set's full name, such as
    // "ti99_cart/gamea", which find() and mameAudit need.
    clone = roms::softwareSetName(QStringLiteral("ti99_cart"), clone);
    layOut(roms, existing);
    {
        roms::RomFolders folders({roms});
        const roms::SetStatus status = roms::setStatus(*catalog, clone, folders);
        // Checked before anything is added. The row of "gameb" starts as "present; incorrect", so
        // a set can be present() without being good().
        QTEST(roms::describe(status), "status");
        const emulator::RomAudit mame = mameAudit(clone, {roms}, home, hash);
        QCOMPARE(status.present(), mame.present);
        if (!status.notFound) { // MAME names no file of a set it finds nothing of
            QCOMPARE(status.missing, mame.missingFiles);
            QCOMPARE(status.wrong, mame.wrongFiles);
        }
    }

    layOut(dir.filePath(QStringLiteral("mine")), added);
    const std::atomic_bool cancel{false};
    const roms::IdentifyResult result =
        roms::identifyAndPlace({dir.filePath(QStringLiteral("mine"))}, *catalog, {roms}, cancel, {});
    QTEST(outcomes(result), "expected");
    roms::RomFolders after({roms});
    // A new RomFolders looks at the files as they are after the placement. good() asks for the
    // right bytes and not just for the names, which is what the row of "gameb" needs; MAME's
    // `present` below would be true there before as well.
    QVERIFY(roms::setStatus(*catalog, clone, after).good());
    QVERIFY(mameAudit(clone, {roms}, home, hash).present);
}

void TestRoms::rightFileGoesWhereMameTakesIt_data() {
    QTest::addColumn<QString>("wrongCopy");  // the set's folder or archive that holds it
    QTest::addColumn<bool>("earlierFolder"); // in a ROM folder before the one that takes files
    QTest::newRow("in the set's zip") << "ti99_4a.zip" << false;
    QTest::newRow("in the set's 7z") << "ti99_4a.7z" << false;
    QTest::newRow("in the set's folder in an earlier ROM folder") << "ti99_4a" << true;
    QTest::newRow("in the set's zip in an earlier ROM folder") << "ti99_4a.zip" << true;
}

// A wrong copy of a file where MAME looks is no reason to keep the right one back: it is written where MAME
// takes it before the wrong one, or, when MAME meets the wrong one first, the user is told which that is.
void TestRoms::rightFileGoesWhereMameTakesIt() {
    QFETCH(QString, wrongCopy);
    QFETCH(bool, earlierFolder);
    const QString set = QStringLiteral("ti99_4a"), file = QStringLiteral("994a_rom_hb.u610");
    // Right as MAME judges it, by size and CRC; the catalog has its SHA-1, so that the file is recognised.
    const QByteArray right = withCrc(file, 4096, 0xee859c5f);
    // A copy of the set, of which only one file's SHA-1 is changed. The other files keep their
    // real checksums and are missing throughout, so the checks at the end look at this one file
    // alone.
    roms::RomSet console = *realCatalog().find(set);
    console.deviceRefs.clear();
    for (roms::RomEntry &rom : console.roms)
        if (rom.name == file)
            rom.sha1 = digestOf(right).sha1;
    roms::RomCatalog catalog;
    catalog.add(console);

    QTemporaryDir dir;
    QStringList romPath{dir.filePath(QStringLiteral("roms"))};
    // The folder with the wrong copy goes to the front and is locked below, so the last folder of
    // the path is the one that can take the file.
    if (earlierFolder)
        romPath.prepend(dir.filePath(QStringLiteral("first")));
    // For an archive this is no path on the disk but the archive's path with the entry's name
    // behind it, the form in which the placement's detail names a copy.
    const QString wrongPath = romPath.first() + QLatin1Char('/') + wrongCopy + QLatin1Char('/') + file;
    // The same name and size as the right file, so the two can be told apart by their checksums
    // alone.
    const QByteArray wrong = synthetic(file, 4096);
    if (wrongCopy == set)
        QVERIFY(writeTestFile(wrongPath, wrong));
    else
        QVERIFY(writeTestArchive(romPath.first() + QLatin1Char('/') + wrongCopy, {testing::TestEntry(file, wrong)}));
    // Declared after `dir`, so it is destroyed first and the folder is writable again when the
    // temporary folder is removed. The lock has to wait until the wrong copy has been written.
    std::optional<LockedFolder> lock;
    if (earlierFolder && !lock.emplace(romPath.first()).locked())
        QSKIP("This user writes into a folder whatever its permissions say, and cannot make it immutable.");
    QVERIFY(writeTestFile(dir.filePath(QStringLiteral("mine/right.bin")), right));

    const std::atomic_bool cancel{false};
    const roms::IdentifyResult result =
        roms::identifyAndPlace({dir.filePath(QStringLiteral("mine"))}, catalog, romPath, cancel, {});
    // The wrong copy does not make this a conflict, since it does not stand at the very path that
    // is to be written.
    QCOMPARE(outcomes(result), QStringList{"placed ti99_4a/994a_rom_hb.u610"});
    const roms::Placement &placed = result.placements.first();
    QCOMPARE(placed.target, romPath.last() + QStringLiteral("/ti99_4a/") + file);
    QCOMPARE(readTestFile(placed.target), right);
    // The detail names the wrong copy exactly when it lies in the earlier folder. In the same ROM
    // folder the set's folder comes before its zip or 7z, so the new file wins and there is
    // nothing to tell.
    QVERIFY2(placed.detail.contains(wrongPath) == earlierFolder, qPrintable(placed.detail));

    // Which copy MAME takes: the wrong one only when it comes first.
    roms::RomFolders folders(romPath);
    const roms::SetStatus ours = roms::setStatus(catalog, set, folders);
    const emulator::RomAudit mame = mameAudit(set, romPath, dir.filePath(QStringLiteral("home")));
    // Found in all four rows. Which copy was taken shows in whether the file is wrong, and the
    // program's own status has to say the same as MAME.
    QVERIFY(!mame.missingFiles.contains(file));
    QCOMPARE(mame.wrongFiles.contains(file), earlierFolder);
    QCOMPARE(ours.wrong.contains(file), earlierFolder);
}

void TestRoms::inputThatIsNoRegularFileIsNamedNotRead_data() {
    QTest::addColumn<bool>("fifo"); // else a device
    QTest::newRow("a fifo") << true;
    QTest::newRow("a device") << false;
}

// A fifo among the files added would hold the reading until something writes into it, a device might never end:
// either is named and not opened, and the files beside it are placed.
void TestRoms::inputThatIsNoRegularFileIsNamedNotRead() {
    QFETCH(bool, fifo);
    QTemporaryDir dir;
    layOut(dir.filePath(QStringLiteral("mine")), {"a.bin=A2"});
    // /dev/null exists on the system and is neither made nor removed here; the fifo is made in the
    // test's folder.
    const QString odd = fifo ? dir.filePath(QStringLiteral("mine/pipe.bin")) : QStringLiteral("/dev/null");
    std::optional<testing::ScopedFifo> pipe;
    if (fifo)
        QVERIFY(pipe.emplace(odd).made());
    const std::atomic_bool cancel{false};
    // The paths are handed over one by one and not as their folder, so the odd one is an input the
    // user named and has to be answered for.
    const roms::IdentifyResult result =
        roms::identifyAndPlace({dir.filePath(QStringLiteral("mine/a.bin")), odd}, smallCatalog(),
                               {dir.filePath(QStringLiteral("roms"))}, cancel, {});
    QCOMPARE(outcomes(result),
             (QStringList{"placed sys/a2.bin", QStringLiteral("unreadable ") + QFileInfo(odd).fileName()}));
    QCOMPARE(roms::describe(result).last(), QStringLiteral("Not read: %1 is no regular file.").arg(odd));
    if (pipe)
        QVERIFY(!pipe->heldSomething());
}

void TestRoms::unwritableRomFolder_data() {
    QTest::addColumn<bool>("byPermissions");
    QTest::newRow("a folder that cannot be made") << false;
    QTest::newRow("a folder without write permission") << true;
}

void TestRoms::unwritableRomFolder() {
    QFETCH(bool, byPermissions);
    QTemporaryDir dir;
    // A folder below a plain file can never be made, whoever runs the test, so this row needs no
    // lock.
    QString blocked = dir.filePath(QStringLiteral("file/roms"));
    QVERIFY(writeTestFile(dir.filePath(QStringLiteral("file")), "a file, not a folder"));
    std::optional<LockedFolder> lock;
    if (byPermissions) {
        // Another file of that name where MAME looks first, which the placement cannot help.
        blocked = dir.filePath(QStringLiteral("locked"));
        // Laid out before the lock is set, since nothing could be written into the folder
        // afterwards.
        layOut(blocked, {"sys/a2.bin=OLD"});
        if (!lock.emplace(blocked).locked())
            QSKIP("This user writes into a folder whatever its permissions say, and cannot make it immutable.");
    }
    layOut(dir.filePath(QStringLiteral("mine")), {"a.bin=A2"});
    const std::atomic_bool cancel{false};
    const QString writable = dir.filePath(QStringLiteral("roms"));
    // With no folder of the path able to take files there is no target, and the problem is told
    // once for the whole run. The recognised file is still listed, as failed.
    roms::IdentifyResult result =
        roms::identifyAndPlace({dir.filePath(QStringLiteral("mine"))}, smallCatalog(), {blocked}, cancel, {});
    QVERIFY(result.targetFolder.isEmpty());
    QVERIFY(!result.folderProblem.isEmpty());
    QCOMPARE(outcomes(result), QStringList{"failed sys/a2.bin"});

    // The next folder of the ROM path takes it.
    result =
        roms::identifyAndPlace({dir.filePath(QStringLiteral("mine"))}, smallCatalog(), {blocked, writable}, cancel, {});
    QCOMPARE(result.targetFolder, writable);
    QCOMPARE(outcomes(result), QStringList{"placed sys/a2.bin"});
    // Only the row with the locked folder has an a2.bin there. MAME meets that one first, so the
    // placement that succeeded has to mention it.
    QCOMPARE(result.placements.first().detail.contains(blocked + QStringLiteral("/sys/a2.bin")), byPermissions);
}

void TestRoms::jobReportsAndCancels() {
    QTemporaryDir dir;
    QStringList many;
    // Forty files with the same bytes give the job forty steps to report, and one of them the
    // chance to cancel.
    for (int i = 0; i < 40; ++i)
        many << QStringLiteral("f%1.bin=A2").arg(i);
    layOut(dir.filePath(QStringLiteral("mine")), many);
    const auto catalog = std::make_shared<const roms::RomCatalog>(smallCatalog());
    const QString roms = dir.filePath(QStringLiteral("roms"));

    roms::IdentifyJob job(catalog, {roms}, {dir.filePath(QStringLiteral("mine"))});
    // Both spies are set before start(), so no report of the job can be missed.
    QSignalSpy progress(&job, &roms::IdentifyJob::progress), finished(&job, &roms::IdentifyJob::finished);
    job.start();
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.size(), 1);
    const auto result = finished.first().first().value<roms::IdentifyResult>();
    // One copy is placed; the other 39 find it there already.
    QCOMPARE(outcomes(result).count(QStringLiteral("placed sys/a2.bin")), 1);
    // The last report has to give all the files as done, or a progress bar fed with it would stop
    // short of its end.
    QCOMPARE(progress.last(), (QVariantList{40, 40}));

    // Cancelled from within the first report: what is left is not read, and nothing is written.
    QDir(roms).removeRecursively();
    roms::IdentifyJob cancelled(catalog, {roms}, {dir.filePath(QStringLiteral("mine"))});
    // The direct connection runs cancel() inside the emission, before the job can go on. Queued,
    // it would wait for an event loop while the job read further files.
    connect(&cancelled, &roms::IdentifyJob::progress, &cancelled, &roms::IdentifyJob::cancel, Qt::DirectConnection);
    QSignalSpy cancelledEnd(&cancelled, &roms::IdentifyJob::finished);
    cancelled.start();
    QVERIFY(cancelledEnd.wait(60000));
    const auto stopped = cancelledEnd.first().first().value<roms::IdentifyResult>();
    // A cancelled job still emits finished(), with a result that says so. Without that the wait
    // above would run into its limit.
    QVERIFY(stopped.cancelled);
    QVERIFY(stopped.placements.isEmpty());
    QVERIFY(!QFileInfo::exists(roms));
}

void TestRoms::romPathInIni_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // These lines have nothing to do with the ROM path and have to come back byte for byte.
    const QByteArray other = "# a comment\nhashpath                  hash\n";
    QTest::newRow("added to the line") << other + "rompath                   roms\nsamplepath   samples\n"
                                       << other +
                                              "rompath                   \"roms;/new roms\"\nsamplepath   samples\n";
    // The line ends are \r\n and stay so, and the old quotes are replaced by new ones round the
    // longer list.
    QTest::newRow("quoted value") << QByteArray("rompath \"my roms;x\"\r\nskip_gameinfo 0\r\n")
                                  << QByteArray(
                                         "rompath                   \"my roms;x;/new roms\"\r\nskip_gameinfo 0\r\n");
    // A folder already in the path is not added a second time, though the line is still rewritten
    // in the common form.
    QTest::newRow("already there") << QByteArray("rompath /new roms\n")
                                   << QByteArray("rompath                   \"/new roms\"\n");
    // A line with the new folder alone would put MAME's current path out of force. The path handed
    // in, /usr/roms here, is therefore written in front of it.
    QTest::newRow("no line: the current path kept")
        << other << other + "rompath                   \"/usr/roms;/new roms\"\n";
    QTest::newRow("no file") << QByteArray() << QByteArray("rompath                   \"/usr/roms;/new roms\"\n");
}

void TestRoms::romPathInIni() {
    QFETCH(QByteArray, before);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("mame.ini"));
    if (!before.isEmpty())
        QVERIFY(writeTestFile(ini, before));
    QString error;
    // The third argument is the path in force now. It is used only where the file has no line of
    // its own, so the first three rows do not show it.
    QVERIFY2(roms::addRomFolderToIni(ini, QStringLiteral("/new roms"), {QStringLiteral("/usr/roms")}, &error),
             qPrintable(error));
    QTEST(readTestFile(ini), "after");
    QVERIFY(roms::iniRomPath(readTestFile(ini)).endsWith(QStringLiteral("/new roms")));

    // A write that fails leaves the file as it was and says why.
    const QString blocked = dir.filePath(QStringLiteral("file/mame.ini"));
    QVERIFY(writeTestFile(dir.filePath(QStringLiteral("file")), "x"));
    QVERIFY(!roms::addRomFolderToIni(blocked, QStringLiteral("/x"), {}, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readTestFile(dir.filePath(QStringLiteral("file"))), QByteArray("x"));
}

void TestRoms::dialogAddsRomFiles() {
    QTemporaryDir dir;
    layOut(dir.filePath(QStringLiteral("mine")), {"pack.zip=A1,A2", "junk.bin=X"});
    const auto catalog = std::make_shared<const roms::RomCatalog>(smallCatalog());
    const QStringList romPath{dir.filePath(QStringLiteral("roms"))};
    roms::RomFolders folders(romPath);
    // The statuses are worked out before the dialog is made, as it shows what it is given. The
    // card's files are not among the inputs, so its row has to stay as it is.
    const QVector<gui::NeededSet> sets{{QStringLiteral("sys"), QStringLiteral("the system"),
                                        roms::setStatus(*catalog, QStringLiteral("sys"), folders)},
                                       {QStringLiteral("card"), QStringLiteral("the card in slot 8"),
                                        roms::setStatus(*catalog, QStringLiteral("card"), folders)}};
    int asked = 0;
    // This function stands in for the choice of files by the user, so that no file dialog opens in
    // the test, and it counts how often it is asked.
    gui::RomSetsDialog dialog(catalog, romPath, sets, [&](QWidget *) {
        ++asked;
        return QStringList{dir.filePath(QStringLiteral("mine"))};
    });
    dialog.show();
    auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("romsetlist"));
    QVERIFY(list);
    QCOMPARE(shownRows(list->topLevelItem(0)),
             (QStringList{"sys: not found", "a1.bin: NOT FOUND", "a2.bin: NOT FOUND"}));
    QCOMPARE(list->topLevelItem(0)->toolTip(2), QStringLiteral("missing, none of its files found: a1.bin, a2.bin"));

    // The result comes first and the statuses are read again after it. The spies have to be there
    // before the click, and the wait is for the later signal because the rows checked below are
    // those read again.
    QSignalSpy shown(&dialog, &gui::RomSetsDialog::resultShown),
        refreshed(&dialog, &gui::RomSetsDialog::statusesRefreshed);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("buttonaddroms")), Qt::LeftButton);
    QVERIFY(refreshed.wait(60000));
    QCOMPARE(asked, 1);
    QCOMPARE(shown.size(), 1);
    QStringList lines;
    auto *results = dialog.findChild<QListWidget *>(QStringLiteral("romresults"));
    for (int i = 0; i < results->count(); ++i)
        lines << results->item(i)->text();
    const QString zip = dir.filePath(QStringLiteral("mine/pack.zip"));
    // Placements come before the files that were not recognised. An entry of an archive is named
    // by the archive's path, a slash and its own name.
    QCOMPARE(lines,
             (QStringList{QStringLiteral("Placed %1/A1.rom (a1.bin of sys) as %2/sys/a1.bin").arg(zip, romPath.first()),
                          QStringLiteral("Placed %1/A2.rom (a2.bin of sys) as %2/sys/a2.bin").arg(zip, romPath.first()),
                          QStringLiteral("Not recognised: %1").arg(dir.filePath(QStringLiteral("mine/junk.bin")))}));
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("the system"));
    // A set that is complete has no rows for its files any more, and the undumped lost.bin is not
    // mentioned.
    QCOMPARE(shownRows(list->topLevelItem(0)), QStringList{"sys: present"});
    QCOMPARE(shownRows(list->topLevelItem(1)),
             (QStringList{"card: not found", "c1.bin: NOT FOUND", "shared.bin: NOT FOUND"}));
}

void TestRoms::lyingZipHeader() {
    // Headers that say 4096 bytes, a ROM's size, over 128 MiB of zeros: more than any cap lets be kept.
    QTemporaryDir dir;
    // 128 MiB is 134217728 bytes, which deflate packs into a small file because they are all zero.
    const qint64 inflated = qint64(128) << 20;
    QVERIFY(writeTestFile(dir.filePath(QStringLiteral("mine/liar.zip")), zipOfZeros("a2.bin", inflated, 4096)));
    // Reset only after the zip has been built and written, so the memory that took is not counted
    // against the reader.
    if (!resetPeakResident() || peakResident() < 0)
        QSKIP("The kernel does not tell or reset the peak resident size.");
    const qint64 before = peakResident();
    const std::atomic_bool cancel{false};
    const roms::IdentifyResult result = roms::identifyAndPlace({dir.filePath(QStringLiteral("mine"))}, smallCatalog(),
                                                               {dir.filePath(QStringLiteral("roms"))}, cancel, {}, 1);
    const qint64 grown = peakResident() - before;
    // 64 MiB is half of what the entry inflates to. Keeping the whole of it would go past the
    // limit, while a reader that stops near the claimed 4096 bytes stays far below.
    QVERIFY2(grown < (qint64(64) << 20), qPrintable(QStringLiteral("%1 bytes more at the peak").arg(grown)));
    QVERIFY(result.placements.isEmpty());
    // The entry may be reported in either way, but it has to be reported once and not passed over
    // in silence.
    QCOMPARE(result.unreadable.size() + result.unrecognised.size(), 1);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("roms/sys"))));
}

void TestRoms::targetNotRegular_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a fifo where the ROM goes") << "fifo";
    QTest::newRow("a link to /dev/zero where the ROM goes") << "zero";
    QTest::newRow("a link to a fifo where the ROM goes") << "link to fifo";
}

void TestRoms::targetNotRegular() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    layOut(dir.filePath(QStringLiteral("mine")), {"a.bin=A2"});
    // The target is the exact path at which a2.bin would be written, so the placement has to look
    // at what stands there.
    const QString roms = dir.filePath(QStringLiteral("roms")), target = roms + QStringLiteral("/sys/a2.bin");
    QVERIFY(QDir().mkpath(roms + QStringLiteral("/sys")));
    std::unique_ptr<testing::ScopedFifo> fifo;
    // Reading this link as a file would never come to an end, so a comparison of contents must not
    // even begin.
    if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), target));
    } else {
        // For the plain fifo the path is the target itself; for the link the fifo stands outside
        // the ROM folder and the link leads to it.
        const QString at = kind == QLatin1String("fifo") ? target : dir.filePath(QStringLiteral("fifo"));
        fifo = std::make_unique<testing::ScopedFifo>(at);
        QVERIFY(fifo->made());
        if (at != target)
            QVERIFY(QFile::link(at, target));
    }
    const std::atomic_bool cancel{false};
    const roms::IdentifyResult result =
        roms::identifyAndPlace({dir.filePath(QStringLiteral("mine"))}, smallCatalog(), {roms}, cancel, {});
    QCOMPARE(outcomes(result), QStringList{"conflict sys/a2.bin"}); // left as it is, and never read
    if (fifo)
        QVERIFY(!fifo->heldSomething());
    // The set's status reads the same place.
    roms::RomFolders folders({roms});
    // What is no regular file counts as missing and not as wrong: its content is not judged, since
    // it is not read.
    QCOMPARE(roms::setStatus(smallCatalog(), QStringLiteral("sys"), folders).missing,
             (QStringList{"a1.bin", "a2.bin"}));
    if (fifo)
        QVERIFY(!fifo->heldSomething());
}

void TestRoms::namesFromOutside_data() {
    QTest::addColumn<QByteArray>("listing"); // a -listxml with one machine whose one ROM is A2's
    QTest::addColumn<bool>("softwareList");
    const auto machine = [](const char *set, const char *rom) {
        // The checksums are those of the file laid out, so it is recognised for certain and the
        // run gets as far as working out where to write it.
        const roms::Digest d = digestOf(synthetic(QStringLiteral("A2"), 4096));
        return QStringLiteral("<mame><machine name=\"%1\"><rom name=\"%2\" size=\"4096\" crc=\"%3\" sha1=\"%4\"/>"
                              "</machine></mame>")
            .arg(QLatin1String(set), QLatin1String(rom), QString::number(d.crc, 16).rightJustified(8, QLatin1Char('0')),
                 QString::fromLatin1(d.sha1.toHex()))
            .toUtf8();
    };
    const auto software = [](const char *entry, const char *rom) {
        const roms::Digest d = digestOf(synthetic(QStringLiteral("A2"), 4096));
        return QStringLiteral("<softwarelist name=\"ti99_cart\"><software name=\"%1\"><part><dataarea>"
                              "<rom name=\"%2\" size=\"0x1000\" crc=\"%3\" sha1=\"%4\"/></dataarea></part>"
                              "</software></softwarelist>")
            .arg(QLatin1String(entry), QLatin1String(rom),
                 QString::number(d.crc, 16).rightJustified(8, QLatin1Char('0')), QString::fromLatin1(d.sha1.toHex()))
            .toUtf8();
    };
    QTest::newRow("a set that climbs out") << machine("../../out", "a.bin") << false;
    QTest::newRow("a ROM that climbs out") << machine("sys", "../../../out.bin") << false;
    QTest::newRow("a ROM by an absolute path") << machine("sys", "/tmp/out.bin") << false;
    QTest::newRow("a ROM with a backslash") << machine("sys", "..\\\\..\\\\out.bin") << false;
    // The XML parser turns &#10; into a real line break, so the name contains one by the time it
    // is used.
    QTest::newRow("a ROM with a control character") << machine("sys", "a&#10;b.bin") << false;
    // A cartridge's folder lies one level deeper, below the list's, so its climb needs one ".."
    // more to get as far.
    QTest::newRow("a cartridge that climbs out") << software("../../../out", "a.bin") << true;
    QTest::newRow("a cartridge's ROM that climbs out") << software("game", "../../../../out.bin") << true;
}

void TestRoms::namesFromOutside() {
    QFETCH(QByteArray, listing);
    QFETCH(bool, softwareList);
    QTemporaryDir dir;
    // Deep enough that every climb stays inside the test's folder.
    const QString roms = dir.filePath(QStringLiteral("a/b/c/roms"));
    // From the four levels above, "sys" with "../../../out.bin" would end at a/b/out.bin, still
    // below the temporary folder and so within the tree that is compared.
    layOut(dir.filePath(QStringLiteral("mine")), {"a.bin=A2"});
    // The sets' folders there already, so that a climb from them finds its way.
    QVERIFY(QDir().mkpath(roms + QStringLiteral("/sys")) && QDir().mkpath(roms + QStringLiteral("/ti99_cart/game")));
    const QStringList before = testing::folderTree(dir.path());
    QString error;
    const std::optional<roms::RomCatalog> catalog =
        softwareList ? roms::parseSoftwareList(listing, &error) : roms::parseListXml(listing, &error);
    // The listing itself is accepted. The unfit name is turned away when the file is to be placed,
    // so the user sees a failure for that one ROM.
    QVERIFY2(catalog, qPrintable(error));
    const std::atomic_bool cancel{false};
    const roms::IdentifyResult result =
        roms::identifyAndPlace({dir.filePath(QStringLiteral("mine"))}, *catalog, {roms}, cancel, {});
    QCOMPARE(result.placements.size(), 1);
    QCOMPARE(int(result.placements.first().outcome), int(roms::Placement::Outcome::Failed));
    QVERIFY(!result.placements.first().detail.isEmpty());
    // The tree of the whole temporary folder is compared and not just the ROM folder, as a climb
    // would end outside that.
    QCOMPARE(testing::folderTree(dir.path()), before);
    // The absolute name lies outside the temporary folder, where the comparison of trees cannot
    // see it.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/out.bin")));
}

void TestRoms::noWriteThroughLinks_data() {
    QTest::addColumn<QString>("link");   // below the ROM folder
    QTest::addColumn<QString>("target"); // what it points to, below the test's folder
    // Opening such a link for writing would create the file it points to, so a check that merely
    // finds no file at the path is not enough.
    QTest::newRow("a dangling link where the ROM goes") << "sys/a2.bin"
                                                        << "outside/made.bin";
    QTest::newRow("the set's folder a link out") << "sys"
                                                 << "outside";
    QTest::newRow("the set's folder a dangling link") << "sys"
                                                      << "outside/new";
}

void TestRoms::noWriteThroughLinks() {
    QFETCH(QString, link);
    QFETCH(QString, target);
    QTemporaryDir dir;
    const QString roms = dir.filePath(QStringLiteral("roms"));
    layOut(dir.filePath(QStringLiteral("mine")), {"a.bin=A2"});
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("outside"))));
    QVERIFY(QDir().mkpath(QFileInfo(roms + QLatin1Char('/') + link).absolutePath()));
    // The first argument is what the link points to and the second the link itself. The target
    // need not exist, and in two of the rows it does not.
    QVERIFY(QFile::link(dir.filePath(target), roms + QLatin1Char('/') + link));
    const std::atomic_bool cancel{false};
    const roms::IdentifyResult result =
        roms::identifyAndPlace({dir.filePath(QStringLiteral("mine"))}, smallCatalog(), {roms}, cancel, {});
    QCOMPARE(outcomes(result), QStringList{"failed sys/a2.bin"});
    QVERIFY(!result.placements.first().detail.isEmpty());
    // Empty before and empty after: nothing was written or made through the link.
    QCOMPARE(testing::folderTree(dir.filePath(QStringLiteral("outside"))), QStringList());
    QCOMPARE(QFileInfo(roms + QLatin1Char('/') + link).symLinkTarget(), dir.filePath(target)); // left as it was
}

void TestRoms::iniAsMameReadsIt_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("expected"); // MAME's ROM path afterwards
    // MAME lets a later line override an earlier one, so the folder has to be added to the last.
    // Added to the first, it would have no effect.
    QTest::newRow("two rompath lines: the last counts")
        << QByteArray("rompath first\nhashpath hash\nrompath second;third\n") << "/new roms"
        << QStringList{"second", "third", "/new roms"};
    QTest::newRow("the last under another of its names")
        << QByteArray("rompath first\r\nbp  \"other one\"\r\n") << "/r" << QStringList{"other one", "/r"};
    // A '#' inside quotes belongs to the value and one outside begins a comment. The result has to
    // keep "a#b" whole and must not take "# mine" for a folder.
    QTest::newRow("a comment after the value")
        << QByteArray("rompath \"a#b;c\"   # mine\n") << "/d" << QStringList{"a#b", "c", "/d"};
    // The value has to be written in quotes, or MAME would read the new folder as "/my".
    QTest::newRow("a folder with a '#'") << QByteArray("rompath roms\n") << "/my#roms"
                                         << QStringList{"roms", "/my#roms"};
}

void TestRoms::iniAsMameReadsIt() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, folder);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mame.ini"));
    QVERIFY(writeTestFile(path, ini));
    QString error;
    // The path passed as the one in force must not turn up in the result, since each of these
    // files has a line of its own.
    QVERIFY2(roms::addRomFolderToIni(path, folder, {QStringLiteral("/unused")}, &error), qPrintable(error));
    // The same expected list is held against MAME and against the program's own reader, so the two
    // agree on names, quotes and comments.
    QTEST(mameRomPathFromIni(dir.path()), "expected");
    QTEST(roms::iniRomPath(readTestFile(path)), "expected");
}

void TestRoms::iniRefusesUnfitFolder_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason");
    // A ';' separates folders and cannot be escaped, so MAME would see "/roms" and "/etc" instead
    // of one folder.
    QTest::newRow("a ';'") << "/roms;/etc"
                           << "';'";
    // The rest of the name would become a line of its own, here a samplepath setting that nobody
    // asked for.
    QTest::newRow("a line break") << "/roms\nsamplepath /x"
                                  << "line break";
    QTest::newRow("a carriage return") << "/roms\rx"
                                       << "line break";
    QTest::newRow("a '\"'") << "/my \"roms\""
                            << "'\"'";
}

void TestRoms::iniRefusesUnfitFolder() {
    QFETCH(QString, folder);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mame.ini"));
    const QByteArray ini("rompath roms\nsamplepath samples\n");
    QVERIFY(writeTestFile(path, ini));
    QString error;
    // The refusal comes before any writing: the file has to be the same afterwards, and MAME has
    // to read the same path from it.
    QVERIFY(!roms::addRomFolderToIni(path, folder, {}, &error));
    QFETCH(QString, reason);
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(readTestFile(path), ini);
    QCOMPARE(mameRomPathFromIni(dir.path()), QStringList{"roms"});
    // Nor is a file made where there was none.
    QVERIFY(!roms::addRomFolderToIni(dir.filePath(QStringLiteral("new.ini")), folder, {}, &error));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("new.ini"))));
}

// The folder goes into the mame.ini MAME reads: the first of its inipath folders that holds one, or a new one
// in a folder before it that carries on the settings of the one MAME read so far, as MAME itself then reads it.
void TestRoms::iniWhereMameReadsIt_data() {
    // For example {"a", "b="} is a first folder without a mame.ini and a second one that has it.
    QTest::addColumn<QStringList>("folders"); // of the inipath: "name" a folder, "name=" with a mame.ini,
                                              // "name/" one that cannot be made, "name!" a mame.ini that is no file
    QTest::addColumn<QString>("edited");      // the folder whose mame.ini is written; empty: none
    // The file whose settings a new mame.ini takes over, named by its folder. Empty when an
    // existing file is edited or when there is none to carry on.
    QTest::addColumn<QString>("startFrom");
    QTest::addColumn<QString>("romPath"); // as MAME then shows it; <added> the folder added
    QTest::newRow("the first folder holds it") << QStringList{"a=", "b="} << "a" << QString() << "$HOME/aroms;<added>";
    // MAME reads the first mame.ini it meets, so a new one in "a" hides the one in "b". Its
    // settings have to be copied, or the user would lose them.
    QTest::newRow("a later one holds it: the new file carries it on") << QStringList{"a", "b="} << "a"
                                                                      << "b"
                                                                      << "$HOME/broms;<added>";
    QTest::newRow("a folder that cannot be made is passed over")
        << QStringList{"a/", "b="} << "b" << QString() << "$HOME/broms;<added>";
    // With no file to start from, the ROM path is the one handed in as in force, followed by the
    // folder added.
    QTest::newRow("none holds one") << QStringList{"a/", "b", "c"} << "b" << QString() << "/now;<added>";
    QTest::newRow("what MAME would read is no file") << QStringList{"a!", "b="} << QString() << QString() << QString();
}

void TestRoms::iniWhereMameReadsIt() {
    QFETCH(QStringList, folders);
    QFETCH(QString, edited);
    QFETCH(QString, startFrom);
    QTemporaryDir dir;
    QVERIFY(writeTestFile(dir.filePath(QStringLiteral("file")), "a file, not a folder"));
    QStringList iniPath;
    for (const QString &entry : folders) {
        // The first letter is the folder's name and what follows is the mark.
        const QString name = entry.left(1);
        QString folder = dir.filePath(name);
        if (entry.endsWith(QLatin1Char('/')))
            folder = dir.filePath(QStringLiteral("file/") + name); // below a file
        else if (entry.endsWith(QLatin1Char('!')))
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/mame.ini")));
        else if (entry.endsWith(QLatin1Char('=')))
            QVERIFY(
                writeTestFile(folder + QStringLiteral("/mame.ini"),
                              "rompath $HOME/" + name.toUtf8() + "roms\nsamplepath " + name.toUtf8() + "samples\n"));
        // The order of the row is the order of the inipath, and the choice depends on it.
        iniPath << folder;
    }
    const roms::IniTarget target = roms::iniToEdit(iniPath);
    // No file to write has to come with a reason. Nothing is written then, so the rest of the test
    // does not apply.
    if (edited.isEmpty()) {
        QVERIFY(target.file.isEmpty());
        QVERIFY2(target.problem.contains(QStringLiteral("cannot be written")), qPrintable(target.problem));
        return;
    }
    QCOMPARE(target.file, dir.filePath(edited + QStringLiteral("/mame.ini")));
    QCOMPARE(target.startFrom, startFrom.isEmpty() ? QString() : dir.filePath(startFrom + QStringLiteral("/mame.ini")));

    const QString added = dir.filePath(QStringLiteral("added"));
    QString error;
    // "/now" has to show up only where no mame.ini existed. In the other rows the path comes from
    // the edited file or from the one carried on.
    QVERIFY2(roms::addRomFolderToIni(target.file, added, {QStringLiteral("/now")}, &error, target.startFrom),
             qPrintable(error));
    // MAME, given the same inipath, reads the edited file: the folder is in its ROM path, and a file carried on
    // keeps what the old one set.
    QProcess mame;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    mame.setProcessEnvironment(env);
    mame.setWorkingDirectory(dir.path());
    mame.start(mameProgram,
               {QStringLiteral("-inipath"), iniPath.join(QLatin1Char(';')), QStringLiteral("-showconfig")});
    QVERIFY(mame.waitForFinished(120000));
    const QByteArray config = mame.readAllStandardOutput();
    QFETCH(QString, romPath);
    romPath.replace(QStringLiteral("<added>"), added);
    // The line is compared whole, with the padding MAME prints and its line end, so a further
    // folder at the end would be noticed. $HOME is shown as it was written.
    QVERIFY2(config.contains("rompath                   " + romPath.toUtf8() + "\n"), config.constData());
    // The samplepath stands for the settings that have nothing to do with ROMs: after a carry-over
    // from "b" it has to be "bsamples".
    if (!startFrom.isEmpty())
        QVERIFY2(config.contains("samplepath                " + startFrom.toUtf8() + "samples\n"), config.constData());
}

// Files of which none is a ROM of the catalog need no ROM folder: none is looked for or made, and none is
// asked for.
void TestRoms::nothingRecognisedMakesNoFolder() {
    QTemporaryDir dir;
    layOut(dir.filePath(QStringLiteral("mine")), {"junk.bin=NOT A ROM"});
    const QString roms = dir.filePath(QStringLiteral("roms"));
    const std::atomic_bool cancel{false};
    const roms::IdentifyResult result =
        roms::identifyAndPlace({dir.filePath(QStringLiteral("mine"))}, smallCatalog(), {roms}, cancel, {});
    QCOMPARE(outcomes(result), QStringList{"unrecognised junk.bin"});
    // No target and no problem either: folders were not tried, so a ROM path that cannot be
    // written gives no complaint when there is nothing to put there.
    QVERIFY(result.targetFolder.isEmpty());
    QVERIFY(result.folderProblem.isEmpty());
    QVERIFY(!QFileInfo::exists(roms));
}

// A wrong file is named as MAME's audit names it: a length before a checksum.
void TestRoms::incorrectFilesInMamesWords() {
    QTemporaryDir dir;
    const QString roms = dir.filePath(QStringLiteral("roms"));
    // One file is too short and the other has the right length with other bytes, so each gets a
    // different reason. The short one's checksum is wrong as well, but the length is what is
    // named.
    QVERIFY(writeTestFile(roms + QStringLiteral("/ti99_4a/994a_rom_hb.u610"), QByteArray(100, '\0')));
    QVERIFY(writeTestFile(roms + QStringLiteral("/ti99_4a/994a_rom_lb.u611"), QByteArray(4096, '\0')));
    roms::RomFolders folders({roms});
    const roms::SetStatus status = roms::setStatus(realCatalog(), QStringLiteral("ti99_4a"), folders);
    QCOMPARE(status.wrong, (QStringList{"994a_rom_hb.u610", "994a_rom_lb.u611"}));
    const QByteArray audit = runMame({QStringLiteral("-verifyroms"), QStringLiteral("ti99_4a")}, {roms},
                                     dir.filePath(QStringLiteral("home")));
    for (const QString &file : status.wrong) {
        const QString why = status.wrongWhy.value(file);
        QVERIFY(!why.isEmpty());
        // MAME's line gives the size the file should have and then the reason, as in
        // "994a_rom_hb.u610 (4096 bytes) - INCORRECT LENGTH: 100 bytes". The program's reason has
        // to be the same text, letter for letter.
        QVERIFY2(audit.contains(QStringLiteral("%1 (4096 bytes) - %2").arg(file, why).toUtf8()), audit.constData());
    }
    // The description starts with the missing files. Cutting at the first "; " leaves the part
    // about the incorrect ones.
    QCOMPARE(roms::describe(status).section(QStringLiteral("; "), 1),
             QStringLiteral("incorrect: 994a_rom_hb.u610 (INCORRECT LENGTH: 100 bytes), 994a_rom_lb.u611 "
                            "(INCORRECT CHECKSUM)"));
}

// A file that is no ROM is told apart from junk when it comes close to one: a ROM's name with another
// length or checksum, or a ROM's CRC with another SHA-1.
void TestRoms::whatAFileNearARomIs_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("told"); // after "Not recognised: <path>"
    const QString hb = QStringLiteral("994a_rom_hb.u610 of ti99_4a");
    // Neither the name nor the checksums come near a ROM, so nothing is said beyond the path.
    QTest::newRow("junk") << "junk.bin" << synthetic(QStringLiteral("junk"), 3000) << QString();
    QTest::newRow("a bad dump: the name and size, another checksum")
        << "994a_rom_hb.u610" << QByteArray(4096, '\0') << ": a bad dump of " + hb + ": INCORRECT CHECKSUM";
    // The name is in capitals, so this also shows that names are compared without regard to case.
    QTest::newRow("the name, another length")
        << "994A_ROM_HB.U610" << QByteArray(100, '\0')
        << ": named as " + hb + ", which has 4096 bytes: INCORRECT LENGTH: 100 bytes";
    // Size and CRC agree with the ROM's, so only the SHA-1 can tell that this is another file.
    QTest::newRow("a CRC made to match") << "other.bin" << withCrc(QStringLiteral("forged"), 4096, 0xee859c5f)
                                         << ": the size and CRC of " + hb +
                                                ", but not its SHA-1: a damaged or "
                                                "altered copy";
}

void TestRoms::whatAFileNearARomIs() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeTestFile(path, bytes));
    const std::atomic_bool cancel{false};
    const roms::IdentifyResult result =
        roms::identifyAndPlace({path}, realCatalog(), {dir.filePath(QStringLiteral("roms"))}, cancel, {});
    // The result is exactly one line, so a file that comes near a ROM is neither placed nor named
    // twice.
    QCOMPARE(roms::describe(result), QStringList{"Not recognised: " + path + told});
}

void TestRoms::cancelWithinAnEntry() {
    // Cancelled once the entry's header is read: its data, 256 MiB of zeros, is not read to its end.
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("big.zip"));
    // The claimed size is the true one here, 268435456, so nothing about the entry itself gives
    // cause to stop early. What ends the reading is the cancel.
    QVERIFY(writeTestFile(zip, zipOfZeros("big.bin", qint64(256) << 20, quint32(256) << 20)));
    std::atomic_bool cancel{false};
    int handed = 0;
    QString error;
    // The first function is called with a size before the data is handed on, which is the moment
    // used to cancel. The call still returns true, so being cancelled is not an error of the
    // archive.
    QVERIFY(roms::readArchive(
        zip,
        [&](qint64) {
            cancel = true;
            return false;
        },
        [&](roms::ReadFile &&) { return ++handed, true; }, &cancel, &error));
    // An entry that was broken off must not be handed on as if it were complete.
    QCOMPARE(handed, 0);
}

void TestRoms::closeOrCancelWaitsForNoHash_data() {
    QTest::addColumn<bool>("addingFiles"); // else the statuses' reading after it
    QTest::addColumn<bool>("close");       // else Cancel
    QTest::newRow("closed while Add ROM Files hashes") << true << true;
    QTest::newRow("Cancel while Add ROM Files hashes") << true << false;
    QTest::newRow("closed while the statuses are read") << false << true;
    QTest::newRow("Cancel while the statuses are read") << false << false;
}

void TestRoms::closeOrCancelWaitsForNoHash() {
    QFETCH(bool, addingFiles);
    QFETCH(bool, close);
    // A file of 16 GiB that takes no room: hashing it whole takes many seconds.
    QTemporaryDir dir;
    const qint64 huge = qint64(16) << 30;
    const QString roms = dir.filePath(QStringLiteral("roms"));
    // When adding, the file is an input. For the statuses it stands where a1.bin of "sys" is
    // looked for, so the reading of the statuses meets it.
    const QString big =
        addingFiles ? dir.filePath(QStringLiteral("mine/big.bin")) : roms + QStringLiteral("/sys/a1.bin");
    QVERIFY(QDir().mkpath(QFileInfo(big).absolutePath()));
    // An empty folder as the input lets the adding end at once, which leads straight on to the
    // reading of the statuses.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("empty"))));
    {
        QFile file(big);
        // resize() only sets the length and the file system keeps a hole, so 16 GiB can be read
        // although next to nothing is stored.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(huge));
    }
    if (bytesRead() < 0)
        QSKIP("The kernel does not count the bytes read.");
    const auto catalog = std::make_shared<const roms::RomCatalog>(smallCatalog());
    const QString input = addingFiles ? big : dir.filePath(QStringLiteral("empty"));
    // On the heap because the rows with `close` delete it in the middle of its work. The set is
    // given an empty status, so the big file is not read before the click.
    auto *dialog = new gui::RomSetsDialog(catalog, {roms}, {{QStringLiteral("sys"), QStringLiteral("the system"), {}}},
                                          [&](QWidget *) { return QStringList{input}; });
    dialog->show();
    // The spies are connected before the click, so that the very first step of the bar is caught.
    QSignalSpy progress(dialog->findChild<QProgressBar *>(QStringLiteral("romprogress")), &QProgressBar::valueChanged);
    QSignalSpy shown(dialog, &gui::RomSetsDialog::resultShown),
        refreshed(dialog, &gui::RomSetsDialog::statusesRefreshed);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("buttonaddroms")), Qt::LeftButton);
    // Adding: the job has begun its one file. Reading the statuses: it begins as the result is shown.
    if (addingFiles)
        QVERIFY(QTest::qWaitFor([&] { return progress.size() > 0; }, 60000));
    else
        QVERIFY(shown.wait(60000));
    // Taken once the work has begun, so what is counted is the reading that goes on after the
    // order to stop.
    const qint64 before = bytesRead();
    if (close) {
        // Destroying the dialog has to bring its work to an end by itself; what the destructor
        // still lets be read is part of the count below.
        delete dialog;
    } else {
        auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("buttoncancelroms"));
        QVERIFY(cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
        // After Cancel the dialog lives on and has to report the end of the step that was stopped:
        // the result when adding, the refresh when reading statuses.
        QVERIFY((addingFiles ? shown : refreshed).wait(60000));
    }
    const qint64 read = bytesRead() - before;
    // Half of the file, 8 GiB, is a generous limit that does not depend on the speed of the
    // machine, while hashing to the end would go well past it.
    QVERIFY2(read < huge / 2, qPrintable(QStringLiteral("%1 bytes read after being told to stop").arg(read)));
    if (!close)
        delete dialog;
}

// Supplies main() with the application object that the dialogs need, and runs the slots in the
// order of their declaration.
QTEST_MAIN(TestRoms)
#include "test_roms.moc"
