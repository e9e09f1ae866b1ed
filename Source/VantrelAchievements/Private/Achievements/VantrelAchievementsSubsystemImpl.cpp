/*
 * Turns game events into achievement unlocks. Initialize copies the achievement rows out of a
 * configured table, then subscribes to the quest facts, the glossary, the journal and the save
 * system. Their handlers, and the direct calls for items obtained or sold, decide when a row is
 * earned. Unlocks of all kinds end in UnlockAchievementByName, which sets the row's earned marker
 * and passes the request to the achievement manager. The rows must be loaded before facts are
 * observed, because the set of observed facts is built from them.
 */
#include "Achievements/VantrelAchievementsSubsystemImpl.h"
#include "Achievements/VantrelAchievementTags.h"
#include "AchievementManager.h"
#include "FactsDB.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "QuestSystemInterface.h"
#include "SaveSystemInterface.h"
#include "Glossary/GlossarySubsystem.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_DEFINE_LOG_CATEGORY(LogVantrelAchievements, Display);

QS_IMPLEMENT_STRUCT(FVantrelAchievementGroupRow, "VantrelAchievements", [](auto& S) {
    QS_PROPERTY(S, AchievementName);
    QS_PROPERTY(S, AchievementTag);
    QS_PROPERTY(S, UnlockAchievementGameplayTags);
    QS_PROPERTY(S, GlossaryGameplayTagsToUnlock);
    QS_PROPERTY(S, Threshold);
    QS_PROPERTY(S, NameId);
    QS_PROPERTY(S, EnumId);
    QS_PROPERTY(S, AchievementProgressTag);
})
QS_IMPLEMENT_CLASS(UVantrelAchievementsSettings, "VantrelAchievements", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, AchievementsConfig);
    QS_CONFIG_PROPERTY(C, SelfishItems);
    QS_CONFIG_PROPERTY(C, SelfishMerchantTags);
    QS_CONFIG_PROPERTY(C, ArbitersBladeItem);
    QS_CONFIG_PROPERTY(C, ArbitersRegaliaMap);
    QS_CONFIG_PROPERTY(C, ValleyTrotterObjectiveTags);
    QS_CONFIG_PROPERTY(C, BigCityLivingObjectiveTags);
    QS_CONFIG_PROPERTY(C, DeliveryDelayObjectiveTags);
    QS_CONFIG_PROPERTY(C, GoldenEquipmentSlots);
    QS_CONFIG_PROPERTY(C, InvalidAchievementId);
})
QS_IMPLEMENT_CLASS(UVantrelAchievementsSubsystemImpl, "VantrelAchievements")

namespace
{
// Top of the progress scale. Requests are clamped to it, and only one that reaches it sets a row's
// earned marker.
constexpr float AchievementEarnedProgress = 100.0f;

const UVantrelAchievementsSettings& AchievementSettings()
{
    return *GetDefault<UVantrelAchievementsSettings>();
}
} // namespace

// Rows first, subscriptions second: BindFactObservers walks AchievementRows, so binding before the
// table is read would observe none of the rows' facts. A source that does not exist is skipped and
// the others still work.
void UVantrelAchievementsSubsystemImpl::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    const UVantrelAchievementsSettings& Settings = AchievementSettings();
    // An unset reference is not loaded. With no table the rows stay empty, and unlock requests
    // then end in a warning.
    if (const UDataTable* Table = Settings.AchievementsConfig.IsNull() ? nullptr : Settings.AchievementsConfig.LoadSynchronous())
    {
        Table->ForeachRow<FVantrelAchievementGroupRow>("UVantrelAchievementsSubsystem::Initialize",
                                                       [this](FName, const FVantrelAchievementGroupRow& Row) { AchievementRows.push_back(Row); });
    }
    InvalidAchievementId = Settings.InvalidAchievementId;
    // Flattens the rows' glossary lists so that OnGlossaryEntryUnlocked can dismiss an unrelated
    // entry with one search. Empty tags are left out and so match no event.
    for (const FVantrelAchievementGroupRow& Row : AchievementRows)
    {
        std::copy_if(Row.GlossaryGameplayTagsToUnlock.begin(), Row.GlossaryGameplayTagsToUnlock.end(), std::back_inserter(WatchedGlossaryTags),
                     [](const FGameplayTag& Tag) { return Tag.IsValid(); });
    }

    auto* Quests = Collection.InitializeDependency<UQuestSystemInterface>();
    if (Quests)
    {
        // Each play of a world creates its facts database anew: the observers follow it.
        FactsCreatedHandle = Quests->OnFactsDBCreated.AddScopedUObject(this, &UVantrelAchievementsSubsystemImpl::BindFactObservers);
        // Covers a facts database that exists before the subscription above. If there is none yet,
        // GetFacts gives null and this call does nothing until OnFactsDBCreated fires.
        BindFactObservers();
    }
    if (auto* Glossary = Collection.InitializeDependency<UGlossarySubsystem>())
    {
        Glossary->OnGlossaryEntryUnlocked.AddUnique(decltype(Glossary->OnGlossaryEntryUnlocked)::FDelegate::Create(
            this, FName("OnGlossaryEntryUnlocked"), &UVantrelAchievementsSubsystemImpl::OnGlossaryEntryUnlocked));
    }
    if (auto* Journal = Collection.InitializeDependency<UOpenWorldJournalInterface>())
    {
        JournalHandle = Journal->OnTryToSetFastTravelMappinState.AddScopedUObject(this, &UVantrelAchievementsSubsystemImpl::OnTryToSetFastTravelState);
    }
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveLoadedHandle = SaveSystem->BindOnGameLoaded(USaveSystemInterface::FOnGameLoaded::CreateUObject(this, &UVantrelAchievementsSubsystemImpl::OnSaveLoaded));
    }
}

