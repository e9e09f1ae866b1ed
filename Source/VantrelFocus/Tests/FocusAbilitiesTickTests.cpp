/*
 * Steps the focus subsystem in a loaded map and checks what its tick does to the world: the
 * cinematic dilation read from a sequence's slow-motion track, the first-sequence slowdown timer,
 * the delayed hiding of the player, and the instigator's rotation blend. The tests write the
 * subsystem's fields directly instead of playing real content, then either call Tick with a chosen
 * delta or run the engine loop, and read back the world settings, actors and flags. The fixtures
 * differ in the map and the settings they load, which decides whether the timers can run and
 * whether a configuration is found.
 */
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityLevelSequence.h"
#include "LoadedMontageParameters.h"
#include "VantrelFocusConfig.h"
#include "VantrelFocusSettings.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "GameSystem/VantrelSystemWorldSettings.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematics/MovieSceneSlomoTrack.h"
#include "Content/AssetRegistry.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"

#include <cmath>
#include <utility>
#include <vector>

namespace
{
// One frame at 60 per second. Also used as a tolerance, since a timer polled once a frame can end
// no more exactly than that.
constexpr float Frame = 1.0f / 60.0f;

class FocusTickTest : public FEngineTest
{
protected:
    FString GetMapUrl() const override { return "/Game/Maps/FocusMap"; }
    void SetUp() override
    {
        // The content root is set before the base set-up and cleared after the base tear-down, so
        // asset paths resolve for the whole life of the engine fixture, including while the map is
        // loaded and released.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelFocus/Tests/Content");
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
    }
    UFocusAbilitiesSubsystem* Focus() const { return World()->GetSubsystem<UFocusAbilitiesSubsystem>(); }
    AWorldSettings* Settings() const { return World()->GetWorldSettings(); }
    APawn* Pawn() const { return World()->GetFirstPlayerController()->GetPawn(); }
    UVantrelFocusConfig* MakeConfig(float Duration)
    {
        // Only the duration is written; the other values stay at the class defaults. The subsystem
        // is the outer, and the caller still has to assign the result to Focus()->Config.
        auto* Config = NewObject<UVantrelFocusConfig>(Focus());
        Config->FirstSequenceSlowMotionDuration = Duration;
        return Config;
    }
};

class FocusTickWithoutSystemSettingsTest : public FocusTickTest
{
protected:
    // This map's world settings are not AVantrelSystemWorldSettings, which the test using this
    // fixture asserts before anything else.
    FString GetMapUrl() const override { return "/Game/Maps/Empty"; }
};

class FocusConfigTest : public FocusTickTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // Ini text for the settings section, naming the configuration by object path. The content
        // root from the inherited SetUp is what that path resolves against.
        return {{"Game", "[/Script/VantrelFocus.VantrelFocusSettings]\nConfig=/Game/Focus/DA_FocusConfig.DA_FocusConfig\n"}};
    }
};

// A focus sequence whose movie scene has a slow-motion track with one section keyed in seconds.
struct FSlomoFixture
{
    UFocusAbilityLevelSequence* Sequence = nullptr;
    UMovieSceneSlomoTrack* Track = nullptr;
    UMovieSceneSlomoSection* Section = nullptr;
    ULevelSequencePlayer* Player = nullptr;

    // Builds the chain sequence, movie scene, track, section, each object being the outer of the
    // next, and a separate player that PlayIn later hands to the subsystem.
    FSlomoFixture(UObject* Outer, const std::vector<std::pair<double, float>>& Keys)
    {
        Sequence = NewObject<UFocusAbilityLevelSequence>(Outer);
        Sequence->MovieScene = NewObject<UMovieScene>(Sequence);
        Track = NewObject<UMovieSceneSlomoTrack>(Sequence->MovieScene);
        Section = NewObject<UMovieSceneSlomoSection>(Track);
        Track->AddSection(Section);
        Sequence->MovieScene->AddTrack(Track);
        const FFrameRate Ticks = Sequence->MovieScene->GetTickResolution();
        for (const auto& [Seconds, Value] : Keys)
        {
            // The curve is keyed in ticks, so seconds are multiplied by the tick resolution and
            // rounded. Truncating could place a key one tick early when the product falls just
            // below a whole number.
            Section->FloatCurve.AddKey(FFrameNumber(int32(std::lround(Seconds * Ticks.AsDecimal()))), Value);
        }
        Player = NewObject<ULevelSequencePlayer>(Outer);
    }
    // Puts the subsystem in the state of a running sequence without starting playback. Parameters
    // left by an earlier call are destroyed and replaced, so one test can call this repeatedly.
    void PlayIn(UFocusAbilitiesSubsystem& Focus) const
    {
        Focus.CurrentSequenceParameters = std::make_unique<FPlayFocusAbilitySequenceParameters>();
        Focus.CurrentSequenceParameters->Sequence = Sequence;
        Focus.SequencePlayer = Player;
    }
};
} // namespace

