// Quest components and the actor observer of the real quest system: listing by identity tag from begin play to
// end play, and the designers' calls that go through the quest system.
#include "FactsDB.h"
#include "QuestActorObserver.h"
#include "QuestComponent.h"
#include "QuestSpot.h"
#include "QuestSystemBlueprintLibrary.h"
#include "SaveSystemDouble.h"
#include "_New/QuestSystemImpl.h"
#include "EngineTestFixture.h"
#include "Core/StringUtils.h"
#include "Framework/World.h"
#include "Tags/NativeGameplayTags.h"

#include <gtest/gtest.h>

#include <algorithm>

QS_DEFINE_NATIVE_TAG(TAG_TestQuestActor_Guard, "Test.QuestActor.Guard");
QS_DEFINE_NATIVE_TAG(TAG_TestQuestActor_Gate, "Test.QuestActor.Gate");

namespace
{
class QuestComponentTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Installed before the base SetUp and removed after the base TearDown, so the save
        // system's double is in place for as long as the engine fixture runs.
        FServiceDoubles::Install({UTestSaveSystem::StaticClass()}, {USaveSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        System = Cast<UQuestSystemImpl>(GameInstance()->GetSubsystem<UQuestSystemInterface>());
        ASSERT_NE(System, nullptr);
        // The observer exists only between OnBeginPlay and OnEndPlay, so it is fetched after this
        // call.
        System->OnBeginPlay(nullptr);
        Observer = System->GetActorObserver();
        ASSERT_NE(Observer, nullptr);
    }
    void TearDown() override
    {
        // The root graph instance tells whether play is still running, so that play is not ended
        // twice.
        if (System->GetRootGraphInstance())
        {
            System->OnEndPlay();
        }
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // A spot whose quest component carries the tags when it begins play.
    AQuestSpot* Spawn(std::vector<FGameplayTag> Tags)
    {
        // Spawning is deferred because the component is listed under the tags it has when it
        // begins play. The tags must therefore be added before FinishSpawning.
        auto* Spot = World()->SpawnActorDeferred<AQuestSpot>(nullptr, FTransform());
        for (const FGameplayTag& Tag : Tags)
        {
            Spot->QuestComponent->IDTags.AddTag(Tag);
        }
        Spot->FinishSpawning(FTransform());
        return Spot;
    }
    // Counts references rather than testing for one, so a component listed twice gives 2. A tag
    // without an entry and an entry without the component both give 0; FindEntry tells these
    // apart.
    size_t Listed(const FGameplayTag& Tag, const UQuestComponent* Component) const
    {
        const FQuestComponentEntry* Entry = Observer->FindEntry(Tag);
        return Entry ? size_t(std::count(Entry->Components.begin(), Entry->Components.end(), Component)) : 0;
    }
    bool Untagged(const UQuestComponent* Component) const { return Observer->UntaggedQuestComponents.contains(TWeakObjectPtr<UQuestComponent>(Component)); }

    UQuestSystemImpl* System = nullptr;
    UQuestActorObserver* Observer = nullptr;
};
} // namespace

TEST_F(QuestComponentTest, AComponentIsListedUnderEachTagUntilEndPlayAndItsEntriesStay)
{
    std::vector<FString> Heard;
    // Listed runs inside the broadcast, so each line records whether the component was in the list
    // at that moment.
    Observer->OnQuestComponentRegistered.AddLambda([&](UQuestComponent* C) { Heard.push_back(QS::Printf("registered %zu", Listed(TAG_TestQuestActor_Gate, C))); });
    Observer->OnQuestComponentUnregistered.AddLambda([&](UQuestComponent* C) { Heard.push_back(QS::Printf("unregistered %zu", Listed(TAG_TestQuestActor_Gate, C))); });
    AQuestSpot* Spot = Spawn({TAG_TestQuestActor_Guard, TAG_TestQuestActor_Gate});
    UQuestComponent* Component = Spot->QuestComponent;
    EXPECT_EQ(Listed(TAG_TestQuestActor_Guard, Component), 1u);
    EXPECT_EQ(Listed(TAG_TestQuestActor_Gate, Component), 1u);
    EXPECT_FALSE(Untagged(Component));

    World()->DestroyActor(Spot);
    EXPECT_EQ(Heard, (std::vector<FString>{"registered 1", "unregistered 1"})) << "told after listing, and before leaving the lists";
    ASSERT_NE(Observer->FindEntry(TAG_TestQuestActor_Guard), nullptr);
    ASSERT_NE(Observer->FindEntry(TAG_TestQuestActor_Gate), nullptr);
    // The entry outlives its last component, so an entry that exists does not mean that a
    // component is there.
    EXPECT_TRUE(Observer->FindEntry(TAG_TestQuestActor_Guard)->Components.empty());
    EXPECT_TRUE(Observer->FindEntry(TAG_TestQuestActor_Gate)->Components.empty());
}

TEST_F(QuestComponentTest, AComponentWithoutTagsIsOnlyAmongTheUntagged)
{
    AQuestSpot* Spot = Spawn({});
    EXPECT_TRUE(Untagged(Spot->QuestComponent));
    // No entry is made for a component that has no tags.
    EXPECT_TRUE(Observer->TaggedQuestComponents.empty());
    World()->DestroyActor(Spot);
    EXPECT_TRUE(Observer->UntaggedQuestComponents.empty());
}

TEST_F(QuestComponentTest, BeginningPlayTwiceListsTwiceAndEndPlayTakesEveryReference)
{
    AQuestSpot* Spot = Spawn({TAG_TestQuestActor_Guard});
    AQuestSpot* Other = Spawn({TAG_TestQuestActor_Guard});
    // The component began play once when it was spawned, so this is the second time, and it adds a
    // second reference.
    Spot->QuestComponent->BeginPlay();
    EXPECT_EQ(Listed(TAG_TestQuestActor_Guard, Spot->QuestComponent), 2u);

    std::vector<UQuestComponent*> Walked;
    Observer->ForEachComponent(TAG_TestQuestActor_Guard, [&](UQuestComponent& C) { Walked.push_back(&C); });
    // A component is visited once per reference, so Spot comes both before and after Other.
    EXPECT_EQ(Walked, (std::vector<UQuestComponent*>{Spot->QuestComponent, Other->QuestComponent, Spot->QuestComponent})) << "registration order";

    World()->DestroyActor(Spot);
    // End play removes both of Spot's references, not just the first one found, and leaves Other's
    // alone.
    EXPECT_EQ(Listed(TAG_TestQuestActor_Guard, Spot->QuestComponent), 0u);
    EXPECT_EQ(Listed(TAG_TestQuestActor_Guard, Other->QuestComponent), 1u);
}

TEST_F(QuestComponentTest, LookupsSkipComponentsThatAreGoneAndKeysHashLikeFacts)
{
    AQuestSpot* Gone = Spawn({TAG_TestQuestActor_Gate});
    AQuestSpot* Kept = Spawn({TAG_TestQuestActor_Gate});
    // Gone without its end play: its reference stays in the entry.
    Gone->QuestComponent->MarkAsGarbage();
    std::vector<UQuestComponent*> Walked;
    Observer->ForEachComponent(TAG_TestQuestActor_Gate, [&](UQuestComponent& C) { Walked.push_back(&C); });
    // The walk passes over the component that is gone but does not remove it: the entry still
    // holds two references.
    EXPECT_EQ(Walked, std::vector<UQuestComponent*>{Kept->QuestComponent});
    EXPECT_EQ(Observer->FindEntry(TAG_TestQuestActor_Gate)->Components.size(), 2u);
    // For a tag without an entry the callback is not called at all.
    Observer->ForEachComponent(TAG_TestQuestActor_Guard, [&](UQuestComponent&) { ADD_FAILURE() << "no entry"; });

    // The key's hash equals that of the upper-cased fact name, so the case of the tag does not
    // matter.
    EXPECT_EQ(GetTypeHash(FQuestActorKey{TAG_TestQuestActor_Gate}), HashFactName("TEST.QUESTACTOR.GATE"));
}

TEST_F(QuestComponentTest, AComponentBeginningPlayBeforeTheQuestSystemIsNotListed)
{
    // Ends the play that SetUp began, which takes the observer away.
    System->OnEndPlay();
    EXPECT_EQ(System->GetActorObserver(), nullptr);
    // Begins play while there is no observer to register with.
    AQuestSpot* Early = Spawn({TAG_TestQuestActor_Guard});
    // The new observer does not look for components that are already in play, so Early stays
    // unlisted.
    System->OnBeginPlay(nullptr);
    Observer = System->GetActorObserver();
    EXPECT_EQ(Observer->FindEntry(TAG_TestQuestActor_Guard), nullptr);
    World()->DestroyActor(Early);
    EXPECT_EQ(Observer->FindEntry(TAG_TestQuestActor_Guard), nullptr) << "its end play finds nothing to remove";
}

TEST_F(QuestComponentTest, TheBlueprintLibraryAnswersNullWithoutAQuestSystem)
{
    EXPECT_EQ(UQuestSystemBlueprintLibrary::GetJournal(nullptr), nullptr);
    EXPECT_EQ(UQuestSystemBlueprintLibrary::GetFactsDB(nullptr), nullptr);
    // Returns nothing to compare; the check is that the call comes back when given only nulls.
    UQuestSystemBlueprintLibrary::StartSketch(nullptr, nullptr, nullptr);
    // With the quest system itself as context, the library gives the same objects as the system's
    // own getters.
    EXPECT_EQ(UQuestSystemBlueprintLibrary::GetJournal(System), System->GetJournal());
    EXPECT_EQ(UQuestSystemBlueprintLibrary::GetFactsDB(System), System->GetFactsDB());
}
