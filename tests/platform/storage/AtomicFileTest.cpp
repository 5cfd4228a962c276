/*
 * Checks WriteFileAtomically and ReadFile on a real disk, each test in its own folder that the
 * fixture makes and deletes. Tests write through one function and read back through the other, so
 * a pass needs both to agree. Beyond the content they check what a failed or finished write leaves
 * behind: the old file intact and no stray names in the folder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/storage/AtomicFile.h"

namespace virel::storage {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "atomic-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and dir_ can be set
        // only after it.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    std::vector<std::string> Entries(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

TEST_F(AtomicFileTest, WritesReplacesAndReadsBack) {
    const fs::path path = dir_ / "state.json";
    ASSERT_TRUE(WriteFileAtomically(path, std::string_view("{\"version\":1}")));
    EXPECT_EQ(ReadFile(path), "{\"version\":1}");
    ASSERT_TRUE(WriteFileAtomically(path, std::string_view("{}")));  // shorter: no old tail left
    EXPECT_EQ(ReadFile(path), "{}");
    // A default string_view has a null pointer and length 0. The file must still exist afterwards,
    // since a missing one would read as nullopt, which does not equal "".
    ASSERT_TRUE(WriteFileAtomically(path, std::string_view()));
    EXPECT_EQ(ReadFile(path), "");
    // No temporary files are left beside it.
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"state.json"});
}

TEST_F(AtomicFileTest, BytesAreWrittenVerbatim) {
    const std::vector<std::uint8_t> bytes = {0x00, 0xFF, 0x0D, 0x0A, 0x1A, 0x80};
    const fs::path path = dir_ / "blob.bin";
    ASSERT_TRUE(WriteFileAtomically(path, std::span<const std::uint8_t>(bytes)));
    const auto read = ReadFile(path);
    ASSERT_TRUE(read.has_value());
    // Converting each char to uint8_t makes 0xFF compare as 255 even where char is signed.
    EXPECT_EQ(std::vector<std::uint8_t>(read->begin(), read->end()), bytes);
}

TEST_F(AtomicFileTest, CreatesParentFolders) {
    const fs::path path = dir_ / "a" / "b" / "c.txt";
    ASSERT_TRUE(WriteFileAtomically(path, std::string_view("deep")));
    EXPECT_EQ(ReadFile(path), "deep");
}

TEST_F(AtomicFileTest, FailureLeavesTheOldFileUntouched) {
    const fs::path path = dir_ / "locked" / "keep.txt";
    ASSERT_TRUE(WriteFileAtomically(path, std::string_view("original")));
    // Root is not held back by permission bits, so this write would succeed for it.
    if (geteuid() != 0) {
        // Without write permission on the folder no temporary file can be made.
        fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(WriteFileAtomically(path, std::string_view("replacement")));
        // Needed by the steps below, which create entries in this folder; TearDown restores only
        // dir_ itself.
        fs::permissions(dir_ / "locked", fs::perms::owner_all);
        EXPECT_EQ(ReadFile(path), "original");
    }
    // A folder in the way cannot be replaced by a file.
    fs::create_directories(dir_ / "locked" / "folder" / "inside");
    EXPECT_FALSE(WriteFileAtomically(dir_ / "locked" / "folder", std::string_view("x")));
    EXPECT_TRUE(fs::is_directory(dir_ / "locked" / "folder"));
    // A file in the way of a parent folder.
    EXPECT_FALSE(WriteFileAtomically(path / "child.txt", std::string_view("x")));
    EXPECT_EQ(ReadFile(path), "original");
    // Lists exactly two names, so none of the failed writes left a temporary file.
    EXPECT_EQ(Entries(dir_ / "locked"), (std::vector<std::string>{"folder", "keep.txt"}));
}

TEST_F(AtomicFileTest, ReadFileOfMissingOrNonFileIsEmpty) {
    EXPECT_FALSE(ReadFile(dir_ / "missing.txt").has_value());
    EXPECT_FALSE(ReadFile(dir_).has_value());
}

}  // namespace
}  // namespace virel::storage
