/*
 * Moves files between host files, TIFILES images and the sectors of a TI sector dump. A host file
 * becomes a TiFile by way of its TIFILES header, by being cut into DIS/VAR 80 records, or as a
 * program, and tiFilesBytes and disVarText turn one back into bytes. The edits take a whole image,
 * open it as a Disk, change that copy's bitmap, descriptors and index, and return the new image or
 * a refusal. changeDisk alone writes to the host: it reads the disk, runs one edit, checks the
 * result's catalog, writes it, reads it back and restores the old bytes on a mismatch.
 */
#include "media/ti_files.h"

#include "host/files.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace media {

namespace {

// Shared by changeProblem and fileOnDisk, so that editing a track dump and reading a file off it
// are refused in the same words.
const QString trackDumpRefusal =
    QStringLiteral("This disk is a track dump; files are put on and taken off sector dumps only.");

constexpr int sectorSize = 256;
constexpr int headerSize = 128;
// Byte of sector 0 where the allocation bitmap starts. From there to the end of the sector are 256
// - 56 = 200 bytes, which gives the 1600 bits of bitmapUnits.
constexpr int bitmapStart = 0x38;
constexpr int bitmapUnits = (sectorSize - bitmapStart) * 8;
// The index is one sector of two-byte entries. 127 of them take 254 bytes, so the last word stays
// zero and ends even a full index.
constexpr int indexEntries = 127;
// The cluster list runs from here to the end of the descriptor sector at three bytes a cluster:
// (256 - 28) / 3 = 76 clusters at most.
constexpr int chainStart = 0x1C;
constexpr int chainEntries = (sectorSize - chainStart) / 3;
// The largest TI disk holds 5760 sectors; no file on it can be larger, header and all.
constexpr qint64 largestFile = 5760LL * sectorSize + headerSize;
// A disk image is read whole; nothing far above the largest one is a TI disk.
constexpr qint64 largestImage = 2 * 1024 * 1024;
constexpr int textRecord = 80;
// Sector offsets in a cluster entry have 12 bits, so the highest is 4095 and a file ends at 4096
// sectors.
constexpr int maxFileSectors = 4096;

// These bits are the same in a TIFILES header's flag byte and in a descriptor's status byte, so
// one value serves both. DIS and FIX have no bit of their own: they are the absence of the
// internal and the variable bit.
constexpr int flagProgram = 0x01;
constexpr int flagInternal = 0x02;
constexpr int flagProtected = 0x08;
constexpr int flagModified = 0x10;
constexpr int flagVariable = 0x80;
// Together 0x9B; readTiFiles refuses a header with a bit outside it set.
constexpr int knownFlags = flagProgram | flagInternal | flagProtected | flagModified | flagVariable;

// The array also holds the literal's closing zero, so its users give the length 8 explicitly;
// compared with nine bytes, no header would match.
const char tifilesMagic[] = "\x07TIFILES";

// The cast keeps bytes from 0x80 up positive where char is signed: the end mark 0xFF must read as
// 255, not -1. The offset is not checked here, so callers make sure that it lies inside the data.
int byteAt(const QByteArray &data, int offset) {
    return static_cast<unsigned char>(data.at(offset));
}

// High byte first: the bytes 0x01 0x68 read as 360. Record counts are kept the other way round and
// are put together by hand where they are read.
int wordAt(const QByteArray &data, int offset) {
    return byteAt(data, offset) << 8 | byteAt(data, offset + 1);
}

// The counterpart of wordAt. Bits above the 16th are dropped without notice, so the value must be
// 0 to 65535.
void setWord(QByteArray &data, int offset, int value) {
    data[offset] = char(value >> 8 & 0xFF);
    data[offset + 1] = char(value & 0xFF);
}

// Count and noun for a message: "1 sector", but "0 sectors" and "3 sectors". The noun is given in
// the singular and must form its plural with an s.
QString plural(qint64 count, const char *one) {
    return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(one)).arg(count == 1 ? "" : "s");
}

// The program bit is looked at first and hides the other two. These five strings are also what
// statusFor looks up, so a change of spelling has to be made in both.
QString typeOf(int flags) {
    if (flags & flagProgram)
        return QStringLiteral("PROGRAM");
    return QStringLiteral("%1/%2").arg(flags & flagInternal ? QStringLiteral("INT") : QStringLiteral("DIS"),
                                       flags & flagVariable ? QStringLiteral("VAR") : QStringLiteral("FIX"));
}

// The status byte for a file's type and protection; the modified mark it had is kept.
std::optional<int> statusFor(const TiFile &file) {
    // The order must match that of `kinds` below, since the index found here picks the status bits
    // there.
    static const QStringList types = {QStringLiteral("DIS/FIX"), QStringLiteral("DIS/VAR"), QStringLiteral("INT/FIX"),
                                      QStringLiteral("INT/VAR"), QStringLiteral("PROGRAM")};
    const int kind = int(types.indexOf(file.type));
    if (kind < 0)
        return std::nullopt;
    static const int kinds[] = {0, flagVariable, flagInternal, flagInternal | flagVariable, flagProgram};
    // Protection comes from the field and not from the old flags, so changing isProtected is
    // enough. A protected INT/VAR file gets 0x02 | 0x80 | 0x08 = 0x8A.
    return kinds[kind] | (file.flags & flagModified) | (file.isProtected ? flagProtected : 0);
}

// Records of `length` a sector holds: a variable one also keeps its length byte, and the sector its end mark.
int recordsPerSector(int flags, int length) {
    // Programs have no records, and a length of 0 must not reach the division below.
    if (flags & flagProgram || length <= 0)
        return 0;
    // For records of 80 bytes, variable gives 255 / 81 = 3 and fixed 256 / 80 = 3. For 128 bytes,
    // fixed gives 2 but variable 255 / 129 = 1. Records do not cross sectors, so the remainder is
    // lost.
    return flags & flagVariable ? (sectorSize - 1) / (length + 1) : sectorSize / length;
}

