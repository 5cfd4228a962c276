/*
 * Checks how the listener gathers commands from sources and passes them to the device link.
 * Sources tick at an interval and add commands to a class-wide list; with a ready link these leave
 * as one frame, with a busy one they are dropped, and with no link they wait up to a cap. Direct
 * play calls, the single-instance rule, disabling, the play-mode reset and the debug text log are
 * covered as well. Tests that look at sent frames connect the link before adding the listener.
 * Much of the state is static, so it is shared by all listeners in the process.
 */
#include <gtest/gtest.h>

#include "link/KytRuntimeState.h"
#include "spatial/MultipleOlfactoryException.h"
#include "tests/spatial/SpatialTestSupport.h"

namespace Kyt::Components::testing {
namespace {

using virel::engine::LogType;

class ListenerTest : public SpatialTest {};

TEST_F(ListenerTest, TwoSourcesInReachInOneFrameGoOutAsOneFrameInTickOrder) {
    ConnectReady();
    AddListener();
    AddSource<OdorantSphere>("Rose Sphere", "Rose", P() + Vector3{0.05f, 0, 0});
    AddSource<OdorantSphere>("Pine Sphere", "Pine", P() + Vector3{0.2f, 0, 0});
    Run(0.5);
    // One inner list means one frame. The distances 0.05 and 0.2 give 127 and 63, and the order is
    // that in which the sources were added.
    EXPECT_EQ(OdorFrames(), (std::vector<OdorFrame>{{{"Rose", 127}, {"Pine", 63}}}));
    EXPECT_TRUE(log->Contains("OlfactoryEpithelium.QueueDispatch")) << "the link names the listener's dispatch";
}

TEST_F(ListenerTest, TheCollectedListIsCappedAtTheListenersLimitAndNeverAboveNine) {
    struct Case {
        int cap;
        int sources;
        size_t sent;
    };
    // With a limit of 8, nine sources send 8. A limit of 20 is overruled by the fixed maximum, so
    // ten sources send 9. With a limit of 2, three sources send 2.
    for (const Case c : {Case{8, 9, 8}, Case{20, 10, 9}, Case{2, 3, 2}}) {
        SCOPED_TRACE(c.cap);
        ConnectReady();
        auto* listener = AddListener();
        listener->_maxNumOdorants = c.cap;
        for (int i = 0; i < c.sources; ++i)
            AddSource<OdorantSphere>("S" + std::to_string(i), "S" + std::to_string(i), P());
        Run(0.5);
        const auto frames = OdorFrames();
        ASSERT_EQ(frames.size(), 1u);
        ASSERT_EQ(frames[0].size(), c.sent);
        // The earliest commands are kept and the later ones cut off.
        for (size_t i = 0; i < c.sent; ++i) EXPECT_EQ(frames[0][i].odor, "S" + std::to_string(i));
        // Rebuilds the whole fixture so that each case gets a new listener, link and device.
        // GoogleTest's own SetUp and TearDown wrap the loop, so the calls stay paired.
        TearDown();
        SetUp();
    }
}

TEST_F(ListenerTest, ABusyDeviceDropsTheFramesCommandsUnlessTheSendIsForced) {
    ConnectReady();
    auto* listener = AddListener();
    AddSource<OdorantSphere>("Rose Sphere", "Rose", P());
    // The link stays connected while the device is busy, which is a different case from having no
    // link, where commands are kept.
    link->bIsDeviceReady = false;
    Run(0.5);
    EXPECT_TRUE(OdorFrames().empty());
    EXPECT_TRUE(OlfactoryEpithelium::_odorantCommands.empty()) << "dropped, not kept for later";

    listener->bForceSendOdorantCommands = true;
    Run(1.0);
    EXPECT_EQ(OdorFrames(), (std::vector<OdorFrame>{{{"Rose", 127}}}));
}

TEST_F(ListenerTest, WithoutAConnectedLinkTheCommandsWaitUpToTheCap) {
    AddListener();
    AddSource<OdorantSphere>("Rose Sphere", "Rose", P());
    AddSource<OdorantSphere>("Pine Sphere", "Pine", P());
    Run(2.5);
    // Ticks at about 0, 1 and 2 s, with two sources each.
    EXPECT_EQ(OlfactoryEpithelium::_odorantCommands.size(), 6u) << "three ticks of each source";
    Run(3.0);
    // By 5.5 s the two sources have ticked six times, which would make 12 commands, but the list
    // stops at 8.
    EXPECT_EQ(OlfactoryEpithelium::_odorantCommands.size(), 8u);
}

TEST_F(ListenerTest, ThirtySourcesEnabledTogetherPassTheGateElevenAtATime) {
    AddListener();
    Step();
    for (int i = 0; i < 30; ++i) AddSource<OdorantSphere>("S" + std::to_string(i), "S", P() + Vector3{5, 0, 0});
    std::vector<int> ticks;
    for (int frame = 0; frame < 4; ++frame) {
        Step();
        ticks.push_back(OlfactoryEpithelium::OdorantsProcessingThisFrame);
    }
    // 11 + 11 + 8 = 30. By the fourth frame each source has ticked and is waiting for its
    // interval, so the count is 0.
    EXPECT_EQ(ticks, (std::vector<int>{11, 11, 8, 0}));
}

TEST_F(ListenerTest, PlayOperationsConvertTheirIntensityAndSendAtOnce) {
    ConnectReady();
    auto* listener = AddListener();
    auto asset = Asset("Rose");
    struct Case {
        std::function<void()> play;
        int sent;
    };
    // 0.5 of 255 is 127.5 and is cut to 127. Whole numbers are clamped, 300 to 255 and -3 to 0,
    // and a zero is still sent as a frame.
    const std::vector<Case> cases{{[&] { listener->PlayOdorNormalized(asset.get(), 0.5f); }, 127},
                                  {[&] { listener->PlayOdor(asset.get(), 300); }, 255},
                                  {[&] { listener->PlayOdor(asset.get(), -3); }, 0},
                                  {[&] { listener->PlayOdorByte(asset.get(), 42); }, 42}};
    for (const auto& c : cases) {
        // The link takes the next command only when it is free again, so playing straight after
        // the last case could be refused.
        ASSERT_TRUE(RunUntil([&] { return link->CanAcceptNextOdorCommand(); }));
        device->ClearRecords();
        c.play();
        Step(3);
        EXPECT_EQ(OdorFrames(), (std::vector<OdorFrame>{{{"Rose", c.sent}}}));
    }
}

TEST_F(ListenerTest, PlayWhenNotReadyWarnsRaisesTheEventAndQueuesNothing) {
    ConnectReady();
    auto* listener = AddListener();
    int raised = 0;
    listener->OnPlayOdorWhenDeviceNotReady.Add([&] { ++raised; });
    // One of the two ready flags is enough to block playing: the global one stays true, as the
    // message shows.
    link->bIsDeviceReadyLocal = false;
    listener->PlayOdorByte(Asset("Rose").get(), 100);
    Step(3);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(log->Contains("<b>[Kyt]</b> PlayOdor attempted when device is not yet ready to play an odor. "
                              "globalReady=True, localReady=False, effectiveReady=False"));
    EXPECT_TRUE(OdorFrames().empty());

    listener->PlayOdorByte(nullptr, 100);
    EXPECT_TRUE(log->Contains("<b>[Kyt]</b> PlayOdor called with null OdorAsset."));
    // The device is still not ready, yet the event count stays at 1, so the null asset is turned
    // away before readiness is looked at.
    EXPECT_EQ(raised, 1);
}

TEST_F(ListenerTest, ASecondListenerDestroysItselfAndTheFirstKeepsSending) {
    ConnectReady();
    auto* first = AddListener();
    AddSource<OdorantSphere>("Rose Sphere", "Rose", P());
    Step();
    auto* second = GameObject::Create("Other Head")->AddComponent<OlfactoryEpithelium>();
    // The reference turns false once its object is destroyed, which a raw pointer could not show.
    virel::engine::Ref<OlfactoryEpithelium> secondRef(second);
    Run(0.5);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(OlfactoryEpithelium::Instance, first);
    EXPECT_TRUE(log->Contains("More than one OlfactoryEpithelium constructed."));
    EXPECT_EQ(OdorFrames(), (std::vector<OdorFrame>{{{"Rose", 127}}}));
}

TEST_F(ListenerTest, DisableEmptiesTheListReEnableResetsTheIntervalAndSourcesWarnWithoutIt) {
    auto* listener = AddListener();
    AddSource<OdorantSphere>("Rose Sphere", "Rose", P());
    Step(2);
    ASSERT_EQ(OlfactoryEpithelium::_odorantCommands.size(), 1u);
    listener->BurstUpdateInterval = 4;
    listener->SetEnabled(false);
    EXPECT_TRUE(OlfactoryEpithelium::_odorantCommands.empty());
    EXPECT_EQ(OlfactoryEpithelium::Instance, nullptr);
    // Drops earlier messages so that the count below covers just the time without a listener.
    log->Clear();
    Run(4.2);  // the source was waiting the 4 s it read before the listener went away
    EXPECT_GE(log->CountContaining("<b>[Kyt]</b> Olfactory could not be found."), 2u) << "once per frame";
    listener->SetEnabled(true);
    // Enabling again puts the interval back to 1, so the value of 4 set above does not survive.
    EXPECT_EQ(listener->BurstUpdateInterval, 1);
    EXPECT_EQ(OlfactoryEpithelium::Instance, listener);
}

TEST_F(ListenerTest, ThePlayModeResetClearsTheListenersClassWideState) {
    // The reset reaches the listener class through this registered function, which is taken out
    // again below so that it does not stay behind for other tests.
    KytRuntimeState::SetOlfactoryEpitheliumReset(&OlfactoryEpithelium::ResetRuntimeState);
    AddListener();
    AddSource<OdorantSphere>("Rose Sphere", "Rose", P());
    Step(2);
    // Changed from its default so that the reset has something visible to restore.
    OlfactoryEpithelium::IsActive = false;
    ASSERT_NE(OlfactoryEpithelium::Instance, nullptr);
    KytRuntimeState::ResetForPlayMode();
    KytRuntimeState::SetOlfactoryEpitheliumReset(nullptr);
    EXPECT_EQ(OlfactoryEpithelium::Instance, nullptr);
    EXPECT_TRUE(OlfactoryEpithelium::IsActive);
    EXPECT_EQ(OlfactoryEpithelium::OdorantsProcessingThisFrame, 0);
    EXPECT_TRUE(OlfactoryEpithelium::_odorantCommands.empty());
}

TEST_F(ListenerTest, AnInactiveListenerFlagIgnoresEveryHandedCommand) {
    AddListener();
    OlfactoryEpithelium::IsActive = false;
    AddSource<OdorantSphere>("Rose Sphere", "Rose", P());
    Step(3);
    EXPECT_TRUE(OlfactoryEpithelium::_odorantCommands.empty());
}

}  // namespace
}  // namespace Kyt::Components::testing

