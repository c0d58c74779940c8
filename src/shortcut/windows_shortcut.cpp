#include "shortcut/shortcut.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace shortcut {

WindowsShortcut::WindowsShortcut(const std::string &folder, const std::string &name, const std::string &executable)
    : m_path((fs::u8path(folder) / fs::u8path(name + ".lnk")).u8string()), m_name(name), m_executable(executable),
      m_link(createShellLink()) {
    std::error_code ec;
    if (fs::exists(fs::u8path(executable), ec))
        m_link->setPath(executable);
}

void WindowsShortcut::setWorkingDirectory(const std::string &folder) {
    m_link->setWorkingDirectory(folder);
    m_workingDirectory = folder;
}

void WindowsShortcut::setComment(const std::string &text, const std::string &) {
    m_link->setDescription(text);
}

void WindowsShortcut::setIcon(const std::string &path, int index) {
    m_link->setIconLocation(path, index);
}

void WindowsShortcut::setCategories(const std::string &) {}

void WindowsShortcut::setTitle(const std::string &, const std::string &) {}

bool WindowsShortcut::save(std::string *error) {
    std::error_code ec;
    if (!fs::exists(fs::u8path(m_executable), ec)) {
        // The link cannot point to a missing program, so it points to a batch file that names it; an
        // existing batch file of an earlier run is kept and the next free number is taken.
        const fs::path folder = m_workingDirectory ? fs::u8path(*m_workingDirectory) : fs::current_path(ec);
        fs::path batch = folder / fs::u8path(m_name + ".bat");
        for (int n = 1; fs::exists(batch, ec); ++n)
            batch = folder / fs::u8path(m_name + std::to_string(n) + ".bat");
        // Quoted, with "%" doubled, so that a folder with blanks or percent signs still names one program.
        std::string command = "\"";
        for (const char c : m_executable)
            command += c == '%' ? std::string("%%") : std::string(1, c);
        command += "\"";
        if (!writeFileAtomically(batch.u8string(), command, error))
            return false;
        m_link->setPath(batch.u8string());
    }
    return m_link->save(m_path, error);
}

} // namespace shortcut
