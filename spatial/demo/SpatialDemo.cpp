/*
 * Builds a playable scene of odor sources from a JSON description and draws it as a map seen from
 * above. The registered scene builder instantiates the description's nodes, creates the odor
 * catalog and the map, then lets Attach put a listener or source on each node named in the
 * settings and report it to the map. From then on the map's Update moves the player to the touched
 * point and places the dots, while the sources run their own routines. The catalog and the map
 * must exist before Attach, which uses both.
 */
#include "spatial/demo/SpatialDemo.h"

#include <iterator>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Particles.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/scene/SceneDescription.h"
#include "platform/ui/text/Label.h"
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
        // The first ring comes with the first update, as next_ starts at 0.
        if (!burst || virel::engine::Time::Now() < next_) return;
        // Counted from the actual ring, not from the planned one: with a period of 6, a ring at
        // 10.02 puts the next at 16.02, and a long stall is followed by one ring, not several.
        next_ = virel::engine::Time::Now() + period;
        burst->Burst();
    }

private:
    double next_ = 0;
};

// A top view of the demo (x across, z up the screen): every source a dot with its odor's name,
// the listener a ring. A touch on the map walks the player there, its head at its own height, so
// the sources can be tried from anywhere.
class SpatialDemoMap : public virel::engine::Component {
    VIREL_COMPONENT("Kyt.Components.SpatialDemoMap")
public:
    // Metres across the screen's width, around this point of the floor (x, z).
    static constexpr float MetresAcross = 7;
    // With 7 metres across, the screen's width covers x from -1.1 to 5.9.
    static constexpr float CentreX = 2.4f, CentreZ = 0;

