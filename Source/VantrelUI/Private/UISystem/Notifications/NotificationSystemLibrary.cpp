#include "UISystem/Notifications/NotificationSystemLibrary.h"
#include "UISystem/Notifications/CraftingAutofillNotificationInfo.h"
#include "UISystem/Notifications/ItemNotificationInfo.h"
#include "UISystem/Notifications/LevelUpNotificationInfo.h"
#include "UISystem/Notifications/MapNotificationInfo.h"
#include "UISystem/Notifications/MutationLevelUpNotificationInfo.h"
#include "UISystem/Notifications/NewMappinsDiscoveredNotificationInfo.h"
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "UISystem/Notifications/PerkUnlockedNotificationInfo.h"
#include "UISystem/Notifications/RegionEnteredNotificationInfo.h"
#include "UISystem/Notifications/TimeNotificationInfo.h"
#include "UISystem/Notifications/TimeRewardNotificationInfo.h"
#include "UISystem/Notifications/TraitLevelAvailableNotificationInfo.h"
#include "UISystem/Notifications/TraitPointsNotificationInfo.h"

namespace
{
// Builds a record of kind T, lets Fill set its fields and pushes it; nothing without the context's service.
template <typename T, typename F>
void PushNewNotification(const UObject* WorldContextObject, F&& Fill)
{
    if (UNotificationSubsystem* Notifications = UNotificationSubsystem::Get(WorldContextObject))
    {
        T* Info = NewObject<T>(GetTransientPackage());
        Fill(*Info);
        Notifications->PushNotification(Info);
    }
}
} // namespace

void UNotificationSystemLibrary::PushItemNotification(const UObject* WorldContextObject, int32 ItemHandle, int32 QuantityDelta, bool bItemsRemoved)
{
    PushNewNotification<UItemNotificationInfo>(WorldContextObject, [&](UItemNotificationInfo& Info) {
        Info.TargetItemHandle = ItemHandle;
        Info.QuantityDelta = bItemsRemoved ? -QuantityDelta : QuantityDelta;
    });
}

void UNotificationSystemLibrary::PushItemsNotification(const UObject* WorldContextObject, const std::map<int32, int32>& Items, bool bItemsRemoved)
{
    for (const auto& [Handle, Quantity] : Items)
    {
        PushItemNotification(WorldContextObject, Handle, Quantity, bItemsRemoved);
    }
}

void UNotificationSystemLibrary::PushQuestNotification(const UObject* WorldContextObject, UQuest* TargetQuest, EQuestNotificationType NotificationType)
{
    if (UNotificationSubsystem* Notifications = UNotificationSubsystem::Get(WorldContextObject))
    {
        Notifications->PushCollapsibleQuestNotification(TargetQuest, NotificationType);
    }
}

void UNotificationSystemLibrary::PushLevelUpNotification(const UObject* WorldContextObject, uint8 Level)
{
    PushNewNotification<ULevelUpNotificationInfo>(WorldContextObject, [&](ULevelUpNotificationInfo& Info) { Info.Level = Level; });
}

void UNotificationSystemLibrary::PushTimePassedNotification(const UObject* WorldContextObject)
{
    PushNewNotification<UTimeNotificationInfo>(WorldContextObject, [](UTimeNotificationInfo&) {});
}

void UNotificationSystemLibrary::PushTimeRewardNotification(const UObject* WorldContextObject, int32 Days)
{
    PushNewNotification<UTimeRewardNotificationInfo>(WorldContextObject, [&](UTimeRewardNotificationInfo& Info) { Info.Days = Days; });
}

void UNotificationSystemLibrary::PushMappinNotification(const UObject* WorldContextObject, int64 MappinID)
{
    PushNewNotification<UMapNotificationInfo>(WorldContextObject, [&](UMapNotificationInfo& Info) { Info.MappinID = MappinID; });
}

void UNotificationSystemLibrary::PushNewMappinsDiscoveredNotification(const UObject* WorldContextObject, int32 Count)
{
    if (Count >= 1)
    {
        PushNewNotification<UNewMappinsDiscoveredNotificationInfo>(WorldContextObject, [&](UNewMappinsDiscoveredNotificationInfo& Info) { Info.Count = Count; });
    }
}

void UNotificationSystemLibrary::PushRegionEnteredNotification(const UObject* WorldContextObject, const FRegionData& RegionData, bool IsNewlyDiscovered)
{
    PushNewNotification<URegionEnteredNotificationInfo>(WorldContextObject, [&](URegionEnteredNotificationInfo& Info) {
        Info.RegionData = RegionData;
        Info.IsNewlyDiscovered = IsNewlyDiscovered;
    });
}

void UNotificationSystemLibrary::PushTraitLevelAvailableNotification(const UObject* WorldContextObject, UTraitAsset* Trait, int32 Level, bool bUnlocked)
{
    PushNewNotification<UTraitLevelAvailableNotificationInfo>(WorldContextObject, [&](UTraitLevelAvailableNotificationInfo& Info) {
        Info.Trait = Trait;
        Info.Level = Level;
        Info.bUnlocked = bUnlocked;
    });
}

void UNotificationSystemLibrary::PushTraitPointsNotification(const UObject* WorldContextObject, int32 TraitPointsChange)
{
    PushNewNotification<UTraitPointsNotificationInfo>(WorldContextObject,
                                                      [&](UTraitPointsNotificationInfo& Info) { Info.TraitPointsChange = TraitPointsChange; });
}

void UNotificationSystemLibrary::PushPerkUnlockedNotification(const UObject* WorldContextObject, FName UnlockedTrait)
{
    PushNewNotification<UPerkUnlockedNotificationInfo>(WorldContextObject, [&](UPerkUnlockedNotificationInfo& Info) { Info.UnlockedTrait = UnlockedTrait; });
}

void UNotificationSystemLibrary::PushMutationLevelUpNotification(const UObject* WorldContextObject, uint8 Level, const std::vector<FName>& UnblockedTraits)
{
    PushNewNotification<UMutationLevelUpNotificationInfo>(WorldContextObject, [&](UMutationLevelUpNotificationInfo& Info) {
        Info.Level = Level;
        Info.UnblockedTraits = UnblockedTraits;
    });
}

void UNotificationSystemLibrary::PushCraftingRefilledNotification(const UObject* WorldContextObject)
{
    PushNewNotification<UCraftingAutofillNotificationInfo>(WorldContextObject, [](UCraftingAutofillNotificationInfo&) {});
}
