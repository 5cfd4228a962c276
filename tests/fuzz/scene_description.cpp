// A scene description file, instantiated by name as the app loads its scenes and prefabs.
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/ui/scene/SceneDescription.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    virel::fuzz::Quiet();
    using namespace virel;
    // Runs for the first input only. The folder has to exist before the first write, and the asset
    // root has to point at it before the lookup by name below.
    static const auto folder = [] {
        engine::Engine::Boot({engine::ClockKind::Virtual, engine::RuntimePlatform::Android});
        const auto path = fuzz::ScratchFolder() / "assets";
        std::filesystem::create_directories(path);
        engine::Assets::SetRoot(path);
        return path;
    }();
    fuzz::WriteBytes(folder / "fuzz-scene.json", data, size);
    // A null root means no scene came out of the input. Otherwise the tree is destroyed at once:
    // no frame is stepped here, and objects kept from each input would pile up in the one engine.
    if (engine::GameObject* root = ui::SceneDescription::Instantiate(std::string_view("fuzz-scene")))
        engine::DestroyImmediate(root);
    return 0;
}
