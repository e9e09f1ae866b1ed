// The combat and hostility conditions over the real combat and drink-blood services and recording doubles of the
// quest runtime, the community, the population and the AI's tag listeners.
#include "ActorStubDoubles.h"
#include "Abilities/AbilitySystemComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "CombatDoubles.h"
#include "DrinkBloodSubsystem.h"
#include "EngineTestFixture.h"
#include "Dialogue/QuillstoneDialogueSubsystem.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/TimerManager.h"
#include "Object/ClassRegistration.h"
#include "OstraAIControllers.h"
#include "OstraAIEvent.h"
#include "OstraAIPayloads.h"
#include "OstraAISubsystem.h"
#include "PopulationDoubles.h"
#include "Quest/Conditions/QuestConditionCharacterCombatActionType.h"
#include "Quest/Conditions/QuestConditionCombatType.h"
#include "Quest/Conditions/QuestConditionEnemyLevelDiffType.h"
#include "Quest/Conditions/QuestConditionEscapeFromCombatType.h"
#include "Quest/Conditions/QuestConditionNPCAttitudeType.h"
#include "Quest/Conditions/QuestConditionReferenceUsers.h"
#include "Quest/QuestNodePause.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"
#include "Subsystems/CombatSubsystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Keeps every tag listener with its owner; UnregisterTagListener counts.
class UHostileTestAI : public UOstraAISubsystem
{
    QS_CLASS(UHostileTestAI, UOstraAISubsystem)
    QS_SERVICE_DOUBLE()
public:
    // Keeps the NPCs' listeners (the game dialogue service's combat-start listener is not counted).
    FOstraAITagListenerHandle RegisterTagListener(UObject* Owner, const FGameplayTagContainer&, std::function<void(const FOstraAIEvent&)> Handler) override
    {
        // The dialogue service registers a listener of its own. Leaving it out keeps the indices
        // that the tests use on the list tied to the listeners they care about.
        if (Cast<UQuillstoneDialogueSubsystem>(Owner))
        {
            return {std::make_shared<FOstraAIEventsSubscription>()};
        }
        // The tags are not stored. A test calls a handler directly by its position, which is the
        // order of registration.
        Listeners.emplace_back(Owner, std::move(Handler));
        return {std::make_shared<FOstraAIEventsSubscription>()};
    }
    // The handler stays in the list, so the list never shrinks and its size tells only how many
    // were ever registered. Whether listeners were given back shows in this counter alone.
    void UnregisterTagListener(const FOstraAITagListenerHandle&) override { ++Unregistered; }
    std::vector<std::pair<UObject*, std::function<void(const FOstraAIEvent&)>>> Listeners;
    int32 Unregistered = 0;
};

// Conditions run here against recording doubles, and a test drives them by hand: it begins a wait,
// broadcasts an event and then looks at the answer and at the recorded wake-ups.
class QuestCombatConditionTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles must be installed before the base set-up, which brings up the world and the
        // services they replace. TearDown goes the opposite way and removes them once the world is
        // gone.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass(), UTestCommunity::StaticClass(), UTestPopulation::StaticClass(), UHostileTestAI::StaticClass()});
        FEngineTest::SetUp();
        Node = NewObject<UQuestNodePause>(World());
        Context = {World(), GameInstance(), EQuestActivationMode::Normal};
        Guards = NewObject<UDataTable>(World(), nullptr, FName("DT_Guards"));
        World()->GetSubsystem<UTestCommunity>()->Communities[Guards] = 2;
        // One entry serves all guards. Their stubs point at this member, so it has to outlive
        // them, which it does as part of the fixture.
        Entry.Table = Guards;
        Entry.RowName = FName("Gate");
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Returns the list itself and not a copy, so a test can clear it between steps. It lives on
    // the game instance and keeps collecting until then.
    std::vector<int32>& Wakes() const { return GameInstance()->GetSubsystem<UTestQuestSystem>()->WakeUps; }
    UCombatSubsystem* Combat() const { return World()->GetSubsystem<UCombatSubsystem>(); }
    UHostileTestAI* AI() const { return World()->GetSubsystem<UHostileTestAI>(); }
    // A spawned NPC of the "Gate" row.
    APawn* AddGuard(uint32 Id)
    {
        auto* Stub = NewObject<UTestAIStub>(World());
        Stub->Id = Id;
        Stub->EntryRecord = &Entry;
        auto* Pawn = World()->SpawnActor<APawn>();
        Stub->Pawn = Pawn;
        // A guard has to be known in three places: the population finds its stub and its pawn by
        // id, and the community finds the stub by table and row. With one missing, a lookup by the
        // other route would not lead to the same NPC.
        World()->GetSubsystem<UTestPopulation>()->RegisteredStubs[Id] = Stub;
        World()->GetSubsystem<UTestPopulation>()->SpawnedActors[Id] = Pawn;
        World()->GetSubsystem<UTestCommunity>()->Rows[{Guards, FName("Gate")}].Stubs.push_back(Stub);
        return Pawn;
    }
    // The reference names the row and not its members, so a guard added after the reference was
    // made still belongs to it.
    FActorReference GateRef() const
    {
        auto* Reference = NewObject<UCommunityStubReferenceType>(World());
        Reference->CommunityStubDefinition.DataTable = Guards;
        Reference->CommunityStubDefinition.RowName = FName("Gate");
        return FActorReference{Reference};
    }

    // Conditions are created with this node as their outer, and controllers are given it
    // explicitly.
    UQuestNodePause* Node = nullptr;
    FQuestRunContext Context;
    UDataTable* Guards = nullptr;
    FCommunityEntry Entry;
};
} // namespace

