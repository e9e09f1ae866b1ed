/*
 * Runs slow-motion requests against a ticking world and checks the world's dilation, the pawn's
 * own dilation and the camera lag speed. The first test is a table of scripts: each case reloads
 * the world, carries out its steps in order and compares values at its Expect steps. The second
 * calls the service directly to check the notify events and the camera's delta time.
 */
#include "EngineTestFixture.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "Animation/AnimNotifyState.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/SpringArmComponent.h"
#include "Framework/WorldSettings.h"

#include <cmath>
#include <limits>

namespace
{
// Marks a value that is not to be checked. NaN is unequal even to itself, so it has to be tested
// with std::isnan and not with ==.
constexpr float Skip = std::numeric_limits<float>::quiet_NaN();

enum class EOp
{
    Add,        // source, target, smoothing
    AddPlayer,  // source, target, smoothing: the player keeps full speed
    Remove,     // source
    RemovePlayer, // source, bImmediately in Flag
    Destroy,    // source
    Run,        // seconds of real time
    Expect,     // world dilation, pawn dilation, lag speed (NaN: not checked)
};

// One step of a script. Op decides what A, B and C mean, as listed at EOp, so steps are best made
// with the helpers below, which put each value where the switch reads it.
struct FStep
{
    EOp Op;
    int32 Source = 0;
    float A = 0.0f;
    float B = 0.0f;
    float C = Skip;
    bool Flag = false;
};

FStep Add(int32 Source, float Target, float Smoothing) { return {EOp::Add, Source, Target, Smoothing}; }
FStep AddPlayer(int32 Source, float Target, float Smoothing) { return {EOp::AddPlayer, Source, Target, Smoothing}; }
FStep Remove(int32 Source) { return {EOp::Remove, Source}; }
// Aggregate initialisation goes by position, so the unused A, B and C have to be filled in to
// reach Flag.
FStep RemovePlayer(int32 Source, bool bImmediately) { return {EOp::RemovePlayer, Source, 0, 0, Skip, bImmediately}; }
FStep Destroy(int32 Source) { return {EOp::Destroy, Source}; }
FStep Wait(float Seconds) { return {EOp::Run, 0, Seconds}; }
// Pawn and Lag may be left out and then stay unchecked; the world dilation is compared at each
// Expect.
FStep Expect(float World, float Pawn = Skip, float Lag = Skip) { return {EOp::Expect, 0, World, Pawn, Lag}; }

struct FCase
{
    const char* Name;
    std::vector<FStep> Steps;
};

class SlowMotion : public FEngineTest
{
protected:
    // Reloading drops the requests and dilation of the case before. The pawn is new as well, so it
    // needs its spring arm again; the lag speed of 10 is the base for the expected lag values.
    void StartWorld()
    {
        ReloadMap();
        // Lets a request for 0 really stop the world instead of being held at a minimum.
        World()->GetWorldSettings()->MinGlobalTimeDilation = 0.0f;
        Pawn()->AddComponentByClass(USpringArmComponent::StaticClass());
        Pawn()->FindComponentByClass<USpringArmComponent>()->CameraLagSpeed = 10.0f;
    }
    USlowMotionSubsystem* Service() const { return World()->GetSubsystem<USlowMotionSubsystem>(); }
    APawn* Pawn() const { return World()->GetFirstPlayerController()->GetPawn(); }
};
} // namespace

