#include "spatial/demo/SpatialDemo.h"

#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Particles.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/scene/SceneDescription.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "spatial/OlfactoryEpithelium.h"
#include "spatial/sources/OdorantBurst.h"
#include "spatial/sources/OdorantParticleSystem.h"
#include "spatial/sources/OdorantShapes.h"

namespace Kyt::Components {
namespace {

using nlohmann::json;
using virel::engine::AnimationCurve;
using virel::engine::GameObject;
using virel::engine::Vector3;

// Rings the demo's bell on a fixed period.
class SpatialDemoBell : public virel::engine::Component {
    VIREL_COMPONENT("Kyt.Components.SpatialDemoBell")
public:
    virel::engine::Ref<OdorantBurst> burst;
    double period = 6;

protected:
    void Update() override {
        if (!burst || virel::engine::Time::Now() < next_) return;
        next_ = virel::engine::Time::Now() + period;
        burst->Burst();
    }

private:
    double next_ = 0;
};

Vector3 Vec(const json& j, Vector3 fallback) {
    if (!j.is_array() || j.size() != 3) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// A curve as [[time, value, inTangent, outTangent], ...].
AnimationCurve Curve(const json& keys) {
    std::vector<virel::engine::Keyframe> out;
    for (const auto& k : keys)
        if (k.is_array() && k.size() == 4) out.push_back({k[0].get<float>(), k[1].get<float>(), k[2].get<float>(), k[3].get<float>()});
    return AnimationCurve(std::move(out));
}

void Attach(GameObject& root, const json& settings, const virel::session::OdorCatalogDatabase& catalog) {
    std::vector<GameObject*> objects;
    for (const auto& entry : settings.value("sources", json::array())) {
        auto* t = root.transform().Find(entry.value("path", ""));
        if (!t) {
            virel::engine::Debug::LogWarning("[SpatialDemo] No node " + entry.value("path", std::string()));
            continue;
        }
        GameObject& go = t->gameObject();
        go.SetActive(false);
        objects.push_back(&go);
        std::shared_ptr<const OdorAsset> asset;
        if (auto key = entry.value("odor", std::string()); !key.empty() && !catalog.TryGetOdorAsset(key, asset))
            virel::engine::Debug::LogWarning("[SpatialDemo] No odor " + key);
        const std::string type = entry.value("type", "");
        Odorant* source = nullptr;
        if (type == "OlfactoryEpithelium") {
            go.AddComponent<OlfactoryEpithelium>();
        } else if (type == "OdorantSphere") {
            auto* s = go.AddComponent<OdorantSphere>();
            s->_innerRadius = entry.value("innerRadius", s->_innerRadius);
            s->_outerRadius = entry.value("outerRadius", s->_outerRadius);
            if (entry.contains("radialScalar")) s->_radialScalar = Curve(entry["radialScalar"]);
            source = s;
        } else if (type == "OdorantBox") {
            auto* b = go.AddComponent<OdorantBox>();
            b->_boxSize = Vec(entry.value("size", json()), b->_boxSize);
            b->_innerSizeRatio = entry.value("innerSizeRatio", b->_innerSizeRatio);
            b->_useTransformRotation = entry.value("mode", std::string("world")) == "local";
            if (auto c = entry.find("falloffCurve"); c != entry.end())
                b->_falloffCurve = c->is_null() ? std::nullopt : std::optional(Curve(*c));
            source = b;
        } else if (type == "OdorantCone") {
            auto* c = go.AddComponent<OdorantCone>();
            if (entry.contains("radialScalar")) c->_radialScalar = Curve(entry["radialScalar"]);
            source = c;
        } else if (type == "OdorantBurst") {
            auto* b = go.AddComponent<OdorantBurst>();
            auto* bell = go.AddComponent<SpatialDemoBell>();
            bell->burst = b;
            bell->period = entry.value("every", bell->period);
            source = b;
        } else if (type == "OdorantParticleSystem") {
            const json emitter = entry.value("emitter", json::object());
            auto* system = go.AddComponent<virel::engine::ParticleSystem>();
            system->simulationSpace = virel::engine::ParticleSystemSimulationSpace::World;
            system->maxParticles = emitter.value("maxParticles", system->maxParticles);
            system->rateOverTime = emitter.value("rate", 0.0f);
            system->startLifetime = emitter.value("lifetime", system->startLifetime);
            system->startVelocity = Vec(emitter.value("velocity", json()), {});
            system->velocitySpread = emitter.value("spread", 0.0f);
            source = go.AddComponent<OdorantParticleSystem>();
        } else {
            virel::engine::Debug::LogWarning("[SpatialDemo] Unknown source type " + type);
        }
        if (source) {
            source->odorAsset = asset;
            source->_intensity = entry.value("intensity", source->_intensity);
        }
    }
    // Enabled together, so the static sources tick in the same frame and share its odor frame.
    for (auto* go : objects) go->SetActive(true);
}

}  // namespace

void RegisterSpatialDemoScene() {
    virel::engine::SceneManager::Register("SpatialDemo", [](virel::engine::Scene&) {
        const auto description = virel::engine::Assets::LoadJson("scenes/SpatialDemo");
        if (!description) {
            virel::engine::Debug::LogError("[SpatialDemo] Missing scenes/SpatialDemo");
            return;
        }
        auto* root = virel::ui::SceneDescription::Instantiate(*description);
        if (!root) return;
        auto* catalog = GameObject::Create("Odor Catalog", &root->transform())->AddComponent<virel::session::OdorCatalogDatabase>();
        Attach(*root, description->value("settings", json::object()), *catalog);
    });
}

}  // namespace Kyt::Components