QS_IMPLEMENT_CLASS(UHostileTestAI, "QuillstoneTests", [](auto& C) { C.TestDouble(); })

TEST_F(QuestCombatConditionTest, TheCombatKindsLatchTheirEventOrReadTheCombatFlagAndTheWaitsEndClearsTheLatch)
{
    using enum ECombatConditionType;
    // The first two kinds remember an event, the last two read the flag. Events of the opposite
    // sort must neither latch nor wake, as the rows with an empty wake list show. OutOfCombat
    // holds from the start and is still woken when its event comes.
    const struct
    {
        ECombatConditionType Kind;
        bool bStarted; // the event broadcast
        bool bInCombat;
        bool bBefore, bAfter;
        std::vector<int32> Wakes;
    } Cases[] = {
        {CombatBegins, true, false, false, true, {-1}}, {CombatBegins, false, false, false, false, {}},
        {CombatEnds, false, false, false, true, {-1}},  {CombatEnds, true, false, false, false, {}},
        {InCombat, true, true, false, true, {-1}},      {OutOfCombat, false, false, true, true, {-1}},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(StaticEnum<ECombatConditionType>()->GetNameStringByValue(int64(Case.Kind)) + (Case.bStarted ? " started" : " ended"));
        // The wake list outlives a case, so without this the previous wake would be counted again.
        Wakes().clear();
        Combat()->bIsInCombat = false;
        auto* Condition = NewObject<UQuestConditionCombatType>(Node);
        Condition->PauseUntil = Case.Kind;
        Condition->BeginEvaluation(Context, nullptr);
        EXPECT_EQ(Condition->EvaluateCondition(), Case.bBefore);
        // The flag changes before the broadcast, so a kind that reads it on being notified sees
        // the new state.
        Combat()->bIsInCombat = Case.bInCombat;
        (Case.bStarted ? Combat()->OnCombatStarted : Combat()->OnCombatEnded).Broadcast();
        EXPECT_EQ(Condition->EvaluateCondition(), Case.bAfter);
        EXPECT_EQ(Wakes(), Case.Wakes);
        Condition->EndEvaluation(Context);
        Combat()->bIsInCombat = false;
        // The flag is back to false, so a kind that reads it holds only for OutOfCombat.
        // CombatBegins and CombatEnds would be true here if their latch had survived.
        EXPECT_EQ(Condition->EvaluateCondition(), Case.Kind == OutOfCombat) << "no latch outlives its wait";
        // Both events are sent, so whichever one the kind had bound, a leftover binding would add
        // a wake.
        Combat()->OnCombatStarted.Broadcast();
        Combat()->OnCombatEnded.Broadcast();
        EXPECT_EQ(Wakes(), Case.Wakes) << "unbound at the end of the wait";
    }
}

TEST(QuestLevelGapTest, TheGapIsTruncatedTowardZero)
{
    // 8.5 against 10 is a difference of -1.5 and gives -1, where rounding down would give -2. 9.1
    // against 10 is -0.9 and counts as no gap at all.
    const struct
    {
        float Level, Base;
        int32 Gap;
    } Cases[] = {{11.9f, 10.0f, 1}, {12.0f, 10.0f, 2}, {8.5f, 10.0f, -1}, {10.0f, 10.0f, 0}, {9.1f, 10.0f, 0}};
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(QuestLevelGap(Case.Level, Case.Base), Case.Gap) << Case.Level << " over " << Case.Base;
    }
}

