#include "emulator/mame.h"

#include "host/files.h"
#include "launch/outcome.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <functional>
#include <future>
#include <optional>
#include <vector>

namespace emulator {

namespace {

// The program's memories shared by every Mame (the cache file's, the hung questions, parsed listings): the
// checks run on a thread of their own while the window may ask too.
QMutex &sharedMemories() {
    static QMutex mutex;
    return mutex;
}

const QString cacheFileName = QStringLiteral("mame-cache.xml");

QStringList lines(const QByteArray &output) {
    // Split at line feeds and drop a carriage return before them: a pattern would be compiled at every call,
    // and the check before a launch reads several listings.
    QStringList out = QString::fromLocal8Bit(output).split(QLatin1Char('\n'));
    for (QString &line : out)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return out;
}

int indentOf(const QString &line) {
    int n = 0;
    while (n < line.size() && line.at(n) == QLatin1Char(' '))
        ++n;
    return n;
}

// The text after the first `count` words of a line, trimmed.
QString afterWords(const QString &line, int count) {
    int i = 0;
    for (int w = 0; w < count; ++w) {
        while (i < line.size() && line.at(i).isSpace())
            ++i;
        while (i < line.size() && !line.at(i).isSpace())
            ++i;
    }
    return line.mid(i).trimmed();
}

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// MAME's expansion of an ini value: on Windows %NAME%, elsewhere $NAME, ${NAME} and a leading "~" before
// "/" or alone. An unset variable gives the empty text; a "$" before no name, or an unclosed "${", stays.
QString substituteEnvironment(const QString &value, const QProcessEnvironment &env) {
    QString out;
#ifdef Q_OS_WIN
    int i = 0;
    while (i < value.size()) {
        const int close = value.at(i) == QLatin1Char('%') ? value.indexOf(QLatin1Char('%'), i + 1) : -1;
        if (close > i + 1) {
            out += env.value(value.mid(i + 1, close - i - 1));
            i = close + 1;
        } else {
            out += value.at(i++);
        }
    }
#else
    int i = 0;
    if (value == QLatin1String("~") || value.startsWith(QLatin1String("~/"))) {
        out = env.value(QStringLiteral("HOME"));
        i = 1;
    }
    while (i < value.size()) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('$') && i + 1 < value.size() && value.at(i + 1) == QLatin1Char('{')) {
            const int close = value.indexOf(QLatin1Char('}'), i + 2);
            if (close < 0) {
                out += value.mid(i);
                break;
            }
            out += env.value(value.mid(i + 2, close - i - 2));
            i = close + 1;
        } else if (c == QLatin1Char('$') && i + 1 < value.size() && isNameChar(value.at(i + 1))) {
            int end = i + 1;
            while (end < value.size() && isNameChar(value.at(end)))
                ++end;
            out += env.value(value.mid(i + 1, end - i - 1));
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
#endif
    return out;
}

// A file's or folder's state as far as a cached answer depends on it; a folder with its entries, since
// adding a ROM file changes what MAME finds there.
QString stampOf(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return path + QStringLiteral(" -");
    QString stamp =
        QStringLiteral("%1 %2 %3")
            .arg(path, QString::number(info.size()), QString::number(info.lastModified().toMSecsSinceEpoch()));
    if (info.isDir()) {
        const QFileInfoList entries =
            QDir(path).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries)
            stamp += QStringLiteral("|%1 %2 %3")
                         .arg(entry.fileName(), QString::number(entry.size()),
                              QString::number(entry.lastModified().toMSecsSinceEpoch()));
    }
    return stamp;
}

QString stampOf(const QStringList &paths) {
    QStringList stamps;
    for (const QString &path : paths)
        stamps << stampOf(path);
    return stamps.join(QLatin1Char('\n'));
}

// A bare program name is the one the search path finds, as the start finds it.
QString executableStamp(const QString &executable) {
    const QString found =
        executable.contains(QLatin1Char('/')) ? executable : QStandardPaths::findExecutable(executable);
    const QFileInfo info(found.isEmpty() ? executable : found);
    return QStringLiteral("%1 %2 %3")
        .arg(info.absoluteFilePath(), QString::number(info.size()),
             QString::number(info.lastModified().toMSecsSinceEpoch()));
}

// A run that printed more than any answer of MAME's holds is no answer: what it printed is cut.
QString cutAnswer(const QString &executable, const QStringList &arguments) {
    return QStringLiteral("%1 %2 printed more than %3 MiB; its answer was cut and is not used.")
        .arg(executable, arguments.join(QLatin1Char(' ')), QString::number(host::defaultOutputLimit >> 20));
}

} // namespace

// The answers of one executable, kept in <cache folder>/mame-cache.xml beside those of other executables.
// Each answer is stored with its command line and working folder, and with the stamp of the files it
// depends on; the executable's size and modification time decide whether any of them still holds. New
// answers are written once, when the questions are done, merged into what the file holds by then (another
// window's answers stay, a lock file beside the cache keeping two saves apart), and only the newest
// `maximumAnswers` of an executable are kept, and no more than `maximumCacheFileBytes` of all of them.
class Cache {
public:
    struct Entry {
        QString stamp;
        int exitCode = 0;
        QByteArray output, errorOutput; // when `unpacked`
        qint64 stored = 0;              // when the answer was asked, for keeping the newest
        // As the file holds them; unpacked when first used, as a check reads few of the answers.
        QByteArray packedOutput, packedErrorOutput;
        bool unpacked = false;
    };

