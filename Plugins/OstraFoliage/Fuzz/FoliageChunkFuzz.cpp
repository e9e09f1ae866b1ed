// The foliage chunk reader, run by the save reader's fuzz entry over the same bytes: once as they stand, once with a
// valid magic and version put in front so that the layout checks behind them are reached; every chunk the reader
// accepts is queried around its centre as the runtime queries it.
#include "OstraFoliageChunk.h"

#include <cstring>

namespace
{
void QueryFuzzedFoliageChunk(const std::vector<uint8>& Bytes)
{
    FOstraFoliageChunkData Data;
    if (OstraFoliageChunk::Read(Bytes, Data) != EOstraFoliageChunkReadResult::Read)
    {
        return;
    }
    const FOstraFoliagePosition Centre{(Data.Bounds.Min.X + Data.Bounds.Max.X) * 0.5f, (Data.Bounds.Min.Y + Data.Bounds.Max.Y) * 0.5f, 0.0f};
    std::vector<FOstraFoliageNearbyInstance> Found;
    OstraFoliageChunk::CollectNearby(Data, Centre, 500.0f, 1.0f, Found);
    OstraFoliageChunk::SortByDistance(Found);
}
} // namespace

extern "C" void QSFuzzFoliageChunk(const std::vector<uint8>& Bytes)
{
    QueryFuzzedFoliageChunk(Bytes);
    if (Bytes.size() >= 6)
    {
        std::vector<uint8> Framed = Bytes;
        std::memcpy(Framed.data(), "OST1", 4);
        Framed[4] = uint8(1 + (Bytes[4] & 1));
        Framed[5] = 0;
        QueryFuzzedFoliageChunk(Framed);
    }
}
