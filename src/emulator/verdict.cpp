#include "emulator/verdict.h"

#include "emulator/mame.h"
#include "emulator/preflight.h"
#include "launch/general_options.h"
#include "launch/outcome.h"
#include "machine/catalogue.h"
#include "media/disk_images.h"
#include "media/software_list.h"
#include "roms/catalog.h"

#include <QDir>

#include <algorithm>

namespace emulator {

namespace {

Finding::Kind kindOf(media::MediaProblem::Kind kind) {
    switch (kind) {
    case media::MediaProblem::Kind::Missing:
        return Finding::Kind::ImageMissing;
    case media::MediaProblem::Kind::NotFile:
        return Finding::Kind::ImageNotFile;
    case media::MediaProblem::Kind::SharedImage:
        return Finding::Kind::SharedImage;
    case media::MediaProblem::Kind::Unfit:
        return Finding::Kind::DriveTooSmall;
    case media::MediaProblem::Kind::TooDense:
        return Finding::Kind::TooDense;
    case media::MediaProblem::Kind::NotChd:
        return Finding::Kind::NotChd;
    case media::MediaProblem::Kind::NoFolder:
        return Finding::Kind::NoFolder;
    case media::MediaProblem::Kind::NotCartridge:
        return Finding::Kind::NotCartridge;
    }
    return Finding::Kind::ImageMissing;
}

// The arguments that decide what the system's slots offer: the driver with the expansion box, whatever cards
// are chosen.
QStringList offerArguments(const cmdline::Command &command) {
    QStringList arguments{command.arguments().value(1)};
    for (const cmdline::Piece &piece : command.pieces())
        if (piece.origin().kind == cmdline::Origin::ExpansionBox)
            arguments << piece.arguments();
    return arguments;
}

// The arguments that decide which floppy drives there are: the offers' own, with the controller card and the
// Hexbus unit, without drive types or images.
QStringList floppyArguments(const cmdline::Command &command) {
    QStringList arguments = offerArguments(command);
    for (const cmdline::Piece &piece : command.pieces()) {
        const cmdline::Origin kind = piece.origin().kind;
        const QStringList words = piece.arguments();
        if ((kind == cmdline::Origin::FloppyDrive || kind == cmdline::Origin::Hexbus) && words.size() >= 2 &&
            !arguments.contains(words[0]))
            arguments << words.mid(0, 2); // "-ioport:peb:slot8 hfdc", "-hexbus hx5102"
    }
    return arguments;
}

// The questions about the hard disk controllers of the system: its slots with the controllers in them, the
// IDE card beside the HFDC and the SCSI card alone, each by the name `offers` gives it, then the media of the
// first.
QList<Mame::Question> hardDiskQuestions(Mame &mame, const launch::Configuration &form, const QStringList &arguments,
                                        const machine::EmulatorOffers &offers) {
    const auto plugged = [&](int slot, const QString &card) {
        const machine::SlotOption option = machine::cardOption(form.srom, slot, card, offers);
        return option.word.isEmpty() ? QStringList() : QStringList{option.connector, option.word};
    };
    const QStringList ide = plugged(7, machine::ideCard) + plugged(8, machine::hfdcCard);
    const QStringList scsi = plugged(7, machine::scsiCard);
    QList<Mame::Question> questions;
    for (const QStringList &cards : {ide, scsi})
        if (!cards.isEmpty())
            questions << mame.listingQuestion(arguments + cards + QStringList{QStringLiteral("-listslots")});
    if (!questions.isEmpty()) {
        QStringList media = questions.first().arguments;
        media.last() = QStringLiteral("-listmedia");
        questions << mame.listingQuestion(media);
    }
    return questions;
}

// The sub-slots of the hard disk controllers this MAME offers the system, and the name it numbers hard disk
// media by, from the answers to hardDiskQuestions.
void learnHardDiskNames(Mame &mame, const launch::Configuration &form, const QStringList &arguments,
                        machine::EmulatorOffers &offers) {
    const QList<Mame::Question> questions = hardDiskQuestions(mame, form, arguments, offers);
    if (questions.isEmpty())
        return;
    // Those asked with the table's names are answered already, unless this MAME names a controller otherwise.
    mame.askTogether(questions);
    for (const Mame::Question &question : questions) {
        const QStringList asked = question.arguments.mid(0, question.arguments.size() - 1);
        if (question.arguments.last() == QLatin1String("-listmedia")) {
            offers.hardDiskMedium = mame.hardDiskMedium(asked);
            continue;
        }
        const SlotOffers answered = mame.slotOffers(asked);
        for (auto it = answered.constBegin(); it != answered.constEnd(); ++it) {
            if (offers.slotOptions.contains(it.key()))
                continue;
            for (const SlotOption &option : it.value())
                offers.slotOptions[it.key()] << option.name;
        }
    }
}

machine::EmulatorOffers offersOf(Mame &mame, const launch::Configuration &form) {
    const machine::System *system = machine::systemByDisplay(form.general.system);
    if (!system)
        return {};
    const QStringList arguments = offerArguments(launch::buildCommand(form).command);
    // The hard disk questions go with the first ones by the table's names: a release that names the
    // controllers so answers everything in one round of runs.
    machine::EmulatorOffers offers = learnOffers(mame, arguments, system->hasBootRom,
                                                 hardDiskQuestions(mame, form, arguments, machine::EmulatorOffers()));
    if (offers.learned())
        learnHardDiskNames(mame, form, arguments, offers);
    return offers;
}

// The cartridges the command names by their software-list names: each in the installed MAME's list, with its
// set where MAME looks for it (as the Software List shows it).
QList<const cmdline::Piece *> listedCartridges(const cmdline::Command &command) {
    QList<const cmdline::Piece *> named;
    for (const cmdline::Piece &piece : command.pieces()) {
        const QString value = piece.arguments().value(1);
        if (piece.origin().kind == cmdline::Origin::Cartridge && !value.isEmpty() && launch::isSoftwareListName(value))
            named << &piece;
    }
    return named;
}

QList<Finding> cartridgeFindings(Mame &mame, const cmdline::Command &command) {
    QList<Finding> findings;
    const QList<const cmdline::Piece *> named = listedCartridges(command);
    if (named.isEmpty())
        return findings;
    const SearchPaths paths = mame.searchPaths();
    const QString file = media::softwareListFile(paths.hashPath, media::cartridgeList);
    // Without the list MAME cannot find the cartridge either; its own answer at the start says so.
    if (file.isEmpty())
        return findings;
    const std::shared_ptr<const media::SoftwareList> list = media::softwareList(file);
    if (!list->error.isEmpty())
        return findings;
    const QString romPath =
        paths.romPath.isEmpty() ? QStringLiteral("(none)") : paths.romPath.join(QStringLiteral("; "));
    for (const cmdline::Piece *piece : qAsConst(named)) {
        const QString name = piece->arguments().value(1);
        const QString row = launch::originName(piece->origin(), QString());
        const auto entry = std::find_if(list->entries.begin(), list->entries.end(),
                                        [&](const media::Software &s) { return s.name == name; });
        if (entry == list->entries.end()) {
            findings << Finding{QStringLiteral("MAME's software list %1 (%2) has no cartridge '%3', which %4 asks for.")
                                    .arg(media::cartridgeList, QDir::toNativeSeparators(file), name, row),
                                Finding::Kind::CartridgeNotListed};
            continue;
        }
        if (!media::romSetPresent(paths.romPath, media::cartridgeList, name))
            findings << Finding{QStringLiteral("The ROM set '%1/%2' of %3 (%4) is missing: MAME looks for it in %5.")
                                    .arg(media::cartridgeList, name, row, entry->description, romPath),
                                Finding::Kind::CartridgeSetMissing};
    }
    return findings;
}

} // namespace

bool Verdict::stops() const {
    return std::any_of(findings.begin(), findings.end(), [](const Finding &f) { return f.stops(); });
}

bool Verdict::asksBeforeLaunch() const {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding &f) { return f.kind != Finding::Kind::NotAsked; });
}

