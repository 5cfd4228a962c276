// The spatial demo through `virel run --scene SpatialDemo --pair-first` with a QA script: the bell's
// bursts reach the device while the other sources keep it busy, and a tap on the map walks the
// listener to another source. To regenerate the golden after an intended change, delete it, run
// this test and copy the kept frame it names into tests/app/golden/ (look at it first).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/GoldenFrame.h"
#include "tests/app/PairedScreenRunTest.h"

namespace virel::app {
namespace {

using nlohmann::json;

// The first packet of every odor frame: (scent, intensity) with the time it arrived.
struct Packet {
    double time;
    std::string odor;
    int intensity;
};

class SpatialDemoRunTest : public testing::PairedScreenRunTest {
protected:
    void SetUp() override {
        PairedScreenRunTest::SetUp();
        options.firstScene = "SpatialDemo";
        options.gameLinkPort.reset();
        options.deviceLog = (dir / "device.jsonl").string();
    }
    // Every odor command packet the device received, in order.
    std::vector<Packet> Packets() const {
        std::vector<Packet> packets;
        for (const json& record : ReceivedRecords("e314")) {
            const std::string hex = record["bytes"];
            std::vector<int> bytes;
            for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
            for (size_t at = 4; at + 2 < bytes.size();) {
                size_t end = at + 2;
                while (end < bytes.size() && bytes[end] != 0x0A) ++end;
                packets.push_back({record["time"].get<double>(), std::string(bytes.begin() + at + 2, bytes.begin() + end),
                                   bytes[at + 1]});
                at = end + 1;
            }
        }
        return packets;
    }
    static std::string Advance(double seconds) { return R"({"op":"advance","seconds":)" + std::to_string(seconds) + "}"; }
};

TEST_F(SpatialDemoRunTest, EveryRingOfTheBellReachesTheDeviceAtFullStrength) {
    RunScript({Advance(40)});
    // The bell rings every 6 s; a listener in its core gets the full 127 on each ring's first tick,
    // then the fading 68 and 9 a second apart. The first rings come while the link is still
    // starting, so the spacing is checked from the third on.
    std::vector<double> rings;
    std::vector<int> lavender;
    for (const Packet& p : Packets())
        if (p.odor == "Lavender") {
            lavender.push_back(p.intensity);
            if (p.intensity == 127) rings.push_back(p.time);
        }
    ASSERT_GE(rings.size(), 7u);
    for (size_t i = 3; i < rings.size(); ++i) EXPECT_NEAR(rings[i] - rings[i - 1], 6, 0.2) << "ring " << i;
    ASSERT_GE(lavender.size(), 21u);
    for (size_t i = 0; i < 21; ++i) EXPECT_EQ(lavender[i], (std::array{127, 68, 9})[i % 3]) << i;
    testing::ExpectMatchesGolden(options.capturePath, "SpatialDemo", 1080, 2340);
}

TEST_F(SpatialDemoRunTest, ATapOnTheMapWalksTheListenerToTheSmokeSphere) {
    // The map shows 7 m across the 1080 pixels around (2.4, 0): the smoke sphere at (5, 0.08) sits
    // at (941, 1182).
    const auto answers = RunScript({Advance(8), R"({"op":"tap","x":941,"y":1182})", Advance(4)});
    ASSERT_EQ(answers.size(), 3u);
    const double tapped = answers[1]["data"]["time"].get<double>();
    const std::vector<Packet> packets = Packets();
    bool smokeBefore = false, smokeAfter = false, roseAfter = false;
    for (const Packet& p : packets) {
        if (p.odor == "Smoke") (p.time < tapped ? smokeBefore : smokeAfter) = true;
        if (p.odor == "Rose" && p.time > tapped + 1.1) roseAfter = true;
    }
    EXPECT_FALSE(smokeBefore) << "the smoke sphere is out of reach at the start";
    EXPECT_TRUE(smokeAfter);
    EXPECT_FALSE(roseAfter) << "the rose sphere is out of reach by the smoke";
}

}  // namespace
}  // namespace virel::app
