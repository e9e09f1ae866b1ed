#pragma once
// Small rules the community code shares.
#include "Core/CoreTypes.h"
#include "Core/Random.h"

#include <algorithm>
#include <vector>

namespace CommunityHelpers
{
// One of Count candidates: min(trunc(r / 32767 * Count), Count - 1) with r from the shared 15-bit generator; no draw
// for a single candidate.
inline size_t RandomIndex(size_t Count)
{
    if (Count <= 1)
    {
        return 0;
    }
    const double R = double(FMath::Rand() & FMath::RandMax);
    return std::min(size_t(R / double(FMath::RandMax) * double(Count)), Count - 1);
}

inline bool ContainsId(const std::vector<uint32>& Ids, uint32 Id) { return std::find(Ids.begin(), Ids.end(), Id) != Ids.end(); }

// Removes the first Id; whether there was one.
inline bool RemoveFirstId(std::vector<uint32>& Ids, uint32 Id)
{
    const auto It = std::find(Ids.begin(), Ids.end(), Id);
    if (It == Ids.end())
    {
        return false;
    }
    Ids.erase(It);
    return true;
}
} // namespace CommunityHelpers
