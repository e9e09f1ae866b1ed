#pragma once
// Keeps the few attribute values that must survive a save, per owner (in the game: the player's health, blood,
// permanent blood damage, restoration ceiling, revives, torch time and mutation values), and takes part in the save
// game. A world service; the player character writes each value when it changes and reads them back once after a
// load. Game thread only.
#include "Framework/Subsystems.h"
#include "SaveGameInterface.h"
#include "SavedAbilityRecords.h"

#include <unordered_map>

QS_ENUM(ESavedAttributeType, uint8, Invalid = 0, Health = 1, Blood = 2, BloodPermDamage = 3, BloodHealthRestoration = 4, BloodRevives = 5,
        TorchDuration = 6, MutationCharged = 7, MutationLevel = 8)

class UAttributeSaveSystem : public UWorldSubsystem, public ISaveGameInterface
{
    QS_CLASS(UAttributeSaveSystem, UWorldSubsystem)
public:
    // Game worlds only, when their settings say which they are.
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Overwrites the type's value in the owner's record, or adds the pair.
    void SetSavedAttribute(int32 OwnerId, ESavedAttributeType Type, float Value);
    // False (output unchanged) when the owner has no record or no value of the type.
    bool GetSavedAttribute(int32 OwnerId, ESavedAttributeType Type, float& OutValue) const;
    const std::vector<FSavedAttributes>& GetSavedAttributesByOwner() const { return Block.Records; }

    UObject* _getUObject() const override { return const_cast<UAttributeSaveSystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingAttributes; }
    bool Save(SaveArchiveBase& Archive) override;
    // A damaged block fails the load and leaves the store as it was.
    bool Load(SaveArchiveBase& Archive) override;

private:
    FSavedAttributes& FindOrAddAttributeRecord(int32 OwnerId);

    FAttributesSaveBlock Block;
    std::unordered_map<int32, size_t> RecordIndexByOwner;
};
