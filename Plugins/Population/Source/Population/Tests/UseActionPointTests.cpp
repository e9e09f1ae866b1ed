// Using an action point: the use task on montages built here (loop ends, exits, aborts, the time at a point), the
// props it spawns and the tags it adds, the use without a slot and the refusals of its start.
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/BlackboardData.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "ActorStubComponent.h"
#include "ActionPointUseDriver.h"
#include "ActorStubDoubles.h"
#include "ActorStubPS.h"
#include "Actors/ActionPoint.h"
#include "Actors/ActionSlotComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "BehaviorTree/BTTask_BaseUseActionPoint.h"
#include "CommunityController.h"
#include "CommunityTestFixture.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"
#include "PopulationSettings.h"
#include "PopulationTags.h"
#include "PopulationVisibilityInterface.h"
#include "PropAnimNotify.h"
#include "PropSubsystem.h"

#include <gmock/gmock.h>

#include <functional>
#include <optional>
#include <vector>

namespace
{
namespace Keys = CommunityBlackboardKeys;

// The pawn for these tests. Its ability system lets a test count the tags a use adds, and bSeen
// sets what the task hears about visibility, which decides whether an abort may take its time.
class AUseTestCharacter : public ACharacter, public IAbilitySystemInterface, public IPopulationVisibilityInterface
{
    QS_CLASS(AUseTestCharacter, ACharacter)
public:
    AUseTestCharacter() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    void SetPopulationVisibility(uint8) override {}
    bool GetPopulationVisibility() const override { return bSeen; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
    bool bSeen = true;
};

// Takes or refuses every request for a new object, and counts them.
class UUseTestStubComponent : public UActorStubComponent
{
    QS_CLASS(UUseTestStubComponent, UActorStubComponent)
public:
    // Counts before answering, so refused requests show up in Requests too. That is how a test
    // sees the task ask again after a refusal.
    bool RequestNewCommunityObject(ECommunityObjectType) override
    {
        ++Requests;
        return bTake;
    }
    int32 Requests = 0;
    bool bTake = true;
};

// Replaces the task's hooks with recorders, so a test can tell whether a start went by way of a
// turn, a step-in or neither. The rest of the use runs through the base class.
class UTestUseTask : public UBTTask_BaseUseActionPoint
{
    QS_CLASS(UTestUseTask, UBTTask_BaseUseActionPoint)
public:
    bool ShouldLeaveQuickly(FBTUseActionPointMemory&) override { return bLeaveQuickly; }
    void OnLeaveActionPoint(ACharacter&, FBTUseActionPointMemory&) override { ++Leaves; }
    // Records the step-in it was asked for and plays Entry; without one the use starts at once.
    bool PlayEnterAnimation(ACharacter& Character, float, const FVector&, float DeltaYaw, bool, FBTUseActionPointMemory& Memory) override
    {
        EnterDeltaYaws.push_back(DeltaYaw);
        if (!Entry)
        {
            return false;
        }
        // The entry is started here and also noted in the memory, which ties it to the use: the
        // entry test expects it to stop however the use ends. Returning true means the use has to
        // wait for it.
        Character.GetMesh()->GetAnimInstance()->Montage_Play(Entry, 1.0f, EMontagePlayReturnType::MontageLength, 0.0f, true);
        Memory.EnterMontage = Entry;
        return true;
    }
    // Counts the call without turning the pawn.
    void RotateTowardsActionPoint(FBTUseActionPointMemory&, float) override { ++Turns; }
    bool bLeaveQuickly = false;
    int32 Leaves = 0;
    int32 Turns = 0;
    std::vector<float> EnterDeltaYaws;
    UAnimMontage* Entry = nullptr;
};

struct FJump
{
    std::string Section;
    bool bRestart = false;
    // Lets whole vectors of jumps be compared in one check, restart flag included.
    bool operator==(const FJump&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// FJump; elsewhere a failed comparison would print raw bytes.
void PrintTo(const FJump& Jump, std::ostream* Out) { *Out << Jump.Section << (Jump.bRestart ? " (restart)" : ""); }
} // namespace

// The interfaces are registered along with the class so that the type system can find them on the
// pawn. C is a generic parameter, which is why the calls need the template keyword.
QS_IMPLEMENT_CLASS(AUseTestCharacter, "PopulationTests", [](auto& C) {
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<IPopulationVisibilityInterface>();
})
QS_IMPLEMENT_CLASS(UUseTestStubComponent, "PopulationTests")
QS_IMPLEMENT_CLASS(UTestUseTask, "PopulationTests")

class FUseActionPointTest : public FCommunityWorldTest
{
protected:
    void SetUp() override
    {
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Plugins/Population/Source/Population/Tests/Content");
        FCommunityWorldTest::SetUp();
        // Each frame lasts 0.1 s, so the times passed to Run below translate into whole frames.
        Loop.FixedDeltaSeconds = 0.1f;
        Pawn = World()->SpawnActor<AUseTestCharacter>(AUseTestCharacter::StaticClass(), FTransform(FVector(0.0, 0.0, 90.0)));
        // A half height of 90 on a pawn at z 90 puts its feet at z 0, the height at which Assign
        // places its points.
        Pawn->GetCapsuleComponent()->SetCapsuleSize(30.0f, 90.0f);
        Anim = NewObject<UAnimInstance>(Pawn->GetMesh());
        Pawn->GetMesh()->SetAnimInstance(Anim);
        StubComponent = Cast<UUseTestStubComponent>(Pawn->AddComponentByClass(UUseTestStubComponent::StaticClass()));
        Stub = NewObject<UTestActorStub>(World());
        // With this setting and a point whose time limit stays at -1, the task makes no request
        // for another object. Tests that want one set TimeLimit.
        Stub->ChangeFrequency = EActionPointChangeFrequency::Never;
        StubComponent->SetStub(Stub);
        Stub->OnPawnAssigned(Pawn);
        Controller = World()->SpawnActor<ACommunityController>(ACommunityController::StaticClass(), FTransform());
        Controller->Possess(Pawn);
        auto* Asset = NewObject<UBlackboardData>(World());
        // The keys the use reads and writes. They have to be in the asset before UseBlackboard
        // builds the component from it.
        for (const auto& [Name, Type] : std::initializer_list<std::pair<FName, EBlackboardKeyType>>{
                 {Keys::TargetCommunityObject, EBlackboardKeyType::Object}, {Keys::CurrentCommunityObject, EBlackboardKeyType::Object},
                 {Keys::TargetCommunityObjectReached, EBlackboardKeyType::Bool}, {Keys::APSlotIndex, EBlackboardKeyType::Int},
                 {Keys::APStartAtRandomTime, EBlackboardKeyType::Bool}, {Keys::APDesiredAbortMode, EBlackboardKeyType::Enum},
                 {Keys::ResolvedMoveToLocation, EBlackboardKeyType::Vector}, {Keys::ExactMoveToLocation, EBlackboardKeyType::Vector},
                 {Keys::ExactMoveToRotation, EBlackboardKeyType::Float}, {Keys::UseAnyLocation, EBlackboardKeyType::Bool}})
        {
            FBlackboardEntry Entry;
            Entry.EntryName = Name;
            Entry.KeyType = Type;
            Asset->Keys.push_back(Entry);
        }
        UBlackboardComponent* Made = nullptr;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // null Board.
        ASSERT_TRUE(Controller->UseBlackboard(Asset, Made));
        Board = Made;
        Tree = Cast<UBehaviorTreeComponent>(Controller->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
        Task = NewObject<UTestUseTask>(GetTransientPackage());
        // This is the tag a use adds when its point blocks abilities, so the tests can count it on
        // the pawn.
        ChangeDefaults<UPopulationSettings>()->BlockAbilitiesTagsWhenUsingThisAp.AddTag(TAG_OstraCrowd_Modifiers_Threat);
        // The observer is registered on the task class, not on this one task object. Its lambda
        // captures the fixture, so TearDown must remove it before the fixture goes away.
        JumpObserver = UBTTask_BaseUseActionPoint::AddSectionJumpObserver(UBTTask_BaseUseActionPoint::FSectionJumpObserver::CreateLambda(
            [this](const FBTUseActionPointMemory&, FAnimMontageInstance& Instance, uint8 Section, float, bool bRestart) {
                Jumps.push_back({Instance.GetMontage()->GetSectionName(Section).ToString(), bRestart});
                return true;
            }));
    }
    void TearDown() override
    {
        UBTTask_BaseUseActionPoint::RemoveSectionJumpObserver(JumpObserver);
        FCommunityWorldTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
    }

public:
    // Sections by name and start; loop sections repeat until the task jumps. A mug prop spans the first second.
    UAnimMontage* MakeMontage(std::initializer_list<std::pair<const char*, float>> Sections, float Length, bool bWithProp = true)
    {
        auto* Sequence = NewObject<UAnimSequence>(World());
        Sequence->SequenceLength = Length;
        auto* Montage = NewObject<UAnimMontage>(World());
        Montage->SequenceLength = Length;
        Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, Length}}});
        // Sections keep the order of the list, and their indices follow from it: for WorkMontage,
        // loops 0 and 1, then Out at 2 and FastOut at 3.
        for (const auto& [Name, Start] : Sections)
        {
            FCompositeSection Section;
            Section.SectionName = FName(Name);
            Section.StartTime = Start;
            if (QS::StartsWith(Name, "Loop", true))
            {
                // A section that names itself as the next one repeats until something jumps out of
                // it. The others get no successor here.
                Section.NextSectionName = Section.SectionName;
            }
            Montage->CompositeSections.push_back(Section);
        }
        if (bWithProp)
        {
            // Every montage with a prop gets a notify of its own, and Mug refers to the one made
            // last.
            Mug = NewObject<UPropAnimNotify>(World());
            Mug->Mesh = FSoftObjectPath("/Game/Props/SM_Mug");
            Mug->Socket = FName("hand_r");
            FAnimNotifyEvent Event;
            Event.TriggerTime = 0.0f;
            // Capped at the montage length, so a montage of less than a second has no state
            // reaching past its end.
            Event.Duration = std::min(Length, 1.0f);
            Event.NotifyStateClass = Mug;
            Montage->Notifies.push_back(Event);
        }
        return Montage;
    }
    // Loop_A runs from 0 to 1 s, Loop_B from 1 to 2 s, and Out and FastOut take half a second
    // each. The waiting times in the tests are chosen to fit these lengths.
    UAnimMontage* WorkMontage() { return MakeMontage({{"Loop_A", 0.0f}, {"Loop_B", 1.0f}, {"Out", 2.0f}, {"FastOut", 2.5f}}, 3.0f); }

