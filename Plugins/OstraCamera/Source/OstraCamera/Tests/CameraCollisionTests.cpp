// The third-person camera against the world: penetration avoidance with real sphere sweeps on the camera channel,
// the pawn-collision step and the NPC occlusion.
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/PhysicsAsset.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/Skeleton.h"
#include "Camera/OstraCameraSettings.h"
#include "CameraTestScene.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Framework/DebugDraw.h"
#include "Framework/Volume.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

// The tests step the camera one frame at a time through Evaluate and read back the view, the free
// fraction of the camera line and the controller's hidden actors. A character at (0, 0, 100) with
// a zero control rotation puts the pivot at Z 150 and the camera 200 behind it on -X, so expected
// values follow from plain distances along one axis. A test pushes its mode and lets it settle,
// then changes the mode's settings or adds obstacles and evaluates again. The order matters,
// because easing, feeler countdowns and the capsule step all carry state over from the frame
// before.
QS_DEFINE_NATIVE_TAG(TAG_CamTest_InWater, "Traversal.InWater");

// The exploration camera straight behind the pivot, with its own collision settings.
class UCamBehindTPP : public UCamTestTPP
{
    QS_CLASS(UCamBehindTPP, UCamTestTPP)
public:
    // The loop rewrites the entries the base class has already put in the map, so a change between
    // those camera types leaves the offset as it is until a test edits one.
    UCamBehindTPP()
    {
        for (auto& [Type, Offset] : CameraOffsets)
        {
            Offset.TargetOffset = FVector(-200, 0, 0);
        }
        bOverrideCollisionDefaults = true;
        // The ray then starts at the pivot and runs level at Z 150, so a hit distance can be read
        // straight off an obstacle's X.
        ModeCollisionSettings.bUsePivotAsSafeLocation = true;
    }
};

// Runs the combat variant of the penetration step instead of the standard one.
class UCamCombatTPP : public UCamBehindTPP
{
    QS_CLASS(UCamCombatTPP, UCamBehindTPP)
public:
    // Without this flag the standard step would run inside the base UpdateView and the combat step
    // would then work on a view that was already pulled in.
    UCamCombatTPP() { bSkipBasePenetration = true; }
    void UpdateView(float DeltaTime, const FOstraCameraPitchLimits& Limits, bool bTop) override
    {
        // The base call has to come first: it computes the view that the penetration step then
        // moves.
        UCamBehindTPP::UpdateView(DeltaTime, Limits, bTop);
        PreventPenetration(DeltaTime, true);
    }
};

namespace
{
// Captures log text for as long as the object lives. It registers itself on construction and must
// unregister on destruction, or the log would keep a pointer to a dead stack object.
class FLogLines : public FOutputDevice
{
public:
    FLogLines() { FLog::AddOutputDevice(this); }
    ~FLogLines() override { FLog::RemoveOutputDevice(this); }
    void Serialize(std::string_view Message, ELogVerbosity, std::string_view) override { Lines.emplace_back(Message); }
    std::vector<std::string> Lines;
};

class FCameraCollisionTest : public FCameraTest
{
protected:
    void SetUp() override
    {
        FCameraTest::SetUp();
        SpawnCameraCharacter(FVector(0, 0, 100));
        PC()->SetControlRotation(FRotator());
    }
    // Returns the mode after it has settled, so obstacles added afterwards are first met on the
    // next Evaluate. The class parameter lets a subclass of UCamBehindTPP go through the same
    // steps.
    UCamBehindTPP* PushBehind(UClass* Class = UCamBehindTPP::StaticClass())
    {
        auto* Mode = ModeOf<UCamBehindTPP>(Camera->PushCameraMode(Class));
        // The pivot height follows the offset one frame later.
        Evaluate();
        Evaluate();
        return Mode;
    }
    // A wall across the line behind the player at X (its face toward the player at X + 5).
    UBoxComponent* AddWall(double X, UClass* ActorClass = nullptr) { return AddBox(FVector(X, 0, 150), FVector(5, 500, 500), ActorClass); }
};
} // namespace

QS_IMPLEMENT_CLASS(UCamBehindTPP, "OstraCameraTests")
QS_IMPLEMENT_CLASS(UCamCombatTPP, "OstraCameraTests")