TEST_F(SlowMotion, TheSlowestRequestWinsRemovalReturnsToTheNextAtItsRateAndThePlayerCanKeepFullSpeed)
{
    // Lag is 10 / world: 10 / 0.2 = 50. A compensated pawn gets 1 / world, so 4 at 0.25; at world
    // 0 it is expected to stay at 1. After a removal the rate is the remaining distance over the
    // next request's smoothing: from 0.2 to 0.5 in 0.5 s is 0.6 per second, so 0.25 s gives 0.35.
    // Returning from 0.25 to 1 in 0.1 s passes 0.625 halfway, where the pawn has 1 / 0.625 = 1.6.
    const FCase Cases[] = {
        {"the slowest of two requests wins", {Add(0, 0.5f, 0.5f), Add(1, 0.2f, 0.5f), Wait(1.0f), Expect(0.2f, 1.0f, 50.0f)}},
        {"removing the slowest returns to the next at the next one's rate",
         {Add(0, 0.5f, 0.5f), Add(1, 0.2f, 0.1f), Wait(1.0f), Expect(0.2f), Remove(1), Wait(0.25f), Expect(0.35f), Wait(0.5f), Expect(0.5f)}},
        {"the dilation moves at a constant rate over the smoothing time", {Add(0, 0.5f, 1.0f), Wait(0.5f), Expect(0.75f), Wait(0.5f), Expect(0.5f)}},
        {"a request without smoothing lands on the next tick", {Add(0, 0.3f, 0.0f), Wait(1.0f / 60.0f), Expect(0.3f)}},
        {"adding again from the same source replaces its request",
         {Add(0, 0.2f, 0.1f), Add(0, 0.6f, 0.1f), Wait(1.0f), Expect(0.6f), Remove(0), Wait(1.0f), Expect(1.0f)}},
        // The way back keeps the player compensated: it takes the last chosen request's flag.
        {"the player keeps full speed and other requests wait",
         {AddPlayer(0, 0.25f, 0.1f), Wait(0.5f), Expect(0.25f, 4.0f, 40.0f), Add(1, 0.1f, 0.1f), Wait(0.5f), Expect(0.25f, 4.0f),
          RemovePlayer(0, false), Wait(0.05f), Expect(0.625f, 1.6f), Wait(0.5f), Expect(1.0f, 1.0f, 10.0f)}},
        {"an immediate removal of the player's request is back to normal on the next tick",
         {AddPlayer(0, 0.25f, 0.5f), Wait(1.0f), RemovePlayer(0, true), Wait(1.0f / 60.0f), Expect(1.0f, 1.0f)}},
        {"a removal for a source without a request changes nothing", {Add(0, 0.4f, 0.1f), Remove(1), Wait(1.0f), Expect(0.4f)}},
        // Sound behaviour where the plain design falls short:
        {"a destroyed source no longer holds the world slowed", {Add(0, 0.2f, 0.1f), Wait(0.5f), Destroy(0), Wait(0.5f), Expect(1.0f)}},
        {"a destroyed player-compensating source lets later requests in",
         {AddPlayer(0, 0.5f, 0.1f), Wait(0.5f), Destroy(0), Wait(0.5f), Expect(1.0f, 1.0f), Add(1, 0.3f, 0.1f), Wait(0.5f), Expect(0.3f, 1.0f)}},
        {"a target of 0 stops the world without an infinite or undefined dilation, and it starts again",
         {AddPlayer(0, 0.0f, 0.1f), Wait(0.5f), Expect(0.0f, 1.0f), RemovePlayer(0, false), Wait(0.5f), Expect(1.0f, 1.0f, 10.0f)}},
    };
    for (const FCase& Case : Cases)
    {
        StartWorld();
        // Fetched after StartWorld, because the subsystem belongs to the world that was just
        // loaded.
        USlowMotionSubsystem* Slow = Service();
        ASSERT_NE(Slow, nullptr);
        std::vector<UObject*> Sources;
        // Two sources are enough for the scripts, so a step's Source must be 0 or 1. They are
        // created under the game instance rather than the world.
        for (int32 I = 0; I < 2; ++I)
            Sources.push_back(NewObject<UObject>(GameInstance()));
        for (const FStep& Step : Case.Steps)
        {
            switch (Step.Op)
            {
            case EOp::Add:
                Slow->AddSlowdown(Sources[Step.Source], Step.A, Step.B, FGameplayTag(), false);
                break;
            case EOp::AddPlayer:
                Slow->AddSlowdownCompensatePlayerDilation(Sources[Step.Source], Step.A, Step.B, false);
                break;
            case EOp::Remove:
                Slow->RemoveSlowdown(Sources[Step.Source]);
                break;
            case EOp::RemovePlayer:
                Slow->RemoveSlowdownCompensatePlayerDilation(Sources[Step.Source], Step.Flag);
                break;
            case EOp::Destroy:
                // No removal is requested here: the service has to notice by itself that the
                // source is gone.
                Sources[Step.Source]->MarkAsGarbage();
                break;
            case EOp::Run:
                Loop.TickSeconds(Step.A);
                break;
            case EOp::Expect:
                EXPECT_NEAR(World()->GetWorldSettings()->TimeDilation, Step.A, 1e-4) << Case.Name;
                // The service's own answer has to agree with what it wrote into the world
                // settings.
                EXPECT_NEAR(Slow->GetGlobalTimeDilation(), Step.A, 1e-4) << Case.Name;
                if (!std::isnan(Step.B))
                {
                    // The tolerances for pawn and lag are wider than for the world because
                    // dividing by a small dilation enlarges its error.
                    EXPECT_NEAR(Pawn()->CustomTimeDilation, Step.B, 1e-3) << Case.Name;
                }
                if (!std::isnan(Step.C))
                {
                    EXPECT_NEAR(Pawn()->FindComponentByClass<USpringArmComponent>()->CameraLagSpeed, Step.C, 1e-2) << Case.Name;
                }
                // Checked even where the script skips the values, so a division by a dilation of 0
                // shows up in any case.
                EXPECT_TRUE(std::isfinite(Pawn()->CustomTimeDilation)) << Case.Name;
                EXPECT_TRUE(std::isfinite(Pawn()->FindComponentByClass<USpringArmComponent>()->CameraLagSpeed)) << Case.Name;
                break;
            }
        }
    }
}

