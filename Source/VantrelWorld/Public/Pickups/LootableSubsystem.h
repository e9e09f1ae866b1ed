#pragma once
// Which placed pick-ups (lootables) the player has taken, when they grow back, and their save record. A game-instance
// service: the records outlive the maps, and a lootable is taken while it has a record. Game thread only.
//
// The record (from save version SavingLootables on): an unsigned 16-bit count, then per record 8 bytes: the
// lootable's identifier (4 bytes, little-endian), bRegenerates, RegenerationDay, a reserved byte and a padding byte
// (both 0).
#include "SaveGameInterface.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

#include <unordered_map>
#include <vector>

class SaveArchiveBase;
class ULootableComponent;

struct FPickedLootableRecord
{
    uint32 LootableId = 0;
    bool bRegenerates = false;
    // The day (modulo 256) from which it is due to grow back.
    uint8 RegenerationDay = 0;
    uint8 Reserved = 0;
    bool operator==(const FPickedLootableRecord&) const = default;
};

// The record's form, apart from the service so that tests and tools read it alike. Writing fails (with the
// archive's error) above 65,535 records; reading fails on a count the bytes left cannot hold.
namespace LootableRecord
{
bool Write(SaveArchiveBase& Archive, const std::vector<FPickedLootableRecord>& Records);
bool Read(SaveArchiveBase& Archive, std::vector<FPickedLootableRecord>& OutRecords);
// A record taken on its day is due from RegenerationDay on, compared across the 8-bit wrap: due while
// (Day - RegenerationDay) modulo 256 is below 128.
constexpr bool IsDue(uint8 Day, uint8 RegenerationDay) { return uint8(Day - RegenerationDay) < 128; }
} // namespace LootableRecord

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