// Undoes the subscriptions made in Initialize while the game instance can still be asked for the
// other subsystems, so it has to run before the base class is deinitialized.
void UVantrelAchievementsSubsystemImpl::Deinitialize()
{
    UnbindFactObservers();
    UGameInstance* Instance = GetGameInstance();
    if (auto* Glossary = Instance ? Instance->GetSubsystem<UGlossarySubsystem>() : nullptr)
    {
        Glossary->OnGlossaryEntryUnlocked.RemoveAll(this);
    }
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // Needs the handle from BindOnGameLoaded, so SaveLoadedHandle may be reset only after this
        // call.
        SaveSystem->UnbindOnGameLoaded(SaveLoadedHandle);
    }
    FactsCreatedHandle.Reset();
    JournalHandle.Reset();
    SaveLoadedHandle.Reset();
    Super::Deinitialize();
}

// Looked up on each call and not cached, since the database changes with each play of a world.
// Null without a game instance, a quest system or a current database, so callers must test it.
UFactsDB* UVantrelAchievementsSubsystemImpl::GetFacts() const
{
    UGameInstance* Instance = GetGameInstance();
    const auto* Quests = Instance ? Instance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    return Quests ? Quests->GetFactsDB() : nullptr;
}

// The manager belongs to the world while this service belongs to the game instance, so a kept
// pointer could outlive its world. Null when there is no world.
UAchievementManager* UVantrelAchievementsSubsystemImpl::GetManager() const
{
    UGameInstance* Instance = GetGameInstance();
    UWorld* World = Instance ? Instance->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UAchievementManager>() : nullptr;
}

// Binding and unbinding share this walk, so what is removed is the same list of tag and observer
// pairs that was added. That holds only while the rows and the delivery settings stay unchanged
// between the two. Empty tags are visited too; the visitor decides what to do with them.
template <typename F>
void UVantrelAchievementsSubsystemImpl::ForEachObservedFact(F&& Visit)
{
    const auto OnFact = FFactObserverDelegate::Create(this, FName("OnFactChanged"), &UVantrelAchievementsSubsystemImpl::OnFactChanged);
    for (const FVantrelAchievementGroupRow& Row : AchievementRows)
    {
        Visit(Row.AchievementTag, OnFact);
        for (const FGameplayTag& Tag : Row.UnlockAchievementGameplayTags)
        {
            Visit(Tag, OnFact);
        }
    }
    const auto OnDelivery = FFactObserverDelegate::Create(this, FName("TryToUnlockDeliveryDelayAchievement"),
                                                          &UVantrelAchievementsSubsystemImpl::TryToUnlockDeliveryDelayAchievement);
    for (const FGameplayTag& Tag : AchievementSettings().DeliveryDelayObjectiveTags)
    {
        Visit(Tag, OnDelivery);
    }
}

