#pragma once
// A spawner of one kind of NPC at one place on demand, without an authored population area.
//
// Start generates a one-row community table (one Crowd_NoSave NPC of the pawn definition), registers the spawner as
// its data source, places one dynamic spawn point per NPC at the location facing the yaw and spawns through its
// activator; while started, the population's spawn events of its stubs reach the first callback with the pawn and
// their stub notifications the second. Stop despawns, removes the community and the points. The formations also use
// the spawn request through the population, which binds stubs to the spawner. Game thread only.
#include "Actors/CommunityObject.h"
#include "CommunityDataSource.h"
#include "Core/Delegate.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "PopulationSpawnTypes.h"
#include "PopulationTypes.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>
#include <map>
#include <vector>

class ADynamicSpawnPoint;
struct FCommunityRow;
class APawn;
class UActorStub;
class UCommunityNPCDefinitionBase;
class UCommunity_PopulationArea;
class UDataTable;
class UWorld;

// The spawner's one entry: who is spawned and how it is set up.
struct FPopulationSimpleSpawnerEntry
{
    TSoftClassPtr<UCommunityNPCDefinitionBase> NPCDefinitionClass;
    TSoftClassPtr<UObject> AIDefinitionClass;
    FGameplayTag QuestTag;
    EHostileOverride OverrideIsEnemy = EHostileOverride::Default;
    FSpawnLevelSettings SpawnLevelSettings;
    FGameplayTag AIFaction;
    TSubclassOf<UObject> ReactionConfig;
};

class APopulationSimpleSpawner : public ACommunityObject, public ICommunityDataSource
{
    QS_CLASS(APopulationSimpleSpawner, ACommunityObject)
public:
    // (the spawned pawn, its stub) and (the stub the population told of).
    using FOnStubSpawned = std::function<void(APawn*, UActorStub*)>;
    using FOnStubNotified = std::function<void(UActorStub*)>;

    UDataTable* GeneratedDataTable = nullptr;
    UCommunity_PopulationArea* SpawnActivator = nullptr;
    UCommunity_PopulationArea* DespawnActivator = nullptr;
    std::vector<ADynamicSpawnPoint*> DynamicSpawnPoints;
    // The pawns spawned for the spawner's stubs, by stub id.
    std::map<uint32, TWeakObjectPtr<APawn>> SpawnedPawns;
    bool bStarted = false;
    // The spawner's community id as a data source; 0 while it has none.
    uint32 CommunityHandle = 0;
    FVector SpawnLocation;
    // Degrees.
    float SpawnYaw = 0.0f;
    std::vector<FName> RowNames;

    // Spawns one NPC of the pawn definition (with the AI definition, when it is one) at the location facing the yaw;
    // false, with nothing spawned, when no community could be registered. A started spawner stops first.
    bool Start(const TSoftClassPtr<UObject>& PawnDefinitionClass, const TSoftClassPtr<UObject>& AIDefinitionClass, const FVector& Location, float Yaw,
               FOnStubSpawned OnSpawned, FOnStubNotified OnNotified);
    // Nothing on a stopped spawner.
    void Stop();
    void EndPlay(EEndPlayReason Reason) override;
    ECommunityObjectType GetCommunityObjectType() const override { return ECommunityObjectType::Invalid; }

    // The community system's view of the spawner: its table; its row's stubs look for the row's dynamic spawn point.
    UObject* GetDataSourceObject() const override { return const_cast<APopulationSimpleSpawner*>(this); }
    const UDataTable* GetCommunityTable() const override { return GeneratedDataTable; }
    FCommunitySourceRowData GetRowData(int32 VisitedIndex) const override;

    // The population's notifications while started.
    void OnSpawnEvent(ESpawnEventType Type, uint32 StubId);
    void OnStubNotified(uint32 StubId);

    // The configured entry.
    FPopulationSimpleSpawnerEntry Entry;
    // Stub ids bound to this spawner, in the order bound.
    std::vector<uint32> SpawnedStubIds;

    // Starts the spawner on its configured entry at the transform (the entry's faction, level settings and reactions
    // on the row; no callbacks: the population reports the bound stubs): false as Start; the stubs it made.
    bool StartEntry(const FTransform& Transform, std::vector<UActorStub*>& OutStubs);

    // Asks the world's population to spawn the entry at the transform: the request's id (0: nothing was requested)
    // and the stubs it produced.
    uint32 RequestSpawn(const FTransform& Transform, std::vector<UActorStub*>& OutStubs);
    // The population tells this spawner of the stub's pawn from now on.
    void BindStub(UActorStub& Stub);
    // Releases every bound stub and its pawn through the population.
    void DespawnStubs();
    // The spawner of the world that bound the stub; null for none.
    static APopulationSimpleSpawner* FindSpawnerOfStub(const UWorld& World, uint32 StubId);

    // The population's answers for a bound stub (game thread); the formation spawner hands them on.
    virtual void OnStubPawnSpawned(UActorStub& Stub, APawn& Pawn) {}
    virtual void OnStubSpawnFailed(UActorStub& Stub) {}

private:
    // Start's steps on a made row; the ids of the stubs the activation created.
    bool StartRow(FCommunityRow Row, const FVector& Location, float Yaw, FOnStubSpawned InOnSpawned, FOnStubNotified InOnNotified,
                  std::vector<uint32>& OutCreated);
    // The member of the spawner's entries with the id; null for none.
    UActorStub* FindMember(uint32 StubId) const;

    FOnStubSpawned OnSpawned;
    FOnStubNotified OnNotified;
    FDelegateHandle SpawnEventHandle;
    FDelegateHandle StubNotifiedHandle;
};
