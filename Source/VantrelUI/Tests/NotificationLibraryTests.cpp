// The library's pushes that ask the inventory or the character development, which it finds by the interfaces those
// services implement below the UI.
#include "EngineTestFixture.h"
#include "Interfaces/LevelProgressSource.h"
#include "Interfaces/NotificationItemSource.h"
#include "ServiceDoubles.h"
#include "UISystem/Notifications/CraftingRecipeUnlockedNotificationInfo.h"
#include "UISystem/Notifications/ExperienceNotificationInfo.h"
#include "UISystem/Notifications/ItemNotificationInfo.h"
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "UISystem/Notifications/NotificationSystemLibrary.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "LoadingScreenWaiter.h"

// The inventory's and the character development's answers: coins are item 7, item 3 is a "Tonic", a quarter of the
// way to the next level.
class UTestNotificationSources : public UGameInstanceSubsystem, public INotificationItemSource, public ILevelProgressSource
{
    QS_CLASS(UTestNotificationSources, UGameInstanceSubsystem)
    QS_SERVICE_DOUBLE()
public:
    // The currency type is ignored, so any currency maps to item 7.
    int32 GetCurrencyItemHandle(ECurrencyType) const override { return 7; }
    // For a handle other than 3 the answer is false and OutName is left as it was; the recipe test
    // uses handle 4 to take this path.
    bool FindItemDisplayName(int32 ItemHandle, FText& OutName) const override
    {
        if (ItemHandle != 3)
        {
            return false;
        }
        OutName = FText::FromString("Tonic");
        return true;
    }
    float GetCurrentLevelXPPercentage() const override { return 0.25f; }
};
// Registers the double together with both interfaces, since the library looks for its sources by
// interface and not by this class.
QS_IMPLEMENT_CLASS(UTestNotificationSources, "VantrelUITests", [](auto& C) {
    C.TestDouble();
    C.template Interface<INotificationItemSource>();
    C.template Interface<ILevelProgressSource>();
})

namespace
{
// Puts the double in place, waits until the loading screen is gone and then records each
// notification the subsystem queues, so a test can push through the library and read the results
// from Queued.
class NotificationLibrary : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestNotificationSources::StaticClass()});
        FEngineTest::SetUp();
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        UNotificationSubsystem* Notifications = UNotificationSubsystem::Get(World());
        ASSERT_NE(Notifications, nullptr);
        // The listener is added after the wait, so nothing queued during loading reaches Queued.
        // It stores the pointer and not a copy, so a later merge into a waiting record shows when
        // the test reads it.
        Notifications->OnNotificationQueued.AddLambda([this](const UNotificationInfo* Info) { Queued.push_back(Info); });
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // The item records queued, as "<handle> <delta>".
    std::vector<FString> QueuedItems() const
    {
        std::vector<FString> Lines;
        for (const UNotificationInfo* Info : Queued)
        {
            // Records of other kinds are skipped, so the result can be shorter than Queued.
            if (const auto* Item = Cast<UItemNotificationInfo>(Info))
            {
                Lines.push_back(std::to_string(Item->TargetItemHandle) + " " + std::to_string(Item->QuantityDelta));
            }
        }
        return Lines;
    }

    // In the order they were queued; the fixture does not own them.
    std::vector<const UNotificationInfo*> Queued;
};
} // namespace

TEST_F(NotificationLibrary, CurrenciesBecomeItemRecordsOfTheirItemNegatedWhenRemoved)
{
    // The last argument tells whether the currency was removed: false gives +40 here, true gives
    // -15 on the next line.
    UNotificationSystemLibrary::PushCurrencyNotification(World(), ECurrencyType::Coin, 40, false);
    UNotificationSystemLibrary::PushCurrenciesNotification(World(), {{ECurrencyType::Coin, 15}}, true);
    // An empty list must queue nothing, or a second record would appear below.
    UNotificationSystemLibrary::PushCurrenciesNotification(World(), {}, false);
    // The second merges into the first while it waits: one record of 40 - 15.
    EXPECT_THAT(QueuedItems(), testing::ElementsAre("7 25"));
}

TEST_F(NotificationLibrary, AnExperienceRecordCarriesTheLevelProgressAndARecipeItsItemsName)
{
    UNotificationSystemLibrary::PushExperienceNotification(World(), 120);
    UNotificationSystemLibrary::PushCraftingRecipeUnlockedNotification(World(), 3);
    // The double knows no item 4, so there is no name to show and no record is made.
    UNotificationSystemLibrary::PushCraftingRecipeUnlockedNotification(World(), 4);
    UNotificationSystemLibrary::PushCraftingRecipeUnlockedNotification(nullptr, 3);
    // Four pushes leave two records, the experience first and the recipe for item 3 second; the
    // casts below rely on that order.
    ASSERT_EQ(Queued.size(), 2u) << "a handle of no item and a null context push nothing";
    const auto* Experience = Cast<UExperienceNotificationInfo>(Queued[0]);
    ASSERT_NE(Experience, nullptr);
    EXPECT_EQ(Experience->XPAmount, 120);
    // The fraction from the level source arrives unscaled: 0.25, not 25.
    EXPECT_FLOAT_EQ(Experience->LevelPercentage, 0.25f);
    const auto* Recipe = Cast<UCraftingRecipeUnlockedNotificationInfo>(Queued[1]);
    ASSERT_NE(Recipe, nullptr);
    EXPECT_EQ(Recipe->UnlockedRecipe.ToString(), "Tonic");
}
