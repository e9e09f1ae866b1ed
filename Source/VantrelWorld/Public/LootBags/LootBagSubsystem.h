#pragma once
// The loot bags (a game-instance service, saved): one record per loot storage with the place and the items of the
// loot a character generated, the character's body tracked while it exists. Near the player a pooled bag will stand
// in for each record whose body is gone, until the loot bag containers exist; the records are kept and saved
// already. Game thread only.
//
// A record at any time: its body is tracked, or a bag is shown for it, or neither (out of range, no free bag).
#include "SaveGameInterface.h"
#include "Core/Delegate.h"
#include "Framework/TimerManager.h"
#include "Interfaces/ServiceInterfaces.h"
#include "LootBags/LootBagRecord.h"
#include "Object/WeakObjectPtr.h"

#include <unordered_map>
#include <vector>

class AActor;
class UInventoryComponent;
class ULootBagsConfig;
enum class EEndPlayReason : uint8;

class ULootBagSubsystem : public ULootBagSystemInterface, public ISaveGameInterface
{
    QS_CLASS(ULootBagSubsystem, ULootBagSystemInterface)
public:
    // Bags spawned into the pool at every reset.
    static constexpr int32 InitialPoolSize = 16;

    // The game framework resets the game systems: the world settings' configuration is taken (once), every record,
    // body and bag is forgotten, the game-loaded event is bound (once) and the service registers as a savable.
    virtual void Reset();
    // The world settings end play: the range timer is cleared, the pooled bags destroyed, the game-loaded binding
    // removed (its handle reset in every case) and the service unregistered from the save system.
    void Shutdown();

    // A character that has just generated its loot: its storage's record (an earlier one of the id replaced) takes
    // its feet location and its items, and its body is tracked until it ends play or vanishes.
    virtual void RecordGeneratedLootForStorage(AActor* Character);
    // A tracked body ended play: it is forgotten, its record stays.
    void OnLootBagActorEndPlay(AActor* Actor, EEndPlayReason Reason);
    bool GetLootBagLocation(int32 LootBagId, FVector& OutLocation) const override;

    // The record of the id, or null.
    const FLootBagRecord* FindRecord(int32 StorageId) const;
    // The record slots in slot order (a free slot has id 0); the tracked bodies by storage id.
    const std::vector<FLootBagRecord>& GetRecords() const { return Records; }
    AActor* GetTrackedBody(int32 StorageId) const;
    // Where the loot of an actor lies: a character's feet, else its root, else the origin.
    static FVector GetLootLocation(const AActor& Actor);
    // A bag is out of the player's range when the horizontal distance (centimetres) exceeds RangeMetres; height is
    // ignored.
    static bool IsOutOfRange(const FVector& Player, const FVector& Location, float RangeMetres);
    // Whether a bag of the inventory is worth keeping: anything in it with bPreserveBagsWithAnyItems (or
    // "bags.ForcePreserveBagsWithAnyItems"), else an item of a preserved type or rarity. Without a configuration the
    // defaults hold.
    bool ShouldKeepBag(const UInventoryComponent& Inventory) const;
    // One range update (re-armed first): the tracked bodies' places go into their records; the bags near the player
    // are shown and those out of range taken away, until the loot bag containers exist.
    void UpdateRange();
    ULootBagsConfig* Config = nullptr;

    UObject* _getUObject() const override { return const_cast<ULootBagSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingLootBags; }
    bool Save(SaveArchiveBase& Archive) override;
    // Appends the slots read; a storage id already held replaces that record instead of taking a second slot.
    bool Load(SaveArchiveBase& Archive) override;

    FTimerHandle RangeUpdateTimer;
    // The pooled bag actors (spawned and free alike).
    std::vector<TWeakObjectPtr<AActor>> SpawnedLootBags;
    FDelegateHandle GameLoadedHandle;

protected:
    // Takes the record slot of the id (a free one first), or the id's own.
    FLootBagRecord& FindOrAddRecord(int32 StorageId);
    void ReleaseRecord(int32 StorageId);
    void ForgetBody(int32 StorageId);
    void OnGameLoaded();

private:
    std::vector<FLootBagRecord> Records;
    std::vector<int32> FreeSlots;
    std::unordered_map<int32, int32> SlotOfId;
    // The body of each tracked id, with its vanished-tag subscription.
    struct FTrackedBody
    {
        TWeakObjectPtr<AActor> Body;
        FDelegateHandle VanishedHandle;
    };
    std::unordered_map<int32, FTrackedBody> Bodies;
    bool bRegisteredAsSavable = false;
};