TEST_F(FCameraCollisionTest, AWallOnTheMainRaySnapsTheCameraInAndItEasesBackOut)
{
    UCamBehindTPP* Mode = PushBehind();
    EXPECT_THAT(Camera->GetComponentLocation(), IsNearVector(FVector(-200, 0, 150), 1e-3));
    UBoxComponent* Wall = AddWall(-100);
    // One ordinary frame is enough here, because a hit on the main ray is applied at once and not
    // eased over the blend-in time.
    Evaluate();
    // The sphere (14) rests at X -81; the camera keeps 2 more from it: (81 - 2) / 200 of the ray is free.
    const float Blocked = Mode->AimLineToDesiredPosBlockedAlpha;
    EXPECT_NEAR(Blocked, 79.0 / 200.0, 0.01);
    // The tolerance is much tighter than the one on the fraction itself: whatever fraction is
    // published, the camera must stand at exactly that share of the line.
    EXPECT_THAT(Camera->GetComponentLocation(), IsNearVector(FVector(-200.0 * Blocked, 0, 150), 1e-3));

    Wall->GetOwner()->Destroy();
    Evaluate(0.05f);
    // The remaining gap closes by the frame time over the blend-out time: 0.395 + 0.605 × 0.05 /
    // 0.15 is about 0.597.
    EXPECT_NEAR(Mode->AimLineToDesiredPosBlockedAlpha, Blocked + (1.0f - Blocked) * 0.05f / 0.15f, 1e-4);
    // This frame is longer than the whole blend-out time of 0.15, so the fraction must stop at 1
    // and not overshoot.
    Evaluate(0.2f);
    EXPECT_FLOAT_EQ(Mode->AimLineToDesiredPosBlockedAlpha, 1.0f);
}

TEST_F(FCameraCollisionTest, OnlyASecondaryFeelerBlockedPullsInOverTheBlendInTime)
{
    UCamBehindTPP* Mode = PushBehind();
    // Each row is rotation, the two weights, extent, interval and countdown. Extent 0 makes a thin
    // ray and interval 0 sweeps it every frame, so no skipped frame blurs the easing.
    Mode->ModeCollisionSettings.PenetrationAvoidanceFeelers = {{FRotator(), 1, 1, 0.0f, 0, 0}, {FRotator(0, 30, 0), 1, 1, 0.0f, 0, 0}};
    // The two boxes mirror each other, so the sign of the 30 degree yaw does not matter. The side
    // ray meets a near face at X -130, about 150 along its 200, while the main ray passes through
    // the gap between Y -60 and 60.
    AddBox(FVector(-150, 100, 150), FVector(20, 40, 300));
    AddBox(FVector(-150, -100, 150), FVector(20, 40, 300));
    Evaluate(0.05f);
    const float First = Mode->AimLineToDesiredPosBlockedAlpha;
    EXPECT_GT(First, 0.5f);
    EXPECT_LT(First, 1.0f);
    // A second equal step must go further in, which shows that the first value was a point on the
    // way and not the final one.
    Evaluate(0.05f);
    EXPECT_LT(Mode->AimLineToDesiredPosBlockedAlpha, First);

    // Without predictive avoidance only the main ray is swept: nothing blocks it.
    Camera->CameraModeStack.clear();
    // The boxes still stand and the new mode gets the same two feelers, so bDoPredictiveAvoidance
    // is what makes the difference.
    Mode = PushBehind();
    Mode->ModeCollisionSettings.PenetrationAvoidanceFeelers = {{FRotator(), 1, 1, 0.0f, 0, 0}, {FRotator(0, 30, 0), 1, 1, 0.0f, 0, 0}};
    Mode->ModeCollisionSettings.bDoPredictiveAvoidance = false;
    Evaluate(0.05f);
    EXPECT_FLOAT_EQ(Mode->AimLineToDesiredPosBlockedAlpha, 1.0f);
}

TEST_F(FCameraCollisionTest, AFeelerThatHitNothingWaitsItsIntervalBeforeTheNextSweep)
{
    UCamBehindTPP* Mode = PushBehind();
    Mode->ModeCollisionSettings.PenetrationAvoidanceFeelers[0].TraceInterval = 3;
    // This sweep finds the line clear and starts the countdown. The wall has to come after it,
    // since a sweep that hit something would not start the wait.
    Evaluate();
    AddWall(-100);
    // The wall is already there, but the feeler sits out these three frames, so the camera stays
    // where it is. The fourth frame sweeps again and finds it.
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        Evaluate();
        EXPECT_FLOAT_EQ(Mode->AimLineToDesiredPosBlockedAlpha, 1.0f) << Frame;
    }
    Evaluate();
    EXPECT_LT(Mode->AimLineToDesiredPosBlockedAlpha, 0.5f);
}