void UVantrelAchievementsSubsystemImpl::BindFactObservers()
{
    UFactsDB* Facts = GetFacts();
    // Being told of the database already observed leaves its bindings alone. Without a database
    // the old bindings also stay as they are.
    if (!Facts || Facts == ObservedFacts.Get())
    {
        return;
    }
    // Must come before ObservedFacts is replaced: UnbindFactObservers takes its target from that
    // field and would otherwise clear the new database and leave the observers on the old one.
    UnbindFactObservers();
    ObservedFacts = Facts;
    ForEachObservedFact([Facts](const FGameplayTag& Tag, const FFactObserverDelegate& Observer) {
        if (Tag.IsValid())
        {
            Facts->AddFactObserver(Tag, Observer);
        }
    });
}

void UVantrelAchievementsSubsystemImpl::UnbindFactObservers()
{
    // The weak pointer gives null once the old database has been destroyed; there is then nothing
    // to remove and only the field is cleared.
    UFactsDB* Facts = ObservedFacts.Get();
    ObservedFacts.Reset();
    if (Facts)
    {
        ForEachObservedFact([Facts](const FGameplayTag& Tag, const FFactObserverDelegate& Observer) { Facts->RemoveFactObserver(Tag, Observer); });
    }
}

// Resolves a name in steps: "ACH_Selfish" becomes the enum value 2, that finds the row whose
// EnumId is ACH_Selfish, and the row's NameId goes to UnlockAchievementByName. A name outside the
// enum is logged and dropped.
void UVantrelAchievementsSubsystemImpl::UnlockAchievementById(FName AchievementId, float Progress)
{
    const int64 Value = StaticEnum<EVantrelAchievementId>()->GetValueByName(AchievementId.ToString());
    if (Value == INDEX_NONE)
    {
        QS_LOG(LogVantrelAchievements, Warning, "UVantrelAchievementsSubsystem::UnlockAchievementById: no achievement is named %s", AchievementId.ToString().c_str());
        return;
    }
    UnlockAchievementById(EVantrelAchievementId(Value), Progress);
}

void UVantrelAchievementsSubsystemImpl::UnlockAchievementById(EVantrelAchievementId AchievementId, float Progress)
{
    if (const FVantrelAchievementGroupRow* Row = FindAchievementRowById(AchievementId))
    {
        UnlockAchievementByName(Row->NameId, Progress);
        return;
    }
    QS_LOG(LogVantrelAchievements, Warning, "UVantrelAchievementsSubsystem::UnlockAchievementById: no achievement row has the id %s",
           StaticEnum<EVantrelAchievementId>()->GetNameStringByValue(int64(AchievementId)).c_str());
}

// The common end of the unlock paths. It does not ask whether the row was earned before, so a
// repeated request is sent to the manager again.
void UVantrelAchievementsSubsystemImpl::UnlockAchievementByName(FName AchievementName, float Progress)
{
    // Checked before the clamp because std::clamp lets NaN through. Infinity is refused as well,
    // not turned into 100.
    if (!std::isfinite(Progress))
    {
        QS_LOG(LogVantrelAchievements, Warning, "UVantrelAchievementsSubsystem::UnlockAchievementByName: refused the progress %f of %s", Progress,
               AchievementName.ToString().c_str());
        return;
    }
    // For example, -5 becomes 0, 40 stays 40 and 250 becomes 100, which counts as earned.
    Progress = std::clamp(Progress, 0.0f, AchievementEarnedProgress);
    const auto Row = std::find_if(AchievementRows.begin(), AchievementRows.end(), [AchievementName](const FVantrelAchievementGroupRow& R) {
        return R.NameId == AchievementName;
    });
    if (Row == AchievementRows.end())
    {
        QS_LOG(LogVantrelAchievements, Warning, "UVantrelAchievementsSubsystem::UnlockAchievementByName: no achievement row has the name %s",
               AchievementName.ToString().c_str());
        return;
    }
    // Compared after the row search, so the invalid name is dropped silently if a row carries it
    // and with the warning above if none does.
    if (AchievementName == InvalidAchievementId)
    {
        return;
    }
    // Progress of 40 leaves the marker untouched, so OnSaveLoaded will not replay it as earned.
    // The marker is written before the manager is looked up, so an achievement earned while there
    // is no manager is still recorded.
    if (Progress >= AchievementEarnedProgress && Row->AchievementProgressTag.IsValid())
    {
        if (UFactsDB* Facts = GetFacts())
        {
            Facts->FactSetInt(Row->AchievementProgressTag, 1);
        }
    }
    // The request's own progress: a partial one must not unlock on the platform.
    if (UAchievementManager* Manager = GetManager())
    {
        Manager->UnlockAchievementByName(AchievementName, Progress);
    }
}

