#pragma once
// A game world with the AI and quest services as doubles, a player pawn with the character attributes, and NPCs
// whose combat components, agents and boards the tests set up.
#include "AIDoubles.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "CombatDoubles.h"
#include "NPCCombatComponent.h"
#include "EngineTestFixture.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "QuestSystemDouble.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelWorldTags.h"

class ACombatTestPawn : public APawn, public IAbilitySystemInterface
{
    QS_CLASS(ACombatTestPawn, APawn)
public:
    ACombatTestPawn();
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

class UAnimMontage;
class UCommunityNPCDefinitionBase;

// Records what the service's script events tell.
class UCombatTestListener : public UObject
{
    QS_CLASS(UCombatTestListener, UObject)
public:
    void OnStarted(const UCommunityNPCDefinitionBase* Enemy, FGameplayTag EnemyFaction, const UCommunityNPCDefinitionBase* Boss, FGameplayTag BossFaction)
    {
        StartedEnemy = Enemy;
        StartedBoss = Boss;
        StartedBossFaction = BossFaction;
        ++Starts;
    }
    void OnDeath(UCombatComponentBase* Victim, UCombatComponentBase* Killer) { Deaths.emplace_back(Victim, Killer); }

    const UCommunityNPCDefinitionBase* StartedEnemy = nullptr;
    const UCommunityNPCDefinitionBase* StartedBoss = nullptr;
    FGameplayTag StartedBossFaction;
    int32 Starts = 0;
    std::vector<std::pair<UCombatComponentBase*, UCombatComponentBase*>> Deaths;
};

// A fighter of one of the NPC's classes that keeps the base's rules where the NPC has its own (state gates, defence,
// the attack's end on the way back to Idle), for the tests of the base's behaviour.
template <typename TCombat>
class TBaseRulesCombat : public TCombat
{
public:
    bool CanPerformAttack(bool bEarlyTest = false) const override { return UCombatComponentBase::CanPerformAttack(bEarlyTest); }
    bool CanEnterState(ECombatState State) const override { return UCombatComponentBase::CanEnterState(State); }
    bool CanDefend() const override { return UCombatComponentBase::CanDefend(); }
    void OnStateLeft(ECombatState PreviousState) override { UCombatComponentBase::OnStateLeft(PreviousState); }
};

struct FCombatTestNpc
{
    ACombatTestPawn* Pawn = nullptr;
    UTestNPCCombat* Combat = nullptr;
    UTestAIStub* Stub = nullptr;
    UTestAIBoard* Board = nullptr;
};

class CombatWorldTest : public FEngineTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Doubles a fixture adds to the AI, quest and vibration ones, and the services they stand for.
    virtual std::vector<const UClass*> ExtraServiceDoubles() const { return {}; }
    virtual std::vector<const UClass*> ExtraReplacedServices() const { return {}; }

    UCombatSubsystem* Combat() const { return World()->GetSubsystem<UCombatSubsystem>(); }
    UTestAISubsystem* AI() const { return World()->GetSubsystem<UTestAISubsystem>(); }
    UTestQuestSystem* Quests() const { return GameInstance()->GetSubsystem<UTestQuestSystem>(); }
    // The live observers of the force-combat fact.
    int32 ForceCombatObservers() const
    {
        const auto& Observers = Quests()->GetFactsDB()->GetFactsDelegates();
        const auto Found = Observers.find(TAG_System_ForceCombatMode.GetTag());
        return Found == Observers.end() ? 0 : int32(Found->second.GetBindings().size());
    }
    // An NPC at the offset from the player, with its agent and board; aggressive when asked (through the attitude).
    FCombatTestNpc SpawnNpc(const FVector& Offset, bool bAggressive = true);
    void Frame(float DeltaSeconds = 1.0f / 60.0f);
    // A 2 s montage of one section with an AttackHit window for each (start, end) in seconds.
    UAnimMontage* MakeHitWindowMontage(const std::vector<std::pair<float, float>>& Windows) const;

    ACombatTestPawn* Player = nullptr;
    UTestAIStub* PlayerStub = nullptr;
    UTestAIBoard* PlayerBoard = nullptr;
};
