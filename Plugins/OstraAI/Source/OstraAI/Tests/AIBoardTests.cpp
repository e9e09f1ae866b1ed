/*
 * Checks the board of a single agent directly, without the AI system around it: whom it senses and
 * fights, its tags, recent attacks and action times, the indicator, running actions and reactions,
 * and the areas it guards. The fixture gives three stubs a board each, and most tests change the
 * board of Own and then read either that board or the boards of A and B, because sensing and
 * attacking are relations with two sides. State is often written straight into the board's fields,
 * so a test sets up just what one question needs. Where time matters, the world is ticked first so
 * that the current time is not zero.
 */
#include "AIDoubles.h"
#include "ActorStubDoubles.h"
#include "EngineTestFixture.h"
#include "AIGuardAreaDoubles.h"
#include "OstraAIBoard.h"
#include "OstraAIConfig.h"
#include "OstraAIDef.h"
#include "OstraAITags.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Reactions/OstraAISituationProcessor.h"

#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

// Attacks may go on through a combat phase; a flight lets only moves go on.
class UBoardTestSettlingConfig : public UOstraAIConfig
{
    QS_CLASS(UBoardTestSettlingConfig, UOstraAIConfig)
public:
    // The overrides are filled in the constructor because a definition names its configuration by
    // class, so the values must be there on an object that nobody has set up further.
    UBoardTestSettlingConfig()
    {
        InterruptibleActionsPhaseOverride[FName("Combat")] = FGameplayTagContainer(TAG_OstraAI_Action_Attack.GetTag());
        // Keyed by phase and behaviour together. Where this entry matches, it replaces the one for
        // the phase and does not add to it, as the settling test shows.
        InterruptibleActionsPhaseBehaviorOverride[{FName("Combat"), FName("Flee")}] = FGameplayTagContainer(TAG_OstraAI_Action_Move.GetTag());
    }
};
QS_IMPLEMENT_CLASS(UBoardTestSettlingConfig, "OstraAITests")

namespace
{
// Three agents with boards in a world: Own, A and B.
class AIBoardTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // Loops over the addresses of the three members, so the assignment fills the members
        // themselves. The stub must exist before its board, which takes it as outer.
        for (UTestAIStub** Stub : {&Own, &A, &B})
        {
            *Stub = NewObject<UTestAIStub>(World());
            (*Stub)->Board = NewObject<UTestAIBoard>(*Stub);
        }
        Board = Own->Board;
    }
    // Clears the change flags, so that a later check sees just the changes made after this call.
    void ClearFlags(UOstraAIBoard* Of) { Of->bSensedChanged = Of->bHostilesChanged = Of->bObserversChanged = false; }
    // A running action of the stub's board with that action tag and own tags.
    UOstraAIActionExecutionContext* Run(UTestAIStub* Of, const FGameplayTag& ActionTag, const FGameplayTagContainer& Tags = {})
    {
        auto* Action = NewObject<UOstraAIActionExecutionContext>(Of->Board);
        Action->ActionDesc.ActionTag = ActionTag;
        Action->ActionDesc.Tags = Tags;
        // The action is entered in the running list without being executed. New ones go to the
        // end, so the order of the calls is the order in which the board finds them.
        Of->Board->ActiveActions.push_back(Action);
        return Action;
    }

    UTestAIStub* Own = nullptr;
    UTestAIStub* A = nullptr;
    UTestAIStub* B = nullptr;
    UOstraAIBoard* Board = nullptr;
};