bool Verdict::lacksRomSets() const {
    return std::any_of(findings.begin(), findings.end(), [](const Finding &f) {
        return f.kind == Finding::Kind::RomSetMissing || f.kind == Finding::Kind::RomFilesMissing ||
               f.kind == Finding::Kind::CartridgeSetMissing;
    });
}

QString Verdict::text() const {
    QStringList texts;
    for (const Finding &finding : findings)
        texts << finding.text;
    return texts.join(QStringLiteral("\n\n"));
}

namespace {

// What one -listmedia question about the form's command gives, asked with the arguments `of` picks from it.
QStringList mediaExtensionsOf(host::Processes &processes, const CheckRequest &request,
                              QStringList (Mame::*ask)(const QStringList &),
                              QStringList (*of)(const cmdline::Command &)) {
    if (request.executable.trimmed().isEmpty())
        return {};
    const launch::BuiltCommand built = launch::buildCommand(request.form);
    if (built.command.arguments().size() < 2)
        return {};
    Mame mame(processes, request.executable, request.folder, request.cacheFolder);
    return (mame.*ask)(of(built.command));
}

} // namespace

QStringList learnFloppyExtensions(host::Processes &processes, const CheckRequest &request) {
    return mediaExtensionsOf(processes, request, &Mame::floppyExtensions, &floppyArguments);
}

