// The settings file writer in a folder of its own: atomic replacement, mode
// 0600 from the start, links never followed, foreign files only replaced when
// told, and every failure leaving the earlier file as it was.
#include "settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvane::apply {
namespace {

namespace fs = std::filesystem;

const std::string kName = "Router Settings.txt";

// An export as the summary writes it: mark, title line, empty line, rows.
std::string exportOf(const std::u16string &value) {
    // One row under the title: ten blanks, the label, two tabs, the value, CR LF. This is the same
    // shape that the "an export" case of `hasExportShape` accepts as ours.
    const std::u16string text =
        u"Router Settings:\r\n\r\n          WAN Connection Type:\t\t" + value + u"\r\n";
    // FF FE is the UTF-16 little-endian byte order mark. Every code unit then follows low byte
    // first, so u'A' (0x41) becomes the bytes 41 00.
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // `mkdtemp` fills in the six X's in place, so `pattern` holds the new folder's path
        // afterward. A fresh folder per test keeps `names()` blind to other tests' files.
        char pattern[] = "/tmp/orvane-export-XXXXXX";
        // An assertion in `SetUp` stops the test before any step runs against an empty `folder`
        // path.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        // `umask` returns the previous mask, which is kept for `TearDown`. With a mask of zero, a
        // file that ends at 0600 got that mode from the writer itself, not from the usual mask
        // removing bits.
        oldMask = ::umask(0); // the file's mode must not depend on the umask
    }
    void TearDown() override {
        ::umask(oldMask);
        // Removes the folder with everything in it, the "elsewhere" subfolder and any links
        // included.
        fs::remove_all(folder);
    }

    fs::path target() const { return folder / kName; }

