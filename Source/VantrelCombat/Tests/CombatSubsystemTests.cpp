// The world's combat state: forced combat, reachable aggressive NPCs and their path checks, open-world encounters
// and sprinting, easy escapes, combat start and end with the equipment lock, the difficulty rows and events, the
// save and time-skip blockers, the loading-screen block and the AI relays.
#include "CombatTestFixture.h"
#include "OstraCharacterMovement.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityBase.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "InventorySubsystem.h"
#include "OstraAIControllers.h"
#include "OstraAITags.h"
#include "OstraLoadingSystem.h"
#include "PlayerStatSystem.h"
#include "VantrelAbilityTags.h"
#include "VantrelWorldTags.h"
#include "Object/ClassRegistration.h"
#include "Settings/VantrelCombatSettings.h"
#include "Weapons/DroppedWeaponBase.h"

#include <gmock/gmock.h>

// An NPC's movement whose hold on the navigation mesh a test stages.
class UNavMeshHeldMovement : public UOstraCharacterMovement
{
    // Registers the class with the object system, which StaticClass and Cast in AddMovement rely
    // on. The using declaration below merely widens access: the field stays the base's own, so
    // code that reads it through the base type sees what a test writes.
    QS_CLASS(UNavMeshHeldMovement, UOstraCharacterMovement)
public:
    using UOstraCharacterMovement::bLockedToNavMesh;
};
QS_IMPLEMENT_CLASS(UNavMeshHeldMovement, "VantrelCombatTests")

