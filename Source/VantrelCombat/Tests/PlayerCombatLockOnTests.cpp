// The player's lock-on over enemies with AI agents: the target selection's scores and sides, the filters, the
// switch, the lock's events, its loss and the next target after a death, the nearest enemy and the viewed enemy.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "CharacterBaseAttributeSet.h"
#include "CombatTestFixture.h"
#include "CombatTestHelpers.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIReactionParams.h"
#include "Settings/CombatConfig.h"

#include <gmock/gmock.h>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// A fighter's body: a character whose capsule is one of the fighters' object types.
class ALockOnCharacter : public ACharacter, public IAbilitySystemInterface
{
    QS_CLASS(ALockOnCharacter, ACharacter)
public:
    // The ability system and its attribute set are default subobjects, so every spawned body has
    // them at once and the tests can put state tags on it right after spawning.
    ALockOnCharacter()
    {
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("CharacterBase"));
        GetCapsuleComponent()->SetCollisionObjectType(ECollisionChannel::ECC_GameTraceChannel6);
        // Query-only collision lets traces and overlap searches find the capsule without any
        // physics simulation.
        GetCapsuleComponent()->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// A wall that blocks the line of sight.
class ALockOnWall : public AActor
{
    QS_CLASS(ALockOnWall, AActor)
public:
    ALockOnWall()
    {
        auto* Box = CreateDefaultSubobject<UBoxComponent>("Box");
        // Box extents are half sizes, so the wall is 10 thick along X, 100 wide and 400 high
        // around its location.
        Box->SetBoxExtent(FVector(5, 50, 200));
        Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        Box->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Block);
        SetRootComponent(Box);
    }
};
// Records the lock targets and viewed enemies the player's component announces.
class ULockOnListener : public UObject
{
    QS_CLASS(ULockOnListener, UObject)
public:
    // Null is recorded too, so a cleared lock shows up as an entry of its own. The pointers are
    // kept for comparison and are not dereferenced here.
    void OnLock(UCombatComponentBase* Target) { Locks.push_back(Target); }
    void OnViewed(UCombatComponentBase* Enemy) { Viewed.push_back(Enemy); }
    std::vector<UCombatComponentBase*> Locks;
    std::vector<UCombatComponentBase*> Viewed;
};
} // namespace