// Why a variable file's sectors are not records each ended by the mark, or empty. *eof is where the last one's
// mark lies.
QString variableProblem(const QByteArray &data, int sectors, int recordLength, int *eof) {
    // The data must hold `sectors` whole sectors, as the reads are not checked against its size.
    // With no sectors the loop does not run and *eof keeps what the caller put there.
    for (int s = 0; s < sectors; ++s) {
        const int base = s * sectorSize;
        int pos = 0;
        while (true) {
            // Tested before the read, because a length byte near the sector's end can carry pos
            // past it; the next read would then come from the following sector or lie beyond the
            // data.
            if (pos >= sectorSize)
                return QStringLiteral("sector %1 of its data has no end mark").arg(s + 1);
            const int length = byteAt(data, base + pos);
            // 0xFF is the end mark and so cannot be a length. With three records of 80 bytes, pos
            // goes 0, 81, 162, 243 and the mark is found at 243.
            if (length == 0xFF)
                break;
            if (length > recordLength)
                return QStringLiteral("sector %1 of its data holds a record of %2 bytes, longer than its %3")
                    .arg(s + 1)
                    .arg(length)
                    .arg(recordLength);
            pos += 1 + length;
        }
        *eof = pos;
    }
    return QString();
}

// What does not add up in a file's fields against its data, or empty.
QString fileProblem(const TiFile &file) {
    // The tests run from name to type to size, and the first that fails gives the message.
    // addFiles runs them on each file before it changes a sector, and its later steps rely on
    // them: the type has a status byte, and the data is whole sectors.
    const QString problem = tiNameProblem(file.name);
    if (!problem.isEmpty())
        return problem;
    if (!statusFor(file))
        return QStringLiteral("%1 has no TI file type.").arg(file.type);
    if (file.data.size() % sectorSize != 0)
        return QStringLiteral("File %1 is no whole number of sectors.").arg(file.name);
    // The data chain counts a file's sectors in 12 bits.
    if (file.sectors() > maxFileSectors)
        return QStringLiteral("File %1 has %2; a file on a TI disk has 4096 at most.")
            .arg(file.name, plural(file.sectors(), "sector"));
    // Length 0 is left to programs, and the descriptor has a single byte for the length, hence
    // 255.
    if (file.type != QLatin1String("PROGRAM") && (file.recordLength < 1 || file.recordLength > 255))
        return QStringLiteral("File %1 has records of %2 bytes; a TI disk keeps records of 1 to 255.")
            .arg(file.name)
            .arg(file.recordLength);
    return QString();
}

// A QString from Latin-1 bytes, blanks at the end cut off.
QString nameField(const QByteArray &bytes) {
    // Only the end is trimmed. A blank within the name stays and is then refused by tiNameProblem.
    QString name = QString::fromLatin1(bytes);
    while (name.endsWith(QLatin1Char(' ')) || name.endsWith(QChar(0)))
        name.chop(1);
    return name;
}

} // namespace

// The one rule for names that are written: it is used for files to add, for a rename's new name
// and for a TIFILES name field. Lower case passes, since only tiNameFromHost turns letters to
// upper case.
QString tiNameProblem(const QString &name) {
    if (name.isEmpty())
        return QStringLiteral("A TI file needs a name.");
    if (name.size() > 10)
        return QStringLiteral("A TI file name has at most 10 characters; %1 has %2.").arg(name).arg(name.size());
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("A TI file name holds no control characters.");
        if (c.unicode() > 0x7F)
            return QStringLiteral("A TI file name holds only ASCII letters, digits and signs.");
        if (c == QLatin1Char(' '))
            return QStringLiteral("A TI file name holds no blank.");
        if (c == QLatin1Char('.'))
            return QStringLiteral("A TI file name holds no period.");
    }
    return QString();
}

// Makes a name that tiNameProblem accepts from any host name. "my.notes.txt" loses its last
// extension, is raised to "MY.NOTES" and ends as "MY_NOTES". Different host names can give the
// same result, which addFiles then refuses as given twice or reports as existing.
QString tiNameFromHost(const QString &hostFileName) {
    QString base = QFileInfo(hostFileName).fileName();
    // "readme.txt" is README on the disk; a name that is all extension keeps it.
    const int dot = int(base.lastIndexOf(QLatin1Char('.')));
    // A period at position 0 does not count as the start of an extension, so ".profile" becomes
    // "_PROFILE" and not an empty name.
    if (dot > 0)
        base.truncate(dot);
    QString name;
    // Upper case comes before the cut to 10, because raising some letters makes the text longer,
    // as ß becomes SS.
    for (const QChar c : base.toUpper()) {
        if (name.size() == 10)
            break;
        const bool fit = c.unicode() > 0x20 && c.unicode() < 0x7F && c != QLatin1Char('.');
        name += fit ? c : QLatin1Char('_');
    }
    return name.isEmpty() ? QStringLiteral("FILE") : name;
}

// Makes a host file name from a TI name. Names read off a disk can hold signs that hosts reserve,
// such as the slash, and these become underscores. The change cannot be undone: "A/B" and "A_B"
// both give "A_B".
QString hostNameFromTi(const QString &tiName) {
    QString name;
    for (const QChar c : tiName) {
        const bool fit = c.unicode() >= 0x20 && c.unicode() < 0x7F && !QStringLiteral("/\\:*?\"<>|").contains(c);
        name += fit ? c : QLatin1Char('_');
    }
    // Windows drops periods and blanks at the end of a file name. Replacing the last character
    // also ends the loop, so "AB.." becomes "AB._".
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name[name.size() - 1] = QLatin1Char('_');
    if (name.isEmpty())
        return QStringLiteral("_");
    // Windows keeps these names for its devices, with any extension.
    static const QStringList devices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                        QStringLiteral("NUL")};
    const QString upper = name.toUpper();
    // Without a period indexOf gives -1, and left(-1) returns the whole string, so a bare "CON" is
    // compared as well as "CON.X".
    const QString stem = upper.left(int(upper.indexOf(QLatin1Char('.'))));
    const bool port = stem.size() == 4 &&
                      (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) &&
                      stem.at(3) >= QLatin1Char('0') && stem.at(3) <= QLatin1Char('9');
    // The underscore goes at the end of the stem, before any extension: "CON.X" becomes "CON_.X"
    // and "COM1" becomes "COM1_". The position found in the upper-case copy fits `name` because
    // the characters are plain ASCII by now and keep their number.
    if (devices.contains(stem) || port)
        name.insert(stem.size(), QLatin1Char('_'));
    return name;
}

// The first 8 bytes are enough; shorter input gives false. That the rest of the header holds is
// for readTiFiles to find out.
bool looksLikeTiFiles(const QByteArray &head) {
    return head.startsWith(QByteArray(tifilesMagic, 8));
}

