// The audio layer's rules on plain records: range, obstruction of the rays, Doppler, smoothing, occlusion, virtual
// timing, the reverb sends' crossfade, the acoustics' votes and the callback queue.
#include "AudioCallbackQueue.h"
#include "AutoReverbMaterialPreset.h"
#include "OVAcoustics.h"
#include "OVAudioRules.h"
#include "OVVoiceManagerTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace
{
// Makes ray states from pairs of weight and hit. The order of the pairs matters, because the rule
// tested with them treats the ends of the list differently from the middle. The position and the
// trace handle stay at their defaults.
std::vector<FObstructionRayState> Rays(std::initializer_list<std::pair<float, bool>> WeightsAndHits)
{
    std::vector<FObstructionRayState> Made;
    for (const auto& [Weight, bHit] : WeightsAndHits)
    {
        Made.push_back(FObstructionRayState{Weight, bHit, FVector(), FTraceHandle()});
    }
    return Made;
}

// Sets only the three timing fields. The others keep their defaults, so a test that needs a
// pending time, a stop flag or a radius sets it on the returned copy.
FTrackedAudioEvent Event(double Start, double Duration, bool bInfinite = false)
{
    FTrackedAudioEvent Made;
    Made.StartTime = Start;
    Made.Duration = Duration;
    Made.bIsInfinite = bInfinite;
    return Made;
}
} // namespace

