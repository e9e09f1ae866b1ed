// The game's agents and board: the town soldier's level, the fists when no weapon can be drawn, invulnerability by
// source, who may attack by the difficulty's flags, the combat flag, the combat origin, the bypassing answers, the
// shared debug drawing and the player's agent.
#include "AIDoubles.h"
#include "ActorStubComponent.h"
#include "FocusAbilityBase.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "Police/PoliceSystem.h"
#include "Police/StealableVolume.h"
#include "SpatialTestLayers.h"
#include "Framework/BoxComponent.h"
#include "Character/OstraCharacterInterface.h"
#include "CharDevAttributeSet.h"
#include "CombatDoubles.h"
#include "DifficultyConfig.h"
#include "EngineTestFixture.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "OstraAIDef.h"
#include "OstraAITags.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelAIBoard.h"
#include "VantrelAIConfig.h"
#include "VantrelAICoreTags.h"
#include "VantrelAIGameplayEffect_Invulnerability.h"
#include "VantrelAITags.h"
#include "VantrelAITestAgents.h"
#include "VantrelAbilityTags.h"
#include "VantrelCombatTags.h"
#include "VantrelPlayerAIStub.h"
#include "VantrelPlayerTags.h"
#include "VantrelWorldTags.h"
#include "Weapons/WeaponBase.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Core/ConsoleManager.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