TEST_F(AIBoardTest, HostilesAreSensedAndSensingMakesAnObserver)
{
    // A stub cannot be its own enemy: the call leaves the lists and the change flags as they were.
    Board->BP_AddHostile(Own);
    EXPECT_EQ(Board->NumHostiles(), 0);
    EXPECT_FALSE(Board->HasSensedObject(Own));
    EXPECT_FALSE(Board->bHostilesChanged || Board->bSensedChanged);

    // Hostile but not sensed (perception lost it): adding it again senses it, without a second hostile entry.
    Board->BP_AddHostile(A);
    // Ending the sensing also removes the observer on the other side, so A's board has none left,
    // while A stays hostile to Own.
    Board->RemoveSensedObject(A);
    EXPECT_EQ(A->Board->NumObservers(), 0);
    ClearFlags(Board);
    Board->BP_AddHostile(A);
    EXPECT_TRUE(Board->HasHostile(A));
    EXPECT_EQ(Board->NumHostiles(), 1);
    // The second addition raises the flag for sensing alone, because the hostile entry was already
    // there. Code that reacts to the hostile flag would not be told again.
    EXPECT_FALSE(Board->bHostilesChanged);
    EXPECT_TRUE(Board->bSensedChanged);
    EXPECT_TRUE(Board->HasSensedObject(A));
    EXPECT_EQ(A->Board->Observers, (std::vector<TWeakObjectPtr<UOstraAIStub>>{Own}));
    EXPECT_TRUE(A->Board->bObserversChanged);

    // Sensing twice changes nothing; a gone observer is not counted.
    ClearFlags(Board);
    Board->AddSensedObject(A);
    EXPECT_FALSE(Board->bSensedChanged);
    B->Board->AddSensedObject(A);
    EXPECT_EQ(A->Board->NumObservers(), 2);
    // The observers are weak pointers, so collecting B does not take its entry out by itself; the
    // count has to pass over it and falls from 2 to 1. B must not be used after this.
    B->MarkAsGarbage();
    CollectGarbage();
    EXPECT_EQ(A->Board->NumObservers(), 1);
}

TEST_F(AIBoardTest, AForcedTargetIsHostileUntilItsEndTime)
{
    // With the clock at 2 and not 0, an end time of Now + 5 can be told from a bare duration of 5.
    World()->Tick(ELevelTick::LEVELTICK_All, 2.0f);
    const double Now = World()->GetTimeSeconds();
    Board->SetForcedTarget(A, 5.0f);
    EXPECT_EQ(Board->GetForcedTarget(), A);
    EXPECT_DOUBLE_EQ(Board->ForcedTargetEndTime, Now + 5.0);
    EXPECT_TRUE(Board->HasHostile(A));
    EXPECT_TRUE(Board->HasTag(TAG_OstraAI_Flag_ForceCombat, true));

    // Forcing the agent on itself is refused as a whole: A remains the forced target.
    Board->SetForcedTarget(Own, 9.0f);
    EXPECT_EQ(Board->GetForcedTarget(), A);

    // Null ends the force and removes the combat flag, yet the end time is still written, here Now
    // + 3.
    Board->SetForcedTarget(nullptr, 3.0f);
    EXPECT_EQ(Board->GetForcedTarget(), nullptr);
    EXPECT_DOUBLE_EQ(Board->ForcedTargetEndTime, Now + 3.0);
    EXPECT_FALSE(Board->HasTag(TAG_OstraAI_Flag_ForceCombat));
    // Losing the force keeps the stub sensed and hostile.
    EXPECT_TRUE(Board->HasHostile(A));
    EXPECT_TRUE(Board->HasSensedObject(A));
}

TEST_F(AIBoardTest, TagTestsAreExactOrThroughParents)
{
    // One deep tag is enough for the whole test: the plain question for Attack is met through its
    // parents, the exact one is not.
    Board->AddTag(TAG_OstraAI_Action_Attack_Melee_Swing);
    EXPECT_TRUE(Board->HasTag(TAG_OstraAI_Action_Attack));
    EXPECT_FALSE(Board->HasTag(TAG_OstraAI_Action_Attack, true));
    EXPECT_FALSE(Board->HasTag(FGameplayTag()));
    // With an empty container, "all" is true because nothing is missing, and "any" is false
    // because nothing can match; exactness makes no difference. An invalid single tag is not found
    // either.
    EXPECT_TRUE(Board->HasAllTags(FGameplayTagContainer()));
    EXPECT_TRUE(Board->HasAllTags(FGameplayTagContainer(), true));
    EXPECT_FALSE(Board->HasAnyTags(FGameplayTagContainer()));
    EXPECT_FALSE(Board->HasAnyTags(FGameplayTagContainer(), true));
    // Removal is exact: the parent tag is not on the board itself, so nothing is removed and the
    // result is false. Only the tag that was added can be taken away.
    EXPECT_FALSE(Board->RemoveTag(TAG_OstraAI_Action_Attack));
    EXPECT_TRUE(Board->RemoveTag(TAG_OstraAI_Action_Attack_Melee_Swing));
    EXPECT_FALSE(Board->HasTag(TAG_OstraAI_Action_Attack));
}

