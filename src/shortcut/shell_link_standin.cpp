// Hosts without the Windows shell: a stand-in link object that writes what it was given as text lines, so
// that the shell link logic (target, batch-file fallback) can be exercised and checked.
#ifndef _WIN32

#include "shortcut/shortcut.h"

namespace shortcut {
namespace {

class StandInShellLink : public ShellLink {
public:
    bool setPath(const std::string &target) override {
        m_target = target;
        return true;
    }
    bool setWorkingDirectory(const std::string &folder) override {
        m_workingDirectory = folder;
        return true;
    }
    bool setDescription(const std::string &text) override {
        m_description = text;
        return true;
    }
    bool setIconLocation(const std::string &path, int index) override {
        m_icon = path + "," + std::to_string(index);
        return true;
    }
    bool save(const std::string &linkPath, std::string *error) override {
        return writeFileAtomically(linkPath,
                                   "Target=" + m_target + "\nWorkingDirectory=" + m_workingDirectory +
                                       "\nDescription=" + m_description + "\nIconLocation=" + m_icon + "\n",
                                   error);
    }

private:
    std::string m_target, m_workingDirectory, m_description, m_icon;
};

} // namespace

std::unique_ptr<ShellLink> createShellLink() {
    return std::make_unique<StandInShellLink>();
}

} // namespace shortcut

#endif
