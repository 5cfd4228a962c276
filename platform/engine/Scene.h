#pragma once
// Scenes registered by name with a builder, loaded at the end of the frame that asks for it.
// A single load destroys every object of the loaded scenes except those marked with
// DontDestroyOnLoad, builds the new scene as the active one and raises SceneLoaded; an additive load
// builds the scene beside the others and leaves the active scene as it is.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"

namespace virel::engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

struct Scene {
    std::string name;
    int handle = 0;
    bool isLoaded = false;
    std::vector<GameObject*> roots;  // in order
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    static void Register(std::string name, SceneBuilder builder);
    static bool IsRegistered(std::string_view name);
    // In name order.
    static std::vector<std::string> RegisteredNames();
    // Refused (logged, false) for an unknown name. Takes effect at the end of the frame, or at once
    // when no frame is running.
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static Scene& GetActiveScene();
    static Scene* GetSceneByName(std::string_view name);
    // Loaded scenes in load order; the survivors' scene is not among them.
    static std::vector<Scene*> LoadedScenes();
    static Event<Scene&, LoadSceneMode> SceneLoaded;
};

// Moves a root object (or the root of the given object) to the scene that survives loads.
void DontDestroyOnLoad(GameObject* object);

// Start-up hooks around the first scene load (Engine::Start runs them).
enum class StartupStage { BeforeFirstScene, AfterFirstScene };

class Startup {
public:
    static void Register(StartupStage stage, std::function<void()> hook);
    static void Run(StartupStage stage);
};

}  // namespace virel::engine
