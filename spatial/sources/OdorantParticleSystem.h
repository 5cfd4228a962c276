/*
 * Declares a source whose position is that of its nearest particle, with a countdown that limits
 * how often the particles are copied.
 */
#pragma once
// Follows the particle system on its object: on every tick the live particle nearest the listener
// carries the sphere rule.
#include <vector>

#include "platform/engine/Curve.h"
#include "platform/engine/Particles.h"
#include "spatial/Odorant.h"

namespace Kyt::Components {

class OdorantParticleSystem : public Odorant {
    VIREL_COMPONENT("Kyt.Components.OdorantParticleSystem")
public:
    // Seconds until LateUpdate copies the particles again; at zero or below it copies on every
    // frame.
    float RemainingSuspendSeconds = 0;
    float _innerRadius = 0.1f;
    virel::engine::AnimationCurve _radialScalar = virel::engine::AnimationCurve::Linear(0, 1, 1, 0);
    float _outerRadius = 0.3f;
    // Squares of the radii, used by EvaluateAt. Change the radii through the setters, or these go
    // stale.
    float InnerRadiusSqrd = 0;
    float OuterRadiusSqrd = 0;

    float InnerRadius() const { return _innerRadius; }
    float OuterRadius() const { return _outerRadius; }
    void SetInnerRadius(float r);
    void SetOuterRadius(float r);
    int NumParticles() const { return _numParticles; }

protected:
    void Start() override;
    void OnEnable() override { StartSourceRoutine(); }
    void LateUpdate() override;
    bool EvaluateAt(const virel::engine::Vector3& p, std::uint8_t& byte) override;
    // Drops the wait, so the snapshot is fresh when a listener appears.
    void OnNoListener() override { RemainingSuspendSeconds = 0; }
    void AfterTick(float interval) override;

private:
    void EnsureBuffer();

    virel::engine::Ref<virel::engine::ParticleSystem> _particleSystem;
    std::vector<virel::engine::Particle> _particles;
    // Count of valid entries at the front of _particles, which is usually longer.
    int _numParticles = 0;
};

}  // namespace Kyt::Components