// The expected values follow from ten samples spread over the look-ahead span. The lowest sample
// is blended in with a weight that falls by a tenth per step: 1 at the first, 0.8 at the third,
// 0.1 at the tenth. A near minimum therefore acts at full strength and a far one is approached
// gradually.
TEST_F(FocusTickTest, TheSequenceSlowMotionLooksAheadOverTheNextFrameIntoTheCinematicDilation)
{
    struct FCase
    {
        const char* Name;
        std::vector<std::pair<double, float>> Keys; // seconds, dilation
        FFrameTime PlayerTime;                      // at 30 frames per second
        float Smoothed;                             // look-ahead span
        float Expected;
    };
    const FCase Cases[] = {
        {"a constant channel gives its constant", {{0.0, 0.4f}}, FFrameTime(15), 1.0f / 60.0f, 0.4f},
        // Samples at 0.1 s steps: 0.6 ... 1.5; the lowest is the first, above the current value.
        {"the lowest value at the first step is taken as it is", {{0.0, 0.5f}, {1.0, 1.5f}}, FFrameTime(0), 1.0f, 0.6f},
        // Samples 0.9 ... 0.0; the lowest is the tenth: a tenth of the way from 1 to 0.
        {"the lowest value at the tenth step moves a tenth of the way", {{0.0, 1.0f}, {1.0, 0.0f}}, FFrameTime(0), 1.0f, 0.9f},
        // 0.2 from the third step on: the third wins, 1 - 0.8 * 0.8.
        {"the earliest of equal lowest values wins", {{0.0, 1.0f}, {0.3, 0.2f}}, FFrameTime(0), 1.0f, 0.36f},
        // Frame 12.3 at 30 fps is 0.41 s; no span to look ahead over.
        {"the player's time counts its sub-frame", {{0.0, 1.0f}, {1.0, 0.0f}}, FFrameTime(FFrameNumber(12), 0.3f), 0.0f, 0.59f},
    };
    for (const FCase& Case : Cases)
    {
        const FSlomoFixture Slomo(Focus(), Case.Keys);
        Slomo.Player->SetPlaybackPosition(Case.PlayerTime);
        Slomo.PlayIn(*Focus());
        // The cases share one world, so the dilation written by the case before has to be undone
        // first.
        Settings()->CinematicTimeDilation = 1.0f;
        // The look-ahead span comes from the smoothed delta, not the raw one. Passing the same
        // number to Tick stops the smoothing from shifting the sample points away from those the
        // expected value was worked out for.
        Focus()->SmoothedDeltaTime = Case.Smoothed;
        Focus()->Tick(Case.Smoothed); // keeps the smoothed time where it is
        EXPECT_NEAR(Settings()->CinematicTimeDilation, Case.Expected, 1e-5) << Case.Name;
        EXPECT_TRUE(Slomo.Track->bIsEvalDisabled) << Case.Name;
    }
}

