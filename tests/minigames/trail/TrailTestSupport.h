/*
 * Builds trail data in memory and runs the rules against a real link and a simulated device, with
 * no scene loaded. The builder functions make rooms, cases and scent profiles that refer to each
 * other by id, so the ids a test passes must match. TrailTest owns the rules and their host: the
 * rules report to the host, which counts the calls, while sniffs go out over the link and are read
 * back from the device's received frames.
 */
#pragma once
// Small rooms and profiles built in code, and the rules core with a host that records what it was
// asked to do; the device link and the simulated device come from the connection fixture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "minigames/trail/TrailRules.h"
#include "platform/engine/Object.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "tests/link/connection/ConnectionTestSupport.h"

namespace virel::minigames::trail::testing {

// With only an id and a destination this gives a full-strength path without a scent that counts as
// a possible correct one. A decoy passes false as the last argument.
inline TarrowHotspotData Path(std::string id, std::string destination, std::string scent = "", float strength = 1,
                              bool correct = true) {
    TarrowHotspotData h;
    h.hotspotId = std::move(id);
    h.destinationRoomId = std::move(destination);
    h.scentProfileId = std::move(scent);
    h.trailStrength = strength;
    h.canBeCorrectPath = correct;
    return h;
}

inline std::shared_ptr<TarrowRoomData> Room(std::string id, std::vector<TarrowHotspotData> hotspots = {}) {
    auto room = std::make_shared<TarrowRoomData>();
    room->roomId = std::move(id);
    room->hotspots = std::move(hotspots);
    return room;
}

inline std::shared_ptr<TarrowScentProfileData> Profile(std::string id, std::string odorKey, float intensity = 1) {
    auto p = std::make_shared<TarrowScentProfileData>();
    p->scentProfileId = std::move(id);
    p->odorKey = std::move(odorKey);
    p->defaultIntensity = intensity;
    return p;
}

// The target scent is fixed to "trail", the id of the first profile TrailTest::SetUp puts in the
// library. A test that replaces the library must keep a profile with that id if it relies on the
// target.
inline std::shared_ptr<TarrowCaseData> Case(std::string start, std::vector<std::string> route = {}) {
    auto c = std::make_shared<TarrowCaseData>();
    c->name = "Test Case";
    c->title = "Test";
    c->startRoomId = std::move(start);
    c->fixedRouteRoomIds = std::move(route);
    c->targetScentProfileId = "trail";
    return c;
}

// Answers the rules' questions from plain fields a test can set, and keeps calls as counts or
// lists. By default there is no cutscene director.
class RecordingHost : public TrailRules::Host {
public:
    void OnRoomShown() override { ++roomsShown; }
    void OnRoomCleared() override { ++roomsCleared; }
    void OnCaseEnded(bool success) override { ended.push_back(success); }
    void PlaySniffSound() override { ++sniffSounds; }
    void PlayTravelSound() override { ++travelSounds; }
    bool HasCutsceneDirector() override { return director; }
    // Keeps just the token, in call order. Nothing plays and nothing reports an end, so a test
    // that needs the intro to finish has to tell the rules itself.
    void PlayIntro(const std::shared_ptr<const TarrowCutsceneData>&, int token) override { introTokens.push_back(token); }
    void StopIntro() override { ++introStops; }
    session::OdorCatalogDatabase* FindOdorCatalog() override { return catalog; }

    bool director = false;
    session::OdorCatalogDatabase* catalog = nullptr;
    int roomsShown = 0, roomsCleared = 0, sniffSounds = 0, travelSounds = 0, introStops = 0;
    std::vector<bool> ended;
    std::vector<int> introTokens;
};

class TrailTest : public Kyt::testing::ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        // The base SetUp has to come first. The host must have the catalog before a test sniffs,
        // as this is where the rules get it from.
        host.catalog = engine::GameObject::Create("Catalog")->AddComponent<session::OdorCatalogDatabase>();
        rules.scentProfileLibrary = {Profile("trail", "Rose"), Profile("decoy", "Mint", 0.8f)};
    }

    // Waits until the device reported ready again after the last odor command.
    void WaitReady() { ASSERT_TRUE(RunUntil([&] { return link->CanAcceptNextOdorCommand(); })); }

    // Picks the odor commands out of everything the device received, by their first two bytes. The
    // size is tested first so that short frames are skipped without reading past their end.
    std::vector<Kyt::Bytes> OdorFrames() const {
        std::vector<Kyt::Bytes> frames;
        for (const auto& bytes : device->ReceivedFrames())
            if (bytes.size() >= 4 && bytes[0] == 227 && bytes[1] == 20) frames.push_back(bytes);
        return frames;
    }

    // Declared before the rules, which hold a pointer to it, so it is built first and destroyed
    // last.
    RecordingHost host;
    TrailRules rules{&host};
};

}  // namespace virel::minigames::trail::testing
