/*
 * Keeps typed settings either in a locked map or in an SQLite table. The typed getters call Find
 * and narrow its variant with As, while the setters wrap their value and call Put, so a store
 * handles whole variants and the type rules stay in one place. Each store locks its own mutex for
 * one operation at a time, so a read followed by a write is two steps that another thread can come
 * between. Prefs forwards to the current store through a shared pointer copied under a separate
 * lock, which is released before the store starts work.
 */
#include "platform/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "platform/engine/StaticReset.h"

namespace virel::storage {

namespace {
// Matches the held type exactly and converts nothing: an int 3 read through GetFloat gives the
// caller's default, not 3.0.
template <typename T>
std::optional<T> As(const std::optional<KeyValueStore::Value>& value) {
    if (!value) return std::nullopt;
    if (const T* typed = std::get_if<T>(&*value)) return *typed;
    return std::nullopt;
}

// Stored type names, also the text of the type column.
constexpr const char* kInt = "int";
// These names end up in saved databases. After renaming one, Find would treat rows stored under
// the old name as absent.
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

// A prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare leaves ok_ false, so BindText and Step then report failure themselves and
    // callers need only check those.
    Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
    // Finalising a null statement does nothing, which covers a failed prepare. The store's methods
    // declare the statement after their lock_guard, so it is finalised while the mutex is still
    // held.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return ok_; }
    sqlite3_stmt* Get() const { return stmt_; }
    // Indexes start at 1. SQLITE_TRANSIENT makes SQLite copy the text, so the view need not
    // outlive the call, and the explicit length means it needs no terminator.
    bool BindText(int index, std::string_view text) {
        return ok_ && sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
                          SQLITE_OK;
    }
    // SQLITE_ROW means a row is ready and SQLITE_DONE that the statement has finished, so reads
    // compare with the first and writes with the second.
    int Step() { return ok_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
}  // namespace

std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    return As<std::int32_t>(Find(key)).value_or(defaultValue);
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    return As<float>(Find(key)).value_or(defaultValue);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto value = As<std::string>(Find(key));
    return value ? std::move(*value) : std::string(defaultValue);
}

// --- MemoryKeyValueStore ---

bool MemoryKeyValueStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

bool MemoryKeyValueStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    // The map's std::less<> lets a string_view be looked up without building a string. A missing
    // key still counts as success, as it does in the SQLite store.
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    return true;
}

bool MemoryKeyValueStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    return true;
}

std::optional<KeyValueStore::Value> MemoryKeyValueStore::Find(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // Copied while the lock is held, so a later Put cannot change what the caller received.
    return it->second;
}

bool MemoryKeyValueStore::Put(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), std::move(value));
    return true;
}

// --- SqliteKeyValueStore ---

SqliteKeyValueStore::SqliteKeyValueStore(const std::filesystem::path& path) {
    std::error_code error;
    // The error is not looked at here: without the folder the open below fails and supplies the
    // reason.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string failure;
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed. It is null only when SQLite could not allocate one, and then the code alone
        // gives the text.
        failure = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    } else {
        // Lets a statement wait up to 2 seconds for another connection's lock before it fails with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 2000);
        // journal_mode answers with the mode in force; anything but "wal" keeps the rollback
        // journal, which is just as atomic, only slower.
        bool wal = false;
        {
            // The inner block finalises this statement, which stops on a row, before the commands
            // below run on the same connection.
            Statement mode(db_, "PRAGMA journal_mode=WAL");
            if (mode.Step() == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.Get(), 0));
                wal = text != nullptr && std::string_view(text) == "wal";
            }
        }
        // In WAL mode NORMAL keeps every commit atomic and survives a killed process; FULL is
        // needed for the same with a rollback journal.
        if (!Exec(db_, wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL") ||
            !Exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)"))
            failure = sqlite3_errmsg(db_);
    }
    // A destructor does not run for an object whose constructor throws, so the handle is closed
    // here. The message was copied into failure first because SQLite's own text goes away with the
    // connection.
    if (!failure.empty()) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open settings database " + path.string() + ": " + failure);
    }
}

SqliteKeyValueStore::~SqliteKeyValueStore() { sqlite3_close_v2(db_); }

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT 1 FROM prefs WHERE key = ?1");
    return select.BindText(1, key) && select.Step() == SQLITE_ROW;
}

bool SqliteKeyValueStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
    // Deleting a key that has no row also ends in SQLITE_DONE, so it counts as success.
    return remove.BindText(1, key) && remove.Step() == SQLITE_DONE;
}

bool SqliteKeyValueStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    return Exec(db_, "DELETE FROM prefs");
}

