/*
 * Exercises the odor catalogue component: which catalogue is in force, how its entries are indexed
 * by key, and what the lookups return on a hit or a miss. Most tests build small catalogues in
 * memory and hand them to a component that is configured while inactive, so that waking it builds
 * the lookup from those settings. The later fixture instead writes JSON under a temporary asset
 * root to cover loading and fallback to the shipped assets. Settings, platform and asset files
 * must therefore be in place before the component wakes; later changes to the settings reach keyed
 * lookups only through an explicit rebuild.
 */
#include "session/catalog/OdorCatalogDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "tests/support/EngineTest.h"

namespace virel::session {
namespace {

using engine::Application;
using engine::Color;
using engine::GameObject;
using engine::RuntimePlatform;
using Entry = OdorCatalogDatabase::OdorCatalogEntry;
using EntryPtr = OdorCatalogDatabase::EntryPtr;
using CatalogPtr = std::shared_ptr<const OdorCatalogData>;

// Builds an entry in memory. An empty odorName leaves odorAsset null, so the entry has neither an
// asset to return nor a name that could serve as an alias. The default colour has zero alpha,
// which the colour lookup reports as not set.
EntryPtr MakeEntry(std::string key, std::string odorName = "", Color colour = {0, 0, 0, 0}, std::string smellsLike = "",
                   std::string useInGames = "") {
    auto entry = std::make_shared<Entry>();
    entry->odorKey = std::move(key);
    if (!odorName.empty()) {
        auto asset = std::make_shared<OdorAsset>();
        asset->odorName = std::move(odorName);
        entry->odorAsset = asset;
    }
    entry->uiBaseColor = colour;
    entry->smellsLike = std::move(smellsLike);
    entry->useInGames = std::move(useInGames);
    return entry;
}

// Aliasing is on by default, so tests that need lookups by odorKey alone must pass false.
CatalogPtr MakeCatalog(std::vector<EntryPtr> entries, bool alias = true) {
    auto catalog = std::make_shared<OdorCatalogData>();
    catalog->entries = std::move(entries);
    catalog->includeOdorAssetNameAlias = alias;
    return catalog;
}

class OdorCatalogDatabaseTest : public testing::EngineTest {
protected:
    // The component wakes when configure has set its settings, as a designed scene would.
    OdorCatalogDatabase* Create(const std::function<void(OdorCatalogDatabase&)>& configure = {}) {
        GameObject* object = GameObject::Create("Odor Catalog");
        // Deactivation has to come before AddComponent; on an active object the component would
        // wake before configure had run and index the wrong settings.
        object->SetActive(false);
        auto* database = object->AddComponent<OdorCatalogDatabase>();
        if (configure) configure(*database);
        object->SetActive(true);
        return database;
    }

    // Only the given catalogues; the built-in ones are not consulted.
    OdorCatalogDatabase* CreateWith(CatalogPtr desktop, CatalogPtr mobile, CatalogPtr override = nullptr) {
        return Create([&](OdorCatalogDatabase& db) {
            // A null argument becomes an empty catalogue, because a field left null is filled from
            // the built-in assets on waking. The override can stay null, which simply means that
            // none is set.
            db.desktopCatalog = desktop ? desktop : MakeCatalog({});
            db.mobileCatalog = mobile ? mobile : MakeCatalog({});
            db.catalogOverride = override;
        });
    }

