#pragma once
// A placed box volume that says which NPCs live in a place: its entries (who, how many, in which role, with which
// routine), the conditions for being active and the guard area its NPCs keep to.
//
//   stopped --(player's capsule in the outer box, every start condition holds, activation allowed, no save being
//              restored: else at the load's end)--> started
//   started --(an entry places its points on the navigation mesh, which does not cover the area yet)--> waiting
//   waiting --(a retry every NavigationWaitPeriod finds the mesh covering the area)--> ready
//   started / waiting / ready --(player out of the outer box for 10 s, a condition fails, end of play)--> stopped
//
// Starting turns the entries into a generated community table (one row per entry), registers the area as that
// table's data source (CommunityHandle), places the dynamic spawn and action points and spawns through
// SpawnActivator; stopping despawns through DespawnActivator. An area whose entries are all unsaved roles releases
// its community at every stop; any other keeps it and packs its stubs' ids into its community record, so that they
// come back under the same ids at the next start, also after a save and a load. Game thread only.
#include "Actors/CommunityObject.h"
#include "CommunityDataSource.h"
#include "CommunityRow.h"
#include "CommunityTypes.h"
#include "Extensions/PopulationExtensionComponent_SpawnLocationProvider.h"
#include "Framework/TimerManager.h"
#include "GuardAreaInterface.h"
#include "Object/InstancedStruct.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "PopulationTypes.h"

#include <array>
#include <map>
#include <vector>

class AActionPoint;
class ADynamicActionPoint;
class ADynamicSpawnPoint;
class AGuardArea;
class APawn;
class APopulationArea;
class UAnimMontage;
class UBoxComponent;
class UCommunity_PopulationArea;
class UCurveFloat;
class UDataTable;
class UPawnDefinitionBase;
class UPersistencyComponent;
class UPopulationAreaConditionType;
class UPopulationExtension;
class UPopulationExtensionExecutionContext;
class UPrimitiveComponent;
class USaveSystemInterface;
class USceneComponent;
struct FHitResult;

// When an entry's NPCs are out: both, only by day (8:00 to 20:00), only by night (20:00 to 8:00).
QS_ENUM(EPopulationDayPhaseActivity, uint8, BothDayAndNight = 0, OnlyDay = 1, OnlyNight = 2)
// How an entry's NPCs find their places: dynamic points at random in the inner box, placed points of a tag, the
// area's attached points (in order: a route), placed way points of a tag, the crowd, or an extension.
QS_ENUM(EPopulationAreaEntryBehavior, uint8, RandomPoints = 0, ActionPointsByTag = 1, AttachedSpawnAndActionPoints = 2,
        AttachedSpawnAndActionPointsInOrder = 3, WayPointsByTag = 4, Crowd = 5, Extension = 6)
// Which of the area's dynamic points a random location keeps its distance from.
QS_ENUM(EKeepDistanceToPoints, uint8, NoDistance = 0, DistanceToSpawnpoints = 1, DistanceToActionpoints = 2)
// The player coming to be inside an area or counted out of it, as the area manager reports it to quest conditions.
QS_ENUM(ECombinedPopulationAreaConditionType, uint8, Unknown = 0, PlayerInsideOrEnters = 1, PlayerOutsideOrExits = 2)

