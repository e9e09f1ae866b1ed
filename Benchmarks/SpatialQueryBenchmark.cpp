// The spatial index's radius query on the hash-grid layer against the R-tree a user would otherwise pick for the job.
// 20,000 stub-sized proxy elements (half extent 42 on each axis), 60 % of them in twelve towns spread normally with
// sigma 3,000 and the rest uniform over a square of 200,000 units, in a hash-grid layer of cell size 250; queries
// without criteria, with a counting callback, centred on stub locations at the radii the game uses most: 135 (the
// bypassing neighbour query), 300 (the crowd's declustering), 2,000 (the focus target range) and 4,700 (the crowd's
// occupancy pass). The peer is an R-tree over the same elements as 3D boxes of their bounds with the element as
// value, bulk-loaded, queried for the boxes that intersect the request's box and then put through the same distance
// rule and callback. Both must find the same elements (checked once before timing). The plain-list layer is timed
// beside for reference.
// Release build (the README's build/bench): build/bench/Benchmarks/SpatialQueryBenchmark prints the ratios last.
#include "BenchmarkRatio.h"
#include "OstraSpatialElement.h"
#include "OstraSpatialElementProxyInterface.h"
#include "OstraSpatialLayer_Dummy.h"
#include "OstraSpatialLayer_HierarchicalHashGrid2D.h"
#include "OstraSpatialQueryRequest.h"

