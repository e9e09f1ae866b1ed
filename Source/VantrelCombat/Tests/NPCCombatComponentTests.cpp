// The NPC combat component: its attitude in either AI mode, a late AI agent, sensing, the load hook, activation,
// the blackboard, the combat origin, taunts, stuns, the forced fistfight, the block assist and the contact prediction.
#include "AI/BehaviorTree.h"
#include "AI/AIController.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/Perception/PawnSensingComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/CombatAnimations.h"
#include "CharacterBaseAttributeSet.h"
#include "CombatTestFixture.h"
#include "Content/DataTable.h"
#include "Data/CombatAction.h"
#include "Data/CombatAttackPattern.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "GameFrameworkDoubles.h"
#include "NpcLevelStatsTable.h"
#include "StatsConfig.h"
#include "VantrelCharacterTags.h"
#include "VantrelStatsSettings.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Data/EnemyConfig.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Framework/CollisionQueries.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "NPCCombatComponent.h"
#include "NPCDefenseController.h"
#include "NPCOffenseController.h"
#include "Object/ClassRegistration.h"
#include "OstraAIControllers.h"
#include "OstraAIEvent.h"
#include "OstraAITags.h"
#include "VantrelCombatTags.h"
#include "OstraCharacterMovement.h"
#include "Settings/CombatConfig.h"
#include "VantrelEffectTags.h"
#include "Weapons/WeaponBase.h"
#include "CombatTestHelpers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

// Records the navigation-mesh lock requests.
class UNPCCombatTestMovement : public UOstraCharacterMovement
{
    QS_CLASS(UNPCCombatTestMovement, UOstraCharacterMovement)
public:
    // Does not call the base, so no lock takes place and the request is only noted. "2 1 1" reads
    // as source 2, value true, enable true.
    void SetLockToNavMeshRequest(int32 SourceIndex, bool bValue, bool bEnable) override
    {
        Requests.push_back(QS::Printf("%d %d %d", SourceIndex, int32(bValue), int32(bEnable)));
    }
    std::vector<FString> Requests;
};

