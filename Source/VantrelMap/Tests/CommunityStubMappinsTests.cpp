// The pins of a community's NPCs: shown, moved and removed with the community's stubs, and the stubs near the player
// marked.
#include "CommunityStubMappins.h"
#include "ActorStubDoubles.h"
#include "CommunityEntry.h"
#include "GameFrameworkDoubles.h"
#include "MappinSystemInterface.h"
#include "PopulationDoubles.h"
#include "EngineTestFixture.h"
#include "Framework/PlayerController.h"
#include "Framework/StaticMeshActor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace
{
// Checks how ResolveMappinActorReference turns the stubs of a target's community into pins.
// Doubles of the pin service and the community system write each call as text to the shared
// DoubleCalls() list, which the tests compare. FTestStubPinSource supplies the guid, the adding
// call and the fallback actors, while Shown carries the pins from one resolve to the next. The
// area is at the origin and the player's view 5000 away, so a distance taken from the wrong one
// shows in the results.
class FTestStubPinSource : public ICommunityStubMappinSource
{
public:
    const UObject& GetMappinSourceObject() const override { return *Object; }
    FGuid GetMappinSourceId() const override { return Id; }
    FMappinInstanceId AddStubMappin(UMappinSystemInterface& Mappins, uint32 StubId, const FText& DisplayName, const FVector& Location) const override
    {
        // The stub's id serves as the pin's index under the source's guid, so the instance id can
        // be worked out again from the two, as FMappinInstanceId::Make(Source.Id, 11) does for
        // stub 11.
        return Mappins.AddQuestMappin(EMappinType::StoryQuest, true, Id, int32(StubId), Location, DisplayName, nullptr, FGuid(), FGuid(),
                                      EMappinDayPhaseType::None, false, false);
    }
    AActor* ResolveStubActor(uint32 StubId) const override
    {
        const auto Found = Actors.find(StubId);
        return Found != Actors.end() ? Found->second : nullptr;
    }
    const UObject* Object = nullptr;
    FGuid Id{1, 2, 3, 4};
    std::map<uint32, AActor*> Actors;
};

class CommunityStubMappinsTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles have to be in place before the base SetUp, since the casts below expect the
        // subsystems to be of the doubles' classes.
        FServiceDoubles::Install({UTestMappins::StaticClass(), UTestCommunity::StaticClass()},
                                 {UMappinSystemInterface::StaticClass(), UCommunitySystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Mappins = Cast<UTestMappins>(GameInstance()->GetSubsystem<UMappinSystemInterface>());
        Community = Cast<UTestCommunity>(World()->GetSubsystem<UCommunitySystemInterface>());
        ASSERT_TRUE(Mappins && Community);
        Area = Placed(FVector(0, 0, 0));
        Source.Object = Area;
        Mappins->StubMappinRevealRadius = 1000.0f;
        APlayerController* Controller = World()->GetFirstPlayerController();
        Controller = Controller ? Controller : World()->SpawnActor<APlayerController>();
        Controller->SetViewTarget(Placed(Player));
        ASSERT_NE(Controller->GetViewTarget(), nullptr);
        DoubleCalls().clear();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    AActor* Placed(const FVector& Location) { return World()->SpawnActor<AStaticMeshActor>(nullptr, FTransform(FRotator(), Location)); }
    UTestActorStub* Stub(uint32 Id, const char* Name, const FVector& Location, uint8 State = 0)
    {
        auto* Made = NewObject<UTestActorStub>(World());
        Made->Id = Id;
        Made->DisplayName = FText::FromString(Name);
        Made->Location = Location;
        Made->AssignmentState = State;
        return Made;
    }
    FCommunityEntry& Entry(FName Name)
    {
        // Files the entry under 7, the handle the tests give Area. The reference points into the
        // container, so it is used at once and not kept.
        FCommunityEntry& Added = Community->Entries[7].emplace_back();
        Added.RowName = Name;
        return Added;
    }
    // Shown goes in as the pins already there and comes back as the pins there now, so a second
    // call works on the first one's result.
    uint32 Resolve() { return ResolveMappinActorReference(Shown, TSoftObjectPtr<AActor>(Area), Source); }

    UTestMappins* Mappins = nullptr;
    UTestCommunity* Community = nullptr;
    AActor* Area = nullptr;
    FTestStubPinSource Source;
    std::vector<FMappinInstanceId> Shown;
    // Where the player's view is, away from the area so that the player's place is the one taken.
    const FVector Player{5000, 0, 0};
};
} // namespace

TEST_F(CommunityStubMappinsTest, PinsFollowTheStubsAndThoseOfGoneStubsAreRemoved)
{
    Community->Communities[Area] = 7;
    // A location of the largest float on each axis stands for none: Bors is placed at the actor of
    // stub 12, at 0 200 0.
    const FVector Unset(std::numeric_limits<float>::max());
    Entry("0_Guard").Stubs = {Stub(11, "Anna", FVector(100, 0, 0)), Stub(12, "Bors", Unset)};
    // With ids but no stub objects there is no display name, hence the two spaces after 31 in the
    // expected record.
    Entry("1_Crowd").StubIds = {31};
    Source.Actors[12] = Placed(FVector(0, 200, 0));
    Source.Actors[31] = Placed(FVector(0, 300, 0));

    EXPECT_EQ(Resolve(), 7u);
    EXPECT_THAT(DoubleCalls(), testing::ElementsAre("Mappins.AddQuest 4 11 Anna 100 0 0", "Mappins.AddQuest 4 12 Bors 0 200 0", "Mappins.AddQuest 4 31  0 300 0"))
        << "a stub without a location stands at its actor, and an entry without members shows its ids";
    EXPECT_EQ(Shown.size(), 3u);

    DoubleCalls().clear();
    Community->Entries[7][0].Stubs.pop_back();
    Community->Entries[7][1].StubIds.clear();
    static_cast<UTestActorStub*>(Community->Entries[7][0].Stubs[0])->Location = FVector(150, 0, 0);
    EXPECT_EQ(Resolve(), 7u);
    EXPECT_THAT(DoubleCalls(), testing::ElementsAre("Mappins.Move 11 150 0 0", "Mappins.Remove 12", "Mappins.Remove 31"));
    EXPECT_EQ(Shown, std::vector<FMappinInstanceId>{FMappinInstanceId::Make(Source.Id, 11)});
}

TEST_F(CommunityStubMappinsTest, OnlyStubsHoldingTheirObjectWithinTheRevealRadiusAreMarked)
{
    Community->Communities[Area] = 7;
    struct FCase
    {
        uint8 State;
        FVector Location;
        bool bMarked;
    };
    // States 2 and 3 mark a stub, 0 and 1 do not, even 10 away. The radius of 1000 is inclusive:
    // 999 and 1000 are marked, 1001 is not.
    const FCase Cases[] = {{2, FVector(999, 0, 0), true}, {3, FVector(0, 1000, 0), true}, {1, FVector(10, 0, 0), false},
                           {0, FVector(10, 0, 0), false}, {2, FVector(-1001, 0, 0), false}};
    for (const FCase& Case : Cases)
    {
        Community->Entries[7].clear();
        Shown.clear();
        // The first case stands at 5999 0 0, which would be far outside the radius if measured
        // from the area instead of the player.
        Entry("0_Guard").Stubs = {Stub(5, "Cid", Player + Case.Location, Case.State)};
        DoubleCalls().clear();
        Resolve();
        EXPECT_EQ(std::count(DoubleCalls().begin(), DoubleCalls().end(), "Community.Mark 5 4"), Case.bMarked ? 1 : 0)
            << "state " << int(Case.State) << " at " << Case.Location.X << " " << Case.Location.Y;
    }
}

TEST_F(CommunityStubMappinsTest, ATargetOfNoCommunityChangesNothing)
{
    // The entry exists under 7, but Area has no handle in Communities, so nothing leads to it. Pin
    // 42 has to survive: no community is not the same as a community whose stubs are gone.
    Entry("0_Guard").Stubs = {Stub(11, "Anna", FVector(100, 0, 0))};
    Shown = {FMappinInstanceId{42}};
    EXPECT_EQ(Resolve(), 0u);
    EXPECT_TRUE(DoubleCalls().empty());
    EXPECT_EQ(Shown, std::vector<FMappinInstanceId>{FMappinInstanceId{42}});
    EXPECT_EQ(ResolveMappinActorReference(Shown, TSoftObjectPtr<AActor>(), Source), 0u) << "an unloaded target";
}

TEST_F(CommunityStubMappinsTest, ASourceWithoutAWorldTakesThePlayerAtTheOrigin)
{
    Community->Communities[Area] = 7;
    // An object in the transient package leads to no world and so to no player's view. The stub is
    // 4990 from the view but 10 from the origin, so its mark shows that the origin was used.
    Source.Object = NewObject<UObject>(GetTransientPackage());
    Entry("0_Guard").Stubs = {Stub(5, "Cid", FVector(10, 0, 0), 2)};
    EXPECT_EQ(Resolve(), 7u);
    EXPECT_THAT(DoubleCalls(), testing::ElementsAre("Mappins.AddQuest 4 5 Cid 10 0 0", "Community.Mark 5 4"));
}
