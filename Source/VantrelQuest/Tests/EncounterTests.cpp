// Encounters: the background load of their data, the actors their child components spawn only while they run, the
// sketch started with the encounter as owner, and the completion counts that outlive the world through the facts.
#include "Content/AssetManager.h"
#include "EngineTestFixture.h"
#include "Encounters/EncounterSubsystem.h"
#include "Encounters/EncounterTypes.h"
#include "FactsDB.h"
#include "QuestSketch.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"
#include "TestGameplayTags.h"

#include <gtest/gtest.h>

namespace
{
// The lookup is by name, so each name passed here must first be registered; SetUp registers three,
// and a test that needs another tag has to add it there.
FGameplayTag EncounterTagNamed(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }

// A minimal encounter with one child component, whose child class is plain AActor so that a spawn
// can be seen without any game content.
class AEncounterTestActor : public AEncounterActor
{
    QS_CLASS(AEncounterTestActor, AEncounterActor)
public:
    AEncounterTestActor()
    {
        // The component is created in the constructor so that it is already part of the actor when
        // SpawnActor registers components; the first test finds it in RegisteredChildComponents
        // right after spawning.
        Child = CreateDefaultSubobject<UEncounterChildComponent>("Guard");
        Child->ChildActorClass = AActor::StaticClass();
        SetRootComponent(Child);
    }
    UEncounterChildComponent* Child = nullptr;
};

class EncounterTest : public FEngineTest
{
protected:
    // Makes the asset manager scan /Game/Encounters for encounter data. Without this entry no tag
    // would have data to load, and every encounter would behave like Encounter.Unknown.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Game", "[/Script/Engine.AssetManagerSettings]\n+PrimaryAssetTypesToScan=(PrimaryAssetType=\"QS_EncounterAsset\","
                         "AssetBaseClass=\"/Script/VantrelQuest.EncounterData\",bHasBlueprintClasses=False,Directories=((Path=\"/Game/Encounters\")))\n"}};
    }
    void SetUp() override
    {
        // The quest system double has to be installed before the base set-up brings the engine up,
        // because Quests() later casts whatever subsystem answers for the interface to
        // UTestQuestSystem.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()}, {UQuestSystemInterface::StaticClass()});
        RegisterTestGameplayTags("EncounterTestTags", {"Encounter.Ambush", "Encounter.Patrol", "Encounter.Unknown"});
        FEngineTest::SetUp();
        // Runs after the base set-up, when the asset manager exists, so that the encounter assets
        // are known before a test activates anything.
        UAssetManager::Get().RescanPrimaryAssets();
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp: the engine goes first, while the
        // doubles it runs on are still installed.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UEncounterSubsystem* Encounters() const { return World()->GetSubsystem<UEncounterSubsystem>(); }
    // Looks the subsystem up by interface and casts it to the double, which exposes
    // StartedSketches and SketchOwners. The result is null if some other class answers for the
    // interface.
    UTestQuestSystem* Quests() const { return Cast<UTestQuestSystem>(GameInstance()->GetSubsystem<UQuestSystemInterface>()); }
    AEncounterTestActor* Spawn(const char* EncounterTag) const
    {
        auto* Actor = World()->SpawnActor<AEncounterTestActor>();
        // The tag is set only after SpawnActor returns, so the actor is registered with an empty
        // tag. That is enough here, since the tests activate or deactivate it later.
        Actor->EncounterTag = EncounterTagNamed(EncounterTag);
        return Actor;
    }
    void TickUntilLoaded()
    {
        // Stops at the first frame on which neither tag is loading, and after 20 ticks at the
        // latest. Running out of frames is no failure in itself; the caller's next expectations
        // catch it. If nothing is loading, it does not tick at all.
        for (int32 Frame = 0; Frame < 20 && (Encounters()->IsLoading(EncounterTagNamed("Encounter.Ambush")) || Encounters()->IsLoading(EncounterTagNamed("Encounter.Patrol"))); ++Frame)
        {
            Loop.Tick();
        }
    }
};

