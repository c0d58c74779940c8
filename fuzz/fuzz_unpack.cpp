// Unpacking any archive: whatever munzip writes stays inside the target folder. Afterwards nothing under the
// target leads outside it (each path followed through every symbolic link, dangling ones too, and no file
// shares its inode with one outside), it holds only files, folders and symbolic links, nothing beside the
// target was created or changed, the canary folder beside it is as it was, and the process keeps its
// working folder and umask.
//
// The first byte's low two bits pick how the rest becomes the archive: 0 a .zip as it is, 1 a .tar.gz as it
// is, 2 and 3 entry lines written as a .tar.gz or a .zip. With its 0x04 bit the target already holds links
// out to the canary folder and file, as a target an earlier step left could: the archive must not write
// through them. An entry line is a kind ('f' file, 'd' folder, 'l' symbolic
// link, 'h' hard link), the path, then optionally a tab and the file's data or the link's target; lines
// let the fuzzer vary paths and links without first having to forge checksums and compressed streams.

#include "fuzz_support.h"
#include "install/archive.h"
#include "support/test_archives.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <climits>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

QList<testing::TestEntry> entryLines(const QByteArray &text) {
    QList<testing::TestEntry> entries;
    for (const QByteArray &line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        const int tab = line.indexOf('\t');
        const QString path = QString::fromUtf8(line.mid(1, tab < 0 ? -1 : tab - 1));
        const QByteArray extra = tab < 0 ? QByteArray() : line.mid(tab + 1);
        switch (line.at(0)) {
        case 'd':
            entries << testing::TestEntry(path, {}, 0755, testing::TestEntry::Folder);
            break;
        case 'l':
            entries << testing::TestEntry(path, {}, 0777, testing::TestEntry::Symlink, QString::fromUtf8(extra));
            break;
        case 'h':
            entries << testing::TestEntry(path, {}, 0644, testing::TestEntry::Hardlink, QString::fromUtf8(extra));
            break;
        default:
            entries << testing::TestEntry(path, extra);
            break;
        }
    }
    return entries;
}

std::deque<std::string> components(const std::string &path) {
    std::deque<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Where an absolute path leads: every symbolic link on the way followed, a dangling one's target and any
// missing rest taken as written. The place a later write through that path would land.
std::string destination(const std::string &path) {
    std::vector<std::string> reached;
    std::deque<std::string> pending = components(path);
    int links = 0;
    while (!pending.empty()) {
        const std::string part = pending.front();
        pending.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            if (!reached.empty())
                reached.pop_back();
            continue;
        }
        std::string here;
        for (const std::string &p : reached)
            here += "/" + p;
        here += "/" + part;
        struct stat st;
        char target[PATH_MAX];
        ssize_t length;
        if (links < 64 && lstat(here.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
            (length = readlink(here.c_str(), target, sizeof target)) > 0) {
            ++links;
            const std::string linked(target, size_t(length));
            const std::deque<std::string> linkParts = components(linked);
            pending.insert(pending.begin(), linkParts.begin(), linkParts.end());
            if (linked[0] == '/')
                reached.clear();
            continue;
        }
        reached.push_back(part);
    }
    std::string result;
    for (const std::string &p : reached)
        result += "/" + p;
    return result.empty() ? std::string("/") : result;
}

// What a folder tree holds, by relative path, without following links: kind, permissions, size, content or
// link target, and each entry's inode.
struct Entry {
    mode_t mode;
    off_t size;
    long modified; // files only: a folder's time changes with the entries made in it
    std::string content;
    bool operator==(const Entry &other) const {
        return mode == other.mode && size == other.size && modified == other.modified && content == other.content;
    }
};

struct Tree {
    std::map<std::string, Entry> entries;
    std::set<std::pair<dev_t, ino_t>> inodes;
};

Tree snapshot(const fs::path &root, const fs::path &skipped) {
    Tree tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path path = it->path();
        if (path == skipped) {
            it.disable_recursion_pending();
            continue;
        }
        struct stat st;
        if (lstat(path.c_str(), &st) != 0)
            continue;
        const bool isFolder = S_ISDIR(st.st_mode);
        Entry entry{st.st_mode, isFolder ? 0 : st.st_size, isFolder ? 0 : long(st.st_mtime), {}};
        if (S_ISREG(st.st_mode)) {
            QFile file(QString::fromStdString(path.string()));
            if (file.open(QIODevice::ReadOnly))
                entry.content = file.readAll().toStdString();
        } else if (S_ISLNK(st.st_mode)) {
            entry.content = fs::read_symlink(path, ec).string();
        }
        tree.entries[fs::relative(path, root).string()] = entry;
        tree.inodes.insert({st.st_dev, st.st_ino});
    }
    return tree;
}

mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// A folder the archive made unwritable must not keep the clean-up from removing it.
void makeRemovable(const fs::path &root) {
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const int kind = data[0] & 3;
    const bool planted = data[0] & 4;
    const QByteArray body = fuzzing::bytesOf(data + 1, size - 1);

    QTemporaryDir scratch;
    fuzzing::require(scratch.isValid(), "a scratch folder can be made");
    // Beside and above the target, so an escape by one or two levels lands where it is looked for.
    const fs::path base = fs::canonical(scratch.path().toStdString());
    const fs::path work = base / "work";
    const fs::path target = work / "target";
    const fs::path canary = work / "canary";
    fs::create_directories(canary / "inner");
    {
        QFile keep(QString::fromStdString((canary / "keep.txt").string()));
        fuzzing::require(keep.open(QIODevice::WriteOnly) && keep.write("canary\n") == 7, "the canary is written");
    }
    const std::map<fs::path, fs::path> plantedLinks = {{target / "out", "../canary"},
                                                       {target / "outfile", "../canary/keep.txt"}};
    if (planted) {
        fs::create_directories(target);
        for (const auto &[link, to] : plantedLinks)
            fs::create_symlink(to, link);
    }
    const QString archive = QString::fromStdString((work / (kind % 3 == 0 ? "input.zip" : "input.tar.gz")).string());
    if (kind < 2) {
        QFile file(archive);
        fuzzing::require(file.open(QIODevice::WriteOnly) && file.write(body) == body.size(), "the input is written");
    } else if (!testing::writeTestArchive(archive, entryLines(body))) {
        makeRemovable(base);
        return 0;
    }

    const Tree before = snapshot(base, target);
    const QString folder = QDir::currentPath();
    const mode_t mask = currentUmask();
    install::munzip(archive, QString::fromStdString(target.string()));
    fuzzing::require(QDir::currentPath() == folder, "the working folder is restored");
    fuzzing::require(currentUmask() == mask, "the process umask is kept");

    const Tree after = snapshot(base, target);
    fuzzing::require(after.entries == before.entries, "nothing beside the target is created or changed");
    fuzzing::require(destination(target.string()) == target.string(), "the target folder stays where it is");
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(target, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const auto plantedLink = plantedLinks.find(it->path());
        if (planted && plantedLink != plantedLinks.end() && fs::is_symlink(it->symlink_status()) &&
            fs::read_symlink(it->path(), ec) == plantedLink->second)
            continue;
        const std::string lands = destination(it->path().string());
        fuzzing::require(lands.rfind(target.string() + "/", 0) == 0 || lands == target.string(),
                         "every path under the target stays inside it");
        struct stat st;
        if (lstat(it->path().c_str(), &st) != 0)
            continue;
        fuzzing::require(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode),
                         "only files, folders and symbolic links are written");
        if (!S_ISDIR(st.st_mode))
            fuzzing::require(!before.inodes.count({st.st_dev, st.st_ino}), "no file is a hard link to one outside");
    }
    makeRemovable(base);
    return 0;
}
