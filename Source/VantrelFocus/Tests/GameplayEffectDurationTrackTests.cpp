/*
 * Tests that sections of a duration track, played in a level sequence, hand the current focus
 * ability a timed effect with the section's length in seconds. The fixture wires the chain by
 * hand: a config that maps effect types to effect classes, a recording ability set as the current
 * one, and a sequence whose movie scene holds the track. Tests add sections in display frames,
 * drive the player by single frames, jumps or one long step, and then read the recorded calls. The
 * last test pins the default rates and length of a new sequence.
 */
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityLevelSequence.h"
#include "FocusAbilityTestTypes.h"
#include "GameplayEffectDurationTrack.h"
#include "VantrelFocusConfig.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Records the timed effects the sequence hands it.
class UDurationTrackTestAbility : public UFocusAbilityBase
{
    QS_CLASS(UDurationTrackTestAbility, UFocusAbilityBase)
public:
    // Both overrides record into one shared list, so a test can check the order of calls across
    // the two kinds.
    void StartBloodDrain(float Duration, TSubclassOf<UGameplayEffect> EffectClass) override { Calls.push_back({"drain", Duration, EffectClass.Get()}); }
    void ApplyTimedDrainEffect(float Duration, TSubclassOf<UGameplayEffect> EffectClass) override { Calls.push_back({"flurry", Duration, EffectClass.Get()}); }
    struct FCall
    {
        std::string Kind;
        float Duration = 0.0f;
        UClass* Effect = nullptr;
    };
    std::vector<FCall> Calls;
};
QS_IMPLEMENT_CLASS(UDurationTrackTestAbility, "VantrelFocusTests")

class UDurationTrackDrainEffect : public UGameplayEffect
{
    QS_CLASS(UDurationTrackDrainEffect, UGameplayEffect)
};
class UDurationTrackFlurryEffect : public UGameplayEffect
{
    QS_CLASS(UDurationTrackFlurryEffect, UGameplayEffect)
};
QS_IMPLEMENT_CLASS(UDurationTrackDrainEffect, "VantrelFocusTests")
QS_IMPLEMENT_CLASS(UDurationTrackFlurryEffect, "VantrelFocusTests")

namespace
{
// Section ranges are given in ticks: 24000 ticks a second over 30 display frames a second makes
// 800 ticks a frame, so display frame 15 is tick 12000.
constexpr int32 TicksPerFrame = 24000 / 30;

class GameplayEffectDurationTrackTest : public FFocusMapTest
{
protected:
    void SetUp() override
    {
        FFocusMapTest::SetUp();
        Config = NewObject<UVantrelFocusConfig>(Focus());
        // The two effect types get different classes, so a mixed-up lookup shows in the recorded
        // Effect.
        Config->TimeDurationEffects[ETimeEffectType::SmoothDrain] = UDurationTrackDrainEffect::StaticClass();
        Config->TimeDurationEffects[ETimeEffectType::FlurryInterval] = UDurationTrackFlurryEffect::StaticClass();
        Focus()->Config = Config;
        Ability = NewObject<UDurationTrackTestAbility>(World());
        Focus()->CurrentFocusAbility = Ability;

        Sequence = NewObject<UFocusAbilityLevelSequence>(World());
        // Initialize has to run before the track is made, because the track takes the sequence's
        // movie scene as its outer and is then added to it.
        Sequence->Initialize();
        Track = NewObject<UGameplayEffectDurationTrack>(Sequence->MovieScene);
        Sequence->MovieScene->AddTrack(Track);
        Actor = World()->SpawnActor<ALevelSequenceActor>(nullptr, FTransform());
        Actor->SetSequence(Sequence);
    }
    void TearDown() override
    {
        // The current ability is detached first, so the base teardown runs without one.
        Focus()->CurrentFocusAbility = nullptr;
        FFocusMapTest::TearDown();
    }
    // A section over display frames [Start, End).
    template <typename SectionType>
    void AddSection(int32 Start, int32 End)
    {
        auto* Section = NewObject<SectionType>(Track);
        // AddSection(15, 60) covers ticks 12000 to 48000, which is 45 frames or 1.5 seconds.
        Section->SetRange(FFrameNumber(Start * TicksPerFrame), FFrameNumber(End * TicksPerFrame));
        Track->AddSection(Section);
    }
    // Plays frame by frame at 30 frames per second.
    void PlayFrames(int32 Frames)
    {
        ULevelSequencePlayer* Player = Actor->GetSequencePlayer();
        Player->Play();
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            Player->Update(1.0f / 30.0f);
        }
    }