TEST_F(QuestCombatConditionTest, TheLevelThresholdComesFromTheOverrideOrATableRowAndIsMissingWithoutOne)
{
    auto* Condition = NewObject<UQuestConditionEnemyLevelDiffType>(Node);
    // NoThreshold marks the absence of a value, and the condition then answers false instead of
    // comparing against some default number.
    EXPECT_EQ(Condition->ResolveThreshold(), UQuestConditionEnemyLevelDiffType::NoThreshold) << "no table";
    EXPECT_FALSE(Condition->EvaluateCondition());
    // The override is used directly, so it works here although the condition still has no table.
    Condition->bOverrideLevel = true;
    Condition->LevelDifferenceThreshold = 3;
    EXPECT_EQ(Condition->ResolveThreshold(), 3);
}

TEST_F(QuestCombatConditionTest, AHostileActionListensOnEveryBoundNpcAndLatchesOnAHitOrADrinkingOfOne)
{
    APawn* First = AddGuard(3);
    APawn* Second = AddGuard(5);
    auto* Condition = NewObject<UQuestConditionHostileActionType>(Node);
    Condition->ActorRef = GateRef();
    // The controller is put together by hand. It needs its condition and its node before Start, as
    // these tell it whom to watch and which node to wake.
    auto* Hostile = NewObject<UQuestConditionHostileActionType_Controller>(World());
    Hostile->Condition = Condition;
    Hostile->Node = Node;
    // The world's services listen too.
    const size_t Others = AI()->Listeners.size();
    Hostile->Start(Context);
    // An assertion, because the handler of the second guard is called by index further down.
    ASSERT_EQ(AI()->Listeners.size(), Others + 2) << "one listener for every bound NPC";
    EXPECT_EQ(Hostile->GetBoundNpcCount(), 2u);

    // An NPC of the set that spawns later is bound too, with its own listener.
    APawn* Late = AddGuard(7);
    // AddGuard has already registered the stub and the pawn under id 7, and that has to happen
    // first: the event carries only the id, from which the NPC is looked up.
    World()->GetSubsystem<UTestPopulation>()->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, 7);
    EXPECT_EQ(AI()->Listeners.size(), Others + 3);

    // A successful attack on the second NPC latches.
    AI()->Listeners[Others + 1].second(FOstraAIEvent());
    EXPECT_TRUE(Hostile->IsLatched());
    EXPECT_THAT(Wakes(), ElementsAre(-1));

    // Drinking: only from an NPC of the set.
    Hostile->SetLatched(false);
    // The latch and the wake list are both reset, so what follows can only come from the drinking.
    Wakes().clear();
    auto* DrinkBlood = GameInstance()->GetSubsystem<UDrinkBloodSubsystem>();
    ASSERT_NE(DrinkBlood, nullptr);
    // This pawn belongs to no row, so the event itself is heard but filtered out by its victim.
    DrinkBlood->OnBloodDrinkingStarted.Broadcast(World()->SpawnActor<APawn>());
    EXPECT_FALSE(Hostile->IsLatched());
    // Using the late guard also shows that an NPC bound after Start counts as a victim like the
    // first two.
    DrinkBlood->OnBloodDrinkingStarted.Broadcast(Late);
    EXPECT_TRUE(Hostile->IsLatched());
    EXPECT_THAT(Wakes(), ElementsAre(-1));

    // Stop gives every listener back and hears nothing more.
    Hostile->Stop(Context);
    // Two listeners from Start and one from the later spawn. Others registered by the world's
    // services are not touched.
    EXPECT_EQ(AI()->Unregistered, 3);
    // The drinking above left the latch set, so it has to be cleared before silence after Stop can
    // be seen.
    Hostile->SetLatched(false);
    // The first guard is in the set and would pass the filter, so an unset latch here means that
    // the binding itself is gone.
    DrinkBlood->OnBloodDrinkingStarted.Broadcast(First);
    EXPECT_FALSE(Hostile->IsLatched());
    (void)Second;
}

TEST_F(QuestCombatConditionTest, AHostileActionWithoutTheHitWatchBindsNoNpc)
{
    AddGuard(3);
    auto* Condition = NewObject<UQuestConditionHostileActionType>(Node);
    Condition->ActorRef = GateRef();
    // With hits not watched there is no reason to listen on an NPC. The guard above makes sure
    // that an empty row is not the cause.
    Condition->bHitAction = false;
    auto* Hostile = NewObject<UQuestConditionHostileActionType_Controller>(World());
    Hostile->Condition = Condition;
    Hostile->Node = Node;
    const size_t Others = AI()->Listeners.size();
    Hostile->Start(Context);
    EXPECT_THAT(AI()->Listeners, SizeIs(Others));
    Hostile->Stop(Context);
}

