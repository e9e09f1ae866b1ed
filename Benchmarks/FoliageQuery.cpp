// The foliage runtime's hot paths against their baselines: the nearby-instance query over 64 loaded chunks of 5,000
// instances each (radius 500) against a pass over every instance with the same distance and density tests and the
// same sort; and reading a chunk file (parse and checks) against copying its bytes.
#include "BenchmarkRatio.h"
#include "OstraFoliageChunk.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace
{
// Fills an 8 by 8 grid of chunks with random instances and times two things on it: finding the
// instances near a point, and turning a chunk's bytes back into data. BenchChunks() builds the 64
// chunks once, and both queries walk the same chunks with the same sequence of points from
// BenchPoint(). BenchChunkFile() serialises the first chunk in memory, so the read and copy
// benchmarks involve no disk access. main pairs each benchmark with its baseline.
constexpr int32 FoliageBenchChunksPerSide = 8;
constexpr int32 FoliageBenchInstances = 5000;
constexpr float FoliageBenchChunkSize = 6400.0f;
constexpr float FoliageBenchRadius = 500.0f;

FOstraFoliageChunkData MakeBenchChunk(int32 X, int32 Y, std::mt19937& Random)
{
    FOstraFoliageChunkData Data;
    Data.Key = {X, Y};
    // Chunk (1, 2) covers X 6,400 to 12,800 and Y 12,800 to 19,200, so neighbouring chunks share
    // their borders.
    Data.Bounds = {{X * FoliageBenchChunkSize, Y * FoliageBenchChunkSize, 0}, {(X + 1) * FoliageBenchChunkSize, (Y + 1) * FoliageBenchChunkSize, 500}, true};
    std::uniform_real_distribution<float> Along(0.0f, FoliageBenchChunkSize);
    std::uniform_real_distribution<float> Threshold(-1.0f, 1.0f);
    for (int32 Index = 0; Index < FoliageBenchInstances; ++Index)
    {
        // The four arrays are parallel: the same index in each describes one instance, so each
        // pass has to push to all of them.
        Data.Positions.push_back({Data.Bounds.Min.X + Along(Random), Data.Bounds.Min.Y + Along(Random), 0});
        Data.Types.push_back(uint8(Index % 5));
        Data.Extents.push_back(uint16(Index % 300));
        // Spread evenly from -1 to 1, so the queries' test for a threshold below 0.5 passes about
        // three quarters of the instances.
        Data.DensityThresholds.push_back(Threshold(Random));
    }
    // Comes after the loop because the cells are built from the instances already in Data.
    OstraFoliageChunk::BuildCells(Data);
    Data.bLoaded = true;
    return Data;
}

const std::vector<FOstraFoliageChunkData>& BenchChunks()
{
    static const std::vector<FOstraFoliageChunkData> Chunks = [] {
        // One generator runs through all chunks, so they differ from each other while the set
        // comes out the same for both queries.
        std::mt19937 Random(7);
        std::vector<FOstraFoliageChunkData> Made;
        for (int32 Y = 0; Y < FoliageBenchChunksPerSide; ++Y)
        {
            for (int32 X = 0; X < FoliageBenchChunksPerSide; ++X)
            {
                Made.push_back(MakeBenchChunk(X, Y, Random));
            }
        }
        return Made;
    }();
    return Chunks;
}

// Points that walk across the chunks, some on their borders.
FOstraFoliagePosition BenchPoint(int64 Step)
{
    // 8 x 6,400 = 51,200, the side of the whole grid. Step 60 gives X = 58,620 - 51,200 = 7,420
    // and Y = 91,860 - 51,200 = 40,660, which lies in chunk (1, 6).
    const float Span = FoliageBenchChunksPerSide * FoliageBenchChunkSize;
    return {std::fmod(float(Step) * 977.0f, Span), std::fmod(float(Step) * 1531.0f, Span), 0};
}

void BM_FoliageCellQuery(benchmark::State& State)
{
    const auto& Chunks = BenchChunks();
    std::vector<FOstraFoliageNearbyInstance> Found;
    int64 Step = 0;
    for (auto _ : State)
    {
        // Clearing keeps the vector's capacity, so later iterations seldom allocate. The chunk
        // loop then gathers the results of all chunks in this one list.
        Found.clear();
        const FOstraFoliagePosition Point = BenchPoint(Step++);
        for (const FOstraFoliageChunkData& Chunk : Chunks)
        {
            OstraFoliageChunk::CollectNearby(Chunk, Point, FoliageBenchRadius, 0.5f, Found);
        }
        // Sorted once after the last chunk, since the order by distance has to hold across chunks.
        OstraFoliageChunk::SortByDistance(Found);
        benchmark::DoNotOptimize(Found.data());
    }
}

void BM_FoliageBruteForceQuery(benchmark::State& State)
{
    const auto& Chunks = BenchChunks();
    std::vector<FOstraFoliageNearbyInstance> Found;
    int64 Step = 0;
    const float RadiusSquared = FoliageBenchRadius * FoliageBenchRadius;
    for (auto _ : State)
    {
        Found.clear();
        const FOstraFoliagePosition Point = BenchPoint(Step++);
        for (const FOstraFoliageChunkData& Chunk : Chunks)
        {
            for (size_t Index = 0; Index < Chunk.Positions.size(); ++Index)
            {
                const FOstraFoliagePosition& P = Chunk.Positions[Index];
                const float DistanceSquared = (P.X - Point.X) * (P.X - Point.X) + (P.Y - Point.Y) * (P.Y - Point.Y);
                // A flat distance that leaves out Z, compared squared (250,000) to avoid a square
                // root. The radius and the 0.5 must match the arguments of CollectNearby, or the
                // two queries look for different sets. Away from the grid's outer edge about 96
                // instances lie in the circle and about 72 pass both tests.
                if (DistanceSquared <= RadiusSquared && Chunk.DensityThresholds[Index] < 0.5f)
                {
                    Found.push_back({Chunk.Key, int32(Index), P, Chunk.Types[Index], Chunk.Extents[Index], DistanceSquared, Chunk.DensityThresholds[Index]});
                }
            }
        }
        OstraFoliageChunk::SortByDistance(Found);
        benchmark::DoNotOptimize(Found.data());
    }
}

const std::vector<uint8>& BenchChunkFile()
{
    static const std::vector<uint8> Bytes = OstraFoliageChunk::Write(BenchChunks().front());
    return Bytes;
}

void BM_FoliageChunkRead(benchmark::State& State)
{
    const std::vector<uint8>& Bytes = BenchChunkFile();
    for (auto _ : State)
    {
        // Declared inside the loop so that each read fills an empty chunk and pays for its own
        // storage, as the copy does with its new vector.
        FOstraFoliageChunkData Data;
        benchmark::DoNotOptimize(OstraFoliageChunk::Read(Bytes, Data));
        benchmark::DoNotOptimize(Data.Positions.data());
    }
    State.SetBytesProcessed(State.iterations() * int64(Bytes.size()));
}

void BM_FoliageChunkCopy(benchmark::State& State)
{
    const std::vector<uint8>& Bytes = BenchChunkFile();
    for (auto _ : State)
    {
        // The constructor zero-fills the buffer before memcpy overwrites it, so the baseline's
        // time covers an allocation, a fill and a copy.
        std::vector<uint8> Copy(Bytes.size());
        std::memcpy(Copy.data(), Bytes.data(), Bytes.size());
        benchmark::DoNotOptimize(Copy.data());
    }
    State.SetBytesProcessed(State.iterations() * int64(Bytes.size()));
}

BENCHMARK(BM_FoliageCellQuery);
BENCHMARK(BM_FoliageBruteForceQuery);
BENCHMARK(BM_FoliageChunkRead);
BENCHMARK(BM_FoliageChunkCopy);
} // namespace

int main(int Argc, char** Argv)
{
    // The names must match the functions registered above. The first limit is a ratio of times: a
    // pass of 200 microseconds leaves the cell query 10.
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"cell-indexed nearby query vs a pass over every instance (at least 20x faster)", "BM_FoliageCellQuery",
                                        "BM_FoliageBruteForceQuery", 1.0 / 20.0},
                                       {"chunk read vs copying its bytes (at least half the copy's throughput)", "BM_FoliageChunkRead", "BM_FoliageChunkCopy",
                                        0.5, 1.0, 1.0, true}});
}