// Checks the header against itself and against the data behind it, and fills read.file only when
// the two agree. Size comes first, then flags, then records, since the record tests walk through
// the data by the sector count.
TiFileRead readTiFiles(const QByteArray &bytes) {
    TiFileRead read;
    // Sets the error in `read` and returns a copy of it, so a failed test can leave the function
    // in one statement. `file` is still empty at that point.
    const auto refuse = [&read](const QString &why) {
        read.error = QStringLiteral("The TIFILES header does not hold: %1.").arg(why);
        return read;
    };
    if (!looksLikeTiFiles(bytes)) {
        read.error = QStringLiteral("The file has no TIFILES header.");
        return read;
    }
    if (bytes.size() < headerSize)
        return refuse(QStringLiteral("the header is cut off after %1 bytes").arg(bytes.size()));
    TiFile f;
    const int sectors = wordAt(bytes, 0x08);
    f.flags = quint8(byteAt(bytes, 0x0A));
    f.recordsPerSector = byteAt(bytes, 0x0B);
    f.eofOffset = byteAt(bytes, 0x0C);
    f.recordLength = byteAt(bytes, 0x0D);
    // As in a descriptor record, the record count is kept low byte first.
    f.recordCount = byteAt(bytes, 0x0E) | byteAt(bytes, 0x0F) << 8;
    const qint64 body = bytes.size() - headerSize;
    // The match must be exact: 3 sectors need 768 bytes after the header. Later steps rely on it,
    // as variableProblem reads by the sector count without looking at the data's size.
    if (body != qint64(sectors) * sectorSize)
        return refuse(QStringLiteral("it gives %1 (%2 bytes), the file holds %3 bytes after it")
                          .arg(plural(sectors, "sector"))
                          .arg(qint64(sectors) * sectorSize)
                          .arg(body));
    if (qint64(sectors) * sectorSize + headerSize > largestFile)
        return refuse(QStringLiteral("%1 are more than any TI disk holds").arg(plural(sectors, "sector")));
    // The bits outside the known ones are 0x04, 0x20 and 0x40. typeOf would ignore them and give
    // the file a type all the same.
    if (f.flags & ~knownFlags)
        return refuse(QStringLiteral("its flags 0x%1 hold bits no TI file has").arg(f.flags, 2, 16, QLatin1Char('0')));
    const bool program = f.flags & flagProgram;
    // typeOf looks at the program bit first, so a mix of the two would pass as PROGRAM if it were
    // not stopped here.
    if (program && f.flags & (flagInternal | flagVariable))
        return refuse(
            QStringLiteral("its flags 0x%1 make a program a data file too").arg(f.flags, 2, 16, QLatin1Char('0')));
    f.type = typeOf(f.flags);
    f.isProtected = f.flags & flagProtected;
    f.data = bytes.mid(headerSize);

    if (program) {
        if (sectors == 0)
            return refuse(QStringLiteral("the program holds no sectors"));
        // A program has no records; what the fields say of them is left as it came.
        f.recordLength = 0;
    } else {
        // This also keeps 0 away from the count per sector below, which a fixed file's test
        // divides by.
        if (f.recordLength == 0)
            return refuse(QStringLiteral("a %1 file with records of 0 bytes").arg(f.type));
        const int perSector = recordsPerSector(f.flags, f.recordLength);
        if (f.recordsPerSector != perSector)
            return refuse(QStringLiteral("it gives %1 per sector; a sector holds %2 %3 records of %4 bytes")
                              .arg(plural(f.recordsPerSector, "record"))
                              .arg(perSector)
                              .arg(f.type)
                              .arg(f.recordLength));
        if (f.flags & flagVariable) {
            // A variable file counts its sectors where a fixed one counts records.
            if (f.recordCount != sectors)
                return refuse(QStringLiteral("the %1 file gives %2 but holds %3")
                                  .arg(f.type, plural(f.recordCount, "sector"), plural(sectors, "sector")));
            int eof = 0;
            // The header's own record length is the limit here, so a longer record in the data is
            // refused although it may fit its sector.
            const QString problem = variableProblem(f.data, sectors, f.recordLength, &eof);
            if (!problem.isEmpty())
                return refuse(problem);
            // A file without sectors has no end mark to compare with. Otherwise the header must
            // point at the last sector's mark: byte 243 after three records of 80 bytes.
            if (sectors > 0 && f.eofOffset != eof)
                return refuse(QStringLiteral("its end of file lies at byte %1, its last record ends at %2")
                                  .arg(f.eofOffset)
                                  .arg(eof));
        } else {
            // The count must reach into the last sector without passing its end. At 3 a sector, 4
            // sectors have room for 12, so 10 to 12 are taken; 9 would fit 3 sectors and 13 would
            // need a fifth. A file of no sectors passes with a count of 0.
            const qint64 capacity = qint64(sectors) * perSector;
            if (f.recordCount > capacity || f.recordCount <= capacity - perSector)
                return refuse(QStringLiteral("%1 of %2 bytes need %3 at %4 a sector, the file holds %5")
                                  .arg(plural(f.recordCount, "record"))
                                  .arg(f.recordLength)
                                  .arg(plural((f.recordCount + perSector - 1) / perSector, "sector"))
                                  .arg(perSector)
                                  .arg(sectors));
        }
    }

    // The name field, where the writer filled it in; blanks or zeros leave the name to the host file's.
    const QByteArray field = bytes.mid(0x10, 10);
    // When this is skipped f.name stays empty, and readHostFile puts in a name made from the host
    // file's.
    if (field.count('\0') != 10 && field.count(' ') != 10) {
        for (int i = 0; i < 10; ++i) {
            const int c = byteAt(field, i);
            if (c < 0x20 || c >= 0x7F) {
                // Zeros may pad the name, but only up to the end of the field: "ABC" and seven
                // zeros is taken, while a zero followed by another character is refused.
                if (c == 0 && field.mid(i).count('\0') == 10 - i)
                    break;
                return refuse(
                    QStringLiteral("its file name holds the control character 0x%1").arg(c, 2, 16, QLatin1Char('0')));
            }
        }
        f.name = nameField(field);
        const QString problem = tiNameProblem(f.name);
        if (!problem.isEmpty())
            return refuse(QStringLiteral("its file name %1 is no TI name").arg(f.name));
    }
    read.file = f;
    return read;
}

// The counterpart of readTiFiles. It checks nothing, so the fields must already agree with the
// data for the result to be read back; header bytes not set here stay zero.
QByteArray tiFilesBytes(const TiFile &file) {
    QByteArray out(headerSize, '\0');
    out.replace(0, 8, QByteArray(tifilesMagic, 8));
    // The type and protection fields win over the old flags; the flags serve as they are only when
    // the type is none of the five known ones.
    const int flags = statusFor(file).value_or(file.flags);
    setWord(out, 0x08, file.sectors());
    out[0x0A] = char(flags);
    out[0x0B] = char(file.recordsPerSector);
    out[0x0C] = char(file.eofOffset);
    out[0x0D] = char(file.recordLength);
    out[0x0E] = char(file.recordCount & 0xFF);
    out[0x0F] = char(file.recordCount >> 8 & 0xFF);
    // Justified and cut to exactly 10 bytes. Any other length would make replace move the bytes
    // behind it, and the header would no longer be 128 bytes long.
    out.replace(0x10, 10, file.name.toLatin1().leftJustified(10, ' ', true));
    return out + file.data;
}

