#pragma once
// The generated village the navigation benchmarks search: a 200 by 200 m floor and a hundred houses of 6 by 6 m in a
// grid of ten by ten, each with a door in its front wall (-Y) whose passage a modifier marks as an obstacle and a
// link through the wall beside it. Recast builds it over many tiles.
#include "Framework/Actor.h"
#include "Framework/BoxComponent.h"
#include "Framework/World.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavLinkComponent.h"
#include "Navigation/NavModifierComponent.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/RecastCoordinates.h"
#include "Navigation/RecastNavMesh.h"

#include <random>
#include <vector>

namespace QSBenchmark
{
struct FNavVillageScene
{
    explicit FNavVillageScene(UWorld* InWorld) : World(InWorld), System(UNavigationSystemV1::GetCurrent(InWorld)) {}

    UBoxComponent* AddBox(const FVector& Centre, const FVector& Extent, AActor* Owner = nullptr)
    {
        AActor* Actor = Owner ? Owner : World->SpawnActor<AActor>();
        auto* Box = Cast<UBoxComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(Extent);
        Box->SetWorldTransform(FTransform(FQuat(), Centre));
        return Box;
    }
    UNavModifierComponent* AddArea(const FVector& Centre, const FVector& Extent, UClass* Area)
    {
        AActor* Owner = World->SpawnActor<AActor>();
        AddBox(Centre, Extent, Owner)->SetCollisionResponseToChannel(ECollisionChannel::ECC_Pawn, ECollisionResponse::ECR_Overlap);
        auto* Modifier = Cast<UNavModifierComponent>(Owner->AddComponentByClass(UNavModifierComponent::StaticClass()));
        Modifier->SetAreaClass(Area);
        return Modifier;
    }
    // A room of 6 by 6 m with a door in its front wall (-Y) and a link through the wall beside it.
    void AddHouse(const FVector& Centre)
    {
        AddBox(Centre + FVector(0, 310, 125), FVector(320, 10, 125));
        AddBox(Centre + FVector(-310, 0, 125), FVector(10, 320, 125));
        AddBox(Centre + FVector(310, 0, 125), FVector(10, 320, 125));
        AddBox(Centre + FVector(-190, -310, 125), FVector(130, 10, 125));
        AddBox(Centre + FVector(190, -310, 125), FVector(130, 10, 125));
        Doors.push_back(AddArea(Centre + FVector(0, -310, 100), FVector(60, 10, 100), UNavArea_Obstacle::StaticClass()));
        auto* Link = Cast<UNavLinkComponent>(World->SpawnActor<AActor>()->AddComponentByClass(UNavLinkComponent::StaticClass()));
        FNavigationLink Made;
        Made.Left = Centre + FVector(180, -480, 0);
        Made.Right = Centre + FVector(180, -140, 0);
        Link->Links = {Made};
    }
    // The floor and the hundred houses.
    void AddVillage()
    {
        AddBox(FVector(0, 0, -50), FVector(10000, 10000, 50));
        for (int32 Row = 0; Row < 10; ++Row)
        {
            for (int32 Column = 0; Column < 10; ++Column)
            {
                AddHouse(FVector(-9000 + 2000 * Column, -9000 + 2000 * Row, 0));
            }
        }
    }
    // A place on the mesh, drawn over the floor.
    FVector RandomPlace(const ARecastNavMesh& NavMesh, std::mt19937& Random, const FVector& Extent) const
    {
        std::uniform_real_distribution<double> Coordinate(-9800.0, 9800.0);
        for (;;)
        {
            FNavLocation Projected;
            if (NavMesh.ProjectPoint(FVector(Coordinate(Random), Coordinate(Random), 0.0), Projected, Extent))
            {
                return Projected.Location;
            }
        }
    }

    UWorld* World = nullptr;
    UNavigationSystemV1* System = nullptr;
    std::vector<UNavModifierComponent*> Doors;
};
} // namespace QSBenchmark