    // A point whose one slot (without a montage: none) stands where the pawn does; the pawn is there already.
    AActionPoint* Assign(UAnimMontage* Montage, int32 Slots = 1)
    {
        // Spawning is deferred so that the slots and the blocking flags are in place before
        // FinishSpawning.
        auto* Point = World()->SpawnActorDeferred<AActionPoint>(AActionPoint::StaticClass(), FTransform(FVector(0.0, 0.0, 0.0)));
        for (int32 Index = 0; Index < Slots; ++Index)
        {
            auto* Slot = Cast<UActionSlotComponent>(Point->AddComponentByClass(UActionSlotComponent::StaticClass(), false, FTransform()));
            Slot->AnimMontage = TSoftObjectPtr<UAnimMontage>(Montage);
        }
        Point->bBlockOneLinersWhenUsingThisAp = true;
        Point->bBlockUsingAbilitiesWhenUsingThisAp = true;
        Point->FinishSpawning(FTransform());
        // Target and current object have to be the same point for a use to start; one of the
        // refusal cases clears the second to show it.
        Board->SetValueAsObject(Keys::TargetCommunityObject, Point);
        Board->SetValueAsObject(Keys::CurrentCommunityObject, Point);
        // A point without slots is marked by index -1. On a point that has slots, the same value
        // makes the start fail.
        Board->SetValueAsInt(Keys::APSlotIndex, Slots > 0 ? 0 : -1);
        // The stand location is copied from where the pawn is now. A test that wants the pawn away
        // from its point therefore moves it after calling Assign, not before.
        Board->SetValueAsVector(Keys::ResolvedMoveToLocation, Pawn->GetActorLocation());
        Board->SetValueAsVector(Keys::ExactMoveToLocation, Pawn->GetActorLocation());
        Board->SetValueAsFloat(Keys::ExactMoveToRotation, 0.0f);
        return Point;
    }
    // Uses a point whose slot faces Yaw.
    EBTNodeResult StartFacing(UAnimMontage* Montage, float Yaw)
    {
        Assign(Montage);
        // Set after Assign, which resets the rotation to 0.
        Board->SetValueAsFloat(Keys::ExactMoveToRotation, Yaw);
        return Tree->ExecuteTask(*Task);
    }
    EBTNodeResult Abort(ECommunityActionAbortMode Mode)
    {
        // The mode has to be set once the use is running, because starting a use resets it to
        // WaitForLoopEnd.
        Controller->SetDesiredAbortMode(Mode);
        return Tree->AbortTask(*Task);
    }
    // The tree stores node memory as raw bytes, so the cast is right only for a task derived from
    // UBTTask_BaseUseActionPoint, as this one is.
    FBTUseActionPointMemory& Memory() { return *reinterpret_cast<FBTUseActionPointMemory*>(Tree->GetNodeMemory(*Task)); }
    void Run(float Seconds) { ActionPointUseDriver::Run(Loop, *Tree, Seconds); }
    void LoopEnd() { ActionPointUseDriver::LoopEnd(*Task, Pawn->GetMesh()); }
    size_t NumProps() const
    {
        const auto* Props = World()->GetSubsystem<UPropSubsystem>()->FindProps(Pawn->GetMesh());
        // FindProps answers null when the character has no props, and that counts as zero.
        return Props ? Props->size() : 0;
    }
    int32 TagCount(FGameplayTag Tag) const { return Pawn->AbilitySystem->GetTagCount(Tag); }
    // Holds no value while the task is still running, which the tests use to tell a pending end
    // from a finished one.
    std::optional<EBTNodeResult> Result() const { return Tree->GetTaskResult(*Task); }
    static bool IsAbortPending(int64 UseId)
    {
        const auto& Pending = UBTTask_BaseUseActionPoint::GetPendingAbortUseIds();
        return std::find(Pending.begin(), Pending.end(), UseId) != Pending.end();
    }

