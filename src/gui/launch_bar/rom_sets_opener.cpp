/*
 * Works out which ROM sets the chosen configuration needs and shows them with their status in a
 * dialog. open() takes the request from the form, lets listSets() question MAME and read the ROM
 * folders as background work, and builds the dialog in the function that work returns. When no
 * folder of the ROM path takes files, offerRomFolder() writes a chosen folder into an ini file and
 * asks MAME for its search paths again. In both cases the request is copied into the background
 * work, and widgets are touched only in the returned function.
 */
#include "gui/launch_bar/rom_sets_opener.h"

#include "emulator/mame.h"
#include "emulator/rom_catalog.h"
#include "emulator/verdict.h"
#include "gui/dialogs/rom_sets_dialog.h"
#include "gui/shared/form_places.h"
#include "launch/builder.h"
#include "roms/mame_ini.h"
#include "ui_brambix.h"

#include <QComboBox>
#include <QDir>
#include <QMainWindow>

#include <algorithm>
#include <memory>

namespace gui {

namespace {

using Icon = Dialogs::Icon;

// Whether MAME needs any file for the set: a card without ROMs has nothing to show.
bool needsFiles(const roms::RomCatalog &catalog, const QString &name) {
    // Decides in three steps: an unknown set counts as needing files so that it still gets a row,
    // then the set's own ROMs are looked at, then those of its devices.
    const roms::RomSet *set = catalog.find(name);
    if (!set)
        return true; // unknown: told as such
    const auto any = [](const roms::RomSet &s) {
        return std::any_of(s.roms.begin(), s.roms.end(), [](const roms::RomEntry &rom) { return rom.needed(); });
    };
    if (any(*set))
        return true;
    // A set with no needed ROM of its own still counts when one of its devices has one. A device
    // the catalog lacks adds nothing here, unlike an unknown set above.
    return std::any_of(set->deviceRefs.begin(), set->deviceRefs.end(), [&](const QString &device) {
        const roms::RomSet *d = catalog.find(device);
        return d && any(*d);
    });
}

// What the background work hands to the window. A null catalog marks failure, and error then holds
// the reason; the paths may be filled even so.
struct Listing {
    std::shared_ptr<const roms::RomCatalog> catalog;
    QStringList romPath, iniPath;
    QVector<NeededSet> sets;
    QString error;
};

// The needed sets and their statuses; runs MAME and reads the ROM folders.
Listing listSets(host::Processes &processes, const emulator::CheckRequest &request) {
    Listing listing;
    emulator::Mame mame(processes, request.executable, request.folder, request.cacheFolder);
    const emulator::NeededSets needed = emulator::neededRomSets(mame, request);
    listing.romPath = needed.romPath;
    listing.iniPath = mame.searchPaths().iniPath;
    listing.error = needed.error;
    // Leaves the catalog null, which open() takes as the sign to show the error instead of the
    // dialog.
    if (!listing.error.isEmpty())
        return listing;
    std::optional<roms::RomCatalog> catalog = emulator::romCatalog(mame, &listing.error);
    if (!catalog)
        return listing;
    listing.catalog = std::make_shared<const roms::RomCatalog>(std::move(*catalog));
    roms::RomFolders folders(listing.romPath);
    for (const emulator::SetOwner &set : needed.sets)
        if (needsFiles(*listing.catalog, set.set))
            listing.sets << NeededSet{set.set, set.owner, roms::setStatus(*listing.catalog, set.set, folders)};
    return listing;
}

} // namespace

RomSetsOpener::RomSetsOpener(FormParts &parts) : FormTab(parts) {}

void RomSetsOpener::open() {
    if (!systemChosen(true) || !emulatorSet(QStringLiteral("Could not list the ROM sets")))
        return;
    // The form is read here, before the work starts, so the work has its own copy and later edits
    // to the form don't reach it.
    const emulator::CheckRequest request = checkRequest();
    host::Processes *processes = m_services.processes;
    askEmulator([this, processes, request]() -> std::function<void()> {
        auto listing = std::make_shared<const Listing>(listSets(*processes, request));
        return [this, listing] {
            if (!listing->catalog) {
                m_services.dialogs->tell(m_window, Icon::Warning, QStringLiteral("Error!"),
                                         QStringLiteral("Could not ask MAME for the ROM sets: %1").arg(listing->error));
                return;
            }
            // Closing deletes the dialog and empties the QPointer, so this meets either a dialog
            // that is still there or null, which delete ignores.
            delete m_dialog; // one dialog, on the form as it is now
            m_dialog = new RomSetsDialog(listing->catalog, listing->romPath, listing->sets, chooser, m_window);
            m_dialog->setAttribute(Qt::WA_DeleteOnClose);
            // iniPath is copied in because the callback outlives this listing.
            m_dialog->setFolderOffer([this, iniPath = listing->iniPath](QWidget *parent, const QString &problem,
                                                                        const QStringList &romPath) {
                return offerRomFolder(parent, problem, romPath, iniPath);
            });
            m_dialog->resize(900, 600);
            m_dialog->show();
        };
    });
}

// Returns the folder as soon as the ini is written; the dialog gets the new ROM path later,
// through useRomPath(), when MAME has answered.
QString RomSetsOpener::offerRomFolder(QWidget *parent, const QString &problem, const QStringList &romPath,
                                      const QStringList &iniPath) {
    Dialogs &dialogs = *m_services.dialogs;
    // The folder goes where this MAME reads its settings, not where another MAME would.
    const roms::IniTarget ini = roms::iniToEdit(iniPath);
    if (ini.file.isEmpty()) {
        dialogs.tell(parent, Icon::Warning, QStringLiteral("Error!"),
                     QStringLiteral("No folder of MAME's ROM path takes files: %1\n\nNo ROM folder can be added "
                                    "either: %2")
                         .arg(problem, ini.problem));
        return {};
    }
    const int choice =
        dialogs.choose(parent, Icon::Question, QStringLiteral("ROM Sets"),
                       QStringLiteral("No folder of MAME's ROM path takes files: %1\n\nChoose a folder for ROM files "
                                      "and add it to the ROM path in %2?")
                           .arg(problem, QDir::toNativeSeparators(ini.file)),
                       {QStringLiteral("Choose Folder..."), QStringLiteral("Cancel")}, 0, 1);
    if (choice != 0)
        return {};
    const QString start = inForce().mmdir.isEmpty() ? QDir::homePath() : inForce().mmdir;
    const QString chosen = dialogs.getExistingDirectory(parent, QStringLiteral("ROM Folder"), start);
    if (chosen.isEmpty())
        return {};
    QString error;
    if (!roms::addRomFolderToIni(ini.file, chosen, romPath, &error, ini.startFrom)) {
        dialogs.tell(parent, Icon::Warning, QStringLiteral("Error!"),
                     QStringLiteral("Could not add %1 to the ROM path in %2: %3")
                         .arg(QDir::toNativeSeparators(chosen), QDir::toNativeSeparators(ini.file), error));
        return {};
    }
    // What counts is the ROM path MAME reads now: asked again, the dialog shows that one.
    const emulator::CheckRequest request = checkRequest();
    host::Processes *processes = m_services.processes;
    askEmulator([this, processes, request, chosen, file = ini.file]() -> std::function<void()> {
        emulator::Mame mame(*processes, request.executable, request.folder, request.cacheFolder);
        const emulator::SearchPaths paths = mame.searchPaths();
        const QString error = mame.error();
        return [this, paths, error, chosen, file] {
            // The dialog may have been closed while MAME was asked; the QPointer is then null and
            // the answer is dropped. The last argument is the ini's path on success and MAME's
            // error text otherwise.
            if (m_dialog)
                m_dialog->useRomPath(paths.romPath, chosen, error.isEmpty() ? file : error);
        };
    });
    return chosen;
}

} // namespace gui