TEST_F(FCameraCollisionTest, ACameraBlockingVolumeBlocksBehindThePlayerOnly)
{
    UCamBehindTPP* Mode = PushBehind();
    AddWall(-100, ACameraBlockingVolume::StaticClass());
    Evaluate();
    EXPECT_LT(Mode->AimLineToDesiredPosBlockedAlpha, 0.5f);

    // The camera in front of the player, the volume between them.
    Camera->CameraModeStack.clear();
    Mode = PushBehind();
    Mode->CameraOffsets[ECameraType::Default].TargetOffset = FVector(200, 0, 0);
    // The offset is blended when the camera type changes, so after the map entry is edited the
    // type goes away for one frame and back. The one-second frame that follows gives the blend
    // time to finish.
    Camera->SetCameraType(ECameraType::Interior);
    Evaluate();
    Camera->SetCameraType(ECameraType::Default);
    Evaluate(1.0f);
    // The first volume still stands at X -100, but the camera line now runs toward +X and does not
    // reach it.
    UBoxComponent* Volume = AddWall(100, ACameraBlockingVolume::StaticClass());
    Evaluate();
    EXPECT_FLOAT_EQ(Mode->AimLineToDesiredPosBlockedAlpha, 1.0f);
    // A plain wall there blocks.
    Volume->GetOwner()->Destroy();
    // The wall takes the very place of the volume, so the different result comes from the kind of
    // actor and not from the geometry.
    AddWall(100);
    Evaluate();
    EXPECT_LT(Mode->AimLineToDesiredPosBlockedAlpha, 1.0f);
}

TEST_F(FCameraCollisionTest, WithoutFeelersNothingIsSweptAndAShortRayIsFree)
{
    UCamBehindTPP* Mode = PushBehind();
    Mode->ModeCollisionSettings.PenetrationAvoidanceFeelers.clear();
    Mode->ModeCollisionSettings.bUsePivotAsSafeLocation = false;
    AddWall(-100);
    // The step is called directly, outside a frame. With no feelers both variants answer 0, not
    // pushed in, even though a wall crosses the line.
    EXPECT_FLOAT_EQ(Mode->PreventPenetration(Tick, false), 0.0f);
    EXPECT_FLOAT_EQ(Mode->PreventPenetration(Tick, true), 0.0f);
    EXPECT_FLOAT_EQ(Mode->AimLineToDesiredPosBlockedAlpha, 1.0f);

    // The camera at the safe location: a zero-length ray.
    Mode->ModeCollisionSettings.PenetrationAvoidanceFeelers = {{FRotator(), 1, 1, 14.0f, 0, 0}};
    Mode->ModeCollisionSettings.bUsePivotAsSafeLocation = true;
    // A zero offset puts the camera on the pivot, which is also the safe location. No share of a
    // line of length 0 can be computed, so the result has to be a plain 1.
    Mode->CameraOffsets[ECameraType::Default].TargetOffset = FVector();
    Camera->SetCameraType(ECameraType::Interior);
    Mode->CameraOffsets[ECameraType::Interior].TargetOffset = FVector();
    // A blend time of 0 lets the Interior offset apply in full within the single Evaluate below; a
    // running blend would leave some length in the ray.
    Mode->CameraTypeBlendArgs.BlendTime = 0.0f;
    Evaluate();
    EXPECT_FLOAT_EQ(Mode->AimLineToDesiredPosBlockedAlpha, 1.0f);

    // Disabled prevention, or a target without a primitive root, answers fully pushed in.
    Mode->bDisablePenetrationPrevention = true;
    EXPECT_FLOAT_EQ(Mode->PreventPenetration(Tick, false), 1.0f);
}

