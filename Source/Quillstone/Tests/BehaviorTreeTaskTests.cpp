// The game's small behaviour-tree tasks: an ability and a montage waited for, aborts that leave nothing running
// or subscribed, a fact written, a key cleared and the community target handed over.
#include "AI/AIController.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/Legacy/Tasks/BTTask_ClearBlackboardEntry.h"
#include "AI/Legacy/Tasks/BTTask_Community_OnTargetChanged.h"
#include "AI/Legacy/Tasks/BTTask_PlayAnimMontage.h"
#include "AI/Legacy/Tasks/BTTask_SetFact.h"
#include "AI/Legacy/Tasks/BTTask_UseAbility.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayAbility.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "EngineTestFixture.h"
#include "FactsDB.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"
#include "QuestSystemDouble.h"
#include "VantrelCharacterTags.h"

#include <gtest/gtest.h>

namespace
{
// The ability system is offered through the interface, and the character acts as both owner and
// avatar of its abilities once a test or the fixture calls InitAbilityActorInfo.
class ATaskTestCharacter : public ACharacter, public IAbilitySystemInterface
{
    QS_CLASS(ATaskTestCharacter, ACharacter)
public:
    ATaskTestCharacter() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// Runs until ended from outside.
class UTaskTestAbility : public UGameplayAbility
{
    QS_CLASS(UTaskTestAbility, UGameplayAbility)
};
// Derives from the class the task asks for, so that a match by subclass can be told from an exact
// one.
class UTaskTestSubAbility : public UTaskTestAbility
{
    QS_CLASS(UTaskTestSubAbility, UTaskTestAbility)
};
// Shares just the engine base with UTaskTestAbility, so its end must not count for a task that
// waits for that class.
class UTaskTestOtherAbility : public UGameplayAbility
{
    QS_CLASS(UTaskTestOtherAbility, UGameplayAbility)
};

// No tree asset is run here. Tasks are handed straight to the tree component, which tracks their
// result, or have their own ExecuteTask called with null node memory when they finish at once.
class BehaviorTreeTaskTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The quest system double has to be installed before the base set-up, so that it is
        // already in place when the game instance that Quests() asks for its subsystem comes up.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()}, {UQuestSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Controller = World()->SpawnActor<AAIController>();
        Blackboard = Cast<UBlackboardComponent>(Controller->AddComponentByClass(UBlackboardComponent::StaticClass()));
        Tree = Cast<UBehaviorTreeComponent>(Controller->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
        Npc = World()->SpawnActor<ATaskTestCharacter>();
        Npc->AbilitySystem->InitAbilityActorInfo(Npc, Npc);
        Controller->Possess(Npc);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the engine side goes down while the double is still installed.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UAnimInstance* GiveAnimInstance()
    {
        // Not part of SetUp on purpose of the failure test below, which needs a mesh without an
        // animation instance; montage tests that play something call this first.
        Npc->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Npc->GetMesh()));
        return Npc->GetMesh()->GetAnimInstance();
    }
    UAnimMontage* MakeMontage(float Length, float BlendOut = 0.25f)
    {
        auto* Sequence = NewObject<UAnimSequence>(World());
        Sequence->SequenceLength = Length;
        auto* Montage = NewObject<UAnimMontage>(World());
        Montage->SequenceLength = Length;
        Montage->BlendOut = FAlphaBlend(BlendOut);
        // A length of 0 leaves the montage without any track, which gives the tests one that does
        // not start. Otherwise a single segment spans the whole length.
        if (Length > 0.0f)
        {
            Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, Length}}});
        }
        return Montage;
    }
    FGameplayAbilitySpecHandle Give(UClass* Class) { return Npc->AbilitySystem->GiveAbility(FGameplayAbilitySpec(Class)); }
    // Gives null both for an unknown handle and for an ability that is not active, so a null
    // result after an abort means the run is over. The spec is looked up again on each call
    // instead of being kept.
    UGameplayAbility* Running(FGameplayAbilitySpecHandle Handle)
    {
        const FGameplayAbilitySpec* Spec = Npc->AbilitySystem->FindAbilitySpecFromHandle(Handle);
        return Spec && Spec->IsActive() ? Spec->GetPrimaryInstance() : nullptr;
    }
    UTestQuestSystem* Quests() const { return GameInstance()->GetSubsystem<UTestQuestSystem>(); }

    AAIController* Controller = nullptr;
    UBlackboardComponent* Blackboard = nullptr;
    UBehaviorTreeComponent* Tree = nullptr;
    ATaskTestCharacter* Npc = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(ATaskTestCharacter, "QuillstoneTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UTaskTestAbility, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTaskTestSubAbility, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTaskTestOtherAbility, "QuillstoneTests")

TEST_F(BehaviorTreeTaskTest, TheAbilityTaskSucceedsWhenAnAbilityOfItsClassEndsAndIgnoresOthers)
{
    struct FCase
    {
        const char* Name;
        UClass* Granted;
    };
    const FCase Cases[] = {{"the class itself", UTaskTestAbility::StaticClass()}, {"a subclass", UTaskTestSubAbility::StaticClass()}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A new character per case keeps abilities granted in the previous case out of this one.
        // Npc itself is replaced because Give() and Running() work on it, and the controller must
        // possess the new character before the task runs.
        Npc = World()->SpawnActor<ATaskTestCharacter>();
        Npc->AbilitySystem->InitAbilityActorInfo(Npc, Npc);
        Controller->Possess(Npc);
        // The unrelated ability is granted first, so a task that merely took the first granted
        // ability would start the wrong one.
        const FGameplayAbilitySpecHandle Other = Give(UTaskTestOtherAbility::StaticClass());
        const FGameplayAbilitySpecHandle Mine = Give(Case.Granted);
        auto* Task = NewObject<UBTTask_UseAbility>(Controller);
        Task->AbilityClass = UTaskTestAbility::StaticClass();

        ASSERT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
        ASSERT_NE(Running(Mine), nullptr);
        ASSERT_TRUE(Npc->AbilitySystem->TryActivateAbility(Other));
        Running(Other)->K2_EndAbility();
        EXPECT_TRUE(Tree->IsTaskRunning(*Task)) << "another ability's end";

        Running(Mine)->K2_EndAbility();
        EXPECT_EQ(Tree->GetTaskResult(*Task), EBTNodeResult::Succeeded);
        // A subscription left behind would let a later ability end reach a task that has already
        // finished.
        EXPECT_FALSE(Npc->AbilitySystem->OnAbilityEnded.IsBoundToObject(Task)) << "the wait ends with the task";
    }
}

TEST_F(BehaviorTreeTaskTest, TheAbilityTaskFailsWithoutClassPawnOrAbilityAndSubscribesNothing)
{
    auto* Task = NewObject<UBTTask_UseAbility>(Controller);
    EXPECT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::Failed) << "no class";

    Task->AbilityClass = UTaskTestAbility::StaticClass();
    EXPECT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::Failed) << "not granted";
    EXPECT_FALSE(Npc->AbilitySystem->OnAbilityEnded.IsBoundToObject(Task));

    Give(UTaskTestAbility::StaticClass());
    // Class and ability are both in place by now, so the missing pawn is the one obstacle left.
    Controller->UnPossess();
    EXPECT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::Failed) << "no pawn";
    EXPECT_FALSE(Npc->AbilitySystem->OnAbilityEnded.IsBoundToObject(Task));
}

