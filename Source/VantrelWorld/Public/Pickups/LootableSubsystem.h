#pragma once
// Which placed pick-ups (lootables) the player has taken, when they grow back, and their save record. A game-instance
// service: the records outlive the maps, and a lootable is taken while it has a record. Game thread only.
//
// Its record is FPickedLootableRecord's (LootableRecord.h).
#include "Pickups/LootableRecord.h"
#include "SaveGameInterface.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

#include <unordered_map>
#include <vector>

class ULootableComponent;


class ULootableSubsystem : public UGameInstanceSubsystem, public ISaveGameInterface
{
    QS_CLASS(ULootableSubsystem, UGameInstanceSubsystem)
public:
    QS_NONCOPYABLE(ULootableSubsystem)
    ULootableSubsystem() = default;

    // Binds the clock's day-time changes when there is a clock.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Start of a playthrough: no lootable taken; registers the savable.
    void ResetLootables();
    // End of play: the pair of ResetLootables.
    void OnEndPlay();

    // Records the lootable as taken, due back after its days when it grows back.
    void MarkPickedUp(const ULootableComponent& Lootable);
    bool IsPickedUp(uint32 LootableId) const { return Index.contains(LootableId); }
    // The clock's day, truncated to 8 bits; 0 without a clock.
    uint8 GetCurrentDay() const;
    const std::vector<FPickedLootableRecord>& GetRecords() const { return Records; }

    // After every pass that let due lootables grow back.
    TMulticastDelegate<void()> OnLootablesRegenerated;

    // --- ISaveGameInterface ---
    UObject* _getUObject() const override { return const_cast<ULootableSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingLootables; }
    bool Save(SaveArchiveBase& Archive) override;
    // Replaces the records with the save's when they read cleanly.
    bool Load(SaveArchiveBase& Archive) override;

private:
    void OnDayTimeChanged(int64 OldTime, int64 NewTime);
    void RebuildIndex();

    std::vector<FPickedLootableRecord> Records;
    // Lootable identifier to its position in Records.
    std::unordered_map<uint32, size_t> Index;
    FDelegateHandle DayTimeChangedHandle;
};
