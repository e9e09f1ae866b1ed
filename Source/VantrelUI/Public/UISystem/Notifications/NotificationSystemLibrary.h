#pragma once
// One call per kind of notification: each builds its record from the arguments and pushes it to the notification
// subsystem of the context object's world. A context without a world (or a world without the service) pushes nothing.
#include "Core/Name.h"
#include "UISystem/Notifications/NotificationInfo.h"

#include <map>
#include <vector>

class UQuest;
class UTraitAsset;
struct FRegionData;
enum class ECurrencyType : uint8;

namespace UNotificationSystemLibrary
{
// Items of the handle gained, or lost when bItemsRemoved (the quantity is then negated).
void PushItemNotification(const UObject* WorldContextObject, int32 ItemHandle, int32 QuantityDelta, bool bItemsRemoved);
// One item record per entry, in the map's order; an empty map pushes nothing.
void PushItemsNotification(const UObject* WorldContextObject, const std::map<int32, int32>& Items, bool bItemsRemoved);
// An item record of the item that stands for the currency (the inventory's), negated as above; nothing without an
// inventory.
void PushCurrencyNotification(const UObject* WorldContextObject, ECurrencyType Type, int32 Quantity, bool bItemsRemoved);
// One currency record per entry, in the map's order.
void PushCurrenciesNotification(const UObject* WorldContextObject, const std::map<ECurrencyType, int32>& Currencies, bool bItemsRemoved);
// Through the subsystem's collapsing of quest notices.
void PushQuestNotification(const UObject* WorldContextObject, UQuest* TargetQuest, EQuestNotificationType NotificationType);
void PushLevelUpNotification(const UObject* WorldContextObject, uint8 Level);
// With the player's progress to the next level (the character development's; 0 without it).
void PushExperienceNotification(const UObject* WorldContextObject, int32 Experience);
void PushTimePassedNotification(const UObject* WorldContextObject);
void PushTimeRewardNotification(const UObject* WorldContextObject, int32 Days);
void PushMappinNotification(const UObject* WorldContextObject, int64 MappinID);
// Nothing when Count is below 1.
void PushNewMappinsDiscoveredNotification(const UObject* WorldContextObject, int32 Count);
void PushRegionEnteredNotification(const UObject* WorldContextObject, const FRegionData& RegionData, bool IsNewlyDiscovered);
void PushTraitLevelAvailableNotification(const UObject* WorldContextObject, UTraitAsset* Trait, int32 Level, bool bUnlocked);
void PushTraitPointsNotification(const UObject* WorldContextObject, int32 TraitPointsChange);
void PushPerkUnlockedNotification(const UObject* WorldContextObject, FName UnlockedTrait);
void PushMutationLevelUpNotification(const UObject* WorldContextObject, uint8 Level, const std::vector<FName>& UnblockedTraits);
// The recipe named by the display name of the handle's item asset; nothing for a null context or a handle of no asset.
void PushCraftingRecipeUnlockedNotification(const UObject* WorldContextObject, int32 ItemHandle);
void PushCraftingRefilledNotification(const UObject* WorldContextObject);
} // namespace UNotificationSystemLibrary
