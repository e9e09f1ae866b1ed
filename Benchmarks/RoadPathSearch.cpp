// The road path search against the graph library a user would otherwise pick: FindRoadPath (the whole call:
// projections, virtual graph, search and result stage; default options) between 1,000 seeded random pairs of way
// points, start and end at their locations, on a builder-made town of about 20,000 way points (a jittered grid with
// crossings of three and four roads, dead ends, two lanes a road), against boost::astar_search over an
// adjacency_list built once from the same graph data: one directed edge per way the search may take along a road,
// weighted by the single-precision cost the search gives it, with the same heuristic (the 3D distance to the end
// way point). Both must find the same path cost for every pair (relative 1e-5), checked once before timing.
// Beside it, the nearest point on the segments through the quad tree against the scan over every segment, with the
// same answers on 10,000 random points.
// Release build (the README's build/bench): build/bench/Benchmarks/RoadPathSearch prints the ratios last.
#include "AllocationCounter.h"
#include "BenchmarkRatio.h"
#include "GraphFollowing/OstraRoadsPathSearch.h"
#include "OstraRoadsGraphBuilder.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
constexpr int GridSize = 142; // 20,164 way points
constexpr int NumPairs = 1000;
constexpr int NumPoints = 10000;

using FBoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property, boost::property<boost::edge_weight_t, float>>;
using FBoostVertex = boost::graph_traits<FBoostGraph>::vertex_descriptor;

struct FFoundGoal
{
};

class FDistanceToGoal : public boost::astar_heuristic<FBoostGraph, float>
{
public:
    FDistanceToGoal(const std::vector<FVector>& InNodes, FBoostVertex InGoal) : Nodes(&InNodes), Goal(InGoal) {}
    float operator()(FBoostVertex V) const { return float(((*Nodes)[V] - (*Nodes)[Goal]).Size()); }

private:
    const std::vector<FVector>* Nodes;
    FBoostVertex Goal;
};

class FGoalVisitor : public boost::default_astar_visitor
{
public:
    explicit FGoalVisitor(FBoostVertex InGoal) : Goal(InGoal) {}
    void examine_vertex(FBoostVertex V, const FBoostGraph&)
    {
        if (V == Goal)
            throw FFoundGoal();
    }

private:
    FBoostVertex Goal;
};

struct FBenchTown
{
    FOstraRoadsGraphData Data;
    FBoostGraph Graph;
    std::vector<std::pair<uint32, uint32>> Pairs;
    std::vector<FVector> Points;

    FBenchTown()
    {
        std::mt19937 Random(20261228);
        std::uniform_real_distribution<double> Unit(0.0, 1.0);
        FOstraRoadsGraphBuilder Builder;
        for (int Y = 0; Y < GridSize; ++Y)
            for (int X = 0; X < GridSize; ++X)
                Builder.AddWayPoint(FVector(X * 800.0 + (Unit(Random) - 0.5) * 400.0, Y * 800.0 + (Unit(Random) - 0.5) * 400.0, Unit(Random) * 100.0));
        // Some roads left out make crossings of three roads and dead ends.
        for (int Y = 0; Y < GridSize; ++Y)
            for (int X = 0; X < GridSize; ++X)
            {
                const uint32 Here = uint32(Y * GridSize + X);
                if (X + 1 < GridSize && Unit(Random) < 0.85)
                    Builder.AddSegment(Here, Here + 1);
                if (Y + 1 < GridSize && Unit(Random) < 0.85)
                    Builder.AddSegment(Here, Here + GridSize);
            }
        FString Error;
        if (!Builder.Build(Data, Error))
        {
            std::fprintf(stderr, "the town does not bake: %s\n", Error.c_str());
            std::exit(1);
        }
        Graph = FBoostGraph(Data.Nodes.size());
        for (const FOstraRoadsSegmentData& Segment : Data.Segments)
        {
            const float Cost = float((Data.Nodes[Segment.EndNodeIdx] - Data.Nodes[Segment.StartNodeIdx]).Size());
            boost::add_edge(Segment.StartNodeIdx, Segment.EndNodeIdx, Cost, Graph);
            boost::add_edge(Segment.EndNodeIdx, Segment.StartNodeIdx, Cost, Graph);
        }
        // Pairs of way points that roads connect.
        std::uniform_int_distribution<uint32> Node(0, uint32(Data.Nodes.size() - 1));
        while (Pairs.size() < NumPairs)
        {
            const std::pair<uint32, uint32> Pair{Node(Random), Node(Random)};
            if (Pair.first != Pair.second && Data.Crossings[Pair.first].CrossingConnectionsNum != 0 && Data.Crossings[Pair.second].CrossingConnectionsNum != 0 &&
                BoostCost(Pair) >= 0.0f)
                Pairs.push_back(Pair);
        }
        std::uniform_real_distribution<double> Place(-1000.0, GridSize * 800.0 + 1000.0);
        for (int I = 0; I < NumPoints; ++I)
            Points.emplace_back(Place(Random), Place(Random), Unit(Random) * 200.0);
    }

