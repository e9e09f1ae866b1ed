/*
 * Records only the chunks marked absent, so an id that was never marked counts as present.
 */
#include "Core/ContentChunks.h"

#include <set>

namespace
{
std::set<int32>& MissingChunks()
{
    // Created on first use and never freed, so it outlives static destruction.
    static auto* Missing = new std::set<int32>;
    return *Missing;
}
} // namespace

bool FContentChunks::IsChunkPresent(int32 ChunkId) { return !MissingChunks().contains(ChunkId); }

void FContentChunks::SetChunkPresentForTests(int32 ChunkId, bool bPresent)
{
    if (bPresent)
    {
        MissingChunks().erase(ChunkId);
    }
    else
    {
        MissingChunks().insert(ChunkId);
    }
}

void FContentChunks::ResetForTests() { MissingChunks().clear(); }
