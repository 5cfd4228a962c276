/*
 * Gives feedback tests a known starting state, a valid form to vary and a blocking way to send it.
 * SetUp clears the process-wide endpoint variable and blanks the backend asset, so a test begins
 * with no backend of its own and adds one through SetEndpoint or assets_. Submit then steps engine
 * frames until the service's task ends, while log_ collects what was logged for the test to
 * search.
 */
#pragma once
// Fixture of the feedback tests: a fresh engine, a data folder for the cloud services, a blank
// backend asset (so the built-in one is not used) and no endpoint variable.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "services/feedback/VirelFeedbackService.h"
#include "tests/services/support/AssetRoot.h"
#include "tests/services/support/LoopbackHttpServer.h"
#include "tests/support/DataFolderTest.h"

namespace virel::testing {

class FeedbackTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the setup would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        unsetenv("VIREL_FEEDBACK_ENDPOINT");
        assets_.Write(services::VirelFeedbackService::BackendConfigResourceName, "");
    }
    void TearDown() override {
        // The environment outlives the fixture, so an endpoint left set would leak into later
        // tests in the same process.
        unsetenv("VIREL_FEEDBACK_ENDPOINT");
        DataFolderTest::TearDown();
    }

    static void SetEndpoint(const std::string& endpoint) { setenv("VIREL_FEEDBACK_ENDPOINT", endpoint.c_str(), 1); }

    static services::VirelFeedbackSubmission BugReport() {
        services::VirelFeedbackSubmission form;
        form.FeedbackType = "Bug Report";
        form.Severity = "High";
        form.Topic = "Scent Lab";
        form.WhatHappened = "The preview did not play.";
        form.ExpectedBehavior = "A short burst.";
        form.StepsToReproduce = "Press Play twice.";
        form.Surface = "mobile_app_preferences";
        return form;
    }

    services::VirelFeedbackSubmitResult Submit(std::optional<services::VirelFeedbackSubmission> form) {
        auto task = services::VirelFeedbackService::SubmitAsync(std::move(form));
        EXPECT_TRUE(StepUntilCompleted(task));
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        // A task that failed or timed out has no result to read, so a Failed value is returned and
        // the caller's own checks can still run.
        return task.IsCompletedSuccessfully() ? task.Result()
                                              : services::VirelFeedbackSubmitResult::Failed("task did not complete");
    }

    TempAssetRoot assets_;
    engine::ScopedLogCapture log_;
};

}  // namespace virel::testing
