#pragma once
// The achievements as content defines them: the code's identifiers, the table row that says when each is earned,
// and the game settings of the dedicated checks.
#include "InventoryTypes.h"
#include "Content/DataTable.h"
#include "Core/Name.h"
#include "Object/DeveloperSettings.h"
#include "Object/ObjectMacros.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class UItemBaseDataAsset;

// The code's identifier of an achievement; the platform knows it by the row's NameId.
QS_ENUM(EVantrelAchievementId, uint8, ACH_INVALID = 0, ACH_Every_Nook_and_Cranny = 1, ACH_Selfish = 2, ACH_Infamous = 3, ACH_Easier_than_Ever = 4,
        ACH_A_Quillstone_is_Born = 5, ACH_The_Coward = 6, ACH_The_Right_Fist_of_the_Knyaz = 7, ACH_The_Mad_Khan = 8, ACH_The_Dark_Mistress = 9,
        ACH_Sins_of_the_Past = 10, ACH_Nightbloom = 11, ACH_Always_Hiding = 12, ACH_The_Turncoat = 13, ACH_The_Omen_Bringer = 14, ACH_The_Knyazmaker = 15,
        ACH_The_Folk_Hero = 16, ACH_In_the_Nick_of_Time = 17, ACH_Quillstone_Saga = 18, ACH_Master_of_Defence = 19, ACH_Delivery_Delay = 20, ACH_Barber = 21,
        ACH_Overkill = 22, ACH_Burst_like_a_Bubble = 23, ACH_All_for_Me = 24, ACH_Alchemist = 25, ACH_Arbiters_Blade = 26, ACH_Arbiters_Regalia = 27,
        ACH_Golden = 28, ACH_Sticky_Hands = 29, ACH_Capture_the_Flag = 30, ACH_Good_Will = 31, ACH_Stunning_Views = 32, ACH_Primal_Instinct = 33,
        ACH_Like_Shadow = 34, ACH_Dead_Echoes = 35, ACH_Master_of_Arms = 36, ACH_Arch_Warlock = 37, ACH_Creature_of_the_Night = 38, ACH_Getting_Started = 39,
        ACH_Halfway_there = 40, ACH_A_Quick_Learner = 41, ACH_Help_Needed = 42, ACH_Perfectionist = 43, ACH_Reuse = 44, ACH_Miser = 45, ACH_Own_Medicine = 46,
        ACH_Balanced_Diet = 47, ACH_Rinse_and_Repeat = 48, ACH_To_the_Gills = 49, ACH_Practice_Makes_Perfect = 50, ACH_Untouchable = 51, ACH_Back_at_You = 52,
        ACH_The_Unquenchable_Thirst = 53, ACH_The_Outcast = 54, ACH_Eternal_Bliss = 55, ACH_Tsarinas_Pet = 56, ACH_Where_am_I = 57, ACH_Partisan = 58,
        ACH_Antiquarian = 59, ACH_Metropolitan = 60, ACH_Valley_Trotter = 61, ACH_Smuggler = 62, ACH_Follow_the_Steps = 63, ACH_Forbidden_Knowledge = 64,
        ACH_Devourer = 65, ACH_Way_of_the_Blade = 66)

// One achievement of the achievements table. A row may use any of its three triggers; an empty tag or list is none.
struct FVantrelAchievementGroupRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FVantrelAchievementGroupRow, FTableRowBase)
    // A descriptive name for designers; the game never reads it.
    FName AchievementName;
    // Counter fact: earned when the fact reaches Threshold.
    FGameplayTag AchievementTag;
    // Flag facts: earned when any of them becomes positive.
    std::vector<FGameplayTag> UnlockAchievementGameplayTags;
    // Glossary entries: earned when all of them are unlocked.
    std::vector<FGameplayTag> GlossaryGameplayTagsToUnlock;
    // The count of AchievementTag that earns it.
    int32 Threshold = 0;
    // The platform's identifier of the achievement.
    FName NameId;
    EVantrelAchievementId EnumId = EVantrelAchievementId::ACH_INVALID;
    // Earned marker: set to 1 when earned, so the save keeps it and a load sends it to the platform again.
    FGameplayTag AchievementProgressTag;
};

// Game settings of the achievements (section [/Script/VantrelAchievements.VantrelAchievementsSettings]).
class UVantrelAchievementsSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelAchievementsSettings, UDeveloperSettings)
public:
    // The table of FVantrelAchievementGroupRow, loaded at start-up.
    TSoftObjectPtr<UDataTable> AchievementsConfig;
    // Selling one of these items to one of these merchants earns the selfish achievement.
    std::vector<TSoftObjectPtr<UItemBaseDataAsset>> SelfishItems;
    std::vector<FGameplayTag> SelfishMerchantTags;
    // Obtaining this item earns the arbiter's blade.
    TSoftObjectPtr<UItemBaseDataAsset> ArbitersBladeItem;
    // Each regalia piece and the fact it sets; all facts set earn the regalia.
    std::map<TSoftObjectPtr<UItemBaseDataAsset>, FGameplayTag> ArbitersRegaliaMap;
    // The fast-travel objectives of the valleys; all reached earn the valley trotter.
    std::vector<FGameplayTag> ValleyTrotterObjectiveTags;
    // Read by content only.
    std::vector<FGameplayTag> BigCityLivingObjectiveTags;
    // Delivery objectives; a fact of at least 2 counts as a late delivery.
    std::vector<FGameplayTag> DeliveryDelayObjectiveTags;
    // The equipment slots that must all hold golden items.
    std::vector<EEquipmentSlotType> GoldenEquipmentSlots;
    // The platform identifier that is never unlocked.
    FName InvalidAchievementId;
};
