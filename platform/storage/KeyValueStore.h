#pragma once
// Persistent store for small settings: int, float and string values under string keys. A value
// read as a type other than the one it was stored as gives the caller's default. Booleans are
// stored by callers as ints 1/0.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace virel::storage {

class KeyValueStore {
public:
    using Value = std::variant<std::int32_t, float, std::string>;

    virtual ~KeyValueStore() = default;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Each returns false when the value could not be stored.
    bool SetInt(std::string_view key, std::int32_t value) { return Put(key, Value(value)); }
    bool SetFloat(std::string_view key, float value) { return Put(key, Value(value)); }
    bool SetString(std::string_view key, std::string_view value) { return Put(key, Value(std::string(value))); }

    virtual bool HasKey(std::string_view key) const = 0;
    virtual bool DeleteKey(std::string_view key) = 0;
    virtual bool DeleteAll() = 0;
    // Makes everything set so far durable; false when that failed.
    virtual bool Save() = 0;

protected:
    virtual std::optional<Value> Find(std::string_view key) const = 0;
    virtual bool Put(std::string_view key, Value value) = 0;
};

// Kept in memory only; the default store until the app opens a persistent one.
class MemoryKeyValueStore final : public KeyValueStore {
public:
    bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    bool Save() override { return true; }

protected:
    std::optional<Value> Find(std::string_view key) const override;
    bool Put(std::string_view key, Value value) override;

private:
    mutable std::mutex mutex_;
    std::map<std::string, Value, std::less<>> values_;
};

// An SQLite database file with one table, prefs(key, type, value).
//
// Every Set and Delete is written through as its own transaction, so a value that was set is
// never lost or half-written when the app is killed. The database runs in WAL mode (or, where
// the file system cannot do WAL, with a rollback journal); Save checkpoints the WAL into the main
// file, which also makes the latest writes survive a power loss.
class SqliteKeyValueStore final : public KeyValueStore {
public:
    // Opens or creates the file (and its parent folders); throws std::runtime_error on failure.
    explicit SqliteKeyValueStore(const std::filesystem::path& path);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    bool Save() override;

protected:
    std::optional<Value> Find(std::string_view key) const override;
    bool Put(std::string_view key, Value value) override;

private:
    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

// Process-wide access to the current store. Starts with (and tests reset to) a fresh in-memory
// store; the app host switches to the SQLite one in its data folder with Use.
class Prefs {
public:
    // A null store switches back to a fresh in-memory one.
    static void Use(std::shared_ptr<KeyValueStore> store);
    static std::shared_ptr<KeyValueStore> Current();

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static bool SetInt(std::string_view key, std::int32_t value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static bool SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    static bool Save();
};

}  // namespace virel::storage