// FULL waits, within the busy timeout, for other connections to get out of the way, then copies
// the whole log into the main file and syncs it. If one holds on for longer this returns false,
// but the committed values remain in the log.
bool SqliteKeyValueStore::Save() {
    std::lock_guard lock(mutex_);
    // A no-op that succeeds when the database is not in WAL mode.
    return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr) == SQLITE_OK;
}

std::optional<KeyValueStore::Value> SqliteKeyValueStore::Find(std::string_view key) const {
    std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT type, value FROM prefs WHERE key = ?1");
    // A missing row and a database error look the same to the getters: both lead to the default.
    if (!select.BindText(1, key) || select.Step() != SQLITE_ROW) return std::nullopt;
    sqlite3_stmt* row = select.Get();
    const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    const std::string_view type = typeText ? typeText : "";
    if (type == kInt) {
        // The value column has no declared type, so it can hold a wider integer than Put writes.
        // 3000000000 is above 2147483647 and reads as absent; a plain cast would turn it into
        // -1294967296.
        const sqlite3_int64 v = sqlite3_column_int64(row, 1);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return Value(static_cast<std::int32_t>(v));
    }
    if (type == kFloat) {
        // SQLite stores a NaN as NULL.
        if (sqlite3_column_type(row, 1) == SQLITE_NULL) return Value(std::numeric_limits<float>::quiet_NaN());
        // Put widened the float to a double, which is exact, so narrowing it again gives back the
        // same float.
        return Value(static_cast<float>(sqlite3_column_double(row, 1)));
    }
    if (type == kString) {
        // The text is fetched before its size because that call may convert the column, and the
        // size has to describe the converted bytes.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        const int size = sqlite3_column_bytes(row, 1);
        return Value(std::string(text ? text : "", static_cast<std::size_t>(size)));
    }
    return std::nullopt;
}

bool SqliteKeyValueStore::Put(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    // The primary key turns a second insert into an update. It replaces type and value together,
    // so a key can change from int to string without leaving a row that mixes the two.
    Statement upsert(db_, "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                          "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    if (!upsert.BindText(1, key)) return false;
    sqlite3_stmt* stmt = upsert.Get();
    int rc = SQLITE_OK;
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        upsert.BindText(2, kInt);
        rc = sqlite3_bind_int64(stmt, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        upsert.BindText(2, kFloat);
        rc = sqlite3_bind_double(stmt, 3, *f);
    } else {
        const auto& s = std::get<std::string>(value);
        upsert.BindText(2, kString);
        rc = upsert.BindText(3, s) ? SQLITE_OK : SQLITE_ERROR;
    }
    return rc == SQLITE_OK && upsert.Step() == SQLITE_DONE;
}

// --- Prefs ---

namespace {
// The mutex guards only the pointer; the store it points to does its own locking.
struct PrefsState {
    std::mutex mutex;
    std::shared_ptr<KeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
};

// Built on first use, so static initialisers in other source files can call Prefs before this
// file's own statics are set up.
PrefsState& State() {
    static PrefsState state;
    return state;
}

// Initialising this constant performs the registration; its value is not read.
[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { Prefs::Use(nullptr); });
}  // namespace

void Prefs::Use(std::shared_ptr<KeyValueStore> store) {
    if (!store) store = std::make_shared<MemoryKeyValueStore>();
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    // Callers still holding the old store from Current keep it alive. If there are none, it is
    // destroyed right here under the lock, so a store's destructor must not call back into Prefs.
    state.store = std::move(store);
}

std::shared_ptr<KeyValueStore> Prefs::Current() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    return state.store;
}

// The temporary pointer from Current keeps the store alive until the call returns, even if Use
// swaps it meanwhile. Two calls in a row may reach different stores; hold one Current() result
// where that matters.
std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) { return Current()->GetInt(key, defaultValue); }
bool Prefs::SetInt(std::string_view key, std::int32_t value) { return Current()->SetInt(key, value); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Current()->GetFloat(key, defaultValue); }
bool Prefs::SetFloat(std::string_view key, float value) { return Current()->SetFloat(key, value); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Current()->GetString(key, defaultValue);
}
bool Prefs::SetString(std::string_view key, std::string_view value) { return Current()->SetString(key, value); }
bool Prefs::HasKey(std::string_view key) { return Current()->HasKey(key); }
bool Prefs::DeleteKey(std::string_view key) { return Current()->DeleteKey(key); }
bool Prefs::DeleteAll() { return Current()->DeleteAll(); }
bool Prefs::Save() { return Current()->Save(); }

}  // namespace virel::storage