TEST_F(SlowMotion, RequestsOfAnimationNotifyStatesAreAnnouncedAndTheCameraCanTakeTheDilationOut)
{
    StartWorld();
    USlowMotionSubsystem* Slow = Service();
    auto* Notify = NewObject<UAnimNotifyState>(GameInstance());
    auto* Other = NewObject<UObject>(GameInstance());
    std::vector<FString> Heard;
    Slow->OnAnimNotifySlowdownAdded.AddLambda([&](FGameplayTag Tag) { Heard.push_back("added"); });
    Slow->OnAnimNotifySlowdownRemoved.AddLambda([&] { Heard.push_back("removed"); });
    // The plain object's add and remove stay silent; a source that is a notify state is announced.
    // Its second removal finds no request left, so "removed" is heard once.
    Slow->AddSlowdown(Other, 0.5f, 0.0f, FGameplayTag(), true);
    Slow->AddSlowdown(Notify, 0.5f, 0.0f, FGameplayTag(), false);
    Slow->RemoveSlowdown(Other);
    Slow->RemoveSlowdown(Notify);
    Slow->RemoveSlowdown(Notify);
    EXPECT_EQ(Heard, (std::vector<FString>{"added", "removed"}));

    Slow->AddSlowdown(Other, 0.5f, 0.0f, FGameplayTag(), false);
    // Without smoothing the request takes effect on the next tick, so this tick is needed before
    // the dilation is 0.5 and the camera's 0.01 s becomes 0.01 / 0.5 = 0.02.
    Loop.Tick();
    EXPECT_FLOAT_EQ(Slow->GetCompensatedCameraDeltaTime(0.01f), 0.02f);
    // The last argument switches the camera compensation off, with effect before any further tick.
    // The same source replaces its request, so one entry remains in the list.
    Slow->AddSlowdown(Other, 0.5f, 0.0f, FGameplayTag(), true);
    EXPECT_TRUE(Slow->GetIgnoreCameraTickCompensation());
    EXPECT_FLOAT_EQ(Slow->GetCompensatedCameraDeltaTime(0.01f), 0.01f);
    ASSERT_EQ(Slow->GetActiveSlowdowns().size(), 1u);
    EXPECT_EQ(Slow->GetActiveSlowdowns()[0].first, Other);
}