    Cache(QString folder, QString executable)
        : m_path(folder + QLatin1Char('/') + cacheFileName), m_executable(std::move(executable)),
          m_stamp(executableStamp(m_executable)) {
        for (const Section &section : read())
            if (section.executable == m_executable && section.stamp == m_stamp)
                m_entries = section.entries;
    }

    // Nothing for an answer not kept, and for one that does not unpack (it is asked again).
    const Entry *find(const QStringList &key) {
        const auto it = m_entries.find(key);
        if (it == m_entries.end())
            return nullptr;
        if (!it->unpacked) {
            const std::optional<QByteArray> output = unpack(it->packedOutput),
                                            errorOutput = unpack(it->packedErrorOutput);
            if (!output || !errorOutput) {
                m_entries.erase(it);
                return nullptr;
            }
            it->output = *output;
            it->errorOutput = *errorOutput;
            it->unpacked = true;
            remember(key, *it);
        }
        return &*it;
    }

    void store(const QStringList &key, Entry entry) {
        if (entry.output.size() + entry.errorOutput.size() > maximumCachedAnswerBytes)
            return;
        entry.stored = QDateTime::currentMSecsSinceEpoch();
        // MAME's listings are long and repetitive: compressed, they are a tenth of the size.
        entry.packedOutput = qCompress(entry.output);
        entry.packedErrorOutput = qCompress(entry.errorOutput);
        entry.unpacked = true;
        m_entries.insert(key, entry);
        m_new.insert(key, entry);
    }

    // A cache that cannot be written costs runs later, nothing else.
    void save() {
        if (m_new.isEmpty())
            return;
        // Another window may be saving the same file: read, merge and write under the lock, or one window's
        // new answers would be lost. One that holds it longer than any save takes is left to itself.
        QLockFile lock(m_path + QStringLiteral(".lock"));
        if (!lock.tryLock(lockWaitMsecs))
            return;
        QList<Section> sections = read();
        auto own = std::find_if(sections.begin(), sections.end(),
                                [&](const Section &section) { return section.executable == m_executable; });
        if (own == sections.end() || own->stamp != m_stamp) {
            if (own != sections.end())
                sections.erase(own);
            sections.append({m_executable, m_stamp, {}});
            own = sections.end() - 1;
        }
        for (auto it = m_new.constBegin(); it != m_new.constEnd(); ++it)
            own->entries.insert(it.key(), it.value());
        while (own->entries.size() > maximumAnswers)
            own->entries.erase(oldest(own->entries));
        shrinkTo(sections, maximumCacheFileBytes * 3 / 4);
        QString ignored;
        if (host::writeWholeFile(m_path, text(sections), &ignored)) {
            m_new.clear();
            keep(sections);
        }
    }

    // The answers a cache file's content holds that unpack.
    static int answersIn(const QByteArray &data) {
        int n = 0;
        for (const Section &section : parse(data))
            for (const Entry &entry : section.entries)
                n += unpack(entry.packedOutput) && unpack(entry.packedErrorOutput);
        return n;
    }

private:
    static constexpr int maximumAnswers = 300;
    // Format 2: keys, stamps and paths in base64, as XML cannot hold every character a path or argument may.
    static constexpr int format = 2;
    static constexpr int lockWaitMsecs = 5000;

    struct Section {
        QString executable, stamp;
        QMap<QStringList, Entry> entries;
    };

    static std::optional<QByteArray> unpack(const QByteArray &packed) {
        // qCompress puts the plain length first: an answer longer than any kept is damage, not an answer.
        if (packed.size() < 4)
            return std::nullopt;
        const quint32 length = (quint32(uchar(packed[0])) << 24) | (quint32(uchar(packed[1])) << 16) |
                               (quint32(uchar(packed[2])) << 8) | quint32(uchar(packed[3]));
        if (length > maximumCachedAnswerBytes)
            return std::nullopt;
        if (length == 0)
            return packed.size() == 4 ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
        QByteArray plain = qUncompress(packed);
        if (plain.size() != int(length))
            return std::nullopt;
        return plain;
    }

