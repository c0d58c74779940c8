/*
 * Replaces files in one step, and on Windows converts between UTF-8 and UTF-16 for the shell
 * calls. New content goes to a ".part" file beside the target and takes the target's name only
 * after a successful close, so a failed write leaves the old file untouched.
 */
#include "shortcut/shortcut.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace shortcut {

bool writeFileAtomically(const std::string &path, const std::string &data, std::string *error) {
    const fs::path target = fs::u8path(path);
    fs::path temporary = target;
    temporary += ".part";
    {
        // Cleared so that an older error is not reported as the cause; if it is still zero on
        // failure, the message omits the reason.
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out)
            out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // close() flushes: a full disk shows here, and the old file must then stay.
        out.close();
        // The stream keeps its failure state, so this one test covers opening, writing and
        // closing.
        if (!out) {
            // Saved before the removal below, which may change errno.
            const int reason = errno;
            std::error_code ignored;
            fs::remove(temporary, ignored);
            if (error)
                *error = "cannot write " + path + (reason ? ": " + std::generic_category().message(reason) : "");
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        if (error)
            *error = "cannot write " + path + ": " + ec.message();
        return false;
    }
    return true;
}

#ifdef _WIN32
std::wstring widen(const std::string &text) {
    if (text.empty())
        return std::wstring();
    // The first call only measures and the second fills the buffer. The explicit length leaves out
    // a terminator: the two UTF-8 bytes of "é" give size 1.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string narrow(const std::wstring &text) {
    if (text.empty())
        return std::string();
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}
#endif

} // namespace shortcut