namespace
{
// Drives the combat state through stubbed AI agents, their blackboards and quest facts. A test
// stages an NPC, then calls the update or count it is about, so nothing depends on real navigation
// or on elapsed time.
class CombatStateTest : public CombatWorldTest
{
protected:
    // A due check and a path to the player for the NPC's next check.
    void GivePath(const FCombatTestNpc& Npc, bool bPath)
    {
        // The stub's answer serves a later path query, while the blackboard flag is the cached
        // result that the counts read without one. Both are set so that a check in between cannot
        // turn the staged case around.
        AI()->PathAnswers[Npc.Stub] = bPath;
        Npc.Board->Combat.bHasCombatPathForBram = bPath;
    }
    UNavMeshHeldMovement* AddMovement(const FCombatTestNpc& Npc)
    {
        return Cast<UNavMeshHeldMovement>(Npc.Pawn->AddComponentByClass(UNavMeshHeldMovement::StaticClass()));
    }
};

TEST_F(CombatStateTest, AForcingFactEntersCombatWithoutEnemiesAndZeroLeavesIt)
{
    UFactsDB* Facts = Quests()->GetFactsDB();
    // Writing the fact is enough: its observer changes the combat state inside this call, with no
    // tick or update needed.
    Facts->FactSetInt(TAG_System_ForceCombatMode, 1);
    EXPECT_TRUE(Combat()->GetIsInCombat());
    EXPECT_EQ(Combat()->GetAggressiveNpcCount(), 0);
    Facts->FactSetInt(TAG_System_ForceCombatMode, 0);
    EXPECT_FALSE(Combat()->GetIsInCombat());
}

TEST_F(CombatStateTest, WhoReachesThePlayerWithoutAPath)
{
    struct FCase
    {
        const char* Name;
        double Distance;
        bool bMovement;
        bool bLockedToNavMesh;
        bool bPath;
        bool bReaches;
    };
    // The limit for being near lies between 250 and 350. Below it, a walking NPC that is not held
    // on the navigation mesh counts without a path; in the other rows the cached path decides,
    // even at 2000.
    const FCase Cases[] = {
        {"near, walking, no path", 250.0, true, false, false, true},
        {"far, walking, no path", 350.0, true, false, false, false},
        {"near without a walking movement", 250.0, false, false, false, false},
        {"near, walking held on the navigation mesh, no path", 250.0, true, true, false, false},
        {"near, walking held on the navigation mesh, with a path", 250.0, true, true, true, true},
        {"far with a path", 2000.0, false, false, true, true},
    };
    for (const FCase& Case : Cases)
    {
        const FCombatTestNpc Npc = SpawnNpc(FVector(Case.Distance, 0, 0));
        if (Case.bMovement)
        {
            AddMovement(Npc)->bLockedToNavMesh = Case.bLockedToNavMesh;
        }
        GivePath(Npc, Case.bPath);
        // With true as the first argument the count takes those who reach the player; with false,
        // on the next line, it takes the whole aggressive set, so the NPC counts in every row.
        EXPECT_EQ(Combat()->CountAggressiveNPCs(true, false, false), Case.bReaches ? 1 : 0) << Case.Name;
        EXPECT_EQ(Combat()->CountAggressiveNPCs(false, false, false), 1) << Case.Name;
        // The pawn stays in the world, so it has to leave the aggressive set before the next row,
        // or that row would count two. The subsystem is told of the change explicitly after the
        // attitude is set.
        Npc.Combat->SetAttitude(ECharacterAttitude::Passive);
        Combat()->OnNPCAttitudeChanged(Npc.Combat);
        ASSERT_EQ(Combat()->GetAggressiveNpcCount(), 0);
    }
}

TEST_F(CombatStateTest, PathsAreQueriedOncePerFrameLeastRecentlyCheckedFirst)
{
    std::vector<FCombatTestNpc> Npcs;
    for (int32 Index = 0; Index < 3; ++Index)
    {
        Npcs.push_back(SpawnNpc(FVector(5000.0 + Index, 0, 0)));
    }
    // The reset makes all three due at once with the same last check: set order decides.
    Npcs[1].Board->Combat.LastPathCheckTime = -3.0;
    // Five calls for three NPCs: each call makes at most one query. The clock does not advance in
    // the loop and a checked NPC is next due 1 to 2 seconds later, so the last two calls find
    // nobody.
    for (int32 Frame = 0; Frame < 5; ++Frame)
    {
        Combat()->CheckPathToBramForAggressiveNPCs_OnePerFrame();
    }
    EXPECT_THAT(AI()->PathQueries, testing::ElementsAre(Npcs[1].Stub, Npcs[0].Stub, Npcs[2].Stub));
    for (const FCombatTestNpc& Npc : Npcs)
    {
        const double Now = World()->GetTimeSeconds();
        // The stored time has passed through a float, so the expected value is rounded the same
        // way; a time such as 0.1 would differ from its double otherwise.
        EXPECT_EQ(Npc.Board->Combat.LastPathCheckTime, double(float(Now)));
        EXPECT_GE(Npc.Board->Combat.NextPathCheckTime - Npc.Board->Combat.LastPathCheckTime, 1.0);
        EXPECT_LE(Npc.Board->Combat.NextPathCheckTime - Npc.Board->Combat.LastPathCheckTime, 2.0);
    }
}

TEST_F(CombatStateTest, AnNpcAllowedToFightWithoutAPathIsNeverQueriedAndReaches)
{
    const FCombatTestNpc Npc = SpawnNpc(FVector(5000, 0, 0));
    // The tag has to be on the agent before the frame runs the path check. At 5000 the NPC is far
    // beyond the near range, so the tag alone explains why it reaches the player.
    Npc.Stub->Tags.AddTag(TAG_OstraAI_Flag_AllowCombatWithoutPath);
    Frame();
    EXPECT_TRUE(AI()->PathQueries.empty());
    EXPECT_TRUE(Npc.Board->Combat.bHasCombatPathForBram);
    EXPECT_EQ(Combat()->CountAggressiveNPCs(true, false, false), 1);
}

TEST_F(CombatStateTest, ARunningFocusAbilityKeepsCombatAndItsEndRechecksEveryPath)
{
    UFocusAbilitiesSubsystem* Focus = World()->GetSubsystem<UFocusAbilitiesSubsystem>();
    ASSERT_NE(Focus, nullptr);
    std::vector<FCombatTestNpc> Npcs = {SpawnNpc(FVector(5000, 0, 0)), SpawnNpc(FVector(6000, 0, 0))};
    // One NPC with a path is enough to start combat; the second has none.
    GivePath(Npcs[0], true);
    Combat()->UpdateCombatState();
    ASSERT_TRUE(Combat()->GetIsInCombat());
    // Both lose their path, their next checks far ahead: only a forced check counts from here on.
    for (const FCombatTestNpc& Npc : Npcs)
    {
        GivePath(Npc, false);
        Npc.Board->Combat.NextPathCheckTime = 1e9;
        Npc.Board->ForcedChecks = 0;
    }
    // While an ability plays, combat holds and no check is forced.
    Focus->CurrentFocusAbility = NewObject<UFocusAbilityBase>(World());
    // Updating twice shows that the ability really holds combat, and does not just delay its end
    // by one update.
    Combat()->UpdateCombatState();
    Combat()->UpdateCombatState();
    EXPECT_TRUE(Combat()->GetIsInCombat());
    EXPECT_EQ(Npcs[0].Board->ForcedChecks + Npcs[1].Board->ForcedChecks, 0);
    // Its end leaves combat after one forced check of each NPC.
    Focus->CurrentFocusAbility = nullptr;
    // One update does both: it forces the checks and leaves combat, since the cached flag and the
    // stubbed answer are false for both NPCs.
    Combat()->UpdateCombatState();
    EXPECT_FALSE(Combat()->GetIsInCombat());
    EXPECT_EQ(Npcs[0].Board->ForcedChecks, 1);
    EXPECT_EQ(Npcs[1].Board->ForcedChecks, 1);
}

TEST_F(CombatStateTest, AnOpenWorldEncounterDrawsInAWalkingPlayerOnly)
{
    // The empty tag stands for the walking player; the other two are the sprints that keep him out
    // of the encounter.
    for (const FGameplayTag& Sprint : {FGameplayTag(), FGameplayTag(TAG_Abilities_Sprint), FGameplayTag(TAG_Traversal_VampireSprint)})
    {
        if (Sprint.IsValid())
        {
            Player->AbilitySystem->AddLooseGameplayTag(Sprint);
        }
        const FCombatTestNpc Npc = SpawnNpc(FVector(200, 0, 0));
        Npc.Board->Combat.bIsOpenWorldEncounter = true;
        GivePath(Npc, true);
        // The combat component is not active: only the start distance draws the player in.
        Combat()->Tick(0.0f);
        EXPECT_EQ(Combat()->GetIsInCombat(), !Sprint.IsValid()) << Sprint.ToString();
        Quests()->GetFactsDB()->FactSetInt(TAG_System_ForceCombatMode, 0);
        // The walking pass ends in combat, so each pass has to clean up. Destroying the pawn
        // leaves its entry in the aggressive set until the purge, and the update then finds no one
        // to fight; in another order the next pass could start in combat.
        Npc.Pawn->Destroy();
        Combat()->PurgeInvalidAggressiveNPCs();
        Combat()->UpdateCombatState();
        ASSERT_FALSE(Combat()->GetIsInCombat());
        if (Sprint.IsValid())
        {
            Player->AbilitySystem->RemoveLooseGameplayTag(Sprint);
        }
    }
}

// A combatant reaches the player when it is nearer than the range, or attacks from farther, and its path check
// answers yes; a dead one never does, and an open-world encounter only when such encounters are not skipped.
TEST_F(CombatStateTest, ACombatantReachesThePlayerNearOrAttackingFromAfarAlongAPathAndNeverDead)
{
    struct FCase
    {
        const char* Name;
        double Distance;
        bool bAttacking;
        bool bPath;
        bool bDead;
        bool bOpenWorld;
        bool bSkipOpenWorld;
        bool bReaches;
    };
    const FCase Cases[] = {
        {"near, with a path", 200.0, false, true, false, false, false, true},
        {"near, without a path", 200.0, false, false, false, false, false, false},
        {"far, attacking, with a path", 1000.0, true, true, false, false, false, true},
        {"far, not attacking", 1000.0, false, true, false, false, false, false},
        {"far, attacking, without a path", 1000.0, true, false, false, false, false, false},
        {"dead, near and attacking with a path", 200.0, true, true, true, false, false, false},
        {"an open-world encounter, skipped", 200.0, false, true, false, true, true, false},
        {"an open-world encounter, not skipped", 200.0, false, true, false, true, false, true},
    };
    for (const FCase& Case : Cases)
    {
        const FCombatTestNpc Npc = SpawnNpc(FVector(Case.Distance, 0, 0));
        GivePath(Npc, Case.bPath);
        if (Case.bAttacking)
        {
            // An attack is recognised by this blackboard tag, so none has to be played.
            Npc.Board->ActionTags.AddTag(TAG_OstraAI_Action_Attack);
        }
        // The pawn itself stays valid, so the dead row is turned down because of this flag and not
        // because the NPC was purged.
        Npc.Board->bIsDead = Case.bDead;
        Npc.Board->Combat.bIsOpenWorldEncounter = Case.bOpenWorld;
        EXPECT_EQ(Combat()->HasCombatPathWithinRange(300.0f, Case.bSkipOpenWorld), Case.bReaches) << Case.Name;
        // The query answers for the whole aggressive set, so a near NPC left over from one row
        // would make the next row true.
        Npc.Pawn->Destroy();
        Combat()->PurgeInvalidAggressiveNPCs();
    }
    // Without the player's agent there is nowhere to measure from: nobody reaches him.
    const FCombatTestNpc Near = SpawnNpc(FVector(200.0, 0, 0));
    GivePath(Near, true);
    // Proves that this NPC reaches the player first, so the false below can come from nothing but
    // the missing agent.
    ASSERT_TRUE(Combat()->HasCombatPathWithinRange(300.0f, false));
    AI()->PlayerStub.Reset();
    EXPECT_FALSE(Combat()->HasCombatPathWithinRange(300.0f, false));
    // The fixture's own member still holds the agent, which lets the test hand it back.
    AI()->PlayerStub = PlayerStub;
}

TEST_F(CombatStateTest, AnEasyEscapeKeepsCombatButIsNotReachable)
{
    const FCombatTestNpc Npc = SpawnNpc(FVector(1000, 0, 0));
    GivePath(Npc, true);
    Npc.Board->Combat.bPlayerCanEasilyEscape = true;
    Combat()->UpdateCombatState();
    // The two answers come apart here: an NPC with a path still holds combat, while the reachable
    // count leaves it out. A count of 0 is therefore no sign that combat is over.
    EXPECT_TRUE(Combat()->GetIsInCombat());
    EXPECT_EQ(Combat()->ReachableAggressiveNPCCount, 0);
}

TEST_F(CombatStateTest, StartAndEndHoldTheLockRaiseTheEventsInOrderAndClearTheDamageCounters)
{
    std::vector<FString> Events;
    Combat()->CombatStartedEvent.AddLambda([&] { Events.push_back("native started"); });
    Combat()->CombatEndedEvent.AddLambda([&] { Events.push_back("native ended"); });
    UInventorySubsystem* Inventory = GameInstance()->GetSubsystem<UInventorySubsystem>();
    ASSERT_NE(Inventory, nullptr);
    UPlayerStatSystem* Stats = World()->GetSubsystem<UPlayerStatSystem>();
    ASSERT_NE(Stats, nullptr);
    // Both counters start above 0, so the zeros checked after combat ends show a real reset.
    Stats->PlayerDealtDamage = 10.0f;
    Stats->FollowersDealtDamage = 5.0f;

    Quests()->GetFactsDB()->FactSetInt(TAG_System_ForceCombatMode, 1);
    // Taken as a copy, because the end of combat invalidates the subsystem's handle and the Id is
    // needed again for the second start.
    const FEquipmentLockHandle First = Combat()->CombatEquipmentLock;
    EXPECT_EQ(First.Type, EEquipmentLockType::Combat);
    EXPECT_THAT(Inventory->GetEquipmentLocks(), testing::ElementsAre(EEquipmentLockType::Combat));
    Quests()->GetFactsDB()->FactSetInt(TAG_System_ForceCombatMode, 0);
    EXPECT_TRUE(Inventory->GetEquipmentLocks().empty());
    EXPECT_FALSE(Combat()->CombatEquipmentLock.IsValid());
    EXPECT_EQ(Stats->PlayerDealtDamage, 0.0f);
    EXPECT_EQ(Stats->FollowersDealtDamage, 0.0f);
    Quests()->GetFactsDB()->FactSetInt(TAG_System_ForceCombatMode, 1);
    // Each start takes a new lock instead of reviving the released one, so the Id moves on by one.
    EXPECT_EQ(Combat()->CombatEquipmentLock.Id, First.Id + 1);
    EXPECT_THAT(Events, testing::ElementsAre("native started", "native ended", "native started"));
}

TEST_F(CombatStateTest, CombatStartNamesTheFirstEnemyAndBossOnlyWithListeners)
{
    UCommunityNPCDefinitionBase* Boss = NewObject<UCommunityNPCDefinitionBase>(World());
    Boss->bIsBoss = true;
    // Spawned outside the aggressive set, so that its definition and faction are in place before
    // it joins and combat can start.
    const FCombatTestNpc BossNpc = SpawnNpc(FVector(1000, 0, 0), false);
    BossNpc.Stub->Definition = Boss;
    BossNpc.Stub->Faction = TAG_OstraAI_Weapon_Sword;
    BossNpc.Combat->AggresiveTowards = Player;
    BossNpc.Combat->SetAttitude(ECharacterAttitude::Aggressive);
    Combat()->OnNPCAttitudeChanged(BossNpc.Combat);
    // The path comes after joining, because an NPC entering the aggressive set can have its cached
    // path cleared, as the relay test below shows for attackers.
    GivePath(BossNpc, true);
    auto* Listener = NewObject<UCombatTestListener>(World());
    // Bound before the update, since the definitions are handed out at the moment combat starts.
    Combat()->OnCombatStartedWithDefinition.Add(decltype(Combat()->OnCombatStartedWithDefinition)::FDelegate::Create(
        Listener, "OnStarted", &UCombatTestListener::OnStarted));
    Combat()->UpdateCombatState();
    ASSERT_TRUE(Combat()->GetIsInCombat());
    EXPECT_EQ(Listener->Starts, 1);
    // The one enemy present is a boss, so it fills the boss slot and the ordinary enemy stays
    // null.
    EXPECT_EQ(Listener->StartedEnemy, nullptr);
    EXPECT_EQ(Listener->StartedBoss, Boss);
    EXPECT_EQ(Listener->StartedBossFaction, FGameplayTag(TAG_OstraAI_Weapon_Sword));
    EXPECT_EQ(Combat()->GetCurrentBossNPC(), BossNpc.Combat);
}

TEST_F(CombatStateTest, TheSaveBlockerDescribesAttackersAndCombat)
{
    EXPECT_FALSE(Combat()->IsBlockingSave());
    EXPECT_EQ(Combat()->GetSaveBlockDescription(), "");
    const FCombatTestNpc Npc = SpawnNpc(FVector(5000, 0, 0));
    // The NPC is far away and has no path, so the player is not in combat, yet its place in the
    // aggressive set is enough to block saving.
    EXPECT_TRUE(Combat()->IsBlockingSave());
    EXPECT_EQ(Combat()->GetSaveBlockDescription(), "Attacker count: 1");
    Quests()->GetFactsDB()->FactSetInt(TAG_System_ForceCombatMode, 1);
    EXPECT_EQ(Combat()->GetSaveBlockDescription(), "Attacker count: 1\nPlayer in combat");
    EXPECT_TRUE(Combat()->IsBlockingTimeSkip());
    // Hostile is not Aggressive: the NPC drops out of the attacker count, and what remains comes
    // from the forcing fact.
    Npc.Combat->SetAttitude(ECharacterAttitude::Hostile);
    Combat()->OnNPCAttitudeChanged(Npc.Combat);
    EXPECT_EQ(Combat()->GetSaveBlockDescription(), "Player in combat");
}

TEST_F(CombatStateTest, AStrayIdleDoesNotBlockCombatAgainstThePlayer)
{
    const ELoadingScreenState Sequence[] = {ELoadingScreenState::Idle, ELoadingScreenState::Requested, ELoadingScreenState::Loading,
                                            ELoadingScreenState::Idle, ELoadingScreenState::Idle};
    // Requested and Loading together must place one block, since a single Idle lifts it. The Idle
    // at the start and the second one at the end have nothing to lift and must leave the AI's
    // answer and the subsystem's flag false.
    const bool Blocked[] = {false, true, true, false, false};
    for (size_t Step = 0; Step < std::size(Sequence); ++Step)
    {
        Combat()->OnLoadingScreenStateChanged(Sequence[Step]);
        EXPECT_EQ(AI()->IsCombatAgainstPlayerBlocked(), Blocked[Step]) << Step;
        EXPECT_EQ(Combat()->bLoadingScreenBlockActive, Blocked[Step]) << Step;
    }
}

TEST_F(CombatStateTest, TheAIsDeathsAndAttackersAreRelayedToCombatComponents)
{
    const FCombatTestNpc Victim = SpawnNpc(FVector(1000, 0, 0), false);
    auto* Listener = NewObject<UCombatTestListener>(World());
    using FDeath = decltype(Combat()->OnCharacterDied)::FDelegate;
    // One handler serves both events, so the order of the recorded pairs shows which event came
    // first; the missing killer marks the pre-death.
    Combat()->OnCharacterPreDeath.Add(FDeath::Create(Listener, "OnDeath", &UCombatTestListener::OnDeath));
    Combat()->OnCharacterDied.Add(FDeath::Create(Listener, "OnDeath", &UCombatTestListener::OnDeath));
    AI()->GetCombatController()->OnCharacterPreDeathDelegate.Broadcast(Victim.Stub, nullptr);
    AI()->GetCombatController()->OnCharacterDiedDelegate.Broadcast(Victim.Stub, Victim.Stub);
    const std::pair<UCombatComponentBase*, UCombatComponentBase*> NoKiller(Victim.Combat, nullptr), Self(Victim.Combat, Victim.Combat);
    EXPECT_THAT(Listener->Deaths, testing::ElementsAre(NoKiller, Self));

    // An attacker joins the aggressive set with a fresh path cache; one without an NPC component is ignored.
    Victim.Board->Combat.bHasCombatPathForBram = true;
    AI()->GetAggressionController()->OnAttackerAdded.Broadcast(Victim.Stub, PlayerStub);
    EXPECT_EQ(Combat()->GetAggressiveNpcCount(), 1);
    EXPECT_FALSE(Victim.Board->Combat.bHasCombatPathForBram);
    // World time starts at 0, so a next check at -2 is already due.
    EXPECT_EQ(Victim.Board->Combat.NextPathCheckTime, -2.0);
    AI()->GetAggressionController()->OnAttackerAdded.Broadcast(PlayerStub, Victim.Stub);
    EXPECT_EQ(Combat()->GetAggressiveNpcCount(), 1);
    AI()->GetAggressionController()->OnAttackerRemoved.Broadcast(Victim.Stub, PlayerStub);
    EXPECT_EQ(Combat()->GetAggressiveNpcCount(), 0);
}

TEST_F(CombatStateTest, CombatIsOnForTheHUDAsSoonAsAnEngagedAttackerRegisters)
{
    const FCombatTestNpc Attacker = SpawnNpc(FVector(1000, 0, 0), false);
    ASSERT_FALSE(Combat()->GetIsInCombat());
    // This flag is the NPC's own engagement and separate from the player's in-combat flag.
    // IsCombatOn wants a registered attacker that is also engaged, and it reads both live, so no
    // update is needed between the steps.
    Attacker.Board->Combat.bInCombat = false;
    AI()->GetAggressionController()->OnAttackerAdded.Broadcast(Attacker.Stub, PlayerStub);
    EXPECT_FALSE(Combat()->IsCombatOn()) << "registered but not engaged";

    // The attacker engaged: the HUD hears combat before the in-combat flag follows on a later tick.
    Attacker.Board->Combat.bInCombat = true;
    EXPECT_TRUE(Combat()->IsCombatOn());
    EXPECT_FALSE(Combat()->GetIsInCombat());

    AI()->GetAggressionController()->OnAttackerRemoved.Broadcast(Attacker.Stub, PlayerStub);
    EXPECT_FALSE(Combat()->IsCombatOn()) << "an attacker that left counts no more";
}

TEST_F(CombatWorldTest, EachDifficultySettingRaisesOneEventWithItsRow)
{
    UDifficultyConfig* Config = NewObject<UDifficultyConfig>(World());
    // Indexing creates the row, so the combat table has Nightmare and Normal, while the action
    // table has Story alone. The fallbacks below depend on these gaps.
    Config->RPGDifficulties[EOstraGameDifficulty::Nightmare].HealthMultiplier = 3.0f;
    Config->RPGDifficulties[EOstraGameDifficulty::Normal].HealthMultiplier = 2.0f;
    Config->ActionDifficulties[EOstraGameDifficulty::Story].AttackAnimationSpeedMultiplier = 0.5f;
    Combat()->DifficultyConfig = Config;
    std::vector<float> Rpg, Action;
    Combat()->OnRPGDifficultyChanged.AddLambda([&](const FVantrelRPGDifficulty& Row) { Rpg.push_back(Row.HealthMultiplier); });
    Combat()->OnActionDifficultyChanged.AddLambda([&](const FVantrelActionDifficulty& Row) { Action.push_back(Row.AttackAnimationSpeedMultiplier); });
    // The setting's number is the difficulty's enum value: 4 picks Nightmare with 3.0, and 0 on
    // the next line picks Story with 0.5.
    Combat()->OnSettingChanged(EOstraSetting::Game_Difficulty_Combat, 4.0f, EOstraSettingChangeMode::Regular);
    Combat()->OnSettingChanged(EOstraSetting::Game_Difficulty_CombatAction, 0.0f, EOstraSettingChangeMode::Regular);
    // A level without a row takes the Normal row, else a default row.
    Combat()->OnSettingChanged(EOstraSetting::Game_Difficulty_Combat, 1.0f, EOstraSettingChangeMode::Regular);
    // The action table has neither a row for 3 nor one for Normal, so a default row with a
    // multiplier of 1.0 is raised. The combat level 1 above had Normal's 2.0 to fall back on.
    Combat()->OnSettingChanged(EOstraSetting::Game_Difficulty_CombatAction, 3.0f, EOstraSettingChangeMode::Regular);
    // A setting unrelated to difficulty must raise neither event, which is why both lists end with
    // two entries.
    Combat()->OnSettingChanged(EOstraSetting::Game_Interface_ExplorationCameraDistance, 4.0f, EOstraSettingChangeMode::Regular);
    EXPECT_THAT(Rpg, testing::ElementsAre(3.0f, 2.0f));
    EXPECT_THAT(Action, testing::ElementsAre(0.5f, 1.0f));
    // The getter follows the latest change, so it gives the Normal row and no longer Nightmare's
    // 3.0.
    EXPECT_EQ(Combat()->GetRPGDifficultySettings().HealthMultiplier, 2.0f);
}
} // namespace

