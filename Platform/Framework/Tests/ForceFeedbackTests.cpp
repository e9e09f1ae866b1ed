// Gamepad vibration on the player controller, as recorded: plays by tag, stops, and the time each play lasts.
#include "FrameworkTestFixture.h"
#include "Framework/ForceFeedbackEffect.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Framework/WorldSettings.h"

#include <gtest/gtest.h>

namespace
{
// Lists the active plays as "Effect:Tag" in the order the controller holds them, so that one
// comparison checks effect, tag, order and count. A play without a tag reads as "Hit:None".
std::vector<FString> Playing(const APlayerController& PC)
{
    std::vector<FString> Names;
    for (const auto& Active : PC.GetActiveForceFeedbackEffects())
    {
        Names.push_back(Active.Effect->GetName() + ":" + Active.Parameters.Tag.ToString());
    }
    return Names;
}
} // namespace

TEST_F(FrameworkTest, ForceFeedbackPlaysByTagAndStopsByEffectTagOrBoth)
{
    LoadTestMap();
    APlayerController* PC = World()->GetFirstPlayerController();
    auto* Hit = NewObject<UForceFeedbackEffect>(World(), nullptr, FName("Hit"));
    auto* Rumble = NewObject<UForceFeedbackEffect>(World(), nullptr, FName("Rumble"));
    FForceFeedbackParameters Looping;
    Looping.bLooping = true;
    Looping.Tag = "Combat";
    PC->ClientPlayForceFeedback(Hit, Looping);
    PC->ClientPlayForceFeedback(Rumble, Looping);
    EXPECT_EQ(Playing(*PC), (std::vector<FString>{"Rumble:Combat"})) << "a play of a tag replaces the tag's play";
    Looping.Tag = "Ride";
    PC->ClientPlayForceFeedback(Hit, Looping);
    Looping.Tag = NAME_None;
    PC->ClientPlayForceFeedback(Hit, Looping);
    PC->ClientPlayForceFeedback(nullptr, Looping);
    // The same effect may run under several tags, and an untagged play replaces nothing. The null
    // effect adds no entry, which is why there are three plays after four calls since the first.
    EXPECT_EQ(Playing(*PC), (std::vector<FString>{"Rumble:Combat", "Hit:Ride", "Hit:None"}));
    // With both given, both must match: "Hit:None" has the effect but not the tag and stays.
    PC->ClientStopForceFeedback(Hit, "Ride");
    EXPECT_EQ(Playing(*PC), (std::vector<FString>{"Rumble:Combat", "Hit:None"}));
    PC->ClientStopForceFeedback(nullptr, "Combat");
    EXPECT_EQ(Playing(*PC), (std::vector<FString>{"Hit:None"}));
    PC->ClientStopForceFeedback();
    EXPECT_TRUE(Playing(*PC).empty()) << "neither an effect nor a tag stops everything";
    EXPECT_FLOAT_EQ(PC->ForceFeedbackScale, 1.0f);
    EXPECT_TRUE(PC->bForceFeedbackEnabled);
}

TEST_F(FrameworkTest, APlayEndsAfterItsDurationOfWorldTimeOrRealTimeWhenItIgnoresDilation)
{
    LoadTestMap();
    APlayerController* PC = World()->GetFirstPlayerController();
    auto* Hit = NewObject<UForceFeedbackEffect>(World(), nullptr, FName("Hit"));
    Hit->Duration = 0.5f;
    // At half speed the 0.5 s effect takes a full second of real time, while the play that ignores
    // dilation still ends after half a second.
    World()->GetWorldSettings()->TimeDilation = 0.5f;
    FForceFeedbackParameters Dilated;
    Dilated.Tag = "Dilated";
    FForceFeedbackParameters Real;
    Real.Tag = "Real";
    Real.bIgnoreTimeDilation = true;
    PC->ClientPlayForceFeedback(Hit, Dilated);
    PC->ClientPlayForceFeedback(Hit, Real);
    // Enough frames to pass half a real second but not a whole one, so exactly one of the two
    // plays has ended. The 30 frames further down carry the dilated play past its full second.
    Loop.TickFrames(31);
    EXPECT_EQ(Playing(*PC), (std::vector<FString>{"Hit:Dilated"})) << "half a second of real time ends the undilated play";
    Loop.TickFrames(30);
    EXPECT_TRUE(Playing(*PC).empty());

    // The dilated play is started afresh, because the ticks above have already ended the first
    // one.
    PC->ClientPlayForceFeedback(Hit, Dilated);
    FForceFeedbackParameters WhilePaused;
    WhilePaused.Tag = "Paused";
    WhilePaused.bPlayWhilePaused = true;
    PC->ClientPlayForceFeedback(Hit, WhilePaused);
    // Pausing comes after both plays have begun. World time then stands still, so the ordinary
    // play keeps its remaining time however many frames go by.
    ASSERT_TRUE(PC->SetPause(true));
    Loop.TickFrames(40);
    EXPECT_EQ(Playing(*PC), (std::vector<FString>{"Hit:Dilated"})) << "while paused only a play that plays while paused runs on";
}
