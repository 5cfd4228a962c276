// Zip archives against python3's zipfile: ours must read there, and theirs must extract here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Files.h"
#include "platform/storage/ZipArchive.h"
#include "tests/support/TempFolder.h"

namespace virel::storage {
namespace {

namespace fs = std::filesystem;

// The same seed gives the same bytes on every run, as the standard fixes the output of mt19937.
// Even positions hold i % 7, so they run 0, 2, 4, 6, 1, 3, 5 and repeat.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    // Half random, half repeating, so deflate has something to do and something it cannot shrink.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = i % 2 ? static_cast<char>(random()) : static_cast<char>(i % 7);
    return bytes;
}

// Every file and folder below root, relative, sorted.
std::vector<std::string> Listing(const fs::path& root) {
    std::vector<std::string> names;
    for (const auto& item : fs::recursive_directory_iterator(root))
        names.push_back(fs::relative(item.path(), root).string());
    // Directory iteration has no fixed order, so sorting is what lets callers compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

class ZipArchiveTest : public ::testing::Test {
protected:
    // Runs a python3 script with the temporary folder as its working folder; its standard output.
    std::string Python(const std::string& script) {
        const fs::path file = temp_ / "script.py";
        EXPECT_TRUE(engine::WriteFile(file, script));
        const fs::path output = temp_ / "script.out";
        // The quotes keep a folder path with spaces in one piece. Errors go to the same file as
        // the output, so a Python traceback appears in the failure message below.
        const std::string command =
            "cd '" + temp_.path().string() + "' && /usr/bin/python3 script.py > script.out 2>&1";
        const int status = std::system(command.c_str());
        const std::string text = engine::ReadFile(output).value_or("");
        EXPECT_EQ(status, 0) << text;
        // Both helper files must go, because tests compare listings of the whole temporary folder.
        fs::remove(file);
        fs::remove(output);
        return text;
    }

    virel::testing::TempFolder temp_{"zip-test"};
};

TEST_F(ZipArchiveTest, OurArchiveHoldsTheFolderFilesAtItsRootDeflatedAndTheMediaStored) {
    const fs::path staging = temp_ / "Temp" / "Forest Walk";
    ASSERT_TRUE(engine::CreateFolders(staging / "sub"));
    const std::string media = RandomBytes(300 * 1024, 1);
    ASSERT_TRUE(engine::WriteFile(staging / "Forest_Stream.mp4", media));
    ASSERT_TRUE(engine::WriteFile(staging / "Forest Walk.omd", std::string_view("{\"OMDSceneName\":\"Forest Walk\"}")));
    ASSERT_TRUE(engine::WriteFile(staging / "sub" / "inner.txt", std::string_view("below")));
    // Neither this link nor the file in "sub" may reach the archive; the report below allows
    // exactly two entries.
    fs::create_symlink(staging / "Forest Walk.omd", staging / "link.omd");

    // An older archive of that name is replaced whole.
    ASSERT_TRUE(engine::WriteFile(temp_ / "Forest Walk.omf", std::string_view("stale")));
    std::string error;
    ASSERT_TRUE(CreateZipFromFolder(staging, temp_ / "Forest Walk.omf", &error)) << error;

    // testzip reads every entry and checks its CRC. Each printed line then gives the name, method
    // (8 deflated, 0 stored), unpacked size and the start of a SHA-256.
    const std::string report = Python(R"(import zipfile, hashlib
with zipfile.ZipFile('Forest Walk.omf') as z:
    assert z.testzip() is None
    for i in z.infolist():
        print(i.filename, i.compress_type, i.file_size, hashlib.sha256(z.read(i)).hexdigest()[:16])
)");
    // Python hashes the expected bytes too, so both sides of the comparison come from the same
    // hash code.
    const auto digest = [&](const std::string& bytes) {
        const fs::path file = temp_ / "digest.bin";
        EXPECT_TRUE(engine::WriteFile(file, bytes));
        std::string out = Python(
            "import hashlib\nprint(hashlib.sha256(open('digest.bin','rb').read()).hexdigest()[:16], end='')\n");
        // The last check of this test counts everything in the temporary folder: six items below
        // Temp, then Temp itself and the archive, eight in all. A leftover digest.bin would break
        // it.
        fs::remove(file);
        return out;
    };
    const std::string omd = "{\"OMDSceneName\":\"Forest Walk\"}";
    // Entry order is part of the expectation. "Forest Walk.omd" comes first because a space sorts
    // before an underscore, and the [1] lookups below rely on that.
    EXPECT_EQ(report, "Forest Walk.omd 8 " + std::to_string(omd.size()) + " " + digest(omd) + "\n" +
                          "Forest_Stream.mp4 0 " + std::to_string(media.size()) + " " + digest(media) + "\n");

    const auto entries = ListZipEntries(temp_ / "Forest Walk.omf", &error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[1].name, "Forest_Stream.mp4");
    EXPECT_EQ((*entries)[1].size, media.size());
    EXPECT_EQ((*entries)[1].kind, ZipEntryKind::File);
    // No temporary file is left beside the archive.
    EXPECT_EQ(Listing(temp_.path()).size(), Listing(temp_ / "Temp").size() + 2);
}

TEST_F(ZipArchiveTest, ArchivesMadeByZipfileExtractStoredAndDeflated) {
    // The raw string passes both backslashes on to Python, which reads them as one, so the entry
    // is really named win\style.txt.
    Python(R"(import zipfile
for name, method in (('stored.zip', zipfile.ZIP_STORED), ('deflated.zip', zipfile.ZIP_DEFLATED)):
    with zipfile.ZipFile(name, 'w', method) as z:
        z.writestr('Walk.omd', '{"OMDSceneName":"Walk"}')
        z.writestr('media/', '')
        z.writestr('media/clip.mp4', bytes(range(256)) * 1000)
        z.writestr('win\\style.txt', 'backslash')
)");
    // Rebuilds the bytes Python wrote for clip.mp4, all 256 values repeated 1000 times, which
    // makes 256000 bytes.
    const std::string clip = [] {
        std::string bytes;
        for (int r = 0; r < 1000; ++r)
            for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
        return bytes;
    }();
    for (const char* name : {"stored.zip", "deflated.zip"}) {
        SCOPED_TRACE(name);
        const fs::path out = temp_ / (std::string(name) + ".out");
        std::string error;
        const auto entries = ListZipEntries(temp_ / name, &error);
        ASSERT_TRUE(entries) << error;
        ASSERT_EQ(entries->size(), 4u);
        EXPECT_EQ((*entries)[1].kind, ZipEntryKind::Folder);
        // The size is the unpacked one, so it is the same for the stored and the deflated archive.
        EXPECT_EQ((*entries)[2].size, clip.size());
        ASSERT_TRUE(ExtractZip(temp_ / name, out, {}, &error)) << error;
        // Four entries give five names: "win" has no entry of its own and is created for
        // style.txt, whose backslash was taken as a separator.
        EXPECT_EQ(Listing(out), (std::vector<std::string>{"Walk.omd", "media", "media/clip.mp4", "win", "win/style.txt"}));
        EXPECT_EQ(engine::ReadFile(out / "media" / "clip.mp4"), clip);
        EXPECT_EQ(engine::ReadFile(out / "Walk.omd"), "{\"OMDSceneName\":\"Walk\"}");
    }
}

// The archives cover names that climb out, absolute and drive paths, "." and empty parts, too many
// entries (ok.txt plus 64 makes 65), a symbolic link, a fifo and a huge declared size. For link
// and fifo, the Unix mode in the top 16 bits of external_attr marks the type.
TEST_F(ZipArchiveTest, UnsafeArchivesAreRefusedWholeAndWriteNothing) {
    // Each archive also holds a harmless first entry, which must not be written either.
    Python(R"(import zipfile, struct
def make(path, names):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('ok.txt', 'fine')
        for n in names:
            z.writestr(n, 'x')
make('dotdot.zip', ['../evil'])
make('inner-dotdot.zip', ['a/../../evil'])
make('absolute.zip', ['/abs'])
make('drive.zip', ['C:\\evil'])
make('backslash-dotdot.zip', ['..\\evil'])
make('dot.zip', ['a/./b'])
make('empty-part.zip', ['a//b'])
make('many.zip', ['f%d' % i for i in range(64)])
with zipfile.ZipFile('link.zip', 'w') as z:
    z.writestr('ok.txt', 'fine')
    info = zipfile.ZipInfo('link')
    info.create_system = 3
    info.external_attr = 0o120777 << 16
    z.writestr(info, '/etc/passwd')
with zipfile.ZipFile('fifo.zip', 'w') as z:
    z.writestr('ok.txt', 'fine')
    info = zipfile.ZipInfo('pipe')
    info.create_system = 3
    info.external_attr = 0o010644 << 16
    z.writestr(info, '')
# One entry that declares 5 GiB in its zip64 extra field; no data behind it.
name = b'big.bin'
big = 5 << 30
extra = struct.pack('<HHQQ', 1, 16, big, big)
local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 45, 0, 0, 0, 0x21, 0, 0xffffffff, 0xffffffff, len(name), len(extra)) + name + extra
central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 0x032d, 45, 0, 0, 0, 0x21, 0, 0xffffffff, 0xffffffff,
                      len(name), len(extra), 0, 0, 0, 0o100644 << 16, 0) + name + extra
end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(central), len(local), 0)
open('big.zip', 'wb').write(local + central + end)
)");
    const fs::path data = temp_ / "data";
    ASSERT_TRUE(engine::CreateFolders(data / "ImportedContent"));
    ASSERT_TRUE(engine::WriteFile(data / "UserScenes.dat", std::string_view("{}")));
    // Taken after the archives and the data folder exist, so any file or folder a refused
    // extraction leaves behind changes the list.
    const std::vector<std::string> before = Listing(temp_.path());

    for (const char* name : {"dotdot.zip", "inner-dotdot.zip", "absolute.zip", "drive.zip", "backslash-dotdot.zip",
                             "dot.zip", "empty-part.zip", "many.zip", "link.zip", "fifo.zip", "big.zip"}) {
        SCOPED_TRACE(name);
        std::string error;
        const auto entries = ListZipEntries(temp_ / name, &error);
        // Listing must succeed even for these archives: it only reports entries, and
        // RefuseZipEntries judges them.
        ASSERT_TRUE(entries) << error;
        // A value here is the refusal; an empty result means the entries are accepted.
        EXPECT_TRUE(RefuseZipEntries(*entries));
        // The caller does not pass the verdict on, so ExtractZip has to reach the same refusal by
        // itself.
        EXPECT_FALSE(ExtractZip(temp_ / name, data / "ImportedContent" / "x", {}, &error));
        EXPECT_FALSE(error.empty());
        // "../evil" seen from "x" would land in ImportedContent, which this listing covers. The
        // next check looks one level above the temporary folder, where the listing cannot see.
        EXPECT_EQ(Listing(temp_.path()), before);
        EXPECT_FALSE(fs::exists(temp_.path().parent_path() / "evil"));
    }
    const auto big = ListZipEntries(temp_ / "big.zip");
    ASSERT_TRUE(big);
    // 5 << 30 is 5368709120, more than a 32-bit size field can hold, so this value can only come
    // from the zip64 extra field.
    EXPECT_EQ((*big)[0].size, std::uint64_t{5} << 30);
}

