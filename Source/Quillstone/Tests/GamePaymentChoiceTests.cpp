// The paying choices over the real inventory service and the test content's items: what leaves the player, what
// reaches the NPC and what is announced, also when the player cannot pay; and the item list's text.
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "UISystem/Notifications/ItemNotificationInfo.h"
#include "ItemScanConfig.h"
#include "ProgressionDoubles.h"
#include "SaveSystemDouble.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Conditions/CurrencyChoiceCondition.h"
#include "Conditions/ItemChoiceCondition.h"
#include "Dialogue/SpecialChoices/CurrencyPaymentSpecialChoice.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "Object/ClassRegistration.h"
#include "PersistencyComponent.h"
#include "SpecialChoices/ItemPaymentSpecialChoice.h"
#include "Tags/NativeGameplayTags.h"
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "VantrelDialogueSubsystem.h"

#include <gmock/gmock.h>

// The choices carry this tag as NPCTag, and SetUp binds the spawned NPC to the same tag in the
// active dialogue. Both sides have to agree on it, as the choices hold only the tag and no pointer
// to the receiver.
QS_DEFINE_NATIVE_TAG(TAG_TestPayment_Merchant, "Test.Payment.Merchant");

namespace
{
// Counts the item payments the dialogue hub announces.
class UPaymentTestListener : public UObject
{
    QS_CLASS(UPaymentTestListener, UObject)
public:
    // Bound by SetUp to the dialogue subsystem's delegate. The payload is ignored, so a test
    // learns how often a payment was announced, not what was paid.
    void Paid(const FItemPaymentSpecialChoicePayload& Payload) { ++Payments; }
    int32 Payments = 0;
};

class UPaymentTestPersistency : public UPersistencyComponent
{
    QS_CLASS(UPaymentTestPersistency, UPersistencyComponent)
public:
    // A constant, so two NPCs of this class in one world would report the same id. The fixture
    // spawns just one.
    int32 GetPersistentId() override { return 11; }
};

// The NPC the player pays: an inventory and nothing else.
class APaymentTestNPC : public AActor
{
    QS_CLASS(APaymentTestNPC, AActor)
public:
    APaymentTestNPC()
    {
        CreateDefaultSubobject<UPaymentTestPersistency>("Persistency");
        Inventory = CreateDefaultSubobject<UInventoryComponent>("Inventory");
    }
    UInventoryComponent* Inventory = nullptr;
};

class GamePaymentChoices : public FEngineTest
{
protected:
    // The inventory section is appended directly to the scan config, whose text therefore has to
    // end its last line. The tests lean on table content: row "Five" must amount to 5 coins, and
    // the trinket's replacement must be the silver bar.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Game", FString(ItemAssetScanConfig) + "[/Script/VantrelInventory.VantrelInventorySettings]\n"
                                                        "CurrenciesTable=/Game/Data/DT_TestCurrencies\n"
                                                        "QuestCurrencyTransactionsTable=/Game/Data/DT_TestQuestCurrencyTransactions\n"
                                                        "NewGamePlusItemReplacementTable=/Game/Data/DT_TestNewGamePlusItems\n"}};
    }
    void SetUp() override
    {
        // UInventorySubsystem itself stands in both lists, so payments run on the real inventory
        // code, while the new game plus state comes from a double whose flag a test can flip.
        InstallGameFrameworkDoubles({}, {UTestNewGamePlus::StaticClass(), UInventorySubsystem::StaticClass()},
                                    {UNewGamePlusSystemInterface::StaticClass(), UInventorySubsystem::StaticClass()});
        // The content root and the rescan come before the base SetUp, so that the test items are
        // already known when the engine starts. What needs World() or the game instance follows
        // after it.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/Quillstone/Tests/Content");
        UAssetManager::Get().RescanPrimaryAssets();
        FEngineTest::SetUp();
        // The ready signal is raised by hand. Item and Handle ask the catalogue by id, so they are
        // of use only after the two frames that follow.
        Cast<UTestSaveSystem>(GetSaveSystem())->RaiseSaveSystemReady();
        Loop.TickFrames(2); // the item catalogue loads
        Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
        // The choices are handed nothing but the world, so the paying character has to be
        // reachable from it, here as the pawn of the first player controller.
        World()->GetFirstPlayerController()->Possess(Player);
        NPC = World()->SpawnActor<APaymentTestNPC>();
        // The dialogue the NPC takes part in.
        auto* Dialogue = NewObject<UCinematicDialogue>(World());
        FDialogueSequenceActor Participant;
        Participant.IdentityTag = TAG_TestPayment_Merchant;
        // push_back stores a copy, so the identity tag has to be set before this line; a later
        // change to Participant would not reach the dialogue.
        Dialogue->Spawners.push_back(Participant);
        Dialogue->BindSpeakerActor(NPC, TAG_TestPayment_Merchant);
        World()->GetSubsystem<UCinematicSubsystem>()->ActiveDialogue = Dialogue;
        Listener = NewObject<UPaymentTestListener>(World());
        World()->GetSubsystem<UVantrelDialogueSubsystem>()->OnItemPaymentSpecialChoiceSelected.Add(
            TScriptDelegate<void(const FItemPaymentSpecialChoicePayload&)>::Create(Listener, FName("Paid"), &UPaymentTestListener::Paid));
    }
    // Undoes SetUp from the inside out: the world ends while the doubles and the test content
    // still stand, then the second rescan runs without the content root so that later tests do not
    // inherit these items, and the doubles go last.
    void TearDown() override
    {
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
        UAssetManager::Get().RescanPrimaryAssets();
        FServiceDoubles::Uninstall();
    }
    UInventorySubsystem* Inventories() const { return GameInstance()->GetSubsystem<UInventorySubsystem>(); }
    UItemBaseDataAsset* Item(const char* Id) const { return Inventories()->GetItemDataById(FName(Id)); }
    // The second argument is 0 throughout, so the items a test adds and the items Held counts are
    // named by equal handles.
    FItemHandle Handle(const char* Id) const { return Inventories()->GetItemHandle(Item(Id), 0); }
    int32 Held(const UInventoryComponent* Inventory, const char* Id) const { return Inventory->GetItemQuantity(Handle(Id), false); }
    UTestNotifications* Notifications() const { return Cast<UTestNotifications>(World()->GetSubsystem<UNotificationSubsystem>()); }
    // The coin changes the notifications announced, in order.
    std::vector<int32> AnnouncedCoins() const
    {
        std::vector<int32> Quantities;
        for (UObject* Info : Notifications()->Pushed)
        {
            // Pushed holds objects of mixed kinds. The cast drops what is no item notification and
            // the handle comparison drops other items, so an entry of -5 stands for five coins
            // taken and nothing else.
            if (const auto* ItemInfo = Cast<UItemNotificationInfo>(Info); ItemInfo && ItemInfo->TargetItemHandle == Handle("TestPlayerCoin"))
            {
                Quantities.push_back(ItemInfo->QuantityDelta);
            }
        }
        return Quantities;
    }
    // Sets only the receiver; the price is left to the caller, because the two choice classes
    // describe it differently, one by a table row and one by a list of items.
    template <typename TChoice>
    TChoice* MakeChoice()
    {
        auto* Choice = NewObject<TChoice>(World());
        Choice->NPCTag = TAG_TestPayment_Merchant;
        return Choice;
    }

    AQuillstonePlayerCharacter* Player = nullptr;
    APaymentTestNPC* NPC = nullptr;
    UPaymentTestListener* Listener = nullptr;
};

