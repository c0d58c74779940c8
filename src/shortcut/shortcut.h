#pragma once

// Desktop shortcuts for the program: a desktop entry file on Linux, a shell link on Windows, a launch
// script on macOS. Plain C++ without Qt, so the Windows variant can be compiled for Windows on its own.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shortcut {

// What every shortcut class offers; the language and index arguments are ignored where a format has none.
class ShortcutApi {
public:
    virtual ~ShortcutApi() = default;
    virtual void setWorkingDirectory(const std::string &folder) = 0;
    virtual void setComment(const std::string &text, const std::string &language = std::string()) = 0;
    virtual void setIcon(const std::string &path, int index = 0) = 0;
    virtual void setCategories(const std::string &text) = 0;
    virtual void setTitle(const std::string &text, const std::string &language = std::string()) = 0;
    // Writes the shortcut; false with the reason when it could not be written (an older one stays).
    virtual bool save(std::string *error) = 0;
};

// A desktop entry file: folder + "/" + name + ".desktop".
class LinuxShortcut : public ShortcutApi {
public:
    LinuxShortcut(const std::string &folder, const std::string &name, const std::string &executable);

    void setWorkingDirectory(const std::string &folder) override;
    void setComment(const std::string &text, const std::string &language = std::string()) override;
    void setIcon(const std::string &path, int index = 0) override;
    void setCategories(const std::string &text) override;
    void setTitle(const std::string &text, const std::string &language = std::string()) override;
    bool save(std::string *error) override;

    const std::string &path() const { return m_path; }

private:
    void set(const std::string &key, const std::string &value);

    std::string m_path;
    std::string m_head; // the three fixed lines
    std::vector<std::pair<std::string, std::optional<std::string>>> m_keys;
};

// What the shortcut needs of the shell's link object. On Windows it is the shell link COM class; elsewhere
// a stand-in that writes the values it was given as text, so the shortcut logic runs on every host.
class ShellLink {
public:
    virtual ~ShellLink() = default;
    virtual bool setPath(const std::string &target) = 0;
    virtual bool setWorkingDirectory(const std::string &folder) = 0;
    virtual bool setDescription(const std::string &text) = 0;
    virtual bool setIconLocation(const std::string &path, int index) = 0;
    virtual bool save(const std::string &linkPath, std::string *error) = 0;
};
std::unique_ptr<ShellLink> createShellLink();

// A shell link: folder + separator + name + ".lnk". A missing executable is reached through a batch file.
class WindowsShortcut : public ShortcutApi {
public:
    WindowsShortcut(const std::string &folder, const std::string &name, const std::string &executable);

    void setWorkingDirectory(const std::string &folder) override;
    void setComment(const std::string &text, const std::string &language = std::string()) override;
    void setIcon(const std::string &path, int index = 0) override;
    void setCategories(const std::string &text) override;
    void setTitle(const std::string &text, const std::string &language = std::string()) override;
    bool save(std::string *error) override;

    const std::string &path() const { return m_path; }

private:
    std::string m_path;
    std::string m_name;
    std::string m_executable;
    std::unique_ptr<ShellLink> m_link;
    std::optional<std::string> m_workingDirectory;
};

#ifdef _WIN32
using Shortcut = WindowsShortcut;
#else
using Shortcut = LinuxShortcut;
#endif

// The user's desktop folder, or nothing when there is none.
std::optional<std::string> getDesktopPath();
// The user's or the system's application menu folder, or nothing.
std::optional<std::string> getMenuPath();

struct ShortcutResult {
    enum class Outcome { Made, NoDesktop, Unsupported, Failed };
    Outcome outcome = Outcome::Failed;
    std::string path;  // what was written
    std::string error; // why nothing was written
};

// Makes the program's shortcut for the platform identifier myos ("Windows", "Linux", "rpi", "macos"):
// a shortcut on the desktop, or on macOS the launch script bxlaunch.sh in the program folder.
ShortcutResult desktopshortcut(const std::string &programFolder, const std::string &myos);

// Writes the whole file under a temporary name beside it and renames it into place.
bool writeFileAtomically(const std::string &path, const std::string &data, std::string *error);

} // namespace shortcut
