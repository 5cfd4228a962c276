/*
 * Checks how asset names are resolved to files, first in a root folder set at run time and then
 * among the built-in assets. The fixture gives each test a fresh temporary folder; a test writes
 * files there and makes it the root before loading by name. Names without an extension go through
 * a fixed order of known ones, and names that would lead out of the root find nothing. Failed
 * lookups show as empty results, not exceptions.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Assets.h"

namespace virel::engine {
namespace {

namespace fs = std::filesystem;

class AssetsTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and afterwards the
        // string holds the real folder's path.
        std::string pattern = (fs::path(testing::TempDir()) / "assets-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    void Write(const std::string& relative, const std::string& content) {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        // Binary mode keeps line ends and zero bytes as given. The temporary stream closes at the
        // end of the statement, so the content is on disk before the next read.
        std::ofstream(path, std::ios::binary) << content;
    }

    fs::path root_;
};

TEST_F(AssetsTest, LoadsShippedAssetsFromTheSourceTree) {
    const auto json = Assets::LoadJson("test/sample");
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ((*json)["name"], "sample");
    EXPECT_EQ((*json)["values"].size(), 3u);
    // .json comes before .txt for the same name; the exact name reaches the other one.
    EXPECT_EQ(Assets::LoadText("test/sample.txt"), "Hello, assets.\n");
    EXPECT_TRUE(Assets::Exists("test/sample"));
    EXPECT_FALSE(Assets::Exists("test/missing"));
    EXPECT_FALSE(Assets::LoadText("test/missing").has_value());
}

// Files are added from the last extension in the order to the first, so each new one takes over
// the bare name: .bytes beats .png, .txt beats .bytes and .json beats .txt.
TEST_F(AssetsTest, ExtensionsAreTriedInOrder) {
    Write("a/item.png", "png");
    Write("a/item.bytes", "bytes");
    EXPECT_EQ(Assets::LoadText("a/item"), std::nullopt);  // no root set yet
    Assets::SetRoot(root_);
    EXPECT_EQ(Assets::LoadText("a/item"), "bytes");
    Write("a/item.txt", "txt");
    EXPECT_EQ(Assets::LoadText("a/item"), "txt");
    Write("a/item.json", "\"json\"");
    EXPECT_EQ(Assets::LoadJson("a/item"), nlohmann::json("json"));
    EXPECT_EQ(Assets::LoadText("a/item.png"), "png");
    // Without an extension only the known ones are looked for.
    Write("a/plain", "plain");
    EXPECT_FALSE(Assets::Exists("a/plain"));
}

TEST_F(AssetsTest, SetRootShadowsBuiltInAssetsAndResetClearsIt) {
    Write("test/sample.json", R"({"name": "override"})");
    Assets::SetRoot(root_);
    EXPECT_EQ((*Assets::LoadJson("test/sample"))["name"], "override");
    Assets::SetRoot({});
    EXPECT_EQ((*Assets::LoadJson("test/sample"))["name"], "sample");
}

TEST_F(AssetsTest, BytesAreReadVerbatim) {
    // The length is passed because the text contains a zero byte, at which the plain constructor
    // would stop.
    const std::string binary("\x89PNG\r\n\x1a\n\0\xff", 10);
    Write("img/logo.png", binary);
    Assets::SetRoot(root_);
    const auto bytes = Assets::LoadBytes("img/logo");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), binary);
}

TEST_F(AssetsTest, InvalidJsonIsNotAnAsset) {
    Write("broken.json", "{ not json");
    Assets::SetRoot(root_);
    // Exists only looks for the file; the content is judged when LoadJson parses it.
    EXPECT_TRUE(Assets::Exists("broken"));
    EXPECT_FALSE(Assets::LoadJson("broken").has_value());
}

TEST_F(AssetsTest, RefusesNamesThatLeaveTheRoot) {
    // The file lies one level above the root, so "../secret" plus .txt would reach it if the name
    // were simply joined on. "a/../../secret" ends at the same place despite its harmless start.
    Write("inside/secret.txt", "secret");
    Assets::SetRoot(root_ / "inside" / "deeper");
    fs::create_directories(root_ / "inside" / "deeper");
    const std::string absolute = (root_ / "inside" / "secret").string();
    for (const std::string& name : {std::string("../secret"), std::string("a/../../secret"), std::string("..\\secret"),
                                   absolute, std::string("C:secret"), std::string(""),
                                   std::string("sec\0ret", 7)}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Assets::Exists(name));
        EXPECT_FALSE(Assets::LoadText(name).has_value());
    }
    // Dots inside a name are fine.
    Write("inside/deeper/v1..2.txt", "ok");
    EXPECT_EQ(Assets::LoadText("v1..2"), "ok");
}

TEST_F(AssetsTest, ConcurrentReadsSeeTheSameContent) {
    Write("shared.txt", std::string(64 * 1024, 'x'));
    Assets::SetRoot(root_);
    std::vector<std::thread> threads;
    std::vector<int> good(8, 0);
    for (int t = 0; t < 8; ++t) {
        // Each thread writes only its own counter, so no lock is needed, and t is captured by
        // value because the loop goes on changing it. The counts are checked after the joins.
        threads.emplace_back([t, &good] {
            for (int i = 0; i < 50; ++i) {
                const auto text = Assets::LoadText("shared");
                if (text && text->size() == 64 * 1024) ++good[static_cast<std::size_t>(t)];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int count : good) EXPECT_EQ(count, 50);
}

}  // namespace
}  // namespace virel::engine