    UVantrelFocusConfig* Config = nullptr;
    UDurationTrackTestAbility* Ability = nullptr;
    UFocusAbilityLevelSequence* Sequence = nullptr;
    UGameplayEffectDurationTrack* Track = nullptr;
    ALevelSequenceActor* Actor = nullptr;
};
} // namespace

TEST_F(GameplayEffectDurationTrackTest, ASectionPlayedThroughCallsOnceAtItsFirstFrameWithItsLength)
{
    // The expected lengths follow from the ranges: (60 - 15) / 30 is 1.5 seconds and (35 - 20) /
    // 30 is 0.5. The drain starts five frames earlier and is therefore recorded first.
    AddSection<UGameplayEffectDurationSection>(15, 60);
    AddSection<UGameplayEffectHitFlurrySection>(20, 35);
    PlayFrames(90);
    // An assertion that ends the test, since the lines below index into the list.
    ASSERT_EQ(Ability->Calls.size(), 2u);
    EXPECT_EQ(Ability->Calls[0].Kind, "drain");
    EXPECT_FLOAT_EQ(Ability->Calls[0].Duration, 1.5f);
    EXPECT_EQ(Ability->Calls[0].Effect, UDurationTrackDrainEffect::StaticClass());
    EXPECT_EQ(Ability->Calls[1].Kind, "flurry");
    EXPECT_FLOAT_EQ(Ability->Calls[1].Duration, 0.5f);
    EXPECT_EQ(Ability->Calls[1].Effect, UDurationTrackFlurryEffect::StaticClass());

    // A whole section passed within one long frame still calls once.
    Ability->Calls.clear();
    // The player is still running, as 90 of the sequence's 150 frames have passed. From frame 0 a
    // step of 3 seconds lands on frame 90, beyond both sections, so neither first frame gets an
    // update of its own.
    Actor->GetSequencePlayer()->SetPlaybackPosition(FFrameTime(0));
    Actor->GetSequencePlayer()->Update(3.0f);
    EXPECT_EQ(Ability->Calls.size(), 2u);
}

TEST_F(GameplayEffectDurationTrackTest, ScrubbingIntoASectionCallsNothing)
{
    AddSection<UGameplayEffectDurationSection>(15, 60);
    // Frame 30 lies inside the section but after its first frame, 15. Playing 40 more frames
    // leaves the section at 60 without meeting frame 15, so no call is due.
    Actor->GetSequencePlayer()->JumpToFrame(FFrameTime(30));
    PlayFrames(40);
    EXPECT_TRUE(Ability->Calls.empty());
    // A jump exactly onto the first frame is that frame's evaluation.
    Actor->GetSequencePlayer()->JumpToFrame(FFrameTime(15));
    EXPECT_EQ(Ability->Calls.size(), 1u);
}

TEST_F(GameplayEffectDurationTrackTest, WithoutAbilityOrConfiguredEffectNothingHappens)
{
    AddSection<UGameplayEffectDurationSection>(15, 60);
    AddSection<UGameplayEffectHitFlurrySection>(20, 35);
    // Only the flurry's effect is removed. Forty frames pass both starts, 15 and 20, yet just the
    // drain is recorded.
    Config->TimeDurationEffects.erase(ETimeEffectType::FlurryInterval);
    PlayFrames(40);
    ASSERT_EQ(Ability->Calls.size(), 1u);
    EXPECT_EQ(Ability->Calls[0].Kind, "drain");

    Ability->Calls.clear();
    Focus()->CurrentFocusAbility = nullptr;
    // The drain effect is still configured, so this replay across frame 15 differs from the one
    // above only in having no current ability.
    Actor->GetSequencePlayer()->SetPlaybackPosition(FFrameTime(0));
    PlayFrames(40);
    Focus()->CurrentFocusAbility = Ability;
    EXPECT_TRUE(Ability->Calls.empty());
}

TEST_F(GameplayEffectDurationTrackTest, ANewSequencePlaysFiveSecondsAtItsDisplayRate)
{
    // TicksPerFrame is built from these two rates; with other defaults the sections in the tests
    // above would cover different times.
    EXPECT_EQ(Sequence->MovieScene->GetTickResolution(), FFrameRate(24000, 1));
    EXPECT_EQ(Sequence->MovieScene->GetDisplayRate(), FFrameRate(30, 1));
    EXPECT_EQ(Sequence->MovieScene->GetPlaybackStart().Value, 0);
    // 150 frames at 30 a second are five seconds, or 120000 ticks.
    EXPECT_EQ(Sequence->MovieScene->GetPlaybackEnd().Value, 150 * TicksPerFrame);
}
