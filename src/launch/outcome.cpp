/*
 * Turns the end of an emulator run into words the user can act on, in two stages. readFailure()
 * reduces the exit status and the log to a Failure, and explain() combines that with the command
 * and the EmulatorFacts into the box text, the short reason and the clipboard details. What joins
 * the two is the command's pieces: a set, option or file named in the log is searched for among
 * the arguments, and originName() names the part of the form that the matching piece came from.
 * When no piece matches, the texts fall back to MAME's own names or a general phrase. Nothing is
 * kept between calls except constant patterns.
 */
#include "launch/outcome.h"

#include "machine/catalogue.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace launch {

namespace {

// Counts log lines before blank ones are dropped, so a Failure may hold fewer.
const int lastLineCount = 12;
// A box names this many sets at most; a MAME without any ROM names hundreds.
const int missingSetsNamed = 8;

// "ioport:peb:slot3" gives "3". The digits must end the name, so a connector without a slot number
// gives an empty string, which ownerOfSet() takes as "not a numbered slot".
QString slotNumberText(const QString &slot) {
    static const QRegularExpression number(QStringLiteral("slot(\\d+)$"));
    const auto m = number.match(slot);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The piece that gives `option` to the connector `slot` ("ioport:peb:slot3"), or with an empty slot to any
// ("-hexbus hx5102" too).
const cmdline::Piece *pieceWithSlotOption(const cmdline::Command &command, const QString &slot, const QString &option) {
    // Callers pass the result of a hash lookup unchecked, and a device without a slot option comes
    // out as an empty string. Without this test it could match an empty argument.
    if (option.isEmpty())
        return nullptr;
    // Connector and option must be neighbours within one piece; a pair that straddles two pieces
    // is not considered. The first match in command order wins.
    for (const cmdline::Piece &piece : command.pieces()) {
        const QStringList args = piece.arguments();
        for (int i = 0; i + 1 < args.size(); ++i) {
            // mid(1) drops the dash, since MAME's log and the slot names here carry none:
            // "-ioport:peb:slot3" is compared as "ioport:peb:slot3".
            const bool connector = args[i].startsWith(QLatin1Char('-')) && (slot.isEmpty() || args[i].mid(1) == slot);
            if (connector && args[i + 1] == option)
                return &piece;
        }
    }
    return nullptr;
}

// The first argument that equals the text exactly decides, so a path written differently in the
// log than in the command finds nothing. The search starts at 1 because argument 0 is the program.
// The index runs over the whole command, as pieceOfArgument() is given it.
const cmdline::Piece *pieceWithArgument(const cmdline::Command &command, const QString &argument) {
    const QStringList args = command.arguments();
    for (int i = 1; i < args.size(); ++i)
        if (args[i] == argument)
            return command.pieceOfArgument(i);
    return nullptr;
}

// Four names are still written out; from five on, three are named and the rest counted, so five
// files end in "and 2 more" and the count is never 1.
QString fileList(const QStringList &files) {
    if (files.size() <= 4)
        return files.join(QStringLiteral(", "));
    return QStringList(files.mid(0, 3)).join(QStringLiteral(", ")) +
           QStringLiteral(" and %1 more").arg(files.size() - 3);
}

// "the console", the card or unit whose option names this device set (or a device the card holds by default,
// as a speech adapter holds its synthesizer), or the card the system holds in a slot by default.
QString ownerOfSet(const MissingSet &set, const cmdline::Command &command, const EmulatorFacts &facts,
                   const QString &systemDisplay) {
    // The machine's name is compared with the set to tell the console's own files from those of a
    // device. A file tried in a single set had no device set searched ahead of the machine's, so
    // it counts as the console's too.
    const QString machine = commandSystem(command);
    if (set.set == machine || set.tried.size() <= 1)
        return QStringLiteral("the console");
    // Starts with the missing set's device and grows by the devices that hold it, then by their
    // holders, while the loop below walks it. The nearest owner that the command names therefore
    // wins over one further out.
    QStringList devices{set.set};
    // Walks by index because the body appends to the list, which would invalidate iterators. Each
    // device enters only once, so the loop ends even if the defaults refer to each other in a
    // circle.
    for (int d = 0; d < devices.size(); ++d) {
        if (const cmdline::Piece *piece =
                pieceWithSlotOption(command, QString(), facts.deviceOptions.value(devices[d]))) {
            // A copy, as the origin may be rewritten below while the command's piece must stay as
            // it is.
            cmdline::PieceOrigin origin = piece->origin();
            if (origin.kind == cmdline::Origin::FloppyDrive)
                origin = {cmdline::Origin::Slot, 8, origin.detail}; // the controller's drives all carry the card
            return originName(origin, systemDisplay);
        }
        // slotDefaults leads from holder to held devices, so finding the holders means searching
        // all its values. For a missing synthesizer set this adds the speech adapter, whose own
        // option may then be found in the command.
        for (auto it = facts.slotDefaults.constBegin(); it != facts.slotDefaults.constEnd(); ++it)
            if (it.value().contains(devices[d]) && !devices.contains(it.key()))
                devices << it.key();
    }
    // Reached only when no piece of the command accounts for any device collected. These cards
    // come with the system itself, so they are named by card and slot; a device lacking either
    // name or a numbered slot is passed over.
    for (const QString &device : qAsConst(devices)) {
        const QString slot = facts.defaultSlots.value(device);
        const QString card = machine::cardOfWord(facts.deviceOptions.value(device));
        if (!slot.isEmpty() && !card.isEmpty() && !slotNumberText(slot).isEmpty())
            return QStringLiteral("the %1, which the system holds in slot %2").arg(card, slotNumberText(slot));
    }
    return QStringLiteral("a device of the machine");
}

// An empty path means the question to MAME brought no answer, and the sentence in explain() still
// needs something after its colon.
QString pathText(const QStringList &path) {
    return path.isEmpty() ? QStringLiteral("(MAME did not say)") : path.join(QStringLiteral("; "));
}

} // namespace

// An empty list gives an empty string and a single part comes back unchanged, so the "and" appears
// only between two or more.
QString joinedAnd(const QStringList &parts) {
    if (parts.size() <= 1)
        return parts.join(QString());
    // The QStringList wrapper keeps join() available where mid() returns a plain QList<QString>.
    return QStringList(parts.mid(0, parts.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           parts.last();
}

// Relies on the system directly following the program in the command. With the program alone the
// result is empty.
QString commandSystem(const cmdline::Command &command) {
    const QStringList args = command.arguments();
    return args.size() > 1 ? args[1] : QString();
}

// The results are noun phrases placed in the middle of sentences, after words such as "which" or
// "choose another for", so they start in lower case and carry no full stop.
QString originName(const cmdline::PieceOrigin &origin, const QString &systemDisplay) {
    const QString n = QString::number(origin.number);
    // There is no default branch, which lets a compiler warn when a new Origin is not handled
    // here. Layout, and a value outside the enumeration, reach the general phrase at the end.
    switch (origin.kind) {
    case cmdline::Origin::Program:
        return QStringLiteral("the emulator executable (Settings tab)");
    case cmdline::Origin::System:
        return QStringLiteral("the system \"%1\"").arg(systemDisplay);
    case cmdline::Origin::CartridgePort:
        return QStringLiteral("the cartridge port mode");
    case cmdline::Origin::Cartridge:
        return QStringLiteral("cartridge ") + n;
    case cmdline::Origin::Joystick:
        return QStringLiteral("the joystick port");
    case cmdline::Origin::BusMouse:
        return QStringLiteral("the mouse");
    case cmdline::Origin::Hexbus:
        // Number 0 stands for the drive unit as a whole, other numbers for a single drive in it.
        return origin.number == 0 ? QStringLiteral("the Hexbus floppy drive unit")
                                  : QStringLiteral("Hexbus floppy drive ") + n;
    case cmdline::Origin::ExpansionBox:
        return QStringLiteral("the Peripheral Expansion Box");
    case cmdline::Origin::Slot:
        return QStringLiteral("the %1 in slot %2").arg(origin.detail, n);
    case cmdline::Origin::PrintJob:
        return QStringLiteral("printing to a file");
    case cmdline::Origin::SerialBridge:
        return QStringLiteral("the serial bridge");
    case cmdline::Origin::FloppyDrive:
        return QStringLiteral("floppy drive ") + n;
    // The detail tells the controllers apart. Only "SCSI" and "IDE" are tested, so a disk with any
    // other detail is described as one of the Myarc HFDC; a new controller needs its own branch
    // before that.
    case cmdline::Origin::HardDisk:
        if (origin.detail == QLatin1String("SCSI"))
            return QStringLiteral("the hard disk on SCSI ID ") + n;
        if (origin.detail == QLatin1String("IDE"))
            return QStringLiteral("IDE hard disk ") + n;
        return QStringLiteral("hard disk %1 of the Myarc HFDC").arg(n);
    case cmdline::Origin::Window:
        return QStringLiteral("the window mode");
    case cmdline::Origin::Keyboard:
        return QStringLiteral("the keyboard mode");
    case cmdline::Origin::UiKey:
        return QStringLiteral("the UI key");
    case cmdline::Origin::Video:
        return QStringLiteral("the video option");
    case cmdline::Origin::Layout:
        break;
    }
    return QStringLiteral("the command line");
}

namespace {

// The lines in which MAME says why it stopped, each with the failure it shows.
struct FailureLine {
    FailureKind kind;
    // The numbers of the capture groups are a contract with the switch in readFailure(), which
    // reads them by position.
    QRegularExpression pattern;
};

// Expects a trimmed line, as the patterns are anchored at its start. The table is built once and
// lives to the program's end, so the returned pointer stays valid. The two ImageLoad patterns
// capture three and two groups, and readFailure() tells them apart by that count.
const FailureLine *failureLine(const QString &trimmed) {
    static const FailureLine lines[] = {
        {FailureKind::MissingFiles, QRegularExpression(QStringLiteral("^(\\S+) NOT FOUND \\(tried in ([^)]*)\\)"))},
        {FailureKind::UnknownSlotOption,
         QRegularExpression(QStringLiteral("^Unknown slot option '([^']*)' in slot '([^']*)'"))},
        {FailureKind::UnknownOption, QRegularExpression(QStringLiteral("^Error: unknown option: (\\S+)"))},
        {FailureKind::UnknownSystem, QRegularExpression(QStringLiteral("^Unknown system '([^']*)'"))},
        {FailureKind::NoDisplay, QRegularExpression(QStringLiteral("^Could not initialize SDL (.*)$"))},
        {FailureKind::ImageLoad,
         QRegularExpression(QStringLiteral("^Fatal error: Device (.+) load \\(-\\S+ (.*)\\) failed: (.*)$"))},
        // The TI cartridge port names no option: the file is the one it opened last.
        {FailureKind::ImageLoad, QRegularExpression(QStringLiteral("^Fatal error: Device (.+) load failed: (.*)$"))},
    };
    for (const FailureLine &line : lines)
        if (line.pattern.match(trimmed).hasMatch())
            return &line;
    return nullptr;
}

} // namespace

namespace {

// The images MAME opened and, when its log ends as a device starts, that device.
void readProgress(const QStringList &lines, Failure *f) {
    // The file name may contain spaces: the capture runs up to " with flags=".
    static const QRegularExpression opened(QStringLiteral("^\\S+: opened image file (.+) with flags="));
    static const QRegularExpression starting(QStringLiteral("^Starting (.+) '([^']*)'$"));
    QString last;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        const QRegularExpressionMatch m = opened.match(line);
        if (m.hasMatch())
            f->openedImages << m.captured(1);
        // Remembers the last line that says something. The rescheduling note is skipped because it
        // follows a "Starting" line and would otherwise hide the device.
        if (!line.isEmpty() && line != QLatin1String("(missing dependencies; rescheduling)"))
            last = line;
    }
    // Only the final line is tested: a "Starting" line with further output after it shows that
    // MAME got past that device. "Starting Texas Instruments TMS9900 ':maincpu'" yields the
    // description and the tag ":maincpu".
    const QRegularExpressionMatch m = starting.match(last);
    if (m.hasMatch()) {
        f->startingDevice = m.captured(1);
        f->startingTag = m.captured(2);
    }
}

// Where a device of MAME's tag sits, in the form's words.
QString placeOfTag(const QString &tag, const cmdline::Command &command, const QString &systemDisplay) {
    if (tag.startsWith(QLatin1String(":gromport")))
        return QStringLiteral("in the cartridge port");
    // Cuts the tag down to its slot: ":ioport:peb:slot8:hfdc" gives "ioport:peb:slot8", and the
    // piece whose first argument is "-ioport:peb:slot8" names the card. A tag deeper inside the
    // card thus leads to the same piece.
    static const QRegularExpression slot(QStringLiteral("^:(\\S*peb:slot\\d+)"));
    const QRegularExpressionMatch m = slot.match(tag);
    if (m.hasMatch())
        for (const cmdline::Piece &piece : command.pieces())
            if (piece.arguments().value(0) == QLatin1Char('-') + m.captured(1))
                return QStringLiteral("of ") + originName(piece.origin(), systemDisplay);
    return QStringLiteral("of the console");
}

} // namespace

bool isFailureLine(const QString &line) {
    return failureLine(line.trimmed()) != nullptr;
}

// The exit decides before the log does: a signal or a zero status returns early, whatever failure
// lines the log holds. Any other status starts as Other and is narrowed by the lines recognised.
Failure readFailure(const host::ProcessEnd &end, const QByteArray &log) {
    Failure f;
    f.status = end.exitCode;
    const QStringList lines = QString::fromLocal8Bit(log).split(QLatin1Char('\n'));
    // Splitting a log that ends in a newline leaves an empty last element, hence the extra 1. With
    // 100 such lines there are 101 elements, and i starts at 88, which covers the last 12 lines.
    // qMax keeps a short log from starting below 0.
    for (int i = qMax(0, lines.size() - lastLineCount - 1); i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            f.lastLines << lines[i];
    // Must come before the return for a signal, since crashText() builds its account from these
    // fields.
    readProgress(lines, &f);
    if (end.signalled) {
        f.kind = FailureKind::Signal;
        return f;
    }
    if (end.exitCode == 0)
        return f;
    f.kind = FailureKind::Other;

    // Maps a set's name to its position in f.missing, which keeps the sets in log order while each
    // lookup stays quick.
    QHash<QString, int> setIndex; // a log may name thousands of sets
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        const FailureLine *said = failureLine(line);
        if (!said)
            continue;
        const QRegularExpressionMatch m = said->pattern.match(line);
        switch (said->kind) {
        case FailureKind::MissingFiles: {
            const QStringList tried = m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (tried.isEmpty())
                continue; // names no set to put the file in
            // Files are grouped by the first set tried. "a.bin NOT FOUND (tried in ti99_hfdc
            // ti99_4a)" goes under ti99_hfdc, and later files of that set join the same entry,
            // which keeps the tried list of its first line.
            const QString set = tried.first();
            auto known = setIndex.constFind(set);
            if (known == setIndex.constEnd()) {
                // The size is taken before the append, so it is the index the new entry is about
                // to get.
                known = setIndex.insert(set, f.missing.size());
                f.missing.append(MissingSet{set, tried, {}});
            }
            f.missing[*known].files << m.captured(1);
            break;
        }
        case FailureKind::UnknownSlotOption:
            f.slotOption = m.captured(1);
            f.slot = m.captured(2);
            break;
        case FailureKind::UnknownOption:
            f.option = m.captured(1);
            break;
        case FailureKind::UnknownSystem:
            f.system = m.captured(1);
            break;
        case FailureKind::NoDisplay:
            f.displayReason = m.captured(1).trimmed();
            break;
        case FailureKind::ImageLoad:
            f.device = m.captured(1);
            // Three groups mean the line named the file itself; the pattern with two has only the
            // device and the reason.
            if (m.lastCapturedIndex() == 3) {
                f.file = m.captured(2);
                f.imageReason = m.captured(3);
            } else {
                // With no image opened the index is -1, for which value() returns an empty string
                // instead of failing.
                f.file = f.openedImages.value(f.openedImages.size() - 1);
                f.imageReason = m.captured(2);
            }
            break;
        default:
            break;
        }
        // The last recognised line sets the kind. Missing files add up over the lines, while the
        // single fields, such as option or device, keep the latest value. A missing-file line
        // without any set skips this through its continue.
        f.kind = said->kind;
    }
    return f;
}

namespace {

// What the log shows of where MAME crashed, in the form's terms: the device it was starting, the images it had
// opened, and a cartridge file among them that it cannot load.
QString crashText(const Failure &failure, const cmdline::Command &command, const QString &systemDisplay,
                  const EmulatorFacts &facts, QString *shortReason) {
    // Each part begins with a space because the result is appended to the signal sentence of
    // explain().
    QString text;
    if (!failure.startingDevice.isEmpty())
        text +=
            QStringLiteral(" It crashed while starting the %1 before the machine ran: the log ends as it starts "
                           "the %2 %3.")
                .arg(systemDisplay, failure.startingDevice, placeOfTag(failure.startingTag, command, systemDisplay));
    QStringList opened;
    QString unreadable;
    for (const QString &file : failure.openedImages) {
        // An image that is not an argument of the command has no place in the form to name, so it
        // is left out.
        const cmdline::Piece *piece = pieceWithArgument(command, file);
        if (!piece)
            continue;
        const QString part = originName(piece->origin(), systemDisplay);
        opened << QStringLiteral("%1 (%2)").arg(part, file);
        const QString reason = facts.unreadableCartridges.value(file);
        // Only the first unreadable cartridge is told. It also replaces the short reason the
        // caller has already set, as it says more than the signal number.
        if (!reason.isEmpty() && unreadable.isEmpty()) {
            unreadable = QStringLiteral("\n\nThe file of %1, %2, is no cartridge MAME can load: %3. This MAME can "
                                        "crash on such a file; choose another for %1.")
                             .arg(part, file, reason);
            *shortReason = QStringLiteral("crashed on the file of ") + part;
        }
    }
    if (!opened.isEmpty())
        text += QStringLiteral(" It had opened the images of %1.").arg(joinedAnd(opened));
    // The cartridge advice opens a new paragraph, so it has to follow the sentences about the
    // device and the images.
    return text + unreadable;
}

} // namespace

Explanation explain(const Failure &failure, const cmdline::Command &command, const QString &systemDisplay,
                    const EmulatorFacts &facts) {
    Explanation e;
    // Joined with + to texts whose arg() calls are already done, so a "%1" inside the display name
    // is never taken for a placeholder.
    const QString cannot = QStringLiteral("MAME cannot start the %1: ").arg(systemDisplay);
    const QString mameName =
        facts.version.isEmpty() ? QStringLiteral("This MAME") : QStringLiteral("This MAME ") + facts.version;
    switch (failure.kind) {
    case FailureKind::None:
        e.shortReason = QStringLiteral("ended normally");
        return e;
    case FailureKind::MissingFiles: {
        QStringList parts;
        // Each name costs a search through the command and the defaults, so the limit bounds the
        // work as well as the box's length.
        for (const MissingSet &set : failure.missing.mid(0, missingSetsNamed))
            parts << QStringLiteral("%1 (set %2: %3)")
                         .arg(ownerOfSet(set, command, facts, systemDisplay), set.set, fileList(set.files));
        // "the ROM files of the console (...) and of the card (...)"
        for (int i = 1; i < parts.size(); ++i)
            parts[i] = QStringLiteral("of ") + parts[i];
        // With 20 missing sets, eight are named and the list ends in "and of 12 more sets". Added
        // after the loop above, this part brings its own "of".
        if (failure.missing.size() > missingSetsNamed)
            parts << QStringLiteral("of %1 more sets").arg(failure.missing.size() - missingSetsNamed);
        e.text = cannot + QStringLiteral("the ROM files of ") + joinedAnd(parts) +
                 QStringLiteral(" are missing. MAME looks for them in: ") + pathText(facts.romPath) +
                 QStringLiteral(".\n\nPut each set there, as a .zip file or a folder named after the set, or ") +
                 (facts.urlIndex ? QStringLiteral("install them on the Install tab")
                                 : QStringLiteral("add your ROM files with ROM Sets...")) +
                 QStringLiteral("; then launch again.");
        e.shortReason = QStringLiteral("ROM files missing");
        break;
    }
    case FailureKind::UnknownSlotOption: {
        // Here the slot is known from the log, so only the piece that fills that very connector
        // matches, even if the same card name is given elsewhere.
        const cmdline::Piece *piece = pieceWithSlotOption(command, failure.slot, failure.slotOption);
        const QString slotNumber = slotNumberText(failure.slot);
        QString what = piece ? originName(piece->origin(), systemDisplay)
                             : QStringLiteral("the card '%1' in slot %2").arg(failure.slotOption, slotNumber);
        QStringList offers;
        // The pair holds name, then description; the text puts the description first and the
        // option name in brackets.
        for (const auto &offer : facts.slotOffers)
            offers << QStringLiteral("%1 (%2)").arg(offer.second, offer.first);
        e.text = cannot + QStringLiteral("%1 has no card '%2' for slot %3 of the %4, which %5 asks for.")
                              .arg(mameName, failure.slotOption, slotNumber, systemDisplay, what);
        if (!offers.isEmpty())
            e.text += QStringLiteral("\n\nIn that slot it offers: ") + offers.join(QStringLiteral(", ")) +
                      QStringLiteral(".");
        e.text += QStringLiteral("\n\nChoose another card for slot %1, or use a MAME release that has this card.")
                      .arg(slotNumber);
        e.shortReason = QStringLiteral("no card '%1' for slot %2").arg(failure.slotOption, slotNumber);
        break;
    }
    case FailureKind::UnknownOption: {
        // The option from the log includes its dash, as the command's argument does, so the two
        // compare equal.
        const cmdline::Piece *piece = pieceWithArgument(command, failure.option);
        e.text = cannot + QStringLiteral("%1 does not know the option %2").arg(mameName, failure.option);
        e.text += piece ? QStringLiteral(", which %1 adds.").arg(originName(piece->origin(), systemDisplay))
                        : QStringLiteral(".");
        e.text += QStringLiteral("\n\nChange that part of the form, or use a MAME release that knows the option.");
        e.shortReason = QStringLiteral("unknown option ") + failure.option;
        break;
    }
    case FailureKind::UnknownSystem:
        e.text = cannot + QStringLiteral("%1 has no system '%2'.\n\nUse a MAME release that has it, or check the "
                                         "emulator executable on the Settings tab.")
                              .arg(mameName, failure.system);
        e.shortReason = QStringLiteral("no system '%1'").arg(failure.system);
        break;
    case FailureKind::ImageLoad: {
        // When the file is not found among the arguments, which includes an empty file name,
        // MAME's own device description stands in for the drive.
        const cmdline::Piece *piece = pieceWithArgument(command, failure.file);
        const QString drive = piece ? originName(piece->origin(), systemDisplay) : failure.device;
        e.text = cannot + QStringLiteral("MAME could not load the image %1 in %2: %3.\n\nChoose another image for "
                                         "%2, or check that the file exists and is readable.")
                              .arg(failure.file, drive, failure.imageReason);
        const QString reason = facts.unreadableCartridges.value(failure.file);
        if (!reason.isEmpty())
            e.text += QStringLiteral(" The file is no cartridge MAME can load: %1.").arg(reason);
        e.shortReason = QStringLiteral("cannot load the image in ") + drive;
        break;
    }
    case FailureKind::NoDisplay:
        e.text = cannot +
                 QStringLiteral("it found no display to open its window on (SDL: %1).\n\nStart Brambix in a "
                                "desktop session, where DISPLAY or WAYLAND_DISPLAY is set, or set "
                                "SDL_VIDEODRIVER to the video driver of your display; then launch again.")
                     .arg(failure.displayReason.isEmpty() ? QStringLiteral("no video device") : failure.displayReason);
        e.shortReason = QStringLiteral("no display for its window");
        break;
    case FailureKind::Signal: {
        // strsignal() may return a buffer that a later call overwrites, so the name is converted
        // to a QString at once and the pointer is not kept. For this kind, status holds the
        // signal's number.
        const char *name = strsignal(failure.status);
        e.text = QStringLiteral("MAME stopped on signal %1 (%2).")
                     .arg(QString::number(failure.status), QString::fromLocal8Bit(name));
        e.shortReason = QStringLiteral("stopped on signal %1").arg(failure.status);
        // The short reason has to be set before this call, which may replace it.
        e.text += crashText(failure, command, systemDisplay, facts, &e.shortReason);
        break;
    }
    case FailureKind::Other:
        e.text = QStringLiteral("MAME ended with status %1.").arg(failure.status);
        e.shortReason = QStringLiteral("status %1").arg(failure.status);
        break;
    }
    // The other kinds explain themselves in their text; these two have no recognised cause, so the
    // user sees the log's last lines in the box.
    if ((failure.kind == FailureKind::Signal || failure.kind == FailureKind::Other) && !failure.lastLines.isEmpty())
        e.text += QStringLiteral(" The end of its log:\n\n") + failure.lastLines.join(QLatin1Char('\n'));
    // Built last, once the text is complete. A normal end has returned earlier and leaves the
    // details empty.
    e.details = e.text + QStringLiteral("\n\nCommand: ") + command.line() + QStringLiteral("\n\nEnd of the log:\n") +
                failure.lastLines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return e;
}

// Below ten seconds one decimal is shown, so 400 gives "0.4 s". From there on whole units are used
// and the remainder is dropped: 12999 gives "12 s".
QString durationText(qint64 msecs) {
    if (msecs < 10000)
        return QStringLiteral("%1 s").arg(QString::number(msecs / 1000.0, 'f', 1));
    const qint64 s = msecs / 1000;
    if (s < 60)
        return QStringLiteral("%1 s").arg(s);
    if (s < 3600)
        return QStringLiteral("%1 min %2 s").arg(QString::number(s / 60), QString::number(s % 60));
    // Seconds no longer count here: 3725 s is 1 h with 125 s left, shown as "1 h 2 min".
    return QStringLiteral("%1 h %2 min").arg(QString::number(s / 3600), QString::number((s % 3600) / 60));
}

} // namespace launch
