#pragma once
// The one implementation of the map-pin service. Pins live in a dense array with an identifier index, so the tick
// is one pass over contiguous records; a removal moves the last record into the gap.
#include "MappinInstanceIndex.h"
#include "MappinSystemInterface.h"
#include "MappinSystemSaveRecord.h"
#include "SaveGameInterface.h"
#include "Framework/Tickable.h"
#include "Navigation/NavigationTypes.h"
#include "UI/SlateColor.h"

#include <array>
#include <map>
#include <memory>
#include <set>

class FObjectiveMappinRegistry;
struct FNavigationPath;
struct FNavPathPoint;
class FOpenWorldMappinRegistry;
class FQuestStartSpotRegistry;
class UDataTable;
class UMappinFilter;
class UPaperSprite;

class UMappinSystemImpl : public UMappinSystemInterface, public ISaveGameInterface, public FTickableGameObject
{
    QS_CLASS(UMappinSystemImpl, UMappinSystemInterface)
public:
    UMappinSystemImpl();
    ~UMappinSystemImpl() override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Loads the settings' tables, configuration rows, filters and icons (Initialize does).
    void LoadSettings();
    void Deinitialize() override;

    void OnBeginPlay() override;
    void OnEndPlay() override;
    FMappinInstanceId AddPlayerMappin(const FVector& Location, const FRotator& Rotation) override;
    FMappinInstanceId AddUserMappin(const FVector& Location) override;
    FMappinInstanceId AddMappin(EMappinType Type, const FGuid& Guid, int32 Index, const FVector& Location, EMappinDayPhaseType DayPhase, bool bTimeSensitive,
                                bool bUseOwnLocation) override;
    FMappinInstanceId AddQuestMappin(EMappinType Type, bool bEnabled, const FGuid& Guid, int32 Index, const FVector& Location, const FText& Name,
                                     const UMappinAreaType* Area, const FGuid& QuestGuid, const FGuid& ObjectiveGuid, EMappinDayPhaseType DayPhase,
                                     bool bTimeSensitive, bool bUseOwnLocation) override;
    FMappinInstanceId AddOpenWorldMappin(const FOpenWorldContentMappin& ContentMappin, int32 Index, const FVector& Location, bool bTimeSensitive) override;
    bool RemoveMappin(FMappinInstanceId Id) override;
    void SetMappinInstanceLocation(FMappinInstanceId Id, const FVector& Location) override;
    void SetMappinInstanceLocationAndRotation(FMappinInstanceId Id, const FVector& Location, float Rotation) override;
    void SetMappinInstanceEnabled(FMappinInstanceId Id, bool bEnabled) override;
    void NotifyStateUpdated(FMappinInstanceId Id, EMappinState State) override;
    void SetOpenWorldMappinAvailable(const FOpenWorldContentMappin& ContentMappin, bool bAvailable) override;
    void ForEachMappinOfObjective(const UQuest* Quest, const FGuid& ObjectiveGuid, const std::function<void(FMappinInstanceId)>& Visitor) const override;
    FName GetMappinRequiredKey(EMappinType Type) const override;
    void SetQuestMappinEnabled(const FGuid& ObjectiveGuid, const FGuid& MappinGuid, bool bEnabled) override;
    std::optional<bool> FindQuestMappinEnabled(const FGuid& MappinGuid) const override;
    void SetQuestStartEnabled(const FGuid& QuestGuid, bool bEnabled) override;
    std::optional<uint8> FindQuestStartMappinState(const FGuid& QuestGuid) const override;
    void SetUserMappin(const FVector& Location) override;
    bool UnsetUserMappin() override;
    bool IsSetUserMappin() const override { return Saved.UserMappin.IsValid(); }
    void UntrackMappin() override;
    void SetTrackedMappin(FMappinInstanceId Id) override;
    FMappinInstanceId GetTrackedMappin() const override { return Saved.TrackedMappin; }
    bool IsAnyMappinTracked() const override { return Saved.TrackedMappin.IsValid(); }
    const FQuestMappinCacheRow* FindQuestMappinCacheRow(const FGuid& Guid) const override;
    const FQuestStartMappinCacheRow* FindQuestStartMappinCacheRow(const FGuid& Guid) const override;
    const FOpenWorldMappinCacheRow* FindOpenWorldMappinCacheRow(const FGuid& Guid) const override;
    const FFastTravelDestinationCacheRow* FindFastTravelDestinationCacheRow(const FGuid& Guid) const override;
    const FCommunityObjectMappinCacheRow* FindCommunityObjectCacheRow(FName RowName) const override;
    bool GetMappinFastTravelDestination(FMappinInstanceId Id, FVector& OutLocation, FRotator& OutRotation) const override;
    const UDataTable* GetQuestStartMappinCache() const override { return QuestStartMappinCache; }
    void OnQuestObjectiveUpdated(UQuest* Quest) override;
    void OnQuestEnded(UQuest* Quest) override;
    void ForEachFastTravelDestination(const std::function<void(const FFastTravelDestinationCacheRow&)>& Visitor) const override;
    const FMappinConfigRow* FindMappinConfig(EMappinType Type) const override;
    const FMappinInstance* FindMappinInstance(FMappinInstanceId Id) const override;
    const FMappinIdSet& GetMappinInstancesForTarget(EMappinTarget Target) const override;
    EMappinType GetMappinInstanceType(FMappinInstanceId Id) const override;
    bool IsTrackedMappin(FMappinInstanceId Id) const override;
    bool IsAreaMappinInstance(FMappinInstanceId Id) const override;
    FVector GetMappinInstanceLocation(FMappinInstanceId Id) const override;
    FVector GetMappinInstanceDisplayLocation(FMappinInstanceId Id) const override;
    const UMappinAreaType* GetMappinInstanceArea(FMappinInstanceId Id) const override;
    EMappinState GetMappinInstanceState(FMappinInstanceId Id) const override;
    void UpdatePlayerMappin() override;
    void GetMapLabels(std::vector<FMapLabelRow>& OutRows) const override;
    void ForEachMappin(const std::function<void(FMappinInstanceId, const FVector&, const FRotator&)>& Callback) const override;
    void AddCityAreaBounds(const FVector& Origin, const FVector& Extent, double Radius) override;
    EMappinType GetMapContentRegistryEntry(FName Reference) const override;

