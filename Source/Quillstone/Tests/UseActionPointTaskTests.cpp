// The game's hooks of the action-point use: readiness, the entry montage and its warp, the turn, the tags and
// rotation requests while the point is used, the move onto the slot, the torch and the combat exit.
#include "AI/Legacy/Tasks/BTTask_UseActionPoint.h"
#include "AllocationCounter.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "EngineTestFixture.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationTags.h"
#include "AI/AIController.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/BlackboardData.h"
#include "AI/AITypes.h"
#include "Abilities/GameplayAbility.h"
#include "CommunityController.h"
#include "ActionPointUseDriver.h"
#include "ActorStubDoubles.h"
#include "ActorStubPS.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimSequence.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/HumanoidNPCBase.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Object/SoftObjectPtr.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "OstraAIBoard.h"
#include "Actors/ActionPoint.h"
#include "Actors/ActionSlotComponent.h"
#include "Animation/AnimMontage.h"
#include "PopulationNames.h"
#include "PropSubsystem.h"
#include "Framework/StaticMeshComponent.h"
#include "Traversal/QuillstoneTraversalMontageSet.h"
#include "VantrelAbilityTags.h"
#include "VantrelCombatTags.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// A character that adds nothing but an ability system to the engine's own, so the task's tags and
// pawn placement can be tested without the humanoid's definition, entry montages or motion
// warping. The task is handed it as a plain character and has to find the ability system itself.
class AUseTaskTestCharacter : public ACharacter, public IAbilitySystemInterface
{
    QS_CLASS(AUseTaskTestCharacter, ACharacter)
public:
    // Made as a default subobject in the constructor, so each spawned character owns its ability
    // system from the start and the pointer can be read without a null check in the tests.
    AUseTaskTestCharacter() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};
} // namespace

// The C++ inheritance alone does not tell the reflected class about the interface, so the
// registration names it as well.
QS_IMPLEMENT_CLASS(AUseTaskTestCharacter, "QuillstoneTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })

class UseActionPointTaskTest : public FEngineTest
{
protected:
    // The base comes first because World() is used right after it. The spawn height of 90 is also
    // the start height of the alignments tested below, so the first update does not begin from a
    // place the pawn is not at.
    void SetUp() override
    {
        FEngineTest::SetUp();
        Npc = World()->SpawnActor<AUseTaskTestCharacter>(AUseTaskTestCharacter::StaticClass(), FTransform(FVector(0.0, 0.0, 90.0)));
        Task = NewObject<UBTTask_UseActionPoint>(World());
    }
    AUseTaskTestCharacter* Npc = nullptr;
    UBTTask_UseActionPoint* Task = nullptr;
    // Held by value and default constructed. The test framework makes a new fixture for each test,
    // so no use state carries over from one test to the next.
    FBTUseActionPointMemory Memory;
};

TEST_F(UseActionPointTaskTest, TheNPCWaitsForItsSpawnMontageAndCarriesTheActionPointTagWhileItUsesThePoint)
{
    EXPECT_TRUE(Task->CanUseActionPoint(*Npc));
    // One tag is enough to turn readiness off, and taking it away turns it on again: the answer is
    // worked out at each call and not remembered.
    Npc->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_PlayingSpawnMontage);
    EXPECT_FALSE(Task->CanUseActionPoint(*Npc));
    Npc->AbilitySystem->RemoveLooseGameplayTag(TAG_Character_State_PlayingSpawnMontage);

    // A default alignment stands for a start with no placement to carry out. The action point tag
    // still has to be counted once, whatever the alignment holds.
    FActionPointAlignment Inactive;
    Task->OnActionPointMontageStarted(*Npc, Inactive, false);
    EXPECT_EQ(Npc->AbilitySystem->GetTagCount(TAG_Character_State_ActionPoint), 1);
    // This character has been given no entry montages, so there is no entry to play and the answer
    // is false. Memory is untouched at this point and names no stub component, which
    // ShouldLeaveQuickly must take as no reason to hurry.
    EXPECT_FALSE(Task->PlayEnterAnimation(*Npc, 90.0f, FVector(), 90.0f, false, Memory));
    EXPECT_FALSE(Task->ShouldLeaveQuickly(Memory));
    // Leaving is called twice on purpose. The first call takes the tag count from 1 to 0, and the
    // second must find nothing left to undo, because different ways out of a use may both reach
    // this clean-up.
    Task->OnLeaveActionPoint(*Npc, Memory);
    Task->OnLeaveActionPoint(*Npc, Memory);
    EXPECT_EQ(Npc->AbilitySystem->GetTagCount(TAG_Character_State_ActionPoint), 0);
}

TEST_F(UseActionPointTaskTest, TheAlignmentMovesThePawnOntoItsSlotOverItsDurationOrAtOnceWithoutOne)
{
    FActionPointAlignment Alignment;
    // Alpha is the done part of the move, from 0 to 1. With a duration of 0.2, a step of 0.1 gives
    // 0.1 / 0.2 = 0.5, so X is 0 + 40 * 0.5 = 20, Z is 90 + 10 * 0.5 = 95 and the yaw is 0 + 90 *
    // 0.5 = 45.
    Alignment.Alpha = 0.0;
    Alignment.Duration = 0.2;
    Alignment.StartLocation = FVector(0.0, 0.0, 90.0);
    Alignment.DeltaLocation = FVector(40.0, 0.0, 10.0);
    Alignment.StartYaw = 0.0;
    Alignment.DeltaYaw = 90.0;
    Task->UpdateAlignment(*Npc, Alignment, 0.1f);
    EXPECT_NEAR(Alignment.Alpha, 0.5, 1e-6);
    EXPECT_NEAR(Npc->GetActorLocation().X, 20.0, 1e-6);
    EXPECT_NEAR(Npc->GetActorLocation().Z, 95.0, 1e-6) << "the height moves, counted only in the distance test when included";
    EXPECT_NEAR(Npc->GetActorRotation().Yaw, 45.0, 1e-4);
    // This step alone is worth 0.5 / 0.2 = 2.5, which would bring Alpha to 3 and X to 120. Alpha
    // is held at 1, so the pawn stops exactly on the slot after a long frame.
    Task->UpdateAlignment(*Npc, Alignment, 0.5f);
    EXPECT_DOUBLE_EQ(Alignment.Alpha, 1.0);
    EXPECT_NEAR(Npc->GetActorLocation().X, 40.0, 1e-6);
    Task->UpdateAlignment(*Npc, Alignment, 0.1f);
    EXPECT_NEAR(Npc->GetActorLocation().X, 40.0, 1e-6) << "done";

    // The copy keeps the offset of (40, 0, 10) and the quarter turn. Alpha has to be set back to
    // 0, since the finished alignment it was copied from stands at 1 and would count as done.
    FActionPointAlignment AtOnce = Alignment;
    AtOnce.Alpha = 0.0;
    AtOnce.Duration = 0.0;
    AtOnce.StartLocation = FVector(100.0, 0.0, 90.0);
    AtOnce.bIncludeHeight = true;
    // With a duration of 0 there is nothing to spread over frames, so the start of the montage
    // places the pawn itself, without a call to UpdateAlignment: X is 100 + 40 = 140 and Z is 90 +
    // 10 = 100. The height arrives here with bIncludeHeight set, as it did above without it.
    Task->OnActionPointMontageStarted(*Npc, AtOnce, false);
    EXPECT_DOUBLE_EQ(AtOnce.Alpha, 1.0);
    EXPECT_NEAR(Npc->GetActorLocation().X, 140.0, 1e-6);
    EXPECT_NEAR(Npc->GetActorLocation().Z, 100.0, 1e-6);
}