namespace
{
// An NPC combat component whose attack readiness the test sets.
class UReadyTestCombat : public UTestNPCCombat
{
    QS_CLASS(UReadyTestCombat, UTestNPCCombat)
public:
    // Ignores its argument and answers with the flag, so a test decides the moment at which the
    // NPC becomes ready.
    bool CanPerformAttack(bool) const override { return bReady; }
    bool bReady = false;
};

// The character combat action condition on the player's or a guard's combat component.
class QuestCombatActionConditionTest : public QuestCombatConditionTest
{
protected:
    // Adds a possessed player with a test combat component to the set-up of the base, which must
    // run first to provide the world.
    void SetUp() override
    {
        QuestCombatConditionTest::SetUp();
        Player = World()->SpawnActor<APawn>();
        World()->GetFirstPlayerController()->Possess(Player);
        PlayerCombat = Cast<UPlayerCombatComponent>(Player->AddComponentByClass(UTestPlayerCombat::StaticClass()));
        // Attack events are listened for on the character's agent, so the component needs a stub
        // for the listener's owner.
        PlayerCombat->AIStub = NewObject<UTestAIStub>(World());
    }
    // Without a reference the condition watches the player, otherwise the one given. The wait is
    // not started, so a caller can still configure the condition or evaluate it beforehand.
    UQuestConditionCharacterCombatActionType* Watch(ECharacterCombatActionConditionType Kind, FActorReference Reference = {})
    {
        auto* Condition = NewObject<UQuestConditionCharacterCombatActionType>(Node);
        Condition->PauseUntil = Kind;
        Condition->Reference = Reference.ReferenceType ? Reference : FActorReference{NewObject<UPlayerReference>(World())};
        return Condition;
    }
    // Builds an attack event whose payload says whether the attack can be blocked. A default event
    // has no payload, and the tests use it for that case.
    static FOstraAIEvent Attack(bool bUnblockable)
    {
        FOstraAI_Attack_Payload Payload;
        Payload.bIsUnblockable = bUnblockable;
        FOstraAIEvent Event;
        Event.Payload = FInstancedStruct::Make(Payload);
        return Event;
    }

