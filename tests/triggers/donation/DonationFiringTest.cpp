// Donations firing "Sweet" on the simulated device through the real link: pacing, the bounded
// queue, a busy device, the time-out, a missing link or odor, and the test sound.
#include "link/protocol/MessageTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "tests/triggers/donation/DonationRelayTestSupport.h"

namespace virel::triggers::testing {
namespace {

// Laid out as SpatialTest::OdorFrames reads it: 227 and 20 mark an odor frame, the packet starts
// at index 4 with its intensity, 255, at index 5, and the name runs up to the closing 10.
const Kyt::Bytes SweetAt255{227, 20, 8, 0, 4, 255, 'S', 'w', 'e', 'e', 't', 10};

class DonationFiringTest : public DonationRelayTest {
protected:
    // Steps for the given time, noting when each fire happened (relative to the start).
    std::vector<double> RunNotingFires(double seconds) {
        std::vector<double> fires;
        const double start = Now();
        // Starting from the current count leaves out fires that happened before the call.
        int seen = relay->cookieFireSuccessCount;
        while (Now() - start < seconds) {
            Step();
            // Adds one entry per fire, so two in the same step would show up as two equal times.
            for (; seen < relay->cookieFireSuccessCount; ++seen) fires.push_back(Now() - start);
        }
        return fires;
    }
};

TEST_F(DonationFiringTest, PacesDonationsTwoSecondsApart) {
    ConnectDevice();
    CreateRelay();
    const double start = Now();
    // Nothing is ahead of d1, so it fires inside this call, while d2 and d3 have to queue behind
    // it. That is why the count is already 1 before time moves on.
    relay->HandleRelayMessage(Donation("d1", "10"));
    Step();
    relay->HandleRelayMessage(Donation("d2", "10"));
    relay->HandleRelayMessage(Donation("d3", "10"));
    EXPECT_EQ(relay->cookieFireSuccessCount, 1);
    auto fires = RunNotingFires(5);
    const double offset = Now() - start - 5;  // the frame before RunNotingFires
    // RunNotingFires measures from its own start, a step after d1 was fired. The shift makes the
    // times count from d1, so the first can be held against the two-second pause.
    for (double& t : fires) t += offset;
    ASSERT_EQ(fires.size(), 2u);
    // Each pause counts from when the burst before reached the device (it reports itself busy a
    // few frames after the dispatch).
    EXPECT_GE(fires[0], 2);
    EXPECT_LE(fires[0], 2.15);
    EXPECT_GE(fires[1] - fires[0], 2);
    EXPECT_LE(fires[1] - fires[0], 2.15);
    EXPECT_EQ(Count("because paced behind earlier donation"), 2u);
    EXPECT_TRUE(log->Contains("[TiltifyCookieDonationManager] Fired Cookie for Tiltify donation 'd1' amount='10 USD' donor='Ann'."));
    // A fire is counted at dispatch and its frame arrives later, so the test waits for the third
    // frame before comparing.
    ASSERT_TRUE(RunUntil([&] { return device->ReceivedFrames().size() >= 3; }));
    EXPECT_EQ(device->ReceivedFrames(), (std::vector<Kyt::Bytes>{SweetAt255, SweetAt255, SweetAt255}));
}

TEST_F(DonationFiringTest, ThePauseCountsFromWhenTheBurstReachedTheDevice) {
    // The link has one request in flight: a slow reply holds the first burst back in its queue.
    ConnectDevice(1.0, 0.6);
    CreateRelay();
    // This request takes the single slot in flight, so d1 counts as fired while its burst still
    // waits. Were the pause counted from the dispatch, a burst delivered 0.6 s late would be
    // followed by the next after only 1.4 s.
    link->SendData(Kyt::API::ToInt(Kyt::API::MessageTypes::DEVICE_BATTERY_LEVEL_REQUEST));
    relay->HandleRelayMessage(Donation("d1", "10"));
    relay->HandleRelayMessage(Donation("d2", "10"));
    const auto sweetArrivals = [&] {
        std::vector<double> times;
        // Matching the exact bytes keeps the battery request out of the arrivals.
        for (const auto& record : device->Records())
            if (record.direction == sim::Direction::Received && record.bytes == SweetAt255) times.push_back(record.time);
        return times;
    };
    ASSERT_TRUE(RunUntil([&] { return sweetArrivals().size() == 2; }, 8));
    const auto arrivals = sweetArrivals();
    // The millisecond allows for rounding in the summed frame times.
    EXPECT_GE(arrivals[1] - arrivals[0], relay->minimumSecondsBetweenCookieFires - 0.001)
        << "first at " << arrivals[0] << ", second at " << arrivals[1];
}

TEST_F(DonationFiringTest, ABurstOfDonationsFillsTheQueueAndDropsTheRest) {
    ConnectDevice();
    CreateRelay();
    // No step runs inside the loop, so the queue cannot drain: d0 fires, d1 to d20 fill the 20
    // places and d21 to d24 are dropped.
    for (int i = 0; i < 25; ++i) relay->HandleRelayMessage(Donation("d" + std::to_string(i), "10"));
    EXPECT_EQ(relay->cookieFireSuccessCount, 1);
    EXPECT_EQ(relay->queuedDonationTriggers, 20);
    EXPECT_EQ(relay->droppedDonationTriggers, 4);
    EXPECT_TRUE(log->Contains("[TiltifyCookieDonationManager] Queued Cookie for Tiltify donation 'd20' because paced "
                              "behind earlier donation. Queue=20."));
    EXPECT_TRUE(log->Contains("[TiltifyCookieDonationManager] Dropped Tiltify donation 'd24' because the Cookie "
                              "trigger queue is full (20)."));
    // Queued and dropped ones are both refused when they come again.
    relay->HandleRelayMessage(Donation("d5", "10"));
    relay->HandleRelayMessage(Donation("d22", "10"));
    EXPECT_EQ(relay->duplicateDonationsIgnored, 2);
}

TEST_F(DonationFiringTest, BusyDeviceDefersUntilReady) {
    ConnectDevice(3.0);
    CreateRelay();
    session::OdorAssetPtr sweet;
    ASSERT_TRUE(engine::FindObjectOfType<session::OdorCatalogDatabase>()->TryGetOdorAsset("Sweet", sweet));
    // The scent is played straight through the link, not the relay. No earlier donation exists to
    // pace behind, so only the busy device can hold the next one back.
    ASSERT_TRUE(link->PlayOdor(sweet.get(), 100));
    ASSERT_TRUE(RunUntil([&] { return !link->bIsDeviceReady; }));  // the device reported busy

    relay->HandleRelayMessage(Donation("busy", "10"));
    EXPECT_TRUE(log->Contains("[TiltifyCookieDonationManager] Deferred Cookie for Tiltify donation 'busy': device is "
                              "not ready (globalReady=False, localReady=True)."));
    EXPECT_TRUE(log->Contains("because device is not ready. Queue=1."));
    double readyAt = -1;
    const double start = Now();
    ASSERT_TRUE(RunUntil([&] {
        // Keeps the first moment the device is ready again, from which the retry delay below is
        // measured.
        if (readyAt < 0 && link->bIsDeviceReady) readyAt = Now();
        return relay->cookieFireSuccessCount == 1;
    }, 6));
    // Part of the three busy seconds has already passed when the donation comes in, so the bound
    // is a little below 3.
    EXPECT_GT(Now() - start, 2.5);
    EXPECT_LE(Now() - readyAt, relay->deviceReadyRetrySeconds + 0.02);  // the first retry after ready
    EXPECT_EQ(relay->queuedDonationTriggers, 0);
}

TEST_F(DonationFiringTest, QueuedDonationTimesOutAfterSixtySeconds) {
    // The device stays busy far longer than the 60 s limit, so the second donation can only leave
    // the queue by timing out.
    ConnectDevice(100.0);
    CreateRelay();
    relay->HandleRelayMessage(Donation("first", "10"));
    relay->HandleRelayMessage(Donation("late", "10"));
    Run(61);
    EXPECT_EQ(relay->timedOutDonationTriggers, 1);
    // A time-out is counted as a failed fire as well as under its own counter.
    EXPECT_EQ(relay->cookieFireFailureCount, 1);
    // 60 s or a retry more (the retries keep their pace from the first burst's delivery).
    EXPECT_TRUE(log->Contains("[TiltifyCookieDonationManager] Timed out waiting to fire Cookie for donation 'late' "
                              "after 60.0s.") ||
                log->Contains("[TiltifyCookieDonationManager] Timed out waiting to fire Cookie for donation 'late' "
                              "after 60.1s."));
    // The id stays known after the time-out, so sending the donation again does not give it a
    // second chance.
    relay->HandleRelayMessage(Donation("late", "10"));
    EXPECT_EQ(relay->duplicateDonationsIgnored, 1);
}

TEST_F(DonationFiringTest, WithoutPacingABusyDeviceLosesTheDonation) {
    ConnectDevice(3.0);
    // A pause of 0 turns the queue off as well as the pacing: a donation either fires during its
    // own call or is let go.
    CreateRelay([](auto& r) { r.minimumSecondsBetweenCookieFires = 0; });
    relay->HandleRelayMessage(Donation("a", "10"));
    EXPECT_EQ(relay->cookieFireSuccessCount, 1);
    Run(0.1);  // the device is busy with it
    relay->HandleRelayMessage(Donation("b", "10"));
    EXPECT_EQ(relay->deviceNotReadyDeferrals, 1);
    EXPECT_TRUE(log->Contains("[TiltifyCookieDonationManager] Deferred Cookie for Tiltify donation 'b'"));
    // Longer than the three busy seconds, so a retry, if there were one, would have fired by now.
    Run(5);
    EXPECT_EQ(relay->cookieFireSuccessCount, 1);  // not tried again
    EXPECT_EQ(relay->PendingTriggerCount(), 0u);
    relay->HandleRelayMessage(Donation("b", "10"));  // nor remembered
    // Because b was never remembered, its repeat counts as new and fires now that the device is
    // ready. With pacing on, a deferred donation would be queued and its repeat refused.
    EXPECT_EQ(relay->cookieFireSuccessCount, 2);
}

TEST_F(DonationFiringTest, DisconnectedLinkSkipsAndNeverFiresLater) {
    CreateRelay();
    // No device is connected yet. The donation is given up at once instead of queued, and its id
    // is still recorded, which the duplicate count at the end shows.
    relay->HandleRelayMessage(Donation("gone", "10"));
    EXPECT_TRUE(log->Contains("[TiltifyCookieDonationManager] Skipped Cookie for Tiltify donation 'gone' because the "
                              "device connection is unavailable: ConnectionManager is not connected."));
    ConnectDevice();
    // Gives a wrongly kept donation time to fire over the new connection.
    Run(3);
    EXPECT_EQ(relay->cookieFireSuccessCount, 0);
    EXPECT_TRUE(device->ReceivedFrames().empty());
    relay->HandleRelayMessage(Donation("gone", "10"));
    EXPECT_EQ(relay->duplicateDonationsIgnored, 1);
}

TEST_F(DonationFiringTest, UnknownOdorKeyFailsForGood) {
    ConnectDevice();
    CreateRelay([](auto& r) { r.cookieOdorKey = "Cinnamon"; });
    relay->HandleRelayMessage(Donation("d", "10"));
    // Comparing the full list shows the warning comes once, and the empty queue below shows that a
    // key that cannot be resolved is not retried.
    EXPECT_EQ(log->Messages(engine::LogType::Warning),
              std::vector<std::string>{"[TiltifyCookieDonationManager] Could not resolve Cookie odor 'Cinnamon'."});
    EXPECT_EQ(relay->cookieFireFailureCount, 1);
    EXPECT_EQ(relay->PendingTriggerCount(), 0u);
}

TEST_F(DonationFiringTest, TestSoundModePlaysTheClipInsteadOfTheScent) {
    ConnectDevice();
    auto clip = audio::AudioClip::Load("DonationTestSound");
    ASSERT_TRUE(clip);
    CreateRelay([&](auto& r) {
        r.playDonationSoundInsteadOfOdor = true;
        r.donationSoundClip = clip;
        // Set above 1 on purpose: the sound must still be played at 1.0.
        r.donationSoundVolume = 1.5f;
    });
    relay->HandleRelayMessage(Donation("s", "10"));
    auto* object = engine::GameObject::Find(std::string(TiltifyCookieDonationManager::TestSoundObjectName));
    ASSERT_TRUE(object);
    auto* source = object->GetComponent<audio::AudioSource>();
    ASSERT_TRUE(source);
    ASSERT_EQ(source->Sounds().size(), 1u);
    EXPECT_EQ(source->Sounds()[0].clip, clip->name());
    EXPECT_EQ(source->Sounds()[0].volume, 1.0f);
    EXPECT_EQ(source->Sounds()[0].spatialBlend, 0.0f);
    EXPECT_TRUE(log->Contains("Played donation test sound for Tiltify donation 's'"));

    // The two waits bracket the life of the sound object: it is still there 0.2 s after the clip's
    // length and gone 0.1 s later, so the clip is not cut off and no object is left behind.
    Run(clip->length() + 0.2);
    EXPECT_TRUE(engine::GameObject::Find(std::string(TiltifyCookieDonationManager::TestSoundObjectName)));
    Run(0.1);
    EXPECT_FALSE(engine::GameObject::Find(std::string(TiltifyCookieDonationManager::TestSoundObjectName)));
    // The device was connected and ready throughout, so the lack of frames comes from the sound
    // mode alone.
    EXPECT_TRUE(device->ReceivedFrames().empty());
}

}  // namespace
}  // namespace virel::triggers::testing