namespace
{
class UNoEntryNPCDefinition : public UVantrelNPCDefinition
{
    QS_CLASS(UNoEntryNPCDefinition, UVantrelNPCDefinition)
public:
    // Set in the constructor because the test hands over the class and not an object: whatever is
    // built from the class, its default object included, then carries the refusal.
    UNoEntryNPCDefinition() { bUseAnimationOfEnteringToActionPointIfPossible = false; }
};

// A torch ability: active while carried.
class UUseTaskTorchAbility : public UGameplayAbility
{
    QS_CLASS(UUseTaskTorchAbility, UGameplayAbility)
public:
    // The tests give this ability to the NPC but do not name its class to the task, so the
    // traversal tag is what marks it as the torch.
    UUseTaskTorchAbility() { AbilityTags.AddTag(TAG_Traversal_Torch); }
};

// A humanoid whose definition the test chooses.
class AUseTaskHumanoid : public AHumanoidNPCBase
{
    QS_CLASS(AUseTaskHumanoid, AHumanoidNPCBase)
public:
    // Takes a class, not an instance, and may be called after spawning: the entry test switches it
    // between two calls of PlayEnterAnimation on the same NPC and expects the second to obey the
    // new one.
    void UseDefinition(UClass* Definition) { PawnDefinition = Definition; }
};
} // namespace

QS_IMPLEMENT_CLASS(UNoEntryNPCDefinition, "QuillstoneTests")
QS_IMPLEMENT_CLASS(AUseTaskHumanoid, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UUseTaskTorchAbility, "QuillstoneTests")

class UseActionPointHumanoidTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Npc = World()->SpawnActor<AUseTaskHumanoid>(nullptr, FTransform(FVector(0, 0, 100)));
        Controller = World()->SpawnActor<AAIController>();
        Controller->Possess(Npc);
        // With no movement mode the pawn neither falls nor walks. No floor is spawned here, and
        // the exact locations checked later must come from the task's placement alone.
        Npc->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_None);
        // A montage needs an animation instance to play on, and the fixture's pawn is given a bare
        // one instead of an animation blueprint.
        Npc->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Npc->GetMesh()));
        Task = NewObject<UBTTask_UseActionPoint>(World());
        // The cast gives null if the pawn has another movement class. The entry montages and the
        // stack of rotation requests are both reached through this pointer.
        Movement = Cast<UQuillstoneCharacterMovement>(Npc->GetCharacterMovement());
    }

public:
    // Builds a montage in memory: one two-second sequence, in one segment of one slot track,
    // without sections or root motion. The length is set on the sequence, the segment and the
    // montage alike, and the three have to agree. SlotMontage builds on this layout.
    UAnimMontage* MakeMontage(const char* Name)
    {
        auto* Sequence = NewObject<UAnimSequence>(World());
        Sequence->SequenceLength = 2.0f;
        auto* Montage = NewObject<UAnimMontage>(World(), nullptr, FName(Name));
        Montage->SequenceLength = 2.0f;
        Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 2.0f}}});
        return Montage;
    }
    // Entries for [Low, High) of the angle to the point, in order.
    void SetEntryMontages(std::vector<std::tuple<float, float, UAnimMontage*>> Entries)
    {
        auto* Set = NewObject<UQuillstoneTraversalMontageSet>(World());
        for (const auto& [Low, High, Montage] : Entries)
        {
            FQuillstoneTraversalMontage Entry;
            // The lower bound belongs to the range and the upper does not, so ranges of 0 to 45
            // and 45 to 90 would not both claim 45. Where ranges do overlap, the place in the list
            // decides.
            Entry.StateConditions.push_back({EQuillstoneTraversalStateVariable::EnterAngleToAP, FFloatRange{FFloatRangeBound::Inclusive(Low), FFloatRangeBound::Exclusive(High)}});
            Entry.Montage = Montage;
            Set->Montages.push_back(Entry);
        }
        // The new set replaces the former one as a whole, so a test can call this again to narrow
        // the choice.
        Movement->StopAnimationsForAP = Set;
    }
    UAbilitySystemComponent* Abilities() const { return Npc->GetAbilitySystemComponent(); }
    UAnimInstance* Animation() const { return Npc->GetMesh()->GetAnimInstance(); }

    AUseTaskHumanoid* Npc = nullptr;
    AAIController* Controller = nullptr;
    UBTTask_UseActionPoint* Task = nullptr;
    UQuillstoneCharacterMovement* Movement = nullptr;
    FBTUseActionPointMemory Memory;
};

