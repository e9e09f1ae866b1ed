#pragma once
// A world whose navigation data is the road navigation mesh, built by Recast from a floor (X and Y -2000..2000, top
// at Z 0) on which road chunks stamp road ground, with builder-made roads registered in the roads service.
#include "RoadsWorldTest.h"

#include "Core/ConsoleManager.h"
#include "Framework/BoxComponent.h"
#include "Navigation/NavigationSystem.h"
#include "OstraNavArea_Road.h"
#include "OstraRoadsNavDataChunk.h"
#include "OstraRoadsNavMesh.h"

#include <string>

// A console variable set for the test's time and given back its value afterwards.
class FScopedRoadsVariable
{
public:
    FScopedRoadsVariable(const char* Name, int32 Value) : Variable(FConsoleManager::Get().FindVariable(Name)), Previous(Variable ? Variable->GetInt() : 0)
    {
        EXPECT_NE(Variable, nullptr) << Name;
        if (Variable)
            Variable->Set(std::to_string(Value));
    }
    ~FScopedRoadsVariable()
    {
        if (Variable)
            Variable->Set(std::to_string(Previous));
    }
    FScopedRoadsVariable(const FScopedRoadsVariable&) = delete;
    FScopedRoadsVariable& operator=(const FScopedRoadsVariable&) = delete;

private:
    IConsoleVariable* Variable;
    int32 Previous;
};

class RoadsNavMeshScene : public RoadsService
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/NavigationSystem.NavigationSystemV1]\nNavigationDataClass=/Script/OstraRoads.OstraRoadsNavMesh\n"}};
    }
    void SetUp() override
    {
        RoadsService::SetUp();
        System = UNavigationSystemV1::GetCurrent(World());
        ASSERT_NE(System, nullptr);
        auto* Floor = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        Floor->SetBoxExtent(FVector(2000, 2000, 50));
        Floor->SetWorldTransform(FTransform(FQuat(), FVector(0, 0, -50)));
    }
    // A chunk holding the outlines (each a convex polygon, world space).
    AOstraRoadsNavDataChunk* SpawnChunk(const std::vector<std::vector<FVector>>& Outlines)
    {
        auto* Chunk = World()->SpawnActor<AOstraRoadsNavDataChunk>();
        for (const std::vector<FVector>& Outline : Outlines)
        {
            FOstraRoadsNavVolumeData Volume;
            Volume.Vertices = Outline;
            Chunk->SerializedVolumes.push_back(Volume);
            for (const FVector& Vertex : Outline)
                AddToBox(Chunk->Bounds, Vertex);
        }
        return Chunk;
    }
    // A rectangle of road from (X0, Y0) to (X1, Y1) at the floor's height (a little above and below it).
    static std::vector<FVector> Rectangle(double X0, double Y0, double X1, double Y1)
    {
        return {FVector(X0, Y0, -20), FVector(X1, Y0, -20), FVector(X1, Y1, 20), FVector(X0, Y1, 20)};
    }
    // A pillar (X and Y -100..100, 300 high) standing on the floor.
    void SpawnPillar()
    {
        auto* Pillar = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        Pillar->SetBoxExtent(FVector(100, 100, 150));
        Pillar->SetWorldTransform(FTransform(FQuat(), FVector(0, 0, 150)));
    }
    AOstraRoadsNavMesh* BuildMesh()
    {
        System->Build();
        auto* Mesh = Cast<AOstraRoadsNavMesh>(System->GetDefaultNavDataInstance());
        EXPECT_NE(Mesh, nullptr);
        EXPECT_TRUE(Mesh && Mesh->IsReady());
        return Mesh;
    }
    // The area class of the polygon under the location; null off the mesh.
    const UClass* AreaAt(const AOstraRoadsNavMesh& Mesh, const FVector& Location) const
    {
        const NavNodeRef Poly = Mesh.FindNearestPoly(Location, FVector(10, 10, 100));
        uint8 AreaId = 0;
        return Poly && Mesh.GetPolyAreaID(Poly, AreaId) ? Mesh.GetAreaClass(AreaId) : nullptr;
    }
    int32 RoadArea(const AOstraRoadsNavMesh& Mesh) const { return Mesh.GetAreaID(UOstraNavArea_Road::StaticClass()); }
    // A two-lane road along X from (-1000, 0) to (1000, 0), registered, and its ground (Y -100..100) stamped.
    void AddStraightRoad()
    {
        FOstraRoadsGraphBuilder Builder;
        Builder.AddSegment(Builder.AddWayPoint(FVector(-1000, 0, 0)), Builder.AddWayPoint(FVector(1000, 0, 0)), FOstraRoadsGraphBuilder::MakeLanes(2, 100.0f));
        SpawnGraph(Builder);
        SpawnChunk({Rectangle(-1000, -100, 1000, 100)});
    }
    // A query on the built mesh.
    FPathFindingQuery Query(const UObject* Querier, const FVector& Start, const FVector& End) const
    {
        FPathFindingQuery Made;
        Made.NavData = Mesh;
        Made.Querier = Querier;
        Made.StartLocation = Start;
        Made.EndLocation = End;
        return Made;
    }

    UNavigationSystemV1* System = nullptr;
    // Set by the fixtures that build the mesh in their set-up.
    AOstraRoadsNavMesh* Mesh = nullptr;
};
