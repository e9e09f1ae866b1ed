// Writing and reading a large save through the save archive, against zlib alone on the same chunks at the same
// level: the archive's own work (sections, records, bounds checks, chunk bookkeeping) is what the ratios show.
// The save holds about 10 MB of records (ids, names, transforms, labels, item lists) in 400 sections.
// Release build (the README's build/bench): build/bench/Benchmarks/SaveCodecBenchmark prints both ratios last.
#include "BenchmarkRatio.h"
#include "SaveGame/Compression.h"
#include "SaveReaderImpl.h"
#include "SaveWriterImpl.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int32 NumSections = 400;
constexpr int32 RecordsPerSection = 260;
constexpr int32 NumTypes = 24;

struct FRecord
{
    int32 Id = 0;
    FName Type;
    FVector Location;
    FRotator Rotation;
    FString Label;
    bool bActive = false;
    std::vector<int32> Items;
};

void SerializeRecord(SaveArchiveBase& Ar, FRecord& Record)
{
    Ar << Record.Id << Record.Type << Record.Location << Record.Rotation << Record.Label << Record.bActive << Record.Items;
}

FName SectionName(int32 Index) { return FName(FName("BenchSavable"), Index + 1); }

std::vector<FRecord> MakeRecords()
{
    std::mt19937 Random(20261219);
    std::uniform_real_distribution<double> Coordinate(-200000.0, 200000.0);
    std::uniform_real_distribution<double> Angle(-180.0, 180.0);
    std::vector<FName> Types;
    for (int32 I = 0; I < NumTypes; ++I)
    {
        Types.push_back(FName("BenchStateType" + std::to_string(I)));
    }
    std::vector<FRecord> Records(size_t(NumSections) * RecordsPerSection);
    int32 Id = 1;
    for (FRecord& Record : Records)
    {
        Record.Id = Id += 2;
        Record.Type = Types[Random() % NumTypes];
        Record.Location = FVector(Coordinate(Random), Coordinate(Random), Coordinate(Random) / 100.0);
        Record.Rotation = FRotator(0.0, Angle(Random), 0.0);
        Record.Label = "Placed_" + std::to_string(Random() % 100000);
        Record.bActive = Random() % 3 == 0;
        Record.Items.resize(Random() % 6);
        for (int32& Item : Record.Items)
        {
            Item = int32(Random() % 512);
        }
    }
    return Records;
}

// One save of the records; Output is cleared first and keeps its capacity.
bool WriteSave(std::vector<FRecord>& Records, std::vector<uint8>& Output, std::vector<uint8>& Scratch)
{
    Output.clear();
    FSaveWriterImpl Writer(Output, Scratch, NAME_Zlib);
    Writer.WriteHeader();
    {
        SaveSection Root(Writer, "Root");
        for (int32 S = 0; S < NumSections; ++S)
        {
            SaveSection Section(Writer, SectionName(S));
            int32 Count = RecordsPerSection;
            Writer << Count;
            for (int32 R = 0; R < Count; ++R)
            {
                SerializeRecord(Writer, Records[size_t(S) * RecordsPerSection + size_t(R)]);
            }
        }
    }
    return Writer.WriteTablesAndFooter();
}

// Reads every section and record the way a savable's Load does; answers a sum of what it read, or -1.
int64 ReadSave(const std::shared_ptr<const std::vector<uint8>>& Bytes, std::vector<uint8>& Scratch)
{
    FSaveReaderImpl Reader(Bytes, Scratch);
    if (!Reader.Open())
    {
        return -1;
    }
    SaveSection Root(Reader, "Root");
    FRecord Record;
    int64 Sum = 0;
    for (int32 S = 0; S < NumSections && Root; ++S)
    {
        SaveSection Section(Reader, SectionName(S));
        int32 Count = 0;
        Reader << Count;
        if (!Section || !Reader.IsCountPlausible(Count, 1))
        {
            return -1;
        }
        for (int32 R = 0; R < Count; ++R)
        {
            SerializeRecord(Reader, Record);
            Sum += Record.Id + int64(Record.Items.size()) + int64(Record.Label.size());
        }
    }
    return Reader.IsError() ? -1 : Sum;
}

// The chunks of a written save: where each compressed block is, and its logical size.
struct FChunkView
{
    const uint8* Compressed;
    int32 CompressedSize;
    int32 UncompressedSize;
};

