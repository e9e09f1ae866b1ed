#pragma once
// The loot bags (a game-instance service, saved): one record per loot storage with the place and the items of the
// loot a character generated, the character's body tracked while it exists. Near the player a pooled bag stands in
// for each record whose body is gone; bags no longer worth keeping are taken away. A bag's contents go back into its
// record when it is taken away and before every save, so a bag shown again holds what the player left in it.
// Game thread only.
//
// A record at any time: its body is tracked, or a bag is shown for it, or neither (out of range, no free bag).
// A pooled bag is free (inactive, hidden, no collision, storage id 0) or shown for one record.
#include "SaveGameInterface.h"
#include "Core/Delegate.h"
#include "Framework/TimerManager.h"
#include "Interfaces/ServiceInterfaces.h"
#include "LootBags/LootBagRecord.h"
#include "Object/WeakObjectPtr.h"

#include <unordered_map>
#include <vector>

class AActor;
class ALootBagContainer;
class UClass;
class UInventoryComponent;
class ULootBagsConfig;
enum class EEndPlayReason : uint8;
struct FActorSpawnParameters;

class ULootBagSubsystem : public ULootBagSystemInterface, public ISaveGameInterface
{
    QS_CLASS(ULootBagSubsystem, ULootBagSystemInterface)
public:
    // Bags spawned into the pool at every reset.
    static constexpr int32 InitialPoolSize = 16;

    // The game framework resets the game systems: the world settings' configuration is taken (once), every record,
    // body and bag is forgotten, the game-loaded event is bound (once), the service registers as a savable and the
    // pool is filled with InitialPoolSize fresh bags (those of an earlier reset destroyed).
    virtual void Reset();
    // The world settings end play: the range timer is cleared, the pooled bags destroyed, the game-loaded binding
    // removed (its handle reset in every case) and the service unregistered from the save system.
    void Shutdown();

    // A character that has just generated its loot: its storage's record (an earlier one of the id replaced) takes
    // its feet location and its items, and its body is tracked until it ends play or vanishes.
    virtual void RecordGeneratedLootForStorage(AActor* Character);
    // A tracked body ended play: it is forgotten, its record stays with what the body still held.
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
    // One range update (re-armed first): the tracked bodies' places go into their records; unless frozen, with a
    // player pawn, bags out of range and those awaiting removal are taken away, then the records in range without
    // body or bag get one.
    void UpdateRange();
    // Shows a bag for the record (a free pooled one, else a new one): it settles at the record's place with a random
    // yaw, or, not worth keeping, is taken away at once with its record. Id 0 or no bag to be had: nothing.
    void SpawnBag(const FLootBagRecord& Record);
    // Returns a shown bag to the pool, its current contents written into its record (when it still has one).
    void DespawnBag(ALootBagContainer* Bag);
    // Releases the bag's record; the bag waits for a range update to take it away.
    void MarkBagForRemoval(ALootBagContainer* Bag);
    // A shown bag's contents changed: one no longer worth keeping is marked for removal and stops listening.
    void OnLootBagContentsChanged(ALootBagContainer* Bag);
    // The bag shown for the id, or null; whether a bag of the id awaits removal.
    ALootBagContainer* GetSpawnedBag(int32 StorageId) const;
    bool IsAwaitingRemoval(int32 StorageId) const { return BagsAwaitingRemoval.contains(StorageId); }
    ULootBagsConfig* Config = nullptr;
    // The configuration's bag class when it is a loot bag container (transient).
    UClass* LootBagClass = nullptr;

    UObject* _getUObject() const override { return const_cast<ULootBagSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingLootBags; }
    // The shown bags' contents go into their records first.
    bool Save(SaveArchiveBase& Archive) override;
    // Appends the slots read; a storage id already held replaces that record instead of taking a second slot.
    bool Load(SaveArchiveBase& Archive) override;

    FTimerHandle RangeUpdateTimer;
    // The pooled bag actors (shown and free alike); more are spawned on demand and kept.
    std::vector<TWeakObjectPtr<AActor>> SpawnedLootBags;
    FDelegateHandle GameLoadedHandle;

protected:
    // Takes the record slot of the id (a free one first), or the id's own.
    FLootBagRecord& FindOrAddRecord(int32 StorageId);
    void ReleaseRecord(int32 StorageId);
    void ForgetBody(int32 StorageId);
    void OnGameLoaded();
    // The first pooled bag that exists and is inactive, else a new one appended to the pool; null without a class.
    ALootBagContainer* TakeFreeBag();
    ALootBagContainer* SpawnBagActor(const FActorSpawnParameters& Params) const;
    void DestroyPool();
    // The live stacks of the inventory service's entry of the id written into its record (none of either: nothing).
    void WriteBackContents(int32 StorageId);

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
    std::unordered_map<int32, TWeakObjectPtr<ALootBagContainer>> SpawnedBags;
    std::unordered_map<int32, TWeakObjectPtr<ALootBagContainer>> BagsAwaitingRemoval;
    bool bRegisteredAsSavable = false;
};
