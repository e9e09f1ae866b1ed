// The paired animation: starting and ending a pair, what it does to both fighters and the target's mesh tick, the
// per-frame alignment to the sync bones, and the camera's way to the camera bone and back.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/Skeleton.h"
#include "CharacterBaseAttributeSet.h"
#include "Characters/Components/SynchronisedAnimationComponent.h"
#include "CombatDoubles.h"
#include "Content/Curves.h"
#include "EngineTestFixture.h"
#include "Framework/CameraComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/Character.h"
#include "Framework/SpringArmComponent.h"
#include "Framework/TimerManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "VantrelCharacterTags.h"

#include <gmock/gmock.h>

namespace
{
// A fighter with what a pair touches: an ability system for the tags, a combat state and the pair
// component. Owner and target are of the same class; which one owns the pair depends solely on
// whose component is told to play.
class ASyncTestCharacter : public ACharacter, public IAbilitySystemInterface
{
    QS_CLASS(ASyncTestCharacter, ACharacter)
public:
    ASyncTestCharacter()
    {
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("CharacterBase"));
        Combat = CreateDefaultSubobject<UTestNPCCombat>("Combat");
        Pair = CreateDefaultSubobject<USynchronisedAnimationComponent>("Pair");
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
    UTestNPCCombat* Combat = nullptr;
    USynchronisedAnimationComponent* Pair = nullptr;
};
} // namespace

// The interface is named to the class registration as well as in the C++ bases, so the reflected
// class carries it too.
QS_IMPLEMENT_CLASS(ASyncTestCharacter, "QuillstoneTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })

namespace
{
class SynchronisedAnimationTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        auto* Skeleton = NewObject<USkeleton>(World());
        // A single root bone with an identity transform, so the socket offsets below are offsets
        // from the mesh itself.
        Skeleton->Bones = {FBoneNode{FName("root"), INDEX_NONE, FTransform()}};
        MeshAsset = NewObject<USkeletalMesh>(World());
        MeshAsset->Skeleton = Skeleton;
        // The first socket is the sync bone that Glued reads, the second the camera bone. The
        // first also has a yaw of 30 degrees, which lets a test see that the target takes over the
        // bone's rotation and not just its place.
        MeshAsset->Sockets = {FMeshSocket{FName("camera_04"), FName("root"), FVector(50, 0, 0), FRotator(0, 30, 0)},
                              FMeshSocket{FName("camera_01"), FName("root"), FVector(0, 0, 170), FRotator()}};
        // The fighters stand apart on two axes, so a snap to the other's bone is a move that
        // cannot be missed.
        Owner = Spawn(FVector(0, 0, 100));
        Target = Spawn(FVector(300, 100, 100));
        OwnerMontage = Montage(2.0f);
        TargetMontage = Montage(2.0f);
    }
    ASyncTestCharacter* Spawn(const FVector& At)
    {
        auto* C = World()->SpawnActor<ASyncTestCharacter>(nullptr, FTransform(FRotator(), At));
        C->GetMesh()->SetSkinnedAsset(MeshAsset);
        C->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(C->GetMesh()));
        // Nothing but the pair moves the fighters.
        C->GetCharacterMovement()->SetComponentTickEnabled(false);
        // The ability system needs its owner and avatar before attributes and tags are used. The
        // maximum health is written first, so the 100 that follows lies within it.
        C->AbilitySystem->InitAbilityActorInfo(C, C);
        C->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100);
        C->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 100);
        return C;
    }
    // Blends out over a quarter second.
    UAnimMontage* Montage(float Length)
    {
        // One segment spans the montage and one section starts at 0, so it plays straight through.
        // Length and blend-out are the two values from which the pair's duration follows.
        auto* Sequence = NewObject<UAnimSequence>(World());
        Sequence->SequenceLength = Length;
        auto* Made = NewObject<UAnimMontage>(World());
        Made->SequenceLength = Length;
        Made->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, Length}}});
        Made->CompositeSections = {FCompositeSection{FName("A"), 0.0f, NAME_None}};
        Made->BlendOut.SetBlendTime(0.25f);
        return Made;
    }
    // The defaults give the plainest pair: no turning, no camera, both fighters snapping and no
    // blend. The montages come from the fields, so a test that needs another length replaces the
    // field before calling. Returns the seconds that Play answers.
    float Play(ASyncTestCharacter* With, ESynchronisedAnimationRotationMode Mode = ESynchronisedAnimationRotationMode::Free, bool bCamera = false,
               bool bSnapTargetOnly = false, bool bLerp = false)
    {
        return Owner->Pair->Play(With, OwnerMontage, TargetMontage, Mode, bCamera, bSnapTargetOnly, bLerp, false);
    }
    static bool Tagged(ASyncTestCharacter* C) { return C->AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_SynchronisedAnimationTarget); }
    // Where the pair puts Moved: the other's sync bone raised by Moved's half height.
    static FVector Glued(const ASyncTestCharacter* Moved, const ASyncTestCharacter* Other)
    {
        // An actor's location is the centre of its capsule, so the half height puts the capsule's
        // bottom on the bone. The bone is read at the time of the call: call this after the other
        // fighter has moved if its new place is meant.
        return Other->GetMesh()->GetSocketTransform(FName("camera_04")).GetLocation() +
               FVector(0, 0, Moved->GetCapsuleComponent()->GetScaledCapsuleHalfHeight());
    }
    // A whole engine tick, so timers, movement and meshes advance together; thirty of them make
    // one second by default.
    void Frame(float Seconds = 1.0f / 30.0f) { Engine()->Tick(Seconds); }

    USkeletalMesh* MeshAsset = nullptr;
    ASyncTestCharacter* Owner = nullptr;
    ASyncTestCharacter* Target = nullptr;
    UAnimMontage* OwnerMontage = nullptr;
    UAnimMontage* TargetMontage = nullptr;
};