// Makes a DIS/VAR 80 file in two passes: lines are checked and cut into records, then the records
// are packed into sectors. The first line that fails ends the work with an error, and readHostFile
// tells the kinds of error apart by their wording.
TiFileRead textAsDisVar80(const QByteArray &text, const QString &tiName, LongLines longLines) {
    TiFileRead read;
    QList<QByteArray> lines = text.split('\n');
    // The line end after the last line makes no empty record.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QList<QByteArray> records;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        // One carriage return is taken off, the one that belongs to the line end. Another left in
        // the line is refused below as a control character.
        if (line.endsWith('\r'))
            line.chop(1);
        for (const char ch : qAsConst(line)) {
            const int c = static_cast<unsigned char>(ch);
            if (c >= 0x80) {
                // readHostFile cuts this message at ": this is no plain text", here and in the
                // control character's message, so that phrase has to stay the same in the three
                // places.
                read.error = QStringLiteral("Line %1 holds the byte 0x%2, which is no ASCII character: this is no "
                                            "plain text.")
                                 .arg(i + 1)
                                 .arg(c, 2, 16, QLatin1Char('0'));
                return read;
            }
            // A carriage return only ends a line, before its line feed.
            if (c < 0x20 && c != '\t' && c != '\f') {
                read.error = QStringLiteral("Line %1 holds the control character 0x%2: this is no plain text.")
                                 .arg(i + 1)
                                 .arg(c, 2, 16, QLatin1Char('0'));
                return read;
            }
        }
        if (line.size() > textRecord && longLines == LongLines::Refuse) {
            // readHostFile looks for "characters; a DIS/VAR 80 record" in this sentence to set
            // hasLongLines. Change the wording in both places or long lines will be taken for
            // binary data.
            read.error = QStringLiteral("Line %1 has %2 characters; a DIS/VAR 80 record holds 80 at most.")
                             .arg(i + 1)
                             .arg(line.size());
            return read;
        }
        // Runs at least once, so an empty line still becomes an empty record. A line of 200
        // characters gives records of 80, 80 and 40; one of 160 gives two and no empty third.
        do {
            records << line.left(textRecord);
            line.remove(0, textRecord);
        } while (!line.isEmpty());
    }
    if (records.isEmpty()) {
        read.error = QStringLiteral("The file holds no line of text.");
        return read;
    }
    TiFile f;
    f.name = tiName;
    f.type = QStringLiteral("DIS/VAR");
    f.flags = flagVariable;
    f.recordLength = textRecord;
    f.recordsPerSector = recordsPerSector(f.flags, textRecord);
    QByteArray sector;
    for (const QByteArray &record : qAsConst(records)) {
        // A record never crosses a sector, and each sector keeps a byte for its end mark.
        if (sector.size() + 1 + record.size() > sectorSize - 1) {
            // The mark goes right after the last record and zeros fill the rest. Three records of
            // 80 take 243 bytes; a fourth would need 81 more and pass 255, so the mark lands at
            // byte 243 and a new sector begins.
            f.data += sector.append(char(0xFF)).leftJustified(sectorSize, '\0');
            sector.clear();
        }
        sector.append(char(record.size())).append(record);
    }
    // Taken before the mark is appended, so it is the offset of the mark itself, which readTiFiles
    // compares with.
    f.eofOffset = int(sector.size());
    f.data += sector.append(char(0xFF)).leftJustified(sectorSize, '\0');
    // For a variable file this field counts sectors, as readTiFiles expects and the descriptor
    // keeps it.
    f.recordCount = f.sectors();
    read.file = f;
    return read;
}

// Takes the bytes as they are and fills the last sector with zeros. For 600 bytes that is 3
// sectors or 768 bytes, with an end offset of 88. Empty input would give a program without
// sectors, which readTiFiles refuses; readHostFile turns empty files away before calling this.
TiFile programFile(const QByteArray &bytes, const QString &tiName) {
    TiFile f;
    f.name = tiName;
    f.type = QStringLiteral("PROGRAM");
    f.flags = flagProgram;
    // 0 means that the last sector is used to its end, not that it is empty: 512 bytes give 2
    // sectors and offset 0.
    f.eofOffset = int(bytes.size() % sectorSize);
    const qint64 sectors = (bytes.size() + sectorSize - 1) / sectorSize;
    f.data = bytes.leftJustified(int(sectors * sectorSize), '\0');
    return f;
}

// Gives the records of a DIS/VAR file of any record length as lines, and nothing for other types
// or damaged data. Lines that textAsDisVar80 broke at 80 characters are not joined again, as
// nothing in the records tells of the break.
std::optional<QByteArray> disVarText(const TiFile &file) {
    if (!file.type.endsWith(QLatin1String("/VAR")) || file.type.startsWith(QLatin1String("INT")))
        return std::nullopt;
    int eof = 0;
    // 255 accepts whatever length a length byte can give, so only a missing end mark fails. The
    // loop below depends on this test: it looks for the mark without a bound of its own.
    if (!variableProblem(file.data, file.sectors(), 255, &eof).isEmpty())
        return std::nullopt;
    QByteArray text;
    for (int s = 0; s < file.sectors(); ++s) {
        const int base = s * sectorSize;
        for (int pos = 0; byteAt(file.data, base + pos) != 0xFF;) {
            const int length = byteAt(file.data, base + pos);
            // A line feed follows each record, the last one too; textAsDisVar80 drops the empty
            // line this makes at the end.
            text += file.data.mid(base + pos + 1, length) + '\n';
            pos += 1 + length;
        }
    }
    return text;
}

