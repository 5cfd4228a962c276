// The owner-only credential store: entries round-trip, folder and files are owner-only from the
// first write, wider modes found on open are tightened back, and foreign names are refused.
#include "platform/storage/SecureCredentialStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempFolder.h"

namespace virel::storage {
namespace {

namespace fs = std::filesystem;

// lstat does not follow links, so a link would show its own mode. The mask drops the file type
// bits: 040700 becomes 0700.
unsigned ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

TEST(SecureCredentialStoreTest, FileStoreKeepsEntriesInOwnerOnlyFiles) {
    virel::testing::TempFolder temp;
    const fs::path folder = temp / "nested" / "credentials";
    FileSecureCredentialStore store(folder);
    // Nothing has been stored yet, so a missing entry must read as empty and not as an error.
    EXPECT_FALSE(store.Get("token"));

    ASSERT_TRUE(store.Set("token", "s3cret"));
    EXPECT_EQ(store.Get("token"), "s3cret");
    EXPECT_EQ(ModeOf(folder), 0700u);
    // An ordinary create under a umask of 022 would give 0644, so the store has to ask for the
    // narrower mode itself.
    EXPECT_EQ(ModeOf(store.EntryPath("token")), 0600u);
    ASSERT_TRUE(store.Set("token", "next"));
    EXPECT_EQ(FileSecureCredentialStore(folder).Get("token"), "next");  // a later run reads it

    EXPECT_TRUE(store.Delete("token"));
    EXPECT_FALSE(store.Get("token"));
    EXPECT_TRUE(store.Delete("token"));  // nothing left is success
}

TEST(SecureCredentialStoreTest, WiderModesAreTightenedWhenOpened) {
    virel::testing::TempFolder temp;
    const fs::path folder = temp / "credentials";
    ASSERT_TRUE(FileSecureCredentialStore(folder).Set("token", "t"));
    ::chmod(folder.c_str(), 0755);
    ::chmod((folder / "token").c_str(), 0644);

    FileSecureCredentialStore reopened(folder);
    EXPECT_EQ(ModeOf(folder), 0700u);
    // The file's mode is checked only after this Get, so the test accepts tightening at open or at
    // read.
    EXPECT_EQ(reopened.Get("token"), "t");
    EXPECT_EQ(ModeOf(folder / "token"), 0600u);
}

TEST(SecureCredentialStoreTest, NamesOutsideTheAppsOwnFormAreRefused) {
    virel::testing::TempFolder temp;
    FileSecureCredentialStore store(temp / "credentials");
    for (const char* name : {"", "../escape", "a/b", ".hidden", "sp ace"}) {
        EXPECT_FALSE(store.Set(name, "v")) << name;
        EXPECT_FALSE(store.Get(name)) << name;
    }
    // From temp/credentials the name "../escape" would land here, one level up.
    EXPECT_FALSE(fs::exists(temp / "escape"));
    MemorySecureCredentialStore memory;
    // The memory store has no paths to protect but keeps the same name rule, so a bad name fails
    // with either store.
    EXPECT_FALSE(memory.Set("../escape", "v"));
    EXPECT_TRUE(memory.Set("virel_tiltify_cookie_device_token", "v"));
    EXPECT_EQ(memory.Get("virel_tiltify_cookie_device_token"), "v");
}

}  // namespace
}  // namespace virel::storage
