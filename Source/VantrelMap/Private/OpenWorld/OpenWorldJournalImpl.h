#pragma once
// The one implementation of the open-world journal. Authored records point into the loaded content assets, which it
// keeps alive; quest starts get records of their own. Every look-up is a hash look-up by GUID or name key.
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "OpenWorld/OpenWorldJournalSaveRecord.h"
#include "OpenWorldContent.h"
#include "SaveGameInterface.h"

#include <functional>
#include <unordered_map>
#include <vector>

class UMappinSystemInterface;
class URegionsSubsystem;
struct FRegionData;

class UOpenWorldJournalImpl : public UOpenWorldJournalInterface, public ISaveGameInterface
{
    QS_CLASS(UOpenWorldJournalImpl, UOpenWorldJournalInterface)
public:
    // The name every state change accepts in place of a kind's required key; the journal's own restores pass it.
    static const FName MasterKey;

    void Deinitialize() override;

    void OnBeginPlay() override;
    void OnEndPlay() override;
    const FOpenWorldContentMappin* FindMappinRecord(const FGuid& Guid) const override;
    EMappinState GetMappinStateByName(const FString& ActorPath) const override;
    EMappinState GetMappinInstanceState(const FGuid& Guid) const override;
    FGuid GetMappinGuidByName(const FString& ActorPath) const override;
    void SetMappinInstanceState(const FString& ActorPath, EMappinState State, FName Key) override;
    void SetMappinInstanceState(const FGuid& Guid, EMappinState State, FName Key) override;
    void SetMappinInstanceState(const FOpenWorldContentMappin& Record, EMappinState State, FName Key) override;
    void SetMappinStateForAllOfType(EMappinType Type, EMappinState State, FName Key) override;
    void DebugUnlockAllFastTravelDestinations() override;
    void SpawnQuestStart(const FGuid& QuestGuid, EMappinType Kind, const FVector& Location) override;
    int32 RevealMappinsInRegion(const FGameplayTag& RegionTag) override;
    void RevealAllMappins() override;
    FGuid GetIdForObjectPath(const FString& ObjectPath) const override { return GetMappinGuidByName(ObjectPath); }
    EMappinState GetMappinState(FMappinInstanceId Id) const override;
    bool IsContentMappinRecorded(const FGuid& ContentMappinId) const override { return FindMappinRecord(ContentMappinId) != nullptr; }

    // The key an actor path is known by: what follows its first "." (all of it without one), in lower case, with the
    // sub-path's ":" read as ".", so that a soft path and the actor's own path name give one key.
    static FString MakeMappinNameKey(const FString& ActorPath);
    // Every record of every loaded content asset: asset by asset, group by group, in array order.
    void ForEachContentMappin(const std::function<void(const FOpenWorldContentMappin&)>& Visit) const override;
    // A region was entered; only a newly discovered one changes states.
    void OnRegionStatusUpdated(const FRegionData& RegionData, bool bIsNewlyDiscovered, bool bEnteredRegion);
    const std::vector<UOpenWorldContent*>& GetLoadedAssets() const { return LoadedAssets; }
    const std::unordered_map<FGuid, EMappinState>& GetMappinStates() const { return MappinStates; }

    // ISaveGameInterface: saves made before the section existed load with the states as they are.
    UObject* _getUObject() const override { return const_cast<UOpenWorldJournalImpl*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return SectionNotRequired; }
    bool Save(SaveArchiveBase& Archive) override;
    // Restored states go through the ordinary change path with the master key; states of records this world lacks
    // are dropped.
    bool Load(SaveArchiveBase& Archive) override;

private:
    UMappinSystemInterface* FindMappinSystem() const;
    URegionsSubsystem* FindRegions() const;
    void LoadContentAssets();
    void AddRuntimeRecord(const FGuid& Guid, EMappinType Kind);
    // Tells the map-pin service the change from Old to New.
    void PushStateToMappinSystem(UMappinSystemInterface& Mappins, const FOpenWorldContentMappin& Record, EMappinState Old, EMappinState New) const;
    bool IsMappinUndiscovered(const FGuid& Guid) const;
    int32 GetRevealCount(const FOpenWorldContentMappin& Record, EMappinState RevealState) const;
    // Calls Visit with every quest-start cache row whose quest has a record and whose location lies in the region.
    void ForEachQuestStartInRegion(const FGameplayTag& RegionTag, const std::function<void(const FOpenWorldContentMappin&, const FGuid&)>& Visit) const;

    std::vector<UOpenWorldContent*> LoadedAssets;
    std::unordered_map<FGuid, const FOpenWorldContentMappin*> ContentMappins;
    std::unordered_map<FGuid, FOpenWorldContentMappin> RuntimeMappins;
    std::unordered_map<FGuid, EMappinState> MappinStates;
    std::unordered_map<FString, FGuid> MappinGuidsByName;
    // The identifier of each record's pin (its GUID and index 0), for the look-up by identifier.
    std::unordered_map<FMappinInstanceId, FGuid> GuidsByMappinId;
    URegionsSubsystem* BoundRegions = nullptr;
};
