#pragma once
// Secure storage for credentials (tokens): named entries that are got, set and deleted one at a
// time. Values never reach a log line or an error text. There is no OS keyring here, so the app's
// store is an owner-only folder with one owner-only file per entry.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace virel::storage {

class SecureCredentialStore {
public:
    virtual ~SecureCredentialStore() = default;
    // The entry's value; nothing when it is missing or unreadable.
    virtual std::optional<std::string> Get(std::string_view name) const = 0;
    virtual bool Set(std::string_view name, std::string_view value) = 0;
    // True when no entry of that name is left.
    virtual bool Delete(std::string_view name) = 0;

    // Entry names are the app's own constants: letters, digits, '_', '-' and '.', not starting with '.'.
    static bool IsValidName(std::string_view name);
};

// Kept in memory only; the store of tests and the default until the app opens its own.
class MemorySecureCredentialStore final : public SecureCredentialStore {
public:
    std::optional<std::string> Get(std::string_view name) const override;
    bool Set(std::string_view name, std::string_view value) override;
    bool Delete(std::string_view name) override;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> values_;
};

// A folder (mode 0700) with one file per entry (mode 0600), each written atomically. A wider mode
// found on the folder or on an entry's file is tightened back when it is opened.
class FileSecureCredentialStore final : public SecureCredentialStore {
public:
    explicit FileSecureCredentialStore(std::filesystem::path folder);

    std::optional<std::string> Get(std::string_view name) const override;
    bool Set(std::string_view name, std::string_view value) override;
    bool Delete(std::string_view name) override;

    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path EntryPath(std::string_view name) const { return folder_ / std::string(name); }

private:
    bool EnsureFolder() const;

    std::filesystem::path folder_;
    mutable std::mutex mutex_;
};

// Process-wide access to the current store. Starts with (and tests reset to) a fresh in-memory
// store; the app host switches to the file store in its data folder.
class SecureCredentials {
public:
    // A null store switches back to a fresh in-memory one.
    static void Use(std::shared_ptr<SecureCredentialStore> store);
    static std::shared_ptr<SecureCredentialStore> Current();

    static std::optional<std::string> Get(std::string_view name);
    static bool Set(std::string_view name, std::string_view value);
    static bool Delete(std::string_view name);
};

}  // namespace virel::storage
