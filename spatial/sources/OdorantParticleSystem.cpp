/*
 * Keeps a snapshot of the live particles and rates a point by the nearest one. LateUpdate
 * refreshes the snapshot, EvaluateAt reads it, and AfterTick holds back the next refresh until
 * shortly before it is needed again. Distances are compared squared, which relies on the radius
 * setters keeping the squares in step.
 */
#include "spatial/sources/OdorantParticleSystem.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "spatial/sources/OdorantShapes.h"

namespace Kyt::Components {

using virel::engine::Vector3;

void OdorantParticleSystem::SetInnerRadius(float r) {
    _innerRadius = r;
    InnerRadiusSqrd = r * r;
}

void OdorantParticleSystem::SetOuterRadius(float r) {
    _outerRadius = r;
    OuterRadiusSqrd = r * r;
}

void OdorantParticleSystem::Start() {
    BaseValidate();
    const std::string prefix = std::string(kKytTag) + QualifiedName() + ": ";
    if (!(_outerRadius > 0)) virel::engine::Debug::LogWarning(prefix + "The outer radius must be greater than zero.", this);
    if (!(_outerRadius > _innerRadius))
        virel::engine::Debug::LogWarning(prefix + "The outer radius (" + virel::engine::text::ToInvariantString(_outerRadius) +
                                             ") must be greater than inner radius (" +
                                             virel::engine::text::ToInvariantString(_innerRadius) + ").",
                                         this);
    // Fills the squared radii from the authored values; until then both are 0 and no particle can
    // be in range.
    SetInnerRadius(_innerRadius);
    SetOuterRadius(_outerRadius);
    BuildCommand(0);
    _particleSystem = gameObject().GetComponent<virel::engine::ParticleSystem>();
    EnsureBuffer();
    sourceStarted_ = true;
}

void OdorantParticleSystem::EnsureBuffer() {
    if (!_particleSystem) _particleSystem = gameObject().GetComponent<virel::engine::ParticleSystem>();
    if (!_particleSystem) return;
    const auto wanted = static_cast<size_t>(std::max(_particleSystem->maxParticles, 0));
    // The buffer only grows, so lowering maxParticles costs no new allocation.
    if (_particles.size() < wanted) _particles = std::vector<virel::engine::Particle>(wanted);
}

void OdorantParticleSystem::LateUpdate() {
    RemainingSuspendSeconds -= static_cast<float>(virel::engine::Time::Delta());
    if (RemainingSuspendSeconds > 0) return;
    EnsureBuffer();
    _numParticles = _particleSystem ? _particleSystem->GetParticles(_particles) : 0;
}

void OdorantParticleSystem::AfterTick(float interval) {
    // Leaves one frame of margin. With an interval of 0.5 s and steady frames of 0.125 s, 0.375
    // remains and the third LateUpdate reads the particles.
    RemainingSuspendSeconds = interval - static_cast<float>(virel::engine::Time::Delta());
}

bool OdorantParticleSystem::EvaluateAt(const Vector3& p, std::uint8_t& byte) {
    if (_numParticles == 0) return false;
    const bool local = _particleSystem &&
                       _particleSystem->simulationSpace == virel::engine::ParticleSystemSimulationSpace::Local;
    // Starting at the outer limit makes the search reject particles out of range as it goes; one
    // exactly on the outer radius does not count.
    float best = OuterRadiusSqrd;
    bool found = false;
    for (int i = 0; i < _numParticles; ++i) {
        // Locally simulated particles move with the object, so they are brought into world space
        // before being compared with p.
        const Vector3 position = local ? transform().TransformPoint(_particles[i].position) : _particles[i].position;
        const float d2 = (position - p).SqrMagnitude();
        if (d2 < best) {
            best = d2;
            found = true;
        }
    }
    if (!found) return false;
    if (best < InnerRadiusSqrd) {
        byte = Intensity();
        return true;
    }
    // Reached only between the two radii, so with non-negative radii the divisor is above zero.
    // For radii 0.25 and 0.75 and a distance of 0.5, t is 0.5; a linear curve and intensity 201
    // give 100.5, stored as 100.
    const float t = (std::sqrt(best) - _innerRadius) / (_outerRadius - _innerRadius);
    byte = SpatialMath::TruncatedByte(virel::engine::Mathf::Clamp01(_radialScalar.Evaluate(t)) *
                                      static_cast<float>(Intensity()));
    return true;
}

}  // namespace Kyt::Components
