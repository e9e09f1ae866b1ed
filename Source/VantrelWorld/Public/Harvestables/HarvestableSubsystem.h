#pragma once
// The painted plants of a game world: around the player the instances the instance-interaction kit knows of become
// harvestable actors and go back to instances out of range, on a timer. Harvested plants are kept by rounded
// position until the game day grows (with the configuration's daily regrowth), and saved. Game thread only.
#include "Harvestables/HarvestedLocationsRecord.h"
#include "SaveGameInterface.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"

#include <unordered_set>
#include <vector>

class AActor;
class UHarvestableComponent;
class UHarvestablesConfig;

class UHarvestableSubsystem : public UWorldSubsystem, public ISaveGameInterface
{
    QS_CLASS(UHarvestableSubsystem, UWorldSubsystem)
public:
    QS_NONCOPYABLE(UHarvestableSubsystem)
    UHarvestableSubsystem() = default;

    bool ShouldCreateSubsystem(UObject* Outer) const override;
    // Binds the game-loaded event (which takes the world settings' configuration) and registers as a savable.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Whether the component's owner's rounded position (the origin without a root) was harvested.
    bool IsHarvested(const UHarvestableComponent& Harvestable) const;
    void MarkHarvested(const UHarvestableComponent& Harvestable);
    // After every daily reset.
    TMulticastDelegate<void()> OnHarvestablesRegenerated;

    // The clock moved: a greater day number forgets every harvested plant and broadcasts; backwards nothing.
    void OnGameTimeChanged(int64 OldTime, int64 NewTime);
    // One range update (re-armed first): out-of-range harvestables go back to instances, instances in range of the
    // registered components become harvestables.
    void UpdateRange();
    // Whether a plant is beyond the range (metres) of the player, measured horizontally; exactly at it is in range.
    static bool IsOutOfRange(const FVector& Player, const FVector& Location, float RangeMetres);

    const std::vector<TWeakObjectPtr<AActor>>& GetSpawnedHarvestables() const { return SpawnedHarvestables; }
    const std::unordered_set<FHarvestedLocation>& GetHarvestedLocations() const { return HarvestedLocations; }
    UHarvestablesConfig* HarvestablesConfig = nullptr;
    FTimerHandle RangeUpdateTimer;

    // --- ISaveGameInterface ---
    UObject* _getUObject() const override { return const_cast<UHarvestableSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingHarvestables; }
    bool Save(SaveArchiveBase& Archive) override;
    // Replaces the harvested plants with the save's when they read cleanly.
    bool Load(SaveArchiveBase& Archive) override;

private:
    void OnGameLoaded();
    static FHarvestedLocation LocationOf(const UHarvestableComponent& Harvestable);

    std::unordered_set<FHarvestedLocation> HarvestedLocations;
    std::vector<TWeakObjectPtr<AActor>> SpawnedHarvestables;
    FDelegateHandle GameLoadedHandle;
    FDelegateHandle GameTimeChangedHandle;
};
