/*
 * Drives the quick slots through a spawned player whose storage id is 7: pickups fill slots,
 * triggers use up items, and a combat tag on the player's ability system changes how charges
 * behave. A spent charge is an active gameplay effect, so the tests read its remaining time from
 * the ability system. The fixture enters the effect class in the shared settings before it spawns
 * the player and reports the game ready, and clears it afterwards. The remaining tests cover
 * queued input, the saved byte layout and presets that move when two storages are swapped.
 */
#include "BytesArchive.h"
#include "InventoryTestFixture.h"
#include "PlayerAttributeSet.h"
#include "VantrelEffectTags.h"
#include "VantrelInventorySettings.h"
#include "VantrelPlayerTags.h"
#include "Quickslots/InventoryQuickslotSubsystem.h"
#include "Quickslots/QuickslotSubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

class UQuickslotTestCooldown : public UGameplayEffect
{
    QS_CLASS(UQuickslotTestCooldown, UGameplayEffect)
public:
    UQuickslotTestCooldown()
    {
        DurationPolicy = EGameplayEffectDurationType::HasDuration;
        // There is no fixed duration: whoever applies the effect has to supply the seconds under
        // this tag.
        DurationMagnitude = FGameplayEffectModifierMagnitude(FSetByCallerFloat{NAME_None, TAG_Effect_TimedEffect_Duration});
        // The target carries the left slot's cooldown tag for as long as the effect is active.
        AddComponent<UTargetTagsGameplayEffectComponent>()->GrantedTags.AddTag(TAG_Effect_TimedEffect_ItemQuickslot_Cooldown_Left);
    }
};
QS_IMPLEMENT_CLASS(UQuickslotTestCooldown, "VantrelInventoryTests")

namespace
{
class Quickslots : public FInventoryTest
{
protected:
    void SetUp() override
    {
        FInventoryTest::SetUp();
        Loop.TickFrames(2);
        // The settings default object outlives a single test, which is why TearDown empties the
        // map again.
        GetMutableDefault<UVantrelInventorySettings>()->QuickslotCooldownEffectClassMap[EQuickslot::Left] =
            TSoftClassPtr<UObject>(UQuickslotTestCooldown::StaticClass());
        Player = SpawnPlayer(7);
        Tonic = Handle("TestTonic");
        Slots()->OnGameReady();
    }
    void TearDown() override
    {
        GetMutableDefault<UVantrelInventorySettings>()->QuickslotCooldownEffectClassMap.clear();
        FInventoryTest::TearDown();
    }
    UInventoryQuickslotSubsystem* Slots() const { return UInventoryQuickslotSubsystem::Get(World()); }
    void SetStackLimit(float Limit) { Player->Abilities->SetNumericAttributeBase(UPlayerAttributeSet::GetMaxQuickSlotItemStackAttribute(), Limit); }
    void SetCombat(bool bInCombat)
    {
        if (bInCombat)
            Player->Abilities->AddLooseGameplayTag(TAG_Player_IsEffectivelyInCombat);
        else
            Player->Abilities->RemoveLooseGameplayTag(TAG_Player_IsEffectivelyInCombat);
    }
    // Gives the seconds left on the first active charge, or -1 when there is none, which no
    // running charge can be mistaken for. Further charges are not looked at.
    float ChargeLeft() const
    {
        const auto Charges = Player->Abilities->GetActiveEffectsOfClass(UQuickslotTestCooldown::StaticClass());
        return Charges.empty() ? -1.0f : Player->Abilities->GetActiveEffectRemainingTime(Charges.front());
    }
    AInventoryTestPlayer* Player = nullptr;
    FItemHandle Tonic = -1;
};
} // namespace