// Tries the readings in a fixed order: TIFILES, then text, then program. hasLongLines and
// couldBeProgram tell the caller which option would let the same file through: another choice for
// long lines, or otherAsProgram.
HostFileRead readHostFile(const QString &path, LongLines longLines, bool otherAsProgram) {
    HostFileRead read;
    const QString shown = QFileInfo(path).fileName();
    QFile file;
    read.error = openDiskFile(file, path);
    if (!read.error.isEmpty())
        return read;
    // Judged by its size before a byte is read: a huge file never fills memory.
    const qint64 size = file.size();
    if (size > largestFile) {
        read.error = QStringLiteral("%1 has %2 KiB, more than any TI disk holds.").arg(shown).arg(size / 1024);
        return read;
    }
    // One byte more than the limit is asked for, so a file that grew after its size was taken
    // shows up as a different length. One that shrank does too.
    const QByteArray bytes = file.read(largestFile + 1);
    if (bytes.size() != size) {
        read.error = QStringLiteral("%1 changed while it was read.").arg(shown);
        return read;
    }
    if (bytes.isEmpty()) {
        read.error = QStringLiteral("%1 is empty: there is nothing to put on the disk.").arg(shown);
        return read;
    }
    const QString name = tiNameFromHost(shown);
    // Once the file begins as TIFILES, a bad header is an error and the file is not tried as
    // anything else, not even with otherAsProgram.
    if (looksLikeTiFiles(bytes)) {
        TiFileRead tifiles = readTiFiles(bytes);
        if (!tifiles.file) {
            read.error = QStringLiteral("%1: %2").arg(shown, tifiles.error);
            return read;
        }
        if (tifiles.file->name.isEmpty())
            tifiles.file->name = name;
        read.file = tifiles.file;
        return read;
    }
    const TiFileRead text = textAsDisVar80(bytes, name, longLines);
    if (text.file) {
        read.file = text.file;
        return read;
    }
    // Comes before the program branch, so text with a long line is reported as such even when
    // otherAsProgram is set, and is not stored as a program.
    if (text.error.contains(QLatin1String("characters; a DIS/VAR 80 record"))) {
        read.hasLongLines = true;
        read.error = QStringLiteral("%1: %2").arg(shown, text.error);
        return read;
    }
    if (otherAsProgram) {
        read.file = programFile(bytes, name);
        return read;
    }
    read.couldBeProgram = true;
    // "Line 3 holds ...: this is no plain text." told as the reason why.
    QString why = text.error.section(QLatin1String(": this is no plain text"), 0, 0);
    if (!why.isEmpty())
        why[0] = why.at(0).toLower();
    read.error = QStringLiteral("%1 is neither a TIFILES file nor plain text: %2.").arg(shown, why);
    return read;
}

namespace {

// A sector dump opened for change: its catalog must be whole, and its bitmap is kept in allocation units.
struct Disk {
    // The edits change this copy. QByteArray shares its bytes until the first write, so the
    // caller's image stays as it was even when an edit is refused halfway.
    QByteArray image;
    // The disk as it was opened. Edits change `image` but do not bring this up to date, so a
    // released file is still listed here.
    DiskCatalog catalog;
    int total = 0;
    int unit = 1;
    int units = 0; // units on the disk