    AUseTestCharacter* Pawn = nullptr;
    UAnimInstance* Anim = nullptr;
    UUseTestStubComponent* StubComponent = nullptr;
    UTestActorStub* Stub = nullptr;
    ACommunityController* Controller = nullptr;
    UBlackboardComponent* Board = nullptr;
    UBehaviorTreeComponent* Tree = nullptr;
    UTestUseTask* Task = nullptr;
    UPropAnimNotify* Mug = nullptr;
    FDelegateHandle JumpObserver;
    std::vector<FJump> Jumps;
};

TEST_F(FUseActionPointTest, AUsePlaysTheSlotMontageWithItsPropsAndTagsAndLeavesThroughOutWhenItsTimeIsUp)
{
    UAnimMontage* Montage = WorkMontage();
    AActionPoint* Point = Assign(Montage);
    // The limit lies between two frames of 0.1 s, so rounding in the summed time cannot shift the
    // request to a neighbouring frame.
    Point->TimeLimit = 1.45f;
    // Read before the start: the use is expected to take exactly this id and to advance the
    // counter by one.
    const int64 UseId = UBTTask_BaseUseActionPoint::PeekNextUseId();

    ASSERT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
    EXPECT_EQ(Memory().UseId, UseId);
    EXPECT_EQ(UBTTask_BaseUseActionPoint::PeekNextUseId(), UseId + 1);
    EXPECT_TRUE(Anim->Montage_IsPlaying(Montage));
    EXPECT_EQ(Memory().LoopSections, (std::vector<uint8>{0, 1}));
    EXPECT_EQ(Memory().OutSection, 2);
    EXPECT_EQ(Memory().FastOutSection, 3);
    EXPECT_TRUE(Board->GetValueAsBool(Keys::TargetCommunityObjectReached));
    EXPECT_EQ(Controller->GetDesiredAbortMode(), ECommunityActionAbortMode::WaitForLoopEnd);
    // No frame has run yet, so the prop comes from the start of the use and its mesh can load
    // before the montage wants to show it.
    EXPECT_EQ(NumProps(), 1u) << "spawned before the montage shows it";
    EXPECT_EQ(TagCount(TAG_Character_State_OneLinersBlocked), 1);
    EXPECT_EQ(TagCount(TAG_OstraCrowd_Modifiers_Threat), 1);
    EXPECT_TRUE(Stub->Flags.Has(EActorStubRecordFlag::ActionPointUseStarted));

    Run(1.0f);
    EXPECT_EQ(StubComponent->Requests, 0) << "inside the time limit";
    EXPECT_TRUE(Jumps.empty());
    // This brings the time to 1.5 s, past 1.45 s. The stub takes the single request, and the task
    // jumps to Out at once without waiting for a loop end.
    Run(0.5f);
    EXPECT_EQ(StubComponent->Requests, 1);
    EXPECT_EQ(Jumps, (std::vector<FJump>{{"Out", false}}));
    EXPECT_TRUE(Memory().bLeaving);
    // Out lasts from 2.0 to 2.5 s of the montage, so another second is enough to play it through
    // and finish.
    Run(1.0f);

    EXPECT_EQ(Result(), EBTNodeResult::Succeeded);
    EXPECT_FALSE(Anim->Montage_IsActive(Montage));
    EXPECT_EQ(NumProps(), 0u);
    EXPECT_EQ(TagCount(TAG_Character_State_OneLinersBlocked), 0);
    EXPECT_EQ(TagCount(TAG_OstraCrowd_Modifiers_Threat), 0);
    EXPECT_EQ(Board->GetValueAsObject(Keys::CurrentCommunityObject), nullptr);
    EXPECT_FALSE(Board->GetValueAsBool(Keys::TargetCommunityObjectReached));
    EXPECT_FALSE(Stub->Flags.Has(EActorStubRecordFlag::ActionPointUseStarted));
    EXPECT_EQ(Task->Leaves, 1);
    // The id is cleared when the use finishes, so a later event finds no use to end a second time.
    EXPECT_EQ(Memory().UseId, 0) << "finished once";
}