    // ISaveGameInterface: section "MappinSystemImpl". Saves made before the section existed load with its state as
    // it is, so it is never required.
    UObject* _getUObject() const override { return const_cast<UMappinSystemImpl*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return SectionNotRequired; }
    bool Save(SaveArchiveBase& Archive) override;
    bool Load(SaveArchiveBase& Archive) override;
    // The player's marker is made again at its stored place.
    bool PostLoadGame() override;

    // --- the map's filters and visibility rules ---
    int32 GetCurrentFilterIndex() const { return Saved.CurrentFilterIndex; }
    // Held to the filter list (0 without filters); tells the filters' listeners.
    void SetCurrentFilterIndex(int32 Value);
    void SetMappinFilteredInCustomFilter(EMappinType MappinType, bool bFiltered);
    void SetMappinStateInCustomFilter(EMappinState MappinState, bool bFiltered);
    bool IsMappinFilteredInCustomFilter(EMappinType MappinType) const { return Saved.FilteredTypes.contains(MappinType); }
    bool IsMappinStateFilteredInCustomFilter(EMappinState MappinState) const { return Saved.FilteredStates.contains(MappinState); }
    // Whether the kind's row has an icon of its own for the state (false without a row).
    bool HasCustomStateTisplay(EMappinType MappinType, EMappinState MappinState) const;
    bool ShouldHideCompletedMappins() const { return Saved.bHideCompleted; }
    bool ToggleDisplayingCompletedMappins();
    float GetCurrentZoom() const { return CurrentZoom; }
    // Held to the settings' MinZoom..MaxZoom.
    void SetCurrentZoom(float NewZoom);
    bool GetMapWasOpenedFromTower() const { return bMapOpenedFromTower; }
    void SetMapWasOpenedFromTower(bool bValue) { bMapOpenedFromTower = bValue; }
    FText GetMappinTypeLongDescription(EMappinType Type) const;
    // The kind's icon for the state; the unknown icon for an Unknown pin whose kind has none; else none.
    const UPaperSprite* GetMappinImage(FMappinInstanceId Id, EMappinState State) const;
    const std::vector<const UMappinFilter*>& GetFilters() const { return Filters; }
    // The filter at the current index; null without filters or for a missing class.
    const UMappinFilter* GetCurrentFilter() const;
    // The settings' icons, loaded with the settings (null when a setting names none).
    const UPaperSprite* GetMissingMappinIcon() const { return MissingMappinIcon; }
    const UPaperSprite* GetCompletedMappinIcon() const { return CompletedMappinIcon; }
    const UPaperSprite* GetElevationTypeIcon(EMappinElevationType Type) const;
    const UPaperSprite* GetDayPhaseIcon(EMappinDayPhaseType Type) const;
    // The pins whose first-sight animation the map has played (the save keeps them).
    bool IsMappinPreviouslySeen(FMappinInstanceId Id) const { return Saved.PreviouslySeen.contains(Id); }
    void AddPreviouslySeenMappin(FMappinInstanceId Id) { Saved.PreviouslySeen.insert(Id); }
    // Raised when the filters or the current filter change.
    TMulticastDelegate<void()> OnFiltersChangedDelegate;