    // The lowest bit of a byte stands for its first unit: unit 10 is bit 2 of byte 0x39. A set bit
    // means used.
    bool used(int u) const { return byteAt(image, bitmapStart + u / 8) >> (u % 8) & 1; }
    void mark(int u, bool on) {
        const int at = bitmapStart + u / 8;
        const int bit = 1 << (u % 8);
        image[at] = char(on ? byteAt(image, at) | bit : byteAt(image, at) & ~bit);
    }
    // Counts units, not sectors; multiply by `unit` for a number to show. Bits beyond the disk's
    // end are not looked at.
    int freeUnits() const {
        int free = 0;
        for (int u = 0; u < units; ++u)
            free += !used(u);
        return free;
    }
    // The pointer leads into catalog.files and holds as long as this Disk lives and that list is
    // not changed. Names are compared exactly, case included.
    const DiskFile *find(const QString &name) const {
        for (const DiskFile &f : catalog.files)
            if (f.name == name)
                return &f;
        return nullptr;
    }
};

// Opens an image for change, or sets *error and returns nothing. On success *error is empty, which
// openWithFiles relies on when it tests it after each name.
std::optional<Disk> openDisk(const QByteArray &image, QString *error) {
    Disk d;
    d.catalog = diskCatalog(image);
    *error = changeProblem(d.catalog);
    if (!error->isEmpty())
        return std::nullopt;
    d.image = image;
    d.total = d.catalog.totalSectors;
    d.unit = allocationUnit(d.total);
    // The division rounds up, so a last unit that is only partly on the disk counts. 1440 sectors
    // give 1440 units of 1, 2880 give 1440 units of 2.
    d.units = qMin((d.total + d.unit - 1) / d.unit, bitmapUnits);
    return d;
}

// The index in sector 1, sorted by name as the controllers search it: by halves.
void writeIndex(Disk &d, QList<QPair<QString, int>> entries) {
    // Pairs are ordered by name first. A search by halves would miss files in an unsorted index,
    // so every edit that adds, removes or renames a file writes the whole index again through
    // here.
    std::sort(entries.begin(), entries.end());
    // Zeros after the last entry end the index. There is no check of the size: the caller must
    // bring no more than indexEntries, which addFiles tests and the other edits cannot exceed by
    // themselves.
    QByteArray index(sectorSize, '\0');
    for (int i = 0; i < entries.size(); ++i)
        setWord(index, 2 * i, entries.at(i).second);
    d.image.replace(sectorSize, sectorSize, index);
}

// The index entries of the disk as opened, giving descriptor places in sectors and not in units.
QList<QPair<QString, int>> indexOf(const Disk &d) {
    QList<QPair<QString, int>> entries;
    for (const DiskFile &f : d.catalog.files)
        entries.append({f.name, f.descriptorSector});
    return entries;
}

// Frees what a file holds: its descriptor's unit and its data's.
void release(Disk &d, const DiskFile &file) {
    // Runs are kept in sectors and the bitmap in units, hence the division. With units of 2, a run
    // of 6 sectors from sector 40 frees units 20, 21 and 22.
    d.mark(file.descriptorSector / d.unit, false);
    for (const QPair<int, int> &run : file.runs)
        for (int s = run.first; s < run.first + run.second; s += d.unit)
            d.mark(s / d.unit, false);
    // Only the descriptor is cleared; the data sectors keep their bytes until another file takes
    // them. The index still names the descriptor, so the caller must write a new one without this
    // file.
    d.image.replace(qint64(file.descriptorSector) * sectorSize, sectorSize, QByteArray(sectorSize, '\0'));
}

// Runs of free units, first unit and length, from `from` on.
QList<QPair<int, int>> freeRuns(const Disk &d, int from) {
    // Each run is as long as it can be and they come in ascending order. If units 2, 3 and 5 of 6
    // are free, the result is {2, 2} and {5, 1}.
    QList<QPair<int, int>> runs;
    for (int u = from; u < d.units;) {
        if (d.used(u)) {
            ++u;
            continue;
        }
        int end = u;
        while (end < d.units && !d.used(end))
            ++end;
        runs.append({u, end - u});
        u = end;
    }
    return runs;
}

DiskEdit refused(const QString &why) {
    DiskEdit edit;
    edit.error = why;
    return edit;
}

// The disk opened for an edit of files it must hold; a protected one is refused where `unprotectTo` names
// what the user would do once it is unprotected ("delete", "rename"), and taken where it is null.
std::optional<Disk> openWithFiles(const QByteArray &image, const QStringList &names, const char *unprotectTo,
                                  QString *error) {
    std::optional<Disk> disk = openDisk(image, error);
    if (!disk)
        return std::nullopt;
    // Names are checked before the caller changes anything, and the first that fails ends the
    // whole edit, so no edit is done for some of its files only.
    for (const QString &name : names) {
        const DiskFile *f = disk->find(name);
        if (!f)
            *error = QStringLiteral("The disk holds no file %1.").arg(name);
        else if (unprotectTo && f->isProtected)
            *error =
                QStringLiteral("File %1 is protected; unprotect it to %2 it.").arg(name, QLatin1String(unprotectTo));
        if (!error->isEmpty())
            return std::nullopt;
    }
    return disk;
}

DiskEdit edited(const Disk &d) {
    DiskEdit edit;
    edit.ok = true;
    edit.image = d.image;
    return edit;
}

// The units a file's data is put in: one run that takes it whole when there is one, else the free runs in order.
// Nothing when it would need more clusters than its descriptor can list.
std::optional<QList<QPair<int, int>>> placeData(const Disk &d, int needUnits, int firstDataUnit) {
    // Units below the data area come last, after those above it.
    QList<QPair<int, int>> ordered;
    // A free run across the border is cut in two. With the border at 34, units 30 to 49 give {34,
    // 16} here and {30, 4} in the loop below, so data reaches the low units only after those above
    // the border.
    for (const QPair<int, int> &r : freeRuns(d, 0))
        if (r.first + r.second > firstDataUnit)
            ordered.append({qMax(r.first, firstDataUnit), r.first + r.second - qMax(r.first, firstDataUnit)});
    for (const QPair<int, int> &r : freeRuns(d, 0))
        if (r.first < firstDataUnit)
            ordered.append({r.first, qMin(r.second, firstDataUnit - r.first)});
    // The first part that is long enough is taken, not the tightest. A file of 18 units does not
    // fit {34, 16} or {30, 4}, and so goes on to be split.
    for (const QPair<int, int> &r : qAsConst(ordered))
        if (r.second >= needUnits)
            return QList<QPair<int, int>>{{r.first, needUnits}};
    // Parts are used up in order and the last one only as far as needed: 18 units from the example
    // above become {34, 16} and {30, 2}.
    QList<QPair<int, int>> taken;
    int left = needUnits;
    for (const QPair<int, int> &r : qAsConst(ordered)) {
        if (left == 0)
            break;
        const int take = qMin(left, r.second);
        taken.append({r.first, take});
        left -= take;
    }
    // Fails for lack of room or for more than 76 clusters. addFiles has counted the free units
    // before, so there a failure means too many clusters.
    if (left > 0 || taken.size() > chainEntries)
        return std::nullopt;
    return taken;
}

// Builds the whole descriptor sector; fileOnDisk reads the same offsets back. The runs must be in
// the order of the file's data and in units, as the chain keeps them.
QByteArray descriptor(const TiFile &file, int status, const QList<QPair<int, int>> &runs, int unit) {
    QByteArray fdr(sectorSize, '\0');
    fdr.replace(0, 10, file.name.toLatin1().leftJustified(10, ' ', true));
    fdr[0x0C] = char(status);
    fdr[0x0D] = char(status & flagProgram ? 0 : recordsPerSector(status, file.recordLength));
    // The sector count is kept high byte first, the record count further down low byte first.
    setWord(fdr, 0x0E, file.sectors());
    fdr[0x10] = char(file.eofOffset);
    fdr[0x11] = char(status & flagProgram ? 0 : file.recordLength);
    fdr[0x12] = char(file.recordCount & 0xFF);
    fdr[0x13] = char(file.recordCount >> 8 & 0xFF);
    // Each cluster: its first unit in 12 bits, then the file's highest sector offset so far in 12 bits.
    int covered = 0;
    for (int i = 0; i < runs.size(); ++i) {
        // Clusters are whole units, but the file may end inside the last one, so the sum is held
        // to its size: 5 sectors in 3 units of 2 would count 6, and the highest offset is to be 4.
        covered = qMin(covered + runs.at(i).second * unit, file.sectors());
        const int start = runs.at(i).first, highest = covered - 1;
        const int at = chainStart + 3 * i;
        // Two 12-bit numbers share three bytes, the middle one holding the top of the first and
        // the bottom of the second. A first cluster at unit 34 (0x022) with 20 sectors has the
        // highest offset 19 (0x013) and is stored as 0x22 0x30 0x01.
        fdr[at] = char(start & 0xFF);
        fdr[at + 1] = char((start >> 8 & 0x0F) | (highest & 0x0F) << 4);
        fdr[at + 2] = char(highest >> 4 & 0xFF);
    }
    return fdr;
}

} // namespace

