// The settings file on the user's desktop. It holds the WAN password and the
// wireless key, so it is written the careful way:
//
// - Atomically: a temporary file in the same folder, created with mode 0600
//   (never readable by others, not even for a moment), written, flushed to
//   disk, then renamed over the target, and the folder flushed too. A failure
//   at any step removes the temporary file and leaves an earlier file as it
//   was.
// - Never through a symbolic link: the temporary file is made with O_EXCL and
//   the rename replaces the target's directory entry, so a link at the target
//   is replaced itself and whatever it points to is never written.
// - Never over a file that is not ours without asking. A file is ours (an
//   export of an earlier run) when all of this holds:
//     a regular file owned by this user, with no permission bits for group or
//     others, at most 64 KiB, whose bytes have the shape of an export: the
//     byte order mark FF FE, then UTF-16LE text whose first line ends with ":"
//     and is followed by an empty line, and whose every other line ends with
//     CR LF and holds two tabs.
//   Anything else at the target (another file, a link, a pipe) is foreign;
//   write() then reports AskToReplace until it is told to replace. A folder
//   at the target is never replaced.
#ifndef ORVANE_APPLY_SETTINGS_FILE_H
#define ORVANE_APPLY_SETTINGS_FILE_H

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace orvane::apply {

// The largest file taken for an earlier export of ours.
inline constexpr size_t kLargestOwnExport = 64 * 1024;

enum class TargetState {
    Absent,
    Ours,
    Foreign,
    Folder,
};

enum class ExportStatus {
    Written,
    AskToReplace, // a foreign file is at the target; nothing was written
    Failed,
};

struct ExportResult {
    ExportStatus status = ExportStatus::Failed;
    int error = 0; // errno of a failure
};

// Points where a test makes a write fail, as a full disk or a failing device
// would.
struct WriteFaults {
    long failAfterBytes = -1; // the write fails with ENOSPC past this many bytes
    bool failSync = false;    // fsync of the file fails with EIO
    bool failRename = false;  // the rename fails with EIO
    // Called once the temporary file is written and flushed, before the
    // rename: what another program could see (or do) at that moment.
    std::function<void()> beforeRename;
};

class SettingsFileWriter {
public:
    // folder: where the file goes (it is never created); fileName: a plain
    // name, without a folder.
    SettingsFileWriter(std::filesystem::path folder, std::string fileName);

    // The full path of the file.
    std::filesystem::path target() const { return folder_ / fileName_; }

    // What is at the target now.
    TargetState inspect() const;

    // Writes the bytes to the target. A foreign file there is replaced only
    // with replaceForeign; otherwise the result is AskToReplace.
    ExportResult write(std::string_view bytes, bool replaceForeign) const;

    void setFaults(const WriteFaults &faults) { faults_ = faults; }

private:
    std::filesystem::path folder_;
    std::string fileName_;
    WriteFaults faults_;
};

// Writes, asking mayReplace() first when a foreign file is at the target. The
// result is AskToReplace when the answer was no (nothing written then).
ExportResult writeAsking(const SettingsFileWriter &writer, std::string_view bytes,
                         const std::function<bool()> &mayReplace);

// True when the bytes have the shape of an export (see above).
bool hasExportShape(std::string_view bytes);

} // namespace orvane::apply

#endif
