#include "shortcut/shortcut.h"

namespace shortcut {
namespace {

// A string value of a desktop entry: line breaks, tabs and backslashes escaped so that a value can never
// start a line of its own.
std::string entryValue(const std::string &value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case ' ':
            out += i == 0 ? "\\s" : " ";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The program as one argument of the Exec key: quoted when it holds a reserved character, and "%" doubled
// so that it is never read as a field code.
std::string execArgument(const std::string &program) {
    static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string arg;
    if (program.find_first_of(reserved) == std::string::npos) {
        arg = program;
    } else {
        arg = "\"";
        for (const char c : program) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                arg += '\\';
            arg += c;
        }
        arg += '"';
    }
    std::string out;
    for (const char c : arg)
        out += c == '%' ? std::string("%%") : std::string(1, c);
    return entryValue(out);
}

} // namespace

LinuxShortcut::LinuxShortcut(const std::string &folder, const std::string &name, const std::string &executable)
    : m_path(folder + "/" + name + ".desktop"),
      m_head("[Desktop Entry]\nType=Application\nExec=" + execArgument(executable) + "\n"),
      m_keys{{"Path", std::nullopt},
             {"Comment", std::nullopt},
             {"Icon", std::nullopt},
             {"Categories", std::nullopt},
             {"Name", name}} {}

void LinuxShortcut::set(const std::string &key, const std::string &value) {
    for (auto &entry : m_keys) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_keys.emplace_back(key, value);
}

void LinuxShortcut::setWorkingDirectory(const std::string &folder) {
    set("Path", folder);
}

void LinuxShortcut::setComment(const std::string &text, const std::string &language) {
    set(language.empty() ? "Comment" : "Comment[" + language + "]", text);
}

void LinuxShortcut::setIcon(const std::string &path, int) {
    set("Icon", path);
}

void LinuxShortcut::setCategories(const std::string &text) {
    set("Categories", text);
}

void LinuxShortcut::setTitle(const std::string &text, const std::string &language) {
    set(language.empty() ? "Name" : "Name[" + language + "]", text);
}

bool LinuxShortcut::save(std::string *error) {
    std::string text = m_head;
    for (const auto &entry : m_keys) {
        if (entry.second)
            text += entry.first + "=" + entryValue(*entry.second) + "\n";
    }
    return writeFileAtomically(m_path, text, error);
}

} // namespace shortcut