TEST_F(UseActionPointHumanoidTest, TheEntryMontageIsTheFirstWhoseAngleRangeHoldsForTheNormalisedYawDifference)
{
    ASSERT_NE(Movement, nullptr);
    UAnimMontage* Front = MakeMontage("AM_Front");
    UAnimMontage* Left = MakeMontage("AM_Left");
    UAnimMontage* Any = MakeMontage("AM_Any");
    // Front and Left leave a gap from 45 up to 180, and Any covers the full circle. Any comes
    // last, so it answers for the gap without hiding the two narrower entries.
    SetEntryMontages({{0.0f, 45.0f, Front}, {180.0f, 360.0f, Left}, {0.0f, 360.0f, Any}});
    struct FCase
    {
        float DeltaYaw;
        UAnimMontage* Expected;
    };
    // The difference is brought into 0 to 360 before the ranges are tried: -90 becomes 270 and
    // -180 becomes 180, both Left. 45 lies just outside Front and falls through to Any. The tiny
    // values guard the seam: -0.00005 must land just below 360 and choose Left, since a result
    // rounded up to 360 would fit no range at all.
    const FCase Cases[] = {{0.0f, Front}, {0.00005f, Front}, {-0.00005f, Left}, {44.9f, Front}, {45.0f, Any}, {-90.0f, Left}, {-180.0f, Left}, {179.0f, Any}};
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(UBTTask_UseActionPoint::SelectEnterMontage(*Movement, Case.DeltaYaw), Case.Expected) << Case.DeltaYaw;
    }
    // An angle that no entry covers gives null. There is no falling back to the first entry.
    SetEntryMontages({{0.0f, 10.0f, Front}});
    EXPECT_EQ(UBTTask_UseActionPoint::SelectEnterMontage(*Movement, 90.0f), nullptr);
}

// The bundled villager's class gives its movement the bundled entry montages: each villager's own movement
// holds them, and they answer every angle to the point.
TEST_F(UseActionPointHumanoidTest, TheBundledVillagersMovementEntersActionPointsWithTheBundledMontages)
{
    // The villager's class and its montages are loaded by their asset paths, so the registry has
    // to know the content folder before the first load.
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
    UClass* Villager = TSoftClassPtr<AHumanoidNPCBase>(FSoftObjectPath("/Game/Characters/BP_DemoVillager.BP_DemoVillager_C")).LoadSynchronous();
    ASSERT_NE(Villager, nullptr);
    std::vector<UQuillstoneCharacterMovement*> Movements;
    // Two villagers of one class, 500 apart and away from the fixture's NPC. Each must have a
    // movement component of its own, with the entries set on it.
    for (const double X : {0.0, 500.0})
    {
        auto* Pawn = World()->SpawnActor<AHumanoidNPCBase>(Villager, FTransform(FVector(X, 800.0, 100.0)));
        ASSERT_NE(Pawn, nullptr);
        Movements.push_back(Cast<UQuillstoneCharacterMovement>(Pawn->GetCharacterMovement()));
        ASSERT_NE(Movements.back(), nullptr);
        ASSERT_NE(Movements.back()->StopAnimationsForAP, nullptr);
        EXPECT_EQ(Movements.back()->StopAnimationsForAP->GetPathName(), "/Game/Animation/DA_DemoActionPointEntries.DA_DemoActionPointEntries");
        // Ahead, a quarter turn and a backward angle, which normalises to 225. The same montage is
        // expected for all three.
        for (const float DeltaYaw : {0.0f, 90.0f, -135.0f})
        {
            const UAnimMontage* Entry = UBTTask_UseActionPoint::SelectEnterMontage(*Movements.back(), DeltaYaw);
            EXPECT_EQ(Entry ? Entry->GetName() : FString("none"), "AM_DemoStepToAnvil") << DeltaYaw;
        }
    }
    EXPECT_NE(Movements[0], Movements[1]);
    // The native class's movement keeps none.
    EXPECT_EQ(Movement->StopAnimationsForAP, nullptr);
    // The content root belongs to the shared registry and not to this fixture, so it is taken back
    // for the tests that follow.
    FAssetRegistry::Get().ClearContentRoot();
}

TEST_F(UseActionPointHumanoidTest, TheEntryPlaysWarpedToTheEndPointUnlessTheDefinitionForbidsIt)
{
    UAnimMontage* Entry = MakeMontage("AM_Enter");
    SetEntryMontages({{0.0f, 360.0f, Entry}});
    UMotionWarpingComponent* Warping = Npc->FindComponentByClass<UMotionWarpingComponent>();
    ASSERT_NE(Warping, nullptr);

    // The single range covers the full circle, so the choice of montage is not in question here. A
    // successful entry leaves three traces besides its return value: the montage in Memory, a warp
    // target under a fixed name, and a request that keeps the mesh's animation ticking.
    EXPECT_TRUE(Task->PlayEnterAnimation(*Npc, 90.0f, FVector(200, 0, 100), 90.0f, true, Memory));
    EXPECT_EQ(Memory.EnterMontage.Get(), Entry);
    EXPECT_TRUE(Animation()->Montage_IsActive(Entry));
    const FMotionWarpingTarget* Target = Warping->FindWarpTarget("AP_EndPoint");
    ASSERT_NE(Target, nullptr);
    EXPECT_NEAR(Target->Location.X, 200.0, 1e-6);
    EXPECT_NEAR(Target->Rotation.Yaw, 90.0, 1e-3);
    EXPECT_EQ(Npc->GetVisAnimTickRequests().count("ActionPoint"), 1u) << "kept ticking while not rendered";
    EXPECT_FALSE(Task->CanUseActionPoint(*Npc)) << "a montage plays";

    // The first target is removed so that its absence at the end shows that the forbidden call set
    // none. Otherwise the target of the earlier entry would still be found.
    Warping->RemoveWarpTarget("AP_EndPoint");
    Npc->UseDefinition(UNoEntryNPCDefinition::StaticClass());
    // A fresh memory for the same reason: Memory already holds the montage of the entry that was
    // allowed.
    FBTUseActionPointMemory Forbidden;
    EXPECT_FALSE(Task->PlayEnterAnimation(*Npc, 90.0f, FVector(200, 0, 100), 90.0f, false, Forbidden));
    EXPECT_EQ(Warping->FindWarpTarget("AP_EndPoint"), nullptr);
    EXPECT_FALSE(Forbidden.EnterMontage.IsValid());
}