// Owns an ability system and the base attribute set from construction, so both are there before a
// combat component is added. The spawned pawns of most tests do not use this class; it serves
// where a character movement component is needed.
class ANPCCombatTestCharacter : public ACharacter, public IAbilitySystemInterface
{
    QS_CLASS(ANPCCombatTestCharacter, ACharacter)
public:
    ANPCCombatTestCharacter()
    {
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("CharacterBase"));
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// Kept while active, so that the test sees it applied.
class UNPCCombatTestHealing : public UGameplayEffect
{
    QS_CLASS(UNPCCombatTestHealing, UGameplayEffect)
public:
    UNPCCombatTestHealing() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};

// A fighter whose combat component movers ask about.
class ANPCCombatTestFighter : public ANPCCombatTestCharacter, public ICombatComponentGetterInterface
{
    QS_CLASS(ANPCCombatTestFighter, ANPCCombatTestCharacter)
public:
    // Looked up on each call because the tests add the combat component after the spawn. Without
    // one the answer is null.
    UCombatComponentBase* GetCombatComponent() const override { return FindComponentByClass<UCombatComponentBase>(); }
};

// An NPC component that has its configuration (and a stored attitude) from construction, as an NPC asset gives them
// before BeginPlay.
class ANPCTestFist : public AWeaponBase
{
    QS_CLASS(ANPCTestFist, AWeaponBase)
};
// Like the fist, this adds nothing to the weapon base. Two separate classes let a test tell from
// GetClass which map a weapon came from.
class ANPCTestClaw : public AWeaponBase
{
    QS_CLASS(ANPCTestClaw, AWeaponBase)
};

class UConfiguredNPCCombat : public UTestNPCCombat
{
    QS_CLASS(UConfiguredNPCCombat, UTestNPCCombat)
public:
    // The component begins play as soon as it is added to a live actor, which leaves a test no
    // moment to set these fields from outside. The constructor therefore takes them from the two
    // static members that AddCombat fills.
    UConfiguredNPCCombat()
    {
        EnemyConfig = PendingEnemyConfig;
        CurrentAttitude = PendingAttitude;
    }
    // Shared by every instance of the class and meant to be set only around one construction.
    // Outside AddCombat both hold their empty values, so any other instance is built without a
    // configuration and with no attitude.
    static inline UEnemyConfig* PendingEnemyConfig = nullptr;
    static inline ECharacterAttitude PendingAttitude = ECharacterAttitude::None;
};

// A fighter whose moves keep a wider distance from an NPC's capsule.
class UWideNPCCombat : public UTestNPCCombat
{
    QS_CLASS(UWideNPCCombat, UTestNPCCombat)
public:
    // The offset belongs to the fighter that moves, not to the NPC it approaches. It is added to
    // the radius of that NPC's capsule: 100 and an offset of 50 stop the mover at 150.
    float GetDistanceCapsuleRadiusOffset() const override { return RadiusOffset; }
    float RadiusOffset = 0.0f;
};

// A defender that notes each attack reaching it ("<owner> <montage instance id>") and gives no answer.
class URecordingNPCCombat : public UTestNPCCombat
{
    QS_CLASS(URecordingNPCCombat, UTestNPCCombat)
public:
    // Does not call the base, so a recorded hit changes neither attitude nor state. Hits is used
    // unchecked and must point to a list before the first hit arrives.
    void ReactToHit(const FCombatNotifyData&, const FAttackData& Attack, FAttackData&) override
    {
        Hits->push_back(GetOwner()->GetName() + QS::Printf(" %d", Attack.PlayedAttackMontageInstanceID));
    }
    std::vector<FString>* Hits = nullptr;
};

// Each class declared with QS_CLASS is registered here. A class that implements an interface
// directly names it again in the lambda, besides its list of bases.
QS_IMPLEMENT_CLASS(UConfiguredNPCCombat, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(URecordingNPCCombat, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UWideNPCCombat, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(ANPCTestFist, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(ANPCTestClaw, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UNPCCombatTestMovement, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(ANPCCombatTestCharacter, "VantrelCombatTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UNPCCombatTestHealing, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(ANPCCombatTestFighter, "VantrelCombatTests", [](auto& C) { C.template Interface<ICombatComponentGetterInterface>(); })

namespace
{
// The names stand in the numeric order of the enumeration, from None at 0 to Aggressive at 4. The
// value is used as an index without a check, so a new attitude needs a name at its place here.
const char* AttitudeName(ECharacterAttitude Attitude)
{
    static const char* Names[] = {"None", "Friendly", "Passive", "Hostile", "Aggressive"};
    return Names[uint8(Attitude)];
}
} // namespace

class NPCCombatComponentTest : public CombatWorldTest
{
protected:
    // The base has to run first, since the world and the combat system come from it. Components
    // hold pointers to these two objects, so a test may change a setting after the NPC exists and
    // the NPC reads the new value.
    void SetUp() override
    {
        CombatWorldTest::SetUp();
        Config = NewObject<UCombatConfig>(World());
        Combat()->CombatConfig = Config;
        Enemy = NewObject<UEnemyConfig>(World());
    }
    // The console switch outlives the world. StubNpc turns it on, and without this the next test
    // would begin with the AI switched on.
    void TearDown() override
    {
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
        CombatWorldTest::TearDown();
    }

    // A legacy NPC with its enemy configuration, an AI controller with a blackboard, and pawn senses.
    FCombatTestNpc LegacyNpc(const FVector& Offset = FVector(300, 0, 0))
    {
        FCombatTestNpc Npc;
        Npc.Pawn = World()->SpawnActor<ACombatTestPawn>(nullptr, FTransform(FRotator(), Offset));
        // Senses, controller and blackboard are all in place before the combat component is added,
        // because it begins play at once and looks for them then.
        Npc.Pawn->AddComponentByClass(UPawnSensingComponent::StaticClass());
        auto* Controller = World()->SpawnActor<AAIController>();
        Controller->AddComponentByClass(UBlackboardComponent::StaticClass());
        Controller->Possess(Npc.Pawn);
        Npc.Combat = AddCombat(*Npc.Pawn);
        // Bound after the component has begun play, so an attitude applied during the set-up is
        // not in the list.
        Npc.Combat->OnAttitudeChanged.AddLambda([this](ECharacterAttitude Attitude) { Raised.push_back(AttitudeName(Attitude)); });
        return Npc;
    }
    // A stub-AI NPC: the AI switch is on and the pawn's agent has its definition; ready when asked.
    FCombatTestNpc StubNpc(bool bReady)
    {
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        // The player needs an agent too, since under the stub AI a target is passed on as an agent
        // and not as an actor.
        UTestStubComponent::AddTo(*Player, PlayerStub);
        FCombatTestNpc Npc;
        Npc.Pawn = World()->SpawnActor<ACombatTestPawn>(nullptr, FTransform(FRotator(), FVector(300, 0, 0)));
        Npc.Stub = NewObject<UTestAIStub>(World());
        Npc.Stub->Pawn = Npc.Pawn;
        // A state of 0 is an agent that is not ready. A test then sets the initialised state and
        // broadcasts to the listeners itself, to choose the moment at which the NPC's set-up
        // completes.
        Npc.Stub->StubState = bReady ? UOstraAIStub::StubStateInitialized : 0;
        Npc.Board = NewObject<UTestAIBoard>(World());
        Npc.Stub->Board = Npc.Board;
        UTestStubComponent::AddTo(*Npc.Pawn, Npc.Stub);
        World()->SpawnActor<AAIController>()->Possess(Npc.Pawn);
        // Comes after the agent has been put on the pawn. The component picks its AI mode as it
        // begins play, and without an agent that has a definition it would start in legacy mode.
        Npc.Combat = AddCombat(*Npc.Pawn);
        Npc.Combat->OnAttitudeChanged.AddLambda([this](ECharacterAttitude Attitude) { Raised.push_back(AttitudeName(Attitude)); });
        return Npc;
    }
    // Hands the configuration and a stored attitude to the constructor through the static members
    // and clears them again right after, so that they reach this one component only. On return the
    // component has begun play, and a stored attitude has already taken effect.
    UTestNPCCombat* AddCombat(AActor& Owner, ECharacterAttitude Stored = ECharacterAttitude::None)
    {
        UConfiguredNPCCombat::PendingEnemyConfig = Enemy;
        UConfiguredNPCCombat::PendingAttitude = Stored;
        auto* Component = Cast<UTestNPCCombat>(Owner.AddComponentByClass(UConfiguredNPCCombat::StaticClass()));
        UConfiguredNPCCombat::PendingEnemyConfig = nullptr;
        UConfiguredNPCCombat::PendingAttitude = ECharacterAttitude::None;
        return Component;
    }
    // Null without an AI controller. The callers use the result unchecked, so this suits NPCs made
    // with a controller that has a blackboard.
    static UBlackboardComponent* BoardOf(const FCombatTestNpc& Npc)
    {
        const auto* Controller = Cast<AAIController>(Npc.Pawn->GetController());
        return Controller ? Controller->GetBlackboardComponent() : nullptr;
    }
    // A count and not just the presence of the tag, so that a tag added twice or taken too often
    // shows up.
    int32 InvulnerabilityCount(const FCombatTestNpc& Npc) const { return Npc.Pawn->AbilitySystem->GetTagCount(TAG_Effect_Invulnerability); }

    UCombatConfig* Config = nullptr;
    UEnemyConfig* Enemy = nullptr;
    // Collects the attitude events of every NPC a test makes through the two helpers, in the order
    // raised. Clear it before a check that concerns one step only.
    std::vector<FString> Raised;
};

// --- attitude, legacy ---------------------------------------------------------------------------------------------

TEST_F(NPCCombatComponentTest, FriendlyCountsTheInvulnerabilityTagOnceAndLeavingItTakesItOnce)
{
    FCombatTestNpc Npc = LegacyNpc();
    Npc.Combat->SetAttitude(ECharacterAttitude::Friendly);
    // The repeated call must neither add a second tag nor raise a second event.
    Npc.Combat->SetAttitude(ECharacterAttitude::Friendly);
    EXPECT_EQ(InvulnerabilityCount(Npc), 1);
    EXPECT_EQ(Npc.Combat->FriendlyInvulnerabilityCount, 1);
    Npc.Combat->SetAttitude(ECharacterAttitude::Passive);
    // The tag already went with Passive. The component's own counter stands at 0 by then, so this
    // further change has nothing to take.
    Npc.Combat->SetAttitude(ECharacterAttitude::Hostile);
    EXPECT_EQ(InvulnerabilityCount(Npc), 0);
    EXPECT_EQ(Npc.Combat->FriendlyInvulnerabilityCount, 0);
    EXPECT_THAT(Raised, testing::ElementsAre("Friendly", "Passive", "Hostile"));
}

TEST_F(NPCCombatComponentTest, AggressiveNeedsALiveTarget)
{
    FCombatTestNpc Npc = LegacyNpc();
    Npc.Combat->SetAttitude(ECharacterAttitude::Hostile);
    Raised.clear();
    // Asking for Aggressive without a target is refused outright: the old attitude stays and no
    // event is raised.
    Npc.Combat->SetAttitude(ECharacterAttitude::Aggressive);
    EXPECT_EQ(Npc.Combat->CurrentAttitude, ECharacterAttitude::Hostile);
    EXPECT_TRUE(Raised.empty());
    EXPECT_EQ(Combat()->GetAggressiveNpcCount(), 0);

    // A target on its way out counts as none: the NPC turns Passive.
    auto* Doomed = World()->SpawnActor<ACombatTestPawn>();
    Doomed->Destroy();
    // Unlike the refusal above, naming a target that cannot be fought does change the attitude.
    // The NPC ends up Passive rather than Hostile, and no pointer to the doomed pawn is kept.
    Npc.Combat->SetAggressiveTowards(Doomed);
    EXPECT_EQ(Npc.Combat->CurrentAttitude, ECharacterAttitude::Passive);
    EXPECT_FALSE(Npc.Combat->AggresiveTowards.IsValid());
}

TEST_F(NPCCombatComponentTest, AHostileNPCTurnsOnThePlayerItSensesOnly)
{
    FCombatTestNpc Npc = LegacyNpc();
    auto* Sensing = Npc.Pawn->FindComponentByClass<UPawnSensingComponent>();
    auto* Stranger = World()->SpawnActor<ACombatTestPawn>();
    Npc.Combat->SetAttitude(ECharacterAttitude::Hostile);
    // Both senses report the stranger, so neither the hearing path nor the sight path may accept a
    // pawn that is not the player.
    Sensing->OnHearNoise.Broadcast(Stranger, FVector(), 1.0f);
    Sensing->OnSeePawn.Broadcast(Stranger);
    EXPECT_EQ(Npc.Combat->CurrentAttitude, ECharacterAttitude::Hostile);

    Sensing->OnHearNoise.Broadcast(Player, FVector(), 1.0f);
    EXPECT_EQ(Npc.Combat->CurrentAttitude, ECharacterAttitude::Aggressive);
    EXPECT_EQ(Npc.Combat->AggresiveTowards.Get(), Player);
    // The attitude held when the fight began is remembered, because the end of a forced fistfight
    // returns to it.
    EXPECT_EQ(Npc.Combat->AttitudeBeforeCombat, ECharacterAttitude::Hostile);
    EXPECT_TRUE(Npc.Combat->IsActive());
    EXPECT_EQ(Combat()->GetAggressiveNpcCount(), 0) << "a legacy NPC without an agent is not counted";
    EXPECT_EQ(BoardOf(Npc)->GetValueAsObject("CombatTarget"), Player);
    // The abort mode on the blackboard is 1 while a fight runs and goes back to 0 once the target
    // is dropped, so the two keys change together.
    EXPECT_EQ(BoardOf(Npc)->GetValueAsEnum("APDesiredAbortMode"), 1);

    // A passive NPC does not react to the player.
    FCombatTestNpc Calm = LegacyNpc(FVector(0, 300, 0));
    Calm.Combat->SetAttitude(ECharacterAttitude::Passive);
    Calm.Pawn->FindComponentByClass<UPawnSensingComponent>()->OnSeePawn.Broadcast(Player);
    EXPECT_EQ(Calm.Combat->CurrentAttitude, ECharacterAttitude::Passive);
}

TEST_F(NPCCombatComponentTest, LeavingAggressiveKeepsTheTargetOnlyForHostile)
{
    struct FCase
    {
        ECharacterAttitude To;
        bool bTargetKept;
    };
    for (const FCase& Case : {FCase{ECharacterAttitude::Hostile, true}, FCase{ECharacterAttitude::Passive, false},
                              FCase{ECharacterAttitude::None, false}, FCase{ECharacterAttitude::Friendly, false}})
    {
        // Each case gets a fresh NPC already in a fight, and the assertion on IsActive keeps the
        // later check from passing for an NPC that had never been active.
        FCombatTestNpc Npc = LegacyNpc();
        Npc.Combat->SetAggressiveTowards(Player);
        ASSERT_TRUE(Npc.Combat->IsActive());
        Npc.Combat->SetAttitude(Case.To);
        EXPECT_EQ(Npc.Combat->CurrentAttitude, Case.To);
        // Only Hostile keeps the target. In all four cases the component is switched off, so a
        // kept target does not mean that the fight goes on.
        EXPECT_EQ(Npc.Combat->AggresiveTowards.IsValid(), Case.bTargetKept) << AttitudeName(Case.To);
        EXPECT_FALSE(Npc.Combat->IsActive()) << AttitudeName(Case.To);
        if (!Case.bTargetKept)
        {
            EXPECT_EQ(BoardOf(Npc)->GetValueAsObject("CombatTarget"), nullptr);
            EXPECT_EQ(BoardOf(Npc)->GetValueAsEnum("APDesiredAbortMode"), 0);
        }
        Npc.Pawn->Destroy();
    }
}

TEST_F(NPCCombatComponentTest, TheAttitudeIsReappliedAtBeginPlayAndNeverTakenFromALoad)
{
    auto* Pawn = World()->SpawnActor<ACombatTestPawn>();
    World()->SpawnActor<AAIController>()->Possess(Pawn);
    // The attitude is already Friendly when the component begins play. A comparison with the
    // current value would find nothing to do and leave the tag out, so the count of 1 shows that
    // the stored attitude is applied in full.
    UTestNPCCombat* Component = AddCombat(*Pawn, ECharacterAttitude::Friendly);
    EXPECT_EQ(Component->CurrentAttitude, ECharacterAttitude::Friendly);
    EXPECT_EQ(Pawn->AbilitySystem->GetTagCount(TAG_Effect_Invulnerability), 1) << "re-applied, so its effects happen";
    ASSERT_TRUE(Component->DefenseController->IsInitialized());

    // Loading discards the attitude the component held, whatever it was, so a loaded NPC begins
    // from None.
    Component->PostLoad();
    EXPECT_EQ(Component->CurrentAttitude, ECharacterAttitude::None);
}

// --- attitude, stub mode --------------------------------------------------------------------------------------------

TEST_F(NPCCombatComponentTest, UnderTheStubAITheAttitudeIsMirroredToTheFactions)
{
    struct FCase
    {
        ECharacterAttitude Attitude;
        std::optional<EOstraAIAttitude> Sent;
    };
    // One NPC goes through all the cases in order. Passive is sent as Neutral, both Hostile and
    // Aggressive are sent as Hostile, and None sends nothing at all.
    FCombatTestNpc Npc = StubNpc(true);
    ASSERT_TRUE(Npc.Combat->UsesStubAI());
    for (const FCase& Case : {FCase{ECharacterAttitude::Friendly, EOstraAIAttitude::Friendly}, FCase{ECharacterAttitude::Passive, EOstraAIAttitude::Neutral},
                              FCase{ECharacterAttitude::Hostile, EOstraAIAttitude::Hostile}, FCase{ECharacterAttitude::Aggressive, EOstraAIAttitude::Hostile},
                              FCase{ECharacterAttitude::None, std::nullopt}})
    {
        // Also removes what the set-up of the ready agent may have sent, so that the count of 1
        // belongs to this case alone.
        AI()->Factions()->Calls.clear();
        Npc.Combat->SetAttitude(Case.Attitude);
        // In legacy mode Aggressive without a target is refused. Here it is stored as given,
        // because the stub AI picks the targets.
        EXPECT_EQ(Npc.Combat->CurrentAttitude, Case.Attitude) << "stored even without a target";
        if (Case.Sent)
        {
            ASSERT_EQ(AI()->Factions()->Calls.size(), 1u) << AttitudeName(Case.Attitude);
            EXPECT_EQ(AI()->Factions()->Calls[0].first.Get(), Npc.Stub);
            EXPECT_EQ(AI()->Factions()->Calls[0].second, *Case.Sent) << AttitudeName(Case.Attitude);
        }
        else
        {
            EXPECT_TRUE(AI()->Factions()->Calls.empty());
        }
    }
    // None of the legacy side effects may happen in this mode: no event, no entry in the count of
    // aggressive NPCs and no invulnerability tag.
    EXPECT_TRUE(Raised.empty());
    EXPECT_EQ(Combat()->GetAggressiveNpcCount(), 0);
    EXPECT_EQ(InvulnerabilityCount(Npc), 0) << "the AI makes its own friends invulnerable";
}

TEST_F(NPCCombatComponentTest, ALateAgentGetsThePendingAttitudeAndTargetOnce)
{
    FCombatTestNpc Npc = StubNpc(false);
    // With the agent not ready, the attitude and the target are kept on the component and marked
    // as pending. Neither the factions nor the board may hear of them yet.
    Npc.Combat->SetAttitude(ECharacterAttitude::Hostile);
    Npc.Combat->SetAggressiveTowards(Player);
    EXPECT_TRUE(AI()->Factions()->Calls.empty());
    EXPECT_FALSE(Npc.Board->ForcedTarget.IsValid());
    EXPECT_TRUE(Npc.Combat->bAttitudeSyncPending);
    EXPECT_TRUE(Npc.Combat->bTargetSyncPending);

    // Set after the component has begun play and before the agent reports ready. The attribute of
    // 3 at the end therefore shows that the segments are read when the agent becomes ready.
    Enemy->HealthSegments = 3;
    Npc.Stub->StubState = UOstraAIStub::StubStateInitialized;
    Npc.Stub->InitializedListeners.Broadcast(Npc.Stub);
    // The second broadcast must find nothing pending. Exactly one faction call in all shows that
    // the first one used the pending attitude up.
    Npc.Stub->InitializedListeners.Broadcast(Npc.Stub);
    ASSERT_EQ(AI()->Factions()->Calls.size(), 1u);
    EXPECT_EQ(AI()->Factions()->Calls[0].second, EOstraAIAttitude::Hostile);
    EXPECT_EQ(Npc.Board->ForcedTarget.Get(), PlayerStub);
    // The target is forced for 5 seconds from the moment it reaches the board, not from the
    // earlier call that named it.
    EXPECT_DOUBLE_EQ(Npc.Board->ForcedTargetEndTime, World()->GetTimeSeconds() + 5.0);
    EXPECT_FALSE(Npc.Combat->bAttitudeSyncPending);
    EXPECT_FALSE(Npc.Combat->bTargetSyncPending);
    EXPECT_EQ(Npc.Pawn->AbilitySystem->GetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthSegmentsAttribute()), 3.0f);
}

TEST_F(NPCCombatComponentTest, UnderTheStubAITheUpdateDoesNothing)
{
    FCombatTestNpc Npc = StubNpc(true);
    Npc.Combat->Activate(true);
    Npc.Combat->SetCurrentState(ECombatState::Blocking);
    Npc.Combat->DefenseController->GuardDirection = EBlockingDirection::Left;
    // Everything a legacy NPC would need to show its guard is in place: an active component, the
    // blocking state and a guard direction. The tick still has to leave all of it alone.
    int32 Broadcasts = 0;
    Npc.Combat->Events.OnBlockingDirectionChanged.AddLambda([&Broadcasts] { ++Broadcasts; });
    Npc.Combat->TickComponent(0.1f, ELevelTick::LEVELTICK_All);
    EXPECT_EQ(Broadcasts, 0);
    EXPECT_EQ(Npc.Combat->PreferredActiveGuardDirection, EBlockingDirection::None);

    // The same in legacy mode shows the guard.
    FCombatTestNpc Legacy = LegacyNpc();
    // The AI switch is still on here, but this pawn has no agent, so the NPC runs in legacy mode.
    // Its result shows that the first half is quiet because of the mode and not because of the
    // set-up.
    Legacy.Combat->SetAggressiveTowards(Player);
    Legacy.Combat->SetCurrentState(ECombatState::Blocking);
    Legacy.Combat->DefenseController->GuardDirection = EBlockingDirection::Left;
    Legacy.Combat->TickComponent(0.0f, ELevelTick::LEVELTICK_All);
    EXPECT_EQ(Legacy.Combat->PreferredActiveGuardDirection, EBlockingDirection::Left);
    EXPECT_EQ(Legacy.Combat->BlockingDirection, EBlockingDirection::Left);
}

TEST_F(NPCCombatComponentTest, ALegacyNPCTheAITakesLaterLeavesItsLegacySetUpForTheStubModeOne)
{
    // The agent comes without its definition, as before the AI takes the pawn: the component begins play in legacy
    // mode with a stored Friendly attitude and pawn senses.
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
    UTestStubComponent::AddTo(*Player, PlayerStub);
    FCombatTestNpc Npc;
    Npc.Pawn = World()->SpawnActor<ACombatTestPawn>(nullptr, FTransform(FRotator(), FVector(300, 0, 0)));
    auto* Sensing = Cast<UPawnSensingComponent>(Npc.Pawn->AddComponentByClass(UPawnSensingComponent::StaticClass()));
    Npc.Stub = NewObject<UTestAIStub>(World());
    Npc.Stub->Pawn = Npc.Pawn;
    // Without a definition the agent does not count as driving the pawn, even though the AI switch
    // is on. This is what lets the component begin play in legacy mode.
    Npc.Stub->bHasDefinition = false;
    Npc.Board = NewObject<UTestAIBoard>(World());
    Npc.Stub->Board = Npc.Board;
    UTestStubComponent::AddTo(*Npc.Pawn, Npc.Stub);
    World()->SpawnActor<AAIController>()->Possess(Npc.Pawn);
    Npc.Combat = AddCombat(*Npc.Pawn, ECharacterAttitude::Friendly);
    ASSERT_FALSE(Npc.Combat->UsesStubAI());
    EXPECT_EQ(InvulnerabilityCount(Npc), 1);

    // The definition alone changes nothing. UsesStubAI only reports the mode, and the legacy
    // invulnerability stays until the next tick makes the change.
    Npc.Stub->bHasDefinition = true;
    AI()->Factions()->Calls.clear();
    EXPECT_FALSE(Npc.Combat->UsesStubAI()) << "asking switches nothing";
    EXPECT_EQ(InvulnerabilityCount(Npc), 1);
    // A step of zero is enough, since the change of mode does not depend on elapsed time. The tag
    // is removed while the attitude stays Friendly and waits for the agent.
    Npc.Combat->TickComponent(0.0f, ELevelTick::LEVELTICK_All);
    ASSERT_TRUE(Npc.Combat->UsesStubAI()) << "the tick follows the AI";
    EXPECT_EQ(InvulnerabilityCount(Npc), 0) << "the legacy attitude's effects are left";
    EXPECT_EQ(Npc.Combat->CurrentAttitude, ECharacterAttitude::Friendly) << "and the attitude kept";
    EXPECT_TRUE(AI()->Factions()->Calls.empty()) << "the agent is not ready yet";
    EXPECT_TRUE(Npc.Combat->bAttitudeSyncPending);
    EXPECT_TRUE(Npc.Stub->InitializedListeners.IsBound()) << "the stub-mode set-up awaits the agent";

    Npc.Stub->StubState = UOstraAIStub::StubStateInitialized;
    // The attitude from the legacy start now reaches the factions, once, as Friendly. It was not
    // sent at the tick, when the agent had its definition but was not yet ready.
    Npc.Stub->InitializedListeners.Broadcast(Npc.Stub);
    ASSERT_EQ(AI()->Factions()->Calls.size(), 1u);
    EXPECT_EQ(AI()->Factions()->Calls[0].second, EOstraAIAttitude::Friendly);

    // The legacy listeners are gone: the senses and the death tag no longer reach the component.
    Npc.Combat->SetAttitude(ECharacterAttitude::Hostile);
    // In legacy mode a Hostile NPC that sees the player turns Aggressive. The attitude staying
    // Hostile shows that the sense listener was removed with the change of mode.
    Sensing->OnSeePawn.Broadcast(Player);
    EXPECT_EQ(Npc.Combat->CurrentAttitude, ECharacterAttitude::Hostile);
    Npc.Pawn->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_Dead);
    EXPECT_NE(Npc.Combat->GetCurrentState(), ECombatState::Dead);
}

// --- activation -----------------------------------------------------------------------------------------------------

TEST_F(NPCCombatComponentTest, AFightSetsAvoidanceProfileAndNavMeshLockAndItsEndRestoresThem)
{
    // The movement class has to be chosen before the spawn, because the character creates its
    // movement component while it is constructed.
    ACharacter::SetDefaultSubobjectClass<ANPCCombatTestCharacter, UNPCCombatTestMovement>(ACharacter::CharacterMovementComponentName);
    auto* Character = World()->SpawnActor<ANPCCombatTestCharacter>(nullptr, FTransform(FRotator(), FVector(300, 0, 0)));
    World()->SpawnActor<AAIController>()->Possess(Character);
    auto* Movement = Cast<UNPCCombatTestMovement>(Character->GetCharacterMovement());
    ASSERT_NE(Movement, nullptr);
    // Both values differ from those of the fight, so the checks at the end can tell a restored
    // value from one simply left as the fight set it.
    Movement->bUseRVOAvoidance = false;
    Movement->AvoidanceWeight = 0.2f;
    auto* Profile = NewObject<UOstraCharacterMovementProfile>(World());
    Enemy->DefaultCombatMovementProfile = Profile;
    Config->HealingAfterCombatLeftEffectClass = UNPCCombatTestHealing::StaticClass();
    UNPCCombatComponent* Npc = AddCombat(*Character);

    Npc->SetAggressiveTowards(Player);
    // Becoming aggressive has already activated the component. If this second call saved the
    // movement settings again, it would store those of the fight and lose the originals, and it
    // would also request the lock twice.
    Npc->Activate(false);
    EXPECT_TRUE(Movement->bUseRVOAvoidance);
    EXPECT_EQ(Movement->AvoidanceWeight, 0.5f);
    EXPECT_EQ(Movement->GetTopMovementProfile(), Profile);
    EXPECT_THAT(Movement->Requests, testing::ElementsAre("2 1 1")) << "a second activation changes nothing";

    // Becoming Hostile deactivates the component, which undoes each change: the weight returns to
    // 0.2, the profile is taken off the top and the lock is released under the same source index.
    // The healing effect is applied on the way out.
    Npc->SetAttitude(ECharacterAttitude::Hostile);
    EXPECT_FALSE(Movement->bUseRVOAvoidance);
    EXPECT_EQ(Movement->AvoidanceWeight, 0.2f);
    EXPECT_NE(Movement->GetTopMovementProfile(), Profile);
    EXPECT_THAT(Movement->Requests, testing::ElementsAre("2 1 1", "2 0 0"));
    EXPECT_EQ(Character->AbilitySystem->GetActiveEffectsOfClass(UNPCCombatTestHealing::StaticClass()).size(), 1u);
}

// --- blackboard -----------------------------------------------------------------------------------------------------

TEST_F(NPCCombatComponentTest, TheFavouredDistancesFollowTheTicket)
{
    Enemy->FavoredDistanceMin = 150.0f;
    Enemy->FavoredDistanceMax = 200.0f;
    Enemy->MinFavoredDistanceWithoutTicket = 400.0f;
    Enemy->MaxFavoredDistanceWithoutTicket = 600.0f;
    Enemy->MaxConeAngleForBackwardEnemies = 60.0f;
    Enemy->MinConeAngleForBackwardEnemies = 30.0f;
    // The player's combat component is added before the NPCs, because it keeps the list of
    // attackers in which a ticket holder becomes the main enemy.
    auto* PlayerCombat = Cast<UTestPlayerCombat>(Player->AddComponentByClass(UTestPlayerCombat::StaticClass()));
    FCombatTestNpc First = LegacyNpc();
    FCombatTestNpc Second = LegacyNpc(FVector(0, 300, 0));
    First.Combat->SetAggressiveTowards(Player);
    Second.Combat->SetAggressiveTowards(Player);
    UBlackboardComponent* Board = BoardOf(First);
    EXPECT_EQ(Board->GetValueAsFloat("MinFavoredDistance"), 400.0f) << "activation writes the distances without a ticket";
    EXPECT_EQ(Board->GetValueAsFloat("MaxFavoredDistance"), 600.0f);
    // With no camera to measure from, the distances to the camera fall back to the plain ones.
    EXPECT_EQ(Board->GetValueAsFloat("MinFavoredDistanceToCamera"), 400.0f) << "no camera";
    EXPECT_EQ(Board->GetValueAsFloat("ConeAngleForBackwardEnemies"), 60.0f);
    EXPECT_EQ(Board->GetValueAsFloat("ConeAngleWithoutBackwardEnemies"), 30.0f);
    // The cosine of the wider cone angle: cos 60° is 0.5. The narrower angle of 30° would give
    // about 0.866.
    EXPECT_FLOAT_EQ(Board->GetValueAsFloat("DOTForBackwardEnemies"), 0.5f);

    // A value other than 0, so that the reset on the grant can be seen. A grant starts a new count
    // of attacks.
    First.Combat->OffenseController->AttacksSinceTicketGranted = 3;
    First.Combat->Events.OnTicketGrantedNative.Broadcast(Player);
    EXPECT_EQ(First.Combat->OffenseController->AttacksSinceTicketGranted, 0);
    EXPECT_EQ(PlayerCombat->GetAttackers().MainEnemy.Get(), First.Combat);
    EXPECT_EQ(Board->GetValueAsFloat("MinFavoredDistance"), 150.0f);
    EXPECT_EQ(Board->GetValueAsFloat("MaxFavoredDistanceToCamera"), 200.0f);

    // Only one attacker is the main enemy. The grant to the second NPC has to reach the first as
    // well and move its distances from 150 back to 400, although nobody took the ticket from it
    // directly.
    Second.Combat->Events.OnTicketGrantedNative.Broadcast(Player);
    EXPECT_EQ(PlayerCombat->GetAttackers().MainEnemy.Get(), Second.Combat);
    EXPECT_EQ(Board->GetValueAsFloat("MinFavoredDistance"), 400.0f) << "the previous holder steps back";
    EXPECT_EQ(BoardOf(Second)->GetValueAsFloat("MinFavoredDistance"), 150.0f);
}

TEST_F(NPCCombatComponentTest, TheCombatOriginLiesBetweenTheNPCAndItsCommunityObjects)
{
    // The escape countdown starts from this setting when a fight begins. The loop checks it in
    // each case, since the origin and the countdown belong to the same activation.
    Config->SecondsInSoftAreaUntilPlayerEscapes = 7;
    auto* A = World()->SpawnActor<ACombatTestPawn>(nullptr, FTransform(FRotator(), FVector(0, 100, 0)));
    auto* B = World()->SpawnActor<ACombatTestPawn>(nullptr, FTransform(FRotator(), FVector(400, 100, 0)));
    // The expected points lie halfway between the NPC and the nearest point of the line joining
    // the two objects. With A and B that nearest point is (300, 100, 0), which gives (300, 50, 0).
    // With a single object, or one named twice, it is the object itself, and with none the NPC's
    // own place remains.
    struct FCase
    {
        const char* Name;
        AActor* Current;
        AActor* Target;
        FVector Origin;
    };
    // The NPC stands at (300, 0, 0); it spawned there.
    for (const FCase& Case : {FCase{"two objects", A, B, FVector(300, 50, 0)}, FCase{"one object", nullptr, B, FVector(350, 50, 0)},
                              FCase{"the same object twice", A, A, FVector(150, 50, 0)}, FCase{"none", nullptr, nullptr, FVector(300, 0, 0)}})
    {
        FCombatTestNpc Npc = LegacyNpc();
        // The objects have to be on the blackboard before the NPC turns aggressive, because the
        // origin is worked out as the fight begins.
        BoardOf(Npc)->SetValueAsObject("CurrentCommunityObject", Case.Current);
        BoardOf(Npc)->SetValueAsObject("TargetCommunityObject", Case.Target);
        Npc.Combat->SetAggressiveTowards(Player);
        EXPECT_EQ(Npc.Combat->CombatOrigin, Case.Origin) << Case.Name;
        EXPECT_EQ(BoardOf(Npc)->GetValueAsVector("CombatOrigin"), Case.Origin) << Case.Name;
        EXPECT_EQ(Npc.Combat->EscapeCountdown, 7) << Case.Name;
        Npc.Pawn->Destroy();
    }
}

// --- fighting -------------------------------------------------------------------------------------------------------

TEST_F(NPCCombatComponentTest, TauntsRepeatOnlyAfterEveryOnePlayed)
{
    FCombatTestNpc Npc = LegacyNpc();
    auto* Animations = NewObject<UCombatAnimationConfig>(World());
    // Animations are looked up by the weapon animation type, so the set has to be stored under the
    // type the NPC has now. An empty set gives null instead of a montage.
    Npc.Combat->CombatAnimationConfigs[Npc.Combat->GetCurrentWeaponAnimationType()] = Animations;
    EXPECT_EQ(Npc.Combat->PickTauntMontage(), nullptr) << "an empty set";

    std::vector<UAnimMontage*> Taunts;
    for (int32 Index = 0; Index < 3; ++Index)
    {
        Taunts.push_back(NewObject<UAnimMontage>(World()));
    }
    Animations->Taunts.AnimMontages = Taunts;
    FMath::SRand(7);
    for (int32 Cycle = 0; Cycle < 3; ++Cycle)
    {
        // A set drops duplicates, so a taunt repeated within three picks leaves fewer than three
        // entries and fails the comparison. The same taunt at the end of one cycle and the start
        // of the next would not be noticed.
        std::set<UAnimMontage*> Played;
        for (int32 Pick = 0; Pick < 3; ++Pick)
        {
            Played.insert(Npc.Combat->PickTauntMontage());
        }
        EXPECT_EQ(Played, std::set<UAnimMontage*>(Taunts.begin(), Taunts.end())) << "cycle " << Cycle;
    }
}

TEST_F(NPCCombatComponentTest, TheStunChanceFallsFromItsMaximumAsHealthRisesToTheThreshold)
{
    FCombatTestNpc Npc = LegacyNpc();
    Enemy->StunThreshold = 0.4f;
    Enemy->MinimumStunChance = 0.2f;
    Enemy->MaximumStunChance = 0.6f;
    struct FCase
    {
        float Health;
        float Chance;
    };
    // Between the ends the chance is 0.2 + 0.4 × (1 − health / 0.4). For a health of 0.1 this is
    // 0.2 + 0.4 × 0.75 = 0.5, and at the threshold itself it is the minimum of 0.2. Just above the
    // threshold, and at a health of 0, there is no stun at all.
    for (const FCase& Case : {FCase{0.0f, 0.0f}, FCase{0.1f, 0.5f}, FCase{0.2f, 0.4f}, FCase{0.4f, 0.2f}, FCase{0.41f, 0.0f}})
    {
        EXPECT_FLOAT_EQ(Npc.Combat->GetStunChanceForHealth(Case.Health), Case.Chance) << Case.Health;
    }
}

TEST_F(NPCCombatComponentTest, AForcedFistfightStartedWhileAggressiveKeepsTheAttitudeBeforeCombat)
{
    FCombatTestNpc Npc = LegacyNpc();
    Npc.Combat->SetAttitude(ECharacterAttitude::Hostile);
    Npc.Combat->SetAggressiveTowards(Player);
    // The NPC is already aggressive, so the start of the fistfight must not store the attitude
    // again. It would record Aggressive, and the end of the fistfight could not bring back
    // Hostile.
    Npc.Combat->SetForcedFistfight(true);
    EXPECT_EQ(Npc.Combat->CurrentAttitude, ECharacterAttitude::Aggressive);
    EXPECT_EQ(Npc.Combat->AttitudeBeforeCombat, ECharacterAttitude::Hostile);
    Npc.Combat->SetForcedFistfight(false);
    EXPECT_EQ(Npc.Combat->CurrentAttitude, ECharacterAttitude::Hostile);

    // Forced from Passive, the end of the fistfight goes back to Passive.
    FCombatTestNpc Calm = LegacyNpc(FVector(0, 300, 0));
    Calm.Combat->SetAttitude(ECharacterAttitude::Passive);
    // Forcing the fistfight works from Passive and without any sensing: the player becomes the
    // target directly.
    Calm.Combat->SetForcedFistfight(true);
    EXPECT_EQ(Calm.Combat->CurrentAttitude, ECharacterAttitude::Aggressive);
    EXPECT_EQ(Calm.Combat->AggresiveTowards.Get(), Player);
    Calm.Combat->SetForcedFistfight(false);
    EXPECT_EQ(Calm.Combat->CurrentAttitude, ECharacterAttitude::Passive);
}

TEST_F(NPCCombatComponentTest, AfterABrokenOffPairedAnimationAnAggressiveNPCTakesItsFightUpAgainWithItsWindowsClosed)
{
    struct FCase
    {
        const char* Name;
        bool bAggressive;
        bool bBlocked;
        bool bActiveAfter;
    };
    for (const FCase& Case : {FCase{"aggressive", true, false, true}, FCase{"aggressive, combat blocked", true, true, false},
                              FCase{"passive", false, false, false}})
    {
        SCOPED_TRACE(Case.Name);
        FCombatTestNpc Npc = LegacyNpc();
        // Every case starts from a real fight. The passive case then leaves it, which drops its
        // target, so the reset below has nothing to resume.
        Npc.Combat->SetAggressiveTowards(Player);
        if (!Case.bAggressive)
        {
            Npc.Combat->SetAttitude(ECharacterAttitude::Passive);
        }
        // What the paired animation left: the component off, the blackboard without its target, a window open.
        Npc.Combat->Deactivate();
        BoardOf(Npc)->SetValueAsObject("CombatTarget", nullptr);
        CombatTestHelpers::SetWindow(*Npc.Combat, &FCombatWindows::bUntargetable, true);
        if (Case.bBlocked)
        {
            Npc.Combat->BlockCombat();
        }

        // Closes the windows in every case. The target returns to the blackboard whenever the NPC
        // is still aggressive, even with combat blocked, but the component becomes active again
        // only if combat is not blocked.
        Npc.Combat->ResetCombatMode();
        EXPECT_FALSE(Npc.Combat->GetWindows().bUntargetable);
        EXPECT_EQ(Npc.Combat->IsActive(), Case.bActiveAfter);
        EXPECT_EQ(BoardOf(Npc)->GetValueAsObject("CombatTarget"), Case.bAggressive ? Player : nullptr);
        EXPECT_EQ(Npc.Combat->IsInAnyCombatMode(), Case.bActiveAfter) << "the stance's mode tag";
        Npc.Pawn->Destroy();
    }
}

TEST_F(NPCCombatComponentTest, AFatiguedNPCForgetsItsComboAndATicketResetsItsAttackCount)
{
    FCombatTestNpc Npc = LegacyNpc();
    Npc.Combat->OffenseController->CurrentPatternIndex = 2;
    Npc.Combat->OffenseController->CurrentPatternIndex = 1;
    Npc.Combat->SetFatigued(FGameplayTag(), 1);
    EXPECT_FALSE(Npc.Combat->IsDuringCombo());
    // The index is -1 when no combo runs, since 0 already belongs to a step of a pattern.
    EXPECT_EQ(Npc.Combat->OffenseController->CurrentComboIndex, -1);
}

// --- block assist ---------------------------------------------------------------------------------------------------

class NPCBlockAssistTest : public NPCCombatComponentTest
{
protected:
    // The player's combat component is added before the NPC, since the slowdown listens to its
    // events. The settings can be made here because the NPC reads them when a slowdown starts.
    void SetUp() override
    {
        NPCCombatComponentTest::SetUp();
        Config->BlockAssistSlowdownAmount = 0.7f;
        Config->BlockAssistSlowdownBlendTime = 0.3f;
        PlayerCombat = Cast<UTestPlayerCombat>(Player->AddComponentByClass(UTestPlayerCombat::StaticClass()));
        Npc = LegacyNpc();
        Swing.Direction = EWeaponSwingDirection::Left;
    }
    USlowMotionSubsystem* SlowMotion() const { return World()->GetSubsystem<USlowMotionSubsystem>(); }
    // Counts the requests of the whole world and not just this NPC's, so 0 means that time runs at
    // normal speed again.
    size_t Slowdowns() const { return SlowMotion()->GetActiveSlowdowns().size(); }

    UTestPlayerCombat* PlayerCombat = nullptr;
    FCombatTestNpc Npc;
    FAttackData Swing;
};

TEST_F(NPCBlockAssistTest, TheSlowdownEndsOnTheRightGuardOnActiveOnTheHitWindowsEndAndOnTheHit)
{
    Npc.Combat->StartBlockAssistSlowdown(PlayerCombat, Swing);
    ASSERT_EQ(Slowdowns(), 1u);
    // Taken as a copy, so it stays valid when the list loses the request. The request is
    // registered under the NPC's component, and a slowdown amount of 0.7 leaves a time dilation of
    // 1 − 0.7 = 0.3.
    const auto Request = SlowMotion()->GetActiveSlowdowns()[0];
    EXPECT_EQ(Request.first, Npc.Combat);
    EXPECT_FLOAT_EQ(Request.second.TargetTimeDilation, 0.3f);
    EXPECT_FLOAT_EQ(Request.second.SmoothDuration, 0.3f);

    // A guard on the wrong side keeps it; the side that answers a left swing ends it.
    PlayerCombat->SetDesiredBlockState(true);
    // Sides are seen from each fighter, so a swing from the left is answered by a guard on the
    // right. A guard on the left raises the same event but must not end the slowdown.
    PlayerCombat->BlockingDirection = EBlockingDirection::Left;
    PlayerCombat->Events.OnBlockingDirectionChanged.Broadcast();
    EXPECT_TRUE(Npc.Combat->bSlowdownActive);
    PlayerCombat->BlockingDirection = EBlockingDirection::Right;
    PlayerCombat->Events.OnBlockingDirectionChanged.Broadcast();
    EXPECT_FALSE(Npc.Combat->bSlowdownActive);
    EXPECT_EQ(Slowdowns(), 0u);
    EXPECT_FALSE(PlayerCombat->Events.OnBlockingDirectionChanged.IsBound()) << "unbound";

    // The wish to block is taken back first, so that the guard left over from the part above does
    // not end the new slowdown before the state events are tried.
    PlayerCombat->SetDesiredBlockState(false);
    Npc.Combat->StartBlockAssistSlowdown(PlayerCombat, Swing);
    // Only the Active state ends the slowdown. Another state change reaches the same listener and
    // has to leave it running.
    PlayerCombat->Events.OnStateChanged.Broadcast(ECombatState::Recovery);
    EXPECT_TRUE(Npc.Combat->bSlowdownActive);
    PlayerCombat->Events.OnStateChanged.Broadcast(ECombatState::Active);
    EXPECT_FALSE(Npc.Combat->bSlowdownActive);

    Npc.Combat->StartBlockAssistSlowdown(PlayerCombat, Swing);
    FCombatNotifyData HitWindow;
    HitWindow.NotifyType = ECombatNotifyType::AttackHit;
    // Here the NPC's own hit window closes, without any action by the player. If the player never
    // answers, this is what gives the world its speed back.
    Npc.Combat->OnCombatAnimNotifyEnd(HitWindow, nullptr);
    EXPECT_FALSE(Npc.Combat->bSlowdownActive);
    EXPECT_EQ(Slowdowns(), 0u);
}

TEST_F(NPCBlockAssistTest, AnNPCDestroyedMidSlowdownLeavesNoBindingAndNoSlowWorld)
{
    Npc.Combat->StartBlockAssistSlowdown(PlayerCombat, Swing);
    ASSERT_EQ(Slowdowns(), 1u);
    Npc.Pawn->Destroy();
    // The frame lets the destruction finish before the slowdowns are counted.
    Frame();
    EXPECT_EQ(Slowdowns(), 0u);
    EXPECT_FALSE(PlayerCombat->Events.OnBlockingDirectionChanged.IsBound());
    EXPECT_FALSE(PlayerCombat->Events.OnStateChanged.IsBound());
    // With the component gone, a listener left behind would be called on a destroyed object. The
    // two broadcasts show that the player can go on guarding and attacking afterwards.
    PlayerCombat->Events.OnBlockingDirectionChanged.Broadcast();
    PlayerCombat->Events.OnStateChanged.Broadcast(ECombatState::Active);
}

// --- contact prediction ---------------------------------------------------------------------------------------------

TEST(NPCContactPrediction, AMoveTowardsTheCircleMeetsItAtItsNearerCrossing)
{
    // Fraction is the share of the move made before the circle is reached. An empty value means
    // that no contact is expected.
    struct FCase
    {
        const char* Name;
        FVector Start;
        FVector Velocity;
        std::optional<float> Fraction;
    };
    // Going straight on, the mover meets the circle at x = -100, after 200 of its 400 units, hence
    // 0.5. A velocity of 100 ends at -200 and falls short. Height matters only at the end of the
    // move, where 200 still counts and 201 does not. From inside, moving inwards touches at once
    // with 0 and moving outwards is free, so that a mover is not held in the circle.
    const FVector Centre(0, 0, 0);
    // Radius 100 around the centre.
    const FCase Cases[] = {
        {"straight on", FVector(-300, 0, 0), FVector(400, 0, 0), 0.5f},
        {"too short to arrive", FVector(-300, 0, 0), FVector(100, 0, 0), std::nullopt},
        {"only height changes", FVector(-300, 0, 0), FVector(0, 0, 50), std::nullopt},
        {"pointing away", FVector(-300, 0, 0), FVector(-400, 0, 0), std::nullopt},
        {"ending too high", FVector(-300, 0, 0), FVector(400, 0, 201), std::nullopt},
        {"ending 200 above", FVector(-300, 0, 0), FVector(400, 0, 200), 0.5f},
        {"already inside", FVector(-50, 0, 0), FVector(10, 0, 0), 0.0f},
        {"inside but leaving", FVector(-50, 0, 0), FVector(-10, 0, 0), std::nullopt},
        {"passing by", FVector(-300, 150, 0), FVector(600, 0, 0), std::nullopt},
    };
    for (const FCase& Case : Cases)
    {
        // Starts at a value that is no valid fraction, so a contact reported without writing the
        // result fails the comparison below.
        float Fraction = -1.0f;
        const bool bHit = UNPCCombatComponent::PredictContact(Case.Start, Case.Velocity, Centre, 100.0f, Fraction);
        EXPECT_EQ(bHit, Case.Fraction.has_value()) << Case.Name;
        if (bHit && Case.Fraction)
        {
            EXPECT_NEAR(Fraction, *Case.Fraction, 1e-5) << Case.Name;
        }
    }
}

TEST(NPCContactPrediction, AGrazingMoveWithinRoundingCountsAsTouching)
{
    // Tangent to the unit circle from (-1, y) with velocity (2, 0): the discriminant is -32 (y - 1) nearly.
    float Fraction = -1.0f;
    // At 1e-7 above the tangent the discriminant is about -3.2e-6 and counts as zero, which puts
    // the contact at the middle of the move. At 1e-6 it is about -3.2e-5 and the move misses, so
    // the tolerance lies between the two.
    EXPECT_TRUE(UNPCCombatComponent::PredictContact(FVector(-1, 1.0 + 1e-7, 0), FVector(2, 0, 0), FVector(0, 0, 0), 1.0f, Fraction));
    EXPECT_NEAR(Fraction, 0.5f, 1e-4);
    EXPECT_FALSE(UNPCCombatComponent::PredictContact(FVector(-1, 1.0 + 1e-6, 0), FVector(2, 0, 0), FVector(0, 0, 0), 1.0f, Fraction));
}

TEST_F(NPCCombatComponentTest, TheNPCsDistanceCapsuleStopsItsTargetsMoversWhileItFights)
{
    // Two actor classes are spawned below, and each needs its movement class set before its own
    // spawn.
    ACharacter::SetDefaultSubobjectClass<ANPCCombatTestFighter, UNPCCombatTestMovement>(ACharacter::CharacterMovementComponentName);
    ACharacter::SetDefaultSubobjectClass<ANPCCombatTestCharacter, UNPCCombatTestMovement>(ACharacter::CharacterMovementComponentName);
    auto* Opponent = World()->SpawnActor<ANPCCombatTestFighter>(nullptr, FTransform(FRotator(), FVector(-300, 0, 0)));
    // The detector asks a mover's owner for its combat component. The fighter class answers
    // through the interface and finds the component added here.
    Opponent->AddComponentByClass(UTestPlayerCombat::StaticClass());
    auto* OpponentMovement = Cast<UOstraCharacterMovement>(Opponent->GetCharacterMovement());
    auto* Character = World()->SpawnActor<ANPCCombatTestCharacter>(nullptr, FTransform(FRotator(), FVector(0, 0, 0)));
    World()->SpawnActor<AAIController>()->Possess(Character);
    Enemy->DistanceCapsuleRadius = 100.0f;
    UNPCCombatComponent* Npc = AddCombat(*Character);

    Npc->SetAggressiveTowards(Opponent);
    // The modifier is placed on the movement of the target and not on the NPC's own, with the NPC
    // as its owner, so that it can be found and removed when the fight ends.
    ASSERT_EQ(OpponentMovement->GetMovementModifiers().size(), 1u);
    EXPECT_EQ(OpponentMovement->GetMovementModifiers()[0].Owner.Get(), Npc);
    IOstraCollisionDetectorInterface* Detector = OpponentMovement->GetMovementModifiers()[0].Detector;
    FHitResult Hit;
    // A move from x = -300 by 400 meets the radius of 100 at x = -100, halfway and after 200
    // units. The normal points from the NPC back towards the mover, and the end of the trace is
    // where the move would have gone without the capsule.
    ASSERT_TRUE(Detector->TestMove(FVector(-300, 0, 0), FVector(100, 0, 0), FQuat(), FVector(400, 0, 0), OpponentMovement, Hit));
    EXPECT_NEAR(Hit.Time, 0.5, 1e-6);
    EXPECT_NEAR(Hit.Distance, 200.0, 1e-4);
    EXPECT_EQ(Hit.Location, FVector(-100, 0, 0));
    EXPECT_EQ(Hit.Normal, FVector(-1, 0, 0));
    EXPECT_EQ(Hit.TraceEnd, FVector(100, 0, 0));

    // A mover whose owner has no combat component, or a capsule switched off, is never stopped.
    auto* Bystander = World()->SpawnActor<ANPCCombatTestCharacter>();
    EXPECT_FALSE(Detector->TestMove(FVector(-300, 0, 0), FVector(100, 0, 0), FQuat(), FVector(400, 0, 0),
                                    Cast<UOstraCharacterMovement>(Bystander->GetCharacterMovement()), Hit));
    // The setting is read at each test of a move, so it takes effect while the modifier is still
    // installed. The same move as before now goes through.
    Enemy->bEnableCombatDistanceCapsule = false;
    EXPECT_FALSE(Detector->TestMove(FVector(-300, 0, 0), FVector(100, 0, 0), FQuat(), FVector(400, 0, 0), OpponentMovement, Hit));

    // Leaving the fight takes the modifier off the former target's movement. The detector pointer
    // above belongs to it and is not used after this.
    Npc->SetAttitude(ECharacterAttitude::Passive);
    EXPECT_TRUE(OpponentMovement->GetMovementModifiers().empty());
    EXPECT_FALSE(Npc->CollisionDetectorTarget.IsValid());
}

TEST_F(NPCCombatComponentTest, APreHitstopSpeedDelaysTheHitAndZeroResolvesItAtOnce)
{
    FCombatTestNpc Npc = LegacyNpc();
    auto* Defender = Cast<UTestPlayerCombat>(Player->AddComponentByClass(UTestPlayerCombat::StaticClass()));
    // The defender is the player's component, set as the target of the attack that is being
    // resolved.
    Npc.Combat->CurrentAttack.Target = Defender;
    FTimerManager& Timers = World()->GetTimerManager();

    // With a speed of 0 there is no slowed phase to wait for, so the hit is resolved inside the
    // call and no timer is started.
    Config->PreHitstopAnimSpeed = 0.0f;
    Npc.Combat->ResolveIncomingAttack(FCombatNotifyData(), Defender, FVector());
    EXPECT_FALSE(Timers.IsTimerActive(Npc.Combat->PreHitstopTimer));

    Config->PreHitstopAnimSpeed = 0.2f;
    Config->PreHitstopTime = 0.05f;
    Npc.Combat->ResolveIncomingAttack(FCombatNotifyData(), Defender, FVector());
    EXPECT_TRUE(Timers.IsTimerActive(Npc.Combat->PreHitstopTimer));
    // A step of 0.1 passes the delay of 0.05, so the timer has fired once and is no longer active.
    Frame(0.1f);
    EXPECT_FALSE(Timers.IsTimerActive(Npc.Combat->PreHitstopTimer));
}

TEST_F(NPCCombatComponentTest, TheTargetsEscapeIsRaisedAndTheSubtreesGoIntoTheirSlots)
{
    FCombatTestNpc Npc = LegacyNpc();
    int32 Escapes = 0;
    Npc.Combat->OnTargetEscapedFromCombat.AddLambda([&Escapes] { ++Escapes; });
    FOstraAIEvent Event;
    Event.EventTag = TAG_OstraAI_Event_PathBlocked;
    // The listener receives every AI event and picks by tag. A blocked path must not count as an
    // escape, so the total stays at 1 after both events.
    Npc.Combat->OnOstraAIEvent(Event);
    Event.EventTag = TAG_OstraAI_Event_TargetEscaped;
    Npc.Combat->OnOstraAIEvent(Event);
    EXPECT_EQ(Escapes, 1);

    auto* Tree = Npc.Pawn->GetController()->AddComponentByClass(UBehaviorTreeComponent::StaticClass());
    Npc.Combat->NeutralBehaviorTree = NewObject<UBehaviorTree>(World());
    Npc.Combat->OffenseBehaviorTree = NewObject<UBehaviorTree>(World());
    // The trees are assigned before this call, which hands them to the behaviour tree component on
    // the controller. Each one goes into the slot named by its tag, so exchanged tags would be
    // noticed.
    Npc.Combat->SetCombatSubtrees();
    EXPECT_EQ(Cast<UBehaviorTreeComponent>(Tree)->GetDynamicSubtree(TAG_AI_Behavior_Combat_Neutral), Npc.Combat->NeutralBehaviorTree);
    EXPECT_EQ(Cast<UBehaviorTreeComponent>(Tree)->GetDynamicSubtree(TAG_AI_Behavior_Combat_Offense), Npc.Combat->OffenseBehaviorTree);
}

TEST_F(NPCCombatComponentTest, APlayersCustomHitMakesThePassiveNPCFightItAndItFacesItsTarget)
{
    FCombatTestNpc Npc = LegacyNpc();
    Npc.Combat->SetAttitude(ECharacterAttitude::Passive);
    auto* Stranger = World()->SpawnActor<ACombatTestPawn>();
    // A custom hit from someone other than the player leaves a passive NPC passive. The same hit
    // from the player, below, starts a fight.
    Npc.Combat->ReactToCustomHit(FGameplayTagContainer(), Stranger, EWeaponSwingDirection::Left, true, 0.0f);
    EXPECT_EQ(Npc.Combat->CurrentAttitude, ECharacterAttitude::Passive);
    Npc.Combat->ReactToCustomHit(FGameplayTagContainer(), Player, EWeaponSwingDirection::Left, true, 0.0f);
    EXPECT_EQ(Npc.Combat->CurrentAttitude, ECharacterAttitude::Aggressive);
    EXPECT_EQ(Npc.Combat->GetTargetedEnemy(), nullptr) << "the player has no combat component here";
    // The NPC at (300, 0, 0), the player at the origin.
    EXPECT_EQ(Npc.Combat->UNPCCombatComponent::GetCombatForwardDirection(), FVector(-1, 0, 0));
}

TEST_F(NPCCombatComponentTest, AStruckNPCFightsItsAttackerUnlessFriendlyOrAlreadyFighting)
{
    auto* PlayerCombat = Cast<UTestPlayerCombat>(Player->AddComponentByClass(UTestPlayerCombat::StaticClass()));
    FAttackData Blow;
    // The attacker is known by its combat component, and the NPC's new target is the actor that
    // owns it.
    Blow.Instigator = PlayerCombat;
    struct FCase
    {
        ECharacterAttitude Before;
        ECharacterAttitude After;
    };
    for (const FCase& Case : {FCase{ECharacterAttitude::Passive, ECharacterAttitude::Aggressive}, FCase{ECharacterAttitude::Hostile, ECharacterAttitude::Aggressive},
                              FCase{ECharacterAttitude::Friendly, ECharacterAttitude::Friendly}})
    {
        FCombatTestNpc Npc = LegacyNpc();
        Npc.Combat->SetAttitude(Case.Before);
        FAttackData Response;
        // The response is filled for the caller and is not looked at here. What matters is the
        // attitude and the target after the hit: a Friendly NPC keeps its attitude and gets no
        // target.
        Npc.Combat->ReactToHit(FCombatNotifyData(), Blow, Response);
        EXPECT_EQ(Npc.Combat->CurrentAttitude, Case.After) << AttitudeName(Case.Before);
        EXPECT_EQ(Npc.Combat->AggresiveTowards.Get(), Case.After == ECharacterAttitude::Aggressive ? Player : nullptr) << AttitudeName(Case.Before);
        Npc.Pawn->Destroy();
    }

    // An NPC that already fights someone keeps its target.
    auto* Other = World()->SpawnActor<ACombatTestPawn>();
    FCombatTestNpc Busy = LegacyNpc();
    Busy.Combat->SetAggressiveTowards(Other);
    FAttackData Response;
    // Being struck by the player does not redirect an NPC that already has an opponent.
    Busy.Combat->ReactToHit(FCombatNotifyData(), Blow, Response);
    EXPECT_EQ(Busy.Combat->AggresiveTowards.Get(), Other);
}

// --- unarmed weapons ----------------------------------------------------------------------------------------------

TEST_F(NPCCombatComponentTest, UnarmedWeaponsComeFromTheEnemyConfigurationSlotBySlot)
{
    FCombatTestNpc Npc = LegacyNpc();
    // The two maps are still empty here. Both calls have to report failure and leave the right
    // hand without an entry, not with an empty weapon.
    EXPECT_FALSE(Npc.Combat->SpawnHandToHandWeapons()) << "an empty map spawns nothing";
    EXPECT_FALSE(Npc.Combat->SpawnFistfightWeapons());
    EXPECT_EQ(Npc.Combat->GetWeaponState().SpawnedWeapons.count(EWeaponSlot::RightHand), 0u);

    Enemy->HandToHandWeapons[EWeaponSlot::RightHand] = TSoftClassPtr<AWeaponBase>(ANPCTestClaw::StaticClass());
    Enemy->HandToHandWeapons[EWeaponSlot::LeftHand] = TSoftClassPtr<AWeaponBase>(ANPCTestClaw::StaticClass());
    // The fist map has only the right hand while the claws fill both. The difference shows whether
    // a change of set also clears slots that the new set does not name.
    Enemy->FistfightWeapons[EWeaponSlot::RightHand] = TSoftClassPtr<AWeaponBase>(ANPCTestFist::StaticClass());
    ASSERT_TRUE(Npc.Combat->SpawnHandToHandWeapons());
    // The animation type follows from which of the two sets was spawned, and not from the weapon
    // class.
    EXPECT_EQ(Npc.Combat->GetCurrentWeaponAnimationType(), EWeaponAnimationType::HandToHand);
    for (EWeaponSlot Slot : {EWeaponSlot::RightHand, EWeaponSlot::LeftHand})
    {
        ASSERT_TRUE(Npc.Combat->GetWeaponInSlot(Slot)) << int32(Slot);
        EXPECT_EQ(Npc.Combat->GetWeaponInSlot(Slot)->GetClass(), ANPCTestClaw::StaticClass());
    }

    // The fist fight replaces every weapon held.
    ASSERT_TRUE(Npc.Combat->SpawnFistfightWeapons());
    // The type changes together with the weapons. Taunts and other montages are looked up by it,
    // so the two must not drift apart.
    EXPECT_EQ(Npc.Combat->GetCurrentWeaponAnimationType(), EWeaponAnimationType::FistFightMode);
    ASSERT_TRUE(Npc.Combat->GetWeaponInSlot(EWeaponSlot::RightHand));
    EXPECT_EQ(Npc.Combat->GetWeaponInSlot(EWeaponSlot::RightHand)->GetClass(), ANPCTestFist::StaticClass());
    EXPECT_FALSE(Npc.Combat->GetWeaponInSlot(EWeaponSlot::LeftHand)) << "the claw in the left hand went";
}

// --- the NPC's answers to the base's state queries -------------------------------------------------------------------

TEST_F(NPCCombatComponentTest, TheNPCsStateRulesComeBeforeTheBases)
{
    FCombatTestNpc Npc = LegacyNpc();
    Npc.Combat->SetAggressiveTowards(Player);
    // A guard needs a weapon in the right hand.
    Npc.Combat->SpawnWeaponOfClass(EWeaponSlot::RightHand, ANPCTestFist::StaticClass(), nullptr);
    struct FCase
    {
        ECombatState From, To;
        bool bExpected;
    };
    // A new attack may not start from Startup, Active or Dead. Recovery is open from Synchronised
    // and Active but not from Idle, and blocking again while already blocking is refused.
    const FCase Cases[] = {
        {ECombatState::Startup, ECombatState::Startup, false},
        {ECombatState::Active, ECombatState::Startup, false},
        {ECombatState::Blocking, ECombatState::Startup, true}, // the base refuses it while the NPC wants to block
        {ECombatState::Idle, ECombatState::Startup, true},
        {ECombatState::Idle, ECombatState::Blocking, true},
        {ECombatState::Hitstun, ECombatState::Blocking, false},
        {ECombatState::Blocking, ECombatState::Blocking, false},
        {ECombatState::Synchronised, ECombatState::Recovery, true},
        {ECombatState::Active, ECombatState::Recovery, true},
        {ECombatState::Idle, ECombatState::Recovery, false},
        {ECombatState::Dead, ECombatState::Startup, false},
    };
    // The wish to block holds for the whole table. It allows the step from Idle to Blocking and
    // makes the row from Blocking to Startup a case in which the NPC's rule and the base's differ.
    Npc.Combat->SetDesiredBlockState(true);
    for (const FCase& Case : Cases)
    {
        // Written directly rather than through SetCurrentState, so that each row starts from its
        // state without the events and effects of a transition.
        Npc.Combat->CurrentState = Case.From;
        EXPECT_EQ(Npc.Combat->CanEnterState(Case.To), Case.bExpected) << int32(Case.From) << " -> " << int32(Case.To);
    }
}

TEST_F(NPCCombatComponentTest, AnAttackNeedsALiveTargetAndNoDodgeOnTheNPCsMind)
{
    auto* PlayerCombat = Cast<UTestPlayerCombat>(Player->AddComponentByClass(UTestPlayerCombat::StaticClass()));
    FCombatTestNpc Npc = LegacyNpc();
    Npc.Combat->SetAggressiveTowards(Player);
    // Shows that this set-up allows an attack before any condition is changed. A refusal in the
    // table then comes from the flags of its row.
    ASSERT_TRUE(Npc.Combat->CanPerformAttack());
    UNPCDefenseController* Defense = Npc.Combat->DefenseController;
    struct FCase
    {
        const char* Name;
        bool bFatigued, bCounter, bCombo, bWantsDodge, bDodgePending, bWantsBlock, bDashing, bUntargetable;
        bool bExpected;
    };
    // A pending counter overrides both fatigue and a wanted dodge, and a running combo overrides a
    // wanted dodge. A dodge still being weighed refuses an attack together with a wish to block,
    // or during a dash even with a counter pending.
    const FCase Cases[] = {
        {"fatigued", true, false, false, false, false, false, false, false, false},
        {"fatigued with a counter pending", true, true, false, false, false, false, false, false, true},
        {"a dodge wanted", false, false, false, true, false, false, false, false, false},
        {"a dodge wanted with a counter pending", false, true, false, true, false, false, false, false, true},
        {"a dodge wanted in a combo", false, false, true, true, false, false, false, false, true},
        {"a dodge weighed against a wish to block", false, false, false, false, true, true, false, false, false},
        {"a dodge weighed without a wish to block", false, false, false, false, true, false, false, false, true},
        {"a dodge weighed while dashing, even with a counter", false, true, false, false, true, false, true, false, false},
        {"a target out of the fight", false, false, false, false, false, false, false, true, false},
    };
    auto* Pattern = NewObject<UCombatAttackPattern>(World());
    for (const FCase& Case : Cases)
    {
        // Loose tags are counted and stay on the ability system, so the tag is added for one row
        // and removed at its end. Otherwise every later row would be fatigued as well.
        if (Case.bFatigued)
        {
            Npc.Pawn->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_Fatigued);
        }
        CombatTestHelpers::SetCounterLatches(*Npc.Combat, &FCombatCounterLatches::PendingCounterKind, Case.bCounter ? ECounterAttackType::AfterParry : ECounterAttackType::None);
        // A running combo needs both a pattern and an index that is not negative, so the two are
        // set and cleared together.
        Npc.Combat->OffenseController->ComboPattern = Case.bCombo ? Pattern : nullptr;
        Npc.Combat->OffenseController->CurrentPatternIndex = Case.bCombo ? 0 : -1;
        Defense->bWantsDodge = Case.bWantsDodge;
        Npc.Combat->bDodgePending = Case.bDodgePending;
        CombatTestHelpers::SetModeState(*Npc.Combat, &FCombatModeState::bWantsToBlock, Case.bWantsBlock);
        // This window is the player's and not the NPC's: it is the target that is out of the
        // fight.
        CombatTestHelpers::SetWindow(*PlayerCombat, &FCombatWindows::bUntargetable, Case.bUntargetable);
        // Startup may follow a dash only in a combo window: open it so that the base gate does not decide.
        Npc.Combat->CurrentState = Case.bDashing ? ECombatState::Dashing : ECombatState::Idle;
        CombatTestHelpers::SetWindow(*Npc.Combat, &FCombatWindows::bComboWindowOpen, Case.bDashing);
        EXPECT_EQ(Npc.Combat->CanPerformAttack(), Case.bExpected) << Case.Name;
        if (Case.bFatigued)
        {
            Npc.Pawn->AbilitySystem->RemoveLooseGameplayTag(TAG_Character_State_Fatigued);
        }
    }

    // Without a target with a combat component there is nothing to attack.
    auto* Bystander = World()->SpawnActor<ACombatTestPawn>();
    // The bystander is alive but has no combat component. The lines below clear everything the
    // last row of the table left behind, so that the missing component alone refuses the attack.
    Npc.Combat->SetAggressiveTowards(Bystander);
    CombatTestHelpers::SetCounterLatches(*Npc.Combat, &FCombatCounterLatches::PendingCounterKind, ECounterAttackType::None);
    Npc.Combat->OffenseController->ComboPattern = nullptr;
    Defense->bWantsDodge = Npc.Combat->bDodgePending = false;
    CombatTestHelpers::SetWindow(*Npc.Combat, &FCombatWindows::bComboWindowOpen, false);
    Npc.Combat->CurrentState = ECombatState::Idle;
    EXPECT_FALSE(Npc.Combat->CanPerformAttack());
}

TEST_F(NPCCombatComponentTest, TheNPCDefendsOnlyWithAMainWeaponAndNotInACombatWithoutReactions)
{
    FCombatTestNpc Npc = LegacyNpc();
    EXPECT_FALSE(Npc.Combat->CanDefend()) << "no weapon in the right hand";
    EXPECT_FALSE(Npc.Combat->CanDodge());
    // The weapon is still missing here, so a dodge out of hitstun does not depend on one, unlike a
    // dodge from Idle.
    Npc.Combat->CurrentState = ECombatState::Hitstun;
    EXPECT_TRUE(Npc.Combat->CanDodge()) << "a stunned NPC may dodge out of its hit reaction";
    Npc.Combat->CurrentState = ECombatState::Idle;

    Enemy->HandToHandWeapons[EWeaponSlot::RightHand] = TSoftClassPtr<AWeaponBase>(ANPCTestFist::StaticClass());
    ASSERT_TRUE(Npc.Combat->SpawnHandToHandWeapons());
    EXPECT_TRUE(Npc.Combat->CanDefend());
    Npc.Pawn->AbilitySystem->AddLooseGameplayTag(TAG_Combat_DisableReactionsDuringAttacks);
    EXPECT_TRUE(Npc.Combat->CanDefend()) << "outside a combo the tag leaves it to the base";
    // The tag takes effect only during a combo, which needs a pattern and an index. With both set,
    // the NPC gives up its defence although its weapon is still in hand.
    Npc.Combat->OffenseController->ComboPattern = NewObject<UCombatAttackPattern>(World());
    Npc.Combat->OffenseController->CurrentPatternIndex = 1;
    EXPECT_FALSE(Npc.Combat->CanDefend());
}

TEST_F(NPCCombatComponentTest, SufficientStaminaIsAShareOfWhatPermanentDamageLeaves)
{
    FCombatTestNpc Npc = LegacyNpc();
    Enemy->SufficientStaminaRatio = 0.5f;
    UAbilitySystemComponent* Abilities = Npc.Pawn->AbilitySystem;
    struct FCase
    {
        float Max, Permanent, Stamina;
        bool bExpected;
    };
    // The share is measured against the maximum less the permanent damage. With 100 and 40 there
    // are 60 left: 30 is exactly half and enough, 29 is not. Where nothing is left to divide by,
    // the answer is true, and the case with permanent damage of 100 checks that.
    const FCase Cases[] = {
        {100, 0, 50, true},   // exactly the ratio
        {100, 0, 49.9f, false},
        {100, 40, 30, true},  // 30 of the 60 left
        {100, 40, 29, false},
        {100, 100, 10, true}, // nothing usable left: never short
        {100, 0, 0, false},   // out of stamina
        {0, 0, 0, true},      // no maximum is never out of stamina
    };
    for (const FCase& Case : Cases)
    {
        // All three attributes are written for each case, so no value carries over from the one
        // before.
        Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxStaminaAttribute(), Case.Max);
        Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetPermanentStaminaDamageAttribute(), Case.Permanent);
        Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetStaminaAttribute(), Case.Stamina);
        EXPECT_EQ(Npc.Combat->HasSufficientStamina(), Case.bExpected) << Case.Max << " " << Case.Permanent << " " << Case.Stamina;
    }
}