    static QMap<QStringList, Entry>::iterator oldest(QMap<QStringList, Entry> &entries) {
        auto found = entries.begin();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->stored < found->stored)
                found = it;
        return found;
    }
    static qint64 bytesOf(const QStringList &key, const Entry &entry) {
        qint64 n = 200 + entry.stamp.size() * 2; // base64 of the UTF-8, with the markup
        for (const QString &part : key)
            n += 40 + part.size() * 2;
        return n + (entry.packedOutput.size() + entry.packedErrorOutput.size()) * 4 / 3;
    }
    // Drops the oldest answers of any executable until the file would stay below `limit`.
    static void shrinkTo(QList<Section> &sections, qint64 limit) {
        qint64 total = 0;
        for (const Section &section : sections)
            for (auto it = section.entries.constBegin(); it != section.entries.constEnd(); ++it)
                total += bytesOf(it.key(), it.value());
        while (total > limit) {
            Section *from = nullptr;
            for (Section &section : sections)
                if (!section.entries.isEmpty() &&
                    (!from || oldest(section.entries)->stored < oldest(from->entries)->stored))
                    from = &section;
            if (!from)
                break;
            const auto it = oldest(from->entries);
            total -= bytesOf(it.key(), it.value());
            from->entries.erase(it);
        }
    }

    // The file as last read or written by this program, while it stays as it was then: a check before each
    // launch must not parse and unpack the whole file again.
    struct Memo {
        qint64 size = -1, modified = 0;
        QList<Section> sections;
    };
    static QHash<QString, Memo> &memos() {
        static QHash<QString, Memo> all;
        return all;
    }
    static std::pair<qint64, qint64> fileState(const QString &path) {
        const QFileInfo info(path);
        return {info.exists() ? info.size() : -1, info.lastModified().toMSecsSinceEpoch()};
    }
    void keep(const QList<Section> &sections) const {
        const auto [size, modified] = fileState(m_path);
        keep(sections, size, modified);
    }
    // With the state the file had before it was read: another window may replace it meanwhile, and its
    // state with this content would pass for what the file holds.
    void keep(const QList<Section> &sections, qint64 size, qint64 modified) const {
        const QMutexLocker lock(&sharedMemories());
        memos().insert(m_path, {size, modified, sections});
    }
    // An answer unpacked once stays unpacked in the memo.
    void remember(const QStringList &key, const Entry &entry) const {
        const QMutexLocker lock(&sharedMemories());
        const auto memo = memos().find(m_path);
        if (memo == memos().end())
            return;
        for (Section &section : memo->sections)
            if (section.executable == m_executable && section.stamp == m_stamp && section.entries.contains(key))
                section.entries[key] = entry;
    }

    // A file that cannot be read as the cache, one of another format, and one that is no regular file (a fifo
    // would block the window) or longer than any cache written here, is ignored: the next save writes it anew.
    QList<Section> read() const {
        const auto [size, modified] = fileState(m_path);
        {
            const QMutexLocker lock(&sharedMemories());
            const auto memo = memos().constFind(m_path);
            if (memo != memos().constEnd() && memo->size == size && memo->modified == modified && size >= 0)
                return memo->sections;
        }
        QList<Section> sections;
        QFile file(m_path);
        if (QFileInfo(m_path).isFile() && size <= maximumCacheFileBytes && file.open(QIODevice::ReadOnly)) {
            const QByteArray data = file.read(maximumCacheFileBytes + 1);
            if (data.size() <= maximumCacheFileBytes)
                sections = parse(data);
        }
        keep(sections, size, modified);
        return sections;
    }

    static QString decoded(const QStringRef &base64) {
        return QString::fromUtf8(QByteArray::fromBase64(base64.toLatin1()));
    }
    static QString encoded(const QString &text) { return QString::fromLatin1(text.toUtf8().toBase64()); }

    static QList<Section> parse(const QByteArray &data) {
        QList<Section> sections;
        QXmlStreamReader xml(data);
        if (!xml.readNextStartElement() || xml.name() != QLatin1String("MAMECACHE") ||
            xml.attributes().value(QLatin1String("format")).toInt() != format)
            return {};
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("EXECUTABLE")) {
                xml.skipCurrentElement();
                continue;
            }
            Section section;
            section.executable = decoded(xml.attributes().value(QLatin1String("path")));
            section.stamp = decoded(xml.attributes().value(QLatin1String("stamp")));
            while (xml.readNextStartElement()) {
                if (xml.name() != QLatin1String("ANSWER")) {
                    xml.skipCurrentElement();
                    continue;
                }
                QStringList key;
                Entry entry;
                entry.exitCode = xml.attributes().value(QLatin1String("exit")).toInt();
                entry.stored = xml.attributes().value(QLatin1String("stored")).toLongLong();
                while (xml.readNextStartElement()) {
                    const QString name = xml.name().toString();
                    const QString value = xml.readElementText();
                    if (name == QLatin1String("KEY"))
                        key << decoded(QStringRef(&value));
                    else if (name == QLatin1String("STAMP"))
                        entry.stamp = decoded(QStringRef(&value));
                    else if (name == QLatin1String("OUT"))
                        entry.packedOutput = QByteArray::fromBase64(value.toLatin1());
                    else if (name == QLatin1String("ERR"))
                        entry.packedErrorOutput = QByteArray::fromBase64(value.toLatin1());
                }
                section.entries.insert(key, entry);
            }
            sections << section;
        }
        return xml.hasError() ? QList<Section>() : sections;
    }

    static QByteArray text(const QList<Section> &sections) {
        QByteArray data;
        QXmlStreamWriter xml(&data);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("MAMECACHE"));
        xml.writeAttribute(QStringLiteral("format"), QString::number(format));
        for (const Section &section : sections) {
            xml.writeStartElement(QStringLiteral("EXECUTABLE"));
            xml.writeAttribute(QStringLiteral("path"), encoded(section.executable));
            xml.writeAttribute(QStringLiteral("stamp"), encoded(section.stamp));
            for (auto it = section.entries.constBegin(); it != section.entries.constEnd(); ++it) {
                xml.writeStartElement(QStringLiteral("ANSWER"));
                xml.writeAttribute(QStringLiteral("exit"), QString::number(it->exitCode));
                xml.writeAttribute(QStringLiteral("stored"), QString::number(it->stored));
                for (const QString &part : it.key())
                    xml.writeTextElement(QStringLiteral("KEY"), encoded(part));
                xml.writeTextElement(QStringLiteral("STAMP"), encoded(it->stamp));
                xml.writeTextElement(QStringLiteral("OUT"), QString::fromLatin1(it->packedOutput.toBase64()));
                xml.writeTextElement(QStringLiteral("ERR"), QString::fromLatin1(it->packedErrorOutput.toBase64()));
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndDocument();
        return data;
    }

    QString m_path, m_executable, m_stamp;
    QMap<QStringList, Entry> m_entries, m_new;
};

