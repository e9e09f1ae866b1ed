#pragma once
// A game world with the AI and quest services as doubles, a player pawn with the character attributes, and NPCs
// whose combat components, agents and boards the tests set up.
#include "AIDoubles.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "CombatDoubles.h"
#include "EngineTestFixture.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "QuestSystemDouble.h"
#include "Subsystems/CombatSubsystem.h"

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

    UCombatSubsystem* Combat() const { return World()->GetSubsystem<UCombatSubsystem>(); }
    UTestAISubsystem* AI() const { return World()->GetSubsystem<UTestAISubsystem>(); }
    UTestQuestSystem* Quests() const { return GameInstance()->GetSubsystem<UTestQuestSystem>(); }
    // An NPC at the offset from the player, with its agent and board; aggressive when asked (through the attitude).
    FCombatTestNpc SpawnNpc(const FVector& Offset, bool bAggressive = true);
    void Frame(float DeltaSeconds = 1.0f / 60.0f);
    // A 2 s montage of one section with an AttackHit window for each (start, end) in seconds.
    UAnimMontage* MakeHitWindowMontage(const std::vector<std::pair<float, float>>& Windows) const;

    ACombatTestPawn* Player = nullptr;
    UTestAIStub* PlayerStub = nullptr;
    UTestAIBoard* PlayerBoard = nullptr;
};