// One authored entry of an area: who lives there, how many, and how they spend the day.
struct FPopulationAreaEntry
{
    QS_STRUCT(FPopulationAreaEntry)
    // What content may give an entry: each of its NPCs is a stub the population keeps and may spawn, and its
    // RandomPoints action points are MaxQuantity per montage (or MaxQuantity × the multiplier); an entry beyond them
    // is refused at load with the limit named.
    static constexpr int32 MaxMembers = FCommunityPhase::MaxQuantity;
    static constexpr int32 MaxMontages = 16;
    static constexpr float MaxActionPointNumberMultiplier = 16.0f;
    TSoftClassPtr<UPawnDefinitionBase> PawnDefinition;
    TSubclassOf<UObject> AIDefinition;
    TSubclassOf<UObject> AIReactions;
    FGameplayTag AIFaction;
    FGameplayTagContainer AITags;
    bool bIsHostile = false;
    EPopulationDayPhaseActivity DayPhaseActivity = EPopulationDayPhaseActivity::BothDayAndNight;
    // Roles above Crowd_NoSave keep their stubs' ids across stops, saves and loads.
    ENPCRole NPCRole = ENPCRole::Crowd_NoSave;
    ERespawnPolicy RespawnPolicy = ERespawnPolicy::NextDay;
    EPopulationAreaEntryBehavior Behavior = EPopulationAreaEntryBehavior::RandomPoints;
    // NPCs the entry holds; MaxQuantity sizes its RandomPoints action points (never below Quantity after a load).
    uint32 Quantity = 1;
    uint32 MaxQuantity = 1;
    // Crowd NPCs of the entry shown at once by day and by night, drawn between the bounds.
    uint8 CrowdDefaultDayQuantityMin = 1;
    uint8 CrowdDefaultDayQuantityMax = 1;
    uint8 CrowdDefaultNightQuantityMin = 1;
    uint8 CrowdDefaultNightQuantityMax = 1;
    // The crowd quantities' multiplier over rain intensity; a load gives an entry without one the base curve.
    UCurveFloat* RainCurve = nullptr;
    // The tag of the placed points the entry's NPCs use (ActionPointsByTag, WayPointsByTag, attached points).
    FGameplayTag CommunityObjectTag;
    EActionPointChangeFrequency ActionPointChangeFrequency = EActionPointChangeFrequency::Default;
    // The attached action points of AttachedSpawnAndActionPointsInOrder, resolved at begin play from the child-actor
    // components named in ActionPointOrderComponentNames (not saved).
    std::vector<AActionPoint*> ActionPointOrderResolved;
    std::vector<FName> ActionPointOrderComponentNames;
    // RandomPoints: MaxQuantity action points per montage (plus one without when there is exactly one); without
    // montages MaxQuantity × MontagelessActionPointNumberMultiplier + 1 points without montage.
    std::vector<TSoftObjectPtr<UAnimMontage>> Montages;
    float MontagelessActionPointNumberMultiplier = 1.0f;
    // An FPopulationExtensionConfig or a child; empty for none.
    FInstancedStruct PopulationExtensionConfig;
    TSoftObjectPtr<UAnimMontage> SpawnMontage;
};

// The rain curve a load gives an entry that has none.
inline constexpr const char* DefaultPopulationAreaRainCurve =
    "/Game/_Quillstone/AI/Data/Reactions/RainModifiers/RainCrowdModificator_Base.RainCrowdModificator_Base";

class APopulationArea : public ACommunityObject, public ICommunityDataSource, public IGuardAreaInterface
{
    QS_CLASS(APopulationArea, ACommunityObject)
public:
    APopulationArea();

    // Seconds the player must stay out of the outer box before the area stops.
    static constexpr float LeaveDelay = 10.0f;
    // Seconds between the checks whether the navigation mesh covers the area yet.
    static constexpr float NavigationWaitPeriod = 0.5f;
    // Attempts of GetRandomLocationInsideInnerBoxComponent.
    static constexpr int32 RandomLocationAttempts = 21;
    // Locations kept per spawn-location pool.
    static constexpr size_t SpawnLocationPoolSize = 100;

    USceneComponent* Root = nullptr;
    // The player's capsule overlapping it starts the area; leaving it for LeaveDelay stops it.
    UBoxComponent* OuterCollisionComponent = nullptr;
    // Where the area's NPCs live: random spawn locations are taken inside it; its extent is the area's shape.
    UBoxComponent* InnerCollisionComponent = nullptr;
    UPersistencyComponent* PersistencyComponent = nullptr;
    // Take the guard area from the area's child actors at begin play.
    bool bUseAttachedGuardArea = false;
    // The guard area its NPCs keep to; none: the area is their guard area.
    TWeakObjectPtr<AActor> GuardArea;
    bool bIsOpenWorldEncounter = false;
    bool bPlayerCanEasilyEscape = false;
    std::vector<FPopulationAreaEntry> Entries;
    // All must hold for the area to start (instanced; null ones are skipped).
    std::vector<UPopulationAreaConditionType*> StartConditions;
    // cm; 0 lets a spawn point lie anywhere relative to the player.
    float MinDistanceFromSpawnPointToPlayer = 0.0f;
    // The entries the generated table was made from; row i of the table is entry i.
    std::vector<FPopulationAreaEntry> ActiveEntries;
    UDataTable* GeneratedDataTable = nullptr;
    UCommunity_PopulationArea* SpawnActivator = nullptr;
    UCommunity_PopulationArea* DespawnActivator = nullptr;
    std::vector<ADynamicSpawnPoint*> DynamicSpawnPoints;
    std::vector<ADynamicActionPoint*> DynamicActionPoints;
    // Pawns spawned for the area, by stub id.
    std::map<uint32, TWeakObjectPtr<APawn>> SpawnedCharacters;
    std::vector<FVector> UsedLocations;
    UPopulationExtensionExecutionContext* ExtensionExecutionContext = nullptr;

