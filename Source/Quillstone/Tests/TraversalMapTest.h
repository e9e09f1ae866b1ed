#pragma once
// The bundled traversal test scene (Content/Maps/TraversalTest) with a player-sized character carrying the
// power components and an ability system. The scene, in world units (the floor's top is z = 0):
//   - Building: x 800..1200, y -400..400, 400 high; its face at x = 800 looks along -X, its roof is at z = 400.
//   - Ledge: x -1200..-800, y -200..200, 300 high.
//   - VaultWall: a waist-high wall, x -10..10, y 1800..2200, 100 high.
//   - Vines: a thin wall tagged "VineMesh", x -100..100, y 980..1020, 200 high.
//   - HelperWall inside the wall-type TraversalHelperVolume, around (0, -1000), 200 high.
//   - HiddenWall inside the NonTraversal volume, around (0, -2000), 200 high.
//   - Cliff: x 2300..2700, y -400..400, 2000 high, its face at x = 2300; the force-end volume ForceEnd covers
//     x 2140..2340, y -300..300, z 200..1000.
//   - Water: a water actor at (-2000, 0, 0) whose deep water starts 90 above a capsule's bottom.
//   - GapNearLedge and GapFarLedge: two blocks 300 high, x -200..200, y 2800..3200 and 3500..3900, a 300 wide gap
//     between them.
//   - Ladder: its foot at (2000, -2500, 0), straight up 500 and facing +X, against LadderWall (x 2010..2110,
//     y -2600..-2400, 500 high).
//   - SqueezeGap: a squeezable gap whose spline runs 400 along +X from (-2500, -2500, 0), between SqueezeWallLeft
//     and SqueezeWallRight (x -2400..-2100, 300 high), which leave it 50 wide (y -2525..-2475).
#include "Abilities/AbilitySystemComponent.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Characters/Components/QSCharacterClawRideComponent.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Core/Tasks.h"
#include "EngineTestFixture.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "TraversalTestMatchers.h"

#include <gmock/gmock.h>

// The shadowstep of the tests: its ranges are set here instead of by the player's attributes.
class UTestShadowstepComponent : public UQSCharacterShadowstepComponent
{
    QS_CLASS(UTestShadowstepComponent, UQSCharacterShadowstepComponent)
public:
    float Horizontal = 3000.0f;
    float Up = 1500.0f;
    float Down = 1500.0f;
    // What the aim step reads, staged by a test after CaptureAimInputs.
    FShadowstepAimCapture& StageAimCapture() { return AimWork.AimCapture; }
    // Publishes a target as the aim search does.
    void StageTarget(const FShadowstepTargetCandidate& Target)
    {
        std::lock_guard Guard(AimLock);
        Published.CurrentTarget = Target;
    }

protected:
    void ReadShadowstepRanges(float& OutHorizontal, float& OutUp, float& OutDown) const override
    {
        OutHorizontal = Horizontal;
        OutUp = Up;
        OutDown = Down;
    }
};

// The claw ride of the tests: its state records published, so a test stages a ride and reads what it became.
class UTestClawRideComponent : public UQSCharacterClawRideComponent
{
    QS_CLASS(UTestClawRideComponent, UQSCharacterClawRideComponent)
public:
    using UQSCharacterClawRideComponent::Availability;
    using UQSCharacterClawRideComponent::bAntiGravPossible;
    using UQSCharacterClawRideComponent::bShouldRide;
    using UQSCharacterClawRideComponent::Feedback;
    using UQSCharacterClawRideComponent::PublishedRideState;
    using UQSCharacterClawRideComponent::State;
    using UQSCharacterClawRideComponent::TransitionStartTransform;
    using UQSCharacterClawRideComponent::Wall;
};

class FTraversalMapTest : public FEngineTest
{
protected:
    FString GetMapUrl() const override { return "/Game/Maps/TraversalTest"; }
    void SetUp() override
    {
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
    }

    // A character standing with its capsule (radius 30, half height 90) centred at the location.
    ACharacter* SpawnPlayer(const FVector& CapsuleCenter)
    {
        ACharacter* Player = World()->SpawnActor<ACharacter>(nullptr, FTransform(CapsuleCenter));
        Player->GetCapsuleComponent()->SetCapsuleSize(30.0f, 90.0f);
        Player->SetActorLocation(CapsuleCenter);
        Abilities = Cast<UAbilitySystemComponent>(Player->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
        Abilities->InitAbilityActorInfo(Player, Player);
        AntiGrav = Cast<UQSCharacterAntiGravComponent>(Player->AddComponentByClass(UQSCharacterAntiGravComponent::StaticClass()));
        ClawRide = Cast<UTestClawRideComponent>(Player->AddComponentByClass(UTestClawRideComponent::StaticClass()));
        Shadowstep = Cast<UTestShadowstepComponent>(Player->AddComponentByClass(UTestShadowstepComponent::StaticClass()));
        return Player;
    }

    // Captures the aim on the game thread with the camera at the location looking at the point.
    void CaptureAim(const FVector& Camera, const FVector& LookAt)
    {
        Shadowstep->CaptureAimInputs();
        Shadowstep->StageAimCapture().CameraLocation = Camera;
        Shadowstep->StageAimCapture().ControlRotation = (LookAt - Camera).Rotation();
    }
    template <typename F>
    static void OnWorker(F&& Work)
    {
        FTasks::Launch(std::forward<F>(Work)).Wait();
    }
    // Captures and runs one aim task on a worker.
    void AimOnce(const FVector& Camera, const FVector& LookAt)
    {
        CaptureAim(Camera, LookAt);
        OnWorker([this] { Shadowstep->RunAimTask(); });
    }
    // Runs the step started by the capture on workers until it publishes.
    void FinishAim()
    {
        OnWorker([this] { Shadowstep->RunAimTask(); });
        for (int32 Run = 0; Run < 32 && Shadowstep->GetAimingState() == EQuillstoneShadowstepAimingState::BusyBreak; ++Run)
        {
            OnWorker([this] { Shadowstep->ResumeAimStep(); });
        }
    }
    void Aim(const FVector& Camera, const FVector& LookAt)
    {
        CaptureAim(Camera, LookAt);
        FinishAim();
    }

    UAbilitySystemComponent* Abilities = nullptr;
    UQSCharacterAntiGravComponent* AntiGrav = nullptr;
    UTestClawRideComponent* ClawRide = nullptr;
    UTestShadowstepComponent* Shadowstep = nullptr;
};
