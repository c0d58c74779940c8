/*
 * Picks the kind of shortcut from the platform identifier and reports the outcome as a
 * ShortcutResult. On macOS it writes a launch script into the program folder and needs no desktop;
 * on the other supported platforms it finds the desktop folder first and then fills and saves a
 * link object through makeShortcut. An early return on each failure carries the reason to the
 * caller.
 */
#include "shortcut/shortcut.h"

namespace shortcut {
namespace {

const char *const kTitle = "Brambixv4";
const char *const kComment = "Desktop file to start Brambixv4";

// The folder as one word for the shell: unchanged when it holds only harmless characters, otherwise in
// single quotes, so that blanks, "$" or ";" in a folder name never change what the script runs.
std::string shellWord(const std::string &text) {
    const std::string safe = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+,:@%";
    // Empty text is quoted too, since without the quotes the word would disappear from the
    // command.
    if (!text.empty() && text.find_first_not_of(safe) == std::string::npos)
        return text;
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so each one closes the string, adds
    // an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ShortcutResult made(const std::string &path) {
    ShortcutResult result;
    result.outcome = ShortcutResult::Outcome::Made;
    result.path = path;
    return result;
}

ShortcutResult failed(ShortcutResult::Outcome outcome, const std::string &error) {
    ShortcutResult result;
    result.outcome = outcome;
    result.error = error;
    return result;
}

// A template because path() is not part of ShortcutApi. The setters must come before save, which
// writes the values held at that moment.
template <class Link>
ShortcutResult makeShortcut(const std::string &desktop, const std::string &programFolder, const std::string &executable,
                            bool withIcon) {
    Link link(desktop, kTitle, executable);
    link.setTitle(kTitle);
    link.setWorkingDirectory(programFolder);
    link.setComment(kComment);
    if (withIcon)
        link.setIcon(programFolder + "/images/bx1.png");
    std::string error;
    if (!link.save(&error))
        return failed(ShortcutResult::Outcome::Failed, error);
    return made(link.path());
}

} // namespace

ShortcutResult desktopshortcut(const std::string &programFolder, const std::string &myos) {
    if (myos == "macos") {
        const std::string script = programFolder + "/bxlaunch.sh";
        std::string error;
        // The script changes to the program folder first because it starts the program by a
        // relative path.
        if (!writeFileAtomically(script, "#!/bin/bash\ncd " + shellWord(programFolder) + "\n./brambix", &error))
            return failed(ShortcutResult::Outcome::Failed, error);
        return made(script);
    }
    // Tested before the desktop lookup, so an unknown identifier gives Unsupported even where no
    // desktop exists.
    if (myos != "Windows" && myos != "Linux" && myos != "rpi")
        return failed(ShortcutResult::Outcome::Unsupported, "no desktop shortcut is made on this platform");
    const std::optional<std::string> desktop = getDesktopPath();
    if (!desktop)
        return failed(ShortcutResult::Outcome::NoDesktop, "no desktop folder was found");
    if (myos == "Windows")
        return makeShortcut<WindowsShortcut>(*desktop, programFolder, programFolder + "/brambix.exe", false);
    return makeShortcut<LinuxShortcut>(*desktop, programFolder, programFolder + "/brambix", true);
}

} // namespace shortcut