    // Reads the file as raw bytes. A path that cannot be opened gives an empty string, so a
    // comparison fails rather than throws.
    static std::string read(const fs::path &path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void create(const fs::path &path, const std::string &bytes, mode_t mode) {
        // `O_TRUNC` lets the loops recreate the target each round over whatever the previous round
        // left there. The mode argument only applies when the file is newly created.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
        ASSERT_GE(fd, 0);
        // The whole export must go out in one `write`; a short count stops the test.
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::fchmod(fd, mode);
        ::close(fd);
    }
    // `lstat` describes a link itself, never the file it points to.
    static mode_t modeOf(const fs::path &path) {
        struct stat st {};
        ::lstat(path.c_str(), &st);
        // Masking with 07777 drops the file-type bits, so a regular file written at 0600 compares
        // equal to 0600u.
        return st.st_mode & 07777;
    }
    // Every name in the folder: a temporary file left behind shows up here.
    std::vector<std::string> names() const {
        // `directory_iterator` never yields "." or "..", so a clean folder gives exactly
        // `{kName}`.
        std::vector<std::string> out;
        for (const auto &entry : fs::directory_iterator(folder)) {
            out.push_back(entry.path().filename().string());
        }
        // Sorted so the vectors compare equal whatever order the directory lists its entries in.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path folder;
    // 022 only until `SetUp` replaces it with the mask that was really in force.
    mode_t oldMask = 022;
};

// With nothing at the target, no permission is needed. Afterward the writer recognises its own
// file.
TEST_F(SettingsFileTest, WritesANewFileWithMode0600) {
    SettingsFileWriter writer(folder, kName);
    EXPECT_EQ(writer.target(), target());
    EXPECT_EQ(writer.inspect(), TargetState::Absent);
    // `false`: the caller has not agreed to replace a foreign file.
    const ExportResult result = writer.write(exportOf(u"PPPoE"), false);
    EXPECT_EQ(result.status, ExportStatus::Written);
    EXPECT_EQ(read(target()), exportOf(u"PPPoE"));
    EXPECT_EQ(modeOf(target()), 0600u);
    // Only the target is left, so the temporary file went away by its rename.
    EXPECT_EQ(names(), std::vector<std::string>{kName});
    EXPECT_EQ(writer.inspect(), TargetState::Ours);
}

// An old export of ours at 0600 is in place. The hook looks at the folder in the moment between
// the temporary file being finished and the rename.
TEST_F(SettingsFileTest, UntilTheRenameOthersSeeTheOldFileAndAPrivateTemporaryOne) {
    create(target(), exportOf(u"old"), 0600);
    SettingsFileWriter writer(folder, kName);
    WriteFaults faults;
    int seen = 0;
    // During the write, `beforeRename` must see the old bytes still at the target and a temporary
    // file that is already complete and at 0600.
    faults.beforeRename = [&] {
        ++seen;
        EXPECT_EQ(read(target()), exportOf(u"old"));
        for (const std::string &name : names()) {
            if (name != kName) {
                // Any name other than `kName` is the temporary file. It must already be 0600, with
                // no moment in which others could open it.
                EXPECT_EQ(modeOf(folder / name), 0600u) << name;
                EXPECT_EQ(read(folder / name), exportOf(u"new")) << "flushed before the rename";
            }
        }
        // Exactly two entries, the target and one temporary file.
        EXPECT_EQ(names().size(), 2u);
    };
    writer.setFaults(faults);
    EXPECT_EQ(writer.write(exportOf(u"new"), false).status, ExportStatus::Written)
        << "an earlier export of ours is replaced without asking";
    // The hook ran once, so one write makes one rename.
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(read(target()), exportOf(u"new"));
}

// Each fault hits a different step. Every case must report the step's errno and keep the earlier
// file and the folder unchanged.
TEST_F(SettingsFileTest, AFailureAtAnyStepLeavesTheOldFileAndNoTemporaryFile) {
    struct Case {
        const char *name;
        WriteFaults faults;
        int error;
    };
    WriteFaults fullDisk;
    // After ten bytes the next write fails as a full disk would. A count of 0 fails on the very
    // first byte.
    fullDisk.failAfterBytes = 10;
    WriteFaults emptyDisk;
    emptyDisk.failAfterBytes = 0;
    WriteFaults badSync;
    badSync.failSync = true;
    WriteFaults badRename;
    badRename.failRename = true;
    const Case cases[] = {{"disk full in the middle", fullDisk, ENOSPC},
                          {"disk full at once", emptyDisk, ENOSPC},
                          {"flush fails", badSync, EIO},
                          {"rename fails", badRename, EIO}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The old export is recreated each round, so every case starts from the same file.
        create(target(), exportOf(u"old"), 0600);
        SettingsFileWriter writer(folder, kName);
        writer.setFaults(c.faults);
        // The new bytes differ from the old, so any of them reaching the target would show in the
        // comparison below.
        const ExportResult result = writer.write(exportOf(u"a longer new value"), false);
        EXPECT_EQ(result.status, ExportStatus::Failed);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(read(target()), exportOf(u"old"));
        // No temporary file is left behind after any of the failures.
        EXPECT_EQ(names(), std::vector<std::string>{kName});
    }
}

// Each case would be mistaken for ours if the check were looser. Without consent the writer asks
// and touches nothing; with it the writer writes a 0600 file.
TEST_F(SettingsFileTest, AForeignFileIsReplacedOnlyWhenTold) {
    struct Case {
        const char *name;
        std::string bytes;
        mode_t mode;
    };
    std::string truncated = exportOf(u"x");
    // Removing the last two bytes drops the final LF code unit (0A 00), so the last line ends in a
    // bare CR.
    truncated.resize(truncated.size() - 2);
    // Mode 0644 and mode 0602 let others read or write the file. Each of them makes an export
    // foreign even though its shape is right.
    const Case cases[] = {
        {"a file of the user's", "my notes\n", 0600},
        {"an export others may read", exportOf(u"x"), 0644},
        {"an export others may write", exportOf(u"x"), 0602},
        {"an export cut short", truncated, 0600},
        {"an export without its mark", exportOf(u"x").substr(2), 0600},
        {"a text of the same shape but too long",
         exportOf(std::u16string(kLargestOwnExport / 2, u'a')), 0600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        create(target(), c.bytes, c.mode);
        SettingsFileWriter writer(folder, kName);
        EXPECT_EQ(writer.inspect(), TargetState::Foreign);
        // Asked first: `AskToReplace` with the file as it was and no temporary file left.
        EXPECT_EQ(writer.write(exportOf(u"new"), false).status, ExportStatus::AskToReplace);
        EXPECT_EQ(read(target()), c.bytes);
        EXPECT_EQ(names(), std::vector<std::string>{kName});
        // With consent the foreign file is replaced, and the mode ends at 0600 whatever the old
        // file's mode was.
        EXPECT_EQ(writer.write(exportOf(u"new"), true).status, ExportStatus::Written);
        EXPECT_EQ(read(target()), exportOf(u"new"));
        EXPECT_EQ(modeOf(target()), 0600u);
    }
}

TEST_F(SettingsFileTest, AnExportOfAnotherUserIsForeign) {
    // Only root can give a file to another owner, so the test is skipped for anyone else.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the file away";
    }
    create(target(), exportOf(u"x"), 0600);
    // Gives the file to another user and group id, so an export of the right shape and mode has a
    // different owner.
    ASSERT_EQ(::chown(target().c_str(), 65534, 65534), 0);
    EXPECT_EQ(SettingsFileWriter(folder, kName).inspect(), TargetState::Foreign);
}

TEST_F(SettingsFileTest, ALinkAtTheTargetIsNeverFollowed) {
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directory(elsewhere);
    const fs::path victim = elsewhere / "victim";
    // The link points at a file that would pass as ours, so only the link itself can make the
    // target foreign.
    create(victim, exportOf(u"victim"), 0600); // even a link to an export of ours
    // Never created: the dangling link tests that no file is made through it.
    const fs::path missing = elsewhere / "created-through-the-link";
    for (const fs::path &pointee : {victim, missing}) {
        SCOPED_TRACE(pointee.filename().string());
        // Removes the previous round's link or file; the file a link points to is untouched.
        fs::remove(target());
        fs::create_symlink(pointee, target());
        SettingsFileWriter writer(folder, kName);
        EXPECT_EQ(writer.inspect(), TargetState::Foreign);
        EXPECT_EQ(writer.write(exportOf(u"new"), false).status, ExportStatus::AskToReplace);
        // Asking leaves the link where it was.
        EXPECT_TRUE(fs::is_symlink(target()));
        EXPECT_EQ(writer.write(exportOf(u"new"), true).status, ExportStatus::Written);
        EXPECT_FALSE(fs::is_symlink(target())) << "the link itself is replaced";
        EXPECT_EQ(read(target()), exportOf(u"new"));
        EXPECT_EQ(read(victim), exportOf(u"victim"));
        // Neither the file pointed at nor a new file at the dangling link's end was written.
        EXPECT_FALSE(fs::exists(missing));
    }
}

// A file appears after any check made at the start, in the moment just before the rename. It is at
// 0644, so it is foreign and must be left alone, with the writer's temporary file cleaned up.
TEST_F(SettingsFileTest, AFileThatAppearsDuringTheWriteIsNotReplacedUnasked) {
    SettingsFileWriter writer(folder, kName);
    WriteFaults faults;
    // The hook writes "someone else's\n" at 0644 into the gap right before the writer's rename.
    faults.beforeRename = [&] { create(target(), "someone else's\n", 0644); };
    writer.setFaults(faults);
    EXPECT_EQ(writer.write(exportOf(u"new"), false).status, ExportStatus::AskToReplace);
    EXPECT_EQ(read(target()), "someone else's\n");
    EXPECT_EQ(names(), std::vector<std::string>{kName});
}

TEST_F(SettingsFileTest, APipeAtTheTargetDoesNotHangTheLook) {
    // Opening a FIFO for reading blocks until a writer appears. This test would hang if `inspect`
    // opened it that way.
    ASSERT_EQ(::mkfifo(target().c_str(), 0600), 0);
    SettingsFileWriter writer(folder, kName);
    EXPECT_EQ(writer.inspect(), TargetState::Foreign);
    EXPECT_EQ(writer.write(exportOf(u"new"), false).status, ExportStatus::AskToReplace);
}

TEST_F(SettingsFileTest, WhatCannotBeWrittenFails) {
    struct Case {
        const char *name;
        fs::path folder;
        std::string file;
        int error;
    };
    // A folder standing where the file should be; it must still be a folder at the end.
    fs::create_directory(folder / "taken");
    // A missing folder is not created; a folder at the target gives EISDIR; a name that holds a
    // path separator, or an empty name, gives EINVAL.
    const Case cases[] = {
        {"a folder that does not exist is not made", folder / "Desktop", kName, ENOENT},
        {"a folder at the target", folder, "taken", EISDIR},
        {"a name with a folder in it", folder, "../escape.txt", EINVAL},
        {"an empty name", folder, "", EINVAL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Consent is given, so each failure comes from the path and not from a foreign file.
        const ExportResult result = SettingsFileWriter(c.folder, c.file).write("x", true);
        EXPECT_EQ(result.status, ExportStatus::Failed);
        EXPECT_EQ(result.error, c.error);
    }
    // "../escape.txt" would have resolved to the test folder's parent.
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.txt"));
    EXPECT_TRUE(fs::is_directory(folder / "taken"));
}

// `writeAsking` calls `ask` only when the target is foreign. A `false` answer leaves
// `AskToReplace`; a `true` answer writes.
TEST_F(SettingsFileTest, WriteAskingAsksOnlyForAForeignFile) {
    SettingsFileWriter writer(folder, kName);
    int asked = 0;
    bool answer = false;
    const auto ask = [&] {
        ++asked;
        return answer;
    };
    EXPECT_EQ(writeAsking(writer, exportOf(u"1"), ask).status, ExportStatus::Written);
    // The second write finds the first export, which is ours, so nothing is asked.
    EXPECT_EQ(writeAsking(writer, exportOf(u"2"), ask).status, ExportStatus::Written);
    EXPECT_EQ(asked, 0) << "nothing there, then our own file: no question";

    // A file of another shape replaces the export, making the target foreign.
    create(target(), "mine\n", 0600);
    EXPECT_EQ(writeAsking(writer, exportOf(u"3"), ask).status, ExportStatus::AskToReplace);
    EXPECT_EQ(asked, 1);
    // Refusing leaves the user's file as it was.
    EXPECT_EQ(read(target()), "mine\n");
    answer = true;
    EXPECT_EQ(writeAsking(writer, exportOf(u"4"), ask).status, ExportStatus::Written);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(read(target()), exportOf(u"4"));
}

TEST(ExportShape, OnlyTheShapeOfAnExportCounts) {
    // The same encoding as `exportOf`, for any text, so the cases can vary title, blanks, tabs and
    // line ends.
    const auto bytesOf = [](const std::u16string &text) {
        std::string bytes = "\xFF\xFE";
        for (char16_t c : text) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
        return bytes;
    };
    struct Case {
        const char *name;
        std::string bytes;
        bool ours;
    };
    // The shape is FF FE, then whole code units. There is a title ending with a colon, then an
    // empty line, and every row has two tabs. Every line ends in CR LF with no bare LF. The
    // language and the width of the indent do not count.
    const Case cases[] = {
        {"an export", exportOf(u"PPPoE"), true},
        {"a German export", bytesOf(u"Router-Einstellungen:\r\n\r\n  Typ:\t\tPPPoE\r\n"), true},
        {"title and empty line only", bytesOf(u"T:\r\n\r\n"), true},
        {"no mark", exportOf(u"x").substr(2), false},
        {"big-endian mark", "\xFE\xFF" + exportOf(u"x").substr(2), false},
        {"an odd byte at the end", exportOf(u"x") + "!", false},
        {"a title without a colon", bytesOf(u"Notes\r\n\r\n a:\t\tb\r\n"), false},
        {"no empty line after the title", bytesOf(u"T:\r\n a:\t\tb\r\n"), false},
        {"a line without the two tabs", bytesOf(u"T:\r\n\r\n a: b\r\n"), false},
        {"a last line without CR LF", bytesOf(u"T:\r\n\r\n a:\t\tb"), false},
        {"a bare line feed", bytesOf(u"T:\r\n\r\n a:\t\tb\nc\t\td\r\n"), false},
        {"empty", "", false},
    };
    for (const Case &c : cases) {
        // Each case must come out as its `ours` flag says; `c.name` shows in any failure.
        EXPECT_EQ(hasExportShape(c.bytes), c.ours) << c.name;
    }
}

} // namespace
} // namespace orvane::apply
