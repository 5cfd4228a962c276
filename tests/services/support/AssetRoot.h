/*
 * Points the engine's asset lookup at a temporary folder for this object's lifetime; the
 * destructor resets the root before the members, and so the folder, are destroyed.
 */
#pragma once
// A temporary asset root searched before the built-in assets, removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "platform/engine/Assets.h"
#include "platform/storage/AtomicFile.h"
#include "tests/support/TempFolder.h"

namespace virel::testing {

class TempAssetRoot {
public:
    TempAssetRoot() { engine::Assets::SetRoot(root_); }
    ~TempAssetRoot() { engine::Assets::SetRoot({}); }
    TempAssetRoot(const TempAssetRoot&) = delete;
    TempAssetRoot& operator=(const TempAssetRoot&) = delete;

    void Write(std::string_view name, std::string_view json) const {
        ASSERT_TRUE(storage::WriteFileAtomically(root_ / (std::string(name) + ".json"), json));
    }

private:
    // Must stay above root_, whose initialiser reads this folder's path.
    TempFolder folder_{"assets"};
    std::filesystem::path root_ = folder_.path();
};

}  // namespace virel::testing