namespace Kyt::Components::testing {
namespace {

TEST_F(ListenerTest, TheOdorLogShowsCollectedCommandsAsPercentagesAndKeepsFiveLines) {
    auto* logTemplate = GameObject::Create("Odor Log");
    logTemplate->AddComponent<virel::engine::TextMesh>();
    logTemplate->AddComponent<virel::engine::MeshRenderer>()->SetEnabled(false);
    logTemplate->SetActive(false);
    auto* head = GameObject::Create("Head");
    head->transform().localPosition = {0, 1.6f, 0};
    // The head stays inactive while the component is added and its debug fields are set, so that
    // they are in place when it is first activated.
    head->SetActive(false);
    auto* listener = head->AddComponent<OlfactoryEpithelium>();
    listener->isInDebugMode = true;
    listener->OdorantLogTemplate = logTemplate;
    head->SetActive(true);
    AddSource<OdorantSphere>("Rose Sphere", "Rose", P())->_intensity = 1;
    // 128.5 / 255 is about 0.504 and shows as 50%. The extra half keeps the value clear of a byte
    // boundary, where float rounding could tip it to the next number.
    AddSource<OdorantSphere>("Pine Sphere", "Pine", P())->_intensity = 128.5f / 255;
    Step(2);
    ASSERT_TRUE(listener->_odorantLog);
    EXPECT_EQ(listener->_odorantLog->transform().parent(), &head->transform());
    EXPECT_TRUE(listener->DisplayOdorantMessages);
    EXPECT_TRUE(listener->_odorantLog->GetComponent<virel::engine::MeshRenderer>()->enabled());
    EXPECT_TRUE(log->Contains("<b>[Kyt]</b> Device Hostname Preference: Kytv0_2_0"));
    EXPECT_TRUE(log->Contains("<b>[Kyt]</b> Odorant Log: Enabled"));
    EXPECT_EQ(listener->_textMesh->text, "[NONE] \t-1 \tRose Asset \t100%\n[NONE] \t-1 \tPine Asset \t50%");
    Step(3);  // no link: the same two are listed again every frame
    // Two lines per frame over the frames so far would give more than five, so the oldest ones
    // have been dropped.
    EXPECT_EQ(listener->_odorantLogMessages.size(), 5u);
    listener->SetShouldDisplayOdorantMessages(false);
    EXPECT_FALSE(listener->_odorantLog->GetComponent<virel::engine::MeshRenderer>()->enabled());
}

TEST_F(ListenerTest, WithoutALogTemplateDebugModeReportsItAndShowsNothing) {
    auto* head = GameObject::Create("Head");
    head->SetActive(false);
    auto* listener = head->AddComponent<OlfactoryEpithelium>();
    listener->isInDebugMode = true;
    head->SetActive(true);
    Step(2);
    // Two frames have run, so a count of one shows that the message is not repeated per frame.
    EXPECT_EQ(log->CountContaining("odorant log template is missing"), 1u);
    EXPECT_FALSE(listener->DisplayOdorantMessages);
}

}  // namespace
}  // namespace Kyt::Components::testing