    // The compass's and the map's rules for a kind or a pin; a kind without a row shows, unclamped, without a range
    // limit, at every zoom (0 to 1).
    bool IsMappinVisibleInCompass(EMappinType Type) const;
    bool IsMappinPositionClampedInCompass(EMappinType Type) const;
    // A tracked pin is always shown and clamped.
    bool IsMappinInstanceVisibleInCompass(FMappinInstanceId Id) const;
    bool IsMappinInstancePositionClampedInCompass(FMappinInstanceId Id) const;
    // The kind's range, multiplied inside the walled town; the float maximum without a limit.
    float GetMappinCompassVisibilityMaxDistance(FMappinInstanceId Id) const override;
    bool IsMappinVisibleInMap(EMappinType Type) const;
    void GetMappinVisibilityZoomMinMax(EMappinType Type, float& OutMin, float& OutMax) const;
    // Below when the player stands at least the settings' overlay distance above the pin, above for as far below.
    EMappinElevationType GetMappinInstanceElevationType(FMappinInstanceId Id) const;
    // The row's colour for the state; grey and translucent for a completed pin without one, else opaque white.
    FLinearColor GetMappinColor(EMappinType Type, EMappinState State) const;
    // Whether the difficulty's activity-marker setting that governs the row's kind in the state is on, read now: the
    // undiscovered markers for an Unknown pin with its own Unknown icon, then the settings' quest-start, merchant,
    // small-point and flavour kinds; any other kind shows.
    static bool IsMappinVisibleForDifficultySettings(const FMappinConfigRow& Row, EMappinState State);
    // The row's colour for the state as a colour of its own; opaque white without one.
    static FSlateColor GetMappinColorForState(const FMappinConfigRow& Row, EMappinState State);
    // The row's icon for the state; a completed state without one takes the regular icon.
    static TSoftObjectPtr<UPaperSprite> GetMappinTextureForState(const FMappinConfigRow& Row, EMappinState State);

    // FTickableGameObject: the player's pin follows the pawn; distances, cancellation by distance and the target sets;
    // nothing while paused.
    void Tick(float DeltaTime) override;
    UWorld* GetTickableGameObjectWorld() const override { return GetWorld(); }

    std::vector<FString> DescribeMappins() const override;

    // The source registries, between begin and end of play (null otherwise).
    FObjectiveMappinRegistry* GetObjectiveRegistry() const { return ObjectiveRegistry.get(); }
    FQuestStartSpotRegistry* GetQuestStartRegistry() const { return QuestStartRegistry.get(); }
    FOpenWorldMappinRegistry* GetOpenWorldRegistry() const { return OpenWorldRegistry.get(); }
    // The pins of the journal's tracked quest and objective, each once, in visit order; none without a tracked quest.
    std::vector<FMappinInstanceId> GetTrackedQuestMapPins() const;
    void GetTrackedQuestMapPins(std::vector<FMappinInstanceId>& OutIds) const override;
    // The quest of a quest pin, found by the quest journal; null for any other pin or a quest not found.
    UQuest* GetMappinQuest(FMappinInstanceId Id) const;
    // Whether the pin's quest belongs to a court entry.
    bool IsCourtMappin(FMappinInstanceId Id) const;
    // Asks a path from the player to every pin of the tracked quest's active objectives; a completed path moves the
    // pin's display location. With no request made (no tracked quest, no pin, no navigation), asks again next tick.
    void RunPathToMappinRequests();
    // Where a pin shows along a path to it: the first link start after the first point that lies more than 25 units
    // from it, raised by 50, or the middle of that point and the next, raised by 50; unset when no point qualifies.
    static FVector DisplayLocationFromPath(const std::vector<FNavPathPoint>& Points);
    // The path requests waiting: query number to pin.
    const std::map<uint32, FMappinInstanceId>& GetPathRequests() const { return PathRequests; }

