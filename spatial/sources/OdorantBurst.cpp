/*
 * Runs each burst as its own coroutine. The routine waits for a listener, then on every tick grows
 * two spheres around the release point, tests the listener's distance against them and passes a
 * strength byte to HandOver. Age, fade and markers are locals of the routine, so overlapping
 * bursts do not disturb each other. Start must have built the command first.
 */
#include "spatial/sources/OdorantBurst.h"

#include <cmath>

#include "platform/engine/Clone.h"
#include "platform/engine/Time.h"
#include "spatial/OlfactoryEpithelium.h"
#include "spatial/sources/OdorantShapes.h"

namespace Kyt::Components {

using virel::engine::GameObject;
using virel::engine::Quaternion;
using virel::engine::Vector3;

void OdorantBurst::Start() {
    BaseValidate();
    BuildCommand(0);
}

void OdorantBurst::Burst() { StartCoroutine(BurstRoutine()); }

virel::engine::Routine OdorantBurst::BurstRoutine() {
    // Taken once, so without _parentTransform the puff stays here even if the source moves on.
    Vector3 point = Position();
    while (!OlfactoryEpithelium::Instanced()) co_await virel::engine::NextFrame{};
    OlfactoryEpithelium* listener = nullptr;
    while (!(listener = OlfactoryEpithelium::Get())) co_await virel::engine::NextFrame{};

    auto now = [] { return static_cast<float>(virel::engine::Time::Now()); };
    // Backdated by one interval so that the first tick already has a radius above zero.
    float lastTick = now() - listener->BurstUpdateInterval;
    float elapsed = 0;
    bool stop = false;
    float fade = 1;
    // The puff lives for the cube root of the rate in seconds: at 10 the fade loses about 0.46 per
    // second and ends after about 2.2.
    const float fadeRate = 1.0f / std::pow(_effusionRateMetersPerSecond, 0.33333f);
    GameObject* core = nullptr;
    GameObject* shell = nullptr;
    if (_debugRadius) {
        core = virel::engine::Instantiate(_debugRadius.Get(), point, Quaternion::identity);
        shell = virel::engine::Instantiate(_debugRadius.Get(), point, Quaternion::identity);
    }
    const virel::engine::Ref<GameObject> coreRef(core);
    const virel::engine::Ref<GameObject> shellRef(shell);

    while (!stop) {
        listener = OlfactoryEpithelium::Get();
        if (!listener) {
            // Moves the clock along while no listener exists, so the gap neither grows nor fades
            // the puff.
            lastTick = now();
            co_await virel::engine::NextFrame{};
            continue;
        }
        const float dt = now() - lastTick;
        lastTick = now();
        ++OlfactoryEpithelium::OdorantsProcessingThisFrame;
        if (gameObject().activeSelf() && gameObject().activeInHierarchy()) {
            elapsed += dt;
            const float R = elapsed * _effusionRateMetersPerSecond;
            const float r = R * _impactScaler;
            if (coreRef) coreRef->transform().localScale = Vector3{1, 1, 1} * (2 * r);
            if (shellRef) shellRef->transform().localScale = Vector3{1, 1, 1} * (2 * R);
            if (_parentTransform) {
                point = Position();
                if (coreRef) coreRef->transform().SetPosition(point);
                if (shellRef) shellRef->transform().SetPosition(point);
            }
            const float d2 = (point - listener->Position()).SqrMagnitude();
            const float strength = fade * static_cast<float>(Intensity());
            if (d2 < r * r) {
                HandOver(SpatialMath::TruncatedByte(strength));
            } else if (d2 < R * R) {
                // Position within the shell, 0 at the core and 1 at the rim. With R = 5, r = 0.5
                // and a distance of 2.75, t is 2.25 / 4.5 = 0.5.
                const float t = (std::sqrt(d2) - r) / (R - r);
                HandOver(SpatialMath::TruncatedByte(strength * _impactCurve.Evaluate(t)));
            }
        } else {
            // An inactive source skips both growth and fading, so the puff resumes where it
            // stopped.
            co_await virel::engine::WaitForSeconds{listener->BurstUpdateInterval};
            continue;
        }
        co_await virel::engine::WaitForSeconds{listener->BurstUpdateInterval};
        fade -= fadeRate * dt;
        if (fade <= 0) stop = true;
    }
    if (coreRef) virel::engine::Destroy(coreRef.Get());
    if (shellRef) virel::engine::Destroy(shellRef.Get());
}

}  // namespace Kyt::Components