TEST_F(SynchronisedAnimationTest, WithoutBothMontagesPlayAnswersZeroAndChangesNothing)
{
    // A facing mode is asked for on purpose: from its place the target would have to turn, so its
    // unchanged rotation shows that Play gave up before touching the fighters.
    EXPECT_EQ(Owner->Pair->Play(Target, nullptr, TargetMontage, ESynchronisedAnimationRotationMode::FacingEachother), 0.0f);
    EXPECT_EQ(Owner->Pair->Play(Target, OwnerMontage, nullptr, ESynchronisedAnimationRotationMode::FacingEachother), 0.0f);
    EXPECT_FALSE(Owner->Pair->IsSynchronising());
    EXPECT_EQ(Owner->Combat->GetCurrentState(), ECombatState::Idle);
    EXPECT_FALSE(Tagged(Target));
    EXPECT_EQ(Target->GetActorRotation(), FRotator());
    EXPECT_EQ(Owner->GetMesh()->GetAnimInstance()->GetActiveInstanceForMontage(OwnerMontage), nullptr);
}

TEST_F(SynchronisedAnimationTest, APairSynchronisesBothFightersUntilTheOwnerMontageIsAboutToBlendOut)
{
    USkeletalMeshComponent* TargetMesh = Target->GetMesh();
    // Interval and group differ from what the pair sets, so both the change and the later return
    // to these values can be seen.
    TargetMesh->SetComponentTickInterval(0.5f);
    TargetMesh->PrimaryComponentTick.TickGroup = ETickingGroup::TG_PostPhysics;

    // 2.0 s of montage less its 0.25 s blend-out and another 0.25 s leaves 1.5 s, so the pair is
    // over before the owner's montage starts to blend out.
    EXPECT_FLOAT_EQ(Play(Target), 2.0f - 0.25f - 0.25f);
    EXPECT_TRUE(Owner->Pair->IsSynchronising());
    EXPECT_EQ(Owner->Combat->GetCurrentState(), ECombatState::Synchronised);
    EXPECT_EQ(Target->Combat->GetCurrentState(), ECombatState::Synchronised);
    EXPECT_TRUE(Tagged(Target));
    EXPECT_FALSE(Tagged(Owner));
    EXPECT_NE(Target->GetMesh()->GetAnimInstance()->GetActiveInstanceForMontage(TargetMontage), nullptr);
    // The target's mesh ticks every frame, in the owner mesh's group, after it.
    const FTickFunction& Tick = TargetMesh->PrimaryComponentTick;
    EXPECT_EQ(Tick.TickInterval, 0.0f);
    EXPECT_EQ(Tick.TickGroup, Owner->GetMesh()->PrimaryComponentTick.TickGroup);
    ASSERT_EQ(Tick.Prerequisites.size(), 1u);
    EXPECT_EQ(Tick.Prerequisites[0].Object.Get(), Owner->GetMesh());

    // 40 frames of 1/30 s are 1.33 s, still short of 1.5 s. The eight that follow bring it to 1.6
    // s.
    for (int32 I = 0; I < 40; ++I)
    {
        Frame(); // 1.33 s
    }
    EXPECT_TRUE(Owner->Pair->IsSynchronising());
    for (int32 I = 0; I < 8; ++I)
    {
        Frame(); // past 1.5 s
    }
    EXPECT_FALSE(Owner->Pair->IsSynchronising());
    EXPECT_EQ(Owner->Combat->GetCurrentState(), ECombatState::Idle);
    EXPECT_EQ(Target->Combat->GetCurrentState(), ECombatState::Idle);
    EXPECT_FALSE(Tagged(Target));
    // Tick refers to the live tick function, so these lines read the values put back at the end.
    // The prerequisite on the owner's mesh must go too, or the two meshes would stay tied
    // together.
    EXPECT_EQ(Tick.TickInterval, 0.5f);
    EXPECT_EQ(Tick.TickGroup, ETickingGroup::TG_PostPhysics);
    EXPECT_TRUE(Tick.Prerequisites.empty());
}

