/*
 * Checks the exact JSON text of the QA records, because field names, their order and the nulls for
 * absent values are what a reader of the output depends on. Results nest an element, which nests a
 * screen rect, and floats pass through a helper of their own.
 */
#include "qa/PlexoQaRecords.h"

#include <gtest/gtest.h>

#include <limits>

namespace virel::qa {
namespace {

// Returns the keys in iteration order, so comparing the list also checks that fields keep their
// declared order and are not sorted by name.
std::vector<std::string> Keys(const Json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    return keys;
}

TEST(PlexoQaRecordsTest, ResultsSerialiseByFieldNameInOrderWithAbsentFieldsNull) {
    const auto fail = PlexoQaActionResult::Fail("Target was not found.");
    EXPECT_FALSE(fail.success);
    EXPECT_EQ(fail.ToJson().dump(), R"({"success":false,"message":"Target was not found.","element":null,"data":null})");

    PlexoQaElement element;
    element.instanceId = 7;
    element.name = "Play";
    element.path = "Canvas/Play";
    element.components = {"Button", "Image"};
    // The values follow the field order and agree with each other: centre x is 10 + 100 / 2 = 60
    // and centre y is 20 + 40 / 2 = 40.
    element.screenRect = PlexoQaScreenRect{10, 20, 30, 100, 40, 60, 40};
    Json data;
    // Widened to double, 0.1f would print as 0.10000000149011612.
    data["clickX"] = FloatJson(0.1f);
    const auto ok = PlexoQaActionResult::Ok("Clicked 'Canvas/Play'.", element, data);
    EXPECT_TRUE(ok.success);
    const Json j = ok.ToJson();
    EXPECT_EQ(Keys(j["element"]),
              (std::vector<std::string>{"instanceId", "name", "path", "scene", "text", "activeSelf", "activeInHierarchy",
                                        "interactable", "raycastTarget", "visible", "components", "screenRect"}));
    // Fields that were never set keep their key and hold null, so the shape of the record does not
    // vary.
    EXPECT_TRUE(j["element"]["scene"].is_null());
    EXPECT_TRUE(j["element"]["text"].is_null());
    EXPECT_EQ(Keys(j["element"]["screenRect"]),
              (std::vector<std::string>{"x", "y", "topLeftY", "width", "height", "centerX", "centerY"}));
    // The float's own shortest text, not its widened binary value.
    EXPECT_EQ(j["data"].dump(), R"({"clickX":0.1})");
}

TEST(PlexoQaRecordsTest, SpecsAndSnapshotsSerialiseEveryField) {
    PlexoQaTargetSpec query;
    query.path = "Canvas/Menu";
    query.index = 2;
    EXPECT_EQ(query.ToJson().dump(),
              R"({"instanceId":null,"path":"Canvas/Menu","name":null,"text":null,"containsText":null,)"
              R"("component":null,"includeInactive":false,"index":2})");

    PlexoQaSnapshot snapshot;
    snapshot.screenWidth = 400;
    snapshot.screenHeight = 800;
    // An empty snapshot writes its elements as an empty array, not as null.
    EXPECT_EQ(snapshot.ToJson().dump(),
              R"({"screenWidth":400,"screenHeight":800,"totalMatches":0,"truncated":false,"elements":[]})");
    // JSON has no number for NaN, so it is written as null.
    EXPECT_TRUE(FloatJson(std::numeric_limits<float>::quiet_NaN()).is_null());
}

}  // namespace
}  // namespace virel::qa