TEST_F(BehaviorTreeTaskTest, AbortingTheAbilityTaskCancelsItsInstancedAbilityAndALaterEndCannotFinishANewRun)
{
    const FGameplayAbilitySpecHandle Mine = Give(UTaskTestSubAbility::StaticClass());
    auto* Task = NewObject<UBTTask_UseAbility>(Controller);
    Task->AbilityClass = UTaskTestAbility::StaticClass();
    ASSERT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
    ASSERT_NE(Running(Mine), nullptr);

    EXPECT_EQ(Tree->AbortTask(*Task), EBTNodeResult::Aborted);
    EXPECT_EQ(Running(Mine), nullptr) << "the running instance is cancelled";
    EXPECT_EQ(Tree->GetTaskResult(*Task), EBTNodeResult::Aborted);
    EXPECT_FALSE(Npc->AbilitySystem->OnAbilityEnded.IsBoundToObject(Task));

    // The same ability run by someone else while the task waits for another: its end is not the task's.
    ASSERT_TRUE(Npc->AbilitySystem->TryActivateAbility(Mine));
    // The ability was started directly and the task has no run of its own. The abort still answers
    // Aborted but must leave the ability active: the next line uses Running(Mine) without a null
    // check.
    EXPECT_EQ(Tree->AbortTask(*Task), EBTNodeResult::Aborted) << "not running";
    Running(Mine)->K2_EndAbility();
    EXPECT_EQ(Tree->GetTaskResult(*Task), EBTNodeResult::Aborted);
}