int cacheAnswersIn(const QByteArray &data) {
    return Cache::answersIn(data);
}

Mame::Mame(host::Processes &processes, QString executable, QString folder, QString cacheFolder)
    : m_processes(processes), m_executable(std::move(executable)), m_folder(std::move(folder)) {
    if (!cacheFolder.isEmpty())
        m_cache = std::make_unique<Cache>(cacheFolder, m_executable);
}

Mame::~Mame() {
    if (m_cache)
        m_cache->save();
}

namespace {

// Questions that hung, by executable, folder and arguments: until when they are not asked again, and what was said.
QHash<QStringList, QPair<qint64, QString>> &hungQuestions() {
    static QHash<QStringList, QPair<qint64, QString>> all;
    return all;
}

} // namespace

QString Mame::stillHung(const QStringList &key) {
    const QMutexLocker lock(&sharedMemories());
    const auto hung = hungQuestions().constFind(key);
    return hung != hungQuestions().constEnd() && QDateTime::currentMSecsSinceEpoch() < hung->first ? hung->second
                                                                                                   : QString();
}

void Mame::rememberHung(const QStringList &key, const QString &text) {
    const QMutexLocker lock(&sharedMemories());
    hungQuestions().insert(key, {QDateTime::currentMSecsSinceEpoch() + rememberTimeoutMsecs, text});
}

QString Mame::hungText() const {
    return QStringLiteral("%1 gave no answer within %2 seconds.")
        .arg(m_executable, QString::number(qMax(1, m_timeoutMsecs / 1000)));
}

Mame::Answer Mame::ask(const QStringList &arguments, const QStringList &stampFiles) {
    m_error.clear();
    m_rejection = {};
    const QStringList key = QStringList{m_folder} + arguments;
    const QString stamp = stampOf(stampFiles);
    Answer answer;
    const auto prefetched = m_prefetched.find(key);
    if (prefetched != m_prefetched.end() && prefetched->stamp == stamp) {
        answer = prefetched->answer;
        m_prefetched.erase(prefetched);
    } else if (const Cache::Entry *entry = m_cache ? m_cache->find(key) : nullptr; entry && entry->stamp == stamp) {
        answer = {true, entry->exitCode, entry->output, entry->errorOutput};
    } else {
        if (m_executable.isEmpty()) {
            m_error = QStringLiteral("No emulator executable is set.");
            return answer;
        }
        const QStringList hungKey = QStringList{m_executable} + key;
        if (const QString hung = stillHung(hungKey); !hung.isEmpty()) {
            m_error = hung;
            return answer;
        }
        host::ProcessSpec spec;
        spec.program = m_executable;
        spec.arguments = arguments;
        spec.workingDirectory = m_folder;
        QElapsedTimer clock;
        clock.start();
        if (m_runs++ == 0 && beforeFirstRun)
            beforeFirstRun();
        const host::ProcessResult run = m_processes.run(spec, m_timeoutMsecs);
        if (!run.started) {
            m_error = QStringLiteral("%1 could not be started: %2").arg(m_executable, run.errorString);
            return answer;
        }
        if (run.outputCut) {
            m_error = cutAnswer(m_executable, arguments);
            return answer;
        }
        if (run.crashed) {
            const bool hung = clock.elapsed() >= m_timeoutMsecs;
            m_error = hung ? hungText() : QStringLiteral("%1 crashed.").arg(m_executable);
            if (hung)
                rememberHung(hungKey, m_error);
            return answer;
        }
        answer = {true, run.exitCode, run.standardOutput, run.standardError};
        if (m_cache)
            m_cache->store(key, {stamp, run.exitCode, run.standardOutput, run.standardError, 0, {}, {}, false});
    }
    m_rejection = parseRejection(answer.errorOutput);
    return answer;
}

