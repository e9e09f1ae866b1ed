#pragma once
// A community object: an actor placed in a level (or made by a population area) that gives NPCs somewhere to be.
// It registers with the world's community system in BeginPlay and leaves in EndPlay. Game thread only.
#include "CommunityTypes.h"
#include "Framework/Actor.h"
#include "Tags/GameplayTagContainer.h"

class UActorStubSystemInterface;
class UCommunitySystemInterface;
class UPopulationSystemInterface;

class ACommunityObject : public AActor
{
    QS_CLASS(ACommunityObject, AActor)
public:
    // The community tags the object is registered under.
    FGameplayTagContainer CommunityTags;
    // The world's services, taken in BeginPlay and cleared in EndPlay.
    UCommunitySystemInterface* CommunitySystem = nullptr;
    UPopulationSystemInterface* PopulationSystem = nullptr;
    UActorStubSystemInterface* StubSystem = nullptr;
    // The state its users leave the object in: 2 once a stub released it with a mark. Not saved.
    uint8 UseState = 0;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    virtual ECommunityObjectType GetCommunityObjectType() const = 0;
    // The name and tags, for debug output.
    virtual FString GetDebugText() const;
    // The tags the registries use.
    virtual const FGameplayTagContainer& GetCommunityTags() const { return CommunityTags; }
    // Whether the situation may not interrupt the stub using the object; false here.
    virtual bool IsSituationBlocked(const FGameplayTag& Situation, uint32 StubId) const { return false; }
    // The second part of the registry key; 0 here.
    virtual uint32 GetAreaKey() const { return 0; }
};

// A point that a population area may own: its hash also registers it as one of that area's dynamic points.
class ACommunityBasePoint : public ACommunityObject
{
    QS_CLASS(ACommunityBasePoint, ACommunityObject)
public:
    // Set by the owning population area; 0 for none.
    uint32 PopulationAreaHash = 0;
    uint32 GetAreaKey() const override { return PopulationAreaHash; }
};
