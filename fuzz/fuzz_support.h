#pragma once

// Helpers shared by the fuzz targets.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzzing {

// A broken property ends the run like a crash does, so libFuzzer keeps the input and a replay fails.
inline void require(bool holds, const char *property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

// Damaged input makes Qt or a library warn; a million warnings would be all the run prints. Once per run.
inline void silenceQtMessages() {
    static const bool silenced =
        (qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {}), true);
    Q_UNUSED(silenced);
}

// The input without a copy: a read past its end stays visible to the address sanitizer.
inline QByteArray bytesOf(const uint8_t *data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
}

// A reader's error for a document that is not well-formed: "line N: reason".
inline bool isLineError(const QString &error) {
    return error.startsWith(QLatin1String("line ")) && error.contains(QLatin1String(": "));
}

// Takes typed values off the front of the input; past its end every value is zero or empty.
class InputReader {
public:
    InputReader(const uint8_t *data, size_t size) : m_data(data), m_left(size) {}

    bool atEnd() const { return m_left == 0; }

    uint8_t byte() {
        if (m_left == 0)
            return 0;
        --m_left;
        return *m_data++;
    }

    QByteArray bytes(size_t count) {
        count = count < m_left ? count : m_left;
        const QByteArray taken(reinterpret_cast<const char *>(m_data), int(count));
        m_data += count;
        m_left -= count;
        return taken;
    }

    // Any int, negative ones included.
    int number() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(byte()) << (8 * i);
        return int(value);
    }

    static constexpr int kMaxText = 1 << 13;

    // A head byte, then up to 63 bytes of UTF-8, or with the head's top bit UTF-16: lone surrogates and
    // control characters too. With the head's 0x40 bit, a 16-bit count follows and the text is repeated
    // that many times (up to kMaxText characters), so any length limit is within reach of a small input.
    QString text() {
        const uint8_t head = byte();
        int repeats = 1;
        if (head & 0x40) {
            repeats = byte();
            repeats |= byte() << 8;
        }
        const QByteArray raw = bytes(head & 0x3f);
        const QString once = head & 0x80 ? QString(reinterpret_cast<const QChar *>(raw.constData()), raw.size() / 2)
                                         : QString::fromUtf8(raw);
        // Bounded, or a few input bytes would ask for gigabytes and every run would crawl.
        return once.repeated(qMin(repeats, kMaxText / qMax(1, once.size())));
    }

private:
    const uint8_t *m_data;
    size_t m_left;
};

} // namespace fuzzing