TEST_F(SynchronisedAnimationTest, ASecondPlayEndsTheFirstPairRestoringItsTargetBeforeTheNewOneStarts)
{
    ASyncTestCharacter* Second = Spawn(FVector(-300, 0, 100));
    Play(Target);
    std::vector<FString> Order;
    // Bound after the first Play, so the lists hold just what the second one causes. A fighter
    // passing through some other state would add an "other" entry and fail the match.
    Target->Combat->Events.OnStateChanged.AddLambda([&](ECombatState S) { Order.push_back(S == ECombatState::Idle ? "first leaves" : "first other"); });
    Second->Combat->Events.OnStateChanged.AddLambda([&](ECombatState S) { Order.push_back(S == ECombatState::Synchronised ? "second enters" : "second other"); });
    Play(Second);
    EXPECT_THAT(Order, testing::ElementsAre("first leaves", "second enters"));
    EXPECT_FALSE(Tagged(Target));
    EXPECT_TRUE(Target->GetMesh()->PrimaryComponentTick.Prerequisites.empty());
    EXPECT_TRUE(Tagged(Second));
    // The owner takes part in both pairs: ending the first must not leave it idle once the second
    // has begun.
    EXPECT_EQ(Owner->Combat->GetCurrentState(), ECombatState::Synchronised);
    EXPECT_EQ(Owner->Pair->GetTargetCharacter(), Second);
}

TEST_F(SynchronisedAnimationTest, TheOwnersStateChangeEndsThePairButAKilledTargetKeepsItsMeshTickAndState)
{
    Target->GetMesh()->SetComponentTickInterval(0.5f);
    Play(Target);
    // Marked dead while the pair runs, so it is the ending that has to treat the target
    // differently.
    Target->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_Dead);
    // The pair hears of this through the owner's state event. It ends, but has to leave the new
    // state alone: forcing the owner back to Idle would cancel the hitstun.
    Owner->Combat->SetState(ECombatState::Hitstun);
    EXPECT_FALSE(Owner->Pair->IsSynchronising());
    EXPECT_EQ(Owner->Combat->GetCurrentState(), ECombatState::Hitstun);
    // The tag goes even from a dead target, while its state stays Synchronised and its mesh
    // interval stays 0 instead of returning to 0.5.
    EXPECT_FALSE(Tagged(Target));
    EXPECT_EQ(Target->Combat->GetCurrentState(), ECombatState::Synchronised);
    EXPECT_EQ(Target->GetMesh()->PrimaryComponentTick.TickInterval, 0.0f);
    // Unbound: a later change of the owner's state reaches no pair.
    Owner->Combat->SetState(ECombatState::Idle);
    EXPECT_FALSE(Owner->Pair->IsSynchronising());
}

TEST_F(SynchronisedAnimationTest, APairWithNoTimeLeftEndsOnTheNextTick)
{
    // 0.4 - 0.25 - 0.25 is -0.1, which is answered as 0.
    OwnerMontage = Montage(0.4f);
    EXPECT_EQ(Play(Target), 0.0f);
    // A refused Play answers 0 as well, so the return value cannot tell the two apart; this can.
    // The pair has really begun and needs a tick to end.
    EXPECT_TRUE(Owner->Pair->IsSynchronising());
    Frame();
    EXPECT_FALSE(Owner->Pair->IsSynchronising());
    EXPECT_EQ(Target->Combat->GetCurrentState(), ECombatState::Idle);
}