TEST_F(EncounterTest, AnActivatedEncounterSpawnsItsActorsAndStartsItsSketchOnce)
{
    AEncounterTestActor* Ambush = Spawn("Encounter.Ambush");
    ASSERT_EQ(Ambush->RegisteredChildComponents, std::vector<UEncounterChildComponent*>{Ambush->Child});
    EXPECT_EQ(Ambush->Child->GetChildActor(), nullptr) << "a game world spawns no child actor at registration";

    Encounters()->BPActivateEncounter(Ambush);
    // Checked before any tick, so activation alone must not have spawned the guard yet.
    EXPECT_EQ(Ambush->Child->GetSpawnedActor(), nullptr) << "the data loads in the background";
    TickUntilLoaded();
    AActor* Guard = Ambush->Child->GetSpawnedActor();
    ASSERT_NE(Guard, nullptr);
    EXPECT_EQ(Guard->GetOwner(), Ambush);
    ASSERT_EQ(Quests()->StartedSketches, std::vector<UClass*>{UQuestSketch::StaticClass()});
    // The sketch's owner carries the encounter tag, which ties the started sketch back to this
    // encounter.
    const auto* Owner = Cast<UEncounterQuestOwnerInfo>(Quests()->SketchOwners[0]);
    ASSERT_NE(Owner, nullptr);
    EXPECT_EQ(Owner->EncounterTag, EncounterTagNamed("Encounter.Ambush"));

    // Activating again while active must change nothing: no load begins, so TickUntilLoaded
    // returns at once and the sketch count stays at 1.
    Encounters()->BPActivateEncounter(Ambush);
    EXPECT_FALSE(Encounters()->IsLoading(EncounterTagNamed("Encounter.Ambush"))) << "an active encounter loads nothing again";
    TickUntilLoaded();
    EXPECT_EQ(Quests()->StartedSketches.size(), 1u);

    EXPECT_EQ(Encounters()->DeactivateEncounter(Ambush), EEncounterDeactivationResult::Deactivated);
    EXPECT_EQ(Ambush->Child->GetSpawnedActor(), nullptr);
    // Destruction may be complete or still pending at this point, so either state counts as gone.
    EXPECT_TRUE(!IsValid(Guard) || Guard->IsActorBeingDestroyed());
    // A second deactivation and that of an encounter never activated give the same result, so
    // callers can tell them from a real stop.
    EXPECT_EQ(Encounters()->DeactivateEncounter(Ambush), EEncounterDeactivationResult::NoActiveInstance);
    EXPECT_EQ(Encounters()->DeactivateEncounter(Spawn("Encounter.Patrol")), EEncounterDeactivationResult::NoActiveInstance);
}

TEST_F(EncounterTest, TwoEncountersActivatedInOneFrameBothStart)
{
    AEncounterTestActor* Ambush = Spawn("Encounter.Ambush");
    AEncounterTestActor* Patrol = Spawn("Encounter.Patrol");
    AEncounterTestActor* Unknown = Spawn("Encounter.Unknown");
    // All three activations come before the first tick, so the loads overlap and one request must
    // not replace another.
    Encounters()->BPActivateEncounter(Ambush);
    Encounters()->BPActivateEncounter(Patrol);
    Encounters()->BPActivateEncounter(Unknown);
    TickUntilLoaded();
    // TickUntilLoaded does not watch Encounter.Unknown, so a few more frames give its activation
    // time to show any effect before the checks.
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        Loop.Tick();
    }
    EXPECT_NE(Ambush->Child->GetSpawnedActor(), nullptr);
    EXPECT_NE(Patrol->Child->GetSpawnedActor(), nullptr);
    EXPECT_EQ(Unknown->Child->GetSpawnedActor(), nullptr) << "no data: nothing recorded, spawned or started";
    EXPECT_EQ(Encounters()->GetActiveEncounters().size(), 2u);
    EXPECT_EQ(Quests()->StartedSketches.size(), 2u);
}

TEST_F(EncounterTest, CompletionsAreCountedInTheFactsAndOutliveTheWorld)
{
    for (int32 I = 0; I < 3; ++I)
    {
        Encounters()->MarkEncounterComplete(EncounterTagNamed("Encounter.Ambush"));
    }
    // An empty tag must not disturb the counts, so Ambush still reads 3 below.
    Encounters()->MarkEncounterComplete(FGameplayTag());
    EXPECT_EQ(Encounters()->GetCompletedEncounterData(EncounterTagNamed("Encounter.Ambush")).CompletionCount, 3);
    // The count is kept as a fact under the encounter's own tag, which is why it can be read
    // without the encounter subsystem.
    EXPECT_EQ(Quests()->GetFactsDB()->FactGetInt(EncounterTagNamed("Encounter.Ambush")), 3);
    // An encounter never completed yields a default record, with an invalid tag and a count of 0,
    // rather than an error.
    const FCompletedEncounterData None = Encounters()->GetCompletedEncounterData(EncounterTagNamed("Encounter.Patrol"));
    EXPECT_FALSE(None.EncounterTag.IsValid());
    EXPECT_EQ(None.CompletionCount, 0);

    // The reload replaces the world and its encounter subsystem, while the facts are reached
    // through the game instance. Encounters() looks the subsystem up on each call, so the lines
    // below use the new one.
    ReloadMap();
    EXPECT_EQ(Encounters()->GetCompletedEncounterData(EncounterTagNamed("Encounter.Ambush")).CompletionCount, 3) << "read from the fact";
    // Counting goes on from the stored fact: 3 becomes 4, where a fresh subsystem counting on its
    // own would give 1.
    Encounters()->MarkEncounterComplete(EncounterTagNamed("Encounter.Ambush"));
    EXPECT_EQ(Encounters()->GetCompletedEncounterData(EncounterTagNamed("Encounter.Ambush")).CompletionCount, 4);

    // The fact is set straight to 255 to test the upper limit: one more completion leaves it at
    // 255.
    Quests()->GetFactsDB()->FactSetInt(EncounterTagNamed("Encounter.Patrol"), 255);
    Encounters()->MarkEncounterComplete(EncounterTagNamed("Encounter.Patrol"));
    EXPECT_EQ(Encounters()->GetCompletedEncounterData(EncounterTagNamed("Encounter.Patrol")).CompletionCount, 255) << "no wrap";
}
} // namespace

QS_IMPLEMENT_CLASS(AEncounterTestActor, "VantrelQuestTests")