void Mame::askTogether(const QList<Question> &questions) {
    struct Pending {
        QStringList key;
        QString stamp;
        host::ProcessSpec spec;
        std::future<std::pair<host::ProcessResult, bool>> run; // the result, and whether it hung
    };
    std::vector<Pending> pending;
    for (const Question &question : questions) {
        Pending p{QStringList{m_folder} + question.arguments, stampOf(question.stampFiles), {}, {}};
        const Cache::Entry *entry = m_cache ? m_cache->find(p.key) : nullptr;
        if ((entry && entry->stamp == p.stamp) || m_prefetched.contains(p.key) ||
            !stillHung(QStringList{m_executable} + p.key).isEmpty())
            continue;
        p.spec.program = m_executable;
        p.spec.arguments = question.arguments;
        p.spec.workingDirectory = m_folder;
        pending.push_back(std::move(p));
    }
    // One question alone goes as usual; none can be asked without an executable.
    if (pending.size() < 2 || m_executable.isEmpty())
        return;
    if (m_runs == 0 && beforeFirstRun)
        beforeFirstRun();
    m_runs += int(pending.size());
    for (Pending &p : pending)
        p.run = std::async(std::launch::async, [this, spec = p.spec] {
            QElapsedTimer clock;
            clock.start();
            host::ProcessResult result = m_processes.run(spec, m_timeoutMsecs);
            return std::make_pair(result, result.crashed && clock.elapsed() >= m_timeoutMsecs);
        });
    for (Pending &p : pending) {
        const auto [run, hung] = p.run.get();
        // A question that hung is told by its call at once, not asked again there.
        if (hung)
            rememberHung(QStringList{m_executable} + p.key, hungText());
        if (!run.started || run.crashed || run.outputCut)
            continue;
        const Answer answer{true, run.exitCode, run.standardOutput, run.standardError};
        m_prefetched.insert(p.key, {p.stamp, answer});
        if (m_cache)
            m_cache->store(p.key, {p.stamp, run.exitCode, run.standardOutput, run.standardError, 0, {}, {}, false});
    }
}

namespace {

QString refusal(const QString &executable, const QByteArray &errorOutput, int exitCode) {
    static const QRegularExpression visible(QStringLiteral("\\S"));
    const QStringList all = lines(errorOutput).filter(visible);
    return all.isEmpty() ? QStringLiteral("%1 ended with status %2.").arg(executable, QString::number(exitCode))
                         : all.last().trimmed();
}

} // namespace

std::optional<QByteArray> Mame::listing(const QStringList &arguments) {
    const Answer answer = ask(arguments);
    if (!answer.ok)
        return std::nullopt;
    if (answer.exitCode != 0) {
        m_error = refusal(m_executable, answer.errorOutput, answer.exitCode);
        return std::nullopt;
    }
    return answer.output;
}

QString Mame::version() {
    const Answer answer = ask({QStringLiteral("-version")});
    // "0.251 (unknown)": a program that answers otherwise is no MAME.
    static const QRegularExpression number(QStringLiteral("^\\d+\\.\\d+\\S*"));
    const QString version = number.match(QString::fromLocal8Bit(answer.output).trimmed()).captured();
    if (answer.ok && (answer.exitCode != 0 || version.isEmpty())) {
        m_error = QStringLiteral("%1 -version gave no version.").arg(m_executable);
        return {};
    }
    return version;
}

namespace {

// A cached answer is read at every check before a launch; reading a long listing again each time would cost
// more than the rest of the check. Kept per listing text (and what else the reading depends on), few of them.
template <class Parsed, class Read> Parsed memoized(const QByteArray &output, const QString &also, Read read) {
    static QHash<QPair<QByteArray, QString>, Parsed> memo;
    const QPair<QByteArray, QString> key{output, also};
    {
        const QMutexLocker lock(&sharedMemories());
        const auto it = memo.constFind(key);
        if (it != memo.constEnd())
            return *it;
    }
    Parsed parsed = read();
    const QMutexLocker lock(&sharedMemories());
    if (memo.size() >= 64)
        memo.clear();
    memo.insert(key, parsed);
    return parsed;
}

} // namespace

Mame::Question Mame::showConfigQuestion() {
    // MAME reads mame.ini from the folders of its inipath: by default the working folder and its "ini",
    // in Debian's build ~/.mame and /etc/mame. An edit of any of them changes the answer.
    QStringList iniFiles;
    for (const QString &name : {QStringLiteral("mame.ini"), QStringLiteral("ini/mame.ini")})
        iniFiles << QDir(m_folder).absoluteFilePath(name);
    const QString home = QProcessEnvironment::systemEnvironment().value(QStringLiteral("HOME"));
    for (const QString &folder :
         {home + QStringLiteral("/.mame"), home + QStringLiteral("/mame"), QStringLiteral("/etc/mame")})
        iniFiles << folder + QStringLiteral("/mame.ini");
    return {{QStringLiteral("-showconfig")}, iniFiles};
}

SearchPaths Mame::searchPaths() {
    if (m_haveSearchPaths)
        return m_searchPaths;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = env.value(QStringLiteral("HOME"));
    const Question question = showConfigQuestion();
    const Answer answer = ask(question.arguments, question.stampFiles);
    if (!answer.ok)
        return {};
    if (answer.exitCode != 0) {
        m_error = QStringLiteral("%1 -showconfig failed: %2")
                      .arg(m_executable, QString::fromLocal8Bit(answer.errorOutput).trimmed());
        return {};
    }
    // The reading depends on the folder and on the variables the paths name ($HOME ...), nothing else.
    static const QRegularExpression variable(QStringLiteral("\\$\\{?([A-Za-z_][A-Za-z0-9_]*)"));
    QString also = m_folder;
    for (auto it = variable.globalMatch(QString::fromLocal8Bit(answer.output)); it.hasNext();) {
        const QString name = it.next().captured(1);
        also += QLatin1Char('\n') + name + QLatin1Char('=') + env.value(name);
    }
    also += QLatin1Char('\n') + home; // a leading "~"
    m_searchPaths =
        memoized<SearchPaths>(answer.output, also, [&] { return parseShowConfig(answer.output, m_folder, env); });
    m_haveSearchPaths = true;
    return m_searchPaths;
}