    // The label is a child of the dot, so moving the dot in Update carries the name along.
    void AddSource(GameObject& source, const std::string& name) {
        virel::ui::RectTransform* dot = Dot(name, 36, virel::engine::Color(0.62f, 0.52f, 0.92f, 1), false);
        auto* label = Make<virel::ui::TextLabel>(*virel::ui::RectTransform::Create(name + " Label", dot));
        label->text = name;
        label->fontSize = 30;
        label->color = virel::engine::Color(0.93f, 0.91f, 1, 1);
        label->overflowMode = virel::ui::TextOverflow::Overflow;
        virel::ui::RectTransform* r = label->rectTransform();
        // Anchored to the middle of the dot's right edge with the pivot on its own left edge, so
        // the name begins 10 units to the right of the dot whatever the dot's size.
        r->anchorMin = r->anchorMax = {1, 0.5f};
        r->pivot = {0, 0.5f};
        // Neighbouring sources lie close together: each name gets a line of its own.
        constexpr float kLines[] = {0, 40, -40, 80, -80, 120, -120};
        // The marker is added after this, so the first source reads a count of 0 and sits level
        // with its dot, the second is 40 higher and the third 40 lower. The eighth starts again at
        // 0.
        r->anchoredPosition = {10, kLines[markers_.size() % std::size(kLines)]};
        r->sizeDelta = {260, 40};
        markers_.push_back({&source, dot});
    }
    // The two differ on purpose: the listener tells where the odor is smelled, the player is the
    // object that gets moved.
    void SetListener(OlfactoryEpithelium& listener, GameObject& player) {
        listener_ = &listener;
        player_ = &player;
        listenerDot_ = Dot("Listener", 56, virel::engine::Color(0.36f, 0.85f, 0.6f, 1), true);
    }

protected:
    void Awake() override {
        auto* rect = virel::ui::RectTransform::Of(gameObject());
        gameObject().AddComponent<virel::ui::Canvas>();
        auto* background = Make<virel::ui::Image>(*virel::ui::RectTransform::Create("Background", rect));
        background->color = virel::engine::Color(0.07f, 0.06f, 0.12f, 1);
        Stretch(*background->rectTransform());
        auto* hint = Make<virel::ui::TextLabel>(*virel::ui::RectTransform::Create("Hint", rect));
        hint->text = "Tap or drag to move the listener.";
        hint->fontSize = 34;
        hint->color = virel::engine::Color(0.7f, 0.68f, 0.82f, 1);
        hint->alignment = virel::ui::TextAlignment::Center;
        virel::ui::RectTransform* h = hint->rectTransform();
        // Spans the full width at the top edge: with anchors and pivot at the top, the text box
        // begins 120 below the screen's top and is 60 high.
        h->anchorMin = {0, 1};
        h->anchorMax = {1, 1};
        h->pivot = {0.5f, 1};
        h->anchoredPosition = {0, -120};
        h->sizeDelta = {0, 60};
    }
    void Update() override {
        // True for as long as the touch is held, so a drag moves the player along frame by frame.
        if (player_ && listener_ && virel::input::Input::GetMouseButton(0)) {
            const auto [x, z] = ToFloor(virel::input::Input::MousePosition());
            const Vector3 at = listener_->Position();
            virel::engine::Transform& t = player_->transform();
            // Moved by the difference between the touched point and the listening point, so the
            // latter lands under the finger although it is offset from the player's origin. A
            // touch at x 3, z 1 with the listener at x 2.5, z 0.4 shifts the player by 0.5 and
            // 0.6; the height stays.
            t.SetPosition(t.position() + Vector3{x - at.x, 0, z - at.z});
        }
        // Placed anew on each update, so sources that move are followed; the check skips a marker
        // whose source or dot has gone.
        for (auto& marker : markers_)
            if (marker.source && marker.dot) marker.dot->anchoredPosition = ToScreen(marker.source->transform().position());
        // Comes after the move above, so the ring shows the new place in the same frame.
        if (listener_ && listenerDot_) listenerDot_->anchoredPosition = ToScreen(listener_->Position());
    }

private:
    struct Marker {
        virel::engine::Ref<GameObject> source;
        virel::engine::Ref<virel::ui::RectTransform> dot;
    };
    // Adds the graphic without making it a raycast target: the map reads touches straight from
    // Input, so none of its graphics needs to catch them.
    template <class T>
    static T* Make(virel::ui::RectTransform& rect) {
        auto* graphic = rect.gameObject().AddComponent<T>();
        graphic->raycastTarget = false;
        return graphic;
    }
    // Fills the parent; a sizeDelta set afterwards grows or shrinks the result against the
    // parent's size.
    static void Stretch(virel::ui::RectTransform& r) {
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeDelta = {0, 0};
    }
    virel::ui::RectTransform* Dot(const std::string& name, float size, virel::engine::Color color, bool ring) {
        auto* image = Make<virel::ui::RoundedImage>(*virel::ui::RectTransform::Create(name, virel::ui::RectTransform::Of(gameObject())));
        image->shape = virel::ui::RoundedImage::Shape::Circle;
        image->color = color;
        if (ring) {
            auto* inner = Make<virel::ui::RoundedImage>(*virel::ui::RectTransform::Create(name + " Inside", image->rectTransform()));
            inner->shape = virel::ui::RoundedImage::Shape::Circle;
            // The background's color, so the inner disc looks like a hole. Change both together.
            inner->color = virel::engine::Color(0.07f, 0.06f, 0.12f, 1);
            Stretch(*inner->rectTransform());
            // Takes 8 off each side: a listener dot of 56 gets an inner disc of 40 and so a ring 8
            // wide.
            inner->rectTransform()->sizeDelta = {-16, -16};
        }
        virel::ui::RectTransform* r = image->rectTransform();
        // Anchored to the bottom left corner, so that anchoredPosition can take the result of
        // ToScreen as it is.
        r->anchorMin = r->anchorMax = {0, 0};
        r->sizeDelta = {size, size};
        return r;
    }
    // Read from the screen on each call, so a changed width takes effect at once. The same scale
    // serves both axes, which keeps distances true.
    static float PixelsPerMetre() { return static_cast<float>(virel::engine::Screen::Width()) / MetresAcross; }
    // Screen pixels from the bottom left, the canvas's own units.
    static virel::engine::Vector2 ToScreen(Vector3 world) {
        // On a screen 1400 wide a metre is 200 pixels, so x 3.4 lies one metre right of the centre
        // at 700 + 200 = 900.
        const float ppm = PixelsPerMetre();
        return {static_cast<float>(virel::engine::Screen::Width()) / 2 + (world.x - CentreX) * ppm,
                static_cast<float>(virel::engine::Screen::Height()) / 2 + (world.z - CentreZ) * ppm};
    }
    // The inverse of ToScreen: 900 on that 1400 wide screen gives 2.4 + 200 / 200 = 3.4. The two
    // must change together, or the listener would no longer land where the touch is.
    static std::pair<float, float> ToFloor(virel::input::Vector2 screen) {
        const float ppm = PixelsPerMetre();
        return {CentreX + (screen.x - static_cast<float>(virel::engine::Screen::Width()) / 2) / ppm,
                CentreZ + (screen.y - static_cast<float>(virel::engine::Screen::Height()) / 2) / ppm};
    }