TEST_F(Quickslots, AHealingItemPickedUpOutOfCombatFillsTheFirstEmptySlotOfBothPresets)
{
    Player->Inventory->TryAddItem(Tonic, 2, true);
    EXPECT_EQ(Slots()->GetItemInSlot(EQuickslot::Left), Tonic);
    // The item landed in preset 1 as well, although the pickup named no preset.
    EXPECT_EQ(Slots()->GetPreset(1)->Slots[0], Tonic);
    EXPECT_EQ(Slots()->GetPreset(0)->OwnerId, 7);
    EXPECT_EQ(Slots()->GetItemQuantity(Tonic), 2);
    // In combat nothing is assigned.
    Slots()->SetItemInSlot(EQuickslot::Left, InvalidItemHandle, 0);
    SetCombat(true);
    Player->Inventory->TryAddItem(Tonic, 1, true);
    EXPECT_EQ(Slots()->GetItemInSlot(EQuickslot::Left), InvalidItemHandle);
}

TEST_F(Quickslots, SettingAnItemElsewhereEmptiesItsOldSlot)
{
    int32 Bound = 0;
    Slots()->OnQuickslotBound.AddLambda([&] { ++Bound; });
    Slots()->SetItemInSlot(EQuickslot::Left, Tonic, 0);
    Slots()->SetItemInSlot(EQuickslot::Right, Tonic, 0);
    EXPECT_EQ(Slots()->GetPreset(0)->Slots[0], InvalidItemHandle);
    EXPECT_EQ(Slots()->GetPreset(0)->Slots[2], Tonic);
    // Two calls, two announcements: emptying the old slot during the move is not announced
    // separately.
    EXPECT_EQ(Bound, 2);
    // Starts at Left, so the Right expected below can only come from the call.
    EQuickslot Where = EQuickslot::Left;
    EXPECT_TRUE(Slots()->GetItemQuickslot(Tonic, Where, 0));
    EXPECT_EQ(Where, EQuickslot::Right);
    EXPECT_FALSE(Slots()->GetItemQuickslot(-1, Where, 0));
}

TEST_F(Quickslots, WhatMaySitInASlotDependsOnTheForm)
{
    UInventoryQuickslotSubsystem* S = Slots();
    EXPECT_TRUE(S->CanSetItemInQuickslot(Tonic, 0));  // shared
    EXPECT_TRUE(S->CanSetItemInQuickslot(Tonic, 1));
    EXPECT_TRUE(S->CanSetItemInQuickslot(Handle("TestPotion"), 0)); // human
    // The second argument is the preset, and the form goes with it: TestPotion fits preset 0 but
    // not preset 1, while the tonic fits both.
    EXPECT_FALSE(S->CanSetItemInQuickslot(Handle("TestPotion"), 1));
    EXPECT_FALSE(S->CanSetItemInQuickslot(Handle("TestHerb"), 0)); // an ingredient without the perk
    EXPECT_FALSE(S->CanSetItemInQuickslot(Handle("TestSword"), 0));
    EXPECT_FALSE(S->CanSetItemInQuickslot(-1, 0));
}

TEST_F(Quickslots, ChargesLimitUsesInCombatAndStandStillUntilCombatEnds)
{
    // Five tonics against a limit of 2, so the charges run out before the stock does.
    SetStackLimit(2.0f);
    Player->Inventory->TryAddItem(Tonic, 5, true);
    ASSERT_EQ(Slots()->GetItemInSlot(EQuickslot::Left), Tonic);
    SetCombat(true);
    EXPECT_EQ(Slots()->TriggerQuickslot(EQuickslot::Left), EQuickslotResult::Success);
    EXPECT_EQ(Slots()->TriggerQuickslot(EQuickslot::Left), EQuickslotResult::Success);
    EXPECT_EQ(Slots()->TriggerQuickslot(EQuickslot::Left), EQuickslotResult::Depleted);
    // 5 - 2 = 3: the depleted press took no item.
    EXPECT_EQ(Slots()->GetItemQuantity(Tonic), 3);
    // The limit of 2 less two running charges leaves 0.
    EXPECT_EQ(Slots()->GetItemUsableQuantityLimit(EQuickslot::Left), 0);
    // A table of times: in combat the charge keeps its 2 s; out of combat it runs down and ends.
    struct FStep
    {
        float Advance;
        bool bInCombat;
        float Left;
    };
    // Traced: 1.5 s in combat leave 2.0, and leaving combat costs nothing by itself. Then 0.5 s
    // outside give 1.5, 3 s back in combat keep 1.5, and 1 s outside gives 0.5. The rows that
    // advance by 0 check the switch alone.
    for (const FStep& Step : {FStep{1.5f, true, 2.0f}, FStep{0.0f, false, 2.0f}, FStep{0.5f, false, 1.5f}, FStep{0.0f, true, 1.5f}, FStep{3.0f, true, 1.5f},
                              FStep{0.0f, false, 1.5f}, FStep{1.0f, false, 0.5f}})
    {
        // The state is set before time passes, so the row's seconds run under the row's own state.
        SetCombat(Step.bInCombat);
        Loop.TickSeconds(Step.Advance);
        EXPECT_NEAR(ChargeLeft(), Step.Left, 0.05f) << Step.Advance << " " << Step.bInCombat;
    }
    // Only about 0.5 s were left, so one second ends both charges, including the one ChargeLeft
    // does not read.
    Loop.TickSeconds(1.0f);
    EXPECT_EQ(Player->Abilities->GetActiveEffectsOfClass(UQuickslotTestCooldown::StaticClass()).size(), 0u);
    EXPECT_EQ(Slots()->GetItemUsableQuantity(EQuickslot::Left), 2);
}