SystemSets Mame::systemSets(const QString &system) {
    const std::optional<QByteArray> output = listing({QStringLiteral("-listxml"), system});
    return output ? memoized<SystemSets>(*output, system, [&] { return parseListXml(*output, system); }) : SystemSets();
}

QHash<QString, QStringList> Mame::romFiles(const QStringList &sets) {
    const std::optional<QByteArray> output = listing(QStringList{QStringLiteral("-listroms")} + sets);
    return output ? parseListRoms(*output) : QHash<QString, QStringList>();
}

SlotOffers Mame::slotOffers(const QStringList &systemAndSlotArguments) {
    const std::optional<QByteArray> output =
        listing(systemAndSlotArguments + QStringList{QStringLiteral("-listslots")});
    return output ? memoized<SlotOffers>(*output, QString(), [&] { return parseListSlots(*output); }) : SlotOffers();
}

// One -listmedia answer, read as each caller needs it; nothing when MAME does not answer.
template <class T> T Mame::readListMedia(const QStringList &systemAndSlotArguments, T (*read)(const QByteArray &)) {
    const std::optional<QByteArray> output =
        listing(systemAndSlotArguments + QStringList{QStringLiteral("-listmedia")});
    return output ? read(*output) : T();
}

QStringList Mame::mediaOptions(const QStringList &systemAndSlotArguments) {
    return readListMedia(systemAndSlotArguments, &parseListMedia);
}

QStringList Mame::floppyExtensions(const QStringList &systemAndSlotArguments) {
    return readListMedia(systemAndSlotArguments, &parseFloppyExtensions);
}

QString Mame::hardDiskMedium(const QStringList &systemAndSlotArguments) {
    return readListMedia(systemAndSlotArguments, &parseHardDiskMedium);
}

QStringList Mame::cartridgeExtensions(const QStringList &systemAndSlotArguments) {
    return readListMedia(systemAndSlotArguments, &parseCartridgeExtensions);
}

QStringList Mame::romStampFiles(const QString &set) {
    QStringList files;
    for (const QString &folder : searchPaths().romPath)
        for (const QString &name : {set, set + QStringLiteral(".zip"), set + QStringLiteral(".7z")})
            files << folder + QLatin1Char('/') + name;
    return files;
}

QList<RomAudit> Mame::verifyRoms(const QStringList &sets) {
    QList<RomAudit> audits;
    QString firstError;
    for (const QString &set : sets) {
        // One set per run: 0.251 audits nothing when given two.
        const Question question = verifyRomsQuestion(set);
        const Answer answer = ask(question.arguments, question.stampFiles);
        if (!answer.ok) {
            if (firstError.isEmpty())
                firstError = m_error;
            continue;
        }
        const QList<RomAudit> found = parseVerifyRoms(answer.output + '\n' + answer.errorOutput);
        if (found.isEmpty()) {
            if (firstError.isEmpty())
                firstError = refusal(m_executable, answer.errorOutput, answer.exitCode);
            continue;
        }
        audits << found;
    }
    m_error = firstError;
    return audits;
}

QString Mame::error() const {
    return m_error;
}

machine::EmulatorOffers learnOffers(Mame &mame, const QStringList &systemArguments, bool biosSets,
                                    const QList<Mame::Question> &alsoAsk) {
    if (systemArguments.isEmpty())
        return {};
    machine::EmulatorOffers offers;
    offers.system = systemArguments.first();
    QList<Mame::Question> questions{mame.listingQuestion({QStringLiteral("-version")}),
                                    mame.listingQuestion(systemArguments + QStringList{QStringLiteral("-listslots")})};
    if (biosSets)
        questions << mame.listingQuestion({QStringLiteral("-listxml"), offers.system});
    mame.askTogether(questions + alsoAsk);
    offers.version = mame.version();
    if (offers.version.isEmpty())
        return {};
    const SlotOffers answered = mame.slotOffers(systemArguments);
    for (auto it = answered.constBegin(); it != answered.constEnd(); ++it)
        for (const SlotOption &option : it.value())
            offers.slotOptions[it.key()] << option.name;
    if (biosSets && offers.learned())
        offers.biosSets = mame.systemSets(offers.system).biosSets;
    return offers.learned() ? offers : machine::EmulatorOffers();
}

SearchPaths parseShowConfig(const QByteArray &output, const QString &folder, const QProcessEnvironment &env) {
    SearchPaths paths;
    for (const QString &line : lines(output)) {
        const QString key = line.section(QLatin1Char(' '), 0, 0);
        QStringList *target = key == QLatin1String("rompath")    ? &paths.romPath
                              : key == QLatin1String("hashpath") ? &paths.hashPath
                              : key == QLatin1String("inipath")  ? &paths.iniPath
                                                                 : nullptr;
        if (!target)
            continue;
        QString value = afterWords(line, 1);
        // A value with blanks is shown between double quotes.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        *target = expandSearchPath(value, folder, env);
    }
    return paths;
}