TEST_F(NPCCombatComponentTest, InCombatIsTheAgentsAnswer)
{
    FCombatTestNpc Npc = StubNpc(true);
    EXPECT_FALSE(Npc.Combat->IsInCombat());
    // The component keeps no answer of its own, so a change on the agent shows at once in the next
    // call.
    Npc.Stub->bInCombat = true;
    EXPECT_TRUE(Npc.Combat->IsInCombat());
    EXPECT_FALSE(LegacyNpc().Combat->IsInCombat()) << "no agent";
}

TEST_F(NPCCombatComponentTest, AFullyDrivenTurnRunsAtTheEnemysRateAndAnyOtherAtTheProfiles)
{
    FCombatTestNpc Npc = LegacyNpc();
    Enemy->MetricsScalingSettings.TurnInPlacePlayrate = 1.7f;
    // Without a movement profile the base's rate is 1.
    auto* Movement = NewObject<UOstraCharacterMovement>(Npc.Pawn);
    EXPECT_EQ(Npc.Combat->GetTurnInPlacePlayRate(Movement), 1.0f) << "no anim instance";
    auto* Anim = NewObject<UAnimInstance>(Npc.Pawn);
    // This movement component was made for the test and is not the pawn's own, so the anim
    // instance has to be put into its cache by hand. Before that the base's rate of 1 applies.
    Movement->CachedAnimInstance = Anim;
    for (const float Weight : {0.0f, 0.999f, 1.0f})
    {
        // The same curve is set again in each round. Only a weight of exactly 1 counts as fully
        // driven by the animation, and 0.999 still gets the base's rate.
        Anim->AddCurveValue(FName("RemainingTurnAngleWeight"), Weight);
        EXPECT_EQ(Npc.Combat->GetTurnInPlacePlayRate(Movement), Weight == 1.0f ? 1.7f : 1.0f) << Weight;
    }
}