TEST_F(FUseActionPointTest, LoopEndsCloserThanHalfASecondCountOnceAndEveryLoopPlaysOnceBeforeAnyRepeats)
{
    Assign(MakeMontage({{"Loop_A", 0.0f}, {"Loop_B", 1.0f}, {"Loop_C", 2.0f}, {"Out", 3.0f}}, 4.0f));
    ASSERT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
    Run(0.5f);
    LoopEnd();
    Run(0.3f);
    LoopEnd();
    ASSERT_EQ(Jumps.size(), 1u) << "the second came 0.3 s after the first";
    // No time has passed since the ignored loop end, so this one is dropped as well.
    LoopEnd();
    EXPECT_EQ(Jumps.size(), 1u);
    // Each pass waits half a second before its loop end, so both count and bring the total to
    // three jumps.
    for (int32 Pass = 0; Pass < 2; ++Pass)
    {
        Run(0.5f);
        LoopEnd();
    }
    ASSERT_EQ(Jumps.size(), 3u);
    std::vector<std::string> Played;
    for (const FJump& Jump : Jumps)
    {
        // Names keep the first spelling the process saw.
        Played.push_back(QS::ToLower(Jump.Section));
        EXPECT_FALSE(Jump.bRestart);
    }
    // Three accepted loop ends name three different loops. The order is not fixed, so the check
    // leaves it open.
    EXPECT_THAT(Played, ::testing::UnorderedElementsAre("loop_a", "loop_b", "loop_c"));

    // Other notifies, and loop ends of another mesh, change nothing.
    Run(0.5f);
    FBranchingPointNotifyPayload Payload;
    Payload.SkelMeshComponent = Pawn->GetMesh();
    // The mesh is right here but the name is not; the call below has it the other way round. Each
    // condition is thus tested by itself.
    Task->OnNotify(FName("Footstep"), Payload);
    auto* Other = World()->SpawnActor<ACharacter>();
    Other->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Other->GetMesh()));
    Payload.SkelMeshComponent = Other->GetMesh();
    Task->OnNotify(FName("LoopEnd"), Payload);
    EXPECT_EQ(Jumps.size(), 3u);
}

