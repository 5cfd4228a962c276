#pragma once
// A temporary asset root searched before the built-in assets, removed afterwards.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string_view>

#include "platform/engine/Assets.h"
#include "platform/storage/AtomicFile.h"

namespace virel::testing {

class TempAssetRoot {
public:
    TempAssetRoot() {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "assets-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        engine::Assets::SetRoot(root_);
    }
    ~TempAssetRoot() {
        engine::Assets::SetRoot({});
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    TempAssetRoot(const TempAssetRoot&) = delete;
    TempAssetRoot& operator=(const TempAssetRoot&) = delete;

    void Write(std::string_view name, std::string_view json) const {
        ASSERT_TRUE(storage::WriteFileAtomically(root_ / (std::string(name) + ".json"), json));
    }

private:
    std::filesystem::path root_;
};

}  // namespace virel::testing