QStringList expandSearchPath(const QString &value, const QString &folder, const QProcessEnvironment &env) {
    QStringList folders;
    for (const QString &part : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString expanded = substituteEnvironment(part, env);
        if (!expanded.isEmpty())
            folders << QDir::cleanPath(QDir(folder).absoluteFilePath(expanded));
    }
    return folders;
}

// Below a header line of dashes, each slot begins on a line of its own (after the system's name on the
// system's first line) with its first option; the further options follow on lines of their own, indented to
// the options column. A slot name wider than its column pushes that line's option to the right.
SlotOffers parseListSlots(const QByteArray &output) {
    SlotOffers offers;
    int optionColumn = -1; // set by the header line of dashes
    QString slot;
    for (const QString &line : lines(output)) {
        if (optionColumn < 0) {
            if (line.startsWith(QLatin1String("----"))) {
                // The third run of dashes is where continuation lines put their option.
                static const QRegularExpression dashes(QStringLiteral("-+"));
                auto runs = dashes.globalMatch(line);
                for (int n = 0; runs.hasNext(); ++n) {
                    const QRegularExpressionMatch run = runs.next();
                    if (n == 2)
                        optionColumn = run.capturedStart();
                }
            }
            continue;
        }
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const int indent = indentOf(line);
        int optionWord = 0; // a further option of the slot above
        if (indent == 0) {  // system, slot, option, description
            slot = words.value(1);
            optionWord = 2;
        } else if (indent < optionColumn) { // slot, option, description
            slot = words.value(0);
            optionWord = 1;
        }
        const QString option = words.value(optionWord);
        if (slot.isEmpty() || option.isEmpty() || option.startsWith(QLatin1Char('[')) ||
            option.startsWith(QLatin1Char('(')))
            continue;
        offers[slot] << SlotOption{option, afterWords(line, optionWord + 1)};
    }
    return offers;
}

namespace {

struct MediaRow {
    QString brief;          // "flop1"
    QStringList extensions; // "mfi", "dsk", ...
};

// Each media line holds the system, the instance name, its brief name in parentheses and the extensions.
QList<MediaRow> mediaRows(const QByteArray &output) {
    static const QRegularExpression brief(QStringLiteral("^\\((\\w+)\\)$"));
    QList<MediaRow> rows;
    bool inTable = false;
    for (const QString &line : lines(output)) {
        if (!inTable) {
            inTable = line.startsWith(QLatin1String("----"));
            continue;
        }
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i < words.size(); ++i) {
            const QRegularExpressionMatch match = brief.match(words[i]);
            if (!match.hasMatch() || match.captured(1) == QLatin1String("none"))
                continue;
            MediaRow row{match.captured(1), {}};
            for (int e = i + 1; e < words.size(); ++e)
                if (words[e].startsWith(QLatin1Char('.')) && words[e].size() > 1)
                    row.extensions << words[e].mid(1);
            rows << row;
            break;
        }
    }
    return rows;
}

} // namespace

QStringList parseListMedia(const QByteArray &output) {
    QStringList names;
    for (const MediaRow &row : mediaRows(output))
        names << row.brief;
    return names;
}

namespace {

// The extensions of every medium whose brief name matches, each once, in MAME's order.
QStringList mediaExtensions(const QByteArray &output, const QRegularExpression &brief) {
    QStringList extensions;
    for (const MediaRow &row : mediaRows(output)) {
        if (!brief.match(row.brief).hasMatch())
            continue;
        for (const QString &extension : row.extensions)
            if (!extensions.contains(extension))
                extensions << extension;
    }
    return extensions;
}

} // namespace

QStringList parseFloppyExtensions(const QByteArray &output) {
    // "flop1" .. "flop5", or "flop" for a single drive
    static const QRegularExpression floppy(QStringLiteral("^flop\\d*$"));
    return mediaExtensions(output, floppy);
}

QStringList parseCartridgeExtensions(const QByteArray &output) {
    // "cart", or "cart1" .. "cart4" with the multi-cartridge expander
    static const QRegularExpression cartridge(QStringLiteral("^cart\\d*$"));
    return mediaExtensions(output, cartridge);
}

QString parseHardDiskMedium(const QByteArray &output) {
    // "hard1", "hard2", or "hard" for a single disk
    static const QRegularExpression numbered(QStringLiteral("\\d+$"));
    for (const MediaRow &row : mediaRows(output))
        if (row.extensions.contains(QLatin1String("chd")))
            return QString(row.brief).remove(numbered);
    return {};
}