TEST_F(SynchronisedAnimationTest, RotationModesTurnTheFightersInTheHorizontalPlane)
{
    struct FCase
    {
        ESynchronisedAnimationRotationMode Mode;
        bool bSnapTargetOnly;
        double OwnerYaw;
        double TargetYaw;
    };
    // The target lies at 45 degrees from the owner, above it: only the horizontal direction counts.
    const FCase Cases[] = {
        {ESynchronisedAnimationRotationMode::Free, false, 10.0, 20.0},
        {ESynchronisedAnimationRotationMode::FacingEachother, false, 45.0, -135.0},
        {ESynchronisedAnimationRotationMode::InstigatorBehindTarget, false, 45.0, 45.0},
        {ESynchronisedAnimationRotationMode::InstigatorBehindTarget, true, 10.0, 45.0},
    };
    // The target lies at (100, 100, 300) from the owner, which is a yaw of 45 degrees. Facing
    // turns the owner to 45 and the target to 45 - 180 = -135; standing behind turns both to 45.
    // If only the target snaps, the owner keeps its 10, and Free leaves 10 and 20.
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(int32(Case.Mode));
        // Places and yaws are set again for each row, since the row before may have turned the
        // fighters.
        Owner->SetActorLocationAndRotation(FVector(0, 0, 100), FRotator(0, 10, 0));
        Target->SetActorLocationAndRotation(FVector(100, 100, 400), FRotator(0, 20, 0));
        Owner->Pair->Play(Target, OwnerMontage, TargetMontage, Case.Mode, false, Case.bSnapTargetOnly, false, false);
        // Normalised so that equal directions compare equal, as 225 and -135 degrees do.
        EXPECT_NEAR(FRotator::NormalizeAxis(Owner->GetActorRotation().Yaw), Case.OwnerYaw, 1e-6);
        EXPECT_NEAR(FRotator::NormalizeAxis(Target->GetActorRotation().Yaw), Case.TargetYaw, 1e-6);
        // The target stands 300 higher, so a direction that was not flattened would show here as
        // pitch.
        EXPECT_NEAR(Target->GetActorRotation().Pitch, 0.0, 1e-6);
    }
}

TEST_F(SynchronisedAnimationTest, EachFrameTheTargetFollowsTheOwnersSyncBoneAndTheOwnerTheTargetsUnlessOnlyTheTargetSnaps)
{
    struct FCase
    {
        const char* Name;
        bool bSnapTargetOnly;
        bool bLerp;
        bool bReleased;
    };
    const FCase Cases[] = {
        {"both snap", false, false, false},
        {"only the target snaps", true, false, false},
        {"lerp", true, true, false},
        {"released by the grab", false, false, true},
    };
    // A speed of 15 times a frame of 1/30 s gives a blend of 0.5.
    Owner->Pair->SyncSpeed = FScalableFloat(15.0f); // half the way per 1/30 s frame
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Owner->SetActorLocationAndRotation(FVector(0, 0, 100), FRotator());
        Target->SetActorLocationAndRotation(FVector(300, 100, 100), FRotator());
        Play(Target, ESynchronisedAnimationRotationMode::Free, false, Case.bSnapTargetOnly, Case.bLerp);
        // Set between the start and the frame, so the pair begins as usual and just the alignment
        // is held off.
        Owner->Pair->bTargetReleased = Case.bReleased;
        const FVector OwnerBefore = Owner->GetActorLocation();
        const FVector TargetBefore = Target->GetActorLocation();
        // What the owner's move (when any) leaves for the target to follow.
        const FVector OwnerGoal = Glued(Owner, Target);
        // The owner moves first, to the target's bone, and the target then follows the owner's
        // bone at its new place. That is why the owner's goal is taken before this frame and the
        // target's goal after it.
        Frame();
        if (Case.bReleased)
        {
            EXPECT_EQ(Owner->GetActorLocation(), OwnerBefore);
            EXPECT_EQ(Target->GetActorLocation(), TargetBefore);
            continue;
        }
        EXPECT_TRUE(Owner->GetActorLocation().Equals(Case.bSnapTargetOnly ? OwnerBefore : OwnerGoal, 1e-3)) << Owner->GetActorLocation();
        const FVector TargetGoal = Glued(Target, Owner);
        // At a blend of 0.5 the target ends midway between where it stood and its goal; without
        // the blend it is on the goal after one frame.
        const FVector Expected = Case.bLerp ? (TargetBefore + TargetGoal) * 0.5 : TargetGoal;
        EXPECT_TRUE(Target->GetActorLocation().Equals(Expected, 1e-3)) << Target->GetActorLocation() << " " << Expected;
        // The bone's 30 degrees plus the quarter turn (half of it with the blend).
        EXPECT_NEAR(Target->GetActorRotation().Yaw, Case.bLerp ? 60.0 : 120.0, 1e-3);
    }
}