// The key would give 0.3, so a dilation still at 1 proves that nothing was written. Each block
// builds its own fixture, because a tick may switch off the track's evaluation and that would
// carry over into the next check.
TEST_F(FocusTickTest, TheDilationIsLeftAloneWithoutAPlayerOrAnActiveSlowMotionSection)
{
    const std::vector<std::pair<double, float>> Keys = {{0.0, 0.3f}};
    {
        const FSlomoFixture Slomo(Focus(), Keys);
        Slomo.PlayIn(*Focus());
        // Cleared after PlayIn, so the sequence is still set. The track stays enabled here, unlike
        // with the inactive section below, which shows that the player is checked before the track
        // is taken over.
        Focus()->SequencePlayer = nullptr;
        Focus()->Tick(Frame);
        EXPECT_FLOAT_EQ(Settings()->CinematicTimeDilation, 1.0f) << "no player";
        EXPECT_FALSE(Slomo.Track->bIsEvalDisabled) << "no player";
    }
    {
        const FSlomoFixture Slomo(Focus(), Keys);
        Slomo.PlayIn(*Focus());
        Slomo.Section->bIsActive = false;
        Focus()->Tick(Frame);
        EXPECT_FLOAT_EQ(Settings()->CinematicTimeDilation, 1.0f) << "inactive section";
        EXPECT_TRUE(Slomo.Track->bIsEvalDisabled) << "the track is taken over all the same";
    }
    {
        const FSlomoFixture Slomo(Focus(), Keys);
        Slomo.PlayIn(*Focus());
        // The track itself stays in the movie scene with an empty list, so the tick finds a
        // slow-motion track but no section to sample.
        Slomo.Track->Sections.clear();
        Focus()->Tick(Frame);
        EXPECT_FLOAT_EQ(Settings()->CinematicTimeDilation, 1.0f) << "no section";
    }
}

// The timer counts real seconds while the world clock runs dilated. At a dilation of 0.25, one
// real second is 0.25 seconds of world time, which is what the test measures.
TEST_F(FocusTickTest, TheFirstSequenceSlowMotionEndsAfterItsDurationOfRealTime)
{
    struct FCase
    {
        float Dilation;
        float GameSecondsAtEnd; // duration 1 s of real time
    };
    for (const FCase Case : {FCase{1.0f, 1.0f}, FCase{0.5f, 0.5f}, FCase{0.25f, 0.25f}})
    {
        // A fresh map per case resets the world clock, the slowdown list and the subsystem's
        // timer. Subsystem pointers must be fetched after it, as those of the old world are stale.
        ReloadMap();
        USlowMotionSubsystem* SlowMotion = World()->GetSubsystem<USlowMotionSubsystem>();
        ASSERT_NE(SlowMotion, nullptr);
        Focus()->Config = MakeConfig(1.0f);
        SlowMotion->AddSlowdown(Focus(), Case.Dilation, 0.0f, FGameplayTag(), false);
        // Set by hand in place of a real first sequence; the tick reads it as the signal to count
        // and clears it at the end.
        Focus()->bFirstSequenceSlowMotionActive = true;
        const double Begin = World()->GetTimeSeconds();
        int32 Frames = 0;
        // The cap of 600 frames turns a timer that never ends into a failed expectation below
        // instead of a hang.
        while (Focus()->bFirstSequenceSlowMotionActive && Frames++ < 600)
        {
            Loop.Tick();
        }
        EXPECT_FALSE(Focus()->bFirstSequenceSlowMotionActive) << Case.Dilation;
        // The timer can end only on a frame, so the world time may miss the exact value by a
        // frame; the extra half absorbs rounding.
        EXPECT_NEAR(World()->GetTimeSeconds() - Begin, Case.GameSecondsAtEnd, 1.5 * Frame) << Case.Dilation;
        EXPECT_TRUE(SlowMotion->GetActiveSlowdowns().empty()) << "the request is removed at " << Case.Dilation;
        // The request is already gone at this point, but the effective dilation gets two more
        // frames to return to 1.
        Loop.TickFrames(2);
        EXPECT_FLOAT_EQ(World()->GetEffectiveTimeDilation(), 1.0f) << Case.Dilation;
    }
}

// Brackets the delay between 0.15 and 0.25 seconds: the pawn is still visible at the first check
// and hidden at the second, and the pending flag drops together with the hiding.
TEST_F(FocusTickTest, ThePlayerIsHiddenOnceTheDelayHasPassed)
{
    Focus()->bHidePlayerPending = true;
    Loop.TickSeconds(0.15);
    EXPECT_FALSE(Pawn()->IsHidden());
    EXPECT_TRUE(Focus()->bHidePlayerPending);
    Loop.TickSeconds(0.1);
    EXPECT_TRUE(Pawn()->IsHidden());
    EXPECT_FALSE(Focus()->bHidePlayerPending);
}