TEST_F(GamePaymentChoices, ACoinPaymentGivesTheNPCOnlyWhatLeftThePlayer)
{
    ASSERT_NE(Player->InventoryComponent, nullptr);
    ASSERT_NE(Notifications(), nullptr);
    auto* Pay = MakeChoice<UCurrencyPaymentSpecialChoice>();
    Pay->CurrencyTransaction.RowName = "Five";
    // An assertion rather than an expectation, since the figures below are all worked out from a
    // price of 5.
    ASSERT_EQ(Pay->GetAmount(), 5);

    Player->InventoryComponent->AddCurrency(ECurrencyType::Coin, 3);
    EXPECT_EQ(Pay->GetAvailability(World()), EChoiceAvailability::Locked);
    // Selected although it is locked: the selection has to check the purse itself and not rely on
    // the availability shown before. With 3 coins against a price of 5 it must not take the 3 as
    // part payment either.
    Pay->OnSpecialChoiceSelected(World(), false);
    EXPECT_EQ(Player->InventoryComponent->GetCurrencyAmount(ECurrencyType::Coin), 3) << "the player cannot pay";
    EXPECT_EQ(NPC->Inventory->GetCurrencyAmount(ECurrencyType::Coin), 0) << "no coins made from nothing";
    EXPECT_TRUE(AnnouncedCoins().empty()) << "nothing was removed";

    // 3 + 4 = 7 coins, so paying 5 leaves 2.
    Player->InventoryComponent->AddCurrency(ECurrencyType::Coin, 4);
    EXPECT_EQ(Pay->GetAvailability(World()), EChoiceAvailability::Unlocked);
    Pay->OnSpecialChoiceSelected(World(), false);
    EXPECT_EQ(Player->InventoryComponent->GetCurrencyAmount(ECurrencyType::Coin), 2);
    EXPECT_EQ(NPC->Inventory->GetCurrencyAmount(ECurrencyType::Coin), 5);
    // One entry only: the 3 and 4 coins added above are not announced as coin changes, and the
    // refused attempt left no entry.
    EXPECT_EQ(AnnouncedCoins(), std::vector<int32>{-5});
}

