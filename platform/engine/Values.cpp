/*
 * Carries the maths behind the value types: scalar helpers, vector length and blending, quaternion
 * products and Euler conversion, colour bytes and gradients. Float-to-int results pass through one
 * saturating cast, and blends clamp their factor through Clamp01 first. A Gradient sorts its keys
 * when they are set, which the binary searches in Evaluate depend on. Apart from the keys stored
 * in a Gradient, the functions keep no state between calls.
 */
#include "platform/engine/Values.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace virel::engine {

namespace {
// Converts a rounded value to int, saturating at the ends of the range instead of overflowing.
int SaturatingToInt(double rounded) {
    // NaN fails both comparisons below and would reach the cast, where converting it to int is
    // undefined.
    if (std::isnan(rounded)) return 0;
    if (rounded >= 2147483647.0) return std::numeric_limits<int>::max();
    if (rounded <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

// Maps an angle in degrees into [0, 360).
float NormalizeDegrees(double degrees) {
    // fmod keeps the sign of its first argument, so -90 stays -90 here and the next line turns it
    // into 270.
    double result = std::fmod(degrees, 360.0);
    if (result < 0) result += 360.0;
    auto asFloat = static_cast<float>(result);
    // Narrowing can round up to the excluded end: -1e-9 becomes 359.999999999, whose nearest float
    // is 360, and is folded to 0.
    return asFloat >= 360.0f ? 0.0f : asFloat;
}
}  // namespace

namespace Mathf {
float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

bool Approximately(float a, float b) {
    // The tiny floor lets 0 equal 0: there the relative part is 0, and the strict comparison below
    // would fail.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

int RoundToInt(float value) {
    const double v = value;
    // For 2.5 this gives 3 and the tie step replaces it with 2 * round(1.25) = 2; for 3.5 the step
    // gives 2 * round(1.75) = 4.
    double rounded = std::round(v);
    // std::round breaks ties away from zero; move ties to the even neighbour.
    if (std::fabs(v - std::trunc(v)) == 0.5) rounded = 2.0 * std::round(v / 2.0);
    return SaturatingToInt(rounded);
}

int FloorToInt(float value) { return SaturatingToInt(std::floor(static_cast<double>(value))); }

int CeilToInt(float value) { return SaturatingToInt(std::ceil(static_cast<double>(value))); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
}  // namespace Mathf

float Vector2::Magnitude() const { return std::sqrt(SqrMagnitude()); }
Vector2 Vector2::Normalized() const {
    const float m = Magnitude();
    // Very short vectors would blow up rounding noise or divide by zero, so they become zero.
    return m > 1e-5f ? *this / m : zero;
}
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

float Vector3::Magnitude() const { return std::sqrt(SqrMagnitude()); }
Vector3 Vector3::Normalized() const {
    const float m = Magnitude();
    return m > 1e-5f ? *this / m : zero;
}
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

float Vector4::Magnitude() const { return std::sqrt(SqrMagnitude()); }
Vector4 Vector4::Normalized() const {
    const float m = Magnitude();
    return m > 1e-5f ? *this / m : zero;
}
Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Expands q * v * conjugate(q) into two cross products; this equals a rotation only while q has
// unit length.
Vector3 operator*(Quaternion q, Vector3 v) {
    const Vector3 u(q.x, q.y, q.z);
    const Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    // A quaternion stores sine and cosine of half the turn: 90 degrees about y gives y = w = about
    // 0.7071.
    auto half = [](float degrees) { return static_cast<double>(degrees) * Mathf::Deg2Rad / 2.0; };
    const double hx = half(xDegrees), hy = half(yDegrees), hz = half(zDegrees);
    const Quaternion qx(static_cast<float>(std::sin(hx)), 0, 0, static_cast<float>(std::cos(hx)));
    const Quaternion qy(0, static_cast<float>(std::sin(hy)), 0, static_cast<float>(std::cos(hy)));
    const Quaternion qz(0, 0, static_cast<float>(std::sin(hz)), static_cast<float>(std::cos(hz)));
    return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
    // Rotation matrix entries of R = Ry * Rx * Rz, from which the three angles are read back.
    const double qx = x, qy = y, qz = z, qw = w;
    const double m00 = 1 - 2 * (qy * qy + qz * qz);
    const double m02 = 2 * (qx * qz + qw * qy);
    const double m10 = 2 * (qx * qy + qw * qz);
    const double m11 = 1 - 2 * (qx * qx + qz * qz);
    const double m12 = 2 * (qy * qz - qw * qx);
    const double m20 = 2 * (qx * qz - qw * qy);
    const double m22 = 1 - 2 * (qx * qx + qy * qy);
    // atan2 rather than asin: asin loses most of its precision near +-90 degrees.
    const double cosX = std::hypot(m10, m11);
    // m12 is -sin(x) and cosX is never negative, so x comes out between -90 and 90 before it is
    // mapped; -30 is returned as 330.
    const double ax = std::atan2(-m12, cosX);
    double ay, az;
    if (cosX < 1e-5) {
        // Looking straight up or down: y and z turn about the same axis, so z is taken as 0.
        ay = std::atan2(-m20, m00);
        // Only the combined turn survives here: Euler(90, 50, 20) reads back as about (90, 30, 0),
        // the same rotation.
        az = 0;
    } else {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    }
    constexpr double toDegrees = 180.0 / 3.14159265358979323846;
    return {NormalizeDegrees(ax * toDegrees), NormalizeDegrees(ay * toDegrees), NormalizeDegrees(az * toDegrees)};
}

Color Color::Lerp(Color p, Color q, float t) {
    t = Mathf::Clamp01(t);
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

Color32 Color32::FromColor(Color color) {
    auto toByte = [](float v) {
        // 0.5 scales to 127.5, which rounds to the even 128; a NaN component passes through
        // Clamp01 and ends as 0.
        return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f));
    };
    return {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
}

Color Color32::ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

Gradient::Gradient() { SetKeys({{Color::white, 0}, {Color::white, 1}}, {{1, 0}, {1, 1}}); }

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    for (auto& key : colorKeys) key.time = Mathf::Clamp01(key.time);
    for (auto& key : alphaKeys) key.time = Mathf::Clamp01(key.time);
    auto byTime = [](const auto& p, const auto& q) { return p.time < q.time; };
    // Stability matters for keys sharing a time: their given order decides which colour a blend
    // reaches from the left and which it leaves with on the right.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), byTime);
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), byTime);
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

namespace {
// Evaluates one channel over keys sorted by time; `mix` blends two key values.
template <typename Key, typename Value, typename Get, typename Mix>
Value EvaluateKeys(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Get get, Mix mix) {
    // These three exits leave t strictly between the first and last key times, so both searches
    // below find a key, and upper_bound never returns the first one.
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    if (mode == GradientMode::Fixed) {
        // With keys at 0, 0.5 and 1, t = 0.3 takes the value at 0.5.
        auto at = std::lower_bound(keys.begin(), keys.end(), t, [](const Key& k, float v) { return k.time < v; });
        return get(*at);
    }
    // First key strictly after t; the one before it is at or before t, so the span is non-empty.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& k1 = *next;
    const Key& k0 = *(next - 1);
    return mix(get(k0), get(k1), (t - k0.time) / (k1.time - k0.time));
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    // NaN would slip past the early exits of EvaluateKeys and send upper_bound to the end of the
    // list, so it counts as 0.
    t = std::isnan(t) ? 0.0f : Mathf::Clamp01(t);
    Color color = EvaluateKeys(
        colorKeys_, t, mode, Color::white, [](const GradientColorKey& k) { return k.color; },
        [](Color p, Color q, float f) { return Color::Lerp(p, q, f); });
    // Alpha comes solely from the alpha keys; whatever alpha the colour keys carry is overwritten.
    color.a = EvaluateKeys(
        alphaKeys_, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float p, float q, float f) { return Mathf::Lerp(p, q, f); });
    return color;
}

}  // namespace virel::engine