QList<RomAudit> parseVerifyRoms(const QByteArray &output) {
    static const QRegularExpression fileLine(QStringLiteral(
        "^(\\S+)(?: \\[\\S+\\])?\\s*: (.+) \\(\\d+ bytes\\) - (NOT FOUND|INCORRECT)(?:.* \\((\\S+)\\)$)?"));
    static const QRegularExpression verdict(
        QStringLiteral("^romset (\\S+)(?: \\[\\S+\\])? is (good|bad|best available)"));
    static const QRegularExpression absent(QStringLiteral("^romset \"(.+)\" (not found|has no roms)!"));
    static const QRegularExpression unknown(QStringLiteral("^No matching systems found for '(.+)'"));

    QList<RomAudit> audits;
    QMap<QString, QStringList> missingFiles, wrongFiles;
    QMap<QString, QHash<QString, QString>> fileOwners;
    for (const QString &raw : lines(output)) {
        const QString line = raw.trimmed();
        if (const QRegularExpressionMatch m = fileLine.match(line); m.hasMatch()) {
            // A file of which no good dump is known does not make a set bad.
            if (line.contains(QLatin1String("NO GOOD DUMP KNOWN")))
                continue;
            const bool missing = m.captured(3) == QLatin1String("NOT FOUND");
            (missing ? missingFiles : wrongFiles)[m.captured(1)] << m.captured(2);
            if (missing && !m.captured(4).isEmpty() && m.captured(4) != m.captured(1))
                fileOwners[m.captured(1)].insert(m.captured(2), m.captured(4));
        } else if (const QRegularExpressionMatch v = verdict.match(line); v.hasMatch()) {
            RomAudit audit;
            audit.set = v.captured(1);
            audit.missingFiles = missingFiles.take(audit.set);
            audit.wrongFiles = wrongFiles.take(audit.set);
            audit.fileOwners = fileOwners.take(audit.set);
            // Only a file not found stops the machine; MAME runs it with wrong ones and warns.
            audit.present = audit.missingFiles.isEmpty();
            audits << audit;
        } else if (const QRegularExpressionMatch a = absent.match(line); a.hasMatch()) {
            RomAudit audit;
            audit.set = a.captured(1);
            audit.present = a.captured(2) == QLatin1String("has no roms");
            audits << audit;
        } else if (const QRegularExpressionMatch u = unknown.match(line); u.hasMatch()) {
            RomAudit audit;
            audit.set = u.captured(1);
            audit.known = false;
            audits << audit;
        }
    }
    return audits;
}

SystemSets parseListXml(const QByteArray &output, const QString &system) {
    SystemSets sets;
    QXmlStreamReader xml(output);
    QString machine, slot;
    bool inSystem = false; // within the system's own machine element
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("machine")) {
            machine = attributes.value(QLatin1String("name")).toString();
            inSystem = machine == system;
            if (!inSystem)
                continue;
            sets.systemSets << system;
            const QString parent = attributes.value(QLatin1String("romof")).toString();
            if (!parent.isEmpty())
                sets.systemSets << parent;
        } else if (inSystem && xml.name() == QLatin1String("device_ref")) {
            const QString name = attributes.value(QLatin1String("name")).toString();
            if (!name.isEmpty() && !sets.builtInDevices.contains(name))
                sets.builtInDevices << name;
        } else if (inSystem && xml.name() == QLatin1String("biosset")) {
            sets.biosSets << machine::BiosSet{attributes.value(QLatin1String("name")).toString(),
                                              attributes.value(QLatin1String("description")).toString()};
        } else if (xml.name() == QLatin1String("slot")) {
            slot = attributes.value(QLatin1String("name")).toString();
        } else if (xml.name() == QLatin1String("slotoption")) {
            const QString name = attributes.value(QLatin1String("name")).toString();
            const QString device = attributes.value(QLatin1String("devname")).toString();
            if (name.isEmpty() || device.isEmpty())
                continue;
            sets.optionSets.insert(name, device);
            if (attributes.value(QLatin1String("default")) != QLatin1String("yes"))
                continue;
            QStringList &defaults = sets.slotDefaults[machine];
            if (!defaults.contains(device))
                defaults << device;
            if (inSystem)
                sets.defaultSlots.insert(device, slot);
        }
    }
    return sets;
}

// Per set a line 'ROMs required for device "ti99_hfdc".' (or "driver"), the header "Name Size Checksum" and
// one file a line: its name, its size and its checksums.
QHash<QString, QStringList> parseListRoms(const QByteArray &output) {
    static const QRegularExpression title(QStringLiteral("^ROMs required for \\w+ \"(.+)\"\\.$"));
    QHash<QString, QStringList> files;
    QString set;
    for (const QString &line : lines(output)) {
        if (const QRegularExpressionMatch m = title.match(line); m.hasMatch()) {
            set = m.captured(1);
            continue;
        }
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool number = false;
        words.value(1).toLongLong(&number);
        if (words.isEmpty() || !number) {
            if (!line.startsWith(QLatin1String("Name ")))
                set.clear(); // a blank line or another message ends the set's table
            continue;
        }
        if (!set.isEmpty())
            files[set] << words.at(0);
    }
    return files;
}

Rejection parseRejection(const QByteArray &errorOutput) {
    // Read as a failed run's log is read: one reading of MAME's refusals.
    const launch::Failure failure = launch::readFailure(host::ProcessEnd{false, 1, 0}, errorOutput);
    switch (failure.kind) {
    case launch::FailureKind::UnknownSlotOption:
        return {Rejection::Kind::UnknownSlotOption, failure.slotOption, failure.slot};
    case launch::FailureKind::UnknownOption:
        return {Rejection::Kind::UnknownOption, failure.option.mid(1), {}};
    case launch::FailureKind::UnknownSystem:
        return {Rejection::Kind::UnknownSystem, failure.system, {}};
    default:
        return {};
    }
}

} // namespace emulator