    // Returns the key as stored in the entry, not as asked for, so a test can tell which entry won
    // and see that its original casing is kept.
    static std::string KeyOf(const OdorCatalogDatabase& db, std::string_view key) {
        EntryPtr entry;
        return db.TryGetEntry(key, entry) ? entry->OdorKey() : "<none>";
    }
};

// No platform is set here, so the expectation that the mobile catalogue is active relies on the
// fixture starting out as a phone.
TEST_F(OdorCatalogDatabaseTest, ShippedCataloguesLoadAndThePhoneUsesTheMobileOne) {
    engine::ScopedLogCapture log;
    OdorCatalogDatabase* db = Create();
    // An empty warning list also means that indexing the active shipped catalogue met no duplicate
    // key.
    EXPECT_EQ(log->Messages(engine::LogType::Warning), std::vector<std::string>{});
    ASSERT_TRUE(db->desktopCatalog);
    ASSERT_TRUE(db->mobileCatalog);
    EXPECT_EQ(db->ActiveCatalog(), db->mobileCatalog);
    for (const CatalogPtr& catalog : {db->desktopCatalog, db->mobileCatalog}) {
        ASSERT_FALSE(catalog->Entries().empty());
        for (const EntryPtr& entry : catalog->Entries()) {
            ASSERT_TRUE(entry);
            SCOPED_TRACE(entry->OdorKey());
            EXPECT_FALSE(entry->OdorKey().empty());
            ASSERT_TRUE(entry->OdorAsset());
            EXPECT_FALSE(entry->OdorAsset()->odorName.empty());
            EXPECT_FALSE(entry->OdorAsset()->formulasData.empty());
            EXPECT_GT(entry->UiBaseColor().a, 0);
            EXPECT_FALSE(entry->SmellsLike().empty());
            EXPECT_FALSE(entry->UseInGames().empty());
        }
    }
    // Keys the flows and the donation relay ask for.
    OdorAssetPtr asset;
    EXPECT_TRUE(db->TryGetOdorAsset("Floral", asset));
    ASSERT_TRUE(db->TryGetOdorAsset("Sweet", asset));
    // The asset's own name is independent of the text used to find it: asking for "Sweet" leads to
    // an asset named Cookie.
    EXPECT_EQ(asset->name, "Cookie");
}

TEST_F(OdorCatalogDatabaseTest, KeysAreTrimmedAndComparedIgnoringCase) {
    OdorCatalogDatabase* db = CreateWith(MakeCatalog({MakeEntry("rose"), MakeEntry("Sea Salt")}), nullptr);
    EXPECT_EQ(KeyOf(*db, " ROSE "), "rose");
    EXPECT_EQ(KeyOf(*db, "sea salt\t"), "Sea Salt");
    // Trimming affects the ends only. The inner space is part of the key, so "seasalt" does not
    // match "Sea Salt".
    EXPECT_EQ(KeyOf(*db, "seasalt"), "<none>");
}

TEST_F(OdorCatalogDatabaseTest, BlankKeysFindNothing) {
    // The catalogue really holds entries with blank keys, so the misses below come from blank keys
    // being rejected and not from an empty catalogue. Aliases are off to keep the two asset names
    // out of the lookup.
    OdorCatalogDatabase* db = CreateWith(MakeCatalog({MakeEntry("", "blank"), MakeEntry("  ", "spaces")}, false), nullptr);
    for (const char* key : {"", "  ", "\t"}) {
        SCOPED_TRACE(key);
        // Each output starts with a stale value to prove that a failed lookup clears it, to null,
        // to a zero colour or to empty text.
        EntryPtr entry = MakeEntry("stale");
        EXPECT_FALSE(db->TryGetEntry(key, entry));
        EXPECT_EQ(entry, nullptr);
        OdorAssetPtr asset;
        EXPECT_FALSE(db->TryGetOdorAsset(key, asset));
        Color colour{1, 1, 1, 1};
        EXPECT_FALSE(db->TryGetUiBaseColor(key, colour));
        EXPECT_EQ(colour, Color(0, 0, 0, 0));
        std::string text = "stale";
        EXPECT_FALSE(db->TryGetSmellsLike(key, text));
        EXPECT_EQ(text, "");
    }
}

TEST_F(OdorCatalogDatabaseTest, DuplicateKeyKeepsTheFirstEntryAndWarnsOnce) {
    // The capture must exist before the component is created, because duplicates are reported
    // while the lookup is built on waking.
    engine::ScopedLogCapture log;
    const EntryPtr first = MakeEntry("Rose", "", {1, 0, 0, 1});
    OdorCatalogDatabase* db = CreateWith(MakeCatalog({first, MakeEntry("Mint"), MakeEntry(" rose ")}), nullptr);
    EntryPtr found;
    ASSERT_TRUE(db->TryGetEntry("rose", found));
    EXPECT_EQ(found, first);
    // The third entry's " rose " is reported in its trimmed form, and the index counts from zero,
    // hence 2. The lookup made above adds no second warning.
    EXPECT_EQ(log->Messages(engine::LogType::Warning),
              std::vector<std::string>{"[OdorCatalogDatabase] Duplicate odor key 'rose' from odorKey at index 2 on Odor "
                                       "Catalog. Keeping the first entry."});
    EXPECT_EQ(log->Entries().back().context, "Odor Catalog");
}

TEST_F(OdorCatalogDatabaseTest, OdorAssetNamesAreAliasesWhenTheCatalogueAllowsIt) {
    engine::ScopedLogCapture log;
    // The first entry registers "Rose" and the alias "FLORAL_01". The second registers "Cookie",
    // but its alias "rose" is already taken by the first entry's key, so "rose" still leads to
    // Rose and the conflict is logged. The third entry's alias differs from its key in case only.
    const auto entries = std::vector<EntryPtr>{MakeEntry("Rose", "FLORAL_01"), MakeEntry("Cookie", "rose"),
                                               MakeEntry("Mint", "MINT")};
    OdorCatalogDatabase* db = CreateWith(MakeCatalog(entries), nullptr);
    EXPECT_EQ(KeyOf(*db, "floral_01"), "Rose");
    EXPECT_EQ(KeyOf(*db, "rose"), "Rose");
    EXPECT_EQ(KeyOf(*db, "mint"), "Mint");
    // An alias equal to its own key is not a duplicate; one taken by an earlier key is.
    EXPECT_EQ(log->Messages(engine::LogType::Warning),
              std::vector<std::string>{"[OdorCatalogDatabase] Duplicate odor key 'rose' from odorAssetName at index 1 "
                                       "on Odor Catalog. Keeping the first entry."});

    // The same entries without aliases: "floral_01" is no longer known, while keys work as before.
    OdorCatalogDatabase* noAlias = CreateWith(MakeCatalog(entries, false), nullptr);
    EXPECT_EQ(KeyOf(*noAlias, "floral_01"), "<none>");
    EXPECT_EQ(KeyOf(*noAlias, "Cookie"), "Cookie");
}

// A non-empty override wins on every platform tested. Otherwise phones, and desktops with
// forceMobileCatalog set, take the mobile catalogue and other desktops the desktop one. If the
// preferred catalogue is empty or absent, the other is used. Each catalogue holds a single entry
// named after it, so the key found identifies the choice.
TEST_F(OdorCatalogDatabaseTest, CatalogueInForceByPlatformAndSettings) {
    const CatalogPtr desktop = MakeCatalog({MakeEntry("desktop")});
    const CatalogPtr mobile = MakeCatalog({MakeEntry("mobile")});
    const CatalogPtr empty = MakeCatalog({});
    const CatalogPtr override = MakeCatalog({MakeEntry("override")});
    const struct {
        const char* name;
        RuntimePlatform platform;
        bool forceMobile;
        CatalogPtr desktop, mobile, override;
        std::string expectedKey;
    } cases[] = {
        {"phone", RuntimePlatform::Android, false, desktop, mobile, nullptr, "mobile"},
        {"phone, empty mobile", RuntimePlatform::Android, false, desktop, empty, nullptr, "desktop"},
        {"iPhone, no mobile", RuntimePlatform::IPhonePlayer, false, desktop, nullptr, nullptr, "desktop"},
        {"desktop", RuntimePlatform::WindowsPlayer, false, desktop, mobile, nullptr, "desktop"},
        {"desktop, forced mobile", RuntimePlatform::OSXPlayer, true, desktop, mobile, nullptr, "mobile"},
        {"desktop, empty desktop", RuntimePlatform::WindowsPlayer, false, empty, mobile, nullptr, "mobile"},
        {"override on phone", RuntimePlatform::Android, false, desktop, mobile, override, "override"},
        {"override on desktop", RuntimePlatform::LinuxPlayer, false, desktop, mobile, override, "override"},
        {"empty override", RuntimePlatform::Android, false, desktop, mobile, empty, "mobile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the component is created, since the lookup is built from whichever catalogue
        // the platform selects at that moment.
        Application::SetPlatform(c.platform);
        OdorCatalogDatabase* db = Create([&](OdorCatalogDatabase& d) {
            d.desktopCatalog = c.desktop;
            d.mobileCatalog = c.mobile;
            d.catalogOverride = c.override;
            d.forceMobileCatalog = c.forceMobile;
            // Keep the built-in catalogues out of the case.
            if (!d.mobileCatalog) d.mobileCatalog = MakeCatalog({});
        });
        // Stops the case here if the list is empty, because front() below would be undefined. The
        // list, the active catalogue and the keyed lookup must all agree on the choice.
        ASSERT_EQ(db->Entries().size(), 1u);
        EXPECT_EQ(db->Entries().front()->OdorKey(), c.expectedKey);
        EXPECT_EQ(db->ActiveCatalog()->Entries().front()->OdorKey(), c.expectedKey);
        EXPECT_EQ(KeyOf(*db, c.expectedKey), c.expectedKey);
    }
}

TEST_F(OdorCatalogDatabaseTest, LocalListWhenEveryCatalogueIsEmpty) {
    const CatalogPtr empty = MakeCatalog({});
    OdorCatalogDatabase* db = Create([&](OdorCatalogDatabase& d) {
        d.desktopCatalog = empty;
        d.mobileCatalog = empty;
        d.catalogOverride = empty;
        // The null entry stands for a gap in the list. It still counts in Entries(), giving a size
        // of 2, but the lookup steps over it.
        d.localEntriesFallback = {nullptr, MakeEntry("Local", "LOCAL_ALIAS")};
        d.localIncludeOdorAssetNameAlias = false;
    });
    // ActiveCatalog() still reports the empty catalogue here, even though the entries come from
    // the local list. Code that needs the effective entries has to use Entries().
    EXPECT_EQ(db->ActiveCatalog(), empty);
    ASSERT_EQ(db->Entries().size(), 2u);
    EXPECT_EQ(KeyOf(*db, "local"), "Local");
    EXPECT_EQ(KeyOf(*db, "local_alias"), "<none>");
}

TEST_F(OdorCatalogDatabaseTest, FieldLookups) {
    OdorCatalogDatabase* db = CreateWith(
        MakeCatalog({MakeEntry("Bare", "", {0.2f, 0.4f, 0.6f, 0}, "  ", ""),
                     MakeEntry("Full", "FULL", {1, 0.5f, 0, 1}, "Oranges.", "Markets.")}),
        nullptr);

    OdorAssetPtr asset;
    EXPECT_FALSE(db->TryGetOdorAsset("Bare", asset));
    EXPECT_EQ(asset, nullptr);
    ASSERT_TRUE(db->TryGetOdorAsset("Full", asset));
    EXPECT_EQ(asset->odorName, "FULL");

    Color colour;
    // The return value says whether the stored colour is usable, not whether the entry exists.
    // "Bare" has zero alpha, so the result is false although its colour is still handed out; only
    // the unknown key below yields the zero colour.
    EXPECT_FALSE(db->TryGetUiBaseColor("Bare", colour));
    EXPECT_EQ(colour, Color(0.2f, 0.4f, 0.6f, 0));
    EXPECT_TRUE(db->TryGetUiBaseColor("Full", colour));
    EXPECT_EQ(colour, Color(1, 0.5f, 0, 1));
    EXPECT_FALSE(db->TryGetUiBaseColor("Missing", colour));
    EXPECT_EQ(colour, Color(0, 0, 0, 0));

    std::string text;
    // Text works the same way: a blank value is copied out unchanged but reported as false.
    EXPECT_FALSE(db->TryGetSmellsLike("Bare", text));
    EXPECT_EQ(text, "  ");
    // TryGetDescription returns the same text as the smells-like field.
    EXPECT_TRUE(db->TryGetDescription("Full", text));
    EXPECT_EQ(text, "Oranges.");
    EXPECT_FALSE(db->TryGetUseInGames("Bare", text));
    EXPECT_TRUE(db->TryGetUseInGames("full", text));
    EXPECT_EQ(text, "Markets.");

    OdorPicturePtr picture;
    EXPECT_FALSE(db->TryGetImageAsset("Full", picture));
}

TEST_F(OdorCatalogDatabaseTest, LookupFollowsSettingsOnlyAfterRebuild) {
    OdorCatalogDatabase* db = CreateWith(MakeCatalog({MakeEntry("Old")}), nullptr);
    db->catalogOverride = MakeCatalog({MakeEntry("New")});
    // Entries() reads the current settings on each call, whereas the keyed lookup keeps what it
    // indexed on waking. Between a settings change and RebuildLookup() the two disagree, as these
    // two checks show.
    EXPECT_EQ(db->Entries().front()->OdorKey(), "New");
    EXPECT_EQ(KeyOf(*db, "New"), "<none>");
    db->RebuildLookup();
    EXPECT_EQ(KeyOf(*db, "New"), "New");
    // A rebuild replaces the old index instead of adding to it.
    EXPECT_EQ(KeyOf(*db, "Old"), "<none>");
}

// Built-in assets shadowed by a temporary root.
class OdorCatalogAssetsTest : public OdorCatalogDatabaseTest {
protected:
    void SetUp() override {
        OdorCatalogDatabaseTest::SetUp();
        // mkdtemp requires the six trailing X characters and overwrites them in place, so the
        // final path is read back from pattern after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "odor-catalog-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The stream in Write does not create directories, so this one has to exist first.
        std::filesystem::create_directories(root_ / "OdorCatalog");
        engine::Assets::SetRoot(root_);
    }
    void TearDown() override {
        // The root is reset before the directory is deleted, so that assets are not looked up
        // under a path that is gone.
        engine::Assets::SetRoot({});
        std::filesystem::remove_all(root_);
        OdorCatalogDatabaseTest::TearDown();
    }
    // Has to be called before Create(), which loads the catalogues on waking. The temporary stream
    // closes at the end of the statement, so the content is on disk by then.
    void Write(std::string_view name, std::string_view content) {
        std::ofstream(root_ / "OdorCatalog" / (std::string(name) + ".json")) << content;
    }
    std::filesystem::path root_;
    // Width of the source picture as the engine loads it, so the comparison does not depend on a
    // fixed size.
    int pictureWidth_ = 0;
};

TEST_F(OdorCatalogAssetsTest, EmptyMobileCatalogueFallsBackToTheDesktopOne) {
    // Only the mobile file is shadowed. The desktop catalogue is not under the temporary root and
    // still comes from the shipped assets, which is where "floral" is found.
    Write("OdorCatalog_Mobile", R"({"entries": []})");
    OdorCatalogDatabase* db = Create();
    ASSERT_TRUE(db->mobileCatalog);
    EXPECT_TRUE(db->mobileCatalog->Entries().empty());
    EXPECT_EQ(db->ActiveCatalog(), db->desktopCatalog);
    EXPECT_EQ(KeyOf(*db, "floral"), "Floral");
}

TEST_F(OdorCatalogAssetsTest, ReadsEveryFieldAndKeepsBadEntriesAsMissing) {
    // A real picture under the temporary root.
    std::filesystem::create_directories(root_ / "OdorCatalog" / "Images");
    std::filesystem::copy_file(std::filesystem::path(VIREL_SOURCE_ASSETS_DIR) / "sprites" / "ScentDisc.png",
                               root_ / "OdorCatalog" / "Images" / "rain.png");
    pictureWidth_ = ui::Texture2D::Load("sprites/ScentDisc")->width();
    Write("OdorCatalog_Mobile", R"({
        "includeOdorAssetNameAlias": false,
        "entries": [
          42,
          {"odorKey": "Rain", "imageAsset": "OdorCatalog/Images/rain",
           "odorAsset": {"name": "Rain Asset", "cartridgeName": "Weather", "mixCount": 2, "odorName": "RAIN_01",
                         "formulasData": [{"odor": "petrichor", "intensity": 70, "notes": "base"},
                                          {"odor": "ozone", "intensity": 30}]},
           "uiBaseColor": {"r": 0.25, "g": 0.5, "b": 0.75, "a": 1},
           "smellsLike": "Wet stone.", "useInGames": "Storms."},
          {"odorKey": "Plain", "imageAsset": "OdorCatalog/Images/none", "odorAsset": "not an object",
           "uiBaseColor": {"r": 1}}
        ]})");
    OdorCatalogDatabase* db = Create();
    const CatalogPtr mobile = db->mobileCatalog;
    ASSERT_TRUE(mobile);
    EXPECT_FALSE(mobile->IncludeOdorAssetNameAlias());
    ASSERT_EQ(mobile->Entries().size(), 3u);
    // The number 42 is not an object, so it becomes a null slot. Keeping the slot leaves the
    // following entries at their original indexes, and callers have to expect null entries.
    EXPECT_EQ(mobile->Entries()[0], nullptr);

    const Entry& rain = *mobile->Entries()[1];
    EXPECT_EQ(rain.OdorKey(), "Rain");
    ASSERT_TRUE(rain.ImageAsset());
    EXPECT_EQ(rain.ImageAsset()->texture->width(), pictureWidth_);
    ASSERT_TRUE(rain.OdorAsset());
    EXPECT_EQ(rain.OdorAsset()->name, "Rain Asset");
    EXPECT_EQ(rain.OdorAsset()->cartridgeName, "Weather");
    EXPECT_EQ(rain.OdorAsset()->mixCount, 2u);
    EXPECT_EQ(rain.OdorAsset()->odorName, "RAIN_01");
    ASSERT_EQ(rain.OdorAsset()->formulasData.size(), 2u);
    EXPECT_EQ(rain.OdorAsset()->formulasData[0].odor, "petrichor");
    EXPECT_EQ(rain.OdorAsset()->formulasData[0].intensity, 70);
    EXPECT_EQ(rain.OdorAsset()->formulasData[0].notes, "base");
    // The second formula has no "notes" field, which reads as empty text.
    EXPECT_EQ(rain.OdorAsset()->formulasData[1].notes, "");
    EXPECT_EQ(rain.UiBaseColor(), Color(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(rain.SmellsLike(), "Wet stone.");
    EXPECT_EQ(rain.UseInGames(), "Storms.");

    const Entry& plain = *mobile->Entries()[2];
    EXPECT_EQ(plain.ImageAsset(), nullptr);  // its picture asset does not exist
    EXPECT_EQ(plain.OdorAsset(), nullptr);
    // Only "r" is given; the missing channels read as 0, alpha included, so this colour would
    // count as not set.
    EXPECT_EQ(plain.UiBaseColor(), Color(1, 0, 0, 0));

    EXPECT_EQ(KeyOf(*db, "rain"), "Rain");
    // RAIN_01 is the asset's odorName, but the file turns aliases off, so it is not a key.
    EXPECT_EQ(KeyOf(*db, "RAIN_01"), "<none>");
}

TEST_F(OdorCatalogAssetsTest, InvalidCatalogueAssetCountsAsMissing) {
    Write("OdorCatalog_Mobile", "{ not json");
    OdorCatalogDatabase* db = Create();
    // Unparsable JSON leaves the field null, whereas a valid file with no entries gives an empty
    // catalogue. Both cases end with the desktop catalogue in force.
    EXPECT_EQ(db->mobileCatalog, nullptr);
    EXPECT_EQ(db->ActiveCatalog(), db->desktopCatalog);
}

}  // namespace
}  // namespace virel::session
