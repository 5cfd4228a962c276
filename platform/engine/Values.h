#pragma once
// Placeholder subset; the full value types land with the base branch.
namespace virel::engine {
struct Vector3 {
    float x = 0, y = 0, z = 0;
};
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    static Quaternion Identity() { return {}; }
};
}  // namespace virel::engine
namespace virel::engine {
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};
}  // namespace virel::engine