TEST_F(UseActionPointHumanoidTest, EveryWayOutUndoesTheCountsAndBothRotationRequestsOfTheTurnAndTheStart)
{
    auto* Community = World()->SpawnActor<ACommunityController>();
    Community->Possess(Npc);
    // RotateTowardsActionPoint is given no pawn, just the memory, so the controller in it is its
    // way to the NPC and to the focus it sets.
    Memory.Controller = Community;
    Task->RotateTowardsActionPoint(Memory, 90.0f);
    // -1 is the handle of no request. The turn must keep its handle, since that is how its entry
    // is later found among the others on the stack.
    ASSERT_NE(Memory.RotationRequest, -1);
    ASSERT_EQ(Movement->RotationModeStack.size(), 1u);
    EXPECT_EQ(Movement->RotationModeStack[0].RotationMode, EOstraRotationMode::FaceDirection);
    // The NPC stands at the origin and the target yaw is 90, which points along Y, so a focal
    // point 100 ahead has a Y of 100.
    EXPECT_NEAR(Community->GetFocalPoint().Y, 100.0, 1e-6) << "100 ahead at the target yaw";

    Memory.Alignment.Alpha = 0.0;
    Memory.Alignment.Duration = 0.0;
    Memory.Alignment.StartLocation = FVector(0, 0, 100);
    Memory.Alignment.DeltaLocation = FVector(30, 40, 0);
    // The yaw crosses the seam of the half circle: 170 + 20 is 190, which the pawn reports as
    // -170. The location ends at (30, 40, 100).
    Memory.Alignment.StartYaw = 170.0;
    Memory.Alignment.DeltaYaw = 20.0;
    Task->OnActionPointMontageStarted(*Npc, Memory.Alignment, false);
    EXPECT_NEAR(Npc->GetActorLocation().X, 30.0, 1e-6) << "a zero-length placement teleports";
    EXPECT_NEAR(Npc->GetActorRotation().Yaw, -170.0, 1e-3);
    EXPECT_DOUBLE_EQ(Memory.Alignment.Alpha, 1.0);
    // The start makes a rotation request of its own next to the turn's, with its own handle in the
    // alignment. From here two entries lie on the stack, and leaving has to remove both.
    EXPECT_NE(Memory.Alignment.TurnHandle, -1);
    ASSERT_EQ(Movement->RotationModeStack.size(), 2u);
    EXPECT_EQ(Abilities()->GetTagCount(TAG_Character_State_ActionPoint), 1);
    EXPECT_EQ(Abilities()->GetTagCount(TAG_Animation_DisableAdditiveHands), 1);
    // The tracked position must jump along with the teleport, or it would still name the place the
    // pawn has left.
    EXPECT_EQ(Npc->TrackedPosition, Npc->GetActorLocation());

    // One call takes back what two different steps set up: the turn's request and focus, and the
    // start's request and two tag counts. Both handles return to -1, so a later call has no stale
    // handle to remove.
    Task->OnLeaveActionPoint(*Npc, Memory);
    EXPECT_EQ(Community->GetFocusActor(), nullptr);
    EXPECT_EQ(Community->GetFocalPoint(), AIInvalidLocation) << "the turn's focus goes with it";
    EXPECT_EQ(Memory.Alignment.TurnHandle, -1);
    EXPECT_EQ(Memory.RotationRequest, -1);
    EXPECT_TRUE(Movement->RotationModeStack.empty());
    EXPECT_EQ(Abilities()->GetTagCount(TAG_Character_State_ActionPoint), 0);
    EXPECT_EQ(Abilities()->GetTagCount(TAG_Animation_DisableAdditiveHands), 0);
    EXPECT_EQ(Npc->GetVisAnimTickRequests().count("ActionPoint"), 0u);
}

TEST_F(UseActionPointHumanoidTest, ThePlacementStopsForAPawnPushedFarFromItsEndAndAdvancesByDeltaAndPendingTime)
{
    FActionPointAlignment Alignment;
    Alignment.Alpha = 0.0;
    Alignment.Duration = 1.0;
    Alignment.StartLocation = FVector(0, 0, 100);
    Alignment.DeltaLocation = FVector(100, 0, 0);
    // Time still owed is added to the frame's own: 0.15 + 0.1 = 0.25 of a one-second move, so X is
    // 25. It is then set to 0, or the next update would count it again.
    Alignment.PendingTime = 0.15f;
    Task->UpdateAlignment(*Npc, Alignment, 0.1f);
    EXPECT_NEAR(Alignment.Alpha, 0.25, 1e-6);
    EXPECT_FLOAT_EQ(Alignment.PendingTime, 0.0f);
    EXPECT_NEAR(Npc->GetActorLocation().X, 25.0, 1e-6);

    // The placement would end at X = 100, so the pawn is now 200 away from it, twice the length of
    // the whole move. The next update gives up: Alpha goes to 1 without a move, where carrying on
    // would pull the pawn back to X = 35.
    Npc->SetActorLocation(FVector(300, 0, 100));
    Task->UpdateAlignment(*Npc, Alignment, 0.1f);
    EXPECT_DOUBLE_EQ(Alignment.Alpha, 1.0);
    EXPECT_NEAR(Npc->GetActorLocation().X, 300.0, 1e-6) << "plays on where it stands";
}

TEST_F(UseActionPointHumanoidTest, TheTorchFollowsThePointAndComesBackAsTheStubHadIt)
{
    Abilities()->GiveAbility(FGameplayAbilitySpec(UUseTaskTorchAbility::StaticClass()));
    // The stub keeps the lasting record of whether this NPC carries a torch. It has to be attached
    // to the NPC before RestoreTorch is called, because that is where the wish to carry one is
    // read.
    auto* Stub = NewObject<UTestAIStub>(Npc);
    UTestStubComponent::AddTo(*Npc, Stub);
    // An ability that was never given has no spec, and that reads as not active instead of being
    // dereferenced.
    const auto TorchActive = [this] {
        const FGameplayAbilitySpec* Spec = Abilities()->FindAbilitySpecFromClass(UUseTaskTorchAbility::StaticClass());
        return Spec && Spec->IsActive();
    };
    Stub->SetPersistentRecordFlag(EActorStubRecordFlag::TorchLit, true);
    Task->SetUseTorch(*Npc, false);
    EXPECT_FALSE(TorchActive()) << "put away for the point";
    Task->RestoreTorch(*Npc);
    EXPECT_TRUE(TorchActive()) << "a torch carrier carries it again";

    // RestoreTorch goes by the stub's record and not by what was active before the point. Here the
    // torch is lit for the point and must go out afterwards, because the record says the NPC
    // carries none.
    Stub->SetPersistentRecordFlag(EActorStubRecordFlag::TorchLit, false);
    Task->SetUseTorch(*Npc, true);
    EXPECT_TRUE(TorchActive());
    Task->RestoreTorch(*Npc);
    EXPECT_FALSE(TorchActive());
}