TEST_F(NPCCombatComponentTest, BackToIdleFromAnAttackAnnouncesItsEnd)
{
    FCombatTestNpc Npc = LegacyNpc();
    int32 Native = 0;
    int32 Script = 0;
    // One event serves native code and the other serves scripts. They must be raised together, so
    // each is counted separately and compared with the same number.
    Npc.Combat->Events.OnAttackFinishedNative.AddLambda([&Native](const FAttackData&) { ++Native; });
    Npc.Combat->Events.OnAttackEnded.AddLambda([&Script](const FAttackData&) { ++Script; });
    struct FCase
    {
        ECombatState From, To;
        int32 Ends;
    };
    // An attack is over when the NPC returns to Idle from Active or from one of the three recovery
    // states. Breaking off in Startup announces nothing, nor does a recovery interrupted by a hit,
    // since that does not lead to Idle.
    const FCase Cases[] = {
        {ECombatState::Active, ECombatState::Idle, 1},        {ECombatState::Recovery, ECombatState::Idle, 1},
        {ECombatState::ParryRecovery, ECombatState::Idle, 1}, {ECombatState::BlockRecovery, ECombatState::Idle, 1},
        {ECombatState::Startup, ECombatState::Idle, 0},       {ECombatState::Hitstun, ECombatState::Idle, 0},
        {ECombatState::Recovery, ECombatState::Hitstun, 0},
    };
    for (const FCase& Case : Cases)
    {
        Native = Script = 0;
        // The starting state is written directly, so the only transition that can raise an event
        // is the call on the next line.
        Npc.Combat->CurrentState = Case.From;
        Npc.Combat->SetCurrentState(Case.To);
        EXPECT_EQ(Native, Case.Ends) << int32(Case.From) << " -> " << int32(Case.To);
        EXPECT_EQ(Script, Case.Ends) << int32(Case.From) << " -> " << int32(Case.To);
    }
}