TEST_F(AIBoardTest, RecentAttacksKeepTheTenNewestFirst)
{
    // Records damages 0 to 11. Each new attack goes to the front and the list is cut to ten, so 0
    // and 1 drop out, leaving 11 in front and 2 at the back.
    for (int32 Index = 0; Index < 12; ++Index)
    {
        FOstraAI_Attack_Payload Attack;
        Attack.Damage = float(Index);
        Board->RecordRecentAttack(Attack, TAG_OstraAI_CharacterPose_Left);
    }
    const std::vector<FOstraAI_Attack_Payload>& Attacks = Board->Combat.RecentAttacks;
    ASSERT_EQ(Attacks.size(), 10u);
    EXPECT_EQ(Attacks.front().Damage, 11.0f);
    EXPECT_EQ(Attacks.back().Damage, 2.0f);
}

TEST_F(AIBoardTest, AnActionThatNeverRanCountsAsRanAtTimeZero)
{
    World()->Tick(ELevelTick::LEVELTICK_All, 4.0f);
    const double Now = World()->GetTimeSeconds();
    // With no time stamp the action counts as done at 0. A window as long as the current time just
    // reaches back to it and still counts, while one half a second shorter does not.
    EXPECT_TRUE(Board->HasFinishedActionRecently(TAG_OstraAI_Action_Move, Now));
    EXPECT_FALSE(Board->HasFinishedActionRecently(TAG_OstraAI_Action_Move, Now - 0.5));
    // Done one second ago: a window of exactly 1.0 includes it, a window of 0.5 does not.
    Board->ActionTimestamps[TAG_OstraAI_Action_Move] = Now - 1.0;
    EXPECT_TRUE(Board->HasPerformedActionRecently(TAG_OstraAI_Action_Move, 1.0));
    EXPECT_FALSE(Board->HasPerformedActionRecently(TAG_OstraAI_Action_Move, 0.5));
}

TEST_F(AIBoardTest, TheIndicatorShowsTheTopEntryOfTheHighestRow)
{
    using enum EOstraIndicatorIconType;
    std::vector<EOstraIndicatorIconType> Broadcasts;
    // Collects the broadcast icons in order. The lambda refers to the local vector, so the board
    // must not broadcast after this test has ended.
    Board->Indicator.OnIndicatorIconTypeChanged.AddLambda([&](EOstraIndicatorIconType Type) { Broadcasts.push_back(Type); });
    EXPECT_EQ(Board->GetCurrentIndicatorIconType(), Defending);

    // The returned number identifies the entry and is needed later to open its parry window or to
    // remove it. In the same row the later entry covers the earlier one.
    const int32 Left = Board->AddIndicatorState(EOstraIndicatorStatePriority::Max, {AttackingFromTheLeft}, false);
    const int32 Top = Board->AddIndicatorState(EOstraIndicatorStatePriority::Max, {AttackingFromTheTop}, false);
    EXPECT_EQ(Board->GetCurrentIndicatorIconType(), AttackingFromTheTop);
    // With true the entry goes beneath those already in its row: the icon does not change now, and
    // this one appears only once the others are gone. The Low entry after it stays hidden while
    // the Max row holds anything.
    Board->AddIndicatorState(EOstraIndicatorStatePriority::Max, {WeakSpotOnTheLeft}, true);
    Board->AddIndicatorState(EOstraIndicatorStatePriority::Low, {WeakSpotOnTheTop}, false);
    EXPECT_EQ(Board->GetCurrentIndicatorIconType(), AttackingFromTheTop);

    Board->ActivateParryWindowForIndicatorState(Top);
    EXPECT_EQ(Board->GetCurrentIndicatorIconType(), AttackingFromTheTop_ParryWindow);
    const int32 Unblockable = Board->AddIndicatorState(EOstraIndicatorStatePriority::Max, {AttackingUnblockable}, false);
    // Emptied here so that the final comparison covers just what happens from this point on.
    Broadcasts.clear();
    // The unblockable icon has no variant for a parry window, so the icon stays the same and
    // nothing is broadcast.
    Board->ActivateParryWindowForIndicatorState(Unblockable);
    EXPECT_EQ(Board->GetCurrentIndicatorIconType(), AttackingUnblockable);
    EXPECT_TRUE(Broadcasts.empty());

    // Removing the top entry uncovers Top, which kept its open parry window. Then Left shows, then
    // the weak spot at the bottom of the row, which gives the three broadcasts compared at the
    // end. The second removal of Top finds nothing, returns false and adds no broadcast.
    EXPECT_TRUE(Board->RemoveIndicatorState(Unblockable));
    EXPECT_TRUE(Board->RemoveIndicatorState(Top));
    EXPECT_FALSE(Board->RemoveIndicatorState(Top));
    EXPECT_EQ(Board->GetCurrentIndicatorIconType(), AttackingFromTheLeft);
    EXPECT_TRUE(Board->RemoveIndicatorState(Left));
    EXPECT_EQ(Board->GetCurrentIndicatorIconType(), WeakSpotOnTheLeft);
    EXPECT_EQ(Broadcasts, (std::vector<EOstraIndicatorIconType>{AttackingFromTheTop_ParryWindow, AttackingFromTheLeft, WeakSpotOnTheLeft}));
}