TEST_F(FocusTickTest, AStoppedWorldNeitherDividesByZeroNorHoldsTheTimersForever)
{
    // A first-sequence slowdown all the way to a standstill.
    USlowMotionSubsystem* SlowMotion = World()->GetSubsystem<USlowMotionSubsystem>();
    Focus()->Config = MakeConfig(1.0f);
    SlowMotion->AddSlowdown(Focus(), 0.0f, 0.0f, FGameplayTag(), false);
    // One frame is needed for the request to reach the world settings; the assertion then makes
    // sure that the rest really runs at a standstill.
    Loop.Tick();
    ASSERT_FLOAT_EQ(Settings()->GetEffectiveTimeDilation(), 0.0f);
    Focus()->bFirstSequenceSlowMotionActive = true;
    Focus()->bHidePlayerPending = true;

    // Delta and dilation are both 0, so turning game time back into real time by division would be
    // 0 / 0. One NaN in an elapsed field would stay there, and no later comparison with the
    // duration would succeed.
    Focus()->Tick(0.0f); // no real time has passed since the last frame
    EXPECT_FLOAT_EQ(Focus()->FirstSequenceSlowMotionElapsed, 0.0f);
    EXPECT_FLOAT_EQ(Focus()->HidePlayerElapsed, 0.0f);

    Loop.TickSeconds(0.1);
    EXPECT_NEAR(Focus()->HidePlayerElapsed, 0.1f, 1e-4) << "runs on real time";
    EXPECT_NEAR(Focus()->FirstSequenceSlowMotionElapsed, 0.1f, 1e-4);
    // Brings the total to 1.1 real seconds, past the 1 second duration and past the hide delay,
    // although the world clock has not moved.
    Loop.TickSeconds(1.0);
    EXPECT_TRUE(Pawn()->IsHidden());
    EXPECT_FALSE(Focus()->bFirstSequenceSlowMotionActive);
    EXPECT_TRUE(SlowMotion->GetActiveSlowdowns().empty());
    Loop.TickFrames(2);
    EXPECT_FLOAT_EQ(Settings()->GetEffectiveTimeDilation(), 1.0f) << "the world runs again";
}

TEST_F(FocusTickWithoutSystemSettingsTest, TheTimersWaitForTheSystemWorldSettings)
{
    ASSERT_EQ(Cast<AVantrelSystemWorldSettings>(Settings()), nullptr);
    Focus()->Config = MakeConfig(0.5f);
    Focus()->bFirstSequenceSlowMotionActive = true;
    Focus()->bHidePlayerPending = true;
    // One second is longer than both the 0.5 second duration and the hide delay, so elapsed values
    // of 0 show that counting never began, not that it is merely unfinished.
    Loop.TickSeconds(1.0);
    EXPECT_TRUE(Focus()->bFirstSequenceSlowMotionActive);
    EXPECT_FLOAT_EQ(Focus()->FirstSequenceSlowMotionElapsed, 0.0f);
    EXPECT_TRUE(Focus()->bHidePlayerPending);
    EXPECT_FLOAT_EQ(Focus()->HidePlayerElapsed, 0.0f);
    EXPECT_FALSE(Pawn()->IsHidden());
}

