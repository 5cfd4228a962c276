#pragma once
// Shaped sources: a sphere with a falloff band, a box with a core, a cone-shaped plume.
#include <cstdint>
#include <optional>

#include "platform/engine/Curve.h"
#include "spatial/Odorant.h"

namespace Kyt::Components {

// The default falloff: 1 at time 0 down to 0 at time 1.
virel::engine::AnimationCurve DefaultFalloff();

class OdorantSphere : public Odorant {
    VIREL_COMPONENT("Kyt.Components.OdorantSphere")
public:
    virel::engine::Vector3 Offset{};
    float _innerRadius = 0.1f;
    virel::engine::AnimationCurve _radialScalar = DefaultFalloff();
    float _outerRadius = 0.3f;
    float InnerRadiusSqrd = 0;
    float OuterRadiusSqrd = 0;

    float InnerRadius() const { return _innerRadius; }
    float OuterRadius() const { return _outerRadius; }
    void SetInnerRadius(float r);
    void SetOuterRadius(float r);
    const std::shared_ptr<::Kyt::OdorantCommand>& GetOdorantCommand() const { return OdorantCommand; }
    virel::engine::Vector3 Position() const { return transform().TransformPoint(Offset); }

protected:
    void Start() override;
    void OnEnable() override { StartSourceRoutine(); }
    bool EvaluateAt(const virel::engine::Vector3& p, std::uint8_t& byte) override;
};

class OdorantBox : public Odorant {
    VIREL_COMPONENT("Kyt.Components.OdorantBox")
public:
    virel::engine::Vector3 Offset{};
    virel::engine::Vector3 _boxSize{2, 2, 2};
    bool _useTransformRotation = false;
    float _innerSizeRatio = 1;
    std::optional<virel::engine::AnimationCurve> _falloffCurve = DefaultFalloff();

    virel::engine::Vector3 localScaleBoxSize() const;
    virel::engine::Vector3 Position() const { return transform().TransformPoint(Offset); }

protected:
    void Start() override;
    void OnEnable() override { StartSourceRoutine(); }
    bool EvaluateAt(const virel::engine::Vector3& p, std::uint8_t& byte) override;
};

class OdorantCone : public Odorant {
    VIREL_COMPONENT("Kyt.Components.OdorantCone")
public:
    virel::engine::Vector3 Offset{};
    float DecaySeconds = 0;
    bool ShouldEmitOdorant = false;
    virel::engine::Vector3 _odorantVector{0, 0.2f, 0};
    float _innerDiffusionAngle = 25;
    virel::engine::AnimationCurve _radialScalar = DefaultFalloff();
    float _outerDiffusionAngle = 65;
    float _decaySeconds = -1;

    void EmitOdorant();
    virel::engine::Vector3 Position() const { return transform().TransformPoint(Offset); }

protected:
    void Start() override;
    void OnEnable() override { StartSourceRoutine(); }
    bool EvaluateAt(const virel::engine::Vector3& p, std::uint8_t& byte) override;
};

namespace SpatialMath {
// The angle between two vectors in degrees, 0 when either is (almost) zero.
float AngleDegrees(const virel::engine::Vector3& a, const virel::engine::Vector3& b);
// A 0..255 product truncated toward zero and clamped, so an authored curve above 1 cannot wrap.
std::uint8_t TruncatedByte(float value);
}  // namespace SpatialMath

}  // namespace Kyt::Components