TEST_F(ZipArchiveTest, LimitsAreSettingsAndBoundsAreInclusive) {
    const std::vector<ZipEntry> entries{{"a", 600, ZipEntryKind::File}, {"b/", 0, ZipEntryKind::Folder},
                                        {"b/c", 400, ZipEntryKind::File}};
    // The sizes add up to 600 + 0 + 400 = 1000 and the folder counts as an entry, so both limits
    // are met exactly and nothing is refused. The next two lines lower one limit by one each.
    EXPECT_FALSE(RefuseZipEntries(entries, {.maxEntries = 3, .maxTotalBytes = 1000}));
    EXPECT_TRUE(RefuseZipEntries(entries, {.maxEntries = 2, .maxTotalBytes = 1000}));
    EXPECT_TRUE(RefuseZipEntries(entries, {.maxEntries = 3, .maxTotalBytes = 999}));
    // Sizes that would wrap around when added are still refused.
    const std::vector<ZipEntry> wrapping{{"a", UINT64_MAX, ZipEntryKind::File}, {"b", 2, ZipEntryKind::File}};
    // UINT64_MAX + 2 wraps to 1, which would pass a check made on the plain sum, even with the
    // highest possible byte limit.
    EXPECT_TRUE(RefuseZipEntries(wrapping, {.maxEntries = 64, .maxTotalBytes = UINT64_MAX}));
    // Above the floor an entry may inflate up to the ratio; a small one as much as it likes.
    const struct {
        std::uint64_t size, compressed;
        bool refused;
    } ratios[] = {{2'000'000, 20'001, false}, {2'000'000, 19'000, true}, {2'000'000, 0, true}, {1'000'000, 10, false}};
    // With a ratio limit of 100, 2000000 / 20001 is just under 100 and passes, while 2000000 /
    // 19000 is about 105 and is refused. A compressed size of 0 with data declared is refused
    // without a usable quotient. The last row has a ratio of 100000 but stays below the floor of
    // 1048576 bytes, so it passes.
    for (const auto& r : ratios) {
        const std::vector<ZipEntry> one{{"clip", r.size, ZipEntryKind::File, r.compressed}};
        EXPECT_EQ(RefuseZipEntries(one, {.maxCompressionRatio = 100, .ratioFloorBytes = 1'048'576}).has_value(), r.refused)
            << r.size << " from " << r.compressed;
    }
}