TEST_F(AIBoardTest, RunningActionsAreFoundByActionTagOwnTagsAndUnbreakability)
{
    EXPECT_EQ(Board->GetActiveAction(FGameplayTag()), nullptr);
    // The swing carries Thrust as a tag of its own, which separates the two kinds of search:
    // GetActiveAction looks at action tags, HasAnyActiveActionWithTags at own tags.
    UOstraAIActionExecutionContext* Swing = Run(Own, TAG_OstraAI_Action_Attack_Melee_Swing, FGameplayTagContainer(TAG_OstraAI_Action_Attack_Melee_Thrust.GetTag()));
    UOstraAIActionExecutionContext* Move = Run(Own, TAG_OstraAI_Action_Move);
    UOstraAIActionExecutionContext* Ended = Run(Own, TAG_OstraAI_Action_Attack_Melee);
    Ended->ActionDesc.bUnbreakableDuringCinematics = true;
    Ended->EndAction();

    // An invalid tag asks for any running action and gets Move, the later of the two that still
    // run. Attack finds the swing through its parents, while Thrust finds nothing, because it is
    // only an own tag.
    const struct
    {
        FGameplayTag Asked;
        UOstraAIActionExecutionContext* Found;
    } Cases[] = {{FGameplayTag(), Move}, {TAG_OstraAI_Action_Attack, Swing}, {TAG_OstraAI_Action_Attack_Melee_Swing, Swing},
                 {TAG_OstraAI_Action_Attack_Melee_Thrust, nullptr}, {TAG_OstraAI_Action_Move, Move}};
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(Board->GetActiveAction(Case.Asked), Case.Found) << Case.Asked.ToString();
        EXPECT_EQ(Board->BP_HasActiveAction(Case.Asked), Case.Found != nullptr) << Case.Asked.ToString();
    }
    EXPECT_TRUE(Board->HasAnyActiveActionWithTags(FGameplayTagContainer(TAG_OstraAI_Action_Attack_Melee.GetTag()))) << "through the parents of its own tags";
    EXPECT_FALSE(Board->HasAnyActiveActionWithTags(FGameplayTagContainer(TAG_OstraAI_Action_Move.GetTag()))) << "the action tag is not an own tag";
    EXPECT_FALSE(Board->HasAnyUnbreakableActiveAction()) << "the unbreakable one has ended";
    Move->ActionDesc.bUnbreakableDuringCinematics = true;
    EXPECT_TRUE(Board->HasAnyUnbreakableActiveAction());
}