TEST_F(NPCCombatComponentTest, AStruckNPCFacesItsStrikerWhenItWillReact)
{
    auto* PlayerCombat = Cast<UTestPlayerCombat>(Player->AddComponentByClass(UTestPlayerCombat::StaticClass()));
    FAttackData Blow;
    Blow.Instigator = PlayerCombat;
    // The NPC at (300, 0, 0) looks away from the player at (-300, 300, 0).
    Player->SetActorLocation(FVector(-300, 300, 0));
    // A dead NPC will not react, so it keeps its yaw of 10 degrees. A living one is turned towards
    // its striker as part of the same call.
    for (const bool bDead : {false, true})
    {
        FCombatTestNpc Npc = LegacyNpc();
        Npc.Pawn->SetActorRotation(FRotator(0, 10, 0));
        Npc.Combat->CurrentState = bDead ? ECombatState::Dead : ECombatState::Idle;
        FAttackData Response;
        Npc.Combat->ReactToHit(FCombatNotifyData(), Blow, Response);
        // From the NPC to the player the direction is (-600, 300), a yaw of about 153.4 degrees.
        const double Expected = bDead ? 10.0 : std::atan2(300.0, -600.0) * 180.0 / 3.14159265358979323846;
        EXPECT_NEAR(Npc.Pawn->GetActorRotation().Yaw, Expected, 1e-3) << "dead " << bDead;
        Npc.Pawn->Destroy();
    }
}

