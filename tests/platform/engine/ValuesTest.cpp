/*
 * Checks the engine's small value types: scalar maths, vectors, quaternions, colours, rectangles
 * and gradients. Two kinds of equality run through the tests: ExactlyEqual compares without
 * tolerance, while == on vectors forgives rounding noise, so the choice of check is part of what
 * is tested. Results that pass through trigonometry are compared by component with an explicit
 * tolerance. Each test builds its own values, so nothing carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/Values.h"

namespace virel::engine {
namespace {

TEST(MathfTest, ClampLerpAndInverseLerp) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(7, 1, 5), 5);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    // 10 + (20 - 10) * 0.25 = 12.5, which a float holds exactly, so no tolerance is needed.
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 0.25f), 12.5f);
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 2.0f), 20.0f);  // t is clamped
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    // The raw ratio is (30 - 10) / (20 - 10) = 2, which is clamped to 1.
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
    EXPECT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);  // no division by zero
}

TEST(MathfTest, RoundingRoundsHalfToEvenAndSaturates) {
    struct Case {
        float value;
        int round, floor, ceil;
    };
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0. Floor and ceil
    // move towards their own infinity for negatives too, so -1.6 gives -2 and -1. The rows at 1e10
    // lie outside int, where a plain cast from float is undefined behaviour in C++; the result
    // must stop at the nearest limit.
    const Case cases[] = {
        {2.5f, 2, 2, 3},   {3.5f, 4, 3, 4},    {-2.5f, -2, -3, -2}, {-0.5f, 0, -1, 0},
        {1.4f, 1, 1, 2},   {1.6f, 2, 1, 2},    {-1.6f, -2, -2, -1}, {0.0f, 0, 0, 0},
        {1e10f, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
        {-1e10f, std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.round);
        EXPECT_EQ(Mathf::FloorToInt(c.value), c.floor);
        EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceil);
    }
    // NaN has no nearest limit to stop at, so it needs a result of its own, and that is 0.
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(MathfTest, ApproximatelyMoveTowardsAndSmoothStep) {
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
    // The tolerance grows with the operands: a gap of 0.5 passes at one million, while a gap of
    // 0.001 fails at 1. Near zero it shrinks so far that even 1e-30 counts as different from 0.
    EXPECT_TRUE(Mathf::Approximately(1000000.0f, 1000000.5f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));

    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    // The third argument is a distance without sign; the direction comes from the target.
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);  // no overshoot

    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    // The curve is 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625, times the range of
    // 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
}

TEST(VectorTest, ArithmeticAndMetrics) {
    const Vector3 a(1, 2, 3), b(4, 6, 3);
    EXPECT_TRUE(Vector3::ExactlyEqual(a + b, Vector3(5, 8, 6)));
    EXPECT_TRUE(Vector3::ExactlyEqual(b - a, Vector3(3, 4, 0)));
    EXPECT_TRUE(Vector3::ExactlyEqual(a * 2, Vector3(2, 4, 6)));
    EXPECT_TRUE(Vector3::ExactlyEqual(2 * a, Vector3(2, 4, 6)));
    EXPECT_TRUE(Vector3::ExactlyEqual(-a, Vector3(-1, -2, -3)));
    // 1*4 + 2*6 + 3*3 = 25. The distance below comes from the difference (3, 4, 0), whose length
    // is 5.
    EXPECT_EQ(Vector3::Dot(a, b), 25.0f);
    EXPECT_EQ(Vector3::Distance(a, b), 5.0f);
    // Fixes the sign of the cross product: with the operands swapped the result would point the
    // opposite way.
    EXPECT_TRUE(Vector3::ExactlyEqual(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward));
    EXPECT_EQ(Vector2(3, 4).Magnitude(), 5.0f);
    EXPECT_EQ(Vector4(1, 1, 1, 1).Magnitude(), 2.0f);

    Vector2 v(1, 1);
    v += Vector2(1, 2);
    v *= 2;
    EXPECT_TRUE(Vector2::ExactlyEqual(v, Vector2(4, 6)));
}

TEST(VectorTest, NormalizedIsUnitOrZero) {
    // The length is 5, giving (0, 0.6, 0.8). EXPECT_EQ goes through the tolerant ==, so a last-bit
    // rounding difference does not matter.
    EXPECT_EQ(Vector3(0, 3, 4).Normalized(), Vector3(0, 0.6f, 0.8f));
    EXPECT_FLOAT_EQ(Vector4(1, 2, 3, 4).Normalized().Magnitude(), 1.0f);
    // A vector this short has no dependable direction, so it becomes exactly zero instead of being
    // scaled up to length 1.
    EXPECT_TRUE(Vector2::ExactlyEqual(Vector2(1e-7f, 0).Normalized(), Vector2::zero));
    EXPECT_TRUE(Vector3::ExactlyEqual(Vector3::zero.Normalized(), Vector3::zero));
}

TEST(VectorTest, LerpClampsT) {
    EXPECT_EQ(Vector2::Lerp(Vector2(0, 0), Vector2(10, 20), 0.5f), Vector2(5, 10));
    EXPECT_EQ(Vector3::Lerp(Vector3::zero, Vector3::one, 3.0f), Vector3::one);
    EXPECT_EQ(Vector4::Lerp(Vector4::zero, Vector4::one, -1.0f), Vector4::zero);
}

TEST(VectorTest, EqualityToleratesRoundingNoiseOnly) {
    const Vector3 a(0.1f, 0.2f, 0.3f);
    // Adding 1e-7 moves 0.1f by several representable steps, enough for ExactlyEqual to see and
    // too little for ==. A shift of 1e-4 in one component already makes == false, so the limit
    // lies between the two.
    const Vector3 nearly(0.1f + 1e-7f, 0.2f, 0.3f);
    EXPECT_TRUE(a == nearly);
    EXPECT_FALSE(Vector3::ExactlyEqual(a, nearly));
    EXPECT_FALSE(a == Vector3(0.1f + 1e-4f, 0.2f, 0.3f));
    EXPECT_TRUE(a != Vector3(0.1f, 0.2f, 0.31f));
    EXPECT_FALSE(Vector2(1, 0) == Vector2(1, 0.001f));
}

TEST(QuaternionTest, EulerRotatesAboutEachAxis) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    // Take {90, 90, 0} on up: x turns up into forward, then y turns forward into right. With y
    // first, up would not move and x would leave it at forward, so the row exposes a wrong order.
    // The row {0, 90, 90} does the same for z and y.
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},
        {{90, 0, 0}, Vector3::forward, {0, -1, 0}},
        {{0, 0, 90}, Vector3::right, Vector3::up},
        // z is applied first, then x, then y.
        {{90, 90, 0}, Vector3::up, Vector3::right},
        {{0, 90, 90}, Vector3::right, Vector3::up},
        {{0, 0, 0}, Vector3(1, 2, 3), Vector3(1, 2, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        const Vector3 result = Quaternion::Euler(c.euler) * c.input;
        EXPECT_NEAR(result.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(result.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(result.z, c.expected.z, 1e-5f);
    }
}

TEST(QuaternionTest, MultiplicationComposesRotationsRightToLeft) {
    const Quaternion yaw = Quaternion::Euler(0, 90, 0);
    const Quaternion pitch = Quaternion::Euler(90, 0, 0);
    const Vector3 p(0.3f, -1.2f, 2.5f);
    // The right operand acts first: pitch turns the point and yaw turns that result. Swapping the
    // factors gives a different rotation, since the two axes differ.
    const Vector3 composed = (yaw * pitch) * p;
    const Vector3 stepwise = yaw * (pitch * p);
    EXPECT_EQ(composed, stepwise);
    EXPECT_TRUE(yaw * Quaternion::identity == yaw);
    // Turns about the same axis add up: 30 + 60 = 90 degrees, the same rotation as yaw.
    EXPECT_TRUE(Quaternion::Euler(0, 30, 0) * Quaternion::Euler(0, 60, 0) == yaw);
    EXPECT_FALSE(yaw == pitch);
}

TEST(QuaternionTest, EulerAnglesRoundTripIntoZeroTo360) {
    struct Case {
        Vector3 input;
        Vector3 expected;
    };
    // Angles come back between 0 and 360, so -10 reads as 350, -20 as 340 and 370 as 10. The x
    // inputs stay short of 90 degrees in size, where the split into three angles is unambiguous.
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{10, -20, 370}, {10, 340, 10}},
        {{0, 0, 0}, {0, 0, 0}},
        {{80, 200, 300}, {80, 200, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input.x << "," << c.input.y << "," << c.input.z);
        const Vector3 angles = Quaternion::Euler(c.input).eulerAngles();
        EXPECT_NEAR(angles.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(angles.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(angles.z, c.expected.z, 1e-3f);
    }
    // Straight down: y and z share an axis, so only the rotation itself must survive.
    const Quaternion down = Quaternion::Euler(90, 30, 20);
    EXPECT_TRUE(Quaternion::Euler(down.eulerAngles()) == down);
    // The tolerance is ten times wider than in the table, because close to 90 degrees a tiny error
    // in the sine becomes a much larger error in the angle.
    EXPECT_NEAR(down.eulerAngles().x, 90.0f, 1e-2f);
}

TEST(ColorTest, ConstantsAndLerp) {
    EXPECT_TRUE(Color::ExactlyEqual(Color::white, Color(1, 1, 1, 1)));
    EXPECT_TRUE(Color::ExactlyEqual(Color::clear, Color(0, 0, 0, 0)));
    EXPECT_TRUE(Color::ExactlyEqual(Color::gray, Color(0.5f, 0.5f, 0.5f, 1)));
    // The yellow constant is a warm shade, not pure red plus green, which would be (255, 255, 0).
    EXPECT_EQ(Color32::FromColor(Color::yellow), Color32(255, 235, 4, 255));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::red, Color::blue, 7.0f), Color::blue);
    EXPECT_FALSE(Color::red == Color::green);
}

TEST(ColorTest, Color32ConversionRoundsAndClamps) {
    // 0.5 * 255 = 127.5 rounds up to 128, and 0.2 * 255 = 51.
    EXPECT_EQ(Color32::FromColor(Color(1, 0, 0.5f, 0.2f)), Color32(255, 0, 128, 51));
    // 2 and -1 are clamped to the ends of the range before scaling. 0.999 * 255 = 254.7 shows
    // rounding to 255 where truncation would give 254.
    EXPECT_EQ(Color32::FromColor(Color(2, -1, 0.999f, 0.001f)), Color32(255, 0, 255, 0));
    EXPECT_TRUE(Color::ExactlyEqual(Color32(255, 0, 51, 255).ToColor(), Color(1, 0, 0.2f, 1)));
    // Runs through all 256 byte values, so a conversion to float and back that lost a single level
    // would be caught. The counter is an int because a std::uint8_t would wrap from 255 to 0 and
    // the loop would not end.
    for (int v = 0; v <= 255; ++v) {
        const auto b = static_cast<std::uint8_t>(v);
        ASSERT_EQ(Color32::FromColor(Color32(b, b, b, b).ToColor()), Color32(b, b, b, b)) << v;
    }
}

TEST(RectTest, EdgesContainsAndOverlaps) {
    // The arguments are x, y, width and height, so the far edges lie at 10 + 30 = 40 and 20 + 40 =
    // 60. MinMaxRect below takes the two corners instead.
    const Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.xMin(), 10.0f);
    EXPECT_EQ(r.xMax(), 40.0f);
    EXPECT_EQ(r.yMin(), 20.0f);
    EXPECT_EQ(r.yMax(), 60.0f);
    EXPECT_TRUE(Vector2::ExactlyEqual(r.center(), Vector2(25, 40)));
    EXPECT_EQ(Rect::MinMaxRect(10, 20, 40, 60), r);

    // With the min edges inside and the max edges outside, a point on the border between two
    // adjoining rectangles belongs to just one of them.
    EXPECT_TRUE(r.Contains({10, 20}));   // min edges inside
    EXPECT_FALSE(r.Contains({40, 30}));  // max edges outside
    EXPECT_FALSE(r.Contains({20, 60}));
    EXPECT_TRUE(r.Contains({39.9f, 59.9f}));

    // The second rectangle begins at (35, 55), so the two share the area from there to (40, 60).
    EXPECT_TRUE(r.Overlaps(Rect(35, 55, 10, 10)));
    EXPECT_FALSE(r.Overlaps(Rect(40, 20, 10, 10)));  // touching edge only
    EXPECT_TRUE(r.Overlaps(Rect(15, 25, 1, 1)));     // inside
    EXPECT_FALSE(r.Overlaps(Rect(0, 0, 5, 5)));
}

TEST(GradientTest, DefaultIsOpaqueWhite) {
    Gradient gradient;
    EXPECT_EQ(gradient.Evaluate(0.3f), Color::white);
    EXPECT_EQ(gradient.colorKeys().size(), 2u);
    EXPECT_EQ(gradient.alphaKeys().size(), 2u);
}

TEST(GradientTest, BlendInterpolatesBetweenNeighbouringKeys) {
    Gradient gradient;
    // Given out of order on purpose: the gradient sorts them.
    gradient.SetKeys({{Color::blue, 1.0f}, {Color::red, 0.25f}, {Color::green, 0.5f}}, {{0.0f, 0.5f}, {1.0f, 1.0f}});
    ASSERT_EQ(gradient.colorKeys().size(), 3u);
    // Red was passed second but has the earliest time, so it must come first after sorting.
    EXPECT_EQ(gradient.colorKeys()[0].time, 0.25f);

    struct Case {
        float t;
        Color expected;
    };
    // Colour and alpha are looked up separately, each in its own key list. At 0.75 the colour is
    // halfway from green (0.5) to blue (1.0), and alpha is halfway from 0 at 0.5 to 1 at 1.0, so
    // both blends give 0.5. Before a list's first key its first value holds, which is why alpha
    // stays 0 up to 0.5.
    const Case cases[] = {
        {-1.0f, Color(1, 0, 0, 0)},        // clamped, before the first key
        {0.1f, Color(1, 0, 0, 0)},         // before the first key: the first
        {0.25f, Color(1, 0, 0, 0)},
        {0.375f, Color(0.5f, 0.5f, 0, 0)},
        {0.5f, Color(0, 1, 0, 0)},
        {0.75f, Color(0, 0.5f, 0.5f, 0.5f)},
        {1.0f, Color(0, 0, 1, 1)},
        {5.0f, Color(0, 0, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(gradient.Evaluate(c.t), c.expected);
    }
}

TEST(GradientTest, FixedTakesTheKeyAtOrAfterT) {
    Gradient gradient;
    gradient.mode = GradientMode::Fixed;
    // The single alpha key holds 1 at time 0 and applies to every t, so the checks below see
    // opaque colours.
    gradient.SetKeys({{Color::red, 0.2f}, {Color::green, 0.6f}, {Color::blue, 0.9f}}, {{1.0f, 0.0f}});
    EXPECT_EQ(gradient.Evaluate(0.0f), Color::red);
    EXPECT_EQ(gradient.Evaluate(0.2f), Color::red);
    // Just past red's key at 0.2 the next key is green at 0.6, so the colour jumps with no blend.
    // Beyond the last key at 0.9 there is no later one, and blue stays.
    EXPECT_EQ(gradient.Evaluate(0.21f), Color::green);
    EXPECT_EQ(gradient.Evaluate(0.6f), Color::green);
    EXPECT_EQ(gradient.Evaluate(0.7f), Color::blue);
    EXPECT_EQ(gradient.Evaluate(1.0f), Color::blue);
}

TEST(GradientTest, EmptyKeyListsReadAsWhiteAndOpaque) {
    Gradient gradient;
    // Each list falls back by itself: without colour keys the colour is white, while alpha still
    // comes from its key, here 0.25. The second half is the reverse, with red from the key and
    // alpha 1.
    gradient.SetKeys({}, {{0.25f, 0.0f}});
    EXPECT_EQ(gradient.Evaluate(0.5f), Color(1, 1, 1, 0.25f));
    gradient.SetKeys({{Color::red, 0.0f}}, {});
    EXPECT_EQ(gradient.Evaluate(0.5f), Color::red);
}

}  // namespace
}  // namespace virel::engine