TEST_F(FCameraCollisionTest, TheSafeLocationMovesBackForACapsuleThatMissesTheWorldAndUpInWater)
{
    UCamBehindTPP* Mode = PushBehind();
    Mode->ModeCollisionSettings.bUsePivotAsSafeLocation = false;
    UCapsuleComponent* Capsule = Character->GetCapsuleComponent();
    Capsule->SetCollisionResponseToChannel(ECollisionChannel::ECC_WorldStatic, ECollisionResponse::ECR_Block);
    Evaluate();
    // Later positions are compared with this one, so the test checks only the shifts and does not
    // depend on where in the capsule the safe point lies.
    const FVector Blocking = Mode->GetLastSafeLocation();
    // A capsule that does not block ECC_WorldStatic may itself stand inside geometry, so the safe
    // point is shifted by Camera.PreventPenetrationOffset, -50 by default, along the trace
    // direction.
    Capsule->SetCollisionResponseToChannel(ECollisionChannel::ECC_WorldStatic, ECollisionResponse::ECR_Ignore);
    Evaluate();
    // The view looks along +X: 50 back is -X.
    EXPECT_THAT(Mode->GetLastSafeLocation() - Blocking, IsNearVector(FVector(-50, 0, 0), 1e-3));

    // The ability component arrives while the mode is already running, so this also covers finding
    // it after activation.
    auto* ASC = Cast<UAbilitySystemComponent>(Character->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
    ASC->AddLooseGameplayTag(TAG_CamTest_InWater.GetTag());
    Evaluate();
    // The lift of 30 in water adds to the shift of 50 and does not replace it.
    EXPECT_THAT(Mode->GetLastSafeLocation() - Blocking, IsNearVector(FVector(-50, 0, 30), 1e-3));
}

TEST_F(FCameraCollisionTest, TheCombatVariantLiftsAPushedInCameraAtMost300PerSecondFaster)
{
    auto* Mode = Cast<UCamCombatTPP>(PushBehind(UCamCombatTPP::StaticClass()));
    AddWall(-100);
    float Previous = Mode->GetPenetrationLift();
    EXPECT_EQ(Previous, 0.0f);
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        Evaluate(0.01f);
        // At 300 per second a frame of 0.01 s adds 3. With a pushed-in share near 0.6 the target
        // is about 24, so the three frames, 9 in all, are still held by the rate limit.
        EXPECT_NEAR(Mode->GetPenetrationLift(), Previous + 3.0f, 1e-4) << Frame;
        Previous = Mode->GetPenetrationLift();
    }
    // The lift settles at 40 × the pushed-in share, the camera 40 above the safe location at most.
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        Evaluate(0.01f);
    }
    const float Pushed = 1.0f - Mode->AimLineToDesiredPosBlockedAlpha;
    EXPECT_NEAR(Mode->GetPenetrationLift(), 40.0f * Pushed, 0.5f);
    EXPECT_LE(Camera->GetComponentLocation().Z, 150.0 + 40.0 + 1e-3);
}

TEST_F(FCameraCollisionTest, PawnCollisionStopsTheCameraAtTheCapsuleInsteadOfPassingThrough)
{
    UCamBehindTPP* Mode = PushBehind();
    Mode->bEnablePawnCollision = true;
    // With penetration avoidance off, a change in the camera's distance can come only from the
    // capsule step.
    Mode->bDisablePenetrationPrevention = true;
    // The step compares the new location with the previous frame's, so the camera needs a frame at
    // rest behind the player before the turn.
    Evaluate();
    EXPECT_THAT(Camera->GetComponentLocation(), IsNearVector(FVector(-200, 0, 150), 1e-3));
    // A half turn in one frame would carry the camera through the player.
    PC()->SetControlRotation(FRotator(0, 180, 0));
    Evaluate();
    // The capsule (34) plus the sphere (20) stop it 54 short of the centre, on the near side.
    EXPECT_THAT(Camera->GetComponentLocation(), IsNearVector(FVector(-54, 0, 150), 1e-3));
    // The control rotation asks for 180, but the view has to face the target from where the camera
    // was stopped, which is still yaw 0.
    EXPECT_NEAR(FRotator::NormalizeAxis(Camera->GetComponentRotation().Yaw), 0.0, 1e-3);
}

