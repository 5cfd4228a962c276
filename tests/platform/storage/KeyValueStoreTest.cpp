/*
 * Runs one set of expectations against the memory and the SQLite store, then checks what only a
 * database on disk can show: reopening, surviving an abrupt exit, the table layout and refusal of
 * bad files. The last test covers Prefs, a static front that passes calls to whichever store is
 * current. The SQLite tests work in a fresh temporary folder and open the same path again to see
 * what really reached the disk. Prefs state is shared by the whole process, so its test depends on
 * the order of its own steps.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/StaticReset.h"
#include "platform/storage/KeyValueStore.h"

namespace virel::storage {
namespace {

namespace fs = std::filesystem;

fs::path MakeTempDir() {
    std::string pattern = (fs::path(testing::TempDir()) / "kv-XXXXXX").string();
    // Throws because ASSERT_ macros work only in functions returning void; googletest reports the
    // exception as a failure.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// The same behaviour is expected of every backend.
class KeyValueStoreContract : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        dir_ = MakeTempDir();
        // The parameter is a const char*, so it is wrapped in a std::string to compare the text
        // and not the pointer.
        if (std::string(GetParam()) == "sqlite") store_ = std::make_unique<SqliteKeyValueStore>(dir_ / "prefs.db");
        else store_ = std::make_unique<MemoryKeyValueStore>();
    }
    void TearDown() override {
        // The store goes first, so that the database is closed before its folder is deleted.
        store_.reset();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::unique_ptr<KeyValueStore> store_;
};

TEST_P(KeyValueStoreContract, StoresEachType) {
    EXPECT_TRUE(store_->SetInt("count", -42));
    EXPECT_TRUE(store_->SetFloat("volume", 0.75f));
    // The quote and the SQL text must come back as plain data, which fails if a backend pastes
    // values into its statements.
    EXPECT_TRUE(store_->SetString("name", "Caf\xC3\xA9 'quoted'; DROP TABLE prefs;--"));
    EXPECT_TRUE(store_->SetInt("max", std::numeric_limits<std::int32_t>::max()));
    // The explicit length 3 keeps the embedded NUL; without it the string would be just "a".
    EXPECT_TRUE(store_->SetString("nul", std::string("a\0b", 3)));
    EXPECT_EQ(store_->GetInt("count"), -42);
    EXPECT_EQ(store_->GetFloat("volume"), 0.75f);
    EXPECT_EQ(store_->GetString("name"), "Caf\xC3\xA9 'quoted'; DROP TABLE prefs;--");
    EXPECT_EQ(store_->GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store_->GetString("nul"), std::string("a\0b", 3));
    EXPECT_TRUE(store_->HasKey("count"));
    EXPECT_FALSE(store_->HasKey("missing"));
    // Overwriting replaces the value and its type.
    EXPECT_TRUE(store_->SetString("count", "many"));
    EXPECT_EQ(store_->GetString("count"), "many");
    // Gives 7 and not -42: a key holds one value, so the earlier int must not linger beside the
    // string.
    EXPECT_EQ(store_->GetInt("count", 7), 7);
}

TEST_P(KeyValueStoreContract, MissingKeysAndTypeMismatchesGiveTheDefault) {
    EXPECT_EQ(store_->GetInt("missing"), 0);
    EXPECT_EQ(store_->GetInt("missing", 5), 5);
    EXPECT_EQ(store_->GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(store_->GetString("missing", "fallback"), "fallback");
    store_->SetInt("i", 3);
    store_->SetFloat("f", 2.5f);
    store_->SetString("s", "12");
    // Getters do not convert. The int 3 is not read as 3.0f, and below the string "12" is not
    // parsed as 12.
    EXPECT_EQ(store_->GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store_->GetString("i", "d"), "d");
    EXPECT_EQ(store_->GetInt("f", -1), -1);
    EXPECT_EQ(store_->GetInt("s", -1), -1);
    EXPECT_EQ(store_->GetFloat("s", -1.0f), -1.0f);
}

TEST_P(KeyValueStoreContract, DeleteKeyAndDeleteAll) {
    store_->SetInt("a", 1);
    store_->SetInt("b", 2);
    store_->SetString("c", "3");
    EXPECT_TRUE(store_->DeleteKey("a"));
    // Deleting a key that was never set counts as success.
    EXPECT_TRUE(store_->DeleteKey("never-set"));
    EXPECT_FALSE(store_->HasKey("a"));
    EXPECT_EQ(store_->GetInt("b"), 2);
    EXPECT_TRUE(store_->DeleteAll());
    EXPECT_FALSE(store_->HasKey("b"));
    EXPECT_FALSE(store_->HasKey("c"));
    EXPECT_TRUE(store_->SetInt("b", 9));  // still usable afterwards
    EXPECT_EQ(store_->GetInt("b"), 9);
    EXPECT_TRUE(store_->Save());
}

TEST_P(KeyValueStoreContract, SpecialFloats) {
    // SQLite turns a NaN bound as a double into NULL, so a backend has to store floats in a way
    // that avoids this. The default of 1.0f below makes a lost value show, and isnan is needed
    // because NaN does not equal itself.
    store_->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store_->SetFloat("inf", -std::numeric_limits<float>::infinity());
    store_->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(std::isnan(store_->GetFloat("nan", 1.0f)));
    EXPECT_EQ(store_->GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // The smallest denormal becomes 0 if the value is rounded on its way through the store, hence
    // the exact comparison.
    EXPECT_EQ(store_->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
}

// Each TEST_P above runs once per name; a new backend needs a name here and a branch in SetUp.
INSTANTIATE_TEST_SUITE_P(Backends, KeyValueStoreContract, testing::Values("memory", "sqlite"));

class SqliteKeyValueStoreTest : public testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir(); }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(SqliteKeyValueStoreTest, ReopenSeesWhatWasSet) {
    // Neither parent folder exists yet, so the constructor has to create them.
    const fs::path path = dir_ / "nested" / "folder" / "prefs.db";
    {
        SqliteKeyValueStore store(path);
        store.SetInt("virel_launch_count_v1", 3);
        store.SetFloat("virel_volume", 0.5f);
        store.SetString("virel_user", "ada");
        store.SetInt("gone", 1);
        store.DeleteKey("gone");
        EXPECT_TRUE(store.Save());
    }
    SqliteKeyValueStore reopened(path);
    EXPECT_EQ(reopened.GetInt("virel_launch_count_v1"), 3);
    EXPECT_EQ(reopened.GetFloat("virel_volume"), 0.5f);
    EXPECT_EQ(reopened.GetString("virel_user"), "ada");
    EXPECT_FALSE(reopened.HasKey("gone"));
    // A type mismatch survives the reopen as a mismatch.
    EXPECT_EQ(reopened.GetString("virel_launch_count_v1", "none"), "none");
    reopened.DeleteAll();
    // Opened while the other store is still open and without a Save, so DeleteAll must already be
    // visible to a second connection.
    SqliteKeyValueStore third(path);
    EXPECT_FALSE(third.HasKey("virel_user"));
}

// Values are written through at Set: a process killed without Save or a clean close keeps them.
TEST_F(SqliteKeyValueStoreTest, SetValuesSurviveAKilledProcess) {
    const fs::path path = dir_ / "prefs.db";
    // The parent opens no store before the fork, because a SQLite connection must not be carried
    // into a child process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* store = new SqliteKeyValueStore(path);  // never closed on purpose
        store->SetInt("written", 11);
        store->SetString("text", "kept");
        // _exit skips static destructors and atexit handlers, so nothing can flush the store late.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Rejects a child ended by a signal, so a crash is not mistaken for the planned exit.
    ASSERT_TRUE(WIFEXITED(status));
    SqliteKeyValueStore store(path);
    EXPECT_EQ(store.GetInt("written"), 11);
    EXPECT_EQ(store.GetString("text"), "kept");
}

TEST_F(SqliteKeyValueStoreTest, UsesOneTableWithTypedRows) {
    const fs::path path = dir_ / "prefs.db";
    {
        SqliteKeyValueStore store(path);
        store.SetInt("i", 1);
        store.SetString("s", "x");
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // Reads the file with plain SQLite calls, which pins the table name, the column names and the
    // type words. ORDER BY keeps the joined text below in a fixed order.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, type FROM prefs ORDER BY key", -1, &stmt, nullptr), SQLITE_OK);
    std::string rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // The text pointer is valid only until the next step, so it is copied into rows at once.
        rows += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        rows += "=";
        rows += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        rows += ";";
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_EQ(rows, "i=int;s=string;");
}

TEST_F(SqliteKeyValueStoreTest, UnopenableFileThrows) {
    fs::create_directories(dir_ / "a-folder");
    EXPECT_THROW(SqliteKeyValueStore(dir_ / "a-folder"), std::runtime_error);
    const fs::path junk = dir_ / "junk.db";
    {
        std::FILE* f = std::fopen(junk.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // sqlite3_open does not read the file, so the constructor has to run a statement before it
        // can notice that this is no database.
        std::fputs("this is not an sqlite database, just some text that is long enough to look like a header", f);
        std::fclose(f);
    }
    // Braces matter: with parentheses the statement would declare a variable named junk instead of
    // opening the file.
    EXPECT_THROW(SqliteKeyValueStore{junk}, std::runtime_error);
}

TEST(PrefsTest, ForwardsToTheCurrentStoreAndResetsToMemory) {
    EXPECT_FALSE(Prefs::HasKey("k"));
    EXPECT_TRUE(Prefs::SetInt("k", 5));
    EXPECT_EQ(Prefs::GetInt("k"), 5);
    EXPECT_EQ(Prefs::GetString("k", "d"), "d");

    auto store = std::make_shared<MemoryKeyValueStore>();
    store->SetString("s", "from store");
    Prefs::Use(store);
    EXPECT_EQ(Prefs::Current(), store);
    // Use swaps stores without carrying values over, so the "k" set above is gone from view.
    EXPECT_FALSE(Prefs::HasKey("k"));
    EXPECT_EQ(Prefs::GetString("s"), "from store");
    Prefs::SetFloat("f", 1.25f);
    EXPECT_EQ(store->GetFloat("f"), 1.25f);
    EXPECT_TRUE(Prefs::DeleteKey("s"));
    EXPECT_FALSE(store->HasKey("s"));
    EXPECT_TRUE(Prefs::Save());
    EXPECT_TRUE(Prefs::DeleteAll());
    EXPECT_FALSE(store->HasKey("f"));

    store->SetInt("kept", 1);
    engine::StaticReset::RunAll();
    // The reset replaces the store and does not clear it: the old object still holds "kept" for
    // whoever shares it.
    EXPECT_NE(Prefs::Current(), store);
    EXPECT_FALSE(Prefs::HasKey("kept"));
    EXPECT_EQ(store->GetInt("kept"), 1);

    // Null must leave a usable store in place, so callers need no null check.
    Prefs::Use(nullptr);
    ASSERT_NE(Prefs::Current(), nullptr);
    EXPECT_TRUE(Prefs::SetString("x", "y"));
}

}  // namespace
}  // namespace virel::storage