TEST_F(AIBoardTest, TheActionsThatBlockSettlingAreTheRunningOnesThePhaseAndBehaviourDoNotLetBeInterrupted)
{
    EXPECT_EQ(Board->CountActionsBlockingSettling(), 0) << "no action";
    // Four running actions and one that has ended: two that are no attacks, a swing, and an attack
    // that also carries Move. They stay the same for all cases, so the expected numbers differ
    // only through configuration, phase and behaviour.
    Run(Own, TAG_OstraAI_Action_Move_Climb);
    Run(Own, TAG_OstraAI_Action_Generic_Wait);
    Run(Own, TAG_OstraAI_Action_Attack_Melee_Swing);
    Run(Own, TAG_OstraAI_Action_Attack_Melee, FGameplayTagContainer(TAG_OstraAI_Action_Move.GetTag()));
    Run(Own, TAG_OstraAI_Action_Attack)->EndAction();

    UOstraAIDef* Definition = NewObject<UOstraAIDef>();
    const struct
    {
        TSubclassOf<UOstraAIConfig> Config;
        const char* Phase;
        const char* Behavior;
        int32 Expected;
    } Cases[] = {
        // Wait and Move (and what lies below them) without a configuration: the swing blocks; the other attack
        // goes on through its own Move tag; the ended one counts for nothing.
        {nullptr, "Combat", "Flee", 1},
        {UBoardTestSettlingConfig::StaticClass(), "Idle", "None", 1},
        {UBoardTestSettlingConfig::StaticClass(), "Combat", "Attack", 2},
        {UBoardTestSettlingConfig::StaticClass(), "Combat", "Flee", 2},
    };
    // In Combat with Attack, the phase entry lets attacks be interrupted, so the climb and the
    // wait block: 2. In Combat with Flee, the pair's entry lets only moves be interrupted: the
    // climb passes, the second attack passes through its Move tag, and the wait and the swing
    // block: 2. If the two entries were joined, only the wait would be left. Idle has no entry and
    // falls back to the rule without a configuration.
    for (const auto& Case : Cases)
    {
        // One definition serves all cases, so its configuration is exchanged before it is handed
        // to the stub; the first case runs without a definition.
        Definition->Config = Case.Config;
        Own->UseDefinition(Case.Config ? Definition : nullptr);
        Board->CurrentPhaseName = FName(Case.Phase);
        Board->CurrentBehaviorName = FName(Case.Behavior);
        EXPECT_EQ(Board->CountActionsBlockingSettling(), Case.Expected) << (Case.Config ? "configured, " : "no configuration, ") << Case.Phase << "/" << Case.Behavior;
    }
    Definition->MarkAsGarbage();
}

TEST_F(AIBoardTest, TheReactionGettersAnswerTheRunningReactionOrNothing)
{
    // Moves the clock off zero, so the signal time written at the end differs from the 0 given
    // when there is no reaction.
    World()->Tick(ELevelTick::LEVELTICK_All, 3.0f);
    EXPECT_FALSE(Board->HasReaction());
    EXPECT_EQ(Board->GetReactionInstigator(), nullptr);
    EXPECT_FALSE(Board->GetReactionIsResumed());
    EXPECT_FALSE(Board->GetReactionSituationTag().IsValid());
    EXPECT_EQ(Board->GetReactionSituationOrigin(), FVector());
    EXPECT_FALSE(Board->IsReactionInteruptableByCutscene());
    EXPECT_EQ(Board->GetReactionLastSignalTime(), 0.0);
    // Without a reaction there is nowhere to write the time, and the call must not create one.
    Board->UpdateReactionLastSignalTime();
    EXPECT_FALSE(Board->HasReaction());

    // Creates the context inside the board's own struct and returns a reference to it, so the
    // assignments below change what the getters read.
    FOstraAIRunningReactionContext& Running = Board->CurrentReaction.InitializeAs<FOstraAIRunningReactionContext>();
    Running.Instigator = A;
    Running.bResumed = true;
    Running.Situation = TAG_OstraAI_Event_Death;
    Running.Origin = FVector(1.0, 2.0, 3.0);
    EXPECT_TRUE(Board->HasReaction());
    EXPECT_EQ(Board->GetReactionInstigator(), A);
    EXPECT_TRUE(Board->GetReactionIsResumed());
    EXPECT_EQ(Board->GetReactionSituationTag(), TAG_OstraAI_Event_Death.GetTag());
    EXPECT_EQ(Board->GetReactionSituationOrigin(), FVector(1.0, 2.0, 3.0));
    EXPECT_FALSE(Board->IsReactionInteruptableByCutscene()) << "without parameters";
    Running.Params.InitializeAs<FOstraAIParams_Reaction_VoiceOver>();
    EXPECT_FALSE(Board->IsReactionInteruptableByCutscene()) << "a kind a cutscene does not interrupt";
    // Initialising again replaces the parameters with another type. The type alone decides whether
    // a cutscene may interrupt; no field is set for it.
    Running.Params.InitializeAs<FOstraAIParams_Reaction_InvestigateSuspiciousIntruder>();
    EXPECT_TRUE(Board->IsReactionInteruptableByCutscene());
    Board->UpdateReactionLastSignalTime();
    EXPECT_DOUBLE_EQ(Board->GetReactionLastSignalTime(), World()->GetTimeSeconds());
}