// Puts the files on the disk together or not at all. Tests come first, then replaced files are
// released, then index and room are counted, and last the files are placed. A refusal at any step
// drops the changed copy.
DiskEdit addFiles(const QByteArray &image, const QList<TiFile> &files, OnExisting onExisting) {
    QString error;
    std::optional<Disk> disk = openDisk(image, &error);
    if (!disk)
        return refused(error);
    Disk &d = *disk;
    QSet<QString> named;
    QStringList existing;
    for (const TiFile &f : files) {
        const QString problem = fileProblem(f);
        if (!problem.isEmpty())
            return refused(problem);
        // The catalog does not show the files of this same call, so two with one name have to be
        // caught here.
        if (named.contains(f.name))
            return refused(QStringLiteral("File %1 is given twice.").arg(f.name));
        named.insert(f.name);
        if (d.find(f.name))
            existing << f.name;
    }
    if (!existing.isEmpty() && onExisting == OnExisting::Refuse) {
        DiskEdit edit = refused(QStringLiteral("The disk already holds %1.").arg(existing.join(QStringLiteral(", "))));
        // Names the files in the way, so the caller can tell this refusal from others and try
        // again with another OnExisting.
        edit.existing = existing;
        return edit;
    }
    QList<QPair<QString, int>> entries;
    for (const DiskFile &f : qAsConst(d.catalog.files)) {
        if (!existing.contains(f.name)) {
            entries.append({f.name, f.descriptorSector});
            continue;
        }
        if (f.isProtected)
            return refused(QStringLiteral("File %1 on the disk is protected, so it is not replaced.").arg(f.name));
        // Done before the free units are counted, so the room of the replaced file can be used by
        // the new ones.
        release(d, f);
    }
    if (entries.size() + files.size() > indexEntries)
        return refused(QStringLiteral("The disk's file index holds 127 files; %1 would make %2.")
                           .arg(plural(files.size(), "more file"))
                           .arg(entries.size() + files.size()));
    int needUnits = 0;
    // One unit for the descriptor and the data rounded up to units. With units of 2, a file of 5
    // sectors needs 1 + 3 = 4 units, or 8 sectors.
    for (const TiFile &f : files)
        needUnits += 1 + (f.sectors() + d.unit - 1) / d.unit;
    const int freeUnits = d.freeUnits();
    if (needUnits > freeUnits)
        return refused(QStringLiteral("The disk lacks room: the files need %1, %2 free.")
                           .arg(plural(qint64(needUnits) * d.unit, "sector"))
                           .arg(freeUnits * d.unit == 1 ? QStringLiteral("1 sector is")
                                                        : QStringLiteral("%1 sectors are").arg(freeUnits * d.unit)));
    // Descriptors take the lowest free units and data those from sector 34 on, as the controllers place them, so
    // that the descriptors of later files still find room near the index.
    const int firstDataUnit = qMin(34 / d.unit, d.units);
    for (const TiFile &f : files) {
        int fdrUnit = -1;
        // One is found for each file, because the count above set a unit aside for each descriptor
        // and the files take no more than was counted.
        for (int u = 0; u < d.units && fdrUnit < 0; ++u)
            if (!d.used(u))
                fdrUnit = u;
        // Marked before the data is placed, or placeData could give the same unit to the data.
        d.mark(fdrUnit, true);
        const int dataUnits = (f.sectors() + d.unit - 1) / d.unit;
        QList<QPair<int, int>> runs;
        // A file without sectors gets a descriptor with an empty chain and no cluster.
        if (dataUnits > 0) {
            const std::optional<QList<QPair<int, int>>> placed = placeData(d, dataUnits, firstDataUnit);
            if (!placed)
                return refused(QStringLiteral("File %1 would lie in more pieces than its descriptor can list (%2); "
                                              "the disk's free room is too scattered.")
                                   .arg(f.name)
                                   .arg(chainEntries));
            runs = *placed;
        }
        int sector = 0;
        for (const QPair<int, int> &run : qAsConst(runs)) {
            for (int u = run.first; u < run.first + run.second; ++u)
                d.mark(u, true);
            // The last run may have more room than the file has sectors left. Only those left are
            // copied, so both sides of the replace have the same length and the image keeps its
            // size.
            const int count = qMin(run.second * d.unit, f.sectors() - sector);
            d.image.replace(qint64(run.first) * d.unit * sectorSize, qint64(count) * sectorSize,
                            f.data.mid(qint64(sector) * sectorSize, qint64(count) * sectorSize));
            sector += count;
        }
        // A descriptor takes a whole unit but fills only its first sector, and the index names
        // that sector.
        const int fdrSector = fdrUnit * d.unit;
        // The status can be taken without a test: fileProblem has refused files whose type has
        // none.
        d.image.replace(qint64(fdrSector) * sectorSize, sectorSize, descriptor(f, *statusFor(f), runs, d.unit));
        entries.append({f.name, fdrSector});
    }
    // Written once, after the last file is placed, from the files kept and the new ones together.
    writeIndex(d, entries);
    return edited(d);
}

DiskEdit deleteFiles(const QByteArray &image, const QStringList &names) {
    QString error;
    std::optional<Disk> disk = openWithFiles(image, names, "delete", &error);
    if (!disk)
        return refused(error);
    Disk &d = *disk;
    QList<QPair<QString, int>> entries;
    // Goes through the disk's files and not through `names`, so a name given twice releases its
    // file once.
    for (const DiskFile &f : qAsConst(d.catalog.files)) {
        if (names.contains(f.name))
            release(d, f);
        else
            entries.append({f.name, f.descriptorSector});
    }
    writeIndex(d, entries);
    return edited(d);
}

// Changes the name in the descriptor and in the index; data and bitmap stay as they are. Renaming
// a file to its present name is allowed and passes the test for existing files.
DiskEdit renameFile(const QByteArray &image, const QString &from, const QString &to) {
    QString error;
    std::optional<Disk> disk = openWithFiles(image, {from}, "rename", &error);
    if (!disk)
        return refused(error);
    Disk &d = *disk;
    const DiskFile *f = d.find(from);
    const QString problem = tiNameProblem(to);
    if (!problem.isEmpty())
        return refused(problem);
    if (to != from && d.find(to)) {
        DiskEdit edit = refused(QStringLiteral("The disk already holds %1.").arg(to));
        edit.existing = QStringList{to};
        return edit;
    }
    d.image.replace(qint64(f->descriptorSector) * sectorSize, 10, to.toLatin1().leftJustified(10, ' ', true));
    QList<QPair<QString, int>> entries = indexOf(d);
    for (QPair<QString, int> &e : entries)
        if (e.first == from)
            e.first = to;
    // The new name can belong elsewhere in the order, so the index is sorted again and not just
    // changed in place.
    writeIndex(d, entries);
    return edited(d);
}

// Sets or clears one bit in each descriptor's status byte and keeps the others. The index holds
// names' order and places only, so it needs no rewrite.
DiskEdit setProtected(const QByteArray &image, const QStringList &names, bool isProtected) {
    QString error;
    // The null pointer lets protected files through; otherwise no file could ever be unprotected.
    std::optional<Disk> disk = openWithFiles(image, names, nullptr, &error);
    if (!disk)
        return refused(error);
    Disk &d = *disk;
    for (const QString &name : names) {
        const DiskFile *f = d.find(name);
        const qint64 at = qint64(f->descriptorSector) * sectorSize + 0x0C;
        const int status = byteAt(d.image, int(at));
        d.image[int(at)] = char(isProtected ? status | flagProtected : status & ~flagProtected);
    }
    return edited(d);
}

