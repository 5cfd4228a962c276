/*
 * Gives a test two things to put behind the adapters: a simulated plug-in over a simulated radio
 * for scans and connections, or a recording Java object for checking single calls and their
 * arguments. A test that needs a working scanner calls AddKytAndroidBLE before it creates the
 * BleScanner. CallBack goes the other way and enters an adapter from a foreign thread, so the
 * effects that are passed to the main thread show up after an engine step.
 */
#pragma once
// Fixture of the Android adapter tests: the dispatcher, the simulated radio and BLE plug-in, the
// link's object with its KytAndroidBLE, and a Java device object that records the calls made on it.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

#include "link/android/BleDevice.h"
#include "link/android/BleScanner.h"
#include "link/android/KytAndroidBLE.h"
#include "link/helper/MainThreadDispatcher.h"
#include "platform/android/JavaBridge.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "sim/android/SimulatedBlePlugin.h"
#include "tests/support/EngineTest.h"

namespace Kyt::testing {

// A Java device object that records its calls and answers from a table.
class RecordingJavaDevice final : public virel::android::JavaInstance {
public:
    struct Call {
        std::string method;
        virel::android::JavaArgs args;
    };
    // All methods share one handler that differs only in the captured name. The names are string
    // literals, so keeping the bare pointer is enough.
    RecordingJavaDevice() : JavaInstance("com.kyttech.ble.main.BleUtilitiesDevice") {
        for (const char* name : {"setPlexoCallbacks", "getDeviceName", "getDeviceId", "connect", "disconnect",
                                 "isConnected", "getNegotiatedMtu", "getMaxWritePayloadBytes", "writeValue",
                                 "subscribe", "beginNotificationSubscriptionBatch",
                                 "completeNotificationSubscriptionBatch", "unsubscribe", "discoverService",
                                 "readValue"}) {
            DefineMethod(name, [this, name](const virel::android::JavaArgs& args) -> virel::android::JavaValue {
                std::lock_guard lock(mutex);
                // Recorded before the failure lookup, so a call that throws is listed as well.
                calls.push_back({name, args});
                if (auto failure = failures.find(name); failure != failures.end())
                    throw virel::android::JavaException("java.lang.IllegalStateException", failure->second);
                // A method without an entry returns an empty JavaValue. A failure set for the same
                // name takes precedence over its answer.
                auto answer = answers.find(name);
                return answer == answers.end() ? virel::android::JavaValue() : answer->second;
            });
        }
    }
    // Returns copies made under the lock, so the result stays valid while further calls are
    // recorded.
    std::vector<Call> CallsOf(std::string_view method) {
        std::lock_guard lock(mutex);
        std::vector<Call> out;
        for (const auto& c : calls)
            if (c.method == method) out.push_back(c);
        return out;
    }

    std::mutex mutex;
    std::vector<Call> calls;
    // Both tables are keyed by method name and looked up at each call, so a test can change them
    // between calls.
    std::map<std::string, virel::android::JavaValue> answers;
    std::map<std::string, std::string> failures;
};

class AndroidAdapterTest : public virel::testing::EngineTest {
protected:
    // The engine comes first, and the radio must exist before the plug-in is installed over it.
    // TearDown releases them in the opposite order.
    void SetUp() override {
        EngineTest::SetUp();
        Helper::MainThreadDispatcher::Init();
        radio = virel::sim::SimRadio::Create();
        plugin = virel::sim::android::SimulatedBlePlugin::Install(radio);
        linkObject = virel::engine::GameObject::Create("Link");
    }
    void TearDown() override {
        plugin.reset();
        radio.reset();
        EngineTest::TearDown();
    }
    KytAndroidBLE* AddKytAndroidBLE() { return linkObject->AddComponent<KytAndroidBLE>(); }
    // A BleDevice over a recording Java device object.
    std::shared_ptr<BleDevice> RecordedDevice() {
        // Kept in the fixture so that the test can inspect the calls. A second call to this method
        // replaces it.
        javaDevice = std::make_shared<RecordingJavaDevice>();
        return std::make_shared<BleDevice>(virel::android::JavaObject(javaDevice));
    }
    // Calls a proxy's callback by name, as the plug-in does on its own thread.
    static void CallBack(const virel::android::JavaProxy& proxy, const std::string& method,
                         virel::android::JavaArgs args = {}) {
        // The join directly after makes it possible to capture by reference, and it keeps
        // successive callbacks in the order of the test's calls.
        std::thread pluginThread([&] { proxy.JavaReference()->Invoke(method, args); });
        pluginThread.join();
    }

    std::shared_ptr<virel::sim::SimRadio> radio;
    std::shared_ptr<virel::sim::android::SimulatedBlePlugin> plugin;
    virel::engine::GameObject* linkObject = nullptr;
    std::shared_ptr<RecordingJavaDevice> javaDevice;
    // Built with the fixture, before SetUp, so it also holds lines logged during set-up. Tests
    // that compare the whole log clear it first.
    virel::engine::ScopedLogCapture log;
};

}  // namespace Kyt::testing