TEST_F(Quickslots, OutOfCombatAChargeIsUsedOnlyWhenTheChargesLimitThePlayer)
{
    SetStackLimit(2.0f);
    Player->Inventory->TryAddItem(Tonic, 1, true);
    EXPECT_EQ(Slots()->TriggerQuickslot(EQuickslot::Left), EQuickslotResult::Success);
    // One tonic against a limit of 2: the stock ran out before the charges could matter, so none
    // was spent.
    EXPECT_EQ(ChargeLeft(), -1.0f);
    Player->Inventory->TryAddItem(Tonic, 2, true);
    EXPECT_EQ(Slots()->TriggerQuickslot(EQuickslot::Left), EQuickslotResult::Success);
    // The stock was 0 and is now 2, which reaches the limit, so this use does cost a charge.
    EXPECT_NEAR(ChargeLeft(), 2.0f, 0.01f);
    EXPECT_EQ(Slots()->TriggerQuickslot(EQuickslot::Bottom), EQuickslotResult::QuickslotEmpty);
}

TEST_F(Quickslots, APresetBeyondALoadoutByteIsRefused)
{
    FLogCapture Log;
    // A byte holds 0 to 255, so 256 is the first index refused.
    EXPECT_EQ(Slots()->GetPreset(256), nullptr);
    EXPECT_TRUE(Log.Contains("preset 256 of player 7 refused"));
    EXPECT_NE(Slots()->GetPreset(255), nullptr);
    // Asking for preset 255 grows the player's list to entries 0 to 255. The refused call added
    // nothing, or there would be more than 256.
    EXPECT_EQ(Slots()->GetRecord().at(7).size(), 256u);
}

TEST_F(Quickslots, PressesQueuedByTheInputListenerAreTriggeredOnTheNextTick)
{
    SetStackLimit(3.0f);
    Player->Inventory->TryAddItem(Tonic, 2, true);
    UQuickslotSubsystem* Presses = UQuickslotSubsystem::Get(World());
    ASSERT_NE(Presses, nullptr);
    Presses->OnQuickslotInputTagChanged(TAG_Player_Input_QuickslotLeft, 1);
    Presses->OnQuickslotInputTagChanged(TAG_Player_Input_QuickslotLeft, 0); // a release queues nothing
    Presses->OnQuickslotInputTagChanged(TAG_Player_Input_QuickslotBottom, 1);
    // Slots are queued by index in the order pressed: Left is 0 and Bottom is 3.
    EXPECT_THAT(Presses->GetQueuedPresses(), ElementsAre(0, 3));
    FLogCapture Log;
    Loop.TickFrames(1);

    // The tick clears the whole queue, including the press on the empty Bottom slot, so a failed
    // press is not tried again.
    EXPECT_TRUE(Presses->GetQueuedPresses().empty());
    EXPECT_EQ(Slots()->GetItemQuantity(Tonic), 1);
    EXPECT_TRUE(Log.Contains("Quick slot Left: Success"));
    EXPECT_TRUE(Log.Contains("Quick slot Bottom: QuickslotEmpty"));
}