TEST_F(AIBoardTest, TheAgentIsAttackedWhileOneOfItsAttackersRunsAnAttack)
{
    Board->Aggression.AddAttacker(A);
    EXPECT_TRUE(Board->HasAttacker(A));
    EXPECT_FALSE(Board->HasAttacker(B));
    EXPECT_FALSE(Board->HasAttacker(nullptr));
    EXPECT_FALSE(Board->IsBeingAttacked()) << "an attacker that does not attack";

    // B attacks but is not in the attacker set. IsBeingAttackedBy looks just at what the given
    // stub is running, whereas IsBeingAttacked asks this of the agent's attackers, so the two
    // answers differ.
    Run(B, TAG_OstraAI_Action_Attack_Melee);
    EXPECT_TRUE(Board->IsBeingAttackedBy(B));
    EXPECT_FALSE(Board->IsBeingAttacked()) << "an attack by one who is no attacker";
    Run(A, TAG_OstraAI_Action_Move);
    EXPECT_FALSE(Board->IsBeingAttackedBy(A));
    // Entered behind A's move, so the attack must be found although it is not A's first running
    // action. With A in the attacker set, both conditions now hold.
    Run(A, TAG_OstraAI_Action_Attack_Melee_Swing);
    EXPECT_TRUE(Board->IsBeingAttacked());
    // Marking is enough: the attacker counts as gone before any garbage collection has run,
    // although its attack is still in its list.
    A->MarkAsGarbage();
    EXPECT_FALSE(Board->IsBeingAttacked()) << "the attacker is gone";
    EXPECT_FALSE(Board->IsBeingAttackedBy(nullptr));
}

