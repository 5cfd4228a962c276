#pragma once
// A minimal particle system: live particles with positions, a simple emitter and a snapshot of
// the live particles. Nothing is drawn headless.
#include <span>
#include <vector>

#include "platform/engine/Object.h"

namespace virel::engine {

enum class ParticleSystemSimulationSpace { Local, World, Custom };

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float remainingLifetime = 0;
};

class ParticleSystem : public Component {
    VIREL_COMPONENT("ParticleSystem")
public:
    int maxParticles = 1000;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    // Emitter: particles per second from the object's origin, each living startLifetime seconds with
    // startVelocity plus up to velocitySpread on every axis from the engine's random source.
    float rateOverTime = 0;
    float startLifetime = 5;
    Vector3 startVelocity{};
    float velocitySpread = 0;

    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Copies the live particles into the buffer (as many as fit); returns the count copied.
    int GetParticles(std::span<Particle> buffer) const;
    // Replaces the live particles (at most maxParticles).
    void SetParticles(std::span<const Particle> particles);

protected:
    void Update() override;

private:
    std::vector<Particle> particles_;
    float emitDebt_ = 0;
};

}  // namespace virel::engine
