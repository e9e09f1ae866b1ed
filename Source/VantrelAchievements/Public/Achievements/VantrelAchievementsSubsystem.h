#pragma once
// The achievements service: decides when the player earns an achievement, from the facts that the table's rows name,
// glossary completion, the valleys' fast travel and the dedicated checks of items, and asks the world's achievement
// manager to unlock it on the platform. An earned achievement is marked in its earned-marker fact, which the save
// keeps; after every load the marked ones are sent again. Every lookup that fails (no row, no facts, no manager)
// leaves the call without effect; an id, name or tag that names no row logs one warning naming it. Game thread only.
#include "Achievements/VantrelAchievementTypes.h"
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

    // By the code's identifier, named as the enumeration names it ("ACH_Primal_Instinct"). Progress 0..100 (held to
    // that range; a value that is not finite is refused); 100 earns it.
    virtual void UnlockAchievementById(FName AchievementId, float Progress) = 0;
    // By the platform identifier (the row's NameId); the manager is asked with the same progress.
    virtual void UnlockAchievementByName(FName AchievementName, float Progress) = 0;
    // The same by the platform identifier as a string (quests name achievements so).
    virtual void UnlockAchievementByString(const FString& AchievementName, float Progress) = 0;
    // Earns every achievement that lists the tag among its flag facts.
    virtual void UnlockAchievementByTag(FGameplayTag FactName) = 0;
    // The first row of the code's identifier; null for none (the row is the service's; valid until it ends).
    virtual const FVantrelAchievementGroupRow* FindAchievementRowById(EVantrelAchievementId AchievementId) const = 0;
    // The platform identifier of the first achievement row of the restricted kind (4), which quests unlock only in a
    // playthrough of that kind; the invalid identifier when no row has it.
    virtual FName GetEasierThanEverName() const = 0;
    // The count at which the achievement of the tag ("System.Achievement.Miser") unlocks; NoThreshold for a tag it
    // keeps none for.
    virtual int32 GetAchievementThreshold(FGameplayTag AchievementTag) const = 0;
    // Adds to the counter fact of the tag; its observers then decide.
    virtual void AddAchievementProgress(FGameplayTag AchievementTag, int32 Amount) = 0;
    // The player obtained an item (by its ItemID), or sold one to the destination inventory (may be null); the
    // arbiter's and the selfish checks count them.
    virtual void OnItemObtained(FName ItemId) = 0;
    virtual void OnItemSold(FName ItemId, const UObject* DestinationInventory) = 0;
    // The equipment slots (their slot-type values) that must all hold unique or mythic items for the golden
    // achievement.
    virtual std::vector<uint8> GetCountedEquipmentSlots() const = 0;
};