    APawn* Player = nullptr;
    UPlayerCombatComponent* PlayerCombat = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UReadyTestCombat, "QuillstoneTests")

TEST_F(QuestCombatActionConditionTest, EachEventKindLatchesOnlyOnTheNotificationItWaitsFor)
{
    using enum ECharacterCombatActionConditionType;
    // Each row configures a condition, sends notifications that must be ignored and then the one
    // awaited. A null Ignored means that the kind has no near miss to try.
    const struct
    {
        const char* Name;
        ECharacterCombatActionConditionType Kind;
        std::function<void(UQuestConditionCharacterCombatActionType&)> Configure;
        std::function<void(UPlayerCombatComponent&)> Ignored; // must not latch; null for none
        std::function<void(UPlayerCombatComponent&)> Awaited;
    } Cases[] = {
        {"a block is not the parry awaited, a parry is", Defense,
         [](auto& C) {
             // The list of expected types matters only with bAnyDefense off. The next row leaves
             // the options as they are, and there a block is enough.
             C.bAnyDefense = false;
             C.ExpectedDefenseTypes = {EDefenseType::Parry};
         },
         [](auto& P) {
             P.Events.OnDefended.Broadcast(EDefenseType::Block);
             // None is sent as well, since a notification of no defence must not count as one.
             P.Events.OnDefended.Broadcast(EDefenseType::None);
         },
         [](auto& P) { P.Events.OnDefended.Broadcast(EDefenseType::Parry); }},
        {"any defence but none", Defense, [](auto&) {}, [](auto& P) { P.Events.OnDefended.Broadcast(EDefenseType::None); },
         [](auto& P) { P.Events.OnDefended.Broadcast(EDefenseType::Block); }},
        {"a queued attack in the wrong direction", QueueAttack,
         [](auto& C) {
             // The direction is compared only with bAnySwingDirection off. The same attack is then
             // sent once to the right, which is ignored, and once to the left.
             C.bAnySwingDirection = false;
             C.SwingDirection = EWeaponSwingDirection::Left;
         },
         [](auto& P) { P.PlayerEvents.OnAttackQueued.Broadcast(FQueuedAttack{1.0, EWeaponSwingDirection::Right, {}}); },
         [](auto& P) { P.PlayerEvents.OnAttackQueued.Broadcast(FQueuedAttack{1.0, EWeaponSwingDirection::Left, {}}); }},
        {"the guard's direction", DirectionalGuardEntered, [](auto& C) { C.ExpectedBlockingDirection = EBlockingDirection::Top; },
         [](auto& P) {
             // The notification has no arguments, so the direction must be on the component before
             // the broadcast. In the other order the condition would read the old one.
             P.BlockingDirection = EBlockingDirection::Left;
             P.Events.OnBlockingDirectionChanged.Broadcast();
         },
         [](auto& P) {
             P.BlockingDirection = EBlockingDirection::Top;
             P.Events.OnBlockingDirectionChanged.Broadcast();
         }},
        {"the hard lock released is not the lock awaited", TargetHardLockChanged, [](auto&) {}, [](auto& P) { P.PlayerEvents.OnHardLockTarget.Broadcast(false); },
         [](auto& P) { P.PlayerEvents.OnHardLockTarget.Broadcast(true); }},
        {"a fist fight ending", ForcedFistFight, [](auto&) {}, [](auto& P) { P.Events.OnForcedFistFightChanged.Broadcast(false); },
         [](auto& P) { P.Events.OnForcedFistFightChanged.Broadcast(true); }},
        {"the guard raised", GuardEntered, [](auto&) {}, [](auto& P) { P.Events.OnBlockEnded.Broadcast(); }, [](auto& P) { P.Events.OnBlockStarted.Broadcast(); }},
        {"damage", Damaged, [](auto&) {}, [](auto& P) { P.Events.OnDashDuringEnemyAttack.Broadcast(); }, [](auto& P) { P.Events.OnDamageTakenNative.Broadcast(); }},
        {"the parry window", ParryWindowOpened, [](auto&) {}, nullptr, [](auto& P) { P.PlayerEvents.OnParryWindowOpened.Broadcast(nullptr); }},
        {"the tutorial input", CombatTutorialInput, [](auto&) {}, nullptr, [](auto& P) { P.PlayerEvents.OnTutorialInput.Broadcast(); }},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Wakes().clear();
        // A new condition for each row, but the player's component is shared, so a binding left
        // over from one row would wake in the next.
        auto* Condition = Watch(Case.Kind);
        Case.Configure(*Condition);
        Condition->BeginEvaluation(Context, nullptr);
        // Without a binding the checks for ignored events would pass for the wrong reason, so the
        // row stops here.
        ASSERT_TRUE(Condition->IsBound());
        if (Case.Ignored)
        {
            Case.Ignored(*PlayerCombat);
        }
        EXPECT_FALSE(Condition->EvaluateCondition());
        EXPECT_THAT(Wakes(), IsEmpty());
        Case.Awaited(*PlayerCombat);
        EXPECT_TRUE(Condition->EvaluateCondition());
        EXPECT_THAT(Wakes(), ElementsAre(-1));

        Condition->EndEvaluation(Context);
        EXPECT_FALSE(Condition->EvaluateCondition()) << "no latch outlives its wait";
        // The very notification that latched before is sent again, and the single earlier wake
        // must remain the only one.
        Case.Awaited(*PlayerCombat);
        EXPECT_THAT(Wakes(), ElementsAre(-1)) << "unbound at the end of the wait";
        // The guard row leaves a direction on the shared component, which is put back for the rows
        // after it.
        PlayerCombat->BlockingDirection = EBlockingDirection::None;
    }
}

TEST_F(QuestCombatActionConditionTest, TheStateKindsAnswerFromTheComponentAndThePlayerOnlyKindsBindNothingOnAnNpc)
{
    using enum ECharacterCombatActionConditionType;
    auto* Guarding = Watch(GuardExited);
    // No wait has been started. This kind answers from the present state of the component, and a
    // character that is not blocking counts as having left its guard.
    EXPECT_TRUE(Guarding->EvaluateCondition()) << "not guarding now";
    PlayerCombat->SetCurrentState(ECombatState::Blocking);
    EXPECT_FALSE(Guarding->EvaluateCondition());

    auto* States = Watch(CombatState);
    // The component is still in the Blocking state set above, and one match among the allowed
    // states is enough.
    States->AllowedCombatStates = {ECombatState::Blocking, ECombatState::Hitstun};
    EXPECT_TRUE(States->EvaluateCondition());

    APawn* Guard = AddGuard(3);
    Guard->AddComponentByClass(UTestNPCCombat::StaticClass());
    // These three depend on notifications that only the player's component has. On a guard they
    // must start, answer false and end without trouble.
    for (const auto Kind : {QueueAttack, ChangeTarget, TargetHardLockChanged})
    {
        auto* OnNpc = Watch(Kind, GateRef());
        OnNpc->BeginEvaluation(Context, nullptr);
        EXPECT_FALSE(OnNpc->EvaluateCondition()) << int(Kind);
        OnNpc->EndEvaluation(Context);
    }

    // No combat component: false, and nothing bound for the wait.
    auto* Nobody = Watch(GuardEntered, GateRef());
    // The component goes after the reference was made but before the wait begins, so
    // BeginEvaluation finds the guard's pawn without anything to bind to.
    Guard->FindComponentByClass<UCombatComponentBase>()->DestroyComponent();
    Nobody->BeginEvaluation(Context, nullptr);
    EXPECT_FALSE(Nobody->IsBound());
    EXPECT_FALSE(Nobody->EvaluateCondition());
}

TEST_F(QuestCombatActionConditionTest, AChangedTargetLatchesAfterTheTargetSavedAtTheStartOfTheWait)
{
    auto* Condition = Watch(ECharacterCombatActionConditionType::ChangeTarget);
    EXPECT_FALSE(Condition->EvaluateCondition()) << "no target saved before the wait";
    // Saves the present target, which is none, for the comparison. Evaluated right away, the
    // condition is false because nothing has changed since.
    Condition->BeginEvaluation(Context, nullptr);
    EXPECT_FALSE(Condition->EvaluateCondition());
    APawn* Enemy = AddGuard(4);
    { auto Record = PlayerCombat->GetLockTargets(); Record.Lock = Cast<UCombatComponentBase>(Enemy->AddComponentByClass(UTestNPCCombat::StaticClass())); PlayerCombat->SetLockTargets(Record); }
    EXPECT_TRUE(Condition->EvaluateCondition()) << "the comparison holds before the notification";
    // The answer was already true from the comparison. The notification adds the wake that lets
    // the waiting node ask again.
    PlayerCombat->Events.OnLockChangedNative.Broadcast();
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Condition->EndEvaluation(Context);
    EXPECT_FALSE(Condition->EvaluateCondition()) << "the saved target goes with the wait";
}

TEST_F(QuestCombatActionConditionTest, AnAttackStartedCountsOnlyWhenUnblockableWhenThatIsAskedAndTheListenerGoesWithTheWait)
{
    auto* Condition = Watch(ECharacterCombatActionConditionType::CombatState);
    // Startup is the state in which an attack begins. Allowing it makes this kind listen for
    // attack events in addition to reading the state.
    Condition->AllowedCombatStates = {ECombatState::Startup};
    Condition->bMustBeUnblockableAttack = true;
    // The components' own listeners come first.
    const size_t First = AI()->Listeners.size();
    // Taken as a baseline, so only what this condition gives back is measured.
    const int32 Unregistered = AI()->Unregistered;
    Condition->BeginEvaluation(Context, nullptr);
    ASSERT_EQ(AI()->Listeners.size(), First + 1);
    EXPECT_EQ(AI()->Listeners[First].first, PlayerCombat->AIStub.Get()) << "on the character's own agent";
    AI()->Listeners[First].second(Attack(false));
    // An event without a payload cannot show that it is unblockable, so it is ignored like the
    // blockable attack before it.
    AI()->Listeners[First].second(FOstraAIEvent());
    EXPECT_FALSE(Condition->EvaluateCondition());
    AI()->Listeners[First].second(Attack(true));
    EXPECT_TRUE(Condition->EvaluateCondition());
    Condition->EndEvaluation(Context);
    EXPECT_EQ(AI()->Unregistered, Unregistered + 1);

    // Any other kind takes every event of its tags; a kind without tags registers nothing.
    auto* Defended = Watch(ECharacterCombatActionConditionType::Defense);
    // The option is set on purpose: it filters attacks for the combat state kind and has no say
    // here, so the blockable attack below latches.
    Defended->bMustBeUnblockableAttack = true;
    Defended->BeginEvaluation(Context, nullptr);
    // The list still contains the first condition's ended listener, which is why the new one is
    // found at First + 1 and the size is First + 2.
    ASSERT_EQ(AI()->Listeners.size(), First + 2);
    AI()->Listeners[First + 1].second(Attack(false));
    EXPECT_TRUE(Defended->EvaluateCondition());
    Defended->EndEvaluation(Context);
    Watch(ECharacterCombatActionConditionType::Damaged)->BeginEvaluation(Context, nullptr);
    // Damage is heard through the component's own notification, so no tag listener was added to
    // the two already listed.
    EXPECT_EQ(AI()->Listeners.size(), First + 2);
}

TEST_F(QuestCombatActionConditionTest, AttackReadinessIsPolledUntilItHoldsAndThePollEndsWithTheWait)
{
    APawn* Guard = AddGuard(3);
    auto* Ready = Cast<UReadyTestCombat>(Guard->AddComponentByClass(UReadyTestCombat::StaticClass()));
    auto* Condition = Watch(ECharacterCombatActionConditionType::CanAttack, GateRef());
    Condition->BeginEvaluation(Context, nullptr);
    FTimerManager& Timers = World()->GetTimerManager();
    // Three full intervals pass while the guard is not ready. Each poll has to arm the next one,
    // or the change further down would go unnoticed.
    for (int32 Poll = 0; Poll < 3; ++Poll)
    {
        Timers.Tick(0.1f);
    }
    EXPECT_THAT(Wakes(), IsEmpty()) << "re-armed while it does not hold";
    Ready->bReady = true;
    // Readiness alone wakes nothing. The condition notices it at the next poll, after this half
    // interval and the one below.
    Timers.Tick(0.05f);
    EXPECT_THAT(Wakes(), IsEmpty()) << "polled every 0.1 s";
    Timers.Tick(0.05f);
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    // The guard is still ready and five more intervals pass, so a poll that kept running would
    // wake the node again.
    Timers.Tick(0.5f);
    EXPECT_THAT(Wakes(), ElementsAre(-1)) << "the poll stops once it held";

    Wakes().clear();
    // Readiness is taken back so that the second wait starts without an answer and has a poll
    // pending when it is ended.
    Ready->bReady = false;
    Condition->EndEvaluation(Context);
    Condition->BeginEvaluation(Context, nullptr);
    Condition->EndEvaluation(Context);
    Ready->bReady = true;
    // Long enough for several polls with a guard that is now ready. A timer that survived
    // EndEvaluation would wake the node here.
    Timers.Tick(0.5f);
    EXPECT_THAT(Wakes(), IsEmpty()) << "no poll outlives its wait";
}

TEST_F(QuestCombatConditionTest, AnEscapeLatchesFromAnNpcSpawnedAtTheStartOnlyAndStopUnbindsThem)
{
    APawn* First = AddGuard(3);
    APawn* Second = AddGuard(5);
    // The components are added before Start, because the controller binds to those it finds at
    // that moment.
    auto* FirstCombat = Cast<UNPCCombatComponent>(First->AddComponentByClass(UTestNPCCombat::StaticClass()));
    auto* SecondCombat = Cast<UNPCCombatComponent>(Second->AddComponentByClass(UTestNPCCombat::StaticClass()));
    auto* Condition = NewObject<UQuestConditionEscapeFromCombatType>(Node);
    Condition->ActorRef = GateRef();
    auto* Escape = NewObject<UQuestConditionEscapeFromCombatType_Controller>(World());
    Escape->Owner = Condition;
    Escape->Node = Node;
    Escape->Start(Context);
    EXPECT_EQ(Escape->BoundCombatComponents.size(), 2u);

    // An NPC of the set that spawns later is not watched.
    APawn* Late = AddGuard(7);
    auto* LateCombat = Cast<UNPCCombatComponent>(Late->AddComponentByClass(UTestNPCCombat::StaticClass()));
    // The late guard is in the row, yet its event goes unheard. This differs from the hostile
    // action, which also binds NPCs that spawn during the wait.
    LateCombat->OnTargetEscapedFromCombat.Broadcast();
    EXPECT_FALSE(Escape->IsLatched());
    EXPECT_THAT(Wakes(), IsEmpty());

    // One escape among the bound NPCs is enough, whichever of them reports it.
    SecondCombat->OnTargetEscapedFromCombat.Broadcast();
    EXPECT_TRUE(Escape->IsLatched());
    EXPECT_THAT(Wakes(), ElementsAre(-1));

    // Without this reset the latch from the second guard would hide whether Stop had unbound the
    // first.
    Escape->SetLatched(false);
    Escape->Stop(Context);
    EXPECT_THAT(Escape->BoundCombatComponents, IsEmpty());
    FirstCombat->OnTargetEscapedFromCombat.Broadcast();
    EXPECT_FALSE(Escape->IsLatched()) << "unbound at Stop";
}

TEST_F(QuestCombatConditionTest, TheEnemyLevelGapComparesEachRegisteredOpponentsLevelWithThePlayersTruncated)
{
    // Spawns a character of a given level. The level is an attribute on its ability component, so
    // a plain pawn has none to compare.
    const auto SpawnAt = [this](float Level) {
        auto* Character = World()->SpawnActor<AQuillstoneCharacterBase>();
        Character->AbilitySystemComponent->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetLevelAttribute(), Level);
        return Character;
    };
    AQuillstoneCharacterBase* Player = SpawnAt(10.0f);
    World()->GetFirstPlayerController()->Possess(Player);
    AQuillstoneCharacterBase* Opponent = SpawnAt(11.9f);
    auto* OpponentCombat = Cast<UNPCCombatComponent>(Opponent->AddComponentByClass(UTestNPCCombat::StaticClass()));
    auto* Condition = NewObject<UQuestConditionEnemyLevelDiffType>(Node);
    // The threshold comes from the condition itself, so no level table is needed.
    Condition->bOverrideLevel = true;
    Condition->LevelDifferenceThreshold = 1;
    // An empty list of attackers gives false, whatever the comparison.
    EXPECT_FALSE(Condition->EvaluateCondition()) << "no opponents";

