/*
 * Runs the file helpers on real folders: writing, measuring, deleting and listing them,
 * normalising paths and printing JSON. Symbolic links are the recurring edge case: size and
 * deletion stop at a link, the folder listing includes links to folders, and FullPath leaves them
 * unresolved. Each test builds its own tree below the fixture's temporary folder.
 */
#include "platform/engine/Files.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/TempFolder.h"

namespace virel::engine {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders first because WriteFile does not. A failed ASSERT_TRUE marks the test
// as failed but leaves only this helper, so the caller carries on.
void Write(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(WriteFile(path, bytes));
}

class FilesTest : public ::testing::Test {
protected:
    testing::TempFolder temp{"virel-files"};
};

TEST_F(FilesTest, WriteFileReplacesAndReportsWhyItFailed) {
    Write(temp / "a.bin", "first");
    // Shorter than the first text, so a write that did not truncate would leave "2ndst".
    Write(temp / "a.bin", "2nd");
    EXPECT_EQ(ReadFile(temp / "a.bin"), "2nd");

    std::string error;
    EXPECT_FALSE(WriteFile(temp / "missing" / "a.bin", std::string_view("x"), &error));
    EXPECT_NE(error.find("missing/a.bin"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST_F(FilesTest, FolderSizeCountsNestedFilesButNothingBehindALink) {
    Write(temp / "outside" / "big.bin", std::string(1000, 'x'));
    Write(temp / "root" / "a.bin", "12345");
    Write(temp / "root" / "sub" / "deeper" / "b.bin", "123");
    fs::create_directory_symlink(temp / "outside", temp / "root" / "linkToFolder");
    fs::create_symlink(temp / "outside" / "big.bin", temp / "root" / "linkToFile");

    // 5 bytes in a.bin and 3 in b.bin make 8; the 1000 bytes reachable through both links are left
    // out.
    EXPECT_EQ(FolderSize(temp / "root"), 8u);
    EXPECT_EQ(FolderSize(temp / "nothing"), 0u);
    EXPECT_EQ(FolderSize(temp / "root" / "a.bin"), 0u) << "a file is not a folder";
}

TEST_F(FilesTest, DeletingRemovesLinksAsLinksAndKeepsTheirTargets) {
    Write(temp / "outside" / "keep.bin", "keep");
    Write(temp / "root" / "inner" / "a.bin", "a");
    fs::create_directory_symlink(temp / "outside", temp / "root" / "inner" / "link");
    fs::create_directory_symlink(temp / "outside", temp / "topLink");

    EXPECT_TRUE(DeleteRecursively(temp / "root"));
    // symlink_status looks at the entry itself, so even a link with a lost target would be
    // noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "root")));
    EXPECT_TRUE(DeleteRecursively(temp / "topLink"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "topLink")));
    EXPECT_EQ(ReadFile(temp / "outside" / "keep.bin"), "keep");

    // A path that does not exist counts as deleted.
    EXPECT_TRUE(DeleteRecursively(temp / "never-there"));
}

TEST_F(FilesTest, SubfoldersListFoldersAndLinksToFoldersByName) {
    fs::create_directories(temp / "root" / "b" / "nested");
    fs::create_directories(temp / "root" / "a");
    fs::create_directories(temp / "elsewhere");
    Write(temp / "root" / "file.txt", "x");
    fs::create_directory_symlink(temp / "elsewhere", temp / "root" / "c-link");
    fs::create_symlink(temp / "root" / "file.txt", temp / "root" / "d-file-link");

    // Sorted by name although "b" was created first; "nested" is missing because only direct
    // children are listed.
    EXPECT_EQ(Subfolders(temp / "root"),
              (std::vector<fs::path>{temp / "root" / "a", temp / "root" / "b", temp / "root" / "c-link"}));
    EXPECT_TRUE(Subfolders(temp / "missing").empty());
}

TEST_F(FilesTest, FullPathIsAbsoluteAndLexicallyNormal) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/a/b/../c/./d", "/a/c/d"}, {"/a//b/", "/a/b"}, {"/a/b/..", "/a"}, {"/", "/"}, {"/../a", "/a"},
    };
    for (const auto& c : cases) EXPECT_EQ(FullPath(c.in).string(), c.out) << c.in;
    // "x" need not exist, since "x/.." is dropped from the text alone.
    EXPECT_EQ(FullPath("x/../y"), fs::current_path() / "y");
    // A link is not resolved: the text stays as written.
    fs::create_directory_symlink(temp.path(), temp / "self");
    EXPECT_EQ(FullPath(temp / "self" / "."), temp / "self");
}

TEST_F(FilesTest, IndentedJsonKeepsTheKeyOrderAndIndentsByFourBlanks) {
    nlohmann::ordered_json value;
    value["zeta"] = 1;
    value["alpha"] = nlohmann::ordered_json::array({true});
    // The byte 0xFF is never valid UTF-8; it must come out as U+FFFD (EF BF BD) and not make the
    // dump throw.
    value["bad"] = std::string("a\xff");
    EXPECT_EQ(IndentedJson(value),
              "{\n    \"zeta\": 1,\n    \"alpha\": [\n        true\n    ],\n    \"bad\": \"a\xEF\xBF\xBD\"\n}");
}

}  // namespace
}  // namespace virel::engine