TEST_F(BehaviorTreeTaskTest, TheMontageTaskWaitsForItsMontageAndReportsHowItEnded)
{
    UAnimInstance* Animation = GiveAnimInstance();
    auto* Task = NewObject<UBTTask_PlayAnimMontage>(Controller);

    Task->AnimMontage = MakeMontage(0.0f);
    EXPECT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::Succeeded) << "a montage that does not start";

    Task->AnimMontage = MakeMontage(1.0f);
    ASSERT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
    // 1.5 seconds pass the montage's length of 1.0, so it ends by itself. The end is delivered
    // with the queued events, which is why the updates in these tests are followed by a dispatch.
    Animation->UpdateAnimation(1.5f);
    Animation->DispatchQueuedEvents();
    EXPECT_EQ(Tree->GetTaskResult(*Task), EBTNodeResult::Succeeded);

    ASSERT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
    // Playing a second montage stops the first. The 0.5 seconds that follow outlast its default
    // blend-out of 0.25 but not its length of 1.0, so the end reported is the interruption and not
    // a natural finish.
    Animation->Montage_Play(MakeMontage(2.0f));
    Animation->UpdateAnimation(0.5f);
    Animation->DispatchQueuedEvents();
    EXPECT_EQ(Tree->GetTaskResult(*Task), EBTNodeResult::Failed) << "interrupted by another montage";
}

TEST_F(BehaviorTreeTaskTest, AbortingTheMontageTaskStopsEveryMontageAndTheLateEndReachesNoRun)
{
    UAnimInstance* Animation = GiveAnimInstance();
    auto* Task = NewObject<UBTTask_PlayAnimMontage>(Controller);
    // The blend-out of 0.4 differs from MakeMontage's default of 0.25, so the check of the blend
    // time below shows whose value was used.
    Task->AnimMontage = MakeMontage(3.0f, 0.4f);
    ASSERT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
    UAnimMontage* Other = MakeMontage(3.0f);
    // The final false keeps the montages already playing. Otherwise this call would interrupt the
    // task's montage before the abort is tried.
    Animation->Montage_Play(Other, 1.0f, EMontagePlayReturnType::MontageLength, 0.0f, false);

    EXPECT_EQ(Tree->AbortTask(*Task), EBTNodeResult::Aborted);
    // The abort answers at once, yet the montage is still listed as active while it blends out, so
    // its end is yet to come.
    FAnimMontageInstance* Stopping = Animation->GetActiveInstanceForMontage(Task->AnimMontage);
    ASSERT_NE(Stopping, nullptr);
    EXPECT_TRUE(Stopping->IsStopped());
    EXPECT_FLOAT_EQ(Stopping->GetBlendTime(), 0.4f) << "the task montage's blend-out";
    EXPECT_TRUE(Animation->GetActiveInstanceForMontage(Other)->IsStopped());

    // A new run starts before the stopped montage has ended; that end is not the new run's.
    Task->AnimMontage = MakeMontage(3.0f);
    ASSERT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::InProgress);
    // One second outlasts the blend-outs of both stopped montages, 0.4 and 0.25, but not the new
    // montage's 3.0. The old end is thus delivered while the new run is waiting, and must not
    // finish it.
    Animation->UpdateAnimation(1.0f);
    Animation->DispatchQueuedEvents();
    EXPECT_TRUE(Tree->IsTaskRunning(*Task));

    // The tree lets the memory go while the montage plays: its end reaches nothing.
    Tree->DestroyComponent();
    CollectGarbage();
    // The new montage has about 2 of its 3 seconds left, so 5 more bring its end after the tree
    // component is gone. No value is checked; the test passes if the dispatch does no harm.
    Animation->UpdateAnimation(5.0f);
    Animation->DispatchQueuedEvents();
}

TEST_F(BehaviorTreeTaskTest, TheMontageTaskFailsWithoutMeshAnimationOrCharacterAndDescribesItsMontage)
{
    auto* Task = NewObject<UBTTask_PlayAnimMontage>(Controller);
    Task->AnimMontage = MakeMontage(1.0f);
    EXPECT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::Failed) << "no animation instance";
    // The pawn is released before the animation instance is supplied, so the second failure is due
    // to the missing character alone.
    Controller->UnPossess();
    GiveAnimInstance();
    EXPECT_EQ(Tree->ExecuteTask(*Task), EBTNodeResult::Failed) << "no character";

    Task->AnimMontage->Rename("AM_Wave");
    EXPECT_EQ(Task->GetStaticDescription(), "Play Animation Montage: 'AM_Wave'");
    Task->AnimMontage = nullptr;
    EXPECT_EQ(Task->GetStaticDescription(), "Play Animation Montage: 'None'");
}

