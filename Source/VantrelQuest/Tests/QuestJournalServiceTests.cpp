// The quest journal service: quests by id, the icons it loads at start, and whether a quest is running or finished.
#include "Content/PaperSprite.h"
#include "EngineTestFixture.h"
#include "Journal.h"
#include "Quest.h"
#include "QuestJournalBlueprintLibrary.h"
#include "QuestJournalImpl.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"
#include "VantrelQuestSettings.h"

#include <gtest/gtest.h>

namespace
{
class QuestJournalServiceTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles and the icon setting have to be in place before the base SetUp, because the
        // journal service reads its icons when it starts.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()}, {UQuestSystemInterface::StaticClass()});
        Icon = NewObject<UPaperSprite>(GetTransientPackage(), nullptr, FName("JournalTestQuestIcon"));
        ChangeDefaults<UVantrelQuestSettings>()->TrackedQuestIcon = TSoftObjectPtr<UPaperSprite>(FSoftObjectPath(Icon));
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the engine fixture goes down first, while the doubles are still
        // installed.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // The service is looked up by its interface class and then cast, so the result is null if
    // another implementation was registered.
    UQuestJournalImpl* Service() const { return Cast<UQuestJournalImpl>(GameInstance()->GetSubsystemBase(UQuestJournalInterface::StaticClass())); }
    UJournal* Journal() const { return GameInstance()->GetSubsystem<UTestQuestSystem>()->GetJournal(); }

    UPaperSprite* Icon = nullptr;
};
} // namespace

TEST_F(QuestJournalServiceTest, TheServiceLoadsItsIconsAtStartAndAnswersNullForAnUnknownId)
{
    ASSERT_NE(Service(), nullptr);
    EXPECT_EQ(Service()->GetTrackedQuestIcon(), Icon);
    EXPECT_EQ(Service()->GetQuestIcon(), nullptr) << "not configured";
    EXPECT_EQ(Service()->GetQuestByGuid(FGuid::NewGuid()), nullptr);
    // The library takes the world context as its first argument; null must give a null quest
    // rather than a crash.
    EXPECT_EQ(UQuestJournalBlueprintLibrary::GetQuestByID(nullptr, FGuid::NewGuid()), nullptr);
}

TEST_F(QuestJournalServiceTest, AQuestIsActiveWhileOpenAndFinishedInAnyStateUnlessOnlySuccessCounts)
{
    auto* Asset = NewObject<UQuest>(GameInstance(), nullptr, FName("JournalTestQuest"));
    Asset->Id = FGuid::NewGuid();
    EXPECT_FALSE(UQuestJournalBlueprintLibrary::IsQuestActive(World(), Asset));
    // Adding the asset gives back a running instance. The instance is what gets finished later,
    // while the library is asked about the asset.
    UQuest* Instance = Journal()->AddQuest(Asset, true);
    ASSERT_NE(Instance, nullptr);
    EXPECT_TRUE(UQuestJournalBlueprintLibrary::IsQuestActive(World(), Asset));
    EXPECT_FALSE(UQuestJournalBlueprintLibrary::IsQuestFinished(World(), Asset, false));

    // A failed quest tells the two modes apart: it counts as finished with the last argument
    // false, but not when only success counts.
    Journal()->FinishQuest(Instance, EQuestState::EQS_Failure, true, 0, true);
    EXPECT_FALSE(UQuestJournalBlueprintLibrary::IsQuestActive(World(), Asset));
    EXPECT_TRUE(UQuestJournalBlueprintLibrary::IsQuestFinished(World(), Asset, false));
    EXPECT_FALSE(UQuestJournalBlueprintLibrary::IsQuestFinished(World(), Asset, true)) << "failed, not succeeded";
    // Without a world there is no journal to ask, so the answer is false even for the quest that
    // was just finished.
    EXPECT_FALSE(UQuestJournalBlueprintLibrary::IsQuestFinished(nullptr, Asset, false));
}