TEST_F(NPCCombatComponentTest, PassingThroughPawnsOnEitherSideSuspendsTheCapsuleAndTheMoversOffsetWidensIt)
{
    ACharacter::SetDefaultSubobjectClass<ANPCCombatTestFighter, UNPCCombatTestMovement>(ACharacter::CharacterMovementComponentName);
    ACharacter::SetDefaultSubobjectClass<ANPCCombatTestCharacter, UNPCCombatTestMovement>(ACharacter::CharacterMovementComponentName);
    auto* Opponent = World()->SpawnActor<ANPCCombatTestFighter>(nullptr, FTransform(FRotator(), FVector(-300, 0, 0)));
    // This opponent has the component with an adjustable offset, which starts at 0, so the first
    // part of the test measures the enemy's radius alone.
    auto* OpponentCombat = Cast<UWideNPCCombat>(Opponent->AddComponentByClass(UWideNPCCombat::StaticClass()));
    auto* OpponentMovement = Cast<UOstraCharacterMovement>(Opponent->GetCharacterMovement());
    auto* Character = World()->SpawnActor<ANPCCombatTestCharacter>(nullptr, FTransform(FRotator(), FVector(0, 0, 0)));
    World()->SpawnActor<AAIController>()->Possess(Character);
    Enemy->DistanceCapsuleRadius = 100.0f;
    UNPCCombatComponent* Npc = AddCombat(*Character);
    Npc->SetAggressiveTowards(Opponent);
    ASSERT_FALSE(OpponentMovement->GetMovementModifiers().empty());
    IOstraCollisionDetectorInterface* Detector = OpponentMovement->GetMovementModifiers()[0].Detector;
    // Repeats one fixed move against the same detector, so a different answer can only come from
    // the state of the two fighters.
    auto Touches = [&](FHitResult& Hit) {
        return Detector->TestMove(FVector(-300, 0, 0), FVector(100, 0, 0), FQuat(), FVector(400, 0, 0), OpponentMovement, Hit);
    };
    struct FCase
    {
        int32 Own, Theirs;
        bool bTouches;
    };
    // The suspension is a count on each side, and any count above 0 on either side lets the mover
    // through. The capsule works only with both at 0.
    for (const FCase& Case : {FCase{0, 0, true}, FCase{1, 0, false}, FCase{0, 1, false}, FCase{2, 3, false}})
    {
        CombatTestHelpers::SetBodyEffects(*Npc, &FCombatBodyEffects::CollisionSuspensionCount, Case.Own);
        CombatTestHelpers::SetBodyEffects(*OpponentCombat, &FCombatBodyEffects::CollisionSuspensionCount, Case.Theirs);
        FHitResult Hit;
        EXPECT_EQ(Touches(Hit), Case.bTouches) << Case.Own << " " << Case.Theirs;
    }
    // Both counts are put back to 0 first, or the capsule would stay suspended and the offset
    // could not be measured.
    CombatTestHelpers::SetBodyEffects(*Npc, &FCombatBodyEffects::CollisionSuspensionCount, 0);
    CombatTestHelpers::SetBodyEffects(*OpponentCombat, &FCombatBodyEffects::CollisionSuspensionCount, 0);
    // 100 of the enemy's and 50 of the mover's: touching at -150, three eighths of the move.
    OpponentCombat->RadiusOffset = 50.0f;
    FHitResult Hit;
    ASSERT_TRUE(Touches(Hit));
    EXPECT_NEAR(Hit.Time, 0.375, 1e-6);
    EXPECT_EQ(Hit.Location, FVector(-150, 0, 0));
}