#include <benchmark/benchmark.h>
#include <boost/function_output_iterator.hpp>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace
{
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

// 60 % of 20,000 is 12,000 stubs in towns, or 1,000 for each of the twelve.
constexpr int NumStubs = 20000;
constexpr int NumTowns = 12;
constexpr int NumCentres = 4096;
// Used for choosing the tree and for the agreement check. The Arg lists at the bottom repeat these
// values by hand, so a radius added only there would be timed without having been checked.
const int Radii[] = {135, 300, 2000, 4700};

// An actor stub as the index sees it.
class FBenchStub : public IOstraSpatialElementProxyInterface
{
public:
    explicit FBenchStub(const FVector& InLocation) : Location(InLocation) {}
    FVector GetProxyLocation() const override { return Location; }
    FVector GetProxyExtent() const override { return FVector(42.0); }
    // Null is enough here, because the requests carry no criteria and the callbacks only count or
    // collect element pointers.
    UObject* GetProxyObject() const override { return nullptr; }
    FVector Location;
};

using FPoint3 = bg::model::point<double, 3, bg::cs::cartesian>;
using FBox3 = bg::model::box<FPoint3>;
using FTreeValue = std::pair<FBox3, FOstraSpatialElement*>;

FBox3 ToTreeBox(const FBox& Box) { return FBox3(FPoint3(Box.Min.X, Box.Min.Y, Box.Min.Z), FPoint3(Box.Max.X, Box.Max.Y, Box.Max.Z)); }

// The R-tree's side: the same box query and distance rule, whatever its parameters.
struct FTreePeer
{
    // Needed because the peers are owned and deleted through unique_ptr<FTreePeer>.
    virtual ~FTreePeer() = default;
    virtual const char* Name() const = 0;
    // Counts the elements within Distance of Center.
    virtual void Query(const FVector& Center, float Distance, int64& Count) const = 0;
    // The elements within Distance of Center, for the check before timing.
    virtual void Collect(const FVector& Center, float Distance, std::vector<const FOstraSpatialElement*>& Found) const = 0;
};

// The tree's balancing parameters are part of its type, so each set needs its own instantiation,
// while the virtual base lets the winner be picked at run time. That costs one virtual call per
// query; the work per element stays inside the template.
template <typename FParameters>
struct TTreePeer : FTreePeer
{
    // Building from a range lets the library pack the tree, which inserting values one by one
    // would not do. Only the pointer to the name is kept, so pass a string literal.
    TTreePeer(const std::vector<FTreeValue>& Values, const char* InName) : Tree(Values.begin(), Values.end()), PeerName(InName) {}
    const char* Name() const override { return PeerName; }
    template <typename FFound>
    void Visit(const FVector& Center, float Distance, FFound&& Found) const
    {
        const double D = double(Distance);
        // The box is only a first filter. At radius 135 its corners lie 135 * sqrt(3), about 234,
        // from the centre, so a hit may still be too far away and has to pass the distance rule
        // below.
        const FBox3 Box(FPoint3(Center.X - D, Center.Y - D, Center.Z - D), FPoint3(Center.X + D, Center.Y + D, Center.Z + D));
        // The output iterator hands each hit straight to the lambda, so the tree's side does not
        // pay for filling a result vector.
        Tree.query(bgi::intersects(Box), boost::make_function_output_iterator([&](const FTreeValue& Value) {
                       const FPoint3& Min = Value.first.min_corner();
                       const FPoint3& Max = Value.first.max_corner();
                       // The bounds are rebuilt from the box stored in the tree, so the distance
                       // rule runs without reading the element itself.
                       const FBox Bounds(FVector(bg::get<0>(Min), bg::get<1>(Min), bg::get<2>(Min)), FVector(bg::get<0>(Max), bg::get<1>(Max), bg::get<2>(Max)));
                       if (OstraSpatial::IsWithinDistance(Bounds, Center, Distance))
                       {
                           Found(Value.second);
                       }
                   }));
    }
    void Query(const FVector& Center, float Distance, int64& Count) const override
    {
        Visit(Center, Distance, [&Count](FOstraSpatialElement* Element) {
            ++Count;
            // Keeps the compiler from dropping the visit of the element and reducing the loop to a
            // bare count.
            benchmark::DoNotOptimize(Element);
        });
    }
    void Collect(const FVector& Center, float Distance, std::vector<const FOstraSpatialElement*>& Found) const override
    {
        // Goes through the same Visit as the timed query, so the agreement check covers the code
        // that is timed.
        Visit(Center, Distance, [&Found](FOstraSpatialElement* Element) { Found.push_back(Element); });
    }
    bgi::rtree<FTreeValue, FParameters> Tree;
    const char* PeerName;
};

struct FBenchWorld
{
    FBenchWorld()
    {
        // A fixed seed gives the same scene on every run of a build. Each distribution draws from
        // this one generator, so adding or reordering draws changes everything generated after
        // them.
        std::mt19937 Random(61);
        std::uniform_real_distribution<double> Square(-100000.0, 100000.0);
        std::normal_distribution<double> Spread(0.0, 3000.0);
        std::normal_distribution<double> Height(0.0, 100.0);
        std::vector<FVector> Towns;
        for (int Town = 0; Town < NumTowns; ++Town)
        {
            // The factor keeps town centres within 90,000 of the middle on each axis. That leaves
            // 10,000, over three sigma, to the edge of the square, so few town stubs fall outside
            // it.
            Towns.emplace_back(Square(Random) * 0.9, Square(Random) * 0.9, 0.0);
        }
        Stubs.reserve(NumStubs);
        for (int Index = 0; Index < NumStubs; ++Index)
        {
            FVector Location;
            if (Index < NumStubs * 6 / 10)
            {
                // Stubs are dealt to the towns in turn: index 25 goes to town 25 % 12 = 1.
                const FVector& Town = Towns[size_t(Index % NumTowns)];
                Location = FVector(Town.X + Spread(Random), Town.Y + Spread(Random), Height(Random));
            }
            else
            {
                Location = FVector(Square(Random), Square(Random), Height(Random));
            }
            Stubs.push_back(std::make_unique<FBenchStub>(Location));
        }
        Grid = NewObject<UOstraSpatialLayer_HierarchicalHashGrid2D>();
        // The cell size is set before InitializeLayer, so the layer is set up with it.
        Grid->CellSize = 250.0f;
        Grid->InitializeLayer();
        Dummy = NewObject<UOstraSpatialLayer_Dummy>();
        std::vector<FTreeValue> Values;
        for (const std::unique_ptr<FBenchStub>& Stub : Stubs)
        {
            auto Element = std::make_unique<FOstraSpatialElement_Proxy>(Stub.get());
            // The bounds must be filled in before the element is added anywhere, because the
            // tree's box is copied from them and the layers are handed the same element.
            Element->Bounds = Element->ComputeBounds();
            // Each layer gets its own membership record for an element. The records are kept in
            // members because the layers are handed references to them.
            GridMemberships.push_back(Grid->CreateMembershipInfo());
            Grid->AddElement(*Element, *GridMemberships.back());
            DummyMemberships.push_back(Dummy->CreateMembershipInfo());
            Dummy->AddElement(*Element, *DummyMemberships.back());
            Values.emplace_back(ToTreeBox(Element->Bounds), Element.get());
            // Moving the unique_ptr leaves the element where it is, so the pointers already held
            // in the tree values stay valid.
            Elements.push_back(std::move(Element));
        }
        // Centres are drawn from the stubs, with repeats allowed, so about 60 % of the queries
        // fall in the crowded towns. Each centre is also a stub's location, so every query has at
        // least one element to find.
        std::uniform_int_distribution<size_t> Pick(0, Stubs.size() - 1);
        for (int Index = 0; Index < NumCentres; ++Index)
        {
            Centres.push_back(Stubs[Pick(Random)]->Location);
        }
        // The faster of the two packed parameter sets here.
        std::unique_ptr<FTreePeer> RStar = std::make_unique<TTreePeer<bgi::rstar<16>>>(Values, "rstar<16>");
        std::unique_ptr<FTreePeer> Quadratic = std::make_unique<TTreePeer<bgi::quadratic<16>>>(Values, "quadratic<16>");
        // Both trees are timed on this machine and the faster one is kept, so the grid is compared
        // with the stronger peer. A tie keeps rstar, and the other tree is freed when the
        // constructor ends.
        Tree = TimeTree(*RStar) <= TimeTree(*Quadratic) ? std::move(RStar) : std::move(Quadratic);
        std::printf("R-tree parameters: %s (the faster here of rstar<16> and quadratic<16>, both packed)\n", Tree->Name());
        // Comes last, as the check needs the filled layers, the centres and the chosen tree.
        bAgree = AllAgree();
    }

    // Returns the best of three rounds, so a round slowed by cold caches or other load does not
    // decide the choice. One round is 4 radii * 4,096 centres = 16,384 queries, timed as one sum,
    // so the slow large radii weigh the most.
    double TimeTree(const FTreePeer& Peer) const
    {
        double Best = 1e30;
        for (int Round = 0; Round < 3; ++Round)
        {
            const auto Start = std::chrono::steady_clock::now();
            int64 Count = 0;
            for (const int Radius : Radii)
            {
                for (const FVector& Centre : Centres)
                {
                    Peer.Query(Centre, float(Radius), Count);
                }
            }
            benchmark::DoNotOptimize(Count);
            Best = std::min(Best, std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
        }
        return Best;
    }

    std::vector<const FOstraSpatialElement*> GridFinds(const FVector& Centre, float Radius) const
    {
        FOstraSpatialQueryRequest Request;
        Request.Center = Centre;
        Request.Distance = Radius;
        std::vector<const FOstraSpatialElement*> Found;
        Grid->ForEachElement(Request, [&Found](FOstraSpatialElement* Element) {
            Found.push_back(Element);
            return true;
        });
        // Sorted by address, because each structure visits elements in its own order and the
        // results are compared as vectors.
        std::sort(Found.begin(), Found.end());
        return Found;
    }

    // Compares grid, list and tree for the first 256 centres at each radius, 1,024 comparisons in
    // all, and stops at the first difference. It runs once, before any timing.
    bool AllAgree() const
    {
        for (const int Radius : Radii)
        {
            for (int Index = 0; Index < 256; ++Index)
            {
                const FVector& Centre = Centres[size_t(Index)];
                const std::vector<const FOstraSpatialElement*> FromGrid = GridFinds(Centre, float(Radius));
                std::vector<const FOstraSpatialElement*> FromList;
                FOstraSpatialQueryRequest Request;
                Request.Center = Centre;
                Request.Distance = float(Radius);
                Dummy->ForEachElement(Request, [&FromList](FOstraSpatialElement* Element) {
                    FromList.push_back(Element);
                    return true;
                });
                std::sort(FromList.begin(), FromList.end());
                std::vector<const FOstraSpatialElement*> FromTree;
                Tree->Collect(Centre, float(Radius), FromTree);
                std::sort(FromTree.begin(), FromTree.end());
                // Comparing whole vectors also catches an element reported twice, which makes one
                // of them longer. The test for emptiness catches the case where all three wrongly
                // find nothing, since the stub at the centre must be found.
                if (FromGrid != FromList || FromGrid != FromTree || FromGrid.empty())
                {
                    std::printf("The finds differ at radius %d around (%.0f, %.0f): grid %zu, list %zu, R-tree %zu\n", Radius, Centre.X, Centre.Y,
                                FromGrid.size(), FromList.size(), FromTree.size());
                    return false;
                }
            }
        }
        return true;
    }

    std::vector<std::unique_ptr<FBenchStub>> Stubs;
    std::vector<std::unique_ptr<FOstraSpatialElement_Proxy>> Elements;
    std::vector<std::unique_ptr<FOstraSpatialLayerMembershipInfo>> GridMemberships;
    std::vector<std::unique_ptr<FOstraSpatialLayerMembershipInfo>> DummyMemberships;
    UOstraSpatialLayer_HierarchicalHashGrid2D* Grid = nullptr;
    UOstraSpatialLayer_Dummy* Dummy = nullptr;
    std::unique_ptr<FTreePeer> Tree;
    std::vector<FVector> Centres;
    bool bAgree = false;
};

const FBenchWorld& BenchWorld()
{
    // Built once, on the first call. RunQueries makes that call ahead of its timing loop, so
    // construction is not part of any result.
    static const FBenchWorld World;
    return World;
}

// The query comes in as a template parameter, so the compiler can inline it and all three
// benchmarks share the same loop overhead.
template <typename FQuery>
void RunQueries(benchmark::State& State, FQuery&& Query)
{
    const FBenchWorld& W = BenchWorld();
    if (!W.bAgree)
    {
        // Reports an error in place of a time, since comparing speeds means nothing when the
        // results differ.
        State.SkipWithError("the grid, the list and the R-tree find different elements");
        return;
    }
    const float Radius = float(State.range(0));
    size_t Index = 0;
    int64 Count = 0;
    for (auto _ : State)
    {
        // Walks the centres in order and wraps around, so iteration 4,096 uses centre 0 again.
        // Index starts at 0 in every run, so each structure gets the same sequence of queries.
        Query(W, W.Centres[Index++ % W.Centres.size()], Radius, Count);
    }
    benchmark::DoNotOptimize(Count);
}

// A query of one of the index's layers with the counting callback.
void QueryLayer(const UOstraSpatialLayer& Layer, const FVector& Centre, float Radius, int64& Count)
{
    FOstraSpatialQueryRequest Request;
    Request.Center = Centre;
    Request.Distance = Radius;
    Layer.ForEachElement(Request, [&Count](FOstraSpatialElement* Element) {
        ++Count;
        benchmark::DoNotOptimize(Element);
        return true;
    });
}

void BM_HashGridLayer(benchmark::State& State)
{
    RunQueries(State, [](const FBenchWorld& W, const FVector& Centre, float Radius, int64& Count) { QueryLayer(*W.Grid, Centre, Radius, Count); });
}

void BM_RTree(benchmark::State& State)
{
    RunQueries(State, [](const FBenchWorld& W, const FVector& Centre, float Radius, int64& Count) { W.Tree->Query(Centre, Radius, Count); });
}

void BM_DummyLayer(benchmark::State& State)
{
    RunQueries(State, [](const FBenchWorld& W, const FVector& Centre, float Radius, int64& Count) { QueryLayer(*W.Dummy, Centre, Radius, Count); });
}

// The library appends the argument to the name, as in BM_HashGridLayer/135, and main refers to the
// benchmarks by these full names.
BENCHMARK(BM_HashGridLayer)->Arg(135)->Arg(300)->Arg(2000)->Arg(4700)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RTree)->Arg(135)->Arg(300)->Arg(2000)->Arg(4700)->Unit(benchmark::kMicrosecond);
// The list layer runs only at the smallest and the largest radius, the two for which main has a
// reference row.
BENCHMARK(BM_DummyLayer)->Arg(135)->Arg(4700)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int Argc, char** Argv)
{
    // Each row needs both of its benchmarks registered above with the same radius. The grid may be
    // up to a tenth slower than the tree at the two small radii and has to be at least level at
    // the large ones; the reference rows carry no real limit.
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"hash-grid layer vs R-tree, radius 135", "BM_HashGridLayer/135", "BM_RTree/135", 1.1},
                                       {"hash-grid layer vs R-tree, radius 300", "BM_HashGridLayer/300", "BM_RTree/300", 1.1},
                                       {"hash-grid layer vs R-tree, radius 2000", "BM_HashGridLayer/2000", "BM_RTree/2000", 1.0},
                                       {"hash-grid layer vs R-tree, radius 4700", "BM_HashGridLayer/4700", "BM_RTree/4700", 1.0},
                                       {"plain-list layer vs R-tree, radius 135 (reference)", "BM_DummyLayer/135", "BM_RTree/135", 0.0},
                                       {"plain-list layer vs R-tree, radius 4700 (reference)", "BM_DummyLayer/4700", "BM_RTree/4700", 0.0}});
}
