#pragma once
// The world map's pins, a game-instance service: every pin of the running game, the events that tell the compass
// and the map about them, and the sets of pins each shows. Found by interface; the interface's own answers are the
// empty ones. Game thread only; events are raised inside the call that causes them.
#include "MappinInstance.h"
#include "MappinTypes.h"
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Core/Math.h"
#include "Core/Text.h"
#include "Framework/Subsystems.h"

#include <cfloat>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class UDataTable;
class UMappinAreaType;
class UQuest;
struct FOpenWorldContentMappin;

using FMappinIdSet = std::unordered_set<FMappinInstanceId>;

class UMappinSystemInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UMappinSystemInterface, UGameInstanceSubsystem)
public:
    // A game or a loaded save starts, and ends (the game framework calls both).
    virtual void OnBeginPlay() {}
    virtual void OnEndPlay() {}
    // The adds answer the new pin's identifier. Re-adding a GUID and index replaces the pin of that identifier.
    virtual FMappinInstanceId AddPlayerMappin(const FVector& Location, const FRotator& Rotation) { return {}; }
    virtual FMappinInstanceId AddUserMappin(const FVector& Location) { return {}; }
    // A generic pin (the quest starts).
    virtual FMappinInstanceId AddMappin(EMappinType Type, const FGuid& Guid, int32 Index, const FVector& Location, EMappinDayPhaseType DayPhase,
                                        bool bTimeSensitive, bool bUseOwnLocation)
    {
        return {};
    }
    virtual FMappinInstanceId AddQuestMappin(EMappinType Type, bool bEnabled, const FGuid& Guid, int32 Index, const FVector& Location, const FText& Name,
                                             const UMappinAreaType* Area, const FGuid& QuestGuid, const FGuid& ObjectiveGuid, EMappinDayPhaseType DayPhase,
                                             bool bTimeSensitive, bool bUseOwnLocation)
    {
        return {};
    }
    virtual FMappinInstanceId AddOpenWorldMappin(const FOpenWorldContentMappin& ContentMappin, int32 Index, const FVector& Location, bool bTimeSensitive)
    {
        return {};
    }
    // Whether a pin was removed; the removed-from-compass and removed events are raised either way.
    virtual bool RemoveMappin(FMappinInstanceId Id) { return false; }
    // The changes do nothing for an identifier that names no pin.
    virtual void SetMappinInstanceLocation(FMappinInstanceId Id, const FVector& Location) {}
    virtual void SetMappinInstanceLocationAndRotation(FMappinInstanceId Id, const FVector& Location, float Rotation) {}
    virtual void SetMappinInstanceEnabled(FMappinInstanceId Id, bool bEnabled) {}
    virtual void NotifyStateUpdated(FMappinInstanceId Id, EMappinState State) {}
    // The kind's RequiredKey; None without a configuration row.
    virtual FName GetMappinRequiredKey(EMappinType Type) const { return NAME_None; }
    virtual void SetOpenWorldMappinAvailable(const FOpenWorldContentMappin& ContentMappin, bool bAvailable) {}
    // Quest overrides: a reference's pins switched on or off, a quest's start pin shown (1) or hidden (2).
    virtual void SetQuestMappinEnabled(const FGuid& ObjectiveGuid, const FGuid& MappinGuid, bool bEnabled) {}
    virtual std::optional<bool> FindQuestMappinEnabled(const FGuid& MappinGuid) const { return std::nullopt; }
    virtual void SetQuestStartEnabled(const FGuid& QuestGuid, bool bEnabled) {}
    virtual std::optional<uint8> FindQuestStartMappinState(const FGuid& QuestGuid) const { return std::nullopt; }
    // The player's own marker and the one tracked pin.
    virtual void SetUserMappin(const FVector& Location) {}
    virtual bool UnsetUserMappin() { return false; }
    virtual bool IsSetUserMappin() const { return false; }
    virtual void UntrackMappin() {}
    virtual void SetTrackedMappin(FMappinInstanceId Id) {}
    virtual FMappinInstanceId GetTrackedMappin() const { return {}; }
    virtual bool IsAnyMappinTracked() const { return false; }
    // The prebuilt tables' rows; null when the table is missing or holds rows of another structure.
    virtual const FQuestMappinCacheRow* FindQuestMappinCacheRow(const FGuid& Guid) const { return nullptr; }
    virtual const FQuestStartMappinCacheRow* FindQuestStartMappinCacheRow(const FGuid& Guid) const { return nullptr; }
    virtual const FOpenWorldMappinCacheRow* FindOpenWorldMappinCacheRow(const FGuid& Guid) const { return nullptr; }
    virtual const FFastTravelDestinationCacheRow* FindFastTravelDestinationCacheRow(const FGuid& Guid) const { return nullptr; }
    virtual const FCommunityObjectMappinCacheRow* FindCommunityObjectCacheRow(FName RowName) const { return nullptr; }
    // False with zero outputs for an unknown pin; else the fast-travel row's destination, or the pin's location.
    virtual bool GetMappinFastTravelDestination(FMappinInstanceId Id, FVector& OutLocation, FRotator& OutRotation) const
    {
        OutLocation = FVector::ZeroVector();
        OutRotation = FRotator::ZeroRotator();
        return false;
    }
    virtual const UDataTable* GetQuestStartMappinCache() const { return nullptr; }
    // An objective of the quest changed, and the quest ended (the game state calls them).
    virtual void OnQuestObjectiveUpdated(UQuest* Quest) {}
    virtual void OnQuestEnded(UQuest* Quest) {}
    // Every pin of the objective's mappin references, in reference order.
    virtual void ForEachMappinOfObjective(const UQuest* Quest, const FGuid& ObjectiveGuid, const std::function<void(FMappinInstanceId)>& Visitor) const {}
    virtual void ForEachFastTravelDestination(const std::function<void(const FFastTravelDestinationCacheRow&)>& Visitor) const {}
    virtual const FMappinConfigRow* FindMappinConfig(EMappinType Type) const { return nullptr; }
    // The pin's record, valid until the next add or removal of a pin; null for an identifier that names none.
    virtual const FMappinInstance* FindMappinInstance(FMappinInstanceId Id) const { return nullptr; }
    // The pins shown on the target now; an empty set for any other value than the compass or the world map.
    virtual const FMappinIdSet& GetMappinInstancesForTarget(EMappinTarget Target) const;
    // The queries answer None, false, the zero vector or null for an identifier that names no pin.
    virtual EMappinType GetMappinInstanceType(FMappinInstanceId Id) const { return EMappinType::None; }
    virtual bool IsTrackedMappin(FMappinInstanceId Id) const { return false; }
    virtual bool IsAreaMappinInstance(FMappinInstanceId Id) const { return false; }
    virtual FVector GetMappinInstanceLocation(FMappinInstanceId Id) const { return FVector::ZeroVector(); }
    virtual FVector GetMappinInstanceDisplayLocation(FMappinInstanceId Id) const { return FVector::ZeroVector(); }
    virtual const UMappinAreaType* GetMappinInstanceArea(FMappinInstanceId Id) const { return nullptr; }
    virtual EMappinState GetMappinInstanceState(FMappinInstanceId Id) const { return EMappinState::None; }
    // The compass range of the pin (world units): its kind's, multiplied inside the walled town, with the console's
    // overrides; the float maximum without a limit (the interface's own answer).
    virtual float GetMappinCompassVisibilityMaxDistance(FMappinInstanceId Id) const { return FLT_MAX; }
    // Fills OutIds (emptied first, its room kept) with the pins of the journal's tracked quest and objective, each
    // once; none without a tracked quest.
    virtual void GetTrackedQuestMapPins(std::vector<FMappinInstanceId>& OutIds) const { OutIds.clear(); }
    // Moves the player's pin to the first player's pawn.
    virtual void UpdatePlayerMappin() {}
    // Appends every row of the labels table, in table order.
    virtual void GetMapLabels(std::vector<FMapLabelRow>& OutRows) const {}

    // Every pin with where it stands and how it is turned, in identifier order. The callback must not add or
    // remove pins.
    virtual void ForEachMappin(const std::function<void(FMappinInstanceId, const FVector&, const FRotator&)>& Callback) const {}
    // A walled town's place: the centre and half size of its volume's box and the radius around it (centimetres).
    virtual void AddCityAreaBounds(const FVector& Origin, const FVector& Extent, double Radius) {}
    // A quest mappin reference's value to a kind: the kind of that enumerator name, None for any other.
    virtual EMappinType GetMapContentRegistryEntry(FName Reference) const { return EMappinType::None; }
    // Within this distance of the player (centimetres) a pinned community NPC is marked. No rule gives a radius:
    // the service answers 0, so no stub is marked.
    virtual float GetStubMappinRevealRadius() const { return 0.0f; }

    // "Mappins: <n> (player <id>, user <id or none>, tracked <id or none>), compass <k>, world map <m>", then a line
    // per pin in identifier order: identifier, kind, state, group and location. For logs and tests.
    virtual std::vector<FString> DescribeMappins() const { return {}; }

    // --- events: each raised inside the call that causes it ---
    // A pin was added: identifier, kind, state, enabled, where it shows.
    TMulticastDelegate<void(FMappinInstanceId, EMappinType, EMappinState, bool, const FVector&)> OnMappinAddedMulticastDelegate;
    TMulticastDelegate<void(FMappinInstanceId)> OnMappinRemovedMulticastDelegate;
    TMulticastDelegate<void(FMappinInstanceId, EMappinType, EMappinState, bool, const FVector&)> OnMappinAddedToCompassMulticastDelegate;
    TMulticastDelegate<void(FMappinInstanceId)> OnMappinRemovedFromCompassMulticastDelegate;
    // The player entered or left the area of a quest pin.
    TMulticastDelegate<void(FMappinInstanceId)> OnEnteredMappinAreaMulticastDelegate;
    TMulticastDelegate<void(FMappinInstanceId)> OnExitedMappinAreaMulticastDelegate;
    TMulticastDelegate<void(FMappinInstanceId, const FVector&)> OnMappinPositionUpdatedMulticastDelegate;
    TMulticastDelegate<void(FMappinInstanceId, EMappinType, EMappinState)> OnMappinStateUpdatedMulticastDelegate;
    TMulticastDelegate<void(FMappinInstanceId, bool)> OnMappinEnabledMulticastDelegate;
};
