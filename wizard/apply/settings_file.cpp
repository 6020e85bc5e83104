/*
 * Writes the settings export through a private temporary file beside the target, then renames it
 * into place. Every step works relative to one open directory descriptor, so each name resolves in
 * the same folder even if the folder path changes meanwhile. write() first classifies the target
 * with inspectAt(), which accepts a file as an earlier export only after owner, mode, size and
 * content checks through readSmallFile() and hasExportShape(). A foreign file ends the call with
 * AskToReplace, which writeAsking() turns into one question and a second write. The WriteFaults
 * hooks fail the write, the sync or the rename at fixed points.
 */
#include "settings_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::apply {
namespace {

// Each attempt draws a fresh random name. Only an EEXIST collision moves on to the next attempt,
// and 100 collisions in a row end the write with EEXIST.
constexpr int kNameAttempts = 100;

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // Copying is deleted, so two Fd objects never close the same descriptor through a copy.
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return fd_; }
    // Closes now; the close's own error counts (a full disk may show only here).
    int close() {
        const int result = ::close(fd_);
        // Set to -1 so the destructor does not close the number again, since that number may by
        // then belong to another open file.
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Accepts only a single path component. An empty name, ".", "..", any slash and an embedded NUL
// are refused, so a name resolved against the folder's descriptor names an entry of that folder.
// For example, "a/b" and ".." fail, while "export.txt" passes.
bool isPlainName(const std::string &name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Joins two bytes into one little-endian UTF-16 unit: 0x41 0x00 gives 0x0041. It needs i + 1 <
// bytes.size(), which the caller keeps by stepping two at a time over an even-sized string.
char16_t unitAt(std::string_view bytes, size_t i) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
}

// Reads a whole regular file of at most kLargestOwnExport bytes; false when it
// is larger or cannot be read.
bool readSmallFile(int dirFd, const std::string &name, const struct stat &seen, std::string &out) {
    // O_NONBLOCK: a pipe put there in the meantime must not hang the wizard.
    Fd fd(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    struct stat now {};
    // The opened file must be the same inode on the same device that inspectAt() examined with
    // fstatat(). An entry swapped in between the two looks is refused, as is anything that is not
    // a regular file.
    if (fd.get() < 0 || ::fstat(fd.get(), &now) != 0 || now.st_ino != seen.st_ino ||
        now.st_dev != seen.st_dev || !S_ISREG(now.st_mode) ||
        now.st_size > static_cast<off_t>(kLargestOwnExport)) {
        return false;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        // End of file: out now holds the whole content.
        if (n == 0) {
            return true;
        }
        out.append(buffer, static_cast<size_t>(n));
        // The fstat size check covers the file as it was when opened. This check stops a file that
        // grew since then, at most one buffer past the limit.
        if (out.size() > kLargestOwnExport) {
            return false;
        }
    }
}

// Classifies the entry without following a link. A missing entry is Absent, a folder is Folder,
// and any other stat failure, link, pipe or device is Foreign. A regular file is Ours only if the
// effective user owns it, it has no group or other bits, and its content has the export shape.
// Mode 0600 passes; 0644 fails because 0644 & 077 = 044.
TargetState inspectAt(int dirFd, const std::string &name) {
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? TargetState::Absent : TargetState::Foreign;
    }
    if (S_ISDIR(st.st_mode)) {
        return TargetState::Folder;
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        return TargetState::Foreign;
    }
    std::string content;
    if (!readSmallFile(dirFd, name, st, content)) {
        return TargetState::Foreign;
    }
    return hasExportShape(content) ? TargetState::Ours : TargetState::Foreign;
}

// Builds a hidden name beside the target: a dot, the file name, a dot and eight characters, such
// as ".settings.txt.k3x9a0qz" for settings.txt. The generator exists once per thread and is seeded
// once from random_device.
std::string temporaryName(const std::string &fileName) {
    static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    // sizeof kDigits counts the terminating NUL, so the last usable index is sizeof - 2 = 35.
    std::uniform_int_distribution<size_t> pick(0, sizeof kDigits - 2);
    std::string name = "." + fileName + ".";
    for (int i = 0; i < 8; ++i) {
        name.push_back(kDigits[pick(random)]);
    }
    return name;
}

// Writes all bytes; false with errno set on failure.
bool writeAll(int fd, std::string_view bytes, long failAfterBytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        size_t chunk = bytes.size() - done;
        // A non-negative failAfterBytes is a test fault. Chunks are cut to end exactly at that
        // count, and the next pass fails with ENOSPC. With 10 and a 25-byte input, the first write
        // is at most 10 bytes, and once done reaches 10 the call fails.
        if (failAfterBytes >= 0) {
            if (done >= static_cast<size_t>(failAfterBytes)) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min(chunk, static_cast<size_t>(failAfterBytes) - done);
        }
        const ssize_t n = ::write(fd, bytes.data() + done, chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes makes no progress, so it counts as a failure with EIO instead of
        // being repeated.
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

ExportResult failed(int error) {
    return {ExportStatus::Failed, error};
}

} // namespace

SettingsFileWriter::SettingsFileWriter(std::filesystem::path folder, std::string fileName)
    : folder_(std::move(folder)), fileName_(std::move(fileName)) {}

// A folder that cannot be opened, or a name that is not plain, reports Absent, the same as a
// missing file.
TargetState SettingsFileWriter::inspect() const {
    Fd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || !isPlainName(fileName_)) {
        return TargetState::Absent;
    }
    return inspectAt(dir.get(), fileName_);
}

ExportResult SettingsFileWriter::write(std::string_view bytes, bool replaceForeign) const {
    if (!isPlainName(fileName_)) {
        return failed(EINVAL);
    }
    Fd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        return failed(errno);
    }
    // The target is examined through the same directory descriptor that the temporary file and the
    // rename use.
    TargetState state = inspectAt(dir.get(), fileName_);
    if (state == TargetState::Folder) {
        return failed(EISDIR);
    }
    // Absent and Ours go ahead unasked. Foreign waits for replaceForeign, and Folder has already
    // been refused.
    if (state == TargetState::Foreign && !replaceForeign) {
        return {ExportStatus::AskToReplace, 0};
    }

    std::string tempName;
    int tempFd = -1;
    for (int attempt = 0; attempt < kNameAttempts && tempFd < 0; ++attempt) {
        tempName = temporaryName(fileName_);
        // 0600 from the start; O_EXCL never opens an existing file or a link.
        tempFd = ::openat(dir.get(), tempName.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        // Any error other than a name collision, such as no permission or a read-only folder, ends
        // the write at once. No temporary file exists yet, so nothing needs removing.
        if (tempFd < 0 && errno != EEXIST) {
            return failed(errno);
        }
    }
    if (tempFd < 0) {
        return failed(EEXIST);
    }
    // From here on, temp owns the descriptor. discard() removes the temporary name, and temp's
    // destructor closes the descriptor if it is still open.
    Fd temp(tempFd);
    const auto discard = [&](int error) {
        ::unlinkat(dir.get(), tempName.c_str(), 0);
        return failed(error);
    };
    if (!writeAll(temp.get(), bytes, faults_.failAfterBytes)) {
        return discard(errno);
    }
    if (faults_.failSync) {
        return discard(EIO);
    }
    // The data must reach the disk before the rename makes it visible under the target name.
    if (::fsync(temp.get()) != 0) {
        return discard(errno);
    }
    if (temp.close() != 0) {
        return discard(errno);
    }
    // The test hook runs with the temporary file complete and closed, and the target still
    // untouched.
    if (faults_.beforeRename) {
        faults_.beforeRename();
    }
    if (faults_.failRename) {
        return discard(EIO);
    }
    // renamed stays -1 unless the no-replace rename ran and succeeded. Any non-zero value leads to
    // the plain rename below.
    int renamed = -1;
    if (state == TargetState::Absent) {
        // A file that appeared since the look above is not replaced unasked.
        renamed = ::renameat2(dir.get(), tempName.c_str(), dir.get(), fileName_.c_str(),
                              RENAME_NOREPLACE);
        // Something appeared at the target since the first look, so it is classified again. An
        // export of ours, or a foreign file the caller agreed to replace, then goes to the plain
        // rename below.
        if (renamed != 0 && errno == EEXIST) {
            state = inspectAt(dir.get(), fileName_);
            if (state == TargetState::Folder) {
                return discard(EISDIR);
            }
            if (state == TargetState::Foreign && !replaceForeign) {
                ::unlinkat(dir.get(), tempName.c_str(), 0);
                return {ExportStatus::AskToReplace, 0};
            }
        } else if (renamed != 0 && errno != EINVAL && errno != ENOSYS) {
            return discard(errno);
        }
    }
    // renameat replaces the target's directory entry in one step, so readers see either the old
    // file or the complete new one.
    if (renamed != 0 &&
        ::renameat(dir.get(), tempName.c_str(), dir.get(), fileName_.c_str()) != 0) {
        return discard(errno);
    }
    // The rename itself must reach the disk, or a crash could bring back the
    // old file, or none.
    if (::fsync(dir.get()) != 0 && errno != EINVAL) {
        // The new file is already in place, so nothing is discarded and only the error is
        // reported. EINVAL from a directory fsync is passed over as a folder that cannot be
        // synced.
        return failed(errno);
    }
    return {ExportStatus::Written, 0};
}

// mayReplace() is called only when the first write answers AskToReplace, and a no returns that
// answer unchanged. The second write examines the target again, so a file that vanished or turned
// into a folder in between is handled by write() itself.
ExportResult writeAsking(const SettingsFileWriter &writer, std::string_view bytes,
                         const std::function<bool()> &mayReplace) {
    const ExportResult first = writer.write(bytes, false);
    if (first.status != ExportStatus::AskToReplace || !mayReplace()) {
        return first;
    }
    return writer.write(bytes, true);
}

// Example: FF FE followed by "T:\r\n\r\na\t\tb\r\n" passes. The same bytes without the final CR LF
// fail at the last line. A title and empty line with nothing after them also pass, because the
// line loop then runs zero times.
bool hasExportShape(std::string_view bytes) {
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || bytes.size() > kLargestOwnExport ||
        bytes.substr(0, 2) != std::string_view("\xFF\xFE", 2)) {
        return false;
    }
    std::u16string text;
    for (size_t i = 2; i < bytes.size(); i += 2) {
        text.push_back(unitAt(bytes, i));
    }
    // titleEnd == 0 refuses an empty title, and compare() requires the empty line directly after
    // the title.
    const size_t titleEnd = text.find(u"\r\n");
    if (titleEnd == std::u16string::npos || titleEnd == 0 || text[titleEnd - 1] != u':' ||
        text.compare(titleEnd, 4, u"\r\n\r\n") != 0) {
        return false;
    }
    for (size_t line = titleEnd + 4; line < text.size();) {
        const size_t end = text.find(u"\r\n", line);
        if (end == std::u16string::npos) {
            return false;
        }
        const std::u16string_view content(text.data() + line, end - line);
        // A lone LF inside a line is refused, so lines break only at CR LF.
        if (content.find(u"\t\t") == std::u16string_view::npos ||
            content.find(u'\n') != std::u16string_view::npos) {
            return false;
        }
        line = end + 2;
    }
    return true;
}

} // namespace orvane::apply
