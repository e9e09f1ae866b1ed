#pragma once
// Doubles of the services and characters the shared utilities call on, and the fixture that boots the engine on
// this folder's content.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "EngineTestFixture.h"
#include "Framework/GameModeBase.h"
#include "Framework/Pawn.h"
#include "VantrelBlueprintFunctionLibrary.h"

#include <map>

// The player's pawn: answers its ability system through the interface.
class AUtilTestPawn : public APawn, public IAbilitySystemInterface
{
    QS_CLASS(AUtilTestPawn, APawn)
public:
    AUtilTestPawn();
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

class AUtilTestGameMode : public AGameModeBase
{
    QS_CLASS(AUtilTestGameMode, AGameModeBase)
public:
    AUtilTestGameMode();
};

// A speaker of a sequence: counts what it is asked to store and restore.
class AUtilTestSpeaker : public AActor
{
    QS_CLASS(AUtilTestSpeaker, AActor)
public:
    int32 Stores = 0;
    int32 Restores = 0;
    const FCinematicModeStateOverrides* LastOverrides = nullptr;
};

// A spawnable template: its quest tags and the NPC definition it names.
class AUtilTestTemplateActor : public AActor
{
    QS_CLASS(AUtilTestTemplateActor, AActor)
public:
    FGameplayTagContainer QuestTags;
    UClass* Definition = nullptr;
};

// Answers for the quest system, NPC definitions and cinematic characters from what tests register by hand.
class FUtilTestSequenceActorSource final : public IQSSequenceActorSource
{
public:
    bool HasQuestSystem(UGameInstance&) const override { return bHasQuestSystem; }
    void AppendTaggedActors(UGameInstance&, const FGameplayTag& Tag, std::vector<AActor*>& OutOwners) const override;
    bool CarriesQuestTagExact(const AActor& Actor, const FGameplayTag& Tag) const override;
    UClass* GetPawnDefinition(const AActor& Actor) const override;
    void StoreCharacterStates(AActor& Actor, const FCinematicModeStateOverrides& Overrides) const override;
    void RestoreCharacterStates(AActor& Actor) const override;

    bool bHasQuestSystem = true;
    // The owners of the quest components registered under each tag, in registration order.
    std::map<FGameplayTag, std::vector<AActor*>> Registered;
};

// Boots the engine on the test content of this folder; the player's pawn is an AUtilTestPawn.
class FUtilEngineTest : public FEngineTest
{
protected:
    FString GetMapUrl() const override { return "/Game/Maps/Empty?game=UtilTestGameMode"; }
    void SetUp() override;
    void TearDown() override;
    // After this folder's content is made the content root, before the engine starts.
    virtual void BeforeEngineStart() {}

    AUtilTestPawn* PlayerPawn() const;
    UAbilitySystemComponent& PlayerAbilities() const { return *PlayerPawn()->AbilitySystem; }
};