QStringList learnCartridgeExtensions(host::Processes &processes, const CheckRequest &request) {
    return mediaExtensionsOf(processes, request, &Mame::cartridgeExtensions, &offerArguments);
}

machine::EmulatorOffers learnFormOffers(host::Processes &processes, const CheckRequest &request) {
    if (request.executable.trimmed().isEmpty())
        return {};
    Mame mame(processes, request.executable, request.folder, request.cacheFolder);
    return offersOf(mame, request.form);
}

// The command with the names this MAME gives the cards; `form` gets the offers.
CheckResult builtWithOffers(Mame &mame, const CheckRequest &request, launch::Configuration &form) {
    CheckResult result;
    form = request.form;
    // Without an executable nothing is offered: the form's own names go into the command.
    form.offers = request.executable.trimmed().isEmpty() ? machine::EmulatorOffers() : offersOf(mame, form);
    result.offers = form.offers;
    result.built = launch::buildCommand(form);
    return result;
}

NeededSets neededRomSets(Mame &mame, const CheckRequest &request) {
    NeededSets needed;
    launch::Configuration form;
    const cmdline::Command command = builtWithOffers(mame, request, form).built.command;
    const Facts facts = gatherFacts(mame, command);
    needed.romPath = facts.romPath;
    // An audit without a verdict leaves the sets to be read from the ROM path all the same.
    needed.error = !facts.error.isEmpty() || facts.systemKnown
                       ? facts.error
                       : QStringLiteral("it has no system '%1'").arg(launch::commandSystem(command));
    needed.sets = auditedSets(command, facts, request.form.general.system);
    for (const cmdline::Piece *piece : listedCartridges(command))
        needed.sets << SetOwner{roms::softwareSetName(media::cartridgeList, piece->arguments().value(1)),
                                launch::originName(piece->origin(), QString())};
    return needed;
}

CheckResult checkConfiguration(host::Processes &processes, const CheckRequest &request) {
    Mame mame(processes, request.executable, request.folder, request.cacheFolder);
    launch::Configuration form;
    CheckResult result = builtWithOffers(mame, request, form);
    const cmdline::Command &command = result.built.command;

    QList<Finding> &findings = result.verdict.findings;
    for (const media::MediaProblem &problem : media::mediaProblems(form))
        findings << Finding{problem.text, kindOf(problem.kind)};
    // A card this MAME lacks is not in the command, so MAME cannot refuse it: it is told here.
    if (!result.built.leftOut.isEmpty())
        findings << Finding{QStringLiteral("The command leaves out what this MAME lacks: %1.")
                                .arg(launch::leftOutText(result.built.leftOut, form.offers.version)),
                            Finding::Kind::CardLeftOut};

    const Facts facts = gatherFacts(mame, command);
    findings << preflight(command, facts, form.general.system);
    if (facts.error.isEmpty() && facts.systemKnown)
        findings << cartridgeFindings(mame, command);
    return result;
}

} // namespace emulator
