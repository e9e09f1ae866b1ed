// Unblocking trait levels, the record of unblocks discovered and viewed, unblock videos and quest skill rewards.
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemUsableDataAssets.h"
#include "Glossary/GlossarySubsystem.h"
#include "Glossary/ReadableDataAsset.h"
#include "Framework/GameInstance.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "TraitAsset.h"
#include "VantrelCharacterDevelopmentSettings.h"
#include "Framework/World.h"

#include <algorithm>

void UCharacterDevelopmentSubsystem::UnblockTraitNextLevel(FName InTraitID, bool bCanShowVideo, bool bShowNotification, const UItemBaseDataAsset* ItemToRemove)
{
    if (InTraitID.IsNone())
    {
        return;
    }
    TWeakObjectPtr<const UItemBaseDataAsset> Item(ItemToRemove);
    LoadTraitAsync(InTraitID, [this, bCanShowVideo, bShowNotification, Item, bHadItem = ItemToRemove != nullptr](UTraitAsset* Trait) {
        // An item gone meanwhile is not removed in its place.
        if (Trait && (!bHadItem || Item.IsValid()))
        {
            CompleteUnblockTraitNextLevel(Trait, bCanShowVideo, bShowNotification, Item.Get());
        }
    });
}

void UCharacterDevelopmentSubsystem::CompleteUnblockTraitNextLevel(UTraitAsset* Trait, bool bCanShowVideo, bool bShowNotification,
                                                                   const UItemBaseDataAsset* ItemToRemove)
{
    const int32 Next = GetNextBlockedTraitLevel(Trait);
    if (Next <= 0)
    {
        return;
    }
    if (IsTraitHidden(Trait))
    {
        UnhideTrait(Trait);
    }
    PersistentData.UnblockedTraitLevels.Add(Trait->Skill_ID, Next);
    OnTraitLevelAvailable.Broadcast(Trait, Next, false, bShowNotification);
    if (bCanShowVideo)
    {
        TryPlayTraitUnblockVideo(Trait);
    }
    UInventorySubsystem* Inventory = ItemToRemove ? UInventorySubsystem::Get(this) : nullptr;
    if (UInventoryComponent* PlayerInventory = Inventory ? UInventorySubsystem::GetPlayerInventoryComponent(this) : nullptr)
    {
        PlayerInventory->RemoveItem(Inventory->GetItemHandle(ItemToRemove, 0), 1);
    }
}

void UCharacterDevelopmentSubsystem::UnblockTraitToLevel(FName InTraitID, int32 TargetLevel, bool bCanShowVideo, bool bShowNotification)
{
    if (InTraitID.IsNone())
    {
        return;
    }
    LoadTraitAsync(InTraitID, [this, TargetLevel, bCanShowVideo, bShowNotification](UTraitAsset* Trait) {
        if (!Trait)
        {
            return;
        }
        if (IsTraitHidden(Trait))
        {
            UnhideTrait(Trait);
        }
        const int32* Found = PersistentData.UnblockedTraitLevels.Find(Trait->Skill_ID);
        const int32 Current = Found ? *Found : PersistentData.UnblockedTraitLevels.Add(Trait->Skill_ID, 0);
        if (Current >= Trait->MaxTraitLevel || Current >= TargetLevel)
        {
            return;
        }
        const int32 Level = std::min(Trait->MaxTraitLevel, TargetLevel);
        PersistentData.UnblockedTraitLevels.Add(Trait->Skill_ID, Level);
        OnTraitLevelAvailable.Broadcast(Trait, Level, false, bShowNotification);
        if (bCanShowVideo)
        {
            TryPlayTraitUnblockVideo(Trait);
        }
    });
}

