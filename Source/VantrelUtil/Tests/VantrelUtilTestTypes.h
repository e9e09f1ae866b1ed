#pragma once
// Doubles of the services and characters the shared utilities call on, and the fixture that boots the engine on
// this folder's content.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Cinematic/CinematicCharacter.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Definitions/PawnDefinitionBase.h"
#include "EngineTestFixture.h"
#include "Framework/GameModeBase.h"
#include "Framework/Pawn.h"
#include "QuestActorObserver.h"
#include "QuestComponent.h"
#include "QuestSystemDouble.h"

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

// A cinematic character that records what it is asked to store and restore.
class AUtilTestCinematicCharacter : public ACinematicCharacter
{
    QS_CLASS(AUtilTestCinematicCharacter, ACinematicCharacter)
public:
    AUtilTestCinematicCharacter();
    void StoreCharacterStates(const FCinematicModeStateOverrides& Overrides) override;
    void RestoreCharacterStates() override { ++Restores; }
    UQuestComponent* Quest = nullptr;
    int32 Stores = 0;
    int32 Restores = 0;
    size_t LastAdditionalStates = 0;
};

class UUtilTestPawnDefinition : public UPawnDefinitionBase
{
    QS_CLASS(UUtilTestPawnDefinition, UPawnDefinitionBase)
};

// A spawnable template: an actor with quest tags that names its NPC definition.
class AUtilTestTemplateActor : public AActor, public IDefinedNPCInterface
{
    QS_CLASS(AUtilTestTemplateActor, AActor)
public:
    AUtilTestTemplateActor();
    void SetDefinitionClass(UClass* InDefinition) override { Definition = InDefinition; }
    UClass* GetDefinitionClass() const override { return Definition; }
    UQuestComponent* Quest = nullptr;
    UClass* Definition = nullptr;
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
