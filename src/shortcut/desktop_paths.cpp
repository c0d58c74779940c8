/*
 * Looks up the desktop and menu folders, with one implementation per platform chosen by the
 * preprocessor. Candidate paths go through existingFolder, so a caller gets a path that was a
 * directory at that moment, or nothing. On Linux the desktop comes from the output of
 * xdg-user-dir, with a folder under the home directory as fallback.
 */
#include "shortcut/shortcut.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>
#elif !defined(__APPLE__)
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;
#endif

namespace shortcut {
namespace {

// The error_code overload keeps a path that cannot be examined from throwing; it counts as no
// folder.
std::optional<std::string> existingFolder(const std::string &path) {
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_directory(std::filesystem::u8path(path), ec))
        return path;
    return std::nullopt;
}

#if !defined(_WIN32) && !defined(__APPLE__)
std::string homeFolder() {
    if (const char *home = std::getenv("HOME"))
        return home;
    const passwd *user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

// Standard output of a program started with an argument list (no shell); nothing when it cannot run.
std::optional<std::string> outputOf(const char *program, const char *argument) {
    int fds[2];
    // With O_CLOEXEC both pipe ends vanish in the child at exec, while the copy that dup2 puts on
    // standard output stays open.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    char *const argv[] = {const_cast<char *>(program), const_cast<char *>(argument), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end before reading, or read would never report end of file
    // and the loop below would hang.
    close(fds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
            if (n > 0)
                output.append(buffer, static_cast<size_t>(n));
        }
    }
    close(fds[0]);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    // Waiting collects the child's exit status and leaves no zombie; a wait interrupted by a
    // signal is repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Output of a program that was killed or returned a nonzero code is discarded.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}
#endif

} // namespace

#ifdef _WIN32
std::string narrow(const std::wstring &text);

std::optional<std::string> getDesktopPath() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOP, nullptr, 0, path)))
        return std::nullopt;
    return existingFolder(narrow(path));
}

std::optional<std::string> getMenuPath() {
    wchar_t path[MAX_PATH] = {};
    // FALSE asks the shell not to create a missing folder.
    if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_STARTMENU, FALSE))
        return std::nullopt;
    return existingFolder(narrow(path));
}

#elif defined(__APPLE__)
// macOS gets a launch script instead of a shortcut.
std::optional<std::string> getDesktopPath() {
    return std::nullopt;
}

std::optional<std::string> getMenuPath() {
    return std::nullopt;
}

#else
std::optional<std::string> getDesktopPath() {
    std::string folder = outputOf("xdg-user-dir", "DESKTOP").value_or(std::string());
    // The tool ends its line with a newline, which would otherwise become part of the folder name
    // and fail the directory check.
    while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r'))
        folder.pop_back();
    // The fallback covers only empty output: a folder that the tool names but that does not exist
    // gives nothing.
    if (folder.empty())
        folder = homeFolder() + "/Desktop";
    return existingFolder(folder);
}

std::optional<std::string> getMenuPath() {
    // The order matters: the user's own menu folder wins over the system ones.
    for (const std::string &folder :
         {homeFolder() + "/.local/share/applications", std::string("/usr/local/share/applications"),
          std::string("/usr/share/applications")}) {
        if (auto found = existingFolder(folder))
            return found;
    }
    return std::nullopt;
}
#endif

} // namespace shortcut
