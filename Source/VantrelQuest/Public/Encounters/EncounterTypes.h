#pragma once
// An encounter: a small piece of open-world content made of a placed encounter actor, the actors its child components
// spawn, and the quest sketch that runs it. Its data asset is a primary asset of type "QS_EncounterAsset" named after
// its tag (the project's asset-manager settings list the type).
#include "Content/DataAsset.h"
#include "Framework/Actor.h"
#include "Framework/ChildActorComponent.h"
#include "Object/SoftObjectPtr.h"
#include "QuestOwnerInfo.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UQuestSketch;

// The primary asset type of encounter data.
inline constexpr const char* EncounterAssetType = "QS_EncounterAsset";

class UEncounterData : public UPrimaryDataAsset
{
    QS_CLASS(UEncounterData, UPrimaryDataAsset)
public:
    // ("QS_EncounterAsset", the tag's name).
    FPrimaryAssetId GetPrimaryAssetId() const override;

    // The encounter's identity.
    FGameplayTag Tag;
    // The sketch that runs the encounter.
    TSoftClassPtr<UQuestSketch> EncounterSketch;
};

// An actor its encounter spawns. In a game world it registers without a child actor, which exists only between the
// encounter's activation and its deactivation; elsewhere (the editor) it shows its child actor as usual.
class UEncounterChildComponent : public UChildActorComponent
{
    QS_CLASS(UEncounterChildComponent, UChildActorComponent)
public:
    // Spawns the child-actor class at the component, attached to it; the spawned actor is kept in SpawnedActor.
    void Spawn();
    // Destroys the spawned actor unless it is already being destroyed.
    void Destroy();

    AActor* GetSpawnedActor() const { return SpawnedActor.Get(); }

    TWeakObjectPtr<AActor> SpawnedActor;

protected:
    void OnRegister() override;
};

// The placed host of an encounter.
class AEncounterActor : public AActor
{
    QS_CLASS(AEncounterActor, AActor)
public:
    void PostInitializeComponents() override;
    // Designer-overridable; by default spawn (activate) or destroy (deactivate) every registered child's actor.
    virtual void ActivateEncounter();
    virtual void DeactivateEncounter();

    FGameplayTag EncounterTag;
    // Every encounter child component of the actor, in component order (transient).
    std::vector<UEncounterChildComponent*> RegisteredChildComponents;
};

// The owner record the encounter service hands to the sketch it starts.
class UEncounterQuestOwnerInfo : public UQuestOwnerInfo
{
    QS_CLASS(UEncounterQuestOwnerInfo, UQuestOwnerInfo)
public:
    FGameplayTag EncounterTag;
};
