#pragma once
// QaTest with the data folder in a fresh temporary folder, so the QA files land below it, and
// helpers to poll operations and to look at written PNGs with PIL.
#include <cstdio>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "qa/PlexoQaOperations.h"
#include "tests/qa/QaTest.h"
#include "tests/support/TempFolder.h"

namespace virel::qa::testing {

class QaFilesTest : public QaTest {
protected:
    void SetUp() override {
        QaTest::SetUp();
        engine::Application::SetPersistentDataPath(data.path().string());
    }

    std::filesystem::path QaFolder() const { return data / "Temp" / "VirelQA"; }

    // The status record of an operation (fails the test when it is unknown).
    static Json Status(const std::string& id) {
        const PlexoQaActionResult result = PlexoQaDriver::GetOperationStatus(id);
        EXPECT_TRUE(result.success) << result.message;
        return result.data ? *result.data : Json();
    }
    // Frames of dt until the operation is done or maxSeconds of app time have passed.
    static bool RunUntilDone(const std::string& id, double maxSeconds = 30, double dt = 1.0 / 60) {
        return engine::Engine::RunUntil([&] { return Status(id).value("isDone", false); }, maxSeconds, dt);
    }

    // Output of a Python script run by the system's interpreter (PIL is installed for it).
    static std::string Python(const std::string& script) {
        const std::string command = "/usr/bin/python3 -c '" + script + "' 2>&1";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
            pclose(pipe);
        }
        return out;
    }

    virel::testing::TempFolder data{"virel-qa"};
};

}  // namespace virel::qa::testing