void UVantrelAchievementsSubsystemImpl::UnlockAchievementByString(const FString& AchievementName, float Progress)
{
    UnlockAchievementByName(FName(AchievementName), Progress);
}

// Does not stop at the first match: one flag fact may be listed by several rows, and each of them
// is unlocked.
void UVantrelAchievementsSubsystemImpl::UnlockAchievementByTag(FGameplayTag FactName)
{
    bool bListed = false;
    for (const FVantrelAchievementGroupRow& Row : AchievementRows)
    {
        for (const FGameplayTag& Tag : Row.UnlockAchievementGameplayTags)
        {
            if (Tag == FactName)
            {
                bListed = true;
                UnlockAchievementByName(Row.NameId, AchievementEarnedProgress);
            }
        }
    }
    if (!bListed)
    {
        QS_LOG(LogVantrelAchievements, Warning, "UVantrelAchievementsSubsystem::UnlockAchievementByTag: no achievement row lists %s", FactName.ToString().c_str());
    }
}

// Gives the first row with the id. The pointer leads into AchievementRows, which is filled in
// Initialize, and would dangle if the vector were changed later.
const FVantrelAchievementGroupRow* UVantrelAchievementsSubsystemImpl::FindAchievementRowById(EVantrelAchievementId AchievementId) const
{
    const auto Row = std::find_if(AchievementRows.begin(), AchievementRows.end(), [AchievementId](const FVantrelAchievementGroupRow& R) {
        return R.EnumId == AchievementId;
    });
    return Row != AchievementRows.end() ? &*Row : nullptr;
}

// Without a row it falls back to the invalid name, which UnlockAchievementByName never passes to
// the manager.
FName UVantrelAchievementsSubsystemImpl::GetEasierThanEverName() const
{
    const FVantrelAchievementGroupRow* Row = FindAchievementRowById(EVantrelAchievementId::ACH_Easier_than_Ever);
    return Row ? Row->NameId : InvalidAchievementId;
}

int32 UVantrelAchievementsSubsystemImpl::GetAchievementThreshold(FGameplayTag AchievementTag) const
{
    const auto Row = std::find_if(AchievementRows.begin(), AchievementRows.end(), [&AchievementTag](const FVantrelAchievementGroupRow& R) {
        // The validity test matters because rows without a counter hold an empty tag; an empty
        // request would otherwise match the first of them and return its threshold.
        return AchievementTag.IsValid() && R.AchievementTag == AchievementTag;
    });
    return Row != AchievementRows.end() ? Row->Threshold : NoThreshold;
}

// Only changes the fact. The unlock comes from OnFactChanged, the observer on that fact: with a
// threshold of 10 and a fact at 9, an Amount of 1 brings it to 10 and earns the row. An empty tag
// or a missing database drops the progress.
void UVantrelAchievementsSubsystemImpl::AddAchievementProgress(FGameplayTag AchievementTag, int32 Amount)
{
    if (UFactsDB* Facts = GetFacts(); Facts && AchievementTag.IsValid())
    {
        Facts->AddToFactInt(AchievementTag, Amount);
    }
}

void UVantrelAchievementsSubsystemImpl::OnItemObtained(FName ItemId)
{
    TryToUnlockArbitersRegaliaAchievement(ItemId);
    TryToUnlockArbitersBladeAchievement(ItemId);
}

void UVantrelAchievementsSubsystemImpl::OnItemSold(FName ItemId, const UObject* DestinationInventory)
{
    const auto* Merchant = Cast<UInventoryComponent>(DestinationInventory);
    // A destination that is not an inventory component gives an empty tag, which matches no
    // merchant unless the settings list an empty one.
    TryToUnlockSelfishAchievement(ItemId, Merchant ? Merchant->GetMerchantTag() : FGameplayTag());
}

std::vector<uint8> UVantrelAchievementsSubsystemImpl::GetCountedEquipmentSlots() const
{
    std::vector<uint8> Slots;
    for (const EEquipmentSlotType Slot : AchievementSettings().GoldenEquipmentSlots)
    {
        Slots.push_back(uint8(Slot));
    }
    return Slots;
}