    // The path cost, or -1 when the end cannot be reached.
    float BoostCost(const std::pair<uint32, uint32>& Pair) const
    {
        std::vector<FBoostVertex> Predecessors(boost::num_vertices(Graph));
        std::vector<float> Distances(boost::num_vertices(Graph));
        try
        {
            boost::astar_search(Graph, Pair.first, FDistanceToGoal(Data.Nodes, Pair.second),
                                boost::predecessor_map(Predecessors.data()).distance_map(Distances.data()).visitor(FGoalVisitor(Pair.second)));
        }
        catch (const FFoundGoal&)
        {
            return Distances[Pair.second];
        }
        return -1.0f;
    }

    float RoadCost(const std::pair<uint32, uint32>& Pair, std::vector<FOstraRoadsPathPoint>& Points) const
    {
        FOstraRoadsPathQuery Query;
        Query.GraphData = &Data;
        Query.StartLocation = Data.Nodes[Pair.first];
        Query.EndLocation = Data.Nodes[Pair.second];
        if (OstraRoads::FindRoadPath(Query, Points) != EOstraRoadsFindPathStatus::Success)
            return -1.0f;
        float Cost = 0.0f;
        for (size_t I = 1; I < Points.size(); ++I)
            Cost += float((Points[I].Location - Points[I - 1].Location).Size());
        return Cost;
    }
};

const FBenchTown& Town()
{
    static const FBenchTown* Made = [] {
        auto* T = new FBenchTown;
        std::vector<FOstraRoadsPathPoint> Points;
        for (const auto& Pair : T->Pairs)
        {
            const float Road = T->RoadCost(Pair, Points);
            const float Peer = T->BoostCost(Pair);
            if (std::fabs(Road - Peer) > 1e-5f * std::max(Peer, 1.0f))
            {
                std::fprintf(stderr, "path costs differ between way points %u and %u: %.3f against %.3f\n", Pair.first, Pair.second, Road, Peer);
                std::exit(1);
            }
        }
        for (const FVector& P : T->Points)
        {
            FOstraRoadsNearestPoint Tree, Scan;
            OstraRoads::FindNearestPointOnSegments(T->Data, P, Tree);
            OstraRoads::FindNearestPointOnSegmentsByScan(T->Data, P, Scan);
            if (Tree.SegmentIndex != Scan.SegmentIndex || Tree.Location != Scan.Location)
            {
                std::fprintf(stderr, "the quad tree and the scan find different segments\n");
                std::exit(1);
            }
        }
        return T;
    }();
    return *Made;
}

void BM_FindRoadPath(benchmark::State& State)
{
    const FBenchTown& T = Town();
    std::vector<FOstraRoadsPathPoint> Points;
    uint64_t Allocations = 0;
    for (auto _ : State)
    {
        const QSAllocationCounter::FScope Scope;
        for (const auto& Pair : T.Pairs)
        {
            FOstraRoadsPathQuery Query;
            Query.GraphData = &T.Data;
            Query.StartLocation = T.Data.Nodes[Pair.first];
            Query.EndLocation = T.Data.Nodes[Pair.second];
            benchmark::DoNotOptimize(OstraRoads::FindRoadPath(Query, Points));
        }
        Allocations += Scope.ThisThread();
    }
    // Once the thread's arrays have grown, a search allocates nothing.
    State.counters["allocations_per_query"] = double(Allocations) / double(State.iterations() * T.Pairs.size());
}

void BM_BoostAStar(benchmark::State& State)
{
    const FBenchTown& T = Town();
    for (auto _ : State)
    {
        for (const auto& Pair : T.Pairs)
            benchmark::DoNotOptimize(T.BoostCost(Pair));
    }
}

void BM_NearestPointQuadTree(benchmark::State& State)
{
    const FBenchTown& T = Town();
    FOstraRoadsNearestPoint Nearest;
    for (auto _ : State)
    {
        for (const FVector& P : T.Points)
            benchmark::DoNotOptimize(OstraRoads::FindNearestPointOnSegments(T.Data, P, Nearest));
    }
}

void BM_NearestPointScan(benchmark::State& State)
{
    const FBenchTown& T = Town();
    FOstraRoadsNearestPoint Nearest;
    for (auto _ : State)
    {
        for (const FVector& P : T.Points)
            benchmark::DoNotOptimize(OstraRoads::FindNearestPointOnSegmentsByScan(T.Data, P, Nearest));
    }
}

BENCHMARK(BM_FindRoadPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostAStar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestPointQuadTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestPointScan)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"road path search vs Boost Graph A*", "BM_FindRoadPath", "BM_BoostAStar", 1.0},
                                       {"nearest point: quad tree vs scan (reference)", "BM_NearestPointQuadTree", "BM_NearestPointScan", 0.0}});
}