    std::vector<Marker> markers_;
    virel::engine::Ref<OlfactoryEpithelium> listener_;
    virel::engine::Ref<GameObject> player_;
    virel::engine::Ref<virel::ui::RectTransform> listenerDot_;
};

// The fallback also covers an absent key, which callers pass in as a null value. An array of three
// that holds something other than numbers makes get throw.
Vector3 Vec(const json& j, Vector3 fallback) {
    if (!j.is_array() || j.size() != 3) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// A curve as [[time, value, inTangent, outTangent], ...].
AnimationCurve Curve(const json& keys) {
    // Entries without exactly four values are left out, so a list with no usable entry gives a
    // curve without keys.
    std::vector<virel::engine::Keyframe> out;
    for (const auto& k : keys)
        if (k.is_array() && k.size() == 4) out.push_back({k[0].get<float>(), k[1].get<float>(), k[2].get<float>(), k[3].get<float>()});
    return AnimationCurve(std::move(out));
}

// Works through the sources in the order of the settings, which also decides the label lines on
// the map. Optional numbers mostly take the component's own value as the default, so a key left
// out keeps that setting unchanged.
void Attach(GameObject& root, const json& settings, const virel::session::OdorCatalogDatabase& catalog,
            SpatialDemoMap& map) {
    std::vector<GameObject*> objects;
    for (const auto& entry : settings.value("sources", json::array())) {
        auto* t = root.transform().Find(entry.value("path", ""));
        if (!t) {
            virel::engine::Debug::LogWarning("[SpatialDemo] No node " + entry.value("path", std::string()));
            continue;
        }
        GameObject& go = t->gameObject();
        // Switched off while the components are added and filled in, so that they become enabled
        // at the end with their settings in place.
        go.SetActive(false);
        objects.push_back(&go);
        std::shared_ptr<const OdorAsset> asset;
        // An entry without an odor key gives no warning. Its source still gets a dot, but with a
        // null asset BuildCommand makes no command for it.
        if (auto key = entry.value("odor", std::string()); !key.empty() && !catalog.TryGetOdorAsset(key, asset))
            virel::engine::Debug::LogWarning("[SpatialDemo] No odor " + key);
        const std::string type = entry.value("type", "");
        Odorant* source = nullptr;
        if (type == "OlfactoryEpithelium") {
            auto* listener = go.AddComponent<OlfactoryEpithelium>();
            listener->bForceSendOdorantCommands = entry.value("forceSend", listener->bForceSendOdorantCommands);
            // Moving the parent carries the head along; a listener without a parent is moved
            // itself.
            map.SetListener(*listener, go.transform().parent() ? go.transform().parent()->gameObject() : go);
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
            // Three cases: an absent key keeps the box's own curve, null removes the curve, and a
            // list replaces it.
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
            // In world space, particles already emitted stay on their way when the emitter itself
            // moves.
            system->simulationSpace = virel::engine::ParticleSystemSimulationSpace::World;
            system->maxParticles = emitter.value("maxParticles", system->maxParticles);
            // Rate, velocity and spread fall back to zero here, while maxParticles and lifetime
            // keep the component's own values.
            system->rateOverTime = emitter.value("rate", 0.0f);
            system->startLifetime = emitter.value("lifetime", system->startLifetime);
            system->startVelocity = Vec(emitter.value("velocity", json()), {});
            system->velocitySpread = emitter.value("spread", 0.0f);
            source = go.AddComponent<OdorantParticleSystem>();
        } else {
            virel::engine::Debug::LogWarning("[SpatialDemo] Unknown source type " + type);
        }
        // Still null for the listener, which has its ring already, and for an unknown type, whose
        // object is nevertheless switched on again below.
        if (source) {
            // Labelled with the odor key, or with the object's name when the entry has none.
            map.AddSource(go, entry.value("odor", go.name()));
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
        // Without the description the scene stays empty apart from the error in the log.
        if (!description) {
            virel::engine::Debug::LogError("[SpatialDemo] Missing scenes/SpatialDemo");
            return;
        }
        auto* root = virel::ui::SceneDescription::Instantiate(*description);
        if (!root) return;
        auto* catalog = GameObject::Create("Odor Catalog", &root->transform())->AddComponent<virel::session::OdorCatalogDatabase>();
        auto* map = virel::ui::RectTransform::Create("Map")->gameObject().AddComponent<SpatialDemoMap>();
        // Settings that are absent count as an empty object, so no sources are attached and the
        // map shows just its background and hint.
        Attach(*root, description->value("settings", json::object()), *catalog, *map);
    });
}

}  // namespace Kyt::Components
