/*
 * Exercises the focus subsystem's target search in a small world where targets come from two
 * sources: a sphere overlap around the player's pawn, and detectors registered in a layer of the
 * spatial subsystem. The collision scene double answers overlaps from a plain list of actors,
 * which the fixture fills when it places one. An actor that is merely spawned can therefore be
 * reached through a detector alone. The tests compare the exact order of the result, overlaps
 * first and detected actors after them.
 */
#include "CollisionSceneDouble.h"
#include "FocusAbilityTestTypes.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialElementProxyInterface.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "SpatialTestLayers.h"

#include <memory>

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
            // Distance is measured to the actor's location, not its bounds, and the border counts
            // as inside.
            if (Actor.IsValid() && FVector::Dist(Actor->GetActorLocation(), Position) <= Shape.Radius)
            {
                FOverlapResult Overlap;
                Overlap.Actor = Actor;
                OutOverlaps.push_back(Overlap);
            }
        }
        // False comes back even when the list is filled, so a caller has to read OutOverlaps
        // rather than the result.
        return false;
    }
    std::vector<TWeakObjectPtr<AActor>> Actors;
};

// A focus detector as the spatial index sees it: a place and the actor it names.
class UFocusTestDetector : public UObject, public IOstraSpatialElementProxyInterface
{
    QS_CLASS(UFocusTestDetector, UObject)
public:
    FVector GetProxyLocation() const override { return Location; }
    FVector GetProxyExtent() const override { return FVector(1.0); }
    UObject* GetProxyObject() const override { return const_cast<UFocusTestDetector*>(this); }
    AActor* GetProxyActor() const override { return Actor.Get(); }
    FVector Location;
    TWeakObjectPtr<AActor> Actor;
};

class FocusTargetSearch : public FFocusMapTest
{
public:
    void SetUp() override
    {
        // The layers are made before the base fixture's SetUp and released after its TearDown, so
        // they exist for as long as anything the base fixture builds.
        Layers = std::make_unique<FSpatialTestLayers>();
        FFocusMapTest::SetUp();
        World()->SetCollisionScene(Scene);
        // The player stands at the origin, so the X coordinate of a placed actor or detector is
        // its distance from the player.
        Player = Place<AFocusTestTargetable>(FVector(0, 0, 0));
        World()->GetFirstPlayerController()->Possess(Player);
    }
    void TearDown() override
    {
        FFocusMapTest::TearDown();
        Layers.reset();
    }
    void Detect(const FVector& Location, AActor* Actor)
    {
        auto* Detector = NewObject<UFocusTestDetector>(World());
        Detector->Location = Location;
        Detector->Actor = Actor;
        World()->GetSubsystem<UOstraSpatialSubsystem>()->AddProxyElement(Detector, FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_FocusDetectors.GetTag()));
    }
    template <typename T>
    T* Place(const FVector& Location)
    {
        auto* Actor = World()->SpawnActor<T>();
        Actor->SetActorLocation(Location);
        // Spawning alone does not make an actor visible to overlap queries; this entry does.
        Scene->Actors.push_back(Actor);
        return Actor;
    }

    std::unique_ptr<FSpatialTestLayers> Layers;
    std::shared_ptr<FSphereScene> Scene = std::make_shared<FSphereScene>();
    AFocusTestTargetable* Player = nullptr;
};
} // namespace

TEST_F(FocusTargetSearch, FindsAcceptedTargetsInRangeThenTheDetectorsOnce)
{
    // Near at 1500 is found by the overlap and the actor at 2500 is not, so the search radius lies
    // between the two.
    AFocusTestTargetable* Near = Place<AFocusTestTargetable>(FVector(1500, 0, 0));
    Place<AFocusTestTargetable>(FVector(2500, 0, 0));
    Place<AFocusTestTargetable>(FVector(100, 0, 0))->bValidFocusTarget = false;
    Place<AFocusTestCharacter>(FVector(200, 0, 0));

    // Spawned without Place, so no overlap returns these two and only their detectors can lead to
    // them.
    AFocusTestTargetable* Detected = World()->SpawnActor<AFocusTestTargetable>();
    AFocusTestTargetable* Refused = World()->SpawnActor<AFocusTestTargetable>();
    Refused->bValidFocusTarget = false;
    // The overlap already supplies Near, so this detector shows that an actor found both ways is
    // listed once.
    Detect(FVector(300, 0, 0), Near);
    Detect(FVector(400, 0, 0), Detected);
    Detect(FVector(500, 0, 0), Refused);
    Detect(FVector(600, 0, 0), nullptr);
    // This actor is made just like Detected; only the detector's place, 9000 units away, keeps it
    // out of the result.
    Detect(FVector(9000, 0, 0), World()->SpawnActor<AFocusTestTargetable>());
    EXPECT_THAT(Focus()->GetFocusTargets(), testing::ElementsAre(Near, Detected));

    // Without the layer only the overlaps count.
    World()->GetSubsystem<UOstraSpatialSubsystem>()->LayersMap.clear();
    Focus()->OnWorldBeginPlay(*World());
    EXPECT_THAT(Focus()->GetFocusTargets(), testing::ElementsAre(Near));
}

TEST_F(FocusTargetSearch, NoPlayerPawnFindsNothing)
{
    Place<AFocusTestTargetable>(FVector(100, 0, 0));
    // The target is well within range, so the empty result is due to the missing pawn alone.
    World()->GetFirstPlayerController()->UnPossess();
    EXPECT_THAT(Focus()->GetFocusTargets(), testing::IsEmpty());
}

QS_IMPLEMENT_CLASS(UFocusTestDetector, "VantrelFocusTests", [](auto& C) { C.template Interface<IOstraSpatialElementProxyInterface>(); })
