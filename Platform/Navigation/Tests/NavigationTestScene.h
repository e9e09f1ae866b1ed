#pragma once
// Scenes of boxes that Recast builds meshes from, for the navigation tests: the world's navigation system, boxes
// placed in the world, and the area found under a point.
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Framework/BoxComponent.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavModifierComponent.h"
#include "Navigation/NavigationSystem.h"

#include <gmock/gmock.h>

MATCHER_P2(IsNear2D, Expected, Tolerance, "") { return std::abs(arg.X - Expected.X) <= Tolerance && std::abs(arg.Y - Expected.Y) <= Tolerance; }

class FNavigationTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        System = UNavigationSystemV1::GetCurrent(World());
        ASSERT_NE(System, nullptr);
    }
    // A box of the world (blocking, navigable), on a new actor or the owner given.
    UBoxComponent* AddBox(const FVector& Centre, const FVector& Extent, AActor* Owner = nullptr)
    {
        AActor* Actor = Owner ? Owner : World()->SpawnActor<AActor>();
        auto* Box = Cast<UBoxComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(Extent);
        Box->SetWorldTransform(FTransform(FQuat(), Centre));
        return Box;
    }
    // A floor with its top at Z 0.
    UBoxComponent* AddFloor(const FVector& Centre, double HalfX, double HalfY) { return AddBox(Centre - FVector(0, 0, 50), FVector(HalfX, HalfY, 50)); }
    // Rooms X -1000..0 and 0..1000, Y -1000..1000, split by a wall along X = 0 with a door across Y -100..100
    // whose passage is an area of its own (an obstacle); answers the passage's modifier.
    UNavModifierComponent* AddRoomsWithDoor()
    {
        AddFloor(FVector(), 1000, 1000);
        AddBox(FVector(0, -550, 100), FVector(10, 450, 100));
        AddBox(FVector(0, 550, 100), FVector(10, 450, 100));
        AActor* Owner = World()->SpawnActor<AActor>();
        UBoxComponent* Passage = AddBox(FVector(0, 0, 50), FVector(60, 100, 50), Owner);
        Passage->SetCollisionResponseToChannel(ECollisionChannel::ECC_Pawn, ECollisionResponse::ECR_Overlap);
        auto* Door = Cast<UNavModifierComponent>(Owner->AddComponentByClass(UNavModifierComponent::StaticClass()));
        Door->SetAreaClass(UNavArea_Obstacle::StaticClass());
        return Door;
    }
    ARecastNavMesh* Build()
    {
        System->Build();
        return System->GetReadyNavData();
    }
    ARecastNavMesh* NavMesh() const { return Cast<ARecastNavMesh>(System->GetDefaultNavDataInstance()); }
    // One frame: the navigation tick rebuilds what changed.
    void Frame() { Loop.Tick(); }
    // The area id of the polygon the point lies over (the floor below within 100 cm); -1 without one.
    int32 AreaAt(const FVector& Point) const
    {
        bool bOver = false;
        const NavNodeRef Poly = NavMesh()->FindNearestPoly(Point, FVector(5, 5, 100), nullptr, nullptr, &bOver);
        uint8 Area = 0;
        return Poly != INVALID_NAVNODEREF && bOver && NavMesh()->GetPolyAreaID(Poly, Area) ? int32(Area) : -1;
    }
    template <typename TArea>
    int32 AreaID() const
    {
        return NavMesh()->GetAreaID(TArea::StaticClass());
    }

    UNavigationSystemV1* System = nullptr;
};