    // Runtime state (not saved; the community record keeps what survives).
    bool bStarted = false;
    bool bPlayerInside = false;
    // Cleared by SetPopulationAreaEnabled: the area then stays stopped.
    bool bActivationAllowed = true;
    bool bAllEntriesNoSave = false;
    // The area's community id as a data source; 0 while it has none.
    uint32 CommunityHandle = 0;
    // The generated table's row names, in table order.
    std::vector<FName> RowNames;
    // The area's own object path, kept by the first path lookup that needs it.
    FString CachedAreaPath;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // After a load: MaxQuantity at least Quantity, the crowd maxima at least their minima, an entry without rain curve
    // the default one.
    void PostLoad() override;
    ECommunityObjectType GetCommunityObjectType() const override { return ECommunityObjectType::Invalid; }

    // Bound to the outer box; only the player-controlled character's capsule counts.
    void OnBeginOverlapOuterBox(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComponent, int32 BodyIndex,
                                bool bFromSweep, const FHitResult& Sweep);
    void OnEndOverlapOuterBox(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComponent, int32 BodyIndex);
    // Starts when the player is inside, every condition holds and activation is allowed; otherwise stops.
    void UpdateActivation();
    void Stop();
    // Spawns the entries the spawn activator accepts now (their day phase), excluding the area's dead stubs.
    virtual void ScheduleSpawnActivator();
    bool IsLeaveTimerPending() const;
    bool IsWaitingForNavigation() const;

    // The population's spawn notification while the area is started: a spawned pawn of one of the area's stubs is
    // recorded, gets the area's guard area (the area itself without one) and goes through the pawn-spawned hook; a
    // despawn forgets the id.
    void OnSpawnEvent(ESpawnEventType Type, uint32 StubId);

    // A reachable place on the navigation mesh inside the inner box (in its own frame), kept Distance away from the
    // dynamic points KeepDistance names and, unless MinDistance is 0, farther than MinDistance from the context
    // actor; false after RandomLocationAttempts failures, OutLocation untouched.
    bool GetRandomLocationInsideInnerBoxComponent(const AActor* Context, FVector& OutLocation, EKeepDistanceToPoints KeepDistance, float Distance,
                                                  float MinDistance) const;
    // Whether the location lies within the inner box, horizontally in the box's own frame (height ignored); false
    // without an inner box.
    bool IsInside(const FVector& Location) const override;
    // The area as its NPCs' guard area, horizontally: within Radius of the inner box's centre, and the point at Radius
    // from the centre towards the location at the location's height (the centre moved along +X when the location is
    // the centre).
    bool IsInsideCombatBuffer(const FVector& Location, float Radius) const;
    FVector GetClosestCombatBufferEdgePoint(const FVector& Location, float Radius) const;
    // The radius of the area's combat buffer as a guard area: the horizontal half diagonal of the inner box, the
    // circle around the centre that holds the whole box (0 without an inner box).
    float GetCombatBufferRadius() const;

    // --- the area as the guard area of NPCs that have none of their own ---
    AActor* GetGuardAreaActor() override { return this; }
    bool IsInsideCombatBuffer(const FVector& Location) const override { return IsInsideCombatBuffer(Location, GetCombatBufferRadius()); }
    // The nearest point of the inner box's outline (horizontally, at the location's height).
    FVector GetClosestEdgePoint(const FVector& Location) const override;
    FVector GetClosestCombatBufferEdgePoint(const FVector& Location) const override
    {
        return GetClosestCombatBufferEdgePoint(Location, GetCombatBufferRadius());
    }
    UBoxComponent* GetSoftGuardAreaCollisionComponent() const override { return InnerCollisionComponent; }
    // An area is always in force as a guard area (its NPCs exist only while it is started), is never restricted,
    // never turns its NPCs on a thief, and keeps their own reaction time.
    bool IsEnabled() const override { return true; }
    bool IsRestricted() const override { return false; }
    bool ShouldAggroMembersWhenStealingIsNoticed() const override { return false; }
    float GetReactionTimeOverride() const override { return -1.0f; }
    // The 32-bit hash of the area's persistent GUID: the area key of its attached points and by-tag spawn points.
    uint32 GetAreaHash() const;
    // The area's persistent GUID as the community records key it.
    std::array<uint32, 4> GetAreaGuidWords() const;

