#pragma once
// The achievements service of the game instance. Its fact observers are bound to each facts database the quest system
// creates (one per world's play) and removed from it at the end; the glossary, the open-world journal and the save
// system's end of a load are listened to when they exist.
#include "Achievements/VantrelAchievementsSubsystem.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"

class UAchievementManager;
class UFactsDB;
class UItemBaseDataAsset;

class UVantrelAchievementsSubsystemImpl : public UVantrelAchievementsSubsystem
{
    QS_CLASS(UVantrelAchievementsSubsystemImpl, UVantrelAchievementsSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    void UnlockAchievementById(FName AchievementId, float Progress) override;
    void UnlockAchievementById(EVantrelAchievementId AchievementId, float Progress);
    void UnlockAchievementByName(FName AchievementName, float Progress) override;
    void UnlockAchievementByString(const FString& AchievementName, float Progress) override;
    void UnlockAchievementByTag(FGameplayTag FactName) override;
    const FVantrelAchievementGroupRow* FindAchievementRowById(EVantrelAchievementId AchievementId) const override;
    FName GetEasierThanEverName() const override;
    int32 GetAchievementThreshold(FGameplayTag AchievementTag) const override;
    void AddAchievementProgress(FGameplayTag AchievementTag, int32 Amount) override;
    void OnItemObtained(FName ItemId) override;
    void OnItemSold(FName ItemId, const UObject* DestinationInventory) override;
    std::vector<uint8> GetCountedEquipmentSlots() const override;

    bool IsGoldenAchievementInvenotrySlot(EEquipmentSlotType Slot) const;
    // The dedicated checks.
    void TryToUnlockSelfishAchievement(FName ItemID, FGameplayTag MerchantTag);
    void TryToUnlockArbitersBladeAchievement(FName ItemID);
    void TryToUnlockArbitersRegaliaAchievement(FName ItemID);
    void TryToUnlockValleyTrotterAchievement(FGameplayTag Tag);
    // Also the observer of the delivery facts; the argument does not matter.
    void TryToUnlockDeliveryDelayAchievement(FGameplayTag FactName);
    // The observer of the rows' counter and flag facts.
    void OnFactChanged(FGameplayTag FactName);
    // The glossary's unlock event: a row whose entries are then all unlocked is earned.
    void OnGlossaryEntryUnlocked(const FGameplayTag& EntryTag, bool IsUpdated, bool bSilent);
    // The journal's fast-travel event: the same as TryToUnlockValleyTrotterAchievement.
    void OnTryToSetFastTravelState(FGameplayTag Tag);
    // After a load: every row whose earned marker is set is sent to the manager again.
    void OnSaveLoaded(const FString& SlotName);

    const std::vector<FVantrelAchievementGroupRow>& GetAchievementRows() const { return AchievementRows; }

private:
    UFactsDB* GetFacts() const;
    UAchievementManager* GetManager() const;
    // The rows' counter and flag facts with the fact observer, then the delivery facts with the delivery check.
    template <typename F>
    void ForEachObservedFact(F&& Visit);
    void BindFactObservers();
    void UnbindFactObservers();
    bool DoesItemMatch(const UItemBaseDataAsset* Asset, FName ItemID) const;

    TWeakObjectPtr<UFactsDB> ObservedFacts;
    FScopedDelegateBinding FactsCreatedHandle;
    FScopedDelegateBinding JournalHandle;
    FDelegateHandle SaveLoadedHandle;
    FName InvalidAchievementId = FName("ACH_INVALID");
    std::vector<FVantrelAchievementGroupRow> AchievementRows;
    // Every tag of every row's glossary list, duplicates kept.
    std::vector<FGameplayTag> WatchedGlossaryTags;
};
