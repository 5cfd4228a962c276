#pragma once
// A component base for types of which several instances may live at once while one is usually
// wanted: a class-wide register of the live instances of T handing out the first enabled one.
#include <algorithm>
#include <string>
#include <vector>

#include "link/helper/TransformExtensions.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/StaticReset.h"

namespace Kyt::Components {

template <class T>
class Multiton : public virel::engine::Component {
public:
    // The first enabled registered instance; with none registered, the first one in the loaded
    // scenes, initialised and registered.
    static T* Instance() {
        Prune();
        auto& instances = m_Instances();
        if (!instances.empty()) {
            for (const auto& ref : instances)
                if (ref->enabled()) return ref.Get();
            return nullptr;
        }
        T* found = virel::engine::FindObjectOfType<T>();
        if (!found) return nullptr;
        static_cast<Multiton<T>*>(found)->Init();
        instances.emplace_back(found);
        return found;
    }

    static bool Exists() {
        Prune();
        const auto& instances = m_Instances();
        return std::any_of(instances.begin(), instances.end(), [](const auto& ref) { return ref->enabled(); });
    }

    // Registered instances, in registration order (destroyed ones may still be listed).
    static std::vector<virel::engine::Ref<T>>& m_Instances() {
        static std::vector<virel::engine::Ref<T>> instances;
        static const bool reset = virel::engine::StaticReset::Register([] { instances.clear(); });
        (void)reset;
        return instances;
    }

protected:
    void Awake() override {
        if (IsRegistered()) return;
        Init();
        LogDiagnostic("[" + std::string(T::StaticTypeName) + "] Awake");
        m_Instances().emplace_back(static_cast<T*>(this));
    }
    void OnDestroy() override {
        LogDiagnostic("<b>[" + std::string(T::StaticTypeName) + "]</b> OnDestroy");
        auto& instances = m_Instances();
        std::erase_if(instances, [this](const auto& ref) { return ref.Get() == static_cast<T*>(this) || !ref; });
    }
    virtual void Init() {}
    void OnApplicationQuit() override { m_Instances().clear(); }

private:
    static void Prune() { std::erase_if(m_Instances(), [](const auto& ref) { return !ref; }); }
    bool IsRegistered() const {
        const auto& instances = m_Instances();
        return std::any_of(instances.begin(), instances.end(),
                           [this](const auto& ref) { return ref.Get() == static_cast<const T*>(this); });
    }
    void LogDiagnostic(const std::string& event) const {
        virel::engine::Debug::Log(event + "\n[Scene] " + virel::engine::SceneManager::GetActiveScene().name +
                                      "\n[Path] " + TransformExtensions::GetPath(transform()),
                                  this);
    }
};

}  // namespace Kyt::Components
