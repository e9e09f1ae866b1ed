#pragma once
// The game-instance service of the ability system. It keeps, per owner, which persistent effects run and when each
// started, saves them and reads them back; after a load it loads the saved effect classes and tells the components
// (OnEffectsLoaded) so that they re-apply them. It relays prolong requests to every component, and blocks saving
// while the player is dead or drinking blood. Game thread only.
//
// Reset when a game world begins (OnBeginPlay) -> read from the save -> loading the saved classes (bLoadingEffects)
// -> loaded (components re-apply) -> recording and forgetting during play -> written at each save -> detached when
// the world ends (OnEndPlay).
#include "Abilities/ActiveGameplayEffect.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "SaveGameInterface.h"
#include "SavedAbilityRecords.h"

#include <unordered_map>

class UGameplayEffect;
struct FPrimaryAssetId;

class UVantrelAbilitySubsystem : public UGameInstanceSubsystem, public ISaveGameInterface
{
    QS_CLASS(UVantrelAbilitySubsystem, UGameInstanceSubsystem)
public:
    using FOnProlongRequested = TMulticastDelegate<void(const FGameplayEffectQuery&, float, bool, bool, FGameplayTag)>;

    // The primary asset type of saved effects.
    static const FName GameplayEffectAssetType;

    // Empties the store, clears the flags and registers with the save system.
    void OnBeginPlay();
    // Clears the flags and unregisters.
    void OnEndPlay();

    // Every bound component prolongs its matching effects, the most recently bound first.
    void ProlongActiveEffects(const FGameplayEffectQuery& Query, float ProlongValue, bool bPercent, bool bSetCurrentTimeAsStartTime,
                              FGameplayTag GameplayCueTag) const;

    // The owner's record gets the effect (by primary asset name) and its start.
    void RecordPersistentEffect(int32 OwnerId, const UGameplayEffect* Effect, FEffectStartTime StartTime);
    // Removes the first entry of the effect from the owner's record; nothing when there is none.
    void ForgetPersistentEffect(int32 OwnerId, const UGameplayEffect* Effect);
    // Null when the owner has no record (the pointer lasts until the next record is added).
    const FSavedPersistentEffects* FindOwnerEffects(int32 OwnerId) const;
    FSavedPersistentEffects& FindOrAddOwnerEffects(int32 OwnerId);
    int32 FindSavedEffectNameIndex(FName Name) const;
    // The loaded effect of the name at the index; null outside the names or for a class that did not load.
    const UGameplayEffect* GetSavedEffectByIndex(int32 Index) const;
    // The name an effect is saved under: its primary asset name.
    static FName GetEffectName(const UGameplayEffect* Effect);

    const std::vector<FName>& GetSavedEffectNames() const { return Block.Names; }
    const std::vector<FSavedPersistentEffects>& GetSavedEffectsByOwner() const { return Block.Records; }

    // --- save participant ---
    UObject* _getUObject() const override { return const_cast<UVantrelAbilitySubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingPersistentGamplayEffects; }
    bool IsSaveLocked() const override { return bDrinkingBlood || bPlayerDead; }
    bool Save(SaveArchiveBase& Archive) override;
    // A damaged block fails the load and leaves the store as it was.
    bool Load(SaveArchiveBase& Archive) override;

    TMulticastDelegate<void()> OnEffectsLoaded;
    bool bLoadingEffects = false;
    // Set by the blood-drinking ability while it runs.
    bool bDrinkingBlood = false;
    FOnProlongRequested OnProlongRequested;
    // Set while the player character is dead.
    bool bPlayerDead = false;

private:
    void LoadSavedEffectClasses();
    void OnSavedEffectClassesLoaded(const std::vector<FPrimaryAssetId>& Ids);
    void IndexRecords();

    FPersistentEffectsSaveBlock Block;
    std::unordered_map<int32, size_t> RecordIndexByOwner;
    std::unordered_map<FName, const UGameplayEffect*> LoadedEffects;
};