    // The identifiers of the content pin's pins, or none.
    std::vector<FMappinInstanceId> FindOpenWorldMappinIds(const FGuid& ContentMappinId) const;

    // The walled town whose pins have their compass range multiplied.
    struct FCityBounds
    {
        FVector Origin = FVector::ZeroVector();
        FVector BoxExtent = FVector::ZeroVector();
        double SphereRadius = 0.0;
    };
    const FCityBounds& GetCityBounds() const { return CityBounds; }
    float GetCityCompassMultiplier() const { return CityCompassMultiplier; }

private:
    FMappinInstance* Find(FMappinInstanceId Id) const;
    void DestroyRegistries();
    // A path query from the first player's pawn to the location; 0 when none starts (no pawn, no navigation data).
    uint32 RequestNavigationPath(const FVector& Location);
    void OnPathToMappinFound(uint32 QueryId, ENavigationQueryResult Result, std::shared_ptr<FNavigationPath> Path);
    void CancelPathRequests();
    FMappinInstanceId Store(std::shared_ptr<FMappinInstance> Instance, const FGuid& Guid, int32 Index);
    FVector GetPlayerLocation() const;
    // The player's pin stands where the first player's pawn is, turned as it is.
    void MovePlayerMappinToPawn();
    void UpdateTargetSets();
    // The GUIDs of the mappin references of the tracked quest's active objectives.
    void CollectTrackedReferenceGuids();

    std::vector<std::shared_ptr<FMappinInstance>> Instances;
    // Where each pin is in Instances and its record, so a look-up is one probe (records do not move).
    FMappinInstanceIndex InstanceIndex;
    FMappinIdSet TargetSets[size_t(EMappinTarget::Count)];
    std::vector<FGuid> TrackedReferenceGuids;

    std::unique_ptr<FObjectiveMappinRegistry> ObjectiveRegistry;
    std::unique_ptr<FQuestStartSpotRegistry> QuestStartRegistry;
    std::unique_ptr<FOpenWorldMappinRegistry> OpenWorldRegistry;

    std::map<uint32, FMappinInstanceId> PathRequests;
    bool bPathRequestsDue = false;

    FCityBounds CityBounds;
    float CityCompassMultiplier = 1.0f;
    bool bPlaying = false;

    UDataTable* QuestMappinCache = nullptr;
    UDataTable* QuestStartMappinCache = nullptr;
    UDataTable* OpenWorldMappinCache = nullptr;
    UDataTable* FastTravelDestinationCache = nullptr;
    UDataTable* CommunityObjectCache = nullptr;
    UDataTable* MapLabels = nullptr;
    std::map<EMappinType, FMappinConfigRow> MappinConfig;
    // The rows by kind number, read on every tick for every pin.
    std::array<const FMappinConfigRow*, 256> ConfigByType{};

    // What the save keeps, held in its record's form so that saving and loading copy nothing field by field.
    FMappinSystemSaveRecord Saved;
    float CurrentZoom = 0.0f;
    bool bMapOpenedFromTower = false;
    // One per filter the settings offer; null for a class that is missing or no filter.
    std::vector<const UMappinFilter*> Filters;
    const UPaperSprite* UnknownMappinIcon = nullptr;
    const UPaperSprite* MissingMappinIcon = nullptr;
    const UPaperSprite* CompletedMappinIcon = nullptr;
    std::map<EMappinElevationType, const UPaperSprite*> ElevationTypeIcons;
    std::map<EMappinDayPhaseType, const UPaperSprite*> DayPhaseIcons;

public:
    // Raised with the tracked pin.
    TMulticastDelegate<void(FMappinInstanceId)> OnMappinTrackedDelegate;
    TMulticastDelegate<void(FMappinInstanceId)> OnMappinUntrackedDelegate;
};
