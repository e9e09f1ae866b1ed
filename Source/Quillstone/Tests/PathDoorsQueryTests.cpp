// The doors check of the path query test: the first door a raised trace of a link path's segment meets decides the
// segment, by whether the door is unlocked (a time-locked one by the clock's day or night).
#include "AI/EQS/QuillstoneAIEnvQuerryTest_PathfindingWithDoorsCheck.h"
#include "Doors/Door.h"
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"

#include "Framework/BoxComponent.h"
#include "Navigation/NavigationPath.h"

#include <gtest/gtest.h>

namespace
{
// Doorways across the X axis at these Xs; a path runs along it 50 below the traces.
constexpr double FirstDoorX = 300.0;
constexpr double SecondDoorX = 600.0;
} // namespace

class PathDoorsQueryTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestTimeSystem::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // A door whose leaf is a box across the way at (X, Y).
    ADoor* AddDoor(double X, double Y, EDoorState State) const
    {
        auto* Door = World()->SpawnActor<ADoor>();
        auto* Leaf = Cast<UBoxComponent>(Door->AddComponentByClass(UBoxComponent::StaticClass()));
        Leaf->SetBoxExtent(FVector(5, 100, 100));
        Leaf->SetWorldTransform(FTransform(FQuat(), FVector(X, Y, 50)));
        Door->SetDoorState(State);
        return Door;
    }
    // Along X from 0 to 900 at Y; its middle point enters a custom link when bLink.
    static std::shared_ptr<FNavigationPath> PathAlongX(bool bLink, double Y)
    {
        auto Path = MakeNavPath<FNavigationPath>();
        Path->PathPoints = {FNavPathPoint(FVector(0, Y, 0)), FNavPathPoint(FVector(450, Y, 0)), FNavPathPoint(FVector(900, Y, 0))};
        Path->PathPoints[1].CustomLinkId = bLink ? 7u : 0u;
        return Path;
    }
    UTestTimeSystem* Clock() const { return Cast<UTestTimeSystem>(GameInstance()->GetSubsystem<UTimeSystemInterface>()); }
};

TEST_F(PathDoorsQueryTest, TheFirstDoorOnALinkPathsSegmentDecidesWhetherThePathIsBlocked)
{
    struct FCase
    {
        const char* Name;
        bool bLink;
        std::vector<std::pair<double, EDoorState>> Doors;
        bool bDay;
        bool bBlocked;
    };
    const FCase Cases[] = {
        {"a locked door on a path without custom links", false, {{FirstDoorX, EDoorState::Locked}}, true, false},
        {"a locked door", true, {{FirstDoorX, EDoorState::Locked}}, true, true},
        {"an open door", true, {{FirstDoorX, EDoorState::Open}}, true, false},
        {"no door", true, {}, true, false},
        {"open by night, by day", true, {{FirstDoorX, EDoorState::TimeOpenByNight}}, true, true},
        {"open by night, at night", true, {{FirstDoorX, EDoorState::TimeOpenByNight}}, false, false},
        {"an unlocked door before a locked one on one segment", true, {{FirstDoorX - 100.0, EDoorState::Open}, {FirstDoorX, EDoorState::Locked}}, true, false},
        {"a locked door on the second segment", true, {{SecondDoorX, EDoorState::KeyLocked}}, true, true},
    };
    // Each case on a lane of its own, 500 apart.
    double Y = 0.0;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Y += 500.0;
        for (const auto& [X, State] : Case.Doors)
        {
            AddDoor(X, Y, State);
        }
        Clock()->bDay = Case.bDay;
        EXPECT_EQ(UQuillstoneAIEnvQuerryTest_PathfindingWithDoorsCheck::PathBlockedByDoor(*World(), *PathAlongX(Case.bLink, Y)), Case.bBlocked);
    }
}

TEST_F(PathDoorsQueryTest, TheTitleNamesTheDoorsCheck)
{
    auto* Test = NewObject<UQuillstoneAIEnvQuerryTest_PathfindingWithDoorsCheck>(World());
    EXPECT_EQ(Test->GetDescriptionTitle().ToString(), "PathExistWithDoorsCheck: from Querier");
    Test->TestMode = EEnvTestPathfinding::PathLength;
    Test->PathFromContext.DefaultValue = false;
    EXPECT_EQ(Test->GetDescriptionTitle().ToString(), "PathLength: to Querier");
}
