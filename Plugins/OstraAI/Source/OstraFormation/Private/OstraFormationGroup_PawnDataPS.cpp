/*
 * Saves and loads two keys and a list of positions through one routine, and leaves the list empty
 * when a load fails.
 */
#include "OstraFormationGroup_PawnDataPS.h"
#include "SaveGame/Archive.h"

namespace
{
// A vector's stored form: three 64-bit floats.
constexpr int64 PawnDataPSVectorBytes = 3 * int64(sizeof(double));
} // namespace

void FOstraFormationGroup_PawnDataPS::Serialize(FArchive& Ar)
{
    Ar << PrimaryKey;
    Ar << SecondaryKey;
    int32 Count = int32(Positions.size());
    Ar << Count;
    if (Ar.IsLoading())
    {
        Positions.clear();
        if (Count < 0)
        {
            Ar.SetError("a negative count of formation positions");
            return;
        }
        // Tested at 24 bytes a point before the resize, so an implausible count never leads to an
        // allocation.
        if (!Ar.IsCountPlausible(Count, PawnDataPSVectorBytes))
        {
            return;
        }
        Positions.resize(size_t(Count));
    }
    for (FVector& Point : Positions)
    {
        Ar << Point;
    }
    if (Ar.IsLoading() && Ar.IsError())
    {
        Positions.clear();
    }
}