bool UVantrelAchievementsSubsystemImpl::IsGoldenAchievementInvenotrySlot(EEquipmentSlotType Slot) const
{
    const std::vector<EEquipmentSlotType>& Slots = AchievementSettings().GoldenEquipmentSlots;
    return std::find(Slots.begin(), Slots.end(), Slot) != Slots.end();
}

// Shared by the blade and regalia checks. A null asset matches nothing, and without an inventory
// subsystem the two ids are compared directly.
bool UVantrelAchievementsSubsystemImpl::DoesItemMatch(const UItemBaseDataAsset* Asset, FName ItemID) const
{
    if (!Asset)
    {
        return false;
    }
    // In New Game+ a replaced item counts only through its replacement.
    const UInventorySubsystem* Inventory = GetGameInstance() ? GetGameInstance()->GetSubsystem<UInventorySubsystem>() : nullptr;
    return Inventory ? Inventory->DoItemIDsMatch(ItemID, Asset->ItemID) : Asset->ItemID == ItemID;
}

// Both conditions must hold in the same sale; nothing is remembered from one sale to the next.
void UVantrelAchievementsSubsystemImpl::TryToUnlockSelfishAchievement(FName ItemID, FGameplayTag MerchantTag)
{
    const UVantrelAchievementsSettings& Settings = AchievementSettings();
    const bool bItem = std::any_of(Settings.SelfishItems.begin(), Settings.SelfishItems.end(),
                                   [&](const TSoftObjectPtr<UItemBaseDataAsset>& Item) { return Item.Get() && Item.Get()->ItemID == ItemID; });
    const bool bMerchant = std::find(Settings.SelfishMerchantTags.begin(), Settings.SelfishMerchantTags.end(), MerchantTag) != Settings.SelfishMerchantTags.end();
    if (bItem && bMerchant)
    {
        UnlockAchievementById(EVantrelAchievementId::ACH_Selfish, AchievementEarnedProgress);
    }
}

void UVantrelAchievementsSubsystemImpl::TryToUnlockArbitersBladeAchievement(FName ItemID)
{
    if (DoesItemMatch(AchievementSettings().ArbitersBladeItem.Get(), ItemID))
    {
        UnlockAchievementById(EVantrelAchievementId::ACH_Arbiters_Blade, AchievementEarnedProgress);
    }
}

void UVantrelAchievementsSubsystemImpl::TryToUnlockArbitersRegaliaAchievement(FName ItemID)
{
    UFactsDB* Facts = GetFacts();
    if (!Facts)
    {
        return;
    }
    const auto& Regalia = AchievementSettings().ArbitersRegaliaMap;
    // Searched entry by entry and not by map key, because the match is decided by DoesItemMatch on
    // the item id.
    const auto Piece = std::find_if(Regalia.begin(), Regalia.end(), [&](const auto& Entry) { return DoesItemMatch(Entry.first.Get(), ItemID); });
    if (Piece == Regalia.end())
    {
        return;
    }
    // Recorded before the test below so that the piece just obtained counts. Pieces are remembered
    // as facts, so they may be obtained in any order and at different times.
    Facts->FactSetInt(Piece->second, 1);
    if (std::all_of(Regalia.begin(), Regalia.end(), [Facts](const auto& Entry) { return Facts->FactGetInt(Entry.second) != 0; }))
    {
        UnlockAchievementById(EVantrelAchievementId::ACH_Arbiters_Regalia, AchievementEarnedProgress);
    }
}

void UVantrelAchievementsSubsystemImpl::TryToUnlockValleyTrotterAchievement(FGameplayTag Tag)
{
    const std::vector<FGameplayTag>& Valleys = AchievementSettings().ValleyTrotterObjectiveTags;
    UFactsDB* Facts = GetFacts();
    // An unlisted tag ends here, so only listed objectives are written as facts. It also means the
    // list is not empty below, where std::all_of would be true for an empty one.
    if (!Facts || std::find(Valleys.begin(), Valleys.end(), Tag) == Valleys.end())
    {
        return;
    }
    // The objective's tag doubles as the name of its fact. With valleys A, B and C, reaching A and
    // then C leaves B at 0 and earns nothing; reaching B completes the set.
    Facts->FactSetInt(Tag, 1);
    if (std::all_of(Valleys.begin(), Valleys.end(), [Facts](const FGameplayTag& Valley) { return Facts->FactGetInt(Valley) != 0; }))
    {
        UnlockAchievementById(EVantrelAchievementId::ACH_Valley_Trotter, AchievementEarnedProgress);
    }
}