TEST_F(FocusTickTest, TheInstigatorTurnsTheShortWayWithItsMontageWeightUntilTheBlendIsOver)
{
    struct FCase
    {
        const char* Name;
        FRotator Start, Target;
        bool bSameMontage; // the instigator plays the record's montage
        float Position, PlayRate, Weight;
        bool bFinished;
        FRotator Expected;
        bool bStillBlending;
    };
    // The arguments are pitch, yaw and roll. These two are 20 degrees apart across the 180 seam,
    // where plain interpolation would swing 340 degrees through 0.
    const FRotator From(0, 170, 0), To(0, -170, 0);
    const FCase Cases[] = {
        {"yaw 170 to -170 passes through 180", From, To, true, 0.1f, 1.0f, 0.5f, false, FRotator(0, 180, 0), true},
        {"each axis the short way", FRotator(10, 0, -170), FRotator(30, 90, 170), true, 0.1f, 1.0f, 0.25f, false, FRotator(15, 22.5, -175), true},
        {"the position counts at the play rate", From, To, true, 0.6f, 2.0f, 0.75f, false, FRotator(0, -175, 0), true},
        {"after the blend time the target is set", From, To, true, 0.5f, 1.0f, 1.0f, false, To, false},
        {"a frozen montage ends the blend", From, To, true, 0.1f, 0.0f, 0.5f, false, To, false},
        {"without the montage playing the target is set", From, To, false, 0.1f, 1.0f, 0.5f, false, To, false},
        {"a finished record leaves the rotation alone", From, To, true, 0.1f, 1.0f, 0.5f, true, From, true},
    };
    for (const FCase& Case : Cases)
    {
        AActor* Instigator = World()->SpawnActor<AActor>();
        auto* Mesh = Cast<USkeletalMeshComponent>(Instigator->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
        auto* Anim = NewObject<UAnimInstance>(Mesh);
        Mesh->SetAnimInstance(Anim);
        // A montage plays only with a slot track to play.
        auto* Sequence = NewObject<UAnimSequence>(Instigator);
        Sequence->SequenceLength = 1.0f;
        // The 0.5 second blend-in is the limit the cases are measured against. A second call
        // yields a different montage object, which is how a case gets an instigator playing
        // something other than the record's montage.
        const auto MakeMontage = [&]() {
            auto* Made = NewObject<UAnimMontage>(Instigator);
            Made->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 1.0f}}});
            Made->SequenceLength = 1.0f;
            Made->BlendIn.SetBlendTime(0.5f);
            return Made;
        };
        auto* Montage = MakeMontage();
        FAnimMontageInstance* Playing = Anim->PlayMontage(Case.bSameMontage ? Montage : MakeMontage());
        ASSERT_NE(Playing, nullptr);
        // Written after PlayMontage, which sets up its own starting state. Only the subsystem is
        // ticked below, so position, rate and weight reach the blend exactly as the case gives
        // them.
        Playing->Position = Case.Position;
        Playing->PlayRate = Case.PlayRate;
        Playing->Blend.SetAlpha(Case.Weight);
        Instigator->SetActorRotation(Case.Start);

        auto* Record = NewObject<ULoadedMontageParameters>(Focus());
        Record->Data.TaggedPlayerActor = Instigator;
        Record->Data.LoadedBramMontage = Montage;
        Record->Data.bFinished = Case.bFinished;
        Focus()->CurrentMontageParameters = Record;
        Focus()->RotationBlendStart = Case.Start;
        Focus()->RotationBlendTarget = Case.Target;
        Focus()->bRotationBlendActive = true;
        Focus()->Tick(Frame);
        EXPECT_TRUE(Instigator->GetActorRotation().Equals(Case.Expected, 1e-4)) << Case.Name << ": " << Instigator->GetActorRotation().Yaw;
        // The finished record is the one case that changes nothing: the rotation stays at the
        // start and the flag stays set.
        EXPECT_EQ(Focus()->bRotationBlendActive, Case.bStillBlending) << Case.Name;
    }
}

// The record still refers to the destroyed actor when the tick runs. The blend has to be dropped,
// or the flag would keep an impossible turn pending on every later frame.
TEST_F(FocusTickTest, AVanishedInstigatorEndsTheBlend)
{
    AActor* Instigator = World()->SpawnActor<AActor>();
    auto* Record = NewObject<ULoadedMontageParameters>(Focus());
    Record->Data.TaggedPlayerActor = Instigator;
    Focus()->CurrentMontageParameters = Record;
    Focus()->bRotationBlendActive = true;
    Instigator->Destroy();
    Loop.Tick();
    EXPECT_FALSE(Focus()->bRotationBlendActive);
}

// The plain fixture has no settings section naming an asset, so the lookup gives null and callers
// must be ready for that.
TEST_F(FocusTickTest, WithoutConfigurationTheServiceHasNone)
{
    EXPECT_EQ(Focus()->GetConfig(), nullptr);
}

TEST_F(FocusConfigTest, TheServiceLoadsTheConfigurationTheSettingsName)
{
    const UVantrelFocusConfig* Config = Focus()->GetConfig();
    // Fatal on null, because the lines below dereference the result.
    ASSERT_NE(Config, nullptr);
    EXPECT_FLOAT_EQ(Config->FirstSequenceSlowMotionDuration, 2.5f);
    EXPECT_FLOAT_EQ(Config->FirstSequenceSlowMotionValue, 0.0f) << "no slowdown until it is set";
    EXPECT_FLOAT_EQ(Config->FirstSequenceSlowMotionSmoothOutDuration, 0.1f);
}