TEST_F(AIBoardTest, TheGuardAreaAnswersThroughItsInterfaceOrFormation)
{
    // The height of 7 differs from that of the areas and the points asked for, so it shows later
    // which answers take their height from the agent.
    Own->Location = FVector(50.0, 0.0, 7.0);
    // The combat origin is the fallback for the closest edge point, while the fallback for the
    // area's location is the agent's position; the different values tell them apart.
    Board->Combat.Origin = FVector(-5.0, 0.0, 0.0);
    const FVector Far(400.0, 0.0, 0.0);
    EXPECT_EQ(Board->GetGuardAreaLocation(), Own->Location) << "without an area, the agent's own location";
    EXPECT_FALSE(Board->IsInsideGuardArea());
    EXPECT_EQ(Board->GetClosestEdgePointOnGuardArea(Far), Board->Combat.Origin);

    auto* Area = NewObject<UTestGuardArea>(World());
    Board->SetGuardArea(Area);
    // An area alone is not enough for a location: until it has an actor, the agent's own position
    // is still the answer.
    EXPECT_EQ(Board->GetGuardAreaLocation(), Own->Location) << "an area without its actor";
    Area->Actor = World()->SpawnActor<ACharacter>();
    Area->Actor->SetActorLocation(FVector(0.0, 30.0, 0.0));
    EXPECT_EQ(Board->GetGuardAreaLocation(), FVector(0.0, 30.0, 0.0));
    EXPECT_TRUE(Board->IsInsideGuardArea());
    EXPECT_FALSE(Board->IsInsideGuardArea(Far));
    EXPECT_EQ(Board->GetClosestEdgePointOnGuardArea(Far), FVector(100.0, 0.0, 0.0));
    EXPECT_TRUE(Board->IsInsideCombatGuardArea());
    EXPECT_EQ(Board->GetClosestEdgePointOnCombatGuardArea(Far), FVector(100.0, 0.0, 0.0)) << "the area's combat buffer";

    // A formation's combat area rules, at the agent's height; +X from a centre the location stands on.
    auto* Formation = NewObject<UTestFormationGroup>(World());
    Formation->Position = FVector(1000.0, 0.0, 0.0);
    Formation->AreaSize = 200.0f;
    Board->Formation = Formation;
    // The formation goes before the guard area that is still set. The point lies 500 from the
    // centre along Y and is drawn back to the size of 200: Y 200, with the agent's height of 7.
    EXPECT_EQ(Board->GetClosestEdgePointOnGuardArea(FVector(1000.0, 500.0, 0.0)), FVector(1000.0, 200.0, 7.0));
    // Only 0.005 from the centre, the point gives no usable direction, so +X is taken and the edge
    // lies at 1000 + 200 = 1200.
    EXPECT_EQ(Board->GetClosestEdgePointOnGuardArea(FVector(1000.0, 0.005, 0.0)), FVector(1200.0, 0.0, 7.0));
    // The agent at X 50 is 950 from the centre at X 1000: outside a size of 200, inside the size
    // of 2000 set next.
    EXPECT_FALSE(Board->IsInsideCombatGuardArea()) << "the agent stands outside the formation's area";
    Formation->AreaSize = 2000.0f;
    EXPECT_TRUE(Board->IsInsideCombatGuardArea());
    Formation->AreaSize = 0.0f;
    EXPECT_FALSE(Board->IsInsideCombatGuardArea()) << "an area of no size holds nobody";
    Formation->AreaSize = 200.0f;
    // The formation still answers without a guard area, and the direction is kept: a point at Y
    // -500 gives the edge at Y -200.
    Board->SetGuardArea(nullptr);
    EXPECT_EQ(Board->GetClosestEdgePointOnCombatGuardArea(FVector(1000.0, -500.0, 0.0)), FVector(1000.0, -200.0, 7.0));
}

TEST_F(AIBoardTest, ThePopulationTriggerQueryMatchesSubclassesAndDropsGoneTriggers)
{
    AActor* Plain = World()->SpawnActor<AActor>();
    AActor* Character = World()->SpawnActor<ACharacter>();
    Board->AddOverlappedPopulationTrigger(Plain);
    Board->AddOverlappedPopulationTrigger(Character);
    Board->AddOverlappedPopulationTrigger(Character);
    EXPECT_EQ(Board->OverlappedPopulationTriggers.size(), 3u) << "no test for duplicates";
    EXPECT_TRUE(Board->IsInsidePopulationTriggerOfClass(AActor::StaticClass()));
    // The class asked for also matches its subclasses, so the character would answer for AActor
    // too; the plain actor does not answer for ACharacter.
    EXPECT_TRUE(Board->IsInsidePopulationTriggerOfClass(ACharacter::StaticClass()));
    EXPECT_FALSE(Board->IsInsidePopulationTriggerOfClass(nullptr));
    Character->Destroy();
    EXPECT_FALSE(Board->IsInsidePopulationTriggerOfClass(ACharacter::StaticClass()));
    // The query itself clears out triggers that are gone: both entries of the destroyed character
    // disappear, 3 - 2 = 1, and the plain actor stays.
    EXPECT_EQ(Board->OverlappedPopulationTriggers.size(), 1u);
}
} // namespace