// An NPC's pawn with an ability system (the character-development set among its attributes), an NPC combat
// component and the locomotion character's look-at.
class AAgentTestPawn : public ACharacter, public IAbilitySystemInterface, public ICombatComponentGetterInterface, public IOstraCharacterInterface
{
    QS_CLASS(AAgentTestPawn, ACharacter)
public:
    AAgentTestPawn()
    {
        // The ability system is created first, because the attribute set on the next line is
        // registered with it at once.
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharDevAttributeSet>("CharDev"));
        Combat = CreateDefaultSubobject<UTestNPCCombat>("Combat");
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UCombatComponentBase* GetCombatComponent() const override { return Combat; }
    void ModifyDesiredRotation(float, const FRotator&, const FRotator&, FRotator&) override {}
    bool HasLookAtTargets() const override { return LookAt.IsValid(); }
    // A null actor simply empties LookAt, after which HasLookAtTargets answers false; the look-at
    // test relies on this to see a target withdrawn.
    void SetLookAtActor(AActor* Actor) override { LookAt = Actor; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
    UTestNPCCombat* Combat = nullptr;
    TWeakObjectPtr<AActor> LookAt;
};

// A pawn without an ability system.
class APlainAgentTestPawn : public ACharacter
{
    QS_CLASS(APlainAgentTestPawn, ACharacter)
};

// A weapon class that the tests hand out as the unarmed weapon.
class AAgentTestFists : public AWeaponBase
{
    QS_CLASS(AAgentTestFists, AWeaponBase)
};

// The ordinary NPC's agent under test: the game's own UVantrelAIStub behind the shared test
// wrapper, whose MakeReady hands it a board, a definition and an equipment proxy directly.
class UAgentTestStub : public TTestVantrelStub<UVantrelAIStub>
{
    QS_CLASS(UAgentTestStub, UVantrelAIStub)
};

// The same wrapper around the player's agent. Agent() builds both kinds, so a test picks one by
// the template argument and does the rest of the set-up alike.
class UPlayerAgentTestStub : public TTestVantrelStub<UVantrelPlayerAIStub>
{
    QS_CLASS(UPlayerAgentTestStub, UVantrelPlayerAIStub)
};

// A configuration class of the tests' own, so that writing UnarmedCombatWeapon into its default
// object leaves UVantrelAIConfig's default object untouched.
class UAgentTestConfig : public UVantrelAIConfig
{
    QS_CLASS(UAgentTestConfig, UVantrelAIConfig)
};

// A pawn whose agent an ability's avatar names through its stub component.
class AStubbedAgentTestPawn : public AAgentTestPawn
{
    QS_CLASS(AStubbedAgentTestPawn, AAgentTestPawn)
public:
    // The stub component starts without an agent; Placed() sets it once the agent exists, since
    // the agent needs the pawn first.
    AStubbedAgentTestPawn() { StubComponent = CreateDefaultSubobject<UActorStubComponent>("Stub"); }
    UActorStubComponent* StubComponent = nullptr;
};

// A focus ability of a chosen type used by a chosen avatar.
class UAgentTestFocusAbility : public UFocusAbilityBase
{
    QS_CLASS(UAgentTestFocusAbility, UFocusAbilityBase)
public:
    EFocusAbilityType GetFocusAbilityType() const override { return Type; }
    // Writes the avatar straight into the actor info, so the ability has a user without being
    // granted to an ability system or activated.
    void SetUser(AActor* Avatar) { CurrentActorInfo.AvatarActor = Avatar; }
    EFocusAbilityType Type = EFocusAbilityType::None;
};

QS_IMPLEMENT_CLASS(AAgentTestPawn, "VantrelAITests", [](auto& C) {
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<ICombatComponentGetterInterface>();
    C.template Interface<IOstraCharacterInterface>();
})
QS_IMPLEMENT_CLASS(APlainAgentTestPawn, "VantrelAITests")
QS_IMPLEMENT_CLASS(AAgentTestFists, "VantrelAITests")
QS_IMPLEMENT_CLASS(UAgentTestStub, "VantrelAITests")
QS_IMPLEMENT_CLASS(UPlayerAgentTestStub, "VantrelAITests")
QS_IMPLEMENT_CLASS(UAgentTestConfig, "VantrelAITests")
QS_IMPLEMENT_CLASS(AStubbedAgentTestPawn, "VantrelAITests")
QS_IMPLEMENT_CLASS(UAgentTestFocusAbility, "VantrelAITests")

namespace
{
// The fixture gives every test a world with a test AI subsystem, a difficulty row the test may
// edit and an AI definition whose one character state is fist fighting. Agents come from Agent()
// and their bodies from Pawn(); neither is tracked here, as the world is their outer or spawns
// them.
class VantrelAIAgentTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the engine fixture is set up, so that the world finds them when
        // its subsystems are made. AI() depends on this: it casts the running UOstraAISubsystem to
        // the test class.
        FServiceDoubles::Install({UTestAISubsystem::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        FEngineTest::SetUp();
        Combat = World()->GetSubsystem<UCombatSubsystem>();
        Difficulties = NewObject<UDifficultyConfig>(World());
        // The combat subsystem reads the difficulty from this object at the level set next. Both
        // must agree with Difficulty(), which edits the Normal row, or a test's flags would not
        // reach the code it checks.
        Combat->DifficultyConfig = Difficulties;
        Combat->ActionDifficultyLevel = EOstraGameDifficulty::Normal;
        Definition = NewObject<UOstraAIDef>(World());
        Definition->Config = UAgentTestConfig::StaticClass();
        FOstraAICharacterState Fists;
        // The only state on offer, so a successful draw without a real weapon can end nowhere but
        // in hand-to-hand combat.
        Fists.Tag = TAG_OstraAI_CharacterState_Combat_Hand2Hand;
        Definition->CharacterStates = {Fists};
    }
    void TearDown() override
    {
        // The class default object outlives the world, so a weapon set by one test would still be
        // configured in the next. It is cleared while the engine is still up, then the tear-down
        // undoes SetUp in reverse order.
        GetMutableDefault<UAgentTestConfig>()->UnarmedCombatWeapon = nullptr;
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestAISubsystem* AI() const { return Cast<UTestAISubsystem>(UOstraAISubsystem::Get()); }
    // Builds an agent that is ready for use but not initialised: Initialize is left to the tests
    // that need it. Without a pawn the agent has only its own Location. Tests with several agents
    // pass different ids, because attackers are removed by id.
    template <typename TStub = UAgentTestStub>
    TStub* Agent(APawn* Pawn = nullptr, uint32 Id = 5)
    {
        auto* Stub = NewObject<TStub>(World());
        Stub->Id = Id;
        Stub->Pawn = Pawn;
        // The level that GetLevel starts from in the town-soldier test.
        Stub->Level = 7;
        Stub->MakeReady(NewObject<UVantrelAIBoard>(Stub), Definition, NewObject<UTestEquipmentProxy>(Stub));
        return Stub;
    }
    AAgentTestPawn* Pawn() { return World()->SpawnActor<AAgentTestPawn>(); }
    // Returned by reference, so a change to the row takes effect in the configuration the combat
    // subsystem holds.
    FVantrelActionDifficulty& Difficulty() { return Difficulties->ActionDifficulties[EOstraGameDifficulty::Normal]; }

    UCombatSubsystem* Combat = nullptr;
    UDifficultyConfig* Difficulties = nullptr;
    UOstraAIDef* Definition = nullptr;
};

// The offset of 2.7 separates truncating from rounding: 7 + 2 gives the expected 9, where rounding
// would give 10.
TEST_F(VantrelAIAgentTest, ATownSoldierAddsItsTruncatedLevelOffsetAndOtherwiseTheDefinitionsLevelHolds)
{
    struct FCase
    {
        const char* Name;
        bool bSoldier;
        bool bAbilities;
        int32 Expected;
    };
    const FCase Cases[] = {
        {"a soldier adds the offset, truncated", true, true, 9},
        {"a soldier without an ability system", true, false, 7},
        {"no soldier", false, true, 7},
    };
    for (const FCase& Case : Cases)
    {
        // The cast gives both branches of the conditional a common pointer type. Only the first
        // kind of body has an ability system to hold the offset.
        APawn* Body = Case.bAbilities ? static_cast<APawn*>(Pawn()) : World()->SpawnActor<APlainAgentTestPawn>();
        if (auto* WithAbilities = Cast<AAgentTestPawn>(Body))
        {
            // Set for the third case as well, so its expected 7 shows that the offset is ignored
            // without the soldier tag, not that it was absent.
            WithAbilities->AbilitySystem->SetNumericAttributeBase(UCharDevAttributeSet::GetSoldierLevelOffsetAttribute(), 2.7f);
        }
        UAgentTestStub* Stub = Agent(Body);
        if (Case.bSoldier)
        {
            Stub->AddTag(TAG_Dovor_IsCorvantSoldier);
        }
        EXPECT_EQ(int32(Stub->GetLevel()), Case.Expected) << Case.Name;
    }
}

TEST_F(VantrelAIAgentTest, AFailedDrawEndsInFistsOnlyWithAnUnarmedWeaponConfigured)
{
    UAgentTestStub* Stub = Agent(Pawn());
    // This has to come before the unarmed weapon is configured: the same agent and the same call
    // then succeed, so the configured class is the only difference between the two results.
    EXPECT_FALSE(Stub->StowOrDrawWeapon(true)) << "nothing to draw and no unarmed weapon";
    EXPECT_FALSE(Stub->GetAIBoard()->Weapon.IsValid());

    // Set on the default object of the class that Definition->Config names; TearDown clears it
    // again.
    GetMutableDefault<UAgentTestConfig>()->UnarmedCombatWeapon = AAgentTestFists::StaticClass();
    EXPECT_TRUE(Stub->StowOrDrawWeapon(true));
    const UOstraAIBoard* Board = Stub->GetAIBoard();
    EXPECT_EQ(Board->CurrentCharacterState, TAG_OstraAI_CharacterState_Combat_Hand2Hand.GetTag());
    EXPECT_EQ(Board->CombatMode, TAG_OstraAI_CombatMode_Hand2Hand.GetTag());
    EXPECT_EQ(Board->Weapon, TAG_OstraAI_Weapon_Fists.GetTag());
}

TEST_F(VantrelAIAgentTest, InvulnerabilityIsAppliedAndRemovedPerSource)
{
    AAgentTestPawn* Body = Pawn();
    UAgentTestStub* Stub = Agent(Body);
    // The two boards serve only as distinct source objects; nothing of their own behaviour is
    // used.
    UObject* First = NewObject<UVantrelAIBoard>(World());
    UObject* Second = NewObject<UVantrelAIBoard>(World());
    // Counts active effects by their class, whatever their source, so it shows how many sources
    // still hold the pawn invulnerable.
    const auto Count = [Body] {
        FGameplayEffectQuery Query;
        Query.EffectDefinition = UVantrelAIGameplayEffect_Invulnerability::StaticClass();
        return Body->AbilitySystem->GetActiveEffects(Query).size();
    };
    Stub->AddInvulnerability(First);
    Stub->AddInvulnerability(Second);
    EXPECT_EQ(Count(), 2u);
    Stub->RemoveInvulnerability(First);
    EXPECT_EQ(Count(), 1u) << "the other source's effect stays";
    Stub->RemoveInvulnerability(Second);
    EXPECT_EQ(Count(), 0u);
}

// Each case gives the other attacker one activity and asks the target's board three times: with
// the flags off, with the flags off but that attacker ignored, and with the flags on. Only the
// first must refuse.
TEST_F(VantrelAIAgentTest, AnotherAggressiveAgentBlocksAnAttackUnlessTheDifficultyAllowsWhatItDoes)
{
    UAgentTestStub* Target = Agent(Pawn(), 1);
    UAgentTestStub* Other = Agent(Pawn(), 6);
    Target->GetAIBoard()->Aggression.AddAttacker(Other);
    struct FCase
    {
        const char* Name;
        FGameplayTag Tag;
        // True puts the tag on an action among the board's ActiveActions; false puts it on the
        // board itself, as a character state.
        bool bAction;
    };
    const FCase Cases[] = {
        {"an attack", TAG_OstraAI_Action_Attack, true},
        {"a parried reaction", TAG_OstraAI_Action_InstigatorReaction_Parried, true},
        {"a blocked reaction", TAG_OstraAI_Action_InstigatorReaction_Blocked, true},
        {"an omniblocked reaction", TAG_OstraAI_Action_InstigatorReaction_Omniblocked, true},
        {"a best-node inject", TAG_OstraAI_CharacterState_PerformingBestNodeInject, false},
    };
    // Switches all five permissions together, so a case does not have to say which flag belongs to
    // its tag.
    const auto Allow = [this](bool bAllow) {
        FVantrelActionDifficulty& Row = Difficulty();
        Row.bAllowAttackingWhileAnotherNPCIsPerformingBestNodeInject = bAllow;
        Row.bAllowAttackingWhileAnotherNPCIsAttacking = bAllow;
        Row.bAllowAttackingWhileAnotherNPCIsInParryReaction = bAllow;
        Row.bAllowAttackingWhileAnotherNPCIsInBlockReaction = bAllow;
        Row.bAllowAttackingWhileAnotherNPCIsInOmniblockReaction = bAllow;
    };
    for (const FCase& Case : Cases)
    {
        UOstraAIBoard* Board = Other->GetAIBoard();
        auto* Action = NewObject<UOstraAIActionExecutionContext>(Board);
        if (Case.bAction)
        {
            Action->AddTag(Case.Tag);
            Board->ActiveActions.push_back(Action);
        }
        else
        {
            Board->AddTag(Case.Tag);
        }
        Allow(false);
        EXPECT_FALSE(Target->GetAIBoard()->CanBeAttacked({})) << Case.Name;
        EXPECT_TRUE(Target->GetAIBoard()->CanBeAttacked({Other})) << Case.Name << ", ignored";
        Allow(true);
        EXPECT_TRUE(Target->GetAIBoard()->CanBeAttacked({})) << Case.Name << ", allowed";
        // The other agent serves every case, so what this one left would still block the target in
        // the next. Removing the tag is done for action cases too, where the board never had it.
        Board->ActiveActions.clear();
        Board->RemoveTag(Case.Tag);
    }
}

// The combat component and the board's fragment each keep their own flag, and both have to follow
// the board in either direction. Code that changes only Combat.bInCombat, as some tests here do on
// purpose, does not go through SetInCombat.
TEST_F(VantrelAIAgentTest, EnteringCombatTellsTheNPCsCombatComponentWithItsPawnThenSetsTheFlag)
{
    AAgentTestPawn* Body = Pawn();
    UAgentTestStub* Stub = Agent(Body);
    Stub->GetAIBoard()->SetInCombat(true);
    EXPECT_TRUE(Body->Combat->bInCombatByAI);
    EXPECT_TRUE(Stub->GetAIBoard()->Combat.bInCombat);
    Stub->GetAIBoard()->SetInCombat(false);
    EXPECT_FALSE(Body->Combat->bInCombatByAI);
    EXPECT_FALSE(Stub->GetAIBoard()->Combat.bInCombat);
}

TEST_F(VantrelAIAgentTest, TheCombatOriginStaysForThirtySecondsAfterCombatThenFollowsTheAgent)
{
    UAgentTestStub* Stub = Agent();
    Stub->Location = FVector(500, 0, 0);
    // Moves the clock far enough for a combat that ended over thirty seconds ago. At a world time
    // of 40, the two end times below are 11 and 9.5.
    World()->Tick(ELevelTick::LEVELTICK_All, 40.0f);
    const double Now = World()->GetTimeSeconds();
    FOstraAIBoardFragment_Combat& Fragment = Stub->GetAIBoard()->Combat;
    // 29 s is inside the thirty-second hold, so the origin keeps its initial zero although the
    // agent stands at 500. The later 30.5 s is just outside it, and the origin jumps to the agent.
    Fragment.LastActiveTime = float(Now - 29.0);
    Stub->GetAIBoard()->UpdateCombatOrigin();
    EXPECT_EQ(Fragment.Origin, FVector()) << "ended 29 s ago";
    Fragment.LastActiveTime = float(Now - 30.5);
    Stub->GetAIBoard()->UpdateCombatOrigin();
    EXPECT_EQ(Fragment.Origin, FVector(500, 0, 0));
}

TEST_F(VantrelAIAgentTest, TheBoardPassesItsLookAtTargetsPawnToTheLocomotionCharacter)
{
    AAgentTestPawn* Body = Pawn();
    AAgentTestPawn* Other = Pawn();
    UAgentTestStub* Stub = Agent(Body);
    Stub->GetAIBoard()->AddLookAtTarget(Agent(Other, 6));
    EXPECT_EQ(Body->LookAt.Get(), Other);
    // A null target has to reach the character too, or the pawn would go on looking at the
    // previous one.
    Stub->GetAIBoard()->AddLookAtTarget(nullptr);
    EXPECT_EQ(Body->LookAt.Get(), nullptr);
}

TEST_F(VantrelAIAgentTest, ABypassIsRefusedWhileAWeaponOrTorchIsHeldAndABumpNamesTheAgent)
{
    AAgentTestPawn* Body = Pawn();
    UAgentTestStub* Stub = Agent(Body);
    // Reports are dropped while the AI is switched off.
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
    std::vector<FOstraAIEvent> Reported;
    AI()->OnEventReported.AddLambda([&Reported](const FOstraAIEvent& Event) { Reported.push_back(Event); });
    EXPECT_EQ(Stub->GetBypassCharacter(), Body);
    // Each tag is taken off again before the next is tried, so the torch is shown to refuse the
    // bypass by itself and the later starts find the hands free.
    for (const FGameplayTag& Held : {TAG_Combat_WeaponInHand.GetTag(), TAG_Traversal_Torch.GetTag()})
    {
        Body->AbilitySystem->AddLooseGameplayTag(Held);
        EXPECT_FALSE(Stub->StartBypassReaction(true)) << Held.ToString();
        Body->AbilitySystem->RemoveLooseGameplayTag(Held);
    }
    EXPECT_TRUE(Stub->StartBypassReaction(true));
    EXPECT_TRUE(Stub->StartBypassReaction(false));
    // Two starts were refused and two accepted, so a count of two also shows that a refusal queues
    // no action. The argument true gave the right-hand action, false the left-hand one.
    ASSERT_EQ(Stub->DynamicActions.size(), 2u);
    EXPECT_TRUE(Stub->DynamicActions[0].HasTagExact(TAG_OstraAI_Action_Reaction_Bypass));
    EXPECT_TRUE(Stub->DynamicActions[0].HasTagExact(TAG_OstraAI_Direction_Right));
    EXPECT_TRUE(Stub->DynamicActions[1].HasTagExact(TAG_OstraAI_Direction_Left));

    Stub->NotifyBumped();
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Reported[0].EventTag, TAG_OstraAI_Event_Bypassing_Bumped.GetTag());
    // The payload is asked for by its type and checked for null before use, since an event
    // carrying another payload would give no pointer here.
    const auto* Payload = Reported[0].Payload.GetPtr<FOstraAI_WithStub_Payload>();
    ASSERT_NE(Payload, nullptr);
    EXPECT_EQ(Payload->Stub.Get(), Stub);
}

// The claim belongs to the guard area, not to the agent: the first to ask in a frame draws it and
// the second is refused. The tick in between starts the frame in which the second agent may claim
// it.
TEST_F(VantrelAIAgentTest, AGuardAreaSharedByTwoAgentsIsDrawnOncePerFrameOfItsWorld)
{
    UAgentTestStub* First = Agent();
    UAgentTestStub* Second = Agent(nullptr, 6);
    const UObject* Arena = NewObject<UVantrelAIBoard>(World());
    EXPECT_TRUE(First->ClaimGuardAreasDebugDraw(Arena));
    EXPECT_FALSE(Second->ClaimGuardAreasDebugDraw(Arena));
    World()->Tick(ELevelTick::LEVELTICK_All, 0.1f);
    EXPECT_TRUE(Second->ClaimGuardAreasDebugDraw(Arena)) << "a new frame";
}

TEST_F(VantrelAIAgentTest, ThePlayersAgentFollowsTheCombatSubsystemAndMarksCombatWhileAnAttackerFights)
{
    AAgentTestPawn* Body = Pawn();
    auto* Player = Agent<UPlayerAgentTestStub>(Body, 1);
    // Assigned by hand because this test never calls Initialize, which is what sets it otherwise.
    Player->CombatSubsystem = Combat;
    EXPECT_FALSE(Player->IsInCombat());
    Combat->bIsInCombat = true;
    EXPECT_TRUE(Player->IsInCombat());

    UAgentTestStub* Enemy = Agent(Pawn(), 6);
    Player->GetAIBoard()->Aggression.AddAttacker(Enemy);
    // The board's notice makes the player's agent check its attackers at once. The enemy is listed
    // but not yet fighting, so being an attacker alone must not set the mark.
    Player->GetAIBoard()->OnAttackersChanged();
    EXPECT_FALSE(Body->AbilitySystem->HasMatchingGameplayTag(TAG_Player_IsEffectivelyInCombat)) << "the attacker is not in combat";
    Enemy->GetAIBoard()->Combat.bInCombat = true;
    // An enemy entering combat does not change the list of attackers, so no notice comes from the
    // board; the call does directly what the agent's update would do.
    Player->RefreshEffectivelyInCombat();
    // The count is compared, not just the tag's presence, because loose tags are counted: a second
    // add would give 2, and one removal would then leave the mark standing.
    EXPECT_EQ(Body->AbilitySystem->GetTagCount(TAG_Player_IsEffectivelyInCombat), 1);
    Player->RefreshEffectivelyInCombat();
    EXPECT_EQ(Body->AbilitySystem->GetTagCount(TAG_Player_IsEffectivelyInCombat), 1) << "added only on a change";
    Player->GetAIBoard()->Aggression.RemoveAttacker(Enemy->GetStubId());
    Player->GetAIBoard()->OnAttackersChanged();
    EXPECT_FALSE(Body->AbilitySystem->HasMatchingGameplayTag(TAG_Player_IsEffectivelyInCombat));
}
// The same broadcast is sent before Initialize, after it and after Deinitialize, and only the
// middle one may end the player's fight.
TEST_F(VantrelAIAgentTest, ThePlayersAgentStopsItsFightWhenCombatEndsFromInitialisationToDeinitialisation)
{
    auto* Player = Agent<UPlayerAgentTestStub>(Pawn(), 1);
    UOstraAIBoard* Board = Player->GetAIBoard();
    Board->Combat.bInCombat = true;
    Combat->OnCombatEnded.Broadcast();
    EXPECT_TRUE(Board->Combat.bInCombat) << "not listening before its initialisation";

    Player->Initialize();
    ASSERT_EQ(Player->CombatSubsystem.Get(), Combat);
    Combat->OnCombatEnded.Broadcast();
    EXPECT_FALSE(Board->Combat.bInCombat);

    Player->Deinitialize();
    // The previous broadcast cleared the flag, so it is raised again to make a handler that is
    // still bound visible.
    Board->Combat.bInCombat = true;
    Combat->OnCombatEnded.Broadcast();
    EXPECT_TRUE(Board->Combat.bInCombat) << "no longer listening";
}
TEST_F(VantrelAIAgentTest, ThePlayersAgentAttacksOnlyWhileHisCombatComponentIsInStartupOrActive)
{
    AAgentTestPawn* Body = Pawn();
    auto* Player = Agent<UPlayerAgentTestStub>(Body, 1);
    // The pawn does carry an NPC combat component, but the agent's own CombatComponent is still
    // unset, and the answer must be false rather than a failure.
    EXPECT_FALSE(Player->IsAttacking()) << "without a player combat component";
    auto* Own = NewObject<UTestPlayerCombat>(Body);
    Player->CombatComponent = Own;
    const std::pair<ECombatState, bool> Cases[] = {
        {ECombatState::Idle, false}, {ECombatState::Startup, true}, {ECombatState::Active, true}, {ECombatState::Recovery, false}, {ECombatState::Blocking, false}};
    for (const auto& [State, bAttacking] : Cases)
    {
        Own->CurrentState = State;
        EXPECT_EQ(Player->IsAttacking(), bAttacking) << int(State);
    }
}
TEST_F(VantrelAIAgentTest, ThePlayersExtraPoliceAnswerIsTheSmallestActiveStealableVolumeHoldingHim)
{
    // Spawns a cube-shaped volume around the origin. The extent is half the side, so 300 covers
    // -300 to 300 on each axis.
    const auto Volume = [this](double Extent, bool bAllowExtraPolice) {
        FActorSpawnParameters Params;
        // Spawning is held open so that the box is the root and the permission is set before
        // FinishSpawning completes the actor.
        Params.bDeferConstruction = true;
        auto* Spawned = Cast<AStealableVolume>(World()->SpawnActor(AStealableVolume::StaticClass(), FTransform(), Params));
        auto* Box = Cast<UBoxComponent>(Spawned->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(FVector(Extent, Extent, Extent));
        Spawned->SetRootComponent(Box);
        Spawned->bAllowExtraPoliceSpawning = bAllowExtraPolice;
        Spawned->FinishSpawning(FTransform());
    };
    FConsoleManager::Get().FindVariable("stealable.VolumesActive")->Set("1", EConsoleSetBy::Code);
    // The larger volume allows extra police and the smaller forbids it. On the ground they cover
    // 600 x 600 and 200 x 200, so at the origin the smaller one's refusal wins, while at X = 200
    // only the larger holds the agent.
    Volume(300.0, true);
    Volume(100.0, false);
    auto* Player = Agent<UPlayerAgentTestStub>(nullptr, 1);
    const struct
    {
        FVector Location;
        bool bVolumesActive;
        bool bAllowed;
    } Cases[] = {
        {FVector(0, 0, 0), true, false},   // in both: the smaller decides
        {FVector(200, 0, 0), true, true},  // in the larger only
        {FVector(1000, 0, 0), true, false}, // in none
        {FVector(200, 0, 0), false, false}, // the volumes are not active
    };
    for (const auto& Case : Cases)
    {
        FConsoleManager::Get().FindVariable("stealable.VolumesActive")->Set(Case.bVolumesActive ? "1" : "0", EConsoleSetBy::Code);
        Player->Location = Case.Location;
        EXPECT_EQ(Player->IsExtraPoliceSpawningAllowed(), Case.bAllowed) << Case.Location.X << " active " << Case.bVolumesActive;
    }
    // The last case leaves the variable at 0, and console variables outlive the test's world, so
    // it is put back to 1 for whatever runs next.
    FConsoleManager::Get().FindVariable("stealable.VolumesActive")->Set("1", EConsoleSetBy::Code);
}

// Agents in the actor-stub layer around the player at the origin: a friend and a stranger near, a friend far away.
class VantrelAIFocusReportTest : public VantrelAIAgentTest
{
protected:
    void SetUp() override
    {
        // The spatial layers have to stand before the agents are placed in them. TearDown keeps
        // the opposite order and lets them go last.
        Layers = std::make_unique<FSpatialTestLayers>();
        VantrelAIAgentTest::SetUp();
        // Agent 1 stands in for the player but is an ordinary agent here. From it the others are
        // 1500, 500 and 2500 away, so only the last lies beyond the 2000 reach.
        Player = Placed(1, FVector(0, 0, 0));
        Friend = Placed(5, FVector(1500, 0, 0));
        Stranger = Placed(6, FVector(0, 500, 0));
        FarFriend = Placed(7, FVector(2500, 0, 0));
        for (UAgentTestStub* Stub : {Friend, FarFriend})
        {
            // The distant agent is made friendly too, so when it hears nothing the distance is the
            // reason, not its attitude.
            AI()->Factions()->BP_SetAttitude(Stub, Player, EOstraAIAttitude::Friendly, true);
        }
    }
    void TearDown() override
    {
        // The elements refer to agents of this world, so they leave the spatial subsystem before
        // the base tear-down ends the world.
        for (FOstraSpatialElement* Element : Elements)
        {
            UOstraSpatialSubsystem::Instance->RemoveElement(Element);
        }
        VantrelAIAgentTest::TearDown();
        Layers.reset();
    }
    // The position is given to both the pawn and the agent. The stub component leads from the
    // ability's avatar to its agent, and the proxy element lets a search of the actor-stub layer
    // find that agent.
    UAgentTestStub* Placed(uint32 Id, const FVector& Location)
    {
        auto* Body = World()->SpawnActor<AStubbedAgentTestPawn>(nullptr, FTransform(FRotator(), Location));
        UAgentTestStub* Stub = Agent(Body, Id);
        Stub->Location = Location;
        Body->StubComponent->SetStub(Stub);
        Elements.push_back(UOstraSpatialSubsystem::Instance->AddProxyElement(Stub, FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs.GetTag())));
        return Stub;
    }
    // The agents that heard the tag, in report order.
    std::vector<UOstraAIStub*> Heard(const FGameplayTag& Tag) const
    {
        std::vector<UOstraAIStub*> Stubs;
        for (const auto& Entry : AI()->Reported)
        {
            if (Entry.Event.EventTag == Tag)
            {
                Stubs.push_back(Entry.Stub.Get());
            }
        }
        // Sorting by id makes the result independent of the order in which the search finds the
        // agents, so it compares directly with the expected lists. Duplicates are kept, so an
        // agent told twice fails the comparison.
        std::sort(Stubs.begin(), Stubs.end(), [](const UOstraAIStub* A, const UOstraAIStub* B) { return A->GetStubId() < B->GetStubId(); });
        return Stubs;
    }
    std::unique_ptr<FSpatialTestLayers> Layers;
    std::vector<FOstraSpatialElement*> Elements;
    UAgentTestStub* Player = nullptr;
    UAgentTestStub* Friend = nullptr;
    UAgentTestStub* Stranger = nullptr;
    UAgentTestStub* FarFriend = nullptr;
};

TEST_F(VantrelAIFocusReportTest, AFocusAbilityIsReportedWithin2000ByItsTypeAndADrinkingBiteOnlyToTheUsersFriends)
{
    auto* Ability = NewObject<UAgentTestFocusAbility>(World());
    // The player remains the user in every case, even where another agent reports the use.
    Ability->SetUser(Player->GetPawn());
    using FHeard = std::vector<UOstraAIStub*>;
    const struct
    {
        EFocusAbilityType Type;
        bool bBite;
        // The agent whose use is reported.
        UAgentTestStub* Reporter;
        FGameplayTag Event;
        // Listed by ascending id, as Heard() returns them: the friend is 5 and the stranger 6.
        FHeard Expected;
    } Cases[] = {
        {EFocusAbilityType::Magic, false, Player, TAG_OstraAI_Event_Combat_OpponentUsedSpell, FHeard{Friend, Stranger}},
        {EFocusAbilityType::Vampire, false, Player, TAG_OstraAI_Event_Combat_OpponentUsedVampireSkill, FHeard{Friend, Stranger}},
        {EFocusAbilityType::Vampire, true, Stranger, TAG_OstraAI_Event_Combat_AllyDrunk, FHeard{Friend}},
        {EFocusAbilityType::Combat, false, Player, TAG_OstraAI_Event_Combat_OpponentUsedSpell, FHeard{}},
    };
    // In the bite case the stranger reports but the player's friends are sought. From the stranger
    // the near friend is about 1581 away and the far one about 2550, so only the near one hears
    // it.
    for (const auto& Case : Cases)
    {
        AI()->Reported.clear();
        Ability->Type = Case.Type;
        // Assigned anew each time, so the bite tag does not carry over into the next case.
        Ability->AbilityTags = Case.bBite ? FGameplayTagContainer(TAG_Abilities_ShadowstepBite.GetTag()) : FGameplayTagContainer();
        Case.Reporter->OnFocusAbilityUsed(Ability);
        EXPECT_EQ(Heard(Case.Event), Case.Expected) << int(Case.Type) << (Case.bBite ? " bite" : "");
        // Heard() sees a single tag, so the total is compared as well: it catches a report under
        // another tag, and for the last case it proves that nothing at all was sent.
        EXPECT_EQ(AI()->Reported.size(), Case.Expected.size()) << "nothing else";
    }
}
} // namespace
