/*
 * Ages, moves and expires the live particles on each Update, then emits new ones from a fractional
 * debt carried between frames. SetParticles replaces the same vector, so particles set from
 * outside age and move like emitted ones.
 */
#include "platform/engine/Particles.h"

#include <algorithm>

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace virel::engine {

int ParticleSystem::GetParticles(std::span<Particle> buffer) const {
    const size_t n = std::min(buffer.size(), particles_.size());
    std::copy_n(particles_.begin(), n, buffer.begin());
    return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> particles) {
    const size_t n = std::min(particles.size(), static_cast<size_t>(std::max(maxParticles, 0)));
    particles_.assign(particles.begin(), particles.begin() + static_cast<long>(n));
}

void ParticleSystem::Update() {
    const float dt = static_cast<float>(Time::Delta());
    for (auto& p : particles_) {
        p.remainingLifetime -= dt;
        p.position += p.velocity * dt;
    }
    // Expiry comes before emission, so freed slots can be refilled in the same Update.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
    if (rateOverTime <= 0) return;
    emitDebt_ += rateOverTime * dt;
    const Vector3 origin = simulationSpace == ParticleSystemSimulationSpace::Local ? Vector3{} : transform().position();
    // At rate 10 and dt 0.25, 2.5 is added: from zero debt, two particles now and 0.5 carried.
    while (emitDebt_ >= 1) {
        emitDebt_ -= 1;
        // Debt is spent even when full, so no burst follows later.
        if (particleCount() >= maxParticles) continue;
        const Vector3 jitter{Random::Range(-velocitySpread, velocitySpread), Random::Range(-velocitySpread, velocitySpread),
                             Random::Range(-velocitySpread, velocitySpread)};
        particles_.push_back({origin, startVelocity + jitter, startLifetime});
    }
}

}  // namespace virel::engine