TEST(QuickslotRecord, RoundTripsByteByByteAndRefusesCountsBeyondTheBytes)
{
    FInventoryQuickslotRecord Record{{7, {FInventoryQuickslotPreset{7, {3, -1, -1, 9}}}}, {-2, {}}};
    FBytesArchive Writer;
    ASSERT_TRUE(WriteInventoryQuickslots(Writer, Record));
    // Little-endian: a 4-byte owner count, then for each owner a 4-byte id and a 2-byte preset
    // count. A preset is its 4-byte owner id and four 4-byte handles, 20 bytes in all. Owner -2
    // comes before 7 although it is listed second above. The total is 36 bytes.
    const std::vector<uint8> Expected{2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 7, 0, 0, 0, 1, 0, 7, 0, 0, 0, 3, 0, 0, 0,
                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 9, 0, 0, 0};
    EXPECT_EQ(Writer.Bytes, Expected);
    FBytesArchive Reader(Writer.Bytes);
    FInventoryQuickslotRecord Read;
    ReadInventoryQuickslots(Reader, Read);
    EXPECT_FALSE(Reader.IsError());
    EXPECT_EQ(Read, Record);
    // The first promises 9 owners and ends there; the second promises owner 7 two presets and
    // holds none.
    for (const std::vector<uint8>& Bad : {std::vector<uint8>{9, 0, 0, 0}, std::vector<uint8>{1, 0, 0, 0, 7, 0, 0, 0, 2, 0}})
    {
        FBytesArchive Corrupt(Bad);
        // Starts out filled, to show that a failed read leaves the caller's record as it was.
        FInventoryQuickslotRecord Kept = Record;
        ReadInventoryQuickslots(Corrupt, Kept);
        EXPECT_TRUE(Corrupt.IsError());
        EXPECT_EQ(Kept, Record);
    }
    std::vector<uint8> Block{1, 0};
    // A 2-byte count of 1 and one 20-byte preset make 22. The filler shows that the skip goes by
    // size and not by content.
    Block.resize(22, 0xAB);
    FBytesArchive Older(Block);
    SkipQuickslotBlock(Older);
    EXPECT_FALSE(Older.IsError());
    EXPECT_EQ(Older.Tell(), 22);
    // A count of 2 needs 2 + 2 * 20 = 42 bytes, but only 3 are there.
    FBytesArchive Short(std::vector<uint8>{2, 0, 1});
    SkipQuickslotBlock(Short);
    EXPECT_TRUE(Short.IsError());
}

TEST_F(Quickslots, ThePresetsFollowAStorageSwapAndTheItemsMoveWithTheirStorage)
{
    Player->Inventory->TryAddItem(Tonic, 2, true);
    AInventoryTestActor* Chest = Spawn(8);
    int32 Updates = 0;
    Slots()->OnQuickslotsUpdated.AddLambda([&] { ++Updates; });

    ASSERT_TRUE(Inventories()->SwapStorages(7, 8));
    // One update for the whole swap, not one for each storage.
    EXPECT_EQ(Updates, 1);
    // Owner 7 keeps its entry with an empty list; at() would throw if the entry were gone.
    EXPECT_TRUE(Slots()->GetRecord().at(7).empty());
    EXPECT_EQ(Slots()->GetRecord().at(8).front().Slots[0], Tonic);
    EXPECT_EQ(Chest->Inventory->GetItemQuantity(Tonic, false), 2);
    EXPECT_EQ(Player->Inventory->GetItemQuantity(Tonic, false), 0);
    // The contents changed places but the ids did not: what is filed under 7 still calls itself 7.
    EXPECT_EQ(Inventories()->GetPersistentData().FindStorage(7)->StorageId, 7);

    // Storages without presets, and storage 0, leave the presets alone.
    ASSERT_TRUE(Inventories()->SwapStorages(20, 21));
    EXPECT_FALSE(Inventories()->SwapStorages(0, 8));
    // Still the one update from the first swap, so neither the swap without presets nor the
    // refused one announced anything.
    EXPECT_EQ(Updates, 1);
}