    // A registered attacker that is no game character is skipped.
    auto* Bare = World()->SpawnActor<APawn>();
    // Placed ahead of the real opponent, so the condition has to pass over it and go on. Stopping
    // at the first unusable attacker would make the rows that expect true fail.
    Combat()->RegisteredAttackers.emplace_back(Cast<UNPCCombatComponent>(Bare->AddComponentByClass(UTestNPCCombat::StaticClass())));
    Combat()->RegisteredAttackers.emplace_back(OpponentCombat);
    // 11.9 less 10 is 1.9 and is truncated to 1 before the comparison. That is why Equal 1 holds
    // and Greater 1 does not, while an untruncated 1.9 would give the opposite in both.
    const struct
    {
        EConditionCheckType Check;
        int32 Threshold;
        bool bHolds;
    } Cases[] = {{EConditionCheckType::EVCT_GreaterEqual, 1, true}, {EConditionCheckType::EVCT_Greater, 1, false}, {EConditionCheckType::EVCT_Equal, 1, true},
                 {EConditionCheckType::EVCT_Equal, 2, false}, {EConditionCheckType::EVCT_Less, 2, true}, {EConditionCheckType::EVCT_LessEqual, 0, false}};
    for (const auto& Case : Cases)
    {
        Condition->Condition = Case.Check;
        Condition->LevelDifferenceThreshold = Case.Threshold;
        EXPECT_EQ(Condition->EvaluateCondition(), Case.bHolds) << "a gap of 1 (11.9 over 10) against " << Case.Threshold << " by " << int(Case.Check);
    }
}

