#pragma once
// The spatial sources on the simulated device over the real link: a head object carrying the
// listener, sources placed relative to its listening point, and the odor frames the device received
// decoded into (odor, intensity) packets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "spatial/OlfactoryEpithelium.h"
#include "spatial/sources/OdorantShapes.h"
#include "tests/link/connection/ConnectionTestSupport.h"

namespace Kyt::Components::testing {

using virel::engine::GameObject;
using virel::engine::Vector3;

struct Packet {
    std::string odor;
    int intensity;
    bool operator==(const Packet&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Packet& p) { return out << "(" << p.odor << ", " << p.intensity << ")"; }

using OdorFrame = std::vector<Packet>;

class SpatialTest : public Kyt::testing::ConnectionTest {
protected:
    static constexpr int kOdorantCommands = 20;

    // The head at (0, 1.6, 0); the listening point is (0, 1.55, 0.08).
    OlfactoryEpithelium* AddListener(const std::string& name = "Head") {
        auto* head = GameObject::Create(name);
        head->transform().localPosition = {0, 1.6f, 0};
        return head->AddComponent<OlfactoryEpithelium>();
    }
    static Vector3 P() { return {0, 1.55f, 0.08f}; }

    static std::shared_ptr<OdorAsset> Asset(const std::string& name) {
        auto asset = std::make_shared<OdorAsset>(name + " Asset");
        asset->odorName = name;
        return asset;
    }

    // A source at a world position, not yet enabled when inactive is asked for.
    template <class T>
    T* AddSource(const std::string& name, const std::string& odor, Vector3 position) {
        auto* object = GameObject::Create(name);
        object->transform().localPosition = position;
        auto* source = object->AddComponent<T>();
        source->odorAsset = odor.empty() ? nullptr : Asset(odor);
        return source;
    }

    // What a fresh source hands the listener on its first tick (no link, so the list keeps it); -1
    // when nothing. The source is placed at P + offset and configured before its start.
    template <class T, class Configure>
    int FirstTick(Vector3 offset, Configure&& configure) {
        if (!OlfactoryEpithelium::Instance) AddListener();
        auto* source = AddSource<T>("Source", "Rose", P() + offset);
        configure(*source);
        Step(2);
        int found = -1;
        for (const auto& command : OlfactoryEpithelium::_odorantCommands)
            if (command == source->OdorantCommand) found = command->Intensity;
        virel::engine::DestroyImmediate(&source->gameObject());
        OlfactoryEpithelium::_odorantCommands.clear();
        return found;
    }

    // Odor frames the device received since its records were last cleared.
    std::vector<OdorFrame> OdorFrames() const {
        std::vector<OdorFrame> frames;
        for (const auto& bytes : device->ReceivedFrames()) {
            if (bytes.size() < 4 || bytes[0] != 227 || bytes[1] != kOdorantCommands) continue;
            OdorFrame frame;
            for (size_t i = 4; i + 2 < bytes.size() + 1 && i < bytes.size();) {
                const int intensity = bytes[i + 1];
                size_t end = i + 2;
                while (end < bytes.size() && bytes[end] != 0x0A) ++end;
                frame.push_back({std::string(bytes.begin() + static_cast<long>(i + 2), bytes.begin() + static_cast<long>(end)),
                                 intensity});
                i = end + 1;
            }
            frames.push_back(std::move(frame));
        }
        return frames;
    }
    // Every packet of every frame, in order.
    std::vector<Packet> Packets() const {
        std::vector<Packet> all;
        for (const auto& f : OdorFrames()) all.insert(all.end(), f.begin(), f.end());
        return all;
    }
};

}  // namespace Kyt::Components::testing