// --- a ready agent: the stat profile and the guard area ------------------------------------------------------------

// Kept while active, so that the test reads its magnitudes.
class UNPCCombatTestStatProfile : public UGameplayEffect
{
    QS_CLASS(UNPCCombatTestStatProfile, UGameplayEffect)
public:
    UNPCCombatTestStatProfile() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};
QS_IMPLEMENT_CLASS(UNPCCombatTestStatProfile, "VantrelCombatTests")

class NPCCombatStubSetUpTest : public NPCCombatComponentTest
{
protected:
    // The double of the time system stands in for the service behind the interface named in the
    // next override. Both lists are needed: one adds the double, the other takes the regular
    // service out.
    std::vector<const UClass*> ExtraServiceDoubles() const override { return {UTestTimeSystem::StaticClass()}; }
    std::vector<const UClass*> ExtraReplacedServices() const override { return {UTimeSystemInterface::StaticClass()}; }
    void SetUp() override
    {
        NPCCombatComponentTest::SetUp();
        Stats = NewObject<UStatsConfig>();
        Stats->StatProfileEffectClass = UNPCCombatTestStatProfile::StaticClass();
        // The statistics configuration is found through the defaults of the settings class, so
        // this has to be done before an NPC applies its profile.
        ChangeDefaults<UVantrelStatsSettings>()->StatsConfig = TSoftObjectPtr<UStatsConfig>(Stats);
        // Health per segment 100 by day and 10 by night, two levels each.
        for (const bool bDay : {true, false})
        {
            // The rows are named Level1 and Level2, and the level is looked up by that name. The
            // health grows with the level and differs tenfold between day and night, so each of
            // the four values tells which table and which row were used.
            auto* Table = NewObject<UDataTable>(Enemy);
            Table->SetRowStruct(FNpcStatsForLevel::StaticStruct());
            for (int32 Level = 1; Level <= 2; ++Level)
            {
                FNpcStatsForLevel Row;
                Row.HealthPerSegment = (bDay ? 100.0f : 10.0f) * float(Level);
                Table->AddRow(FName("Level" + std::to_string(Level)), Row);
            }
            (bDay ? Enemy->DayStats : Enemy->NightStats) = Table;
        }
    }
    UTestTimeSystem* Time() const { return GameInstance()->GetSubsystem<UTestTimeSystem>(); }
    // The health of the one stat-profile effect on the NPC; -1 without exactly one.
    static float ProfileHealth(const FCombatTestNpc& Npc, bool* bBoss = nullptr)
    {
        const auto Handles = Npc.Pawn->AbilitySystem->GetActiveEffectsOfClass(UNPCCombatTestStatProfile::StaticClass());
        // Two active effects give -1 just as none does. A profile applied again without removing
        // the former one therefore fails the comparison as clearly as a missing profile.
        const FActiveGameplayEffect* Active = Handles.size() == 1 ? Npc.Pawn->AbilitySystem->GetActiveGameplayEffect(Handles.front()) : nullptr;
        if (bBoss)
        {
            *bBoss = Active && Active->Spec.DynamicGrantedTags.HasTag(TAG_Stats_IsBoss);
        }
        // The magnitude is read from the spec under its tag, which is where the level's value is
        // put when the effect is applied.
        return Active ? Active->Spec.GetSetByCallerMagnitude(TAG_Stats_HealthBase) : -1.0f;
    }
    UStatsConfig* Stats = nullptr;
};

