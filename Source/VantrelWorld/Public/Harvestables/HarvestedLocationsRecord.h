#pragma once
// The save record of the harvested plants (from save version SavingHarvestables on), in the set form: an int32
// count, then per plant its rounded X and Y as int32. Apart from the service, so that tests and the save reader's
// fuzz entry read it alike.
#include "Core/CoreTypes.h"
#include "Core/Math.h"

#include <unordered_set>

class SaveArchiveBase;

// A plant's place: its root position's X and Y rounded to whole units (floor(v + 0.5)).
struct FHarvestedLocation
{
    int32 X = 0;
    int32 Y = 0;
    static FHarvestedLocation Of(const FVector& Position);
    bool operator==(const FHarvestedLocation&) const = default;
};

template <>
struct std::hash<FHarvestedLocation>
{
    // The engine's fast combine of the two: x ^ (y + 0x9E3779B9 + (x << 6) + (x >> 2)), unsigned.
    size_t operator()(const FHarvestedLocation& Location) const noexcept
    {
        const uint32 A = uint32(Location.X);
        const uint32 B = uint32(Location.Y);
        return size_t(A ^ (B + 0x9E3779B9u + (A << 6) + (A >> 2)));
    }
};

// Reading fails (the archive's error) on a negative count or one that the bytes left cannot hold.
namespace HarvestedLocationsRecord
{
bool Write(SaveArchiveBase& Archive, const std::unordered_set<FHarvestedLocation>& Locations);
bool Read(SaveArchiveBase& Archive, std::unordered_set<FHarvestedLocation>& OutLocations);
} // namespace HarvestedLocationsRecord