TEST_F(UseActionPointHumanoidTest, PuttingTheTorchAwayForAPointAndTakingItBackAllocatesNothingAfterTheFirstRound)
{
    Abilities()->GiveAbility(FGameplayAbilitySpec(UUseTaskTorchAbility::StaticClass()));
    auto* Stub = NewObject<UTestAIStub>(Npc);
    UTestStubComponent::AddTo(*Npc, Stub);
    Stub->SetPersistentRecordFlag(EActorStubRecordFlag::TorchLit, true);
    const auto Round = [this] {
        Task->SetUseTorch(*Npc, false);
        Task->RestoreTorch(*Npc);
        Task->RestoreTorch(*Npc); // already carried
    };
    // The first round runs outside the count: it may make room that later rounds use again.
    Round();

    // The count starts when the scope is made and is read before the closing lookup of the spec,
    // so it covers the three repeated rounds and nothing else.
    const QSAllocationCounter::FScope Scope;
    for (int32 Repeat = 0; Repeat < 3; ++Repeat)
    {
        Round();
    }
    EXPECT_EQ(Scope.ThisThread(), 0u);
    const FGameplayAbilitySpec* Spec = Abilities()->FindAbilitySpecFromClass(UUseTaskTorchAbility::StaticClass());
    EXPECT_TRUE(Spec && Spec->IsActive()) << "carried after each round";
}

TEST_F(UseActionPointHumanoidTest, CombatOnTheAIBoardSendsTheNPCOutAtOnce)
{
    auto* Stub = NewObject<UTestAIStub>(Npc);
    UTestStubComponent::AddTo(*Npc, Stub);
    // Combat is looked up through the memory's stub component, then the stub, then its board. The
    // board is missing at first, which must mean no combat, and a board alone is no reason to
    // leave either.
    Memory.StubComponent = Npc->FindComponentByClass<UActorStubComponent>();
    EXPECT_FALSE(Task->ShouldLeaveQuickly(Memory)) << "no board";
    Stub->Board = NewObject<UOstraAIBoard>(Stub);
    EXPECT_FALSE(Task->ShouldLeaveQuickly(Memory));
    Stub->Board->Combat.bInCombat = true;
    EXPECT_TRUE(Task->ShouldLeaveQuickly(Memory));
}