    // The game's area answers from its clock.
    virtual bool IsDayPhase() const = 0;
    virtual bool IsNightPhase() const = 0;
    // Hooks of the game's area; nothing here.
    virtual void OnSpawnActivatorScheduled() {}
    virtual void OnStopped() {}
    virtual void OnEntryPawnSpawned(APawn& Pawn, const FPopulationAreaEntry& Entry) {}

    // The community system's view of the area.
    UObject* GetDataSourceObject() const override { return const_cast<APopulationArea*>(this); }
    const UDataTable* GetCommunityTable() const override { return GeneratedDataTable; }
    // The area keeps its entries' respawn ids itself (new ones, or those its packed data holds).
    bool TakesPartInRespawning() const override { return false; }
    // Row i's stubs take their spawn key and their action and way key from the row's points.
    FCommunitySourceRowData GetRowData(int32 VisitedIndex) const override;
    // Writes the area's GUID into the entry.
    void OnEntryCreated(FCommunityEntry& Entry) override;

    // The spawn and action-or-way keys of row i (0: the placed points without area key).
    uint32 GetSpawnKey(int32 RowIndex) const;
    uint32 GetObjectKey(int32 RowIndex) const;
    // The base id of row i's RandomPoints and provider points: CommunityHandle × 1000 + i + 1.
    uint32 GetBaseId(int32 RowIndex) const { return CommunityHandle * 1000u + uint32(RowIndex) + 1u; }
    // The population extension of an entry whose configuration holds an FPopulationExtensionConfig; null otherwise.
    UPopulationExtension* GetEntryExtension(const FPopulationAreaEntry& Entry) const;
    // Makes the generated table (and ActiveEntries) from Entries, one row per entry; also before a start, for quests
    // that name the rows.
    void GenerateCommunityTable();

private:
    void Start();
    // The start's second half, once the navigation covers the area.
    void OnReady();
    void OnNavigationWait();
    bool NeedsNavigation() const;
    void OnLeaveTimer();
    bool StartConditionsHold() const;
    // The restored save's end: the start that waited for it, if the player stands in the outer box.
    void OnGameLoaded();
    void WaitForGameLoaded(USaveSystemInterface& Saves);
    void UnbindGameLoaded();
    bool IsPlayerCapsule(const AActor* OtherActor, const UPrimitiveComponent* OtherComponent) const;
    // Tells the area manager that the player came to be inside (the outer box entered while the area is out of the
    // player's reach) or is counted out (the leave delay passed).
    void ReportPlayerArea(ECombinedPopulationAreaConditionType Kind);
    void ResolveAttachedPoints();
    std::vector<AActor*> GetChildActors() const;
    void FillSpawnLocationPools();
    void CreateDynamicPoints(int32 RowIndex, const FCommunityRow& Row);
    void CreateSpawnPoints(int32 RowIndex, const FCommunityRow& Row);
    void CreateRandomActionPoints(int32 RowIndex, const FCommunityRow& Row);
    void NumberAttachedRoute(const FPopulationAreaEntry& Entry);
    ADynamicSpawnPoint* SpawnDynamicSpawnPoint(const FVector& Location, const FRotator& Rotation, const FGameplayTag& Tag, uint32 TagIndex);
    // What the providers are asked: the inner box, the configuration and the count.
    FPopulationSpawnLocationRequest MakeLocationRequest(const FInstancedStruct* Config, int32 Count) const;
    // Up to Count locations from the entry's spawn-location provider; whether it gave any.
    bool TakeProviderLocations(int32 RowIndex, int32 Count, std::vector<FPopulationSpawnLocation>& OutLocations);
    void WritePackedData();
    void ReleaseCommunity();

    FTimerHandle LeaveTimer;
    FTimerHandle NavigationWaitTimer;
    FDelegateHandle SpawnEventHandle;
    // Bound while a start waits for the save being restored.
    FDelegateHandle GameLoadedHandle;
    bool bOverlapsBound = false;
    // Rows whose RandomPoints were generated.
    std::vector<bool> GeneratedRows;
    // The pools of the EntryGroup spawn-location providers, by extension class.
    std::map<const UClass*, std::vector<FPopulationSpawnLocation>> SpawnLocationPools;
};