TEST_F(FUseActionPointTest, EachAbortModeLeavesItsOwnWay)
{
    struct FCase
    {
        const char* Name;
        ECommunityActionAbortMode Mode;
        bool bFastOut;
        bool bSeen;
        EBTNodeResult Answer;
        // Jumps expected directly after the abort, before any frame runs. A fast out jumps at that
        // moment, while waiting for the loop end does not.
        std::vector<FJump> JumpsAtAbort;
    };
    const FCase Cases[] = {
        {"wait for the loop end", ECommunityActionAbortMode::WaitForLoopEnd, true, true, EBTNodeResult::InProgress, {}},
        {"fast out", ECommunityActionAbortMode::JumpToFastOut, true, true, EBTNodeResult::InProgress, {{"FastOut", true}}},
        {"fast out without FastOut", ECommunityActionAbortMode::JumpToFastOut, false, true, EBTNodeResult::InProgress, {}},
        {"immediate", ECommunityActionAbortMode::Immediate, true, true, EBTNodeResult::Aborted, {}},
        {"unseen", ECommunityActionAbortMode::WaitForLoopEnd, true, false, EBTNodeResult::Aborted, {}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // One fixture serves all the cases, so jumps left over from the case before have to go
        // first.
        Jumps.clear();
        Pawn->bSeen = Case.bSeen;
        // The second montage differs by its missing FastOut, which forces the task to find another
        // way to leave quickly.
        UAnimMontage* Montage = Case.bFastOut ? WorkMontage() : MakeMontage({{"Loop_A", 0.0f}, {"Loop_B", 1.0f}, {"Out", 2.0f}}, 2.5f);
        Assign(Montage);
        ASSERT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
        const int64 UseId = Memory().UseId;
        Run(0.3f);
        // Set after the start, which would otherwise overwrite it with WaitForLoopEnd.
        Controller->SetDesiredAbortMode(Case.Mode);

        EXPECT_EQ(Tree->AbortTask(*Task), Case.Answer);
        EXPECT_EQ(Jumps, Case.JumpsAtAbort);
        if (Case.Answer == EBTNodeResult::Aborted)
        {
            EXPECT_FALSE(Anim->Montage_IsActive(Montage)) << "stopped at once";
            EXPECT_EQ(NumProps(), 0u);
            EXPECT_EQ(TagCount(TAG_Character_State_OneLinersBlocked), 0);
            EXPECT_EQ(TagCount(TAG_OstraCrowd_Modifiers_Threat), 0);
            EXPECT_EQ(Result(), EBTNodeResult::Aborted);
            // These cases are finished: everything was already undone inside AbortTask, with no
            // frame in between.
            continue;
        }
        // An abort that takes time is listed under the id of its use until the use has ended.
        EXPECT_TRUE(IsAbortPending(UseId));
        if (!Case.bFastOut)
        {
            const FAnimMontageInstance* Instance = Anim->GetActiveInstanceForMontage(Montage);
            ASSERT_NE(Instance, nullptr);
            // Without a FastOut section the montage is stopped with a blend of 0.35 s instead of a
            // jump, and the abort stays pending while it blends out.
            EXPECT_TRUE(Instance->IsStopped());
            EXPECT_FLOAT_EQ(Instance->GetBlendTime(), 0.35f);
        }
        if (Case.Mode == ECommunityActionAbortMode::WaitForLoopEnd)
        {
            Run(0.5f);
            // Half a second passes without a loop end, so the abort alone does not move the
            // montage on. The loop end that follows leads to Out rather than to another loop.
            EXPECT_FALSE(Result().has_value()) << "still looping";
            LoopEnd();
            EXPECT_EQ(Jumps, (std::vector<FJump>{{"Out", false}}));
        }
        // A second is enough for all the remaining ways out: Out and FastOut take 0.5 s and the
        // blend 0.35 s.
        Run(1.0f);
        EXPECT_EQ(Result(), EBTNodeResult::Aborted);
        EXPECT_FALSE(Anim->Montage_IsActive(Montage));
        EXPECT_FALSE(IsAbortPending(UseId));
        EXPECT_EQ(NumProps(), 0u);
    }
}

TEST_F(FUseActionPointTest, TheTimeLimitSendsTheNPCOutOnlyWhenTheStubTakesTheRequest)
{
    AActionPoint* Point = Assign(WorkMontage());
    ASSERT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
    Run(5.0f);
    EXPECT_EQ(StubComponent->Requests, 0) << "a limit of -1 never asks";
    EXPECT_FALSE(Memory().bLeaving);
    // The mode is still the one set at the start, WaitForLoopEnd, so it takes the loop end below
    // to let the use finish.
    ASSERT_EQ(Tree->AbortTask(*Task), EBTNodeResult::InProgress);
    LoopEnd();
    Run(1.0f);
    ASSERT_EQ(Result(), EBTNodeResult::Aborted);

    Point = Assign(WorkMontage());
    Point->TimeLimit = 1.0f;
    StubComponent->bTake = false;
    StubComponent->Requests = 0;
    ASSERT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
    Run(1.5f);
    // By 1.5 s several frames have passed since the limit of 1 s. A refusal does not use up the
    // limit, so the task keeps asking, and meanwhile the use goes on.
    EXPECT_GE(StubComponent->Requests, 2) << "asks again on later ticks";
    EXPECT_FALSE(Memory().bLeaving);
    StubComponent->bTake = true;
    // Two more frames are enough: the next request is accepted and the use starts to leave.
    Run(0.2f);
    EXPECT_TRUE(Memory().bLeaving);
    ASSERT_FALSE(Jumps.empty());
    EXPECT_EQ(Jumps.back(), (FJump{"Out", false}));
}

TEST_F(FUseActionPointTest, APointWithoutSlotsIsUsedUntilTheTargetChanges)
{
    Assign(nullptr, 0);
    ASSERT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
    // With no slot there is no montage whose end could finish the use, so it lasts until the
    // target changes or an abort comes.
    EXPECT_TRUE(Memory().bNoSlot);
    Run(1.0f);
    EXPECT_FALSE(Result().has_value());
    Board->SetValueAsObject(Keys::TargetCommunityObject, nullptr);
    // No frame runs in between: the task observes the target key and finishes inside the call that
    // sets it.
    EXPECT_EQ(Result(), EBTNodeResult::Succeeded);
    EXPECT_EQ(TagCount(TAG_Character_State_OneLinersBlocked), 0);

    Assign(nullptr, 0);
    ASSERT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
    EXPECT_EQ(Tree->AbortTask(*Task), EBTNodeResult::Aborted) << "at once";
    // Ending by abort has to take the observer off as well; one left behind would react to target
    // changes meant for a later use.
    EXPECT_EQ(Board->GetNumObservers(Keys::TargetCommunityObject), 0);
}

TEST_F(FUseActionPointTest, AStartThatCannotUseThePointEndsAtOnce)
{
    struct FCase
    {
        const char* Name;
        // Runs after the pawn has been put back and sets up the point, so each case changes one
        // condition of a start that would otherwise work.
        std::function<void(FUseActionPointTest&)> Arrange;
        EBTNodeResult Expected;
    };
    // A slot without a montage counts as used up and succeeds at once. The other cases are
    // conditions the use cannot work with, and they fail.
    const FCase Cases[] = {
        {"a slot without a montage", [](FUseActionPointTest& T) { T.Assign(nullptr); }, EBTNodeResult::Succeeded},
        {"a montage without Out", [](FUseActionPointTest& T) { T.Assign(T.MakeMontage({{"Loop_A", 0.0f}, {"FastOut", 1.0f}}, 2.0f)); }, EBTNodeResult::Failed},
        {"a montage without loops", [](FUseActionPointTest& T) { T.Assign(T.MakeMontage({{"Idle", 0.0f}, {"Out", 1.0f}}, 2.0f)); }, EBTNodeResult::Failed},
        {"a target that is not the current object",
         [](FUseActionPointTest& T) {
             T.Assign(T.WorkMontage());
             T.Board->SetValueAsObject(Keys::CurrentCommunityObject, nullptr);
         },
         EBTNodeResult::Failed},
        {"a slot index without a slot",
         [](FUseActionPointTest& T) {
             // The point has one slot, so index 0 would be valid and 3 refers to nothing.
             T.Assign(T.WorkMontage());
             T.Board->SetValueAsInt(Keys::APSlotIndex, 3);
         },
         EBTNodeResult::Failed},
        {"no slot index on a point with slots",
         [](FUseActionPointTest& T) {
             T.Assign(T.WorkMontage());
             T.Board->SetValueAsInt(Keys::APSlotIndex, -1);
         },
         EBTNodeResult::Failed},
        {"the pawn far from the point",
         [](FUseActionPointTest& T) {
             // Assign first records the pawn's location as the place to stand. Moving the pawn 600
             // units afterwards is what makes it too far away.
             T.Assign(T.WorkMontage());
             T.Pawn->SetActorLocation(FVector(600.0, 0.0, 90.0));
         },
         EBTNodeResult::Failed},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Pawn->SetActorLocation(FVector(0.0, 0.0, 90.0));
        Case.Arrange(*this);
        EXPECT_EQ(Tree->ExecuteTask(*Task), Case.Expected);
        EXPECT_EQ(Result(), Case.Expected);
        // A start that ends at once leaves no props, tags or montage behind, whichever result it
        // gives.
        EXPECT_EQ(NumProps(), 0u);
        EXPECT_EQ(TagCount(TAG_Character_State_OneLinersBlocked), 0);
        EXPECT_FALSE(Anim->IsAnyMontagePlaying());
    }
}

TEST_F(FUseActionPointTest, AStartAtARandomTimeLiesInsideTheFirstLoopUnlessThatLoopIsTooShort)
{
    UAnimMontage* Long = WorkMontage();
    Assign(Long);
    // Set separately, because Assign does not touch this key.
    Board->SetValueAsBool(Keys::APStartAtRandomTime, true);
    ASSERT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
    EXPECT_TRUE(Memory().bStartAtRandomTime);
    const float Position = Anim->Montage_GetPosition(Long);
    // The first loop runs from 0 to 1 s. The start may lie anywhere from 0.001 s up to 0.01 s
    // before the loop's end, hence 0.99 as the upper bound.
    EXPECT_GE(Position, 0.001f);
    EXPECT_LE(Position, 0.99f);
    ASSERT_EQ(Controller->GetDesiredAbortMode(), ECommunityActionAbortMode::WaitForLoopEnd);
    Controller->SetDesiredAbortMode(ECommunityActionAbortMode::Immediate);
    ASSERT_EQ(Tree->AbortTask(*Task), EBTNodeResult::Aborted);

    // With the same margins, a loop of 0.011 s would leave a range from 0.001 to 0.001 s, which
    // has no room. The use then drops the random start and begins at 0.
    UAnimMontage* Short = MakeMontage({{"Loop_A", 0.0f}, {"Out", 0.011f}}, 1.0f);
    Assign(Short);
    Board->SetValueAsBool(Keys::APStartAtRandomTime, true);
    ASSERT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
    EXPECT_FALSE(Memory().bStartAtRandomTime);
    EXPECT_FLOAT_EQ(Anim->Montage_GetPosition(Short), 0.0f);
}

TEST_F(FUseActionPointTest, TheTagsAUseAddedComeOffEvenWhenItsTargetIsAnotherPointByThen)
{
    Assign(WorkMontage());
    ASSERT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
    ASSERT_EQ(TagCount(TAG_Character_State_OneLinersBlocked), 1);
    // Replaces both the target and the current object while the use is running. The new point
    // blocks nothing, so a removal that went by its flags would leave the first point's tags on
    // the pawn.
    AActionPoint* Next = Assign(nullptr, 0);
    Next->bBlockOneLinersWhenUsingThisAp = false;
    Next->bBlockUsingAbilitiesWhenUsingThisAp = false;
    Controller->SetDesiredAbortMode(ECommunityActionAbortMode::Immediate);
    ASSERT_EQ(Tree->AbortTask(*Task), EBTNodeResult::Aborted);
    EXPECT_EQ(TagCount(TAG_Character_State_OneLinersBlocked), 0);
    EXPECT_EQ(TagCount(TAG_OstraCrowd_Modifiers_Threat), 0);
}

TEST_F(FUseActionPointTest, ATurnDelaysTheMontageAndAnAbortDuringTheTurnEndsOnceTheTurnIsOver)
{
    UAnimMontage* Montage = WorkMontage();
    // 350 and -10 face the same way: no turn.
    Pawn->SetActorRotation(FRotator(0.0, 350.0, 0.0));
    ASSERT_EQ(StartFacing(Montage, -10.0f), EBTNodeResult::InProgress);
    EXPECT_TRUE(Anim->Montage_IsPlaying(Montage));
    ASSERT_EQ(Abort(ECommunityActionAbortMode::Immediate), EBTNodeResult::Aborted);

    // From 350 to 90 is a turn of 100 degrees, so the use starts by waiting and the montage is
    // held back.
    ASSERT_EQ(StartFacing(Montage, 90.0f), EBTNodeResult::InProgress);
    EXPECT_EQ(Memory().bWaitingForEnter, 1);
    EXPECT_FALSE(Anim->IsAnyMontagePlaying()) << "the turn comes first";
    // Long enough for the turn to be over; after it the slot's montage plays.
    Run(2.3f);
    EXPECT_TRUE(Anim->Montage_IsPlaying(Montage));
    ASSERT_EQ(Abort(ECommunityActionAbortMode::Immediate), EBTNodeResult::Aborted);

    ASSERT_EQ(StartFacing(Montage, 90.0f), EBTNodeResult::InProgress);
    // An abort during the turn is accepted but stays in progress. When the turn's time is up the
    // use ends as aborted, and the montage it was waiting to play is not running.
    EXPECT_EQ(Abort(ECommunityActionAbortMode::WaitForLoopEnd), EBTNodeResult::InProgress);
    Run(2.3f);
    EXPECT_EQ(Result(), EBTNodeResult::Aborted);
    EXPECT_FALSE(Anim->IsAnyMontagePlaying());
}

// A turn on the spot is for an NPC already at its stand location; one that stops farther away (its acceptable
// radius reaches past the step-in distance) is handed to the entry animation whichever way it faces.
TEST_F(FUseActionPointTest, OnlyAnNPCStandingAtItsPointTurnsFirstAndOneFartherAwayStepsInWhateverWayItFaces)
{
    // Wide enough that a pawn 30 units away still counts as having arrived, yet lies beyond the
    // distance at which it has to step in.
    ChangeDefaults<UPopulationSettings>()->APAcceptableRadius = 40.0f;
    UAnimMontage* Montage = WorkMontage();
    struct FCase
    {
        double Away;
        double Yaw;
        bool bTurns;
        // Empty where no step-in is expected. This keeps "not asked" apart from "asked with a turn
        // of 0", which is the case at 20 units.
        std::optional<float> EnterDeltaYaw;
    };
    // The boundary is 20 units: at 19.9 the pawn turns on the spot, at 20.0 it steps in. The point
    // faces yaw 0, so the delta is 0 minus the pawn's yaw: 90 gives -90, and -150 gives 150.
    const FCase Cases[] = {
        {0.0, 0.0, false, std::nullopt}, {0.0, 90.0, true, std::nullopt}, {19.9, 90.0, true, std::nullopt},
        {20.0, 0.0, false, 0.0f},        {30.0, 90.0, false, -90.0f},     {30.0, -150.0, false, 150.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Away << " away at yaw " << Case.Yaw);
        // The pawn is first put on the spot so that Assign records that spot as the stand
        // location. The move after it creates the distance the case asks for.
        Pawn->SetActorLocationAndRotation(FVector(0.0, 0.0, 90.0), FRotator());
        Assign(Montage);
        Pawn->SetActorLocationAndRotation(FVector(Case.Away, 0.0, 90.0), FRotator(0.0, Case.Yaw, 0.0));
        Task->Turns = 0;
        Task->EnterDeltaYaws.clear();
        ASSERT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
        // The turn is requested inside ExecuteTask, so it has been counted before any frame runs.
        EXPECT_EQ(Task->Turns, Case.bTurns ? 1 : 0);
        EXPECT_EQ(Memory().bWaitingForEnter, Case.bTurns ? 1 : 0);
        if (Case.EnterDeltaYaw)
        {
            ASSERT_EQ(Task->EnterDeltaYaws.size(), 1u);
            EXPECT_NEAR(Task->EnterDeltaYaws[0], *Case.EnterDeltaYaw, 1e-3);
        }
        else
        {
            EXPECT_TRUE(Task->EnterDeltaYaws.empty());
        }
        EXPECT_EQ(Anim->Montage_IsPlaying(Montage), !Case.bTurns) << "no entry played: the use starts at once";
        // Ends the use so that the next case starts without a running task or montage.
        ASSERT_EQ(Abort(ECommunityActionAbortMode::Immediate), EBTNodeResult::Aborted);
    }
}

// While the NPC still steps in, its slot's montage has no "FastOut" yet: a quick abort ends the use at once instead
// of leaving an abort pending that nothing finishes. However the use ends, its entry stops with it; left playing (and
// no longer ticked once the pawn is out of sight) it would keep the NPC from every point after.
TEST_F(FUseActionPointTest, AnEntryStopsWithItsUseAndAQuickAbortDuringItEndsTheUseAtOnce)
{
    ChangeDefaults<UPopulationSettings>()->APAcceptableRadius = 40.0f;
    UAnimMontage* Montage = WorkMontage();
    // Five seconds with a single section that does not loop, so the entry ends by itself unless
    // the use stops it. It has no prop, which leaves Mug at the notify of the slot's montage.
    Task->Entry = MakeMontage({{"Default", 0.0f}}, 5.0f, false);
    const auto StepIn = [&] {
        Pawn->SetActorLocationAndRotation(FVector(0.0, 0.0, 90.0), FRotator());
        Assign(Montage);
        // 30 units away is beyond the step-in distance of 20 and within the acceptable radius of
        // 40, so the start asks for the entry animation.
        Pawn->SetActorLocation(FVector(30.0, 0.0, 90.0));
        EXPECT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
        EXPECT_EQ(Memory().bWaitingForEnter, 1);
        EXPECT_TRUE(Anim->Montage_IsPlaying(Task->Entry));
    };

    StepIn();
    Run(0.5f);
    // The abort comes half a second into the five-second entry and is answered at once with the
    // final result.
    EXPECT_EQ(Abort(ECommunityActionAbortMode::JumpToFastOut), EBTNodeResult::Aborted);
    EXPECT_EQ(Result(), EBTNodeResult::Aborted);
    EXPECT_FALSE(Anim->IsAnyMontagePlaying());
    EXPECT_TRUE(UBTTask_BaseUseActionPoint::GetPendingAbortUseIds().IsEmpty());
    EXPECT_EQ(Board->GetValueAsObject(Keys::CurrentCommunityObject), nullptr);
    EXPECT_TRUE(Jumps.empty());

    StepIn();
    // Ends the use from outside, without the abort path, to show that stopping the entry belongs
    // to the end of the use and not to the abort.
    Task->FinishLatentTask(*Tree, EBTNodeResult::Failed);
    EXPECT_FALSE(Anim->IsAnyMontagePlaying()) << "a use ended another way stops its entry too";

    // An abort that waits keeps the entry and ends once it is over, as before.
    StepIn();
    EXPECT_EQ(Abort(ECommunityActionAbortMode::WaitForLoopEnd), EBTNodeResult::InProgress);
    // Half a second more than the entry's length, so it plays to its end and the waiting abort can
    // complete.
    Run(5.5f);
    EXPECT_EQ(Result(), EBTNodeResult::Aborted);
    EXPECT_FALSE(Anim->IsAnyMontagePlaying());
    // The waiting abort must also take its id off the pending list when it completes.
    EXPECT_TRUE(UBTTask_BaseUseActionPoint::GetPendingAbortUseIds().IsEmpty());
}