TEST_F(UseActionPointHumanoidTest, EachTickCopiesTheUseOntoTheAIBoardWithTheAbortModeOnlyFromAnEnumerationKey)
{
    auto* Stub = NewObject<UTestAIStub>(Npc);
    UTestStubComponent::AddTo(*Npc, Stub);
    Stub->Board = NewObject<UOstraAIBoard>(Stub);
    UAnimMontage* Slot = MakeMontage("AM_Slot");
    // Moves the world's clock off zero. At time 0 a tick time that was never written would look
    // the same as a correct one.
    World()->Tick(ELevelTick::LEVELTICK_All, 0.5f);
    struct FCase
    {
        EBlackboardKeyType KeyType;
        int32 AbortMode;
    };
    // Both cases write to the same board, and the enumeration goes first: it leaves a 2 in the
    // record. The 0 expected from the integer key is therefore really written by the second tick
    // and is no untouched default.
    for (const FCase Case : {FCase{EBlackboardKeyType::Enum, 2}, FCase{EBlackboardKeyType::Int, 0}})
    {
        // A tree of its own for each blackboard layout.
        auto* Owner = World()->SpawnActor<AAIController>();
        auto* Tree = Cast<UBehaviorTreeComponent>(Owner->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
        auto* Blackboard = Cast<UBlackboardComponent>(Owner->AddComponentByClass(UBlackboardComponent::StaticClass()));
        auto* Keys = NewObject<UBlackboardData>(World());
        Keys->Keys = {{"APDesiredAbortMode", Case.KeyType}};
        ASSERT_TRUE(Blackboard->InitializeBlackboard(*Keys));
        // The same value is written through the same setter in both cases, so the type of the key
        // is the one thing that differs.
        Blackboard->SetValueAsEnum("APDesiredAbortMode", 2);

        // The tree keeps a task's memory as raw bytes, hence the cast. The fields are filled by
        // hand to look like a use in progress, because TickTask is called directly here and no
        // ExecuteTask has set them up.
        auto& Use = *reinterpret_cast<FBTUseActionPointMemory*>(Tree->GetNodeMemory(*Task));
        Use.StubComponent = Npc->FindComponentByClass<UActorStubComponent>();
        Use.Montage = Slot;
        Use.bAbortRequested = true;
        Use.bWaitingForEnter = 1;
        Task->TickTask(*Tree, Tree->GetNodeMemory(*Task), 0.1f);
        const FOstraAIBoardFragment_DebugAP& Record = Stub->Board->ActionPoint;
        EXPECT_EQ(Record.LastUsedAPMontage.Get(), Slot);
        EXPECT_EQ(Record.AbortMode, Case.AbortMode) << int(Case.KeyType);
        EXPECT_TRUE(Record.bIsAborted);
        EXPECT_TRUE(Record.bIsEnteringAP);
        EXPECT_FLOAT_EQ(Record.LastAPTickTime, float(World()->GetTimeSeconds()));
        EXPECT_GT(Record.LastAPTickTime, 0.0f);
    }
}

// The whole use, run by the behaviour tree frame by frame: a torch carrier turns to a point beside it, uses it and
// leaves one way or another.
class UseActionPointRunTest : public UseActionPointHumanoidTest
{
protected:
    void SetUp() override
    {
        UseActionPointHumanoidTest::SetUp();
        // The tree cleans up a task's memory only while the task lives: the task outlives the world.
        Task = NewObject<UBTTask_UseActionPoint>(GetTransientPackage());
        // A fixed step ties game time to the number of frames and not to the speed of the machine:
        // 2.8 seconds are 28 frames of 0.1.
        Loop.FixedDeltaSeconds = 0.1f;
        Stub = NewObject<UTestAIStub>(Npc);
        Stub->ChangeFrequency = EActionPointChangeFrequency::Never;
        UTestStubComponent::AddTo(*Npc, Stub);
        Stub->Board = NewObject<UOstraAIBoard>(Stub);
        Abilities()->GiveAbility(FGameplayAbilitySpec(UUseTaskTorchAbility::StaticClass()));
        // The record and the ability must both be there before RestoreTorch, which lights the
        // torch from them. The assertion after it matters, because a torch that was never lit
        // would make every later check of putting it away pass for nothing.
        Stub->SetPersistentRecordFlag(EActorStubRecordFlag::TorchLit, true);
        Task->RestoreTorch(*Npc);
        ASSERT_TRUE(TorchActive());

        Community = World()->SpawnActor<ACommunityController>();
        Community->Possess(Npc);
        auto* Keys = NewObject<UBlackboardData>(World());
        // The values that Start writes and the abort mode need a key each. The abort mode has to
        // be an enumeration key, since the task does not take it from an integer one.
        Keys->Keys = {{PopulationNames::TargetCommunityObject, EBlackboardKeyType::Object},
                      {PopulationNames::CurrentCommunityObject, EBlackboardKeyType::Object},
                      {PopulationNames::TargetCommunityObjectReached, EBlackboardKeyType::Bool},
                      {PopulationNames::APSlotIndex, EBlackboardKeyType::Int},
                      {PopulationNames::APDesiredAbortMode, EBlackboardKeyType::Enum},
                      {PopulationNames::ResolvedMoveToLocation, EBlackboardKeyType::Vector},
                      {PopulationNames::ExactMoveToLocation, EBlackboardKeyType::Vector},
                      {PopulationNames::ExactMoveToRotation, EBlackboardKeyType::Float},
                      {PopulationNames::UseTorch, EBlackboardKeyType::Bool}};
        UBlackboardComponent* Made = nullptr;
        ASSERT_TRUE(Community->UseBlackboard(Keys, Made));
        Blackboard = Made;
        Tree = Cast<UBehaviorTreeComponent>(Community->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
        // The observer is registered on the task's class and not on this task object. It writes
        // down the name of each section the task jumps to, in order, so a test can tell one exit
        // from a restarted one.
        Jumps = UBTTask_BaseUseActionPoint::AddSectionJumpObserver(UBTTask_BaseUseActionPoint::FSectionJumpObserver::CreateLambda(
            [this](const FBTUseActionPointMemory&, FAnimMontageInstance& Instance, uint8 Section, float, bool) {
                Sections.push_back(Instance.GetMontage()->GetSectionName(Section).ToString());
                return true;
            }));
    }
    void TearDown() override
    {
        // The observer captured this fixture and the class's list outlives it, so it is removed
        // first, while the fixture still exists.
        UBTTask_BaseUseActionPoint::RemoveSectionJumpObserver(Jumps);
        UseActionPointHumanoidTest::TearDown();
    }

public:
    // A looping montage with its two exits; with root motion (a root that stays put) the NPC is not moved freely.
    UAnimMontage* SlotMontage(bool bRootMotion = true)
    {
        UAnimMontage* Montage = MakeMontage("AM_Use");
        if (bRootMotion)
        {
            // MakeMontage puts its one sequence into the first segment of the first track, so it
            // can be reached again here. Root motion has to be enabled on both the sequence and
            // the montage.
            auto* Sequence = Cast<UAnimSequence>(Montage->SlotAnimTracks[0].AnimSegments[0].AnimReference);
            Sequence->bEnableRootMotion = true;
            // Two equal keys at the origin: the sequence does have a root track to take motion
            // from, but the motion is zero, so it does not carry the NPC off its slot.
            Sequence->BoneTracks.push_back(FBoneAnimTrack{FName("root"), {FVector(), FVector()}, {}});
            Montage->bEnableRootMotionTranslation = true;
        }
        // The two seconds are split into a loop of one second and two exits of half a second each,
        // starting at 1.0 and 1.5.
        for (const auto& [Name, Start] : {std::pair{"Loop_A", 0.0f}, std::pair{"Out", 1.0f}, std::pair{"FastOut", 1.5f}})
        {
            FCompositeSection Section;
            Section.SectionName = FName(Name);
            Section.StartTime = Start;
            // The loop names itself as its successor and repeats until something jumps out of it.
            // The exits name none, so the montage ends when one of them has played.
            Section.NextSectionName = Start == 0.0f ? Section.SectionName : FName();
            Montage->CompositeSections.push_back(Section);
        }
        return Montage;
    }
    // The point's one slot is where the NPC stands, facing a quarter turn to its left; the NPC asks to put its
    // torch away there.
    EBTNodeResult Start(UAnimMontage* Montage) { return Start(*MakePoint(Montage)); }
    AActionPoint* MakePoint(UAnimMontage* Montage)
    {
        // The spawn is deferred so that the slot and its montage are in place before
        // FinishSpawning completes the actor. Kept apart from Start, so that one point can be used
        // again and again.
        auto* Point = World()->SpawnActorDeferred<AActionPoint>(AActionPoint::StaticClass(), FTransform());
        auto* Slot = Cast<UActionSlotComponent>(Point->AddComponentByClass(UActionSlotComponent::StaticClass(), false, FTransform()));
        Slot->AnimMontage = TSoftObjectPtr<UAnimMontage>(Montage);
        Point->FinishSpawning(FTransform());
        return Point;
    }
    EBTNodeResult Start(AActionPoint& Point)
    {
        // The blackboard is filled completely before the task runs, because the task takes the
        // point, the slot and the placement from it. All locations are the NPC's own, so no
        // distance remains to be covered and the yaw of 90 leaves just the turn.
        Blackboard->SetValueAsObject(PopulationNames::TargetCommunityObject, &Point);
        Blackboard->SetValueAsObject(PopulationNames::CurrentCommunityObject, &Point);
        Blackboard->SetValueAsInt(PopulationNames::APSlotIndex, 0);
        Blackboard->SetValueAsVector(PopulationNames::ResolvedMoveToLocation, Npc->GetActorLocation());
        Blackboard->SetValueAsVector(PopulationNames::ExactMoveToLocation, Npc->GetActorLocation());
        Blackboard->SetValueAsFloat(PopulationNames::ExactMoveToRotation, 90.0f);
        Blackboard->SetValueAsBool(PopulationNames::UseTorch, false);
        return Tree->ExecuteTask(*Task);
    }
    void Run(float Seconds) { ActionPointUseDriver::Run(Loop, *Tree, Seconds); }
    void LoopEnd() { ActionPointUseDriver::LoopEnd(*Task, Npc->GetMesh()); }
    // Read anew from the tree at each call and not kept in a member, because the tree owns this
    // memory and not the fixture.
    FBTUseActionPointMemory& Use() { return *reinterpret_cast<FBTUseActionPointMemory*>(Tree->GetNodeMemory(*Task)); }
    bool TorchActive() const
    {
        const FGameplayAbilitySpec* Spec = Abilities()->FindAbilitySpecFromClass(UUseTaskTorchAbility::StaticClass());
        return Spec && Spec->IsActive();
    }
    // What every way out leaves behind: no use state on the NPC, its own torch.
    void ExpectLeft()
    {
        EXPECT_EQ(Abilities()->GetTagCount(TAG_Character_State_ActionPoint), 0);
        EXPECT_EQ(Abilities()->GetTagCount(TAG_Animation_DisableAdditiveHands), 0);
        EXPECT_TRUE(Movement->RotationModeStack.empty());
        EXPECT_EQ(Use().RotationRequest, -1);
        EXPECT_EQ(Use().Alignment.TurnHandle, -1);
        EXPECT_EQ(Community->GetFocalPoint(), AIInvalidLocation);
        EXPECT_TRUE(TorchActive()) << "carried again";
        EXPECT_FALSE(Animation()->IsAnyMontagePlaying());
    }

    UTestAIStub* Stub = nullptr;
    ACommunityController* Community = nullptr;
    UBlackboardComponent* Blackboard = nullptr;
    UBehaviorTreeComponent* Tree = nullptr;
    FDelegateHandle Jumps;
    std::vector<std::string> Sections;
};

TEST_F(UseActionPointRunTest, ABusyNPCCannotStartAndKeepsItsTorch)
{
    struct FCase
    {
        const char* Name;
        std::function<void(UseActionPointRunTest&)> Busy;
    };
    const FCase Cases[] = {
        {"its spawn montage", [](UseActionPointRunTest& T) { T.Abilities()->AddLooseGameplayTag(TAG_Character_State_PlayingSpawnMontage); }},
        {"any montage", [](UseActionPointRunTest& T) { T.Animation()->Montage_Play(T.MakeMontage("AM_Other")); }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Case.Busy(*this);
        UAnimMontage* Montage = SlotMontage();
        // The refusal must come before anything is touched. Start asks for the torch to be put
        // away, yet it is still carried afterwards, and neither a tag nor a rotation request is
        // left behind.
        EXPECT_EQ(Start(Montage), EBTNodeResult::Failed);
        EXPECT_EQ(Tree->GetTaskResult(*Task), EBTNodeResult::Failed);
        EXPECT_FALSE(Animation()->Montage_IsActive(Montage));
        EXPECT_EQ(Abilities()->GetTagCount(TAG_Character_State_ActionPoint), 0);
        EXPECT_TRUE(Movement->RotationModeStack.empty());
        EXPECT_TRUE(TorchActive());
        // Both reasons are cleared after each case, whichever of them it used, so the next case is
        // busy with its own reason alone.
        Abilities()->RemoveLooseGameplayTag(TAG_Character_State_PlayingSpawnMontage);
        Animation()->StopAllMontages(0.0f);
    }
}

TEST_F(UseActionPointRunTest, EveryWayOutUndoesTheUseAndCombatNeverRestartsAnExit)
{
    struct FCase
    {
        const char* Name;
        std::function<void(UseActionPointRunTest&)> Leave;
        std::vector<std::string> Exits;
        EBTNodeResult Result;
        bool bRootMotion = true;
        // Seconds from the start: the turn takes two, the loop's end counts half a second after the montage starts.
        float LeaveAfter = 2.8f;
    };
    // Makes the action for a table row. The mode is captured by value because the inner function
    // outlives this call, and it is set before AbortTask, which acts on it.
    const auto Abort = [](ECommunityActionAbortMode Mode) {
        return [Mode](UseActionPointRunTest& T) {
            T.Community->SetDesiredAbortMode(Mode);
            T.Tree->AbortTask(*T.Task);
        };
    };
    const auto InCombat = [](UseActionPointRunTest& T) { T.Stub->Board->Combat.bInCombat = true; };
    const FCase Cases[] = {
        {"immediate abort", Abort(ECommunityActionAbortMode::Immediate), {}, EBTNodeResult::Aborted},
        {"combat in the loop", InCombat, {"FastOut"}, EBTNodeResult::Succeeded},
        {"combat while Out plays",
         [&](UseActionPointRunTest& T) {
             // Without a target the NPC has no reason to stay, so the end of the loop sends it
             // into Out. Combat then begins while Out is playing, and one recorded jump is
             // expected: a second would mean that FastOut cut the running exit short.
             T.Blackboard->SetValueAsObject(PopulationNames::TargetCommunityObject, nullptr);
             T.LoopEnd();
             InCombat(T);
         },
         {"Out"}, EBTNodeResult::Succeeded},
        {"combat while the abort's FastOut plays",
         [&](UseActionPointRunTest& T) {
             // The abort has already chosen FastOut, so combat must not jump to it again. The
             // result stays Aborted, although leaving for combat alone counts as Succeeded.
             Abort(ECommunityActionAbortMode::JumpToFastOut)(T);
             InCombat(T);
         },
         {"FastOut"}, EBTNodeResult::Aborted},
        {"abort at the loop end",
         [&](UseActionPointRunTest& T) {
             // This mode lets the loop play on: the abort by itself jumps nowhere, and the loop's
             // end then chooses Out.
             Abort(ECommunityActionAbortMode::WaitForLoopEnd)(T);
             T.LoopEnd();
         },
         {"Out"}, EBTNodeResult::Aborted},
        {"another montage takes over", [](UseActionPointRunTest& T) { T.Animation()->Montage_Play(T.MakeMontage("AM_Hit")); }, {}, EBTNodeResult::Failed},
        {"immediate abort during the turn", Abort(ECommunityActionAbortMode::Immediate), {}, EBTNodeResult::Aborted, true, 1.0f},
        {"combat during the turn", InCombat, {"FastOut"}, EBTNodeResult::Succeeded, true, 1.0f},
        {"immediate abort of a free move", Abort(ECommunityActionAbortMode::Immediate), {}, EBTNodeResult::Aborted, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // All cases share one fixture, so whatever an earlier case may have left is reset by hand:
        // the recorded jumps, combat, the pawn's place, its movement mode and the abort mode.
        Sections.clear();
        Stub->Board->Combat.bInCombat = false;
        // Set back where the use found it: the last free move leaves the NPC walking.
        Npc->SetActorLocationAndRotation(FVector(0, 0, 100), FRotator());
        Movement->SetMovementMode(EMovementMode::MOVE_None);
        Community->SetDesiredAbortMode(ECommunityActionAbortMode::WaitForLoopEnd);
        UAnimMontage* Montage = SlotMontage(Case.bRootMotion);
        ASSERT_EQ(Start(Montage), EBTNodeResult::InProgress);
        EXPECT_FALSE(TorchActive()) << "put away for the point";
        EXPECT_EQ(Movement->RotationModeStack.size(), 1u) << "the turn";
        Run(Case.LeaveAfter);
        // Cases that leave after 1.0 second are still in the two-second turn and have no montage
        // to check. At 2.8 the montage has run for about 0.8 seconds: past the half second after
        // which its loop end counts, and still within the first pass of the one-second loop.
        if (Case.LeaveAfter > 2.0f)
        {
            ASSERT_TRUE(Animation()->Montage_IsPlaying(Montage));
            EXPECT_EQ(Movement->RotationModeStack.size(), Case.bRootMotion ? 2u : 1u) << "the turn, and the use's unless it moves freely";
            EXPECT_EQ(Movement->MovementMode == EMovementMode::MOVE_Custom, !Case.bRootMotion);
            EXPECT_EQ(Abilities()->GetTagCount(TAG_Character_State_ActionPoint), 1);
        }

        Case.Leave(*this);
        // Long enough for the half-second exit sections to finish, so the checks see the state
        // after the use and not the exit in progress.
        Run(2.5f);
        EXPECT_EQ(Sections, Case.Exits);
        EXPECT_EQ(Tree->GetTaskResult(*Task), Case.Result);
        ExpectLeft();
        // The free move switches the NPC to a custom movement mode. An abort has to give that back
        // too, or the NPC would stay in it with nothing driving it.
        EXPECT_NE(Movement->MovementMode, EMovementMode::MOVE_Custom);
    }
}

// The demo's smithing montage, with its hammer prop and its loop-end notifies: a use begun, its loop ended by an
// abort and its exit played, again and again, allocates nothing once the first rounds have warmed what it uses.
TEST_F(UseActionPointRunTest, UsingAPointAgainAndAgainAllocatesNothingFromTheThirdRound)
{
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
    auto* Montage = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath("/Game/Animation/AM_DemoSmithing.AM_DemoSmithing")).LoadSynchronous();
    ASSERT_NE(Montage, nullptr);
    // Spawned once, before any counting, and shared by all rounds. A point made per round would
    // count its own spawning as part of the use.
    AActionPoint* Point = MakePoint(Montage);
    UPropSubsystem* Props = World()->GetSubsystem<UPropSubsystem>();
    ASSERT_NE(Props, nullptr);
    // The movement's steps run on workers; on a loaded machine the game thread takes one itself, and a thread's first
    // collision queries make its query room. Made here for this thread, so that the rounds count only the use.
    {
        const FCollisionShape Capsule = FCollisionShape::MakeCapsule(30.0f, 90.0f);
        FHitResult Hit;
        World()->SweepSingleByChannel(Hit, FVector(0, 0, 100), FVector(0, 0, -100), FQuat::Identity(), ECollisionChannel::ECC_Pawn, Capsule);
        std::vector<FOverlapResult> Overlaps;
        World()->OverlapMultiByChannel(Overlaps, FVector(0, 0, 100), FQuat::Identity(), ECollisionChannel::ECC_Pawn, Capsule);
    }
    // Taken before the hammer appears, so that the comparison at the end shows its mesh component
    // was removed from the NPC and not just hidden.
    const size_t OwnMeshes = Npc->GetComponents<UStaticMeshComponent>().size();
    constexpr int32 Rounds = 6;
    // The results go into arrays of fixed size and are checked after the loop, which keeps the
    // test's own checks and messages out of the counted stretch.
    EBTNodeResult Results[Rounds] = {};
    bool bPropShown[Rounds] = {};
    uint64 Allocations[Rounds] = {};
    for (int32 Round = 0; Round < Rounds; ++Round)
    {
        // A new scope for each round, read as the round's last step, so each count stands for one
        // round alone.
        const QSAllocationCounter::FScope Scope;
        // Clearing keeps the vector's capacity, so recording the jumps needs no new memory once an
        // earlier round has made room.
        Sections.clear();
        Npc->SetActorLocationAndRotation(FVector(0, 0, 100), FRotator());
        Movement->SetMovementMode(EMovementMode::MOVE_None);
        Community->SetDesiredAbortMode(ECommunityActionAbortMode::WaitForLoopEnd);
        Start(*Point);
        // The two-second turn is over after this, and the loop has been playing for about 0.4
        // seconds, which is when the hammer should be seen.
        Run(2.4f);
        const std::vector<UPropSubsystem::FPropEntry>* Shown = Props->FindProps(Npc->GetMesh());
        // No entry for the mesh gives null, so the order of the tests matters: the list first,
        // then exactly one prop, then a component that still exists, then its visibility.
        bPropShown[Round] = Shown && Shown->size() == 1 && Shown->front().Component.IsValid() && Shown->front().Component->IsVisible();
        Community->SetDesiredAbortMode(ECommunityActionAbortMode::WaitForLoopEnd);
        Tree->AbortTask(*Task);
        LoopEnd();
        Run(2.5f);
        // A task without a result is recorded as InProgress, which the later check for Aborted
        // rejects.
        Results[Round] = Tree->GetTaskResult(*Task).value_or(EBTNodeResult::InProgress);
        Allocations[Round] = Scope.ThisThread();
    }
    // A use that allocates does so every round. On a loaded machine the game thread may also take a worker's step or
    // chunk for the first time in any round, and that thread's first run of it makes its own room once: one round
    // from the third on may show that, no more.
    int32 RoundsAllocating = 0;
    for (int32 Round = 0; Round < Rounds; ++Round)
    {
        SCOPED_TRACE(Round);
        EXPECT_EQ(Results[Round], EBTNodeResult::Aborted);
        EXPECT_TRUE(bPropShown[Round]) << "the hammer in the hand while the loop plays";
        // Rounds 0 and 1 are warm-up and may allocate freely. Of the four that follow, one may
        // show up to 2 allocations, while a use that allocates by itself would show in all four
        // and fail the limit below.
        if (Round >= 2 && Allocations[Round] > 0)
        {
            ++RoundsAllocating;
            EXPECT_LE(Allocations[Round], 2u) << "more than a thread's one-off room";
        }
    }
    EXPECT_LE(RoundsAllocating, 1) << "allocations recur from the third round";
    // Null and not an empty list is expected: once the last prop is gone, the mesh has no entry
    // left at all.
    EXPECT_EQ(Props->FindProps(Npc->GetMesh()), nullptr) << "the hammer goes with each use";
    EXPECT_EQ(Npc->GetComponents<UStaticMeshComponent>().size(), OwnMeshes);
    ExpectLeft();
    FAssetRegistry::Get().ClearContentRoot();
}
