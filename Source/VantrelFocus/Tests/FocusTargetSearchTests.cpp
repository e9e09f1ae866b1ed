#include "CollisionSceneDouble.h"
#include "FocusAbilityTestTypes.h"
#include "SpatialDoubles.h"
#include "Framework/PlayerController.h"

#include <gmock/gmock.h>

namespace
{
// Overlap queries find every actor whose location lies within the sphere, the asked-to-ignore ones included, so
// that the search itself must leave the player out.
class FSphereScene : public FCollisionSceneDouble
{
public:
    bool OverlapQuery(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat&, const FCollisionShape& Shape, const FCollisionFilter&,
                      const FCollisionQueryParams&, ECollisionQueryMode) const override
    {
        OutOverlaps.clear();
        for (const TWeakObjectPtr<AActor>& Actor : Actors)
        {
            if (Actor.IsValid() && FVector::Dist(Actor->GetActorLocation(), Position) <= Shape.Radius)
            {
                FOverlapResult Overlap;
                Overlap.Actor = Actor;
                OutOverlaps.push_back(Overlap);
            }
        }
        return false;
    }
    std::vector<TWeakObjectPtr<AActor>> Actors;
};

class FocusTargetSearch : public FFocusMapTest
{
public:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestSpatialSubsystem::StaticClass()}, {UOstraSpatialSubsystem::StaticClass()});
        FFocusMapTest::SetUp();
        World()->SetCollisionScene(Scene);
        Player = Place<AFocusTestTargetable>(FVector(0, 0, 0));
        World()->GetFirstPlayerController()->Possess(Player);
    }
    void TearDown() override
    {
        FFocusMapTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    template <typename T>
    T* Place(const FVector& Location)
    {
        auto* Actor = World()->SpawnActor<T>();
        Actor->SetActorLocation(Location);
        Scene->Actors.push_back(Actor);
        return Actor;
    }

    std::shared_ptr<FSphereScene> Scene = std::make_shared<FSphereScene>();
    AFocusTestTargetable* Player = nullptr;
};
} // namespace

TEST_F(FocusTargetSearch, FindsAcceptedTargetsInRangeThenTheDetectorsOnce)
{
    AFocusTestTargetable* Near = Place<AFocusTestTargetable>(FVector(1500, 0, 0));
    Place<AFocusTestTargetable>(FVector(2500, 0, 0));
    Place<AFocusTestTargetable>(FVector(100, 0, 0))->bValidFocusTarget = false;
    Place<AFocusTestCharacter>(FVector(200, 0, 0));

    auto* Layer = NewObject<UTestSpatialLayer>(World());
    AFocusTestTargetable* Detected = World()->SpawnActor<AFocusTestTargetable>();
    AFocusTestTargetable* Refused = World()->SpawnActor<AFocusTestTargetable>();
    Refused->bValidFocusTarget = false;
    Layer->Elements = {{FVector(300, 0, 0), Near}, {FVector(400, 0, 0), Detected}, {FVector(500, 0, 0), Refused}, {FVector(600, 0, 0), nullptr},
                       {FVector(9000, 0, 0), World()->SpawnActor<AFocusTestTargetable>()}};

    // Without the layer only the overlaps count.
    EXPECT_THAT(Focus()->GetFocusTargets(), testing::ElementsAre(Near));

    Cast<UTestSpatialSubsystem>(World()->GetSubsystem<UOstraSpatialSubsystem>())->Layers[FName("OstraSpatialSystem.Layers.FocusDetectors")] = Layer;
    Focus()->OnWorldBeginPlay(*World());
    EXPECT_THAT(Focus()->GetFocusTargets(), testing::ElementsAre(Near, Detected));
}

TEST_F(FocusTargetSearch, NoPlayerPawnFindsNothing)
{
    Place<AFocusTestTargetable>(FVector(100, 0, 0));
    World()->GetFirstPlayerController()->UnPossess();
    EXPECT_THAT(Focus()->GetFocusTargets(), testing::IsEmpty());
}
