// The combat behaviour-tree nodes, called directly on a tree component of the NPC's AI controller: names and
// descriptions, the random gate, the taunt and its aborts, the attack task's finishes and its dash, the targeted
// ability's key kind, the health check's bound, the dash chain without an answering ability, the ticket, block and
// stamina services and the attack-range gate. The NPC is the exchange's defender, 100 units ahead of its target.
#include "AI/AIController.h"
#include "AI/BTTask_CombatAttack.h"
#include "AI/BTTask_PlayTauntMontage.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/BlackboardData.h"
#include "AI/CombatBTDecorators.h"
#include "AI/CombatBTServices.h"
#include "AI/CombatBTTasks.h"
#include "CharacterBaseAttributeSet.h"
#include "CombatExchangeFixture.h"
#include "Data/CombatAttackPattern.h"
#include "Data/EnemyConfig.h"
#include "Framework/World.h"
#include "NPCDefenseDraws.h"
#include "NPCOffenseController.h"
#include "CombatTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

// Drives behaviour-tree nodes one at a time through the tree component; no test starts the tree
// asset itself. SetUp joins the NPC, its controller, its offense controller and the blackboard. A
// node is then created, given its key names, initialized against the asset, and executed, aborted,
// made relevant or asked for its condition. Key names have to be set before InitializeNode.
// Outcomes show in the node's result, in blackboard values, in gameplay tags and in whether
// delegates are still bound, so tests also check what a finished node leaves behind.
class CombatBTNodeTest : public CombatExchangeTest
{
protected:
    void SetUp() override
    {
        CombatExchangeTest::SetUp();
        Npc = Defender.Combat;
        // The configuration has to exist before the offense controller's Init below, which is
        // handed the pointer.
        Npc->EnemyConfig = NewObject<UEnemyConfig>(World());
        Controller = World()->SpawnActor<AAIController>();
        Controller->Possess(Defender.Character);
        Npc->OwnerController = Controller;
        Npc->OwnerCharacter = Defender.Character;
        Npc->OffenseController->Init(Npc->EnemyConfig, Npc);
        Blackboard = Cast<UBlackboardComponent>(Controller->AddComponentByClass(UBlackboardComponent::StaticClass()));
        Tree = Cast<UBehaviorTreeComponent>(Controller->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
        Asset = NewObject<UBehaviorTree>(World());
        Asset->BlackboardAsset = NewObject<UBlackboardData>(World());
        // The key types matter as much as the names: tests use "Target" as an object key and
        // "Destination" as a vector key to see how nodes treat the wrong kind. The two stamina
        // keys get no value in SetUp.
        Asset->BlackboardAsset->Keys = {{"Target", EBlackboardKeyType::Object, AActor::StaticClass()},
                                        {"Destination", EBlackboardKeyType::Vector, nullptr},
                                        {"ZeroStamina", EBlackboardKeyType::Bool, nullptr},
                                        {"SufficientStamina", EBlackboardKeyType::Bool, nullptr}};
        Blackboard->SetValueAsObject("Target", Attacker.Character);
        Blackboard->SetValueAsVector("Destination", FVector(300, 0, 0));
    }
    // Creates a node and initializes it against the asset. Without a parent the node belongs to no
    // composite, which the block service's description shows as "Detached".
    template <typename T>
    T* Place(FName Key = NAME_None, UBTCompositeNode* Parent = nullptr)
    {
        T* Node = NewObject<T>(World());
        // Node types without a BlackboardKey member skip this at compile time, and a Key passed
        // for them is ignored. Nodes whose selectors have other names, such as CombatTargetKey or
        // DashDestination, are set up by hand in their tests.
        if constexpr (requires { Node->BlackboardKey; })
        {
            Node->BlackboardKey.SelectedKeyName = Key;
        }
        Node->InitializeNode(*Asset, Parent);
        return Node;
    }
    void SetAttribute(const FGameplayAttribute& Attribute, float Value) { Defender.Character->AbilitySystem->SetNumericAttributeBase(Attribute, Value); }
    // The count is read, not mere presence, so a tag added twice or removed once too few would
    // show up.
    int32 TauntCount() const { return Defender.Character->AbilitySystem->GetTagCount(Tag("Character.State.Taunt")); }

    UExchangeFighter* Npc = nullptr;
    AAIController* Controller = nullptr;
    UBlackboardComponent* Blackboard = nullptr;
    UBehaviorTreeComponent* Tree = nullptr;
    UBehaviorTree* Asset = nullptr;
};

TEST_F(CombatBTNodeTest, NodesCarryTheirNamesAndDescriptions)
{
    // The nodes are neither initialized nor tied to a world, so their names must be in place as
    // soon as they are constructed.
    const std::pair<UBTNode*, const char*> Names[] = {
        {NewObject<UBTTask_CombatAttack>(), "Perform Attack"},
        {NewObject<UBTTask_UseTargetedAbility>(), "Use Targeted Ability"},
        {NewObject<UBTTask_PlayTauntMontage>(), "Play Taunt Montage"},
        {NewObject<UBTTask_WaitUntilCanAttack>(), "Wait Until Attacking is Possible"},
        {NewObject<UBTTask_WaitUntilCombatReactionFinished>(), "Pause If Combat Reaction Is Playing"},
        {NewObject<UBTService_CheckStaminaLevel>(), "Check Stamina Level"},
        {NewObject<UBTService_CombatTicket>(), "Control Combat Ticket"},
        {NewObject<UBTService_CombatBlock>(), "Combat Block"},
        {NewObject<UBTDecorator_CheckAttackRange>(), "Check Attack Range"},
        {NewObject<UBTDecorator_Random>(), "Random"},
    };
    for (const auto& [Node, Name] : Names)
    {
        EXPECT_EQ(Node->NodeName, Name);
    }
    EXPECT_EQ(NewObject<UBTDecorator_CheckAttackRange>()->GetStaticDescription(), "Check attack range from target");
    EXPECT_EQ(NewObject<UBTDecorator_Random>()->GetStaticDescription(), "Draw random number and fail if above percentage");

    auto* Block = Place<UBTService_CombatBlock>();
    EXPECT_EQ(Block->GetStaticDescription(), "Detached");
    // The same node is initialized a second time, now with a parent, and its description follows.
    Block->InitializeNode(*Asset, NewObject<UBTCompositeNode>());
    EXPECT_EQ(Block->GetStaticDescription(), "Block while this composite is active");

    auto* Ticket = NewObject<UBTService_CombatTicket>(World());
    // "Target" is an actor key and is shown by name. "Destination" exists but holds a vector, and
    // "Missing" is not in the asset at all; both read as invalid.
    for (const auto& [Key, Shown] : {std::pair<const char*, const char*>{"Target", "Target"}, {"Destination", "invalid"}, {"Missing", "invalid"}})
    {
        Ticket->CombatTargetKey.SelectedKeyName = Key;
        // The changed key name takes effect through a new initialization, so this is repeated for
        // each key.
        Ticket->InitializeNode(*Asset, nullptr);
        EXPECT_EQ(Ticket->GetStaticDescription(), FString("Get combat ticket from ") + Shown + "\nSet invalid to true when it's called") << Key;
    }
}

TEST_F(CombatBTNodeTest, TheRandomGatePassesWhenTheDrawIsNotAboveItsPercentage)
{
    struct FCase
    {
        float Percentage;
        uint16_t Draw;
        bool bPasses;
    };
    // A percentage of 0 is not a strict never, since a draw of 0 is not above it and passes. On
    // the scale up to 32767, the draw 16383 lies just under one half and 16385 just over it, so
    // these two enclose the bound for 0.5.
    const FCase Cases[] = {
        {1.0f, 0, true},      {1.0f, 32767, true},  {0.0f, 0, true},      {0.0f, 1, false},
        {0.5f, 16383, true},  {0.5f, 16385, false}, {0.0f, 32767, false},
    };
    auto* Random = Place<UBTDecorator_Random>();
    for (const FCase& Case : Cases)
    {
        Random->Percentage = Case.Percentage;
        // The draw is seeded right before each evaluation, which makes the random outcome
        // repeatable.
        NPCDraws::SeedNextDraw(Case.Draw);
        EXPECT_EQ(Random->CalculateRawConditionValue(*Tree, nullptr), Case.bPasses) << Case.Percentage << " " << Case.Draw;
    }
}

TEST_F(CombatBTNodeTest, ATauntHoldsItsTagWhileItPlaysAndAnEmptyOneSucceedsWithoutIt)
{
    auto* Taunt = Place<UBTTask_PlayTauntMontage>();
    EXPECT_EQ(Tree->ExecuteTask(*Taunt), EBTNodeResult::Failed) << "no taunt to play";

    Npc->TauntMontage = MakeMontage(FGameplayTagQuery(), {}, nullptr, "Animation.Attack", 0.0f);
    // The task is done within the call itself, so no montage end is awaited and the tag count
    // stays at zero.
    EXPECT_EQ(Tree->ExecuteTask(*Taunt), EBTNodeResult::Succeeded);
    EXPECT_EQ(TauntCount(), 0);

    Npc->TauntMontage = MakeMontage(FGameplayTagQuery());
    EXPECT_EQ(Tree->ExecuteTask(*Taunt), EBTNodeResult::InProgress);
    EXPECT_EQ(TauntCount(), 1);
    EXPECT_TRUE(Npc->IsTaunting());
    // Stopping with no blend time ends the montage at once, and that end finishes the task without
    // a tick. Being stopped early still counts as success here, because nobody asked the task to
    // abort.
    Defender.Anim->Montage_Stop(0.0f, Npc->TauntMontage);
    EXPECT_EQ(Tree->GetTaskResult(*Taunt), EBTNodeResult::Succeeded);
    EXPECT_EQ(TauntCount(), 0);
}

TEST_F(CombatBTNodeTest, ATauntAbortedUnderAFocusAbilityEndsAtOnceAndOtherwiseWithItsMontage)
{
    auto* Taunt = Place<UBTTask_PlayTauntMontage>();
    Npc->TauntMontage = MakeMontage(FGameplayTagQuery());
    const FGameplayTag Focus = Tag("Character.State.TargetedByFocusAbility");
    // The focused round comes first, so the second round really removes the tag and starts from a
    // fighter that is no longer focused.
    for (const bool bFocused : {true, false})
    {
        SCOPED_TRACE(bFocused);
        if (bFocused)
        {
            Defender.Character->AbilitySystem->AddLooseGameplayTag(Focus);
        }
        else
        {
            Defender.Character->AbilitySystem->RemoveLooseGameplayTag(Focus);
        }
        // The rest of the round depends on a running taunt, so a failure here ends the test.
        ASSERT_EQ(Tree->ExecuteTask(*Taunt), EBTNodeResult::InProgress);
        const EBTNodeResult Abort = Tree->AbortTask(*Taunt);
        if (bFocused)
        {
            EXPECT_EQ(Abort, EBTNodeResult::Aborted);
            EXPECT_FALSE(Npc->IsTaunting()) << "the abort removed the taunt's count itself";
            // The montage is stopped after the task has already finished. A handler still bound at
            // this point could change the result or take the tag off a second time.
            Defender.Anim->Montage_Stop(0.0f, Npc->TauntMontage);
            EXPECT_EQ(Tree->GetTaskResult(*Taunt), EBTNodeResult::Aborted);
            EXPECT_EQ(TauntCount(), 0) << "the montage's end no longer reaches the task";
        }
        else
        {
            // InProgress means the abort is accepted but not complete: the taunt tag stays until
            // the montage ends, and that end then reports Aborted where an unaborted taunt reports
            // Succeeded.
            EXPECT_EQ(Abort, EBTNodeResult::InProgress);
            EXPECT_TRUE(Npc->IsTaunting());
            Defender.Anim->Montage_Stop(0.0f, Npc->TauntMontage);
            EXPECT_EQ(Tree->GetTaskResult(*Taunt), EBTNodeResult::Aborted) << "interrupted, but aborting";
            EXPECT_EQ(TauntCount(), 0);
        }
    }
}

TEST_F(CombatBTNodeTest, TheAttackTaskFinishesWithTheAttack)
{
    auto* Attack = Place<UBTTask_CombatAttack>("Target");
    EXPECT_EQ(Tree->ExecuteTask(*Attack), EBTNodeResult::Failed) << "no pattern to attack with";
    // A failed start must not leave its handler behind, or a later attack would reach a task that
    // is no longer running.
    EXPECT_FALSE(Npc->Events.OnAttackPerformedNative.IsBound());

    // The combo window's forced montage starts at once and is performed within the call.
    FCombatWindows Windows = Npc->GetWindows();
    // The windows are copied out, changed and written back as a whole, so fields that are not
    // touched here keep their values.
    Windows.bComboWindowOpen = true;
    Windows.PendingComboNotifyData.ForcedAnimationMontage = MakeMontage(FGameplayTagQuery());
    Npc->SetWindows(Windows);
    EXPECT_EQ(Tree->ExecuteTask(*Attack), EBTNodeResult::Succeeded);
    EXPECT_FALSE(Npc->Events.OnAttackPerformedNative.IsBound());
    EXPECT_FALSE(Npc->Events.OnAttackMontageEndedNative.IsBound());
    // The combo window is closed again so that its forced montage does not take the place of the
    // dash pattern below.
    CombatTestHelpers::SetWindow(*Npc, &FCombatWindows::bComboWindowOpen, false);

    // A dash pattern waits for the dash; its montage's end succeeds and an interruption fails.
    UCombatAttackPattern* Dash = NewObject<UCombatAttackPattern>(World());
    Dash->bUseDash = true;
    struct FCase
    {
        bool bInterrupted;
        EBTNodeResult Expected;
    };
    for (const FCase& Case : {FCase{false, EBTNodeResult::Succeeded}, FCase{true, EBTNodeResult::Failed}})
    {
        // The pattern is set again in each round, so the start does not depend on what the
        // previous attack left there.
        Npc->OffenseController->CurrentPattern = Dash;
        ASSERT_EQ(Tree->ExecuteTask(*Attack), EBTNodeResult::InProgress);
        EXPECT_TRUE(Npc->GetAttackExecution().bDashAttackInProgress);
        if (Case.bInterrupted)
        {
            // The events are broadcast by hand in place of a real dash and its montage, so just
            // the task's reaction to them is measured.
            Npc->Events.OnAttackInterruptedEvent.Broadcast();
        }
        else
        {
            Npc->Events.OnAttackMontageEndedNative.Broadcast(Npc->CurrentAttack);
        }
        EXPECT_EQ(Tree->GetTaskResult(*Attack), Case.Expected);
        EXPECT_FALSE(Npc->GetAttackExecution().bDashAttackInProgress);
        // The interruption handler has to be gone after either outcome, not just after the one
        // that used it.
        EXPECT_FALSE(Npc->Events.OnAttackInterruptedEvent.IsBound());
    }

    // An abort unbinds and clears the dash mark.
    Npc->OffenseController->CurrentPattern = Dash;
    ASSERT_EQ(Tree->ExecuteTask(*Attack), EBTNodeResult::InProgress);
    // The abort completes within the call, unlike that of an unfocused taunt: there is no montage
    // end to wait for.
    EXPECT_EQ(Tree->AbortTask(*Attack), EBTNodeResult::Aborted);
    EXPECT_FALSE(Npc->GetAttackExecution().bDashAttackInProgress);
    EXPECT_FALSE(Npc->Events.OnAttackPerformedNative.IsBound());
}

TEST_F(CombatBTNodeTest, TheTargetedAbilityNeedsAVectorKey)
{
    // "Target" holds the attacker, so it is the kind of key and not a missing value that makes the
    // task fail. "Destination" was given (300, 0, 0) in SetUp.
    EXPECT_EQ(Tree->ExecuteTask(*Place<UBTTask_UseTargetedAbility>("Target")), EBTNodeResult::Failed) << "an object key, set";
    EXPECT_EQ(Tree->ExecuteTask(*Place<UBTTask_UseTargetedAbility>("Destination")), EBTNodeResult::Succeeded);
}

TEST_F(CombatBTNodeTest, HealthExactlyAtThePercentageIsNotBelowIt)
{
    SetAttribute(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100.0f);
    SetAttribute(UCharacterBaseAttributeSet::GetHealthAttribute(), 50.0f);
    auto* Check = Place<UBTTask_CheckIfHealthBelowPercentage>();
    // Health is 50 of 100, a share of 0.5. The comparison is strict: 0.5 is not below 0.5, it is
    // below 0.51, and it is above 0.49.
    for (const auto& [Percentage, Expected] : {std::pair{0.5f, EBTNodeResult::Failed}, {0.51f, EBTNodeResult::Succeeded}, {0.49f, EBTNodeResult::Failed}})
    {
        Check->Percentage = Percentage;
        EXPECT_EQ(Tree->ExecuteTask(*Check), Expected) << Percentage;
    }
}

TEST_F(CombatBTNodeTest, ADashChainThatNoAbilityAnswersFails)
{
    auto* Dash = NewObject<UBTTask_DashTo>(World());
    // The destination key has its own selector name, which Place does not know, so it is set here
    // before the node is initialized.
    Dash->DashDestination.SelectedKeyName = "Destination";
    Dash->InitializeNode(*Asset, nullptr);
    EXPECT_EQ(Tree->ExecuteTask(*Dash), EBTNodeResult::Failed);
    // A chain that could not start must not go on listening for the end of abilities, since any
    // later ability would then reach it.
    EXPECT_FALSE(Defender.Character->AbilitySystem->OnAbilityEnded.IsBound());
}

TEST_F(CombatBTNodeTest, StaminaChecksWriteTheirKeys)
{
    auto* Check = NewObject<UBTTask_CheckStaminaLevel>(World());
    Check->ZeroStamina.SelectedKeyName = "ZeroStamina";
    Check->SufficientStamina.SelectedKeyName = "SufficientStamina";
    Check->InitializeNode(*Asset, nullptr);
    Npc->EnemyConfig->SufficientStaminaRatio = 0.5f;
    SetAttribute(UCharacterBaseAttributeSet::GetMaxStaminaAttribute(), 100.0f);
    // Permanent damage lowers the maximum that the ratio is taken from. Without it the bound would
    // be 50, and a stamina of 40 would not suffice.
    SetAttribute(UCharacterBaseAttributeSet::GetPermanentStaminaDamageAttribute(), 20.0f);
    struct FCase
    {
        float Stamina;
        bool bZero;
        bool bSufficient;
    };
    // Sufficient from 0.5 × (100 − 20) = 40.
    for (const FCase& Case : {FCase{0.0f, true, false}, FCase{39.0f, false, false}, FCase{40.0f, false, true}, FCase{80.0f, false, true}})
    {
        SetAttribute(UCharacterBaseAttributeSet::GetStaminaAttribute(), Case.Stamina);
        // The task succeeds at each level, even at zero. Its answer lies in the two keys, so a
        // tree has to read those and not the result.
        EXPECT_EQ(Tree->ExecuteTask(*Check), EBTNodeResult::Succeeded);
        // The blackboard keeps its values from case to case, so both keys must be written each
        // time, false included: the true left by the first case has to be overwritten in the
        // second.
        EXPECT_EQ(Blackboard->GetValueAsBool("ZeroStamina"), Case.bZero) << Case.Stamina;
        EXPECT_EQ(Blackboard->GetValueAsBool("SufficientStamina"), Case.bSufficient) << Case.Stamina;
        // This task shares the bound but answers through its own result and needs no keys.
        EXPECT_EQ(Tree->ExecuteTask(*Place<UBTTask_CheckIfStaminaSufficient>()), Case.bSufficient ? EBTNodeResult::Succeeded : EBTNodeResult::Failed);
    }
}

TEST_F(CombatBTNodeTest, TheTicketServiceAsksAndTheBlockServiceBlocksWhileRelevant)
{
    auto* Ticket = NewObject<UBTService_CombatTicket>(World());
    Ticket->CombatTargetKey.SelectedKeyName = "Target";
    Ticket->InitializeNode(*Asset, nullptr);
    Tree->BecomeRelevant(*Ticket);
    const auto& Queue = Attacker.Combat->GetTicketState().IncomingAttackQueue;
    // Holding the ticket and waiting in the queue both prove that the service asked. The test
    // leaves open which of the two the target decided on.
    const bool bQueuedOrHolding = Attacker.Combat->GetTicketState().CurrentAttacker.Get() == Npc ||
                                  std::any_of(Queue.begin(), Queue.end(), [this](const auto& Entry) { return Entry.Get() == Npc; });
    EXPECT_TRUE(bQueuedOrHolding);

    auto* Block = Place<UBTService_CombatBlock>();
    Tree->BecomeRelevant(*Block);
    EXPECT_TRUE(Npc->WantsToBlock());
    // The wish to block lasts as long as the service is relevant, so ending the relevance has to
    // withdraw it.
    Tree->CeaseRelevant(*Block);
    EXPECT_FALSE(Npc->WantsToBlock());
}

TEST_F(CombatBTNodeTest, TheAttackRangeGateWidensThePatternsBandByTheTolerance)
{
    auto* Range = Place<UBTDecorator_CheckAttackRange>("Target");
    // No pattern has been chosen yet, so there is no band to compare the distance with and the
    // gate stays shut.
    EXPECT_FALSE(Range->CalculateRawConditionValue(*Tree, nullptr)) << "no pattern";
    UCombatAttackPattern* Pattern = NewObject<UCombatAttackPattern>(World());
    Npc->OffenseController->CurrentPattern = Pattern;
    struct FCase
    {
        float Min;
        float Max;
        float Tolerance;
        bool bPasses;
    };
    // The NPC stands 100 units in front of the target.
    const FCase Cases[] = {
        {50.0f, 150.0f, 0.0f, true}, {120.0f, 200.0f, 0.0f, false}, {120.0f, 200.0f, 20.0f, true},
        {0.0f, 90.0f, 10.0f, true},  {0.0f, 90.0f, 9.0f, false},
    };
    // The gate passes when min − tolerance <= distance <= max + tolerance, both ends included. At
    // distance 100, a minimum of 120 with tolerance 20 gives exactly 100 and passes. A maximum of
    // 90 with tolerance 10 also reaches 100, while tolerance 9 stops at 99 and fails.
    for (const FCase& Case : Cases)
    {
        Pattern->MinAttackRange = Case.Min;
        Pattern->MaxAttackRange = Case.Max;
        Npc->OffenseController->CurrentPatternTolerance = Case.Tolerance;
        EXPECT_EQ(Range->CalculateRawConditionValue(*Tree, nullptr), Case.bPasses) << Case.Min << "-" << Case.Max << " +" << Case.Tolerance;
    }
    // Behind the target it fails unless attacks from behind are allowed.
    Pattern->MinAttackRange = 0.0f;
    Pattern->MaxAttackRange = 500.0f;
    // The distance is still 100 and well inside the band from 0 to 500, so the side on which the
    // NPC stands is what decides.
    Defender.Character->SetActorLocation(FVector(-100, 0, 0));
    EXPECT_FALSE(Range->CalculateRawConditionValue(*Tree, nullptr));
    Npc->EnemyConfig->bAllowAttackFromBehind = true;
    EXPECT_TRUE(Range->CalculateRawConditionValue(*Tree, nullptr));
}

TEST_F(CombatBTNodeTest, TheAttackWaitEndsOnceTheGapHasPassedAndAnswersTheAttackPosition)
{
    Npc->Activate();
    // The NPC must be able to attack before the gap comes into play, or the waits below could have
    // another cause.
    ASSERT_TRUE(Npc->CanPerformAttack(false));
    Npc->Targeted = Attacker.Combat;
    Npc->EnemyConfig->BaseMinimalTimeBetweenAttacks = 1.0f;
    UCombatAttackPattern* Pattern = NewObject<UCombatAttackPattern>(World());
    Npc->OffenseController->CurrentPattern = Pattern;
    auto* Wait = Place<UBTTask_WaitUntilCanAttack>();
    struct FCase
    {
        float Min;
        float Max;
        EBTNodeResult Expected;
    };
    // 100 units apart, 100 of slack: [0, 50] and [150, 250] still hold the NPC, [250, 300] does not.
    for (const FCase& Case : {FCase{0.0f, 50.0f, EBTNodeResult::Succeeded}, FCase{150.0f, 250.0f, EBTNodeResult::Succeeded},
                              FCase{250.0f, 300.0f, EBTNodeResult::Failed}})
    {
        Pattern->MinAttackRange = Case.Min;
        Pattern->MaxAttackRange = Case.Max;
        // Each case restarts the gap of 1 second, so the execute below has something to wait for.
        Npc->LastPerformedAttackTime = World()->GetTimeSeconds();
        ASSERT_EQ(Tree->ExecuteTask(*Wait), EBTNodeResult::InProgress);
        // This gives the task a tick but does not move the world's clock, which Frame does. The
        // gap is measured on that clock, so the task goes on waiting whatever step it is handed.
        Tree->TickTasks(0.5f);
        EXPECT_TRUE(Tree->IsTaskRunning(*Wait)) << "the gap has not passed";
        Frame(1.1f);
        // The frame before has carried the clock 1.1 s on, past the gap. This tick is where the
        // task notices and finishes.
        Tree->TickTasks(0.5f);
        // The slack of 100 widens the bands to [-100, 150], [50, 350] and [150, 400], and the
        // distance 100 lies in the first two. The execute that follows succeeds even for the third
        // band, so the position is judged when a wait ends and not when no wait was needed.
        EXPECT_EQ(Tree->GetTaskResult(*Wait), Case.Expected) << Case.Min << "-" << Case.Max;
        // Once the gap has passed the execute itself succeeds.
        EXPECT_EQ(Tree->ExecuteTask(*Wait), EBTNodeResult::Succeeded);
    }
    // Out of stamina, a wait that has to wait fails.
    Npc->LastPerformedAttackTime = World()->GetTimeSeconds();
    SetAttribute(UCharacterBaseAttributeSet::GetMaxStaminaAttribute(), 100.0f);
    // The gap was restarted just above, so the task would have to wait. With no stamina it fails
    // within the execute instead of staying in progress.
    SetAttribute(UCharacterBaseAttributeSet::GetStaminaAttribute(), 0.0f);
    EXPECT_EQ(Tree->ExecuteTask(*Wait), EBTNodeResult::Failed);
}
