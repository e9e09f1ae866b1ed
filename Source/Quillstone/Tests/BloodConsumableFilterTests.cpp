/*
 * Checks whether the blood consumable quest filter accepts an item, rejects it or does not apply
 * to it, for a given owner. The fixture points the asset registry at the tests' own content and
 * rescans, then starts the engine and ticks until the item catalogue is loaded. Handle() turns an
 * item name into the inventory handle that Match() takes. Two small gameplay effects, one raising
 * health and one the blood replenish amount, stand for the two kinds of potion.
 */
#include "CharacterBaseAttributeSet.h"
#include "ItemScanConfig.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "EngineTestFixture.h"
#include "InventorySubsystem.h"
#include "Quest/Filters/BloodConsumableQuestConditionFilter.h"
#include "VampireAttributeSet.h"
#include "Abilities/GameplayEffect.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
class UBloodFilterTestHealEffect : public UGameplayEffect
{
    QS_CLASS(UBloodFilterTestHealEffect, UGameplayEffect)
public:
    UBloodFilterTestHealEffect()
    {
        Modifiers.push_back({UCharacterBaseAttributeSet::GetHealthAttribute(), EGameplayModOp::AddBase, FGameplayEffectModifierMagnitude(FScalableFloat(10.0f))});
    }
};

class UBloodFilterTestBloodEffect : public UGameplayEffect
{
    QS_CLASS(UBloodFilterTestBloodEffect, UGameplayEffect)
public:
    UBloodFilterTestBloodEffect()
    {
        Modifiers.push_back({UVampireAttributeSet::GetReplenishAmountAttribute(), EGameplayModOp::AddBase, FGameplayEffectModifierMagnitude(FScalableFloat(5.0f))});
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UBloodFilterTestHealEffect, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UBloodFilterTestBloodEffect, "QuillstoneTests")

namespace
{
class BloodConsumableFilterTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Game", ItemAssetScanConfig}};
    }
    void SetUp() override
    {
        // Root and rescan come before the base set-up, so that the engine starts with the test
        // items already found.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/Quillstone/Tests/Content");
        UAssetManager::Get().RescanPrimaryAssets();
        FEngineTest::SetUp();
        Loop.TickFrames(2); // the item catalogue loads
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
        // Scanning again after the root is cleared keeps the test items from lingering in the
        // asset manager for later tests.
        UAssetManager::Get().RescanPrimaryAssets();
    }
    int32 Handle(const char* ItemId) const
    {
        UInventorySubsystem* Inventory = GameInstance()->GetSubsystem<UInventorySubsystem>();
        // An unknown name is added rather than refused, so "NoSuchItem" also yields a handle, one
        // with no item data behind it.
        return Inventory->FindOrAddHandle(Inventory->FindOrAddItemId(FName(ItemId)), 0);
    }
};

TEST_F(BloodConsumableFilterTest, OnlyAConsumableThatRefillsBloodIsAcceptedAndOnlyConsumablesApply)
{
    const FQuestConditionItemFilter_BloodConsumable Filter;
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    auto* NoAbilities = World()->SpawnActor<AActor>();
    struct FCase
    {
        const AActor* Owner;
        const char* Item;
        EQuestConditionFilterResult Expected;
    };
    // Rejected means a consumable was judged and failed, as with the health potion or an owner
    // without abilities. A trinket, an unknown item or a null owner gives NotApplicable instead.
    const FCase Cases[] = {
        {Player, "TestBloodPotion", EQuestConditionFilterResult::Accepted},
        {Player, "TestHealthPotion", EQuestConditionFilterResult::Rejected},
        {NoAbilities, "TestBloodPotion", EQuestConditionFilterResult::Rejected},
        {Player, "TestTrinket", EQuestConditionFilterResult::NotApplicable},
        {Player, "NoSuchItem", EQuestConditionFilterResult::NotApplicable},
        {nullptr, "TestBloodPotion", EQuestConditionFilterResult::NotApplicable},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Filter.Match(Case.Owner, Handle(Case.Item)), Case.Expected) << Case.Item;
    }
}
} // namespace