// Recounts the whole list at each change and keeps no running total, so a repeated notice cannot
// count one delivery twice. Facts of 2, 1, 3 and 0 give a Late of 2.
void UVantrelAchievementsSubsystemImpl::TryToUnlockDeliveryDelayAchievement(FGameplayTag)
{
    const UFactsDB* Facts = GetFacts();
    if (!Facts)
    {
        return;
    }
    const std::vector<FGameplayTag>& Objectives = AchievementSettings().DeliveryDelayObjectiveTags;
    // A delivery counts as late from a fact of 2 (1 is delivered in time).
    const int64 Late = std::count_if(Objectives.begin(), Objectives.end(), [Facts](const FGameplayTag& Tag) { return Facts->FactGetInt(Tag) >= 2; });
    // The needed count is not in the settings: it is the Threshold of the row whose counter tag is
    // this one.
    const int32 Threshold = GetAchievementThreshold(TAG_System_Achievement_DeliveryDelay);
    if (Late >= Threshold)
    {
        UnlockAchievementById(EVantrelAchievementId::ACH_Delivery_Delay, AchievementEarnedProgress);
    }
}

// A fact that is some row's counter is judged by that row's threshold alone; other facts are
// treated as flags and earn when positive. With a Threshold of 10, a value of 9 does nothing,
// while 10 and any later change above it send the unlock.
void UVantrelAchievementsSubsystemImpl::OnFactChanged(FGameplayTag FactName)
{
    const UFactsDB* Facts = GetFacts();
    if (!Facts)
    {
        return;
    }
    const int32 Value = Facts->FactGetInt(FactName);
    const auto Counter = std::find_if(AchievementRows.begin(), AchievementRows.end(), [&FactName](const FVantrelAchievementGroupRow& R) {
        return R.AchievementTag == FactName;
    });
    if (Counter == AchievementRows.end())
    {
        if (Value > 0)
        {
            UnlockAchievementByTag(FactName);
        }
        return;
    }
    if (Value >= Counter->Threshold)
    {
        UnlockAchievementByName(Counter->NameId, AchievementEarnedProgress);
    }
}

void UVantrelAchievementsSubsystemImpl::OnGlossaryEntryUnlocked(const FGameplayTag& EntryTag, bool, bool)
{
    if (std::find(WatchedGlossaryTags.begin(), WatchedGlossaryTags.end(), EntryTag) == WatchedGlossaryTags.end())
    {
        return;
    }
    const auto* Glossary = GetGameInstance() ? GetGameInstance()->GetSubsystem<UGlossarySubsystem>() : nullptr;
    if (!Glossary)
    {
        return;
    }
    for (const FVantrelAchievementGroupRow& Row : AchievementRows)
    {
        const std::vector<FGameplayTag>& Entries = Row.GlossaryGameplayTagsToUnlock;
        if (std::find(Entries.begin(), Entries.end(), EntryTag) == Entries.end())
        {
            continue;
        }
        // The list holds at least EntryTag here, so the test is never passed by an empty list. A
        // tag without a glossary entry counts as locked and keeps the row unearned.
        const bool bAllUnlocked = std::all_of(Entries.begin(), Entries.end(), [Glossary](const FGameplayTag& Tag) {
            const FGlossaryEntry* Entry = Glossary->GetGlossaryEntry(Tag);
            return Entry && Glossary->IsEntryTagUnlocked(Entry->EntryTag);
        });
        if (bAllUnlocked)
        {
            UnlockAchievementByName(Row.NameId, AchievementEarnedProgress);
        }
    }
}

void UVantrelAchievementsSubsystemImpl::OnTryToSetFastTravelState(FGameplayTag Tag)
{
    TryToUnlockValleyTrotterAchievement(Tag);
}

// Replays from the earned markers only; counters, flags and glossary entries are not evaluated
// again here. Rows without a marker tag are skipped, and without a facts database nothing is sent.
void UVantrelAchievementsSubsystemImpl::OnSaveLoaded(const FString&)
{
    const UFactsDB* Facts = GetFacts();
    if (!Facts)
    {
        return;
    }
    for (const FVantrelAchievementGroupRow& Row : AchievementRows)
    {
        if (Row.AchievementProgressTag.IsValid() && Facts->FactGetInt(Row.AchievementProgressTag) > 0)
        {
            UnlockAchievementById(Row.EnumId, AchievementEarnedProgress);
        }
    }
}