// Why a disk cannot be edited, or empty. One problem in the catalog is enough: with a wrong bitmap
// or chain, an edit could put new data over sectors that another file uses.
QString changeProblem(const DiskCatalog &catalog) {
    if (!catalog.ok())
        return catalog.error;
    if (catalog.trackDump)
        return trackDumpRefusal;
    if (!catalog.problems.isEmpty())
        return QStringLiteral("The disk is damaged, so nothing is written to it: %1").arg(catalog.problems.first());
    return QString();
}

// Copies a file off the disk. Unlike the edits it does not ask changeProblem, so a file can be
// taken from a damaged volume as long as its own chain is complete.
std::optional<TiFile> fileOnDisk(const QByteArray &image, const QString &name, QString *error) {
    const DiskCatalog c = diskCatalog(image);
    QString why;
    const DiskFile *found = nullptr;
    if (!c.ok())
        why = c.error;
    else if (c.trackDump)
        why = trackDumpRefusal;
    for (const DiskFile &f : c.files)
        if (f.name == name)
            found = &f;
    if (why.isEmpty() && !found)
        why = QStringLiteral("The disk holds no file %1.").arg(name);
    if (found) {
        // Compares what the clusters hold with the sector count of the descriptor. A chain cut
        // short would otherwise give a file shorter than its fields say.
        int held = 0;
        for (const QPair<int, int> &run : found->runs)
            held += run.second;
        if (held < found->sectors)
            why = QStringLiteral("File %1's data chain holds %2 of its %3.")
                      .arg(name, plural(held, "sector"))
                      .arg(found->sectors);
    }
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    // The catalog does not carry the raw status, records per sector, end offset and record count,
    // so they come from the descriptor itself.
    const QByteArray fdr = image.mid(qint64(found->descriptorSector) * sectorSize, sectorSize);
    TiFile f;
    f.name = found->name;
    f.type = found->type;
    f.flags = quint8(byteAt(fdr, 0x0C));
    f.isProtected = found->isProtected;
    f.recordLength = found->recordLength;
    f.recordsPerSector = byteAt(fdr, 0x0D);
    f.eofOffset = byteAt(fdr, 0x10);
    f.recordCount = byteAt(fdr, 0x12) | byteAt(fdr, 0x13) << 8;
    // The runs are joined in chain order, which is the order of the file's data even where a later
    // cluster lies lower on the disk.
    for (const QPair<int, int> &run : found->runs)
        f.data += image.mid(qint64(run.first) * sectorSize, qint64(run.second) * sectorSize);
    // The clusters may hold more sectors than the file uses; what is beyond its own count is cut
    // off.
    f.data.truncate(found->sectors * sectorSize);
    return f;
}

namespace {

// Compares volume, sector counts, problems and files in index order. Geometry and density are not
// compared here; changeDisk compares the image bytes as well.
bool sameCatalog(const DiskCatalog &a, const DiskCatalog &b) {
    if (a.error != b.error || a.volumeName != b.volumeName || a.totalSectors != b.totalSectors ||
        a.usedSectors != b.usedSectors || a.freeSectors != b.freeSectors || a.problems != b.problems ||
        a.files.size() != b.files.size())
        return false;
    for (int i = 0; i < a.files.size(); ++i) {
        const DiskFile &x = a.files.at(i), &y = b.files.at(i);
        if (x.name != y.name || x.type != y.type || x.recordLength != y.recordLength || x.sectors != y.sectors ||
            x.bytes != y.bytes || x.isProtected != y.isProtected || x.descriptorSector != y.descriptorSector ||
            x.runs != y.runs)
            return false;
    }
    return true;
}

} // namespace

// The usual way in, with the host's own writer; the overload below takes the writer as an
// argument.
DiskChange changeDisk(const QString &imagePath, const std::function<DiskEdit(const QByteArray &)> &edit) {
    return changeDisk(imagePath, edit, &host::writeWholeFile);
}

DiskChange changeDisk(const QString &imagePath, const std::function<DiskEdit(const QByteArray &)> &edit,
                      const DiskWriter &write) {
    DiskChange change;
    const QString shown = QFileInfo(imagePath).fileName();
    // Written through, a link would change a disk elsewhere, or make one where it points.
    if (QFileInfo(imagePath).isSymLink()) {
        change.error =
            QStringLiteral("%1 is a symbolic link; only a disk that is a file of its own is changed.").arg(shown);
        return change;
    }
    QString why;
    const std::optional<QByteArray> old = host::readRegularFile(imagePath, largestImage, &why);
    if (!old) {
        change.error = why;
        return change;
    }
    // Set before the tests below, so a failed change still returns the catalog of the disk as it
    // was read.
    change.catalog = diskCatalog(*old);
    QString problem;
    // Opened just to learn whether the disk can be changed; the edit opens the image again for
    // itself.
    if (!openDisk(*old, &problem)) {
        change.error = QStringLiteral("%1 is left as it is. %2").arg(shown, problem);
        return change;
    }
    // Works in memory. Up to the write below, the file on the host has not been touched.
    const DiskEdit result = edit(*old);
    if (!result.ok) {
        change.error = result.error;
        change.existing = result.existing;
        return change;
    }
    const DiskCatalog expected = diskCatalog(result.image);
    // The result is read as a new disk would be: it must have a catalog without problems and the
    // old size. An edit that broke the bitmap, a chain or the index so that the catalog shows it
    // is stopped here.
    if (!expected.ok() || !expected.problems.isEmpty() || result.image.size() != old->size()) {
        change.error = QStringLiteral("The change would damage the disk, so it is not written: %1")
                           .arg(expected.ok() ? expected.problems.value(0) : expected.error);
        return change;
    }
    if (!write(imagePath, result.image, &why)) {
        // The sentence promises an unchanged disk, so a writer must leave the file as it was
        // whenever it returns false.
        change.error = QStringLiteral("%1 could not be written: %2. The disk is as it was.").arg(shown, why);
        return change;
    }
    // Read back: what the file now holds must be what was meant, or the old disk goes back.
    const std::optional<QByteArray> back = host::readRegularFile(imagePath, largestImage, &why);
    if (back && *back == result.image && sameCatalog(diskCatalog(*back), expected)) {
        change.ok = true;
        change.catalog = expected;
        return change;
    }
    // Also reached when the file could not be read back at all. The old bytes go through
    // host::writeWholeFile even if another writer was given, and the result stays a failure
    // whether or not they could be put back.
    const bool restored = host::writeWholeFile(imagePath, *old, &why);
    change.error =
        restored ? QStringLiteral("%1 did not read back as written, so its old contents were put back.").arg(shown)
                 : QStringLiteral("%1 did not read back as written, and its old contents could not be put "
                                  "back: %2")
                       .arg(shown, why);
    return change;
}

} // namespace media