TEST_F(QuestCombatConditionTest, TheNpcAttitudeConditionReadsAnAgentsAttitudeTowardsThePlayerInCombatTerms)
{
    auto* Condition = NewObject<UQuestConditionNPCAttitudeType>(Node);
    auto* Controller = NewObject<UQuestConditionNPCAttitudeType_Controller>(World());
    Controller->Owner = Condition;
    Controller->Node = Node;
    AddGuard(3);
    // The candidate is the guard's stub, not its pawn, since attitudes are kept between AI agents.
    auto* Guard = Cast<UOstraAIStub>(World()->GetSubsystem<UTestPopulation>()->RegisteredStubs[3]);
    // Changes the attitude asked for on the shared condition and then asks the controller again,
    // so one guard can be tested against each value.
    const auto Matches = [&](ECharacterAttitude Attitude) {
        Condition->Attitude = Attitude;
        return Controller->MatchesNPCAttitude(Guard);
    };
    // The player has no pawn with an agent yet, so there is nobody the attitude could be towards
    // and even the neutral value does not match.
    EXPECT_FALSE(Matches(ECharacterAttitude::Passive)) << "without the player's agent";
    auto* PlayerStub = NewObject<UTestAIStub>(World());
    PlayerStub->Id = 1;
    APawn* PlayerPawn = World()->SpawnActor<APawn>();
    // The component ties the stub to the pawn and makes it an agent. Together with the possession
    // below, this gives the controller a player to compare with.
    UTestStubComponent::AddTo(*PlayerPawn, PlayerStub);
    World()->GetFirstPlayerController()->Possess(PlayerPawn);

    // A neutral NPC is passive, never none; aggressive is no attitude the AI has.
    EXPECT_TRUE(Matches(ECharacterAttitude::Passive));
    // A match also sets this flag on the controller, besides returning true.
    EXPECT_TRUE(Controller->bFound);
    // Cleared by hand, so the check after the loop can show that a candidate that does not match
    // leaves it alone.
    Controller->bFound = false;
    for (const ECharacterAttitude Other : {ECharacterAttitude::None, ECharacterAttitude::Friendly, ECharacterAttitude::Hostile, ECharacterAttitude::Aggressive})
    {
        EXPECT_FALSE(Matches(Other)) << int32(Other);
    }
    EXPECT_FALSE(Controller->bFound);

    AI()->GetFactionsController()->SetAttitudeTowardsPlayer(Guard, EOstraAIAttitude::Hostile);
    EXPECT_TRUE(Matches(ECharacterAttitude::Hostile));
    // Hostile towards the player still does not count as aggressive, so the two values are not
    // interchangeable in a quest.
    EXPECT_FALSE(Matches(ECharacterAttitude::Aggressive));
    // The pawn has an agent but is not one itself, so it is refused before any attitude is read.
    EXPECT_FALSE(Controller->MatchesNPCAttitude(PlayerPawn)) << "only an AI agent is a candidate";
}