namespace
{
int32 ResolveUnblockLevel(const UCharacterDevelopmentSubsystem& Development, FName InTraitID, int32 TargetLevel)
{
    return TargetLevel < 1 ? Development.GetTraitUnblockedLevel(InTraitID) : TargetLevel;
}

// Nothing unblocked counts as seen.
bool HasReached(const FTraitLevelMap& Map, FName InTraitID, int32 Level)
{
    const int32* Found = Map.Find(InTraitID);
    return Level == 0 || (Found && *Found >= Level);
}
} // namespace

void UCharacterDevelopmentSubsystem::RegisterTraitUnblockAsDiscovered(FName InTraitID, int32 TargetLevel)
{
    PersistentData.DiscoveredUnblockedTraits.Add(InTraitID, ResolveUnblockLevel(*this, InTraitID, TargetLevel));
}

void UCharacterDevelopmentSubsystem::RegisterTraitUnblockAsViewed(FName InTraitID, int32 TargetLevel)
{
    PersistentData.ViewedUnblockedTraits.Add(InTraitID, ResolveUnblockLevel(*this, InTraitID, TargetLevel));
}

bool UCharacterDevelopmentSubsystem::HasTraitUnblockBeenDiscovered(FName InTraitID, int32 TargetLevel) const
{
    return HasReached(PersistentData.DiscoveredUnblockedTraits, InTraitID, ResolveUnblockLevel(*this, InTraitID, TargetLevel));
}

bool UCharacterDevelopmentSubsystem::HasTraitUnblockBeenViewed(FName InTraitID, int32 TargetLevel) const
{
    return HasReached(PersistentData.ViewedUnblockedTraits, InTraitID, ResolveUnblockLevel(*this, InTraitID, TargetLevel));
}

void UCharacterDevelopmentSubsystem::TryPlayTraitUnblockVideo(const UTraitAsset* Trait)
{
    const UWorld* World = GetWorld();
    const float Now = World ? float(World->GetTimeSeconds()) : 0.0f;
    if (!Trait || std::abs(Now - LastVideoTime) <= 0.1f)
    {
        return;
    }
    ECharacterDevelopmentAbilityType Key = Trait->SkillType;
    if (GetDefault<UVantrelCharacterDevelopmentSettings>()->bPlayVideosForPassiveAbilities)
    {
        switch (Trait->SkillTree)
        {
        case ECharacterDevelopmentMode::Shared:
            Key = ECharacterDevelopmentAbilityType::Combat;
            break;
        case ECharacterDevelopmentMode::Human:
            Key = ECharacterDevelopmentAbilityType::Magic;
            break;
        case ECharacterDevelopmentMode::Vampire:
            Key = ECharacterDevelopmentAbilityType::Vampire;
            break;
        case ECharacterDevelopmentMode::CombatFocus:
            break;
        default:
            return;
        }
    }
    auto It = LoadedTraitUnblockVideos.find(Key);
    if (It == LoadedTraitUnblockVideos.end() || It->second.Videos.empty())
    {
        return;
    }
    OnPlayVideo.Broadcast(It->second.Videos[size_t(PickIndex(int32(It->second.Videos.size())))]);
    LastVideoTime = Now;
}

void UCharacterDevelopmentSubsystem::ReceiveQuestSkillRewards(const std::vector<FQuestSkillReward>& Rewards)
{
    for (const FQuestSkillReward& Reward : Rewards)
    {
        UTraitAsset* Trait = GetTrait(Reward.Skill.PrimaryAssetName);
        if (!Trait)
        {
            continue;
        }
        if (Reward.bObtain)
        {
            const int32 Owned = GetTraitLevel(Trait);
            const int32 End = Owned >= Reward.TargetLevel && Reward.bIsAdditive ? Owned + 1 : Reward.TargetLevel;
            bool bAny = false;
            for (int32 I = Owned; I < std::min(End, Trait->MaxTraitLevel); ++I)
            {
                bAny = UnlockTrait(Trait, I + 1, false, false, false, true) || bAny;
            }
            if (bAny && Reward.bDisplayObtainedNotification)
            {
                OnTraitObtainedFromQuestReward.Broadcast(Trait);
            }
        }
        else if (Reward.bUnblock)
        {
            UnblockTraitToLevel(Trait->Skill_ID, Reward.TargetLevel, false, false);
        }
    }
}