// Each case pins one branch of the weighting: the end rays add their own weight when hit, while a
// middle ray counts only with a hit beside it and is then scaled by 1/n.
TEST(VoiceRulesTest, TheObstructionOfTheRaysWeighsTheEndsAndTheMiddleRaysBesideAHit)
{
    struct FCase
    {
        const char* Name;
        std::vector<FObstructionRayState> Rays;
        float Expected;
    };
    // Three hits give 0.5 + 0.2 = 0.7, without the middle 0.3. With four rays and both ends
    // missed, the second ray has a hit beside it and gives 0.4 × 1/4 = 0.1, while the third is the
    // one before the last and adds nothing. In the five-ray case the lone hit has a miss on both
    // sides, so the sum stays 0.
    const FCase Cases[] = {
        {"no ray", {}, 0.0f},
        {"one ray hit", Rays({{0.4f, true}}), 0.4f},
        {"one ray missed", Rays({{0.4f, false}}), 0.0f},
        {"two rays: the ends", Rays({{0.5f, true}, {0.25f, true}}), 0.75f},
        // The ray before the last is left out: the mix was tuned with it so.
        {"three rays all hit", Rays({{0.5f, true}, {0.3f, true}, {0.2f, true}}), 0.7f},
        {"four rays, ends missed: k is 1/n", Rays({{0.1f, false}, {0.4f, true}, {0.3f, true}, {0.2f, false}}), 0.1f},
        {"a middle hit with no hit beside it counts nothing", Rays({{0.1f, false}, {0.4f, true}, {0.3f, false}, {0.2f, false}, {0.2f, false}}), 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_NEAR(FOVVoiceRules::ObstructionOfRays(Case.Rays), Case.Expected, 1e-6) << Case.Name;
    }
}

TEST(VoiceRulesTest, DopplerSmoothingAndOcclusionFollowTheirFormulasOnTheirEdges)
{
    // Closing 343 cm in a frame of 0.5 s at scale 2: the frame time multiplies.
    EXPECT_NEAR(FOVVoiceRules::DopplerValue(1343.0f, 1000.0f, 0.5f, 2.0f), 1.0f + 343.0f * 0.5f * 2.0f / 34300.0f, 1e-6);
    // An unchanged distance must give exactly 1, which is no pitch shift.
    EXPECT_FLOAT_EQ(FOVVoiceRules::DopplerValue(1000.0f, 1000.0f, 0.5f, 2.0f), 1.0f);

    struct FSmooth
    {
        float Current, Target, Dt, Transition, Expected;
    };
    // With a frame of 0.1 s and a transition of 0.5 s the step is 0.2, so 0 goes to 0.2 and 1 goes
    // to 0.8. A frame of 1 s would give a step of 2, which has to stop at the target. A zero or
    // negative transition time goes straight to the target.
    const FSmooth Smoothing[] = {
        {0.5f, 0.5f, 0.1f, 0.5f, 0.5f},   // nothing to do
        {0.5f, 0.516f, 0.1f, 0.5f, 0.516f}, // a small difference closes at once
        {0.0f, 1.0f, 0.1f, 0.5f, 0.2f},   // dt ÷ transition
        {1.0f, 0.0f, 0.1f, 0.5f, 0.8f},
        {0.0f, 1.0f, 1.0f, 0.5f, 1.0f},   // never past the target
        {0.0f, 1.0f, 0.1f, 0.0f, 1.0f},   // no transition time: at once, no division by zero
        {0.0f, 1.0f, 0.1f, -1.0f, 1.0f},
    };
    for (const FSmooth& Case : Smoothing)
    {
        EXPECT_NEAR(FOVVoiceRules::SmoothObstruction(Case.Current, Case.Target, Case.Dt, Case.Transition), Case.Expected, 1e-6)
            << Case.Current << " to " << Case.Target << " over " << Case.Transition;
    }

    // The first two arguments are the rooms of the two ends, and 0 stands for outdoors. Equal
    // rooms other than 0 give 0 whatever the obstruction is. With both outdoors the obstruction of
    // 0.6 is ignored and the result is distance over range, 7000 / 35000 = 0.2. Different rooms
    // return the obstruction and ignore the distance.
    EXPECT_FLOAT_EQ(FOVVoiceRules::Occlusion(7, 7, 0.6f, 5000.0, 35000.0f), 0.0f) << "one room";
    EXPECT_FLOAT_EQ(FOVVoiceRules::Occlusion(0, 0, 0.6f, 7000.0, 35000.0f), 0.2f) << "both outdoors: by distance";
    EXPECT_FLOAT_EQ(FOVVoiceRules::Occlusion(0, 0, 0.6f, 70000.0, 35000.0f), 2.0f) << "the distance ratio is not clamped";
    EXPECT_FLOAT_EQ(FOVVoiceRules::Occlusion(7, 0, 0.6f, 5000.0, 35000.0f), 0.6f) << "different rooms: the obstruction";
}

// The steps share one entry and build on each other, so their order matters: the radius reached in
// an earlier step is what the later ones are checked against. Each change to Events is followed by
// setting bMaxRadiusDirty, which asks for the radius to be worked out again.
TEST(VoiceRulesTest, TheRangeTestUsesTheLargestRadiusThatNeverShrinksAndZeroIsUnlimited)
{
    FTrackedAudioComponent Entry;
    Entry.EmitterTransform = FTransform(FVector(3000.0, 0.0, 0.0));
    // With no events there is no radius to be inside of, so the entry counts as out of range.
    EXPECT_TRUE(FOVVoiceRules::IsOutOfRange(Entry, FVector())) << "no events";
    FTrackedAudioEvent Near = Event(0.0, 1.0);
    Near.MaxAttenuationRadius = 2000.0f;
    Entry.Events[1] = Near;
    Entry.bMaxRadiusDirty = true;
    EXPECT_TRUE(FOVVoiceRules::IsOutOfRange(Entry, FVector()));
    // From x = 1000 the emitter at x = 3000 is exactly 2000 away, equal to the radius: the edge
    // itself is still in range.
    EXPECT_FALSE(FOVVoiceRules::IsOutOfRange(Entry, FVector(1000.0, 0.0, 0.0)));
    FTrackedAudioEvent Far = Near;
    Far.MaxAttenuationRadius = 5000.0f;
    Entry.Events[2] = Far;
    Entry.bMaxRadiusDirty = true;
    EXPECT_FALSE(FOVVoiceRules::IsOutOfRange(Entry, FVector()));
    // Only the event with radius 2000 is left and the listener is 3000 away, so a radius computed
    // afresh would put the entry out of range. The expected false shows that the earlier 5000 is
    // kept.
    Entry.Events.erase(2);
    Entry.bMaxRadiusDirty = true;
    EXPECT_FALSE(FOVVoiceRules::IsOutOfRange(Entry, FVector())) << "the radius never shrinks while the entry lives";
    // Zero must win over the larger radii already seen. Taken as a plain number in a maximum, it
    // would lose to 5000 and the distant listener would be out of range.
    FTrackedAudioEvent Everywhere = Near;
    Everywhere.MaxAttenuationRadius = 0.0f;
    Entry.Events[3] = Everywhere;
    Entry.bMaxRadiusDirty = true;
    EXPECT_FALSE(FOVVoiceRules::IsOutOfRange(Entry, FVector(1e12, 0.0, 0.0))) << "a radius of 0 is heard everywhere";
}

TEST(VoiceRulesTest, VirtualTimingEndsFiniteSoundsPastTheirDurationAndUnknownOnesAfterTwoMinutes)
{
    struct FCase
    {
        const char* Name;
        FTrackedAudioEvent Event;
        double Now;
        bool bEnded;
    };
    // Both limits are exclusive: a start at 10 with a duration of 2 has not ended at 12.0 but has
    // at 12.01, and an unknown duration lasts through 130.0. Zero and negative durations differ,
    // since zero falls back to the two minutes while a negative one sets no end at all.
    const FCase Cases[] = {
        {"within its duration", Event(10.0, 2.0), 12.0, false},
        {"past its duration", Event(10.0, 2.0), 12.01, true},
        {"an infinite one never ends", Event(10.0, 2.0, true), 1e6, false},
        {"no duration: two minutes", Event(10.0, 0.0), 130.0, false},
        {"no duration: past two minutes", Event(10.0, 0.0), 130.5, true},
        {"a reported negative duration is no duration to end by", Event(10.0, -0.001), 1e6, false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FOVVoiceRules::HasVirtualEventEnded(Case.Event, Case.Now), Case.bEnded) << Case.Name;
    }
    // At 19 the sound is 9 s in, and 9 / 4 = 2.25. An infinite sound keeps only the fraction,
    // 0.25, while a finite one is not clamped to 1, so callers can see values above it.
    EXPECT_NEAR(FOVVoiceRules::Progress(Event(10.0, 4.0, true), 19.0), 0.25, 1e-9) << "an infinite sound wraps";
    EXPECT_NEAR(FOVVoiceRules::Progress(Event(10.0, 4.0), 19.0), 2.25, 1e-9);

    // Staleness is counted from PendingSince and not from the start or the duration: pending since
    // 11, the event is still kept at 16.0, exactly 5 s later, and is stale just after.
    FTrackedAudioEvent Stopped = Event(10.0, 4.0);
    Stopped.PendingSince = 11.0;
    EXPECT_FALSE(FOVVoiceRules::IsStale(Stopped, 16.0));
    EXPECT_TRUE(FOVVoiceRules::IsStale(Stopped, 16.01));
    // The pending time equals the start time here, which is how a fresh post looks. A stop in that
    // same frame leaves the same times, so bStopping is what tells the two apart.
    FTrackedAudioEvent Posted = Event(10.0, 4.0);
    Posted.PendingSince = 10.0;
    EXPECT_TRUE(FOVVoiceRules::IsEventPlaying(Posted)) << "posted, not acknowledged";
    Posted.bStopping = true;
    EXPECT_FALSE(FOVVoiceRules::IsEventPlaying(Posted)) << "a stop in the frame of the post still counts";
}

// Slot 0 carries the current target and slot 1 the bus being left. The return value says whether
// the sends changed, so a caller can skip an update when it is false.
TEST(ReverbRulesTest, TheSendsCrossfadeToTheTargetAndChangeOnlyWhenSomethingMoves)
{
    struct FCase
    {
        const char* Name;
        EReverbType Type;
        uint32 PreviousTarget;
        uint32 Target;
        bool bChanged;
        uint32 Slot0Bus;
        uint32 Slot1Bus;
    };
    // From a slot 0 fully on bus 5 (the target so far, or none).
    const FCase Cases[] = {
        {"no room, nothing before", EReverbType::AcousticsReverb, 0, 0, false, 0, 0},
        {"the same room", EReverbType::SimpleReverb, 5, 5, false, 5, 0},
        {"a new room: the old bus fades out in slot 1", EReverbType::SimpleReverb, 5, 9, true, 9, 5},
        {"a room whose reverb has no bus: bus 0, like outside", EReverbType::SimpleReverb, 5, 0, true, 0, 5},
        {"the engine's own reverb: never", EReverbType::WwiseSpatialAudioReverb, 5, 9, false, 5, 0},
    };
    for (const FCase& Case : Cases)
    {
        FOVReverbSends Sends;
        FOVReverbRules::Reset(Sends, 77);
        // A previous target of 0 leaves the sends as Reset made them. Otherwise the target and
        // slot 0 are set together, since a finished fade has both on the same bus at full level.
        if (Case.PreviousTarget != 0)
        {
            Sends.LateReverbTargetBus = Case.PreviousTarget;
            Sends.Slots[0] = AkAuxSendValue{77, Case.PreviousTarget, 1.0f};
        }
        EXPECT_EQ(FOVReverbRules::Crossfade(Sends, 0.1f, Case.Type, Case.Target), Case.bChanged) << Case.Name;
        EXPECT_EQ(Sends.Slots[0].auxBusID, Case.Slot0Bus) << Case.Name;
        EXPECT_EQ(Sends.Slots[1].auxBusID, Case.Slot1Bus) << Case.Name;
    }

    FOVReverbSends Fading;
    FOVReverbRules::Reset(Fading, 77);
    Fading.TransitionTime = 2.0f;
    // The first call only hands the slots over to bus 9, and its 0.5 s do not count towards the
    // fade. The second adds 0.5 / 2 = 0.25. The calls depend on each other through Fading.
    FOVReverbRules::Crossfade(Fading, 0.5f, EReverbType::SimpleReverb, 9);
    EXPECT_FLOAT_EQ(Fading.Slots[0].fControlValue, 0.0f) << "the handover starts silent";
    FOVReverbRules::Crossfade(Fading, 0.5f, EReverbType::SimpleReverb, 9);
    EXPECT_FLOAT_EQ(Fading.Slots[0].fControlValue, 0.25f) << "dt ÷ transition";
    Fading.TransitionTime = 0.0f;
    FOVReverbRules::Crossfade(Fading, 0.5f, EReverbType::SimpleReverb, 9);
    EXPECT_FLOAT_EQ(Fading.Slots[0].fControlValue, 1.0f) << "no transition time jumps, with no division by zero";
}

TEST(AcousticsRulesTest, TheRaysSpiralDownFromTheTopAndFallIntoSectorsOfTheHorizon)
{
    std::vector<FVector> Directions;
    FOVAcousticsRules::BuildRayDirections(96, 0.2f, 0.3f, Directions);
    ASSERT_EQ(Directions.size(), 96u);
    EXPECT_EQ(Directions[0], FVector(0.0, 0.0, 1.0));
    // The height falls from 1 at the first ray to slightly below the horizon at the last, so
    // nearly all of the rays look upwards or level.
    EXPECT_NEAR(Directions[1].Z, 0.69, 0.01);
    EXPECT_NEAR(Directions[95].Z, -0.074, 0.01);
    for (const FVector& Direction : Directions)
    {
        EXPECT_NEAR(Direction.Size(), 1.0, 1e-9);
    }
    std::vector<std::vector<int32>> Segments;
    // The third direction lies just short of 180 degrees, where the angle wraps round. It must
    // still land in the sector centred on the negative X axis, not in a neighbour.
    FOVAcousticsRules::BuildSegments({FVector(1, 0, 0), FVector(0, 1, 0), FVector(-1, 0.01, 0), FVector(0, -1, 0)}, 4, true, Segments);
    EXPECT_EQ(Segments, (std::vector<std::vector<int32>>{{0}, {1}, {2}, {3}})) << "centred on the axes";
    // Segments still holds the four sectors of the call before, so this also checks that the
    // output is cleared.
    FOVAcousticsRules::BuildSegments(Directions, 0, true, Segments);
    EXPECT_TRUE(Segments.empty()) << "no quads, no sectors";

    // Time too short for a step is carried over in Remainder. Either frame of 0.02 s is too short
    // alone, but together with what was left they make one step.
    double Remainder = 0.0;
    EXPECT_EQ(FOVAcousticsRules::TakeSmoothingSteps(Remainder, 0.1f), 3);
    EXPECT_EQ(FOVAcousticsRules::TakeSmoothingSteps(Remainder, 0.02f), 0);
    EXPECT_EQ(FOVAcousticsRules::TakeSmoothingSteps(Remainder, 0.02f), 1);
}

TEST(AcousticsRulesTest, TheOutdoorValueConvergesInTheOpenAndTheReverbEntryIsVotedByDistance)
{
    const std::vector<FVector> Directions = {FVector(0, 0, 1), FVector(1, 0, 0), FVector(-1, 0, 0)};
    const std::vector<FHitResult> Open(3);
    // Open rays summing to (0, 0, 1) over n = 3: 1 − 1/6 of the way, 15 % per update.
    const float Expected = 1.0f - 1.0f / 6.0f;
    // The target is 5/6, so the first update gives 0.8333 × 0.15 = 0.125 and the second 0.125 +
    // 0.7083 × 0.15, about 0.231. The value passed in is the only state between updates.
    const float First = FOVAcousticsRules::NextOutdoorValue(0.0f, Directions, Open, 2.0f);
    EXPECT_NEAR(First, Expected * 0.15f, 1e-5);
    EXPECT_NEAR(FOVAcousticsRules::NextOutdoorValue(First, Directions, Open, 2.0f), First + (Expected - First) * 0.15f, 1e-5);

    auto& Preset = *NewObject<UAutoReverbMaterialPreset>();
    Preset.LateReverbs.resize(3);
    Preset.LateReverbs[0].MaxDistance = 500.0f;
    Preset.LateReverbs[1].MaxDistance = 1000.0f;
    Preset.LateReverbs[2].MaxDistance = 2000.0f;
    const auto HitAt = [](double Distance) {
        FHitResult Hit;
        Hit.bBlockingHit = true;
        Hit.Distance = Distance;
        return Hit;
    };
    // A hit votes for the first entry whose MaxDistance reaches it: 400 for entry 0, 700 for entry
    // 1, and 5000 for the last. Hits nearer than 150 are left out. Votes is reused by the calls,
    // so counts left from an earlier one would tip the tie between 400 and 700. A preset with no
    // entries gives -1.
    std::vector<int32> Votes;
    EXPECT_EQ(FOVAcousticsRules::VotedEntry(Preset, {HitAt(5000.0), HitAt(6000.0), HitAt(700.0)}, 150, Votes), 2) << "beyond the last: the last";
    EXPECT_EQ(FOVAcousticsRules::VotedEntry(Preset, {HitAt(100.0), HitAt(120.0), HitAt(700.0)}, 150, Votes), 1) << "near hits do not vote";
    EXPECT_EQ(FOVAcousticsRules::VotedEntry(Preset, {HitAt(400.0), HitAt(700.0)}, 150, Votes), 0) << "the lowest of equal counts";
    EXPECT_EQ(FOVAcousticsRules::VotedEntry(*NewObject<UAutoReverbMaterialPreset>(), {HitAt(400.0)}, 150, Votes), -1);
}

// One thread pushes while the other pops. The 10000 records far exceed the template argument of 4,
// so the queue has to move on to new blocks many times while both threads are active.
TEST(AudioCallbackQueueTest, RecordsCrossFromOneThreadToAnotherInOrderAcrossBlocks)
{
    struct FRecord
    {
        uint32 Value = 0;
    };
    TAudioCallbackQueue<FRecord, 4> Queue;
    constexpr uint32 Count = 10000;
    std::thread Producer([&Queue] {
        // Values start at 1 because a default record holds 0, so a record popped without its data
        // would fail the comparison.
        for (uint32 I = 1; I <= Count; ++I)
        {
            Queue.Push(FRecord{I});
        }
    });
    uint32 Next = 1;
    FRecord Record;
    while (Next <= Count)
    {
        // A failed Pop only means that nothing is ready yet, so the loop tries again.
        if (Queue.Pop(Record))
        {
            ASSERT_EQ(Record.Value, Next);
            ++Next;
        }
    }
    Producer.join();
    // After the join no more pushes can come, so an empty queue here shows that no record was
    // delivered twice.
    EXPECT_FALSE(Queue.Pop(Record));
}
