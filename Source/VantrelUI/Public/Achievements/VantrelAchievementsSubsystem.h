#pragma once
// The achievements service: the game reports an achievement's progress by its id ("ACH_Primal_Instinct"); 100 unlocks
// it. Its implementation arrives with the menus and notifications. Game thread only.
#include "Core/Name.h"
#include "Framework/Subsystems.h"
#include "Tags/GameplayTagContainer.h"

#include <limits>
#include <vector>

class UObject;

class UVantrelAchievementsSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UVantrelAchievementsSubsystem, UGameInstanceSubsystem)
public:
    // What GetAchievementThreshold answers for a tag the service keeps no threshold for: never reached.
    static constexpr int32 NoThreshold = std::numeric_limits<int32>::max();

    // Progress 0..100; an unknown id is ignored. Unlocking an unlocked achievement changes nothing.
    virtual void UnlockAchievementById(FName AchievementId, float Progress) = 0;
    // The same by the achievement's platform identifier as a string (quests name achievements so).
    virtual void UnlockAchievementByString(const FString& AchievementName, float Progress) = 0;
    // The platform identifier of the first achievement row of the restricted kind (4), which quests unlock only in a
    // playthrough of that kind; the invalid identifier when no row has it.
    virtual FName GetEasierThanEverName() const = 0;
    // The count at which the achievement of the tag ("System.Achievement.Miser") unlocks; NoThreshold for a tag it
    // keeps none for.
    virtual int32 GetAchievementThreshold(FGameplayTag AchievementTag) const = 0;
    // Adds to the progress that the service counts for the tag (an unknown tag is ignored).
    virtual void AddAchievementProgress(FGameplayTag AchievementTag, int32 Amount) = 0;
    // The player obtained an item (by its ItemID), or sold one to the destination inventory (may be null); the
    // collection achievements count them.
    virtual void OnItemObtained(FName ItemId) = 0;
    virtual void OnItemSold(FName ItemId, const UObject* DestinationInventory) = 0;
    // The equipment slots (their slot-type values) that must all hold unique or mythic items for the golden
    // achievement.
    virtual std::vector<uint8> GetCountedEquipmentSlots() const = 0;
};
