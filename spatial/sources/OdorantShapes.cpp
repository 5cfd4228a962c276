/*
 * Computes how strongly a point smells a sphere, box or cone. Each Start warns about unusable
 * settings without stopping, builds the command and marks the source as started. Each EvaluateAt
 * returns false when the point is out of range; otherwise it turns a falloff factor and
 * Intensity() into a byte. Sphere and cone truncate that byte, while the box rounds it.
 */
#include "spatial/sources/OdorantShapes.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

namespace Kyt::Components {

using virel::engine::Debug;
using virel::engine::Mathf::Clamp;
using virel::engine::Mathf::Clamp01;
using virel::engine::Vector3;

virel::engine::AnimationCurve DefaultFalloff() { return virel::engine::AnimationCurve::Linear(0, 1, 1, 0); }

namespace SpatialMath {

float AngleDegrees(const Vector3& a, const Vector3& b) {
    const float denominator = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
    if (denominator < 1e-15f) return 0;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would give NaN,
    // hence the clamp.
    return std::acos(Clamp(Vector3::Dot(a, b) / denominator, -1.0f, 1.0f)) * 57.29578f;
}

std::uint8_t TruncatedByte(float value) {
    if (!(value > 0)) return 0;  // NaN too
    // The limit comes before the cast because converting a float that does not fit the byte is
    // undefined. 127.9 becomes 127 and 300.7 becomes 255.
    return static_cast<std::uint8_t>(std::min(std::trunc(value), 255.0f));
}

}  // namespace SpatialMath

namespace {
void Warn(const Odorant& source, const std::string& text) {
    Debug::LogWarning(std::string(kKytTag) + source.QualifiedName() + ": " + text, &source);
}
}  // namespace

// ---- sphere ----

void OdorantSphere::SetInnerRadius(float r) {
    _innerRadius = r;
    InnerRadiusSqrd = r * r;
}

void OdorantSphere::SetOuterRadius(float r) {
    _outerRadius = r;
    OuterRadiusSqrd = r * r;
}

void OdorantSphere::Start() {
    BaseValidate();
    if (!(_outerRadius > 0)) Warn(*this, "The outer radius must be greater than zero.");
    // Equal radii pass without a warning: the falloff band is then empty and the odor stops
    // sharply at the edge.
    if (_outerRadius < _innerRadius)
        Warn(*this, "The outer radius (" + virel::engine::text::ToInvariantString(_outerRadius) +
                        ") must be greater than inner radius (" + virel::engine::text::ToInvariantString(_innerRadius) + ").");
    BuildCommand(0);
    sourceStarted_ = true;
    SetInnerRadius(_innerRadius);
    SetOuterRadius(_outerRadius);
}

bool OdorantSphere::EvaluateAt(const Vector3& p, std::uint8_t& byte) {
    const float d2 = (Position() - p).SqrMagnitude();
    // Written as a negated test so that a NaN distance also counts as outside.
    if (!(d2 < OuterRadiusSqrd)) return false;
    if (d2 < InnerRadiusSqrd) {
        byte = Intensity();
        return true;
    }
    const float t = (std::sqrt(d2) - _innerRadius) / (_outerRadius - _innerRadius);
    const float v = Clamp01(_radialScalar.Evaluate(t));
    byte = SpatialMath::TruncatedByte(v * static_cast<float>(Intensity()));
    return true;
}

// ---- box ----

Vector3 OdorantBox::localScaleBoxSize() const {
    const Vector3 s = transform().localScale;
    return {_boxSize.x * s.x, _boxSize.y * s.y, _boxSize.z * s.z};
}

void OdorantBox::Start() {
    BaseValidate();
    // Warns only when all three sides are zero; a flat box is accepted.
    if (_boxSize.SqrMagnitude() == 0) Warn(*this, "Collision box must be greater than zero.");
    BuildCommand(Intensity());
    sourceStarted_ = true;
}

bool OdorantBox::EvaluateAt(const Vector3& p, std::uint8_t& byte) {
    Vector3 q;
    Vector3 h;
    if (_useTransformRotation) {
        // The inverse transform already removes rotation and scale, so this branch uses the plain
        // box size. The other branch stays aligned to the world axes and must apply the scale
        // itself.
        q = transform().InverseTransformPoint(p) - Offset;
        h = _boxSize * 0.5f;
    } else {
        q = p - Position();
        h = localScaleBoxSize() * 0.5f;
    }
    // A negative scale or size would give negative half sizes, and no point could pass the test
    // below.
    h = {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
    const float ax[3] = {std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)};
    const float hx[3] = {h.x, h.y, h.z};
    for (int i = 0; i < 3; ++i)
        if (!(ax[i] <= hx[i])) return false;
    const float r = Clamp01(_innerSizeRatio);
    float f = 0;
    for (int i = 0; i < 3; ++i) {
        const float core = r * hx[i];
        // Skips an axis without a falloff band, which also avoids 0 / 0 on a flat side. With the
        // default ratio of 1 every axis is skipped, so the whole box has f = 0.
        if (!(hx[i] > core)) continue;
        // The axis nearest its face decides. With half sizes of 1 and a ratio of 0.5, offsets of
        // 0.75 and 0.6 give 0.5 and 0.2, so f is 0.5.
        f = std::max(f, Clamp01((ax[i] - core) / (hx[i] - core)));
    }
    const float v = Clamp01(_falloffCurve ? _falloffCurve->Evaluate(f) : 1 - f);
    const float product = v * static_cast<float>(Intensity());
    // Rounds to nearest: 0.75 of 201 is 150.75 and becomes 151.
    byte = static_cast<std::uint8_t>(Clamp(virel::engine::Mathf::RoundToInt(product), 0, 255));
    return true;
}

// ---- cone ----

void OdorantCone::Start() {
    BaseValidate();
    if (!(_outerDiffusionAngle > 0)) Warn(*this, "The outer diffusion angle must be greater than zero.");
    if (_outerDiffusionAngle < _innerDiffusionAngle)
        Warn(*this, "The outer diffusion angle must be greater than the inner diffusion angle.");
    if (_odorantVector.SqrMagnitude() == 0) Warn(*this, "The odorant vector must be greater than zero.");
    BuildCommand(0);
    DecaySeconds = _decaySeconds;
    sourceStarted_ = true;
}

void OdorantCone::EmitOdorant() {
    // Without a positive decay time there is nothing to restart; EvaluateAt then uses a constant
    // decay factor of 1.
    if (!(_decaySeconds > 0)) return;
    DecaySeconds = _decaySeconds;
    ShouldEmitOdorant = true;
}

bool OdorantCone::EvaluateAt(const Vector3& p, std::uint8_t& byte) {
    const Vector3 delta = p - Position();
    // The length of the odorant vector is the reach of the plume, and its direction is the axis.
    // Only rotation is applied to it, so scaling the object does not lengthen the plume.
    const float reach2 = _odorantVector.SqrMagnitude();
    if (delta.SqrMagnitude() > reach2) return false;
    const float d = delta.Magnitude();
    const float decay = _decaySeconds > 0 ? DecaySeconds / _decaySeconds : 1.0f;
    const Vector3 axis = transform().rotation() * _odorantVector.Normalized();
    const float angle = SpatialMath::AngleDegrees(delta, axis);
    float g;
    // Full strength inside the inner angle, then a linear drop: for 25 and 65 degrees, an angle of
    // 45 gives 20 / 40 = 0.5. Equal angles never reach the division. Beyond the outer angle the
    // point still counts as in range, with strength 0.
    if (angle < _innerDiffusionAngle)
        g = 1;
    else if (angle >= _outerDiffusionAngle)
        g = 0;
    else
        g = (_outerDiffusionAngle - angle) / (_outerDiffusionAngle - _innerDiffusionAngle);
    const float c = _radialScalar.Evaluate(d / std::sqrt(reach2));
    byte = SpatialMath::TruncatedByte(g * (decay * c) * static_cast<float>(Intensity()));
    return true;
}

}  // namespace Kyt::Components
