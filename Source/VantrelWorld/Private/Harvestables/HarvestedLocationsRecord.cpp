/*
 * Makes a harvested spot from a world position, and stores a set of such spots as a count followed
 * by X and Y for each. Write and Read must keep the same order, and both return false on failure.
 */
#include "Harvestables/HarvestedLocationsRecord.h"
#include "SaveArchiveBase.h"

#include <algorithm>
#include <cmath>
#include <limits>

FHarvestedLocation FHarvestedLocation::Of(const FVector& Position)
{
    // Beyond int32 the engine's rounding saturates too; no world is that large.
    auto Round = [](double V) { return int32(std::clamp(std::floor(V + 0.5), double(std::numeric_limits<int32>::min()), double(std::numeric_limits<int32>::max()))); };
    // Halves round upwards: 12.5 becomes 13 and -12.5 becomes -12. Height is dropped.
    return FHarvestedLocation{Round(Position.X), Round(Position.Y)};
}

bool HarvestedLocationsRecord::Write(SaveArchiveBase& Archive, const std::unordered_set<FHarvestedLocation>& Locations)
{
    if (Locations.size() > size_t(std::numeric_limits<int32>::max()))
    {
        Archive.SetError("more harvested plants than their record can count");
        return false;
    }
    int32 Count = int32(Locations.size());
    Archive << Count;
    // Taken by copy, as the elements of a set are const while the same operator also fills values
    // in Read.
    for (FHarvestedLocation Location : Locations)
    {
        Archive << Location.X << Location.Y;
    }
    return !Archive.IsError();
}

bool HarvestedLocationsRecord::Read(SaveArchiveBase& Archive, std::unordered_set<FHarvestedLocation>& OutLocations)
{
    int32 Count = 0;
    Archive << Count;
    if (Archive.IsError())
    {
        return false;
    }
    if (Count < 0)
    {
        Archive.SetError("a negative count in the harvested plants' record");
        return false;
    }
    // Checked before the set is cleared, so a refused count leaves OutLocations as it was.
    if (!Archive.IsCountPlausible(Count, 8))
    {
        return false;
    }
    OutLocations.clear();
    // Stops at the first archive error, which can leave the set partly filled when false is
    // returned.
    for (int32 I = 0; I < Count && !Archive.IsError(); ++I)
    {
        FHarvestedLocation Location;
        Archive << Location.X << Location.Y;
        OutLocations.insert(Location);
    }
    return !Archive.IsError();
}