std::vector<FChunkView> ChunksOf(const std::vector<uint8>& Save)
{
    using namespace SaveFileLayout;
    int32 HeaderSize = 0;
    int32 CompressedBytes = 0;
    std::memcpy(&HeaderSize, Save.data() + 4, 4);
    std::memcpy(&CompressedBytes, Save.data() + KnownFormatHeaderSize - 8, 4);
    std::vector<FChunkView> Chunks;
    for (int64 At = HeaderSize; At < int64(HeaderSize) + CompressedBytes;)
    {
        FChunkView Chunk{Save.data() + At + ChunkHeaderSize, 0, 0};
        std::memcpy(&Chunk.CompressedSize, Save.data() + At + 4, 4);
        std::memcpy(&Chunk.UncompressedSize, Save.data() + At + 8, 4);
        Chunks.push_back(Chunk);
        At += ChunkHeaderSize + Chunk.CompressedSize;
    }
    return Chunks;
}

struct FFixture
{
    FFixture()
    {
        std::vector<uint8> Bytes;
        bOk = WriteSave(Records, Bytes, Scratch);
        Save = std::make_shared<const std::vector<uint8>>(std::move(Bytes));
        Chunks = ChunksOf(*Save);
        // The logical bytes of each chunk, for compressing them again.
        for (const FChunkView& Chunk : Chunks)
        {
            std::vector<uint8>& Plain = PlainChunks.emplace_back(size_t(Chunk.UncompressedSize));
            uLongf Size = uLongf(Plain.size());
            bOk = bOk && uncompress(Plain.data(), &Size, Chunk.Compressed, uLong(Chunk.CompressedSize)) == Z_OK && Size == Plain.size();
        }
    }

    std::vector<FRecord> Records = MakeRecords();
    std::vector<uint8> Scratch = std::vector<uint8>(SaveFileLayout::ScratchSize);
    std::shared_ptr<const std::vector<uint8>> Save;
    std::vector<FChunkView> Chunks;
    std::vector<std::vector<uint8>> PlainChunks;
    bool bOk = false;
};

FFixture& Fixture()
{
    static FFixture Instance;
    return Instance;
}

void SetBytes(benchmark::State& State)
{
    int64 Logical = 0;
    for (const FChunkView& Chunk : Fixture().Chunks)
    {
        Logical += Chunk.UncompressedSize;
    }
    State.SetBytesProcessed(State.iterations() * Logical);
    State.counters["save_bytes"] = double(Fixture().Save->size());
}

void BM_ArchiveWrite(benchmark::State& State)
{
    FFixture& F = Fixture();
    std::vector<uint8> Output;
    Output.reserve(F.Save->size() * 2);
    for (auto _ : State)
    {
        if (!WriteSave(F.Records, Output, F.Scratch))
        {
            State.SkipWithError("the archive refused the save");
            return;
        }
        benchmark::DoNotOptimize(Output.data());
    }
    SetBytes(State);
}

void BM_ZlibCompressBaseline(benchmark::State& State)
{
    FFixture& F = Fixture();
    std::vector<uint8> Output;
    Output.reserve(F.Save->size() * 2);
    for (auto _ : State)
    {
        Output.clear();
        for (const std::vector<uint8>& Plain : F.PlainChunks)
        {
            const size_t Start = Output.size();
            uLongf Size = compressBound(uLong(Plain.size()));
            Output.resize(Start + Size);
            if (compress2(Output.data() + Start, &Size, Plain.data(), uLong(Plain.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
            {
                State.SkipWithError("zlib refused a chunk");
                return;
            }
            Output.resize(Start + Size);
        }
        benchmark::DoNotOptimize(Output.data());
    }
    SetBytes(State);
}

void BM_ArchiveRead(benchmark::State& State)
{
    FFixture& F = Fixture();
    if (!F.bOk)
    {
        State.SkipWithError("the save could not be written");
        return;
    }
    for (auto _ : State)
    {
        const int64 Sum = ReadSave(F.Save, F.Scratch);
        if (Sum < 0)
        {
            State.SkipWithError("the archive could not read the save");
            return;
        }
        benchmark::DoNotOptimize(Sum);
    }
    SetBytes(State);
}

void BM_ZlibUncompressBaseline(benchmark::State& State)
{
    FFixture& F = Fixture();
    std::vector<uint8> Plain(SaveFileLayout::ChunkSize);
    for (auto _ : State)
    {
        for (const FChunkView& Chunk : F.Chunks)
        {
            uLongf Size = uLongf(Plain.size());
            if (uncompress(Plain.data(), &Size, Chunk.Compressed, uLong(Chunk.CompressedSize)) != Z_OK)
            {
                State.SkipWithError("zlib refused a chunk");
                return;
            }
            benchmark::DoNotOptimize(Plain.data());
        }
    }
    SetBytes(State);
}

BENCHMARK(BM_ArchiveWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompressBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompressBaseline)->Unit(benchmark::kMillisecond);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"save archive write vs zlib compress", "BM_ArchiveWrite", "BM_ZlibCompressBaseline", 1.02},
                                       {"save archive read vs zlib uncompress", "BM_ArchiveRead", "BM_ZlibUncompressBaseline", 0.95, 1.0, 1.0, true}});
}
