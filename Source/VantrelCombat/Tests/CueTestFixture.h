#pragma once
// A game world for the cue notifies: creature characters with an ability system and a combat component that
// records the custom hits it reacts to, the focus abilities service (or a world without it), and the world's
// effect spawn records.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/AttributeSet.h"
#include "Creatures/CreatureInterface.h"
#include "EngineTestFixture.h"
#include "Framework/Character.h"
#include "Framework/NiagaraComponent.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "NPCCombatComponent.h"

#include <vector>

class UFocusAbilitiesSubsystem;

// One attribute for the attribute-driven effect parameter.
class UCueTestAttributeSet : public UAttributeSet
{
    QS_CLASS(UCueTestAttributeSet, UAttributeSet)
public:
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UCueTestAttributeSet, Essence)
    FGameplayAttributeData Essence = 50.0f;
};

// Records each custom hit as "<tags> caster <name or none> dir <n> blockable <0/1> parry <window>".
class UCueTestCombat : public UNPCCombatComponent
{
    QS_CLASS(UCueTestCombat, UNPCCombatComponent)
public:
    EDefenseType ReactToCustomHit(FGameplayTagContainer Tags, AActor* Caster, EWeaponSwingDirection InHitDirection, bool bIsBlockable, float ParryWindow) override;
    float GetDodgeBloodCost() const override { return DodgeBloodCost; }
    std::vector<FString> Reactions;
    float DodgeBloodCost = 0.0f;
};

class ACueTestCharacter : public ACharacter, public IAbilitySystemInterface, public ICreatureInterface, public ICombatComponentGetterInterface
{
    QS_CLASS(ACueTestCharacter, ACharacter)
public:
    ACueTestCharacter();
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    FName GetCreatureType() const override { return CreatureType; }
    UCombatComponentBase* GetCombatComponent() const override { return Combat; }

    UAbilitySystemComponent* AbilitySystem = nullptr;
    UCueTestCombat* Combat = nullptr;
    FName CreatureType;
};

// An actor with a root and an ability system but no creature interface.
class ACueTestProp : public AActor, public IAbilitySystemInterface
{
    QS_CLASS(ACueTestProp, AActor)
public:
    ACueTestProp();
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

class CueWorldTest : public FEngineTest
{
protected:
    // False: the world runs without the focus abilities service.
    virtual bool WithFocusService() const { return true; }
    void SetUp() override;
    void TearDown() override;

    ACueTestCharacter* SpawnCreature(FName CreatureType, const FVector& Location = FVector());
    UFocusAbilitiesSubsystem* Focus() const;
    void Frame(float DeltaSeconds = 1.0f / 60.0f) { Engine()->Tick(DeltaSeconds); }
    std::vector<const FNiagaraSpawnRecord*> Spawns() const { return UNiagaraFunctionLibrary::GetSpawnRecords(World()); }
    // The spawn records of one system.
    std::vector<const FNiagaraSpawnRecord*> SpawnsOf(const UNiagaraSystem* System) const;
    static std::vector<FString> Describe(const std::vector<FNiagaraParameterSet>& Sets);
};
