#pragma once
// A world with the game's spatial layers and the roads service, and graph actors holding builder-made roads.
#include "EngineTestFixture.h"
#include "OstraRoadsGraph.h"
#include "OstraRoadsSettings.h"
#include "OstraRoadsSubsystemImpl.h"
#include "RoadsTestGraphs.h"
#include "SpatialTestLayers.h"

#include <memory>

class RoadsService : public FEngineTest
{
protected:
    void SetUp() override
    {
        Layers = std::make_unique<FSpatialTestLayers>();
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        ChangeDefaults<UOstraRoadsSettings>();
        FEngineTest::TearDown();
        Layers.reset();
    }
    UOstraRoadsSubsystemImpl* Roads() const { return World()->GetSubsystem<UOstraRoadsSubsystemImpl>(); }
    // A graph actor holding a straight road of the given length; it registers as it begins play.
    AOstraRoadsGraph* SpawnGraph(double Length = 1000.0)
    {
        auto* Graph = World()->SpawnActor<AOstraRoadsGraph>();
        Graph->Data = StraightRoad(Length);
        return Graph;
    }
    AOstraRoadsGraph* SpawnGraph(const FOstraRoadsGraphBuilder& Builder)
    {
        auto* Graph = World()->SpawnActor<AOstraRoadsGraph>();
        Graph->Data = BakeRoads(Builder);
        return Graph;
    }
    std::vector<uint32> ListedIds() const
    {
        std::vector<uint32> Ids;
        for (const FOstraRoadsGraphDataEntry& Entry : Roads()->GetGraphLock()->GraphDataList)
            Ids.push_back(Entry.GraphId);
        return Ids;
    }

    std::unique_ptr<FSpatialTestLayers> Layers;
};