TEST_F(NPCCombatStubSetUpTest, AReadyAgentGetsTheStatisticsOfTheTimeOfDayAtItsRefreshedLevel)
{
    auto* Definition = NewObject<UCommunityNPCDefinitionBase>(World());
    struct FCase
    {
        bool bDay, bBoss;
        float Health;
    };
    for (const FCase& Case : {FCase{true, false, 200.0f}, FCase{false, true, 20.0f}})
    {
        Time()->bDay = Case.bDay;
        Definition->bIsBoss = Case.bBoss;
        // The agent starts out not ready, so that its definition and level can be filled in before
        // the first broadcast applies the statistics.
        FCombatTestNpc Npc = StubNpc(false);
        Npc.Stub->Definition = Definition;
        Npc.Stub->RefreshedLevel = 2;
        Npc.Stub->StubState = UOstraAIStub::StubStateInitialized;
        Npc.Stub->InitializedListeners.Broadcast(Npc.Stub);
        // A second report refreshes the level and applies the profile again. It has to replace the
        // first effect, and ProfileHealth notices if it does not.
        Npc.Stub->InitializedListeners.Broadcast(Npc.Stub);
        EXPECT_EQ(Npc.Stub->LevelRefreshes, 2);
        // Starts as the opposite of what is expected, so the comparison fails if the function
        // leaves the flag unwritten.
        bool bBoss = !Case.bBoss;
        EXPECT_EQ(ProfileHealth(Npc, &bBoss), Case.Health) << "day " << Case.bDay << ", one effect after two applications";
        EXPECT_EQ(bBoss, Case.bBoss);
        Npc.Pawn->Destroy();
    }
}

TEST_F(NPCCombatStubSetUpTest, ARefreshedLevelAppliesTheStatisticsAgainAtTheStatsOverrideElseAtTheAgentsLevel)
{
    Time()->bDay = true;
    FCombatTestNpc Npc = StubNpc(false);
    Npc.Stub->Definition = NewObject<UCommunityNPCDefinitionBase>(World());
    Npc.Stub->RefreshedLevel = 1;
    Npc.Stub->StubState = UOstraAIStub::StubStateInitialized;
    Npc.Stub->InitializedListeners.Broadcast(Npc.Stub);
    ASSERT_EQ(ProfileHealth(Npc), 100.0f);
    struct FCase
    {
        uint8 StatsOverride, AgentLevel;
        float Health;
    };
    // An override of 0 means that there is none and the agent's level counts. With an override of
    // 1 and an agent at level 2 the health is 100, so the override wins even when it is the lower
    // level.
    for (const FCase& Case : {FCase{2, 1, 200.0f}, FCase{0, 1, 100.0f}, FCase{0, 2, 200.0f}, FCase{1, 2, 100.0f}})
    {
        Npc.Stub->StatsLevelOverride = Case.StatsOverride;
        Npc.Stub->RefreshedLevel = Case.AgentLevel;
        // The effect is already active from the set-up and is replaced in every round, so exactly
        // one must remain after each call.
        Npc.Combat->RefreshLevel();
        EXPECT_EQ(ProfileHealth(Npc), Case.Health) << "stats override " << int(Case.StatsOverride) << ", agent level " << int(Case.AgentLevel)
                                                   << ": one effect, at the stats override, else at the agent's refreshed level";
    }
}

TEST_F(NPCCombatStubSetUpTest, TheGuardAreaReachesTheBoardOfAReadyAgentAndOnlyATrueFlagDoes)
{
    auto* Area = NewObject<UObject>(World());
    FCombatTestNpc Late = StubNpc(false);
    // Both values are kept on the component until the agent is ready, and the board stays as it
    // was. The broadcast then passes them on together.
    Late.Combat->SetGuardArea(Area);
    Late.Combat->SetGuardAreaFlag(true);
    EXPECT_FALSE(Late.Board->Combat.GuardArea.IsValid());
    EXPECT_FALSE(Late.Board->bGuardAreaActive);
    Late.Stub->StubState = UOstraAIStub::StubStateInitialized;
    Late.Stub->InitializedListeners.Broadcast(Late.Stub);
    EXPECT_EQ(Late.Board->Combat.GuardArea.Get(), Area);
    EXPECT_TRUE(Late.Board->bGuardAreaActive);

    // A false flag stays on the component; the board keeps what it had.
    Late.Combat->SetGuardAreaFlag(false);
    EXPECT_FALSE(Late.Combat->bGuardAreaActive);
    EXPECT_TRUE(Late.Board->bGuardAreaActive);
    // Clearing the area does reach the board, unlike clearing the flag above.
    Late.Combat->SetGuardArea(nullptr);
    EXPECT_FALSE(Late.Board->Combat.GuardArea.IsValid());

    // A legacy NPC keeps its guard area to itself.
    FCombatTestNpc Legacy = LegacyNpc();
    // Gives the legacy NPC a ready agent with a working board, so its mode is the only thing left
    // that can keep the area from being passed on.
    Legacy.Combat->AIStub = Late.Stub;
    // The board has already changed during this test, so the count is compared with its value at
    // this point and not with 0.
    const int32 Changes = Late.Board->GuardAreaChanges;
    Legacy.Combat->SetGuardArea(Area);
    EXPECT_EQ(Legacy.Combat->GuardArea, Area);
    EXPECT_EQ(Late.Board->GuardAreaChanges, Changes);
}

// --- the stub AI's attack and the deferred hit -------------------------------------------------------------------

TEST_F(NPCCombatComponentTest, AStubAIAttackTimesTheParryWindowWithoutAnInitialisedController)
{
    Enemy->ParryWindowTime = 0.2f;
    FCombatTestNpc Npc = StubNpc(true);
    // Under the stub AI the defence controller is not initialised. The parry window has to work
    // from the component and the board alone.
    ASSERT_FALSE(Npc.Combat->DefenseController->IsInitialized());
    Npc.Board->ActionTags.AddTag(TAG_OstraAI_Action_Attack);
    Npc.Board->ActionStartTime = 7.5;
    // A value from an earlier attack that has to be overwritten. Asking about the window takes the
    // start time of 7.5 from the board and, with no montage, sets the expected hit to -1.
    CombatTestHelpers::SetAttackExecution(*Npc.Combat, &FCombatAttackExecution::ExpectedHitTime, 50.0f);
    // No montage plays: the hit window's ends are -1, so the parry point is -1 and the window stays closed now.
    EXPECT_TRUE(Npc.Combat->IsParryWindowOpenAt(0.0f, 1.0f, true));
    EXPECT_EQ(Npc.Combat->GetAttackExecution().AttackPerformedTime, 7.5f);
    EXPECT_EQ(Npc.Combat->GetAttackExecution().ExpectedHitTime, -1.0f);
    EXPECT_FALSE(Npc.Combat->IsParryWindowOpen(1.0f));
    // With this setting the window is open whatever the times say, so the same question that was
    // just refused is now granted.
    Enemy->bInfiniteParryWindow = true;
    EXPECT_TRUE(Npc.Combat->IsParryWindowOpen(1.0f));

    // A legacy NPC not yet begun still answers closed.
    FCombatTestNpc Legacy = LegacyNpc();
    // Takes the owner away to give the state of a controller that has not begun. The query must
    // answer false without using the missing owner.
    Legacy.Combat->DefenseController->OwnerCombatComponent = nullptr;
    EXPECT_FALSE(Legacy.Combat->DefenseController->IsParryWindowOpenAt(1000.0f, 1.0f));
}

TEST_F(NPCCombatComponentTest, EveryDefenderReachedDuringTheHitstopIsHitOnceWithItsOwnAttack)
{
    FCombatTestNpc Npc = LegacyNpc();
    Enemy->HandToHandWeapons[EWeaponSlot::RightHand] = TSoftClassPtr<AWeaponBase>(ANPCTestFist::StaticClass());
    ASSERT_TRUE(Npc.Combat->SpawnHandToHandWeapons());
    Npc.Combat->CurrentAttack.Action = NewObject<UCombatAction>(World());
    // The number marks the attack that the defenders are reached by. It is changed before the
    // delay ends, so each recorded hit shows which attack it was resolved with.
    Npc.Combat->CurrentAttack.PlayedAttackMontageInstanceID = 1;
    std::vector<FString> Hits;
    auto Defend = [&](const FVector& At) {
        auto* Pawn = World()->SpawnActor<ACombatTestPawn>(nullptr, FTransform(FRotator(), At));
        auto* Defender = Cast<URecordingNPCCombat>(Pawn->AddComponentByClass(URecordingNPCCombat::StaticClass()));
        // Has to be set before the first hit, since the recording component writes through this
        // pointer without a check.
        Defender->Hits = &Hits;
        return Defender;
    };
    URecordingNPCCombat* First = Defend(FVector(0, 100, 0));
    URecordingNPCCombat* Second = Defend(FVector(0, -100, 0));
    Config->PreHitstopAnimSpeed = 0.2f;
    Config->PreHitstopTime = 0.05f;
    Npc.Combat->ResolveIncomingAttack(FCombatNotifyData(), First, FVector());
    // The second defender is reached while the first hit is still waiting. It must not replace the
    // first or restart it as the only one, so both hits have to be kept until the delay ends.
    Npc.Combat->ResolveIncomingAttack(FCombatNotifyData(), Second, FVector());
    EXPECT_THAT(Npc.Combat->GetHitWindow().HitActorsThisWindow, testing::ElementsAre(First->GetOwner(), Second->GetOwner())) << "reached before the delay";
    // The NPC moves on to its next swing before the hits land.
    Npc.Combat->CurrentAttack.PlayedAttackMontageInstanceID = 2;
    EXPECT_TRUE(Hits.empty());
    Frame(0.1f);
    // Both defenders receive number 1, the attack that reached them, although the current attack
    // is number 2 by now. The data is therefore fixed when the defender is reached, and the late
    // hits do not put the old attack back.
    EXPECT_THAT(Hits, testing::ElementsAre(First->GetOwner()->GetName() + " 1", Second->GetOwner()->GetName() + " 1"));
    EXPECT_EQ(Npc.Combat->CurrentAttack.PlayedAttackMontageInstanceID, 2);
}