namespace
{
// A native subclass that is in memory once registered, so a soft class pointer to it resolves
// without loading an asset.
class ADroppedWeaponTestKind : public ADroppedWeaponBase
{
    QS_CLASS(ADroppedWeaponTestKind, ADroppedWeaponBase)
};

TEST_F(CombatWorldTest, TheDroppedWeaponClassIsResolvedNeverLoadedAndOnlyOfItsKind)
{
    UVantrelCombatSettings* Settings = ChangeDefaults<UVantrelCombatSettings>();
    EXPECT_EQ(Combat()->GetLoadedDroppedWeaponClass().Get(), nullptr);
    // The path is well formed but its class is not in memory. The answer has to stay null, since
    // the getter resolves and does not load.
    Settings->DroppedWeapon = TSoftClassPtr<ADroppedWeaponBase>(FSoftObjectPath("/Game/Combat/BP_NotLoaded.BP_NotLoaded_C"));
    EXPECT_EQ(Combat()->GetLoadedDroppedWeaponClass().Get(), nullptr);
    Settings->DroppedWeapon = TSoftClassPtr<ADroppedWeaponBase>(ADroppedWeaponTestKind::StaticClass());
    EXPECT_EQ(Combat()->GetLoadedDroppedWeaponClass().Get(), ADroppedWeaponTestKind::StaticClass());
}

TEST_F(CombatWorldTest, TheForcingFactIsObservedOnceTheQuestSystemIsReady)
{
    // A world made while the quests are not running binds its observer when they start.
    Quests()->bRunning = false;
    ReloadMap();
    EXPECT_EQ(ForceCombatObservers(), 0);
    Quests()->BecomeReady();
    EXPECT_EQ(ForceCombatObservers(), 1);
    // The value 2 forces combat just as 1 does: what counts is that the fact is not 0.
    Quests()->GetFactsDB()->FactSetInt(TAG_System_ForceCombatMode, 2);
    EXPECT_TRUE(Combat()->GetIsInCombat());
    // The world's end removes its observer.
    ReloadMap();
    // The quests are running by now, so the new world binds its observer during the reload. An
    // observer left over from the old world would make the count 2.
    EXPECT_EQ(ForceCombatObservers(), 1);
}
} // namespace

QS_IMPLEMENT_CLASS(ADroppedWeaponTestKind, "VantrelCombatTests")
