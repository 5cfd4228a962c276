/*
 * Owns a uniquely named folder for as long as the object lives; path_ stays empty if creating it
 * failed.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything below it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace virel::testing {

class TempFolder {
public:
    explicit TempFolder(const char* prefix = "virel-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        // mkdtemp replaces the X's in place, so path_ is taken from the changed pattern.
        if (mkdtemp(pattern.data())) path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "mkdtemp failed";
    }
    ~TempFolder() {
        std::error_code error;
        // The error_code overload reports failure without throwing out of the destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    // A copy would delete the same folder twice.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }

private:
    std::filesystem::path path_;
};

}  // namespace virel::testing