QS_IMPLEMENT_CLASS(ULockOnListener, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(ALockOnCharacter, "VantrelCombatTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(ALockOnWall, "VantrelCombatTests")

using namespace CombatTestHelpers;

namespace
{
using ELockFilter = UPlayerCombatComponent::ELockFilter;
using FSelection = UPlayerCombatComponent::FTargetSelection;

// Bundles one enemy's body, combat component, AI agent and that agent's board. The members are raw
// pointers to engine objects, so a copy refers to the same enemy and a const FEnemy still lets a
// test change what it points to.
struct FEnemy
{
    ALockOnCharacter* Body = nullptr;
    UTestNPCCombat* Combat = nullptr;
    UTestAIStub* Agent = nullptr;
    UTestAIBoard* Board = nullptr;
};

// The player at the origin looking along +X, its active combat component, and enemies placed around it: hostile
// agents with AI definitions and a combat path to the player unless a test changes them.
class PlayerLockOnTest : public CombatWorldTest
{
protected:
    // Builds the player in dependency order: the config is in place before the combat component
    // exists, and the body is possessed before that component is added and activated.
    void SetUp() override
    {
        CombatWorldTest::SetUp();
        Config = NewObject<UCombatConfig>(World());
        // Larger than any distance used in these tests, the farthest enemy standing at 1100, so
        // this range does not decide a case by itself.
        Config->TargetingRange = 2000.0f;
        Combat()->CombatConfig = Config;
        Body = World()->SpawnActor<ALockOnCharacter>();
        Controller = World()->GetFirstPlayerController();
        Controller->Possess(Body);
        // A zero rotation looks along +X, which makes +Y the right side and -Y the left side in
        // every placement below.
        Controller->SetControlRotation(FRotator());
        Lock = Cast<UTestPlayerCombat>(Body->AddComponentByClass(UTestPlayerCombat::StaticClass()));
        Lock->Activate(true);
        // Activation detaches the camera; the searches below start attached unless a case detaches it.
        { auto Record = Lock->GetLockTargets(); Record.bCameraDetached = false; Lock->SetLockTargets(Record); }
        // The listener is bound after the activation, so its lists hold nothing that was announced
        // while the component started up.
        Listener = NewObject<ULockOnListener>(World());
        Lock->PlayerEvents.OnLockTargetChanged.Add(decltype(Lock->PlayerEvents.OnLockTargetChanged)::FDelegate::Create(Listener, FName("OnLock"), &ULockOnListener::OnLock));
        Lock->PlayerEvents.OnViewedHittableTargetChanged.Add(
            decltype(Lock->PlayerEvents.OnViewedHittableTargetChanged)::FDelegate::Create(Listener, FName("OnViewed"), &ULockOnListener::OnViewed));
    }

    // Spawns a body and wires a stub agent to it by hand. With bAggressive false the combat
    // subsystem is not told about the enemy and its attitude is left alone, which suits a test
    // that sets the attitude directly.
    FEnemy Enemy(const FVector& Location, EOstraAIAttitude Attitude = EOstraAIAttitude::Hostile, bool bAggressive = true)
    {
        FEnemy Result;
        Result.Body = World()->SpawnActor<ALockOnCharacter>(nullptr, FTransform(FRotator(), Location));
        Result.Combat = Cast<UTestNPCCombat>(Result.Body->AddComponentByClass(UTestNPCCombat::StaticClass()));
        Result.Agent = NewObject<UTestAIStub>(World());
        Result.Agent->Pawn = Result.Body;
        // The stub carries its own location beside the body's, so both are given the same value
        // here.
        Result.Agent->Location = Location;
        Result.Agent->TowardsPlayer = PlayerStub;
        Result.Agent->AttitudeTowardsPlayer = Attitude;
        // Each agent gets a board of its own; the player's board is the fixture's PlayerBoard,
        // which all enemies of a test share.
        Result.Board = NewObject<UTestAIBoard>(World());
        Result.Agent->Board = Result.Board;
        Result.Combat->AIStub = Result.Agent;
        if (bAggressive)
        {
            // Aggressive needs someone to fight.
            Result.Combat->AggresiveTowards = Lock->GetOwner();
            Result.Combat->SetAttitude(ECharacterAttitude::Aggressive);
            Combat()->OnNPCAttitudeChanged(Result.Combat);
        }
        // Joining the aggressive set resets the path cache, which the combat subsystem's checks then refill.
        Result.Board->Combat.bHasCombatPathForBram = true;
        // The board's flag is the cached answer and this entry is what a fresh path check gets.
        // Tests that want an enemy without a path clear the flag alone and look at the result
        // before running another frame, so no check can refill it in between.
        AI()->PathAnswers[Result.Agent] = true;
        return Result;
    }
    // Death is the tag alone: the body stays in the world and the component's combat state is not
    // touched. The lock reacts inside this call, which is why tests read Locked() straight
    // afterwards without a frame.
    void Kill(const FEnemy& Who) { Who.Body->AbilitySystem->AddLooseGameplayTag(Tag("Character.State.Dead")); }
    UCombatComponentBase* Locked() const { return Lock->GetLockTarget().Get(); }

    UCombatConfig* Config = nullptr;
    ALockOnCharacter* Body = nullptr;
    APlayerController* Controller = nullptr;
    UTestPlayerCombat* Lock = nullptr;
    ULockOnListener* Listener = nullptr;
};

// Runs SelectTarget on hand-made candidate lists, so what is tested is the scoring, the sides and
// the tie rule, not the search that gathers candidates.
TEST_F(PlayerLockOnTest, TheSelectionScoresByAngleAndDistanceAndFiltersBySideAndBehind)
{
    struct FCase
    {
        const char* Name;
        std::vector<FVector> Places;
        ETargetChangeDirection Side;
        bool bWeighting;
        bool bExcludeBehind;
        // The order of Places matters, since a tie goes to the earlier entry.
        int32 Expected; // index into Places, -1 for none
    };
    using D = ETargetChangeDirection;
    // In the first two cases the candidates are 300 away at 0 degrees and about 141 away at 45
    // degrees; weighting alone turns the result. The two at (200, 100) and (200, -100) mirror each
    // other, both about 224 away and 27 degrees off, so their scores tie. A candidate exactly on
    // the line counts as left and not as right.
    const FCase Cases[] = {
        {"a nearer one off the line beats a farther one ahead when weighted", {{300, 0, 0}, {100, 100, 0}}, D::Any, true, false, 1},
        {"unweighted the one ahead wins", {{300, 0, 0}, {100, 100, 0}}, D::Any, false, false, 0},
        {"left takes one on the line", {{300, 0, 0}}, D::Left, false, false, 0},
        {"right does not", {{300, 0, 0}}, D::Right, false, false, -1},
        {"right takes one on the right", {{300, 0, 0}, {200, 200, 0}}, D::Right, false, false, 1},
        {"left takes one on the left, not the right", {{200, 200, 0}, {200, -200, 0}}, D::Left, false, false, 1},
        {"equal scores keep the earlier", {{200, 100, 0}, {200, -100, 0}}, D::Any, true, false, 0},
        {"equal scores keep the earlier, either way round", {{200, -100, 0}, {200, 100, 0}}, D::Any, true, false, 0},
        {"one behind is left out when asked", {{-100, 10, 0}}, D::Any, true, true, -1},
        {"and taken otherwise", {{-100, 10, 0}}, D::Any, true, false, 0},
    };
    for (const FCase& Case : Cases)
    {
        std::vector<AActor*> Candidates;
        for (const FVector& Place : Case.Places)
        {
            Candidates.push_back(Enemy(Place).Body);
        }
        // A fresh selection for each case, so no current target or flag carries over from the one
        // before.
        FSelection Selection;
        Selection.Filter = ELockFilter::Strict;
        Selection.Side = Case.Side;
        Selection.bDistanceWeighting = Case.bWeighting;
        Selection.bExcludeBehind = Case.bExcludeBehind;
        // An expected -1 means that no candidate qualifies, which SelectTarget reports as null.
        EXPECT_EQ(Lock->SelectTarget(Candidates, Selection), Case.Expected < 0 ? nullptr : Candidates[size_t(Case.Expected)]) << Case.Name;
        for (AActor* Candidate : Candidates)
        {
            // Later cases place enemies at the same spots, so this case's bodies go first.
            Candidate->Destroy();
        }
    }
}

// Adds one restriction at a time to the same two candidates, so each changed result comes from the
// single field set just before it.
TEST_F(PlayerLockOnTest, TheSelectionLooksPastObstructedCandidatesTheCurrentTargetAndScoresTheDetachedView)
{
    const FEnemy Near = Enemy({200, 0, 0});
    const FEnemy Far = Enemy({400, 300, 0});
    // The wall spans Y from -50 to 50 at X around 100. The line to Near runs through its middle,
    // while the line to Far at (400, 300) passes X = 100 at Y = 75, clear of the edge.
    World()->SpawnActor<ALockOnWall>(nullptr, FTransform(FRotator(), FVector(100, 0, 0)));
    const std::vector<AActor*> Candidates{Near.Body, Far.Body};
    FSelection Selection;
    Selection.bDistanceWeighting = true;
    EXPECT_EQ(Lock->SelectTarget(Candidates, Selection), Far.Body) << "the wall hides the nearer one";
    // Without the sight check Near wins on both counts: 200 away and straight ahead, against 500
    // away and about 37 degrees off.
    Selection.bSkipLineOfSight = true;
    EXPECT_EQ(Lock->SelectTarget(Candidates, Selection), Near.Body);
    Selection.CurrentTarget = Near.Combat;
    EXPECT_EQ(Lock->SelectTarget(Candidates, Selection), Far.Body) << "the current target is no candidate";

    // Detached: the camera's forward turned 45 degrees right; a candidate there (E >= 0.8) beats a nearer one
    // outside, which pays 60 more.
    ASSERT_NE(Controller->PlayerCameraManager, nullptr);
    // No frame runs in this test, so the camera manager's view is brought up to date by hand
    // before the detached scoring reads it.
    Controller->PlayerCameraManager->UpdateCamera(0.0f);
    const FEnemy Ahead = Enemy({100, 0, 0});
    const FEnemy Diagonal = Enemy({300, 300, 0});
    FSelection Detached;
    Detached.bSkipLineOfSight = true;
    Detached.bDistanceWeighting = true;
    EXPECT_EQ(Lock->SelectTarget({Ahead.Body, Diagonal.Body}, Detached), Ahead.Body);
    Detached.bDetached = true;
    EXPECT_EQ(Lock->SelectTarget({Ahead.Body, Diagonal.Body}, Detached), Diagonal.Body);
    // In the attached selection above, this same field took Near out of the running.
    Detached.CurrentTarget = Diagonal.Combat;
    EXPECT_EQ(Lock->SelectTarget({Ahead.Body, Diagonal.Body}, Detached), Diagonal.Body) << "the detached search may keep the current target";
}

// The table fixes how the three filters relate. Whatever Lockable refuses, Strict and Wide refuse
// as well. Wide is not a looser Strict, though: a hostile agent with a definition passes Strict
// and fails Wide, while a plain neutral one does the opposite.
TEST_F(PlayerLockOnTest, TheFiltersFollowTheAgentsAttitudesBoardsAndTags)
{
    struct FCase
    {
        const char* Name;
        EOstraAIAttitude Attitude;
        // Without a definition the NPC component's own attitude decides. Those rows keep the agent
        // hostile, and still a passive one fails Strict and a friendly one fails both Strict and
        // Wide.
        bool bDefinition;
        ECharacterAttitude NpcAttitude;
        // Whether the player's board lists the agent. An entry lifts a neutral agent into Strict.
        bool bBoardEntry;
        // The type of the agent's running reaction. The engage-in-combat type lifts a neutral
        // agent into Strict; the plain reaction type does not.
        const UScriptStruct* Reaction;
        std::function<void(FEnemy&)> Arrange;
        bool bLockable, bStrict, bWide;
    };
    using A = EOstraAIAttitude;
    using C = ECharacterAttitude;
    const auto None = [](FEnemy&) {};
    const FCase Cases[] = {
        {"hostile", A::Hostile, true, C::Aggressive, false, nullptr, None, true, true, false},
        {"friendly", A::Friendly, true, C::Aggressive, false, nullptr, None, false, false, false},
        {"neutral", A::Neutral, true, C::Aggressive, false, nullptr, None, true, false, true},
        {"neutral in the player's board", A::Neutral, true, C::Aggressive, true, nullptr, None, true, true, true},
        {"neutral engaging in combat", A::Neutral, true, C::Aggressive, false, FOstraAIParams_Reaction_EngageInCombat::StaticStruct(), None, true, true,
         true},
        {"neutral in another reaction", A::Neutral, true, C::Aggressive, false, FOstraAIParams_Reaction::StaticStruct(), None, true, false, true},
        {"no definition, aggressive", A::Hostile, false, C::Aggressive, false, nullptr, None, true, true, true},
        {"no definition, passive", A::Hostile, false, C::Passive, false, nullptr, None, true, false, true},
        {"no definition, friendly", A::Hostile, false, C::Friendly, false, nullptr, None, true, false, false},
        {"dead", A::Hostile, true, C::Aggressive, false, nullptr, [](FEnemy& E) { E.Body->AbilitySystem->AddLooseGameplayTag(Tag("Character.State.Dead")); },
         false, false, false},
        {"fake death", A::Hostile, true, C::Aggressive, false, nullptr, [](FEnemy& E) { E.Body->AbilitySystem->AddLooseGameplayTag(Tag("OstraAI.Flag.FakeDeath")); },
         false, false, false},
        {"untargetable agent", A::Hostile, true, C::Aggressive, false, nullptr, [](FEnemy& E) { E.Agent->Tags.AddTag(Tag("OstraAI.CharacterState.Untargetable")); },
         false, false, false},
        {"no combat path", A::Hostile, true, C::Aggressive, false, nullptr, [](FEnemy& E) { E.Board->Combat.bHasCombatPathForBram = false; }, false, false,
         false},
        {"no agent", A::Hostile, true, C::Aggressive, false, nullptr, [](FEnemy& E) { E.Combat->AIStub = nullptr; }, false, false, false},
        {"a civilian while civilians are in", A::Hostile, true, C::Aggressive, false, nullptr, [](FEnemy& E) { E.Agent->Tags.AddTag(Tag("OstraAI.Def.IsCivilian")); },
         true, true, false},
    };
    for (const FCase& Case : Cases)
    {
        // Created without going through the aggressive set, because the attitude under test is
        // written straight into the component below.
        FEnemy E = Enemy({300, 0, 0}, Case.Attitude, false);
        E.Agent->bHasDefinition = Case.bDefinition;
        E.Combat->CurrentAttitude = Case.NpcAttitude;
        // The player's board outlives the case, so the list is replaced each time, with an empty
        // one where no entry is wanted.
        PlayerBoard->AgentEntries = Case.bBoardEntry ? std::vector<const UOstraAIStub*>{E.Agent} : std::vector<const UOstraAIStub*>{};
        E.Board->RunningReactionParamsType = Case.Reaction;
        // Runs after the common setup, so a case can override any of it, such as the path flag or
        // the agent itself.
        Case.Arrange(E);
        EXPECT_EQ(Lock->PassesLockFilter(ELockFilter::Lockable, E.Body), Case.bLockable) << Case.Name;
        EXPECT_EQ(Lock->PassesLockFilter(ELockFilter::Strict, E.Body), Case.bStrict) << Case.Name;
        EXPECT_EQ(Lock->PassesLockFilter(ELockFilter::Wide, E.Body), Case.bWide) << Case.Name;
        E.Body->Destroy();
    }

    const FEnemy Civilian = Enemy({300, 0, 0});
    Civilian.Agent->Tags.AddTag(Tag("OstraAI.Def.IsCivilian"));
    // The same kind of civilian passed Lockable in the table; this flag on the combat subsystem is
    // the one difference.
    Combat()->bCiviliansExcluded = true;
    EXPECT_FALSE(Lock->PassesLockFilter(ELockFilter::Lockable, Civilian.Body)) << "civilians left out";
}

// Follows one lock through set, repeat, change, refusal and clear, and compares what the player's
// listeners hear with what the enemies hear about themselves.
TEST_F(PlayerLockOnTest, SettingTheTargetTellsBothSidesOnceAndRefusesTheDead)
{
    const FEnemy A = Enemy({300, 0, 0});
    const FEnemy B = Enemy({300, 100, 0});
    std::vector<bool> TargetedA, MarkedA;
    A.Combat->Events.OnTargetedStateChanged.AddLambda([&](bool b) { TargetedA.push_back(b); });
    A.Combat->Events.OnLockMarkNative.AddLambda([&](bool b) { MarkedA.push_back(b); });
    int32 NativeChanges = 0;
    Lock->Events.OnLockChangedNative.AddLambda([&] { ++NativeChanges; });

    { auto Record = Lock->GetAttackers(); Record.bAttackNoticed = true; Lock->SetAttackers(Record); }
    Lock->SetLockTarget(A.Combat);
    EXPECT_EQ(Locked(), A.Combat);
    EXPECT_FALSE(Lock->GetLockTargets().bCleared);
    EXPECT_TRUE(Lock->GetLockOn().bTargetValid);
    Lock->SetLockTarget(A.Combat);
    EXPECT_EQ(Listener->Locks, std::vector<UCombatComponentBase*>{A.Combat}) << "setting it again is no change";
    EXPECT_EQ(NativeChanges, 1);

    Lock->SetHardLock(true);
    Lock->SetLockTarget(B.Combat);
    EXPECT_TRUE(Lock->IsHardLocked()) << "another target keeps the hard lock";
    // A hears false and true once more between its first lock and the move to B, although the
    // player's listeners were told of no second change. Handlers on the enemy's side must
    // therefore cope with repeated states.
    EXPECT_EQ(TargetedA, (std::vector<bool>{true, false, true, false}));
    // The marks run in step with the targeted state here because the attack notice was set before
    // the first lock.
    EXPECT_EQ(MarkedA, (std::vector<bool>{true, false, true, false}));

    // A is not the lock target at this point, so its death leaves the lock on B alone. The refused
    // call after it must keep B rather than clear the lock.
    Kill(A);
    Lock->SetLockTarget(A.Combat);
    EXPECT_EQ(Locked(), B.Combat) << "a dead target is refused";

    Lock->SetLockTarget(nullptr);
    EXPECT_EQ(Locked(), nullptr);
    EXPECT_FALSE(Lock->IsHardLocked());
    EXPECT_TRUE(Lock->GetLockTargets().bCleared);
    // The refused attempt on the dead A left no entry between B and the final null.
    EXPECT_EQ(Listener->Locks, (std::vector<UCombatComponentBase*>{A.Combat, B.Combat, nullptr}));

    // The ticket holder is never marked; the lock target is unmarked when the flag is clear.
    std::vector<bool> MarkedB;
    // Bound only now, so the marks B got while it was locked earlier are not in this list.
    B.Combat->Events.OnLockMarkNative.AddLambda([&](bool b) { MarkedB.push_back(b); });
    Lock->SetLockTarget(B.Combat);
    CombatTestHelpers::SetTicketState(*Lock, &FCombatTicketState::CurrentAttacker, B.Combat);
    Lock->MarkLockTarget();
    { auto Record = Lock->GetAttackers(); Record.bAttackNoticed = false; Lock->SetAttackers(Record); }
    Lock->MarkLockTarget();
    // The true comes from locking B with the notice set. The first MarkLockTarget adds nothing,
    // since B holds the ticket by then, and the second adds the false once the notice is cleared.
    EXPECT_EQ(MarkedB, (std::vector<bool>{true, false}));
    EXPECT_EQ(Lock->GetTargetedEnemy(), B.Combat);

    // The holder losing its ticket ends the notice and unmarks the lock target.
    { auto Record = Lock->GetAttackers(); Record.bAttackNoticed = true; Lock->SetAttackers(Record); }
    Lock->OnAttackTicketTakenAway(B.Combat);
    EXPECT_FALSE(Lock->GetAttackers().bAttackNoticed);
    // B was already unmarked, yet it is told false again: the unmark is sent without comparing it
    // to the last state.
    EXPECT_EQ(MarkedB, (std::vector<bool>{true, false, false}));

    B.Body->Destroy();
    Frame(0.0f);
    EXPECT_FALSE(Lock->GetLockOn().bTargetValid) << "the target's end of play";
}

// Shows the order of replacement after a death. The holder at 800 is preferred to the enemy at
// 400, and the nearer one is taken only when the holder does not qualify.
TEST_F(PlayerLockOnTest, ADeadTargetIsReplacedByTheTicketHolderTheNearestOrTheSelectionAndStaysHardLocked)
{
    struct FCase
    {
        const char* Name;
        bool bHolderUsable;
        bool bHardLock;
    };
    for (const FCase& Case : {FCase{"the ticket holder", true, true}, FCase{"the nearest when the holder cannot be had", false, true},
                              FCase{"unlocked stays unlocked", true, false}})
    {
        FEnemy Dying = Enemy({300, 0, 0});
        FEnemy Holder = Enemy({800, 0, 0});
        FEnemy Near = Enemy({400, 0, 0});
        PlayerBoard->TicketHolders[Tag("OstraAI.Ticket.Standard")] = Holder.Agent;
        if (!Case.bHolderUsable)
        {
            // Without a combat path the holder fails the lock filter, although the player's board
            // still names it.
            Holder.Board->Combat.bHasCombatPathForBram = false;
        }
        Lock->SetLockTarget(Dying.Combat);
        Lock->SetHardLock(Case.bHardLock);
        // The replacement happens within this call, and the hard lock state set just before is
        // carried over to the new target.
        Kill(Dying);
        EXPECT_EQ(Locked(), Case.bHolderUsable ? Holder.Combat : Near.Combat) << Case.Name;
        EXPECT_EQ(Lock->IsHardLocked(), Case.bHardLock) << Case.Name;
        if (!Case.bHolderUsable)
        {
            EXPECT_EQ(PlayerBoard->GetTicketHolder(Tag("OstraAI.Ticket.Standard")), Near.Agent) << "the ticket goes to the nearest";
        }
        // Cleared before the bodies are destroyed, so their removal finds no lock target to
        // replace.
        Lock->SetLockTarget(nullptr);
        for (const FEnemy* E : {&Dying, &Holder, &Near})
        {
            E->Body->Destroy();
        }
        Frame(0.0f);
    }

    // Alone: the AI is asked to refresh and the lock is cleared; a fake death clears it as well.
    FEnemy Last = Enemy({300, 0, 0});
    Lock->SetLockTarget(Last.Combat);
    // The counter has been running through the cases above, so the check compares against its
    // value just before the death.
    const int32 Updates = AI()->AggressionUpdates;
    Kill(Last);
    EXPECT_EQ(Locked(), nullptr);
    EXPECT_EQ(AI()->AggressionUpdates, Updates + 1);
    FEnemy Faking = Enemy({300, 0, 0});
    Lock->SetLockTarget(Faking.Combat);
    // The dead body from the step before still stands at the same place and is not picked as a
    // replacement.
    Faking.Body->AbilitySystem->AddLooseGameplayTag(Tag("OstraAI.Flag.FakeDeath"));
    EXPECT_EQ(Locked(), nullptr);
}

// Other stands about 34 degrees to the right of the view, so a switch to the right has exactly one
// possible result and a refusal leaves Current locked.
TEST_F(PlayerLockOnTest, TheSwitchKeepsTheTargetDuringTheOwnAttackAndFallsBackToTheWideFilter)
{
    const FEnemy Current = Enemy({300, 0, 0});
    const FEnemy Other = Enemy({300, 200, 0});
    struct FCase
    {
        ECombatState State;
        bool bSwitches;
    };
    // Startup and Active hold the target; in Recovery the switch is open again.
    for (const FCase& Case : {FCase{ECombatState::Idle, true}, FCase{ECombatState::Startup, false}, FCase{ECombatState::Active, false},
                              FCase{ECombatState::Recovery, true}})
    {
        // A successful switch leaves the lock on Other, so each case starts again from Current.
        Lock->SetLockTarget(Current.Combat);
        Lock->CurrentState = Case.State;
        EXPECT_EQ(Lock->SwitchLockTarget(ETargetChangeDirection::Right, 1000.0f), Case.bSwitches) << int32(Case.State);
        EXPECT_EQ(Locked(), Case.bSwitches ? Other.Combat : Current.Combat) << int32(Case.State);
    }
    Lock->CurrentState = ECombatState::Idle;

    // Only a neutral agent around: the strict filter refuses it and the wide one takes it.
    Other.Agent->AttitudeTowardsPlayer = EOstraAIAttitude::Neutral;
    Lock->SetLockTarget(Current.Combat);
    EXPECT_TRUE(Lock->SwitchLockTarget(ETargetChangeDirection::Right, 1000.0f));
    EXPECT_EQ(Locked(), Other.Combat);
    // Other is now the current target and therefore no candidate, and Current does not lie to its
    // right, so both filters come up empty.
    EXPECT_FALSE(Lock->SwitchLockTarget(ETargetChangeDirection::Right, 1000.0f)) << "nothing further right";

    // Refusals: hard lock against mouse input unless asked, an inactive component.
    Lock->SetLockTarget(Current.Combat);
    Lock->SetHardLock(true);
    EXPECT_FALSE(Lock->SwitchLockTarget(ETargetChangeDirection::Right, 1000.0f, false, true));
    // The trailing true gets this call past the hard lock that refused the one before it.
    EXPECT_TRUE(Lock->SwitchLockTarget(ETargetChangeDirection::Right, 1000.0f, false, true, false, false, true));
    Lock->Deactivate();
    // An inactive component still accepts a target set directly; it is the switch that refuses.
    Lock->SetLockTarget(Current.Combat);
    EXPECT_FALSE(Lock->SwitchLockTarget(ETargetChangeDirection::Right, 1000.0f));
    EXPECT_EQ(Locked(), Current.Combat);
}

// Covers two separate results of a user's switch, the camera detaching and the target changing,
// and then the timed search that follows a detach without a target.
TEST_F(PlayerLockOnTest, ADirectionalUserSwitchDetachesTheCameraUnlessBlockedAndSearchesOnUntilFound)
{
    struct FCase
    {
        const char* Name;
        std::function<void()> Arrange;
        bool bDetaches;
    };
    const FCase Cases[] = {
        {"free", [] {}, true},
        {"hard lock", [this] { Lock->SetHardLock(true); }, false},
        {"cinematic mode", [this] { Controller->SetCinematicMode(true, false, false, false, false); }, false},
        {"blocked by tag", [this] { Body->AbilitySystem->AddLooseGameplayTag(Tag("Combat.BlockCameraDetach")); }, false},
    };
    const FEnemy A = Enemy({300, 0, 0});
    [[maybe_unused]] const FEnemy B = Enemy({-300, 0, 0});
    for (const FCase& Case : Cases)
    {
        // An earlier case may have detached the camera or moved the lock, so both are put back
        // before the case's own obstacle is arranged.
        Lock->SetLockTarget(A.Combat);
        { auto Record = Lock->GetLockTargets(); Record.bCameraDetached = false; Lock->SetLockTargets(Record); }
        // Cleared after the lock is set, so the list holds just the ticket calls of the switch. A
        // detach releases the standard ticket once, and a blocked one makes no ticket call.
        PlayerBoard->TicketCalls.clear();
        Case.Arrange();
        Lock->SwitchLockTarget(ETargetChangeDirection::Left, 1000.0f, true);
        EXPECT_EQ(Lock->IsCameraDetachedFromTarget(), Case.bDetaches) << Case.Name;
        EXPECT_EQ(PlayerBoard->TicketCalls, Case.bDetaches ? std::vector<FString>{"Release OstraAI.Ticket.Standard"} : std::vector<FString>{}) << Case.Name;
        // Each obstacle is undone whether or not this case set it; otherwise it would block the
        // cases and the search that follow.
        Lock->SetHardLock(false);
        Controller->SetCinematicMode(false, false, false, false, false);
        if (Body->AbilitySystem->HasMatchingGameplayTag(Tag("Combat.BlockCameraDetach")))
        {
            Body->AbilitySystem->RemoveLooseGameplayTag(Tag("Combat.BlockCameraDetach"));
        }
    }

    // The search runs while the player's agent fights: every 0.1 s, on the remembered side.
    Lock->SetLockTarget(nullptr);
    { auto Record = Lock->GetLockTargets(); Record.bCameraDetached = false; Lock->SetLockTargets(Record); }
    // This tag stops the change of target but not the detach, so the call returns false with the
    // camera detached and its side, Left, remembered for the search.
    Body->AbilitySystem->AddLooseGameplayTag(Tag("Combat.DisablePlayerLockTargetChange"));
    EXPECT_FALSE(Lock->SwitchLockTarget(ETargetChangeDirection::Left, 1000.0f, true)) << "detached, but the change is disabled";
    EXPECT_TRUE(Lock->IsCameraDetachedFromTarget());
    Body->AbilitySystem->RemoveLooseGameplayTag(Tag("Combat.DisablePlayerLockTargetChange"));
    // 0.2 s is more than one interval, so it is the missing combat state that holds the search
    // back here.
    Lock->UpdateDetachedCameraSearch(0.2f);
    EXPECT_EQ(Locked(), nullptr) << "the player's agent is not in combat";
    PlayerStub->bInCombat = true;
    // The 0.2 s spent out of combat did not count towards the interval, or this call would already
    // search. 0.05 and 0.06 add up to 0.11, which passes 0.1 on the next call.
    Lock->UpdateDetachedCameraSearch(0.05f);
    EXPECT_EQ(Locked(), nullptr);
    Lock->UpdateDetachedCameraSearch(0.06f);
    EXPECT_NE(Locked(), nullptr);
    // A hard lock and a detached camera exclude each other: setting the one ends the other.
    Lock->SetHardLock(true);
    EXPECT_FALSE(Lock->IsCameraDetachedFromTarget());
}

// The frames add up to 0.5 and then 1.1 s around a lock time of 1 s, so the lock is seen still
// missing and then regained.
TEST_F(PlayerLockOnTest, TheLockIsLostOnlyToTheTargetAndRegainedAfterItsTime)
{
    const FEnemy A = Enemy({300, 0, 0});
    const FEnemy B = Enemy({600, 0, 0});
    Lock->SetLockTarget(A.Combat);
    Lock->LoseTargetLock(B.Combat, 1.0f);
    EXPECT_EQ(Locked(), A.Combat) << "another enemy";
    Lock->LoseTargetLock(A.Combat, 1.0f);
    EXPECT_EQ(Locked(), nullptr);
    // While this is false the lock is in its lost period; it turns true again together with the
    // new search, which finds A at 300 before B at 600.
    EXPECT_FALSE(Lock->GetLockOn().bMayBeLost);
    Frame(0.5f);
    EXPECT_EQ(Locked(), nullptr);
    Frame(0.6f);
    EXPECT_TRUE(Lock->GetLockOn().bMayBeLost);
    EXPECT_EQ(Locked(), A.Combat) << "the nearest ahead";
}

// Every enemy that must be passed over stands nearer than the expected one: the current target at
// 100, the one tagged as no threat at 150 and the one without a path at 160.
TEST_F(PlayerLockOnTest, TheNextTargetIsTheNearestOtherQualifyingAggressiveEnemyFirstMetOnTies)
{
    const FEnemy Current = Enemy({100, 0, 0});
    const FEnemy NotAThreat = Enemy({150, 0, 0});
    NotAThreat.Body->AbilitySystem->AddLooseGameplayTag(Tag("Effect.NotAThreat"));
    const FEnemy NoPath = Enemy({160, 0, 0});
    NoPath.Board->Combat.bHasCombatPathForBram = false;
    const FEnemy First = Enemy({0, 200, 0});
    // Exactly as far away as First, at 200. First joined the aggressive set earlier and so wins
    // the tie.
    const FEnemy Second = Enemy({0, -200, 0});
    Lock->SetLockTarget(Current.Combat);
    Lock->AttachCameraAndSetNextTarget();
    EXPECT_EQ(Locked(), First.Combat);

    for (const FEnemy* E : {&First, &Second})
    {
        E->Agent->bTargetable = false;
    }
    // The call above moved the lock to First, so it is set back. With no other enemy qualifying,
    // the current target is kept rather than cleared.
    Lock->SetLockTarget(Current.Combat);
    Lock->AttachCameraAndSetNextTarget();
    EXPECT_EQ(Locked(), Current.Combat) << "none else qualifies";
}

// Enemies drop out in three different ways, by the death tag, by the component's dead state and by
// a destroyed body, and each must leave the count on its own.
TEST_F(PlayerLockOnTest, TheEnemyCountForgetsTheGoneAndTheDead)
{
    const FEnemy Alive = Enemy({100, 0, 0});
    const FEnemy Dead = Enemy({200, 0, 0});
    const FEnemy DeadState = Enemy({300, 0, 0});
    const FEnemy Gone = Enemy({400, 0, 0});
    { auto Record = Lock->GetAttackers(); Record.Aggressive = {Alive.Combat, Dead.Combat, DeadState.Combat, Gone.Combat}; Lock->SetAttackers(Record); }
    Kill(Dead);
    DeadState.Combat->SetCurrentState(ECombatState::Dead);
    Gone.Body->Destroy();
    Frame(0.0f);
    EXPECT_EQ(Lock->GetNumberOfEnemies(), 1);
    // The count alone would not show which entry was left.
    EXPECT_EQ(Lock->GetAttackers().Aggressive.front().Get(), Alive.Combat);
}

// Far fails on distance (1100 against 1000) and Behind on angle. Side, at (10, 300), is about 300
// away and 88 degrees off, just inside the limit.
TEST_F(PlayerLockOnTest, TheViewedEnemyIsRefreshedEveryFifthOfASecondWithinRangeAndAngle)
{
    [[maybe_unused]] const FEnemy Far = Enemy({1100, 0, 0});
    [[maybe_unused]] const FEnemy Behind = Enemy({-200, 0, 0});
    const FEnemy Side = Enemy({10, 300, 0});
    Controller->PlayerCameraManager->UpdateCamera(0.0f);
    // Showing the bar searches at once: the result is there before any frame has run.
    Lock->SetViewedHittableEnemyBarVisible(true);
    EXPECT_TRUE(Lock->IsViewedHittableEnemyBarVisible());
    EXPECT_EQ(Lock->GetLockTargets().Viewed, Side.Combat) << "within 1000 and 90 degrees";

    const FEnemy Ahead = Enemy({300, 0, 0});
    Frame(0.1f);
    EXPECT_EQ(Lock->GetLockTargets().Viewed, Side.Combat);
    // 0.1 and 0.11 make 0.21 s, past the fifth of a second, so the search runs again and finds
    // Ahead straight in front, at nearly the same distance as Side.
    Frame(0.11f);
    EXPECT_EQ(Lock->GetLockTargets().Viewed, Ahead.Combat);
    // Showing a bar that is already visible announces nothing new, as the list of three entries
    // below confirms; hiding it announces null.
    Lock->SetViewedHittableEnemyBarVisible(true);
    Lock->SetViewedHittableEnemyBarVisible(false);
    EXPECT_FALSE(Lock->IsViewedHittableEnemyBarVisible());
    EXPECT_EQ(Listener->Viewed, (std::vector<UCombatComponentBase*>{Side.Combat, Ahead.Combat, nullptr}));
    // Longer than one refresh interval, to show that a hidden bar does no searching even with
    // enemies in view.
    Frame(0.3f);
    EXPECT_EQ(Lock->GetLockTargets().Viewed, nullptr);
}
} // namespace
