/*
 * Keeps two views of a command side by side: the arguments to run and the line to print. A Piece
 * collects words, a Command joins pieces in the order added, and both views are built from those
 * words at each call, so neither is parsed from the other.
 */
#include "cmdline/piece.h"

#include "cmdline/args.h"

namespace cmdline {

Piece::Piece(Origin kind, int number, const QString &detail) : m_origin{kind, number, detail} {}

Piece &Piece::word(const QString &lead, const QString &argument, const QString &shown) {
    m_words.push_back({lead, argument, shown, true});
    return *this;
}

// Only the shown form is quoted and loses inner double quotes; the argument stays as given.
Piece &Piece::quotedArg(const QString &argument) {
    return word(QStringLiteral(" "), argument, quoted(argument));
}

Piece &Piece::text(const QString &printedOnly) {
    m_words.push_back({QString(), QString(), printedOnly, false});
    return *this;
}

Piece &Piece::append(const Piece &other) {
    m_words.insert(m_words.end(), other.m_words.begin(), other.m_words.end());
    return *this;
}

QString Piece::line() const {
    QString out;
    for (const Word &w : m_words)
        out += w.lead + w.shown;
    return out;
}

QStringList Piece::arguments() const {
    QStringList out;
    for (const Word &w : m_words) {
        if (w.isArgument)
            out << w.argument;
    }
    return out;
}

void Piece::replaceArgument(const QString &from, const QString &to) {
    for (Word &w : m_words) {
        if (w.isArgument && w.argument == from) {
            w.argument = to;
            w.shown = to;
        }
    }
}

void Command::add(const Piece &piece) {
    if (!piece.isEmpty())
        m_pieces.push_back(piece);
}

QString Command::line() const {
    QString out;
    for (const Piece &p : m_pieces)
        out += p.line();
    return out;
}

QStringList Command::arguments() const {
    QStringList out;
    for (const Piece &p : m_pieces)
        out += p.arguments();
    return out;
}

// With pieces of 1, 2 and 2 arguments, index 3 becomes 2, then 0, and lands in the third piece.
// The pointer goes into m_pieces, so a later add() can invalidate it.
const Piece *Command::pieceOfArgument(int index) const {
    if (index < 0)
        return nullptr;
    for (const Piece &p : m_pieces) {
        const int count = int(p.arguments().size());
        if (index < count)
            return &p;
        index -= count;
    }
    return nullptr;
}

} // namespace cmdline
