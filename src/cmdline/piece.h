#pragma once

// The command as structured pieces: each piece is one part of the form (the system, a slot's card, a floppy
// drive, ...) with the emulator arguments it adds and the text the printed command line shows for them.
// The argument list is never made by splitting text, so any file name reaches the emulator as it is.

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace cmdline {

// Where a piece comes from on the form.
enum class Origin {
    Program,       // the emulator executable
    System,        // the chosen system (and boot ROM)
    CartridgePort, // the cartridge port mode
    Cartridge,     // cartridge row `number`
    Joystick,
    BusMouse,
    Hexbus,       // the Hexbus floppy unit; `number` is its drive (1, 2), 0 for the unit itself
    ExpansionBox, // the expansion box option
    Slot,         // expansion box slot `number`, `detail` the card
    PrintJob,
    SerialBridge,
    FloppyDrive, // floppy row `number`, `detail` the slot-8 controller
    HardDisk,    // `detail` the controller ("IDE", "SCSI", "HFDC"), `number` its drive or SCSI ID
    Window,
    Keyboard,
    UiKey,
    Video,
    Layout, // text of the printed line alone (the blank after the program)
};

struct PieceOrigin {
    Origin kind = Origin::Layout;
    int number = 0;
    QString detail;
};

class Piece {
public:
    Piece() = default;
    explicit Piece(Origin kind, int number = 0, const QString &detail = QString());

    // One argument, shown on the printed line as `shown` after `lead`.
    Piece &word(const QString &lead, const QString &argument, const QString &shown);
    // One argument after a blank, shown as it is.
    Piece &arg(const QString &argument) { return word(QStringLiteral(" "), argument, argument); }
    // One argument after a blank, shown between double quotes.
    Piece &quotedArg(const QString &argument);
    // Text of the printed line that is no argument.
    Piece &text(const QString &printedOnly);
    // The words and text of another piece, behind this one's.
    Piece &append(const Piece &other);

    QString line() const;
    QStringList arguments() const;
    bool isEmpty() const { return m_words.empty(); }
    const PieceOrigin &origin() const { return m_origin; }
    // Replaces an argument, and its shown form, wherever it stands.
    void replaceArgument(const QString &from, const QString &to);

private:
    struct Word {
        QString lead, argument, shown;
        bool isArgument = true;
    };
    PieceOrigin m_origin;
    std::vector<Word> m_words;
};

// The pieces in the order of the command line; the first argument names the program.
class Command {
public:
    void add(const Piece &piece);
    const std::vector<Piece> &pieces() const { return m_pieces; }

    // The printed command line.
    QString line() const;
    // Every argument, the program first.
    QStringList arguments() const;
    // The piece that put argument `index` (of arguments()) into the command; nullptr when out of range.
    const Piece *pieceOfArgument(int index) const;

private:
    std::vector<Piece> m_pieces;
};

// The printed text of each piece of a row of them.
template <std::size_t N> std::array<QString, N> linesOf(const std::array<Piece, N> &pieces) {
    std::array<QString, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = pieces[i].line();
    return out;
}

} // namespace cmdline