// rfind picks the last header of each kind, which belongs to liar.bin, and the script overwrites
// its unpacked size. The declared 10 bytes look harmless to the limits, so the lie can only come
// out while the data is being inflated.
TEST_F(ZipArchiveTest, AnEntryLargerThanItDeclaresFailsAndLeavesNothing) {
    // Both headers of the second entry claim 10 bytes for an entry that inflates to 5000.
    Python(R"(import zipfile, struct
with zipfile.ZipFile('liar.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('first.txt', 'fine')
    z.writestr('liar.bin', b'a' * 5000)
data = bytearray(open('liar.zip', 'rb').read())
for signature, offset in ((b'PK\x03\x04', 22), (b'PK\x01\x02', 24)):
    at = data.rfind(signature)
    struct.pack_into('<I', data, at + offset, 10)
open('liar.zip', 'wb').write(data)
)");
    std::string error;
    EXPECT_FALSE(ExtractZip(temp_ / "liar.zip", temp_ / "out", {}, &error));
    EXPECT_FALSE(error.empty());
    // first.txt is a good entry that comes before the bad one, so a late failure must also take
    // back what was already extracted, including the destination folder.
    EXPECT_FALSE(fs::exists(temp_ / "out"));
}

TEST_F(ZipArchiveTest, NotAnArchiveOrAnExistingDestinationFails) {
    ASSERT_TRUE(engine::WriteFile(temp_ / "plain.omf", std::string_view("not a zip")));
    std::string error;
    EXPECT_FALSE(ListZipEntries(temp_ / "plain.omf", &error));
    EXPECT_FALSE(ListZipEntries(temp_ / "missing.omf", &error));
    EXPECT_FALSE(ExtractZip(temp_ / "plain.omf", temp_ / "out", {}, &error));
    // An archive that cannot be read must fail before it leaves an empty destination folder
    // behind.
    EXPECT_FALSE(fs::exists(temp_ / "out"));

    ASSERT_TRUE(engine::CreateFolders(temp_ / "src"));
    ASSERT_TRUE(engine::WriteFile(temp_ / "src" / "a.txt", std::string_view("a")));
    ASSERT_TRUE(CreateZipFromFolder(temp_ / "src", temp_ / "a.zip", &error)) << error;
    ASSERT_TRUE(engine::CreateFolders(temp_ / "taken"));
    ASSERT_TRUE(engine::WriteFile(temp_ / "taken" / "keep.txt", std::string_view("keep")));
    // The archive itself is good, so only the existing destination can cause this failure.
    // Extraction must not merge into a folder: a.txt may not appear beside keep.txt.
    EXPECT_FALSE(ExtractZip(temp_ / "a.zip", temp_ / "taken", {}, &error));
    EXPECT_EQ(engine::ReadFile(temp_ / "taken" / "keep.txt"), "keep");
    EXPECT_EQ(Listing(temp_ / "taken"), std::vector<std::string>{"keep.txt"});
}

}  // namespace
}  // namespace virel::storage