TEST_F(BehaviorTreeTaskTest, SetFactWritesTheIntegerOrTheFlagAsOneOrZero)
{
    struct FCase
    {
        bool bIsIntFact;
        int32 Value;
        bool bValue;
        int32 Written;
    };
    // bIsIntFact picks the source and the other field is ignored: {true, 7, false} writes 7,
    // {false, 7, true} writes 1 and {false, 0, true} also 1. Neighbouring cases expect different
    // numbers, so a value left from the case before cannot pass for a new write.
    const FCase Cases[] = {{true, 7, false, 7}, {true, -3, true, -3}, {false, 7, true, 1}, {false, 7, false, 0}, {false, 0, true, 1}};
    auto* Task = NewObject<UBTTask_SetFact>(Controller);
    Task->FactTag = TAG_Character_Main_Bram;
    for (const FCase& Case : Cases)
    {
        Task->bIsIntFact = Case.bIsIntFact;
        Task->Value = Case.Value;
        Task->bValue = Case.bValue;
        EXPECT_EQ(Task->ExecuteTask(*Tree, nullptr), EBTNodeResult::Succeeded);
        EXPECT_EQ(Quests()->GetFactsDB()->FactGetInt(TAG_Character_Main_Bram), Case.Written) << Case.bIsIntFact << " " << Case.Value << " " << Case.bValue;
    }
}

TEST_F(BehaviorTreeTaskTest, ClearingAKeyWorksForEveryKeyTypeAndTheTargetIsHandedOverNullIncluded)
{
    auto* Task = NewObject<UBTTask_ClearBlackboardEntry>(Controller);
    // The values all differ from what an empty key reads as, so the checks after the clearing
    // cannot pass by accident.
    Blackboard->SetValueAsInt("Count", 3);
    Blackboard->SetValueAsVector("Spot", FVector(1, 2, 3));
    Blackboard->SetValueAsObject("Who", Npc);
    Blackboard->SetValueAsString("Text", "x");
    Blackboard->SetValueAsEnum("Mode", 2);
    for (const char* Key : {"Count", "Spot", "Who", "Text", "Mode"})
    {
        Task->BlackboardKey.SelectedKeyName = FName(Key);
        EXPECT_EQ(Task->ExecuteTask(*Tree, nullptr), EBTNodeResult::Succeeded);
    }
    EXPECT_EQ(Blackboard->GetValueAsInt("Count"), 0);
    // For the vector the test asks whether a value is set, rather than comparing it with a
    // default.
    EXPECT_FALSE(Blackboard->IsVectorValueSet("Spot"));
    EXPECT_EQ(Blackboard->GetValueAsObject("Who"), nullptr);
    EXPECT_EQ(Blackboard->GetValueAsString("Text"), "");
    EXPECT_EQ(Blackboard->GetValueAsEnum("Mode"), 0);

    auto* Handover = NewObject<UBTTask_Community_OnTargetChanged>(Controller);
    Blackboard->SetValueAsObject("TargetCommunityObject", Npc);
    EXPECT_EQ(Handover->ExecuteTask(*Tree, nullptr), EBTNodeResult::Succeeded);
    EXPECT_EQ(Blackboard->GetValueAsObject("CurrentCommunityObject"), Npc);
    // CurrentCommunityObject still holds Npc from the first run, so the second must overwrite it
    // with null and not skip an empty target.
    Blackboard->ClearValue("TargetCommunityObject");
    Handover->ExecuteTask(*Tree, nullptr);
    EXPECT_EQ(Blackboard->GetValueAsObject("CurrentCommunityObject"), nullptr);
}

TEST_F(BehaviorTreeTaskTest, SetFactFailsOutsideAWorld)
{
    // Its outer is the transient package instead of an actor, so no world can be reached through
    // it. The tag is valid, which leaves the missing world as the cause of the failure.
    auto* Outside = NewObject<UBehaviorTreeComponent>(GetTransientPackage());
    auto* Task = NewObject<UBTTask_SetFact>(Controller);
    Task->FactTag = TAG_Character_Main_Bram;
    EXPECT_EQ(Task->ExecuteTask(*Outside, nullptr), EBTNodeResult::Failed);
}