TEST_F(FCameraCollisionTest, TheFirstCharacterInFrontOfTheLensIsHiddenForTheFrame)
{
    UCamBehindTPP* Mode = PushBehind();
    Mode->bEnableClippingForPawns = true;
    Mode->bDisablePenetrationPrevention = true;
    // A wall that the camera sees through, then two NPCs.
    AddBox(FVector(-198, 0, 150), FVector(1, 100, 100))->SetCollisionResponseToChannel(ECollisionChannel::ECC_Camera, ECollisionResponse::ECR_Overlap);
    auto* Near = World()->SpawnActor<ACharacter>(ACharacter::StaticClass(), FTransform(FVector(-175, 0, 150)));
    World()->SpawnActor<ACharacter>(ACharacter::StaticClass(), FTransform(FVector(-150, 0, 150)));
    FLogLines Log;
    IConsoleVariable* Debug = FConsoleManager::Get().FindVariable("Camera.NPCOcclusion.Debug");
    Debug->Set("1");
    Evaluate();
    Evaluate();
    // Both NPCs are within reach: a sphere of 30 swept 10 forward from X -200 gets to -160, and
    // the farther capsule begins near -184. Still, only the first one is hidden.
    ASSERT_EQ(PC()->GetCameraHiddenActors().size(), 1u);
    EXPECT_EQ(PC()->GetCameraHiddenActors()[0].Get(), Near);
    // The number is the distance from the camera at (-200, 0, 150) to the character at (0, 0,
    // 100), the root of 200² + 50². The direction is that line normalised: 200 / 206.155 = 0.970
    // and -50 / 206.155 = -0.243.
    const std::string Expected = "HIDE ACTOR FROM OCCLUSION SYSTEM: 206.155281, X=0.970 Y=0.000 Z=-0.243, " + Near->GetName();
    EXPECT_NE(std::find_if(Log.Lines.begin(), Log.Lines.end(), [&](const std::string& Line) { return Line.find(Expected) != std::string::npos; }),
              Log.Lines.end());

    // Switched off, or a target no player controls: nothing is hidden.
    FVector Unused;
    std::vector<const UPrimitiveComponent*> Hidden;
    // The list of hidden actors must also turn into primitives to hide. This is checked before the
    // switch goes off, while an actor is still listed.
    PC()->GatherHiddenPrimitives(Unused, Hidden);
    EXPECT_FALSE(Hidden.empty());
    FConsoleManager::Get().FindVariable("Camera.NPCOcclusion")->Set("0");
    Evaluate();
    EXPECT_TRUE(PC()->GetCameraHiddenActors().empty());
    // Occlusion goes back on first, so the empty list below is due to the missing controller
    // alone.
    FConsoleManager::Get().FindVariable("Camera.NPCOcclusion")->Set("1");
    PC()->UnPossess();
    Evaluate();
    EXPECT_TRUE(PC()->GetCameraHiddenActors().empty());
}

TEST_F(FCameraCollisionTest, TheDebugSwitchDrawsTheOccludersPhysicsBodiesAtItsBones)
{
    UCamBehindTPP* Mode = PushBehind();
    Mode->bEnableClippingForPawns = true;
    Mode->bDisablePenetrationPrevention = true;
    // One pelvis bone 10 above the mesh, with a sphere 5 above the bone.
    auto* Skeleton = NewObject<USkeleton>(World());
    // INDEX_NONE as the parent makes the pelvis the root, so its transform is relative to the mesh
    // component.
    Skeleton->Bones = {{FName("pelvis"), INDEX_NONE, FTransform(FVector(0, 0, 10))}};
    auto* Physics = NewObject<UPhysicsAsset>(World());
    // The body finds its bone by name, so this name must match the one in the skeleton.
    FSkeletalBodySetup Pelvis{FName("pelvis")};
    Pelvis.AggGeom.SphereElems.push_back({FVector(0, 0, 5), 20.0});
    Physics->SkeletalBodySetups = {Pelvis};
    auto* Asset = NewObject<USkeletalMesh>(World());
    Asset->Skeleton = Skeleton;
    Asset->PhysicsAsset = Physics;
    auto* Near = World()->SpawnActor<ACharacter>(ACharacter::StaticClass(), FTransform(FVector(-175, 0, 150)));
    auto* Far = World()->SpawnActor<ACharacter>(ACharacter::StaticClass(), FTransform(FVector(-150, 0, 150)));
    // Both characters share one asset, so a sphere drawn for the wrong one would show up in the
    // count or in the position.
    Near->GetMesh()->SetSkinnedAsset(Asset);
    Far->GetMesh()->SetSkinnedAsset(Asset);
    IConsoleVariable* Debug = FConsoleManager::Get().FindVariable("Camera.NPCOcclusion.Debug");

    Debug->Set("0");
    // Hiding works without the debug switch; only the drawing depends on it.
    Evaluate();
    EXPECT_EQ(PC()->GetCameraHiddenActors().size(), 1u);
    EXPECT_TRUE(GetDebugSpheres(World()).empty());

    // Only the occluder's bodies, not those of the character behind it.
    Debug->Set("1");
    Evaluate();
    const std::vector<FDebugSphere> Spheres = GetDebugSpheres(World());
    // The variable is global, so it is reset before the assertion: a failing ASSERT leaves the
    // function at once and would carry the switch into later tests.
    Debug->Set("0");
    ASSERT_EQ(Spheres.size(), 1u);
    // The bone's 10 and the sphere's 5 add up to 15 above the mesh component. Measuring from the
    // component keeps the mesh's own offset within the character out of the sum.
    EXPECT_THAT(Spheres[0].Center, IsNearVector(Near->GetMesh()->GetComponentLocation() + FVector(0, 0, 15), 1e-6));
    EXPECT_FLOAT_EQ(Spheres[0].Radius, 20.0f);
}