TEST_F(GamePaymentChoices, AnItemPaymentGivesTheNPCOnlyWhatLeftThePlayerAndIsAnnouncedOnlyThen)
{
    auto* Pay = MakeChoice<UItemPaymentSpecialChoice>();
    // Pairs of item and quantity. The player starts with 3 trinkets and no bar, so the first entry
    // could be paid and the second could not.
    Pay->Items = {{Item("TestTrinket"), 2}, {Item("TestSilverBar"), 1}};
    Player->InventoryComponent->TryAddItem(Handle("TestTrinket"), 3, true);

    // One silver bar short: hidden, and selecting it anyway moves nothing.
    Pay->PrepareForPresentation(World());
    // A missing item hides the choice, whereas missing coins merely lock it.
    EXPECT_EQ(Pay->GetAvailability(World()), EChoiceAvailability::Hidden);
    Pay->OnSpecialChoiceSelected(World(), false);
    EXPECT_EQ(Held(Player->InventoryComponent, "TestTrinket"), 3) << "removed as a whole or not at all";
    EXPECT_EQ(Held(NPC->Inventory, "TestTrinket"), 0);
    EXPECT_EQ(Listener->Payments, 0);

    Player->InventoryComponent->TryAddItem(Handle("TestSilverBar"), 1, true);
    // Prepared again after the inventory changed, before the availability is read anew.
    Pay->PrepareForPresentation(World());
    EXPECT_EQ(Pay->GetAvailability(World()), EChoiceAvailability::Unlocked);
    Pay->OnSpecialChoiceSelected(World(), false);
    // 3 trinkets less the 2 asked for leave 1; the single bar goes entirely.
    EXPECT_EQ(Held(Player->InventoryComponent, "TestTrinket"), 1);
    EXPECT_EQ(Held(Player->InventoryComponent, "TestSilverBar"), 0);
    EXPECT_EQ(Held(NPC->Inventory, "TestTrinket"), 2);
    EXPECT_EQ(Held(NPC->Inventory, "TestSilverBar"), 1);
    EXPECT_EQ(Listener->Payments, 1);
}

TEST_F(GamePaymentChoices, InANewGamePlusRunAnItemPaymentAsksForAndTakesTheReplacement)
{
    // Set before the choice is prepared, so that the preparation already sees the new game plus
    // run.
    GameInstance()->GetSubsystem<UTestNewGamePlus>()->bNewGamePlus = true;
    auto* Pay = MakeChoice<UItemPaymentSpecialChoice>();
    Pay->Items = {{Item("TestTrinket"), 1}};
    Player->InventoryComponent->TryAddItem(Handle("TestTrinket"), 1, true);
    Pay->PrepareForPresentation(World());
    EXPECT_EQ(Pay->GetAvailability(World()), EChoiceAvailability::Hidden) << "the listed item is not what is asked for";

    Player->InventoryComponent->TryAddItem(Handle("TestSilverBar"), 1, true);
    Pay->PrepareForPresentation(World());
    EXPECT_EQ(Pay->GetAvailability(World()), EChoiceAvailability::Unlocked);
    Pay->OnSpecialChoiceSelected(World(), false);
    EXPECT_EQ(Held(Player->InventoryComponent, "TestSilverBar"), 0);
    // The listed trinket stays with the player even though it is held; only its replacement is
    // taken.
    EXPECT_EQ(Held(Player->InventoryComponent, "TestTrinket"), 1);
    EXPECT_EQ(Held(NPC->Inventory, "TestSilverBar"), 1);
}

TEST_F(GamePaymentChoices, ConditionsAskThePlayersInventoryForTheItemsOrTheirNewGamePlusReplacements)
{
    auto* Coins = NewObject<UCurrencyChoiceCondition>(World());
    EXPECT_TRUE(Coins->EvaluateCondition(World())) << "no amount: holds with any inventory, also an empty purse";
    Coins->Amount = 5;
    Player->InventoryComponent->AddCurrency(ECurrencyType::Coin, 4);
    // 4 coins fall short of 5, and the one added next reaches the amount exactly, which is enough.
    EXPECT_FALSE(Coins->EvaluateCondition(World()));
    Player->InventoryComponent->AddCurrency(ECurrencyType::Coin, 1);
    EXPECT_TRUE(Coins->EvaluateCondition(World()));

    auto* Holds = NewObject<UItemChoiceCondition>(World());
    // Asks for 3, yet a single trinket satisfies it below. The condition ignores the quantity,
    // unlike the item payment, which needs the full number.
    Holds->Items = {{Item("TestTrinket"), 3}};
    EXPECT_FALSE(Holds->EvaluateCondition(World()));
    Player->InventoryComponent->TryAddItem(Handle("TestTrinket"), 1, true);
    EXPECT_TRUE(Holds->EvaluateCondition(World())) << "presence only";

    // The replacement of the trinket is the silver bar.
    GameInstance()->GetSubsystem<UTestNewGamePlus>()->bNewGamePlus = true;
    // The trinket is still in the inventory at this point, so the answer turns false purely
    // because the replacement is asked for instead.
    EXPECT_FALSE(Holds->EvaluateCondition(World()));
    Player->InventoryComponent->TryAddItem(Handle("TestSilverBar"), 1, true);
    EXPECT_TRUE(Holds->EvaluateCondition(World()));
}

} // namespace

// The registrations stand at global scope, after the anonymous namespace has closed, one for each
// class declared with QS_CLASS above.
QS_IMPLEMENT_CLASS(UPaymentTestListener, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UPaymentTestPersistency, "QuillstoneTests")
QS_IMPLEMENT_CLASS(APaymentTestNPC, "QuillstoneTests")