TEST_F(SynchronisedAnimationTest, TheCameraMovesOntoTheCameraBoneAndBackToTheSpringArmKeepingWhereItWas)
{
    // The usual rig, a camera on a spring arm on the root. The arm is the parent the camera must
    // come back to.
    auto* Arm = Cast<USpringArmComponent>(Owner->AddComponentByClass(USpringArmComponent::StaticClass()));
    Arm->AttachToComponent(Owner->GetRootComponent(), false);
    auto* Camera = Cast<UCameraComponent>(Owner->AddComponentByClass(UCameraComponent::StaticClass()));
    Camera->AttachToComponent(Arm, false);
    auto* Curve = NewObject<UCurveFloat>(World());
    // A straight line from 0 to 1 over one second, so the curve's value equals the time passed.
    Curve->FloatCurve.Keys = {FRichCurveKey{0.0f, 0.0f}, FRichCurveKey{1.0f, 1.0f}};
    Owner->Pair->CameraTransitionCurve = Curve;
    Owner->Pair->BeginPlay(); // takes the curve into its timeline
    int32 Started = 0, Ended = 0;
    Owner->Pair->OnCameraAnimationStarted.AddLambda([&] { ++Started; });
    Owner->Pair->OnCameraAnimationEnded.AddLambda([&] { ++Ended; });

    // Only the target snaps, so the owner, and with it the arm and the camera bone, stays where it
    // is while the camera is measured.
    Owner->Pair->Play(Target, OwnerMontage, TargetMontage, ESynchronisedAnimationRotationMode::Free, true, true, false, false);
    EXPECT_EQ(Camera->GetAttachParent(), Arm) << "the camera waits a tenth of a second";
    // Four frames are 0.133 s, just past the tenth of a second.
    for (int32 I = 0; I < 4; ++I)
    {
        Frame();
    }
    ASSERT_EQ(Camera->GetAttachParent(), Owner->GetMesh());
    EXPECT_EQ(Camera->GetAttachSocketName(), FName("camera_01"));
    EXPECT_EQ(Started, 1);
    // Where the camera stood relative to the bone when it was attached. Being well off zero, it
    // shows that the camera kept its place instead of jumping onto the bone.
    const FVector Start = Owner->Pair->CameraStartLocation;
    EXPECT_FALSE(Start.IsNearlyZero());
    // Called by hand for an exact value. The remaining offset is the start times one less the
    // progress: at 0.25 three quarters are left, at 1 none, which puts the camera on the bone.
    Owner->Pair->ProgressCameraTransition(0.25f);
    EXPECT_TRUE(Camera->GetRelativeLocation().Equals(Start * 0.75, 1e-6));
    Owner->Pair->ProgressCameraTransition(1.0f);
    EXPECT_TRUE(Camera->GetComponentLocation().Equals(Owner->GetMesh()->GetSocketLocation(FName("camera_01")), 1e-6));

    const FVector AtBone = Camera->GetComponentLocation();
    // Stands in for the state event that ends a pair. The camera changes parent at once, but its
    // way back takes the frames that follow.
    Owner->Pair->OnStateChanged(ECombatState::Idle);
    EXPECT_EQ(Camera->GetAttachParent(), Arm);
    EXPECT_TRUE(Camera->GetComponentLocation().Equals(AtBone, 1e-6)) << "the reattachment keeps the world transform";
    EXPECT_EQ(Ended, 1);
    // 40 frames are 1.33 s, more than the one second the curve covers.
    for (int32 I = 0; I < 40; ++I)
    {
        Frame();
    }
    EXPECT_TRUE(Camera->GetComponentLocation().Equals(Arm->GetSocketTransform(NAME_None).GetLocation(), 1e-6)) << "at the arm's end";
}

TEST_F(SynchronisedAnimationTest, EndPlayDuringAPairClearsTheEndTimer)
{
    Play(Target);
    // Makes sure there is a timer to clear, without which the last check would pass for nothing. A
    // timer left running could call into a component that has ended play.
    ASSERT_TRUE(World()->GetTimerManager().IsTimerActive(Owner->Pair->SyncEndTimer));
    Owner->Pair->EndPlay(EEndPlayReason::Destroyed);
    EXPECT_FALSE(World()->GetTimerManager().IsTimerActive(Owner->Pair->SyncEndTimer));
}
} // namespace