// --- skill books ---

int32 UCharacterDevelopmentSubsystem::GetNextBlockedTraitLevelWithBooks(const UObject* SkillBookAsset) const
{
    const auto* Book = SkillBookAsset ? Cast<UItemCharDevDataAsset>(const_cast<UObject*>(SkillBookAsset)) : nullptr;
    const UTraitAsset* Trait = Book ? GetTrait(Book->LvlUnblockTraitID) : nullptr;
    UInventorySubsystem* Inventory = Trait ? UInventorySubsystem::Get(this) : nullptr;
    const UInventoryComponent* PlayerInventory = Inventory ? UInventorySubsystem::GetPlayerInventoryComponent(this) : nullptr;
    if (!PlayerInventory)
    {
        return 0;
    }
    const int32 Next = GetNextBlockedTraitLevel(Trait);
    // Nothing left to unblock: no number of books makes this one useful.
    if (Next == 0)
    {
        return 0;
    }
    const int64 Level = int64(Next) + PlayerInventory->GetItemQuantity(Inventory->GetItemHandle(Book, 0), true);
    return Level > Trait->MaxTraitLevel ? 0 : int32(Level);
}

void UCharacterDevelopmentSubsystem::OnCharDevItemUsed(UObject* CharDevItemUsed)
{
    auto* Item = CharDevItemUsed ? Cast<UItemCharDevDataAsset>(CharDevItemUsed) : nullptr;
    if (!Item)
    {
        return;
    }
    if (Item->TraitPointsAmount != 0)
    {
        ReceiveTraitPoints(Item->TraitPointsAmount);
    }
    const FName Id = Item->LvlUnblockTraitID;
    if (Id.IsNone())
    {
        return;
    }
    const int32 Level = GetNextBlockedTraitLevel(GetTrait(Id));
    if (Level < 1 || size_t(Level) > Item->ReadableAssets.size())
    {
        UnblockTraitNextLevel(Id, true, true, Item);
        return;
    }
    UGameInstance* GameInstance = GetGameInstance();
    auto* Glossary = GameInstance ? GameInstance->GetSubsystem<UGlossarySubsystem>() : nullptr;
    if (!Glossary)
    {
        return;
    }
    PendingUnblockQueue.push_back(Id);
    ++PendingTraitUnblocks[Id];
    if (!ReadableClosedHandle.IsValid())
    {
        ReadableClosedHandle = Glossary->OnReadableClosed.AddWeakLambda(this, [this](const FPrimaryAssetId&) { OnReadableClosed(); });
    }
    Glossary->ShowReadable(Item->ReadableAssets[size_t(Level - 1)]);
    UInventorySubsystem* Inventory = UInventorySubsystem::Get(this);
    if (UInventoryComponent* PlayerInventory = Inventory ? UInventorySubsystem::GetPlayerInventoryComponent(this) : nullptr)
    {
        PlayerInventory->RemoveItem(Inventory->GetItemHandle(Item, 0), 1);
    }
}

void UCharacterDevelopmentSubsystem::OnReadableClosed()
{
    if (PendingUnblockQueue.empty())
    {
        return;
    }
    // The oldest book first.
    const FName Id = PendingUnblockQueue.front();
    PendingUnblockQueue.pop_front();
    if (auto It = PendingTraitUnblocks.find(Id); It != PendingTraitUnblocks.end() && --It->second <= 0)
    {
        PendingTraitUnblocks.erase(It);
    }
    LoadTraitAsync(Id, [this](UTraitAsset* Trait) {
        if (Trait)
        {
            CompleteUnblockTraitNextLevel(Trait, true, true, nullptr);
        }
    });
}
