#pragma once
// One-shot puffs: each Burst releases an expanding sphere of odor with a full-strength core and a
// curved shell that fades out over a few ticks.
#include "platform/engine/Curve.h"
#include "spatial/Odorant.h"

namespace Kyt::Components {

class OdorantBurst : public Odorant {
    VIREL_COMPONENT("Kyt.Components.OdorantBurst")
public:
    virel::engine::Vector3 Offset{};
    // Marker shown for the core and the shell while a burst runs; may be absent.
    virel::engine::Ref<virel::engine::GameObject> _debugRadius;
    float _impactScaler = 0.1f;
    virel::engine::AnimationCurve _impactCurve = virel::engine::AnimationCurve::Linear(0, 1, 1, 0);
    float _effusionRateMetersPerSecond = 10;
    bool _parentTransform = false;

    virel::engine::Vector3 Position() const { return transform().TransformPoint(Offset); }
    void Burst();

protected:
    void Start() override;

private:
    virel::engine::Routine BurstRoutine();
};

}  // namespace Kyt::Components
