/*
 * Writes and reads the WorldInfo section: the world path, the savables' class names, the player's
 * position and two flags that depend on the save version. The fields carry no tags, so Write and
 * Read must keep the same order, widths and version checks; a change to one side alone shifts
 * everything read after it.
 */
#include "SaveWorldInfo.h"
#include "SaveArchiveBase.h"

#include <limits>

namespace
{
const FName NAME_WorldInfo("WorldInfo");

bool ReadFlag(SaveArchiveBase& Reader, bool& bOutFlag, const char* What)
{
    int32 Value = 0;
    Reader << Value;
    if (Reader.IsError())
    {
        return false;
    }
    // Anything but 0 or 1 is treated as an error instead of as true, which exposes a misaligned
    // read early.
    if (Value != 0 && Value != 1)
    {
        Reader.SetError(QS::Printf("WorldInfo: %s flag is %d", What, Value));
        return false;
    }
    bOutFlag = Value == 1;
    return true;
}
} // namespace

bool FSaveWorldInfo::Write(SaveArchiveBase& Writer) const
{
    // The count is stored as int16, so 32767 is the limit. It is checked before the section opens,
    // and a refusal writes nothing.
    if (SavableClassNames.size() > size_t(std::numeric_limits<int16>::max()))
    {
        Writer.SetError(QS::Printf("WorldInfo: %zu savables do not fit the count", SavableClassNames.size()));
        return false;
    }
    SaveSection Section(Writer, NAME_WorldInfo);
    if (!Section)
    {
        return false;
    }
    // The archive operator takes non-const references, hence local copies in this const method.
    FSoftObjectPath WorldPath = World;
    Writer << WorldPath;
    int16 Count = int16(SavableClassNames.size());
    Writer << Count;
    for (FName Name : SavableClassNames)
    {
        Writer << Name;
    }
    FVector Location = PlayerLocation;
    FRotator Rotation = PlayerRotation;
    Writer << Location << Rotation;
    if (Writer.GetSaveVersion() >= ESaveVersion::SavingReducedWorldGridRangeState)
    {
        int32 Grid = bReducedGridRange ? 1 : 0;
        Writer << Grid;
    }
    if (Writer.GetSaveVersion() >= ESaveVersion::SavingReducedRuntimeBiomesState)
    {
        int32 Biome = bReducedBiomeRange ? 1 : 0;
        Writer << Biome;
    }
    return !Writer.IsError();
}

bool FSaveWorldInfo::Read(SaveArchiveBase& Reader)
{
    *this = FSaveWorldInfo();
    SaveSection Section(Reader, NAME_WorldInfo);
    if (!Section)
    {
        if (!Reader.IsError())
            Reader.SetError("the save has no WorldInfo section");
        return false;
    }
    Reader << World;
    int16 Count = 0;
    Reader << Count;
    // Judged before the reserve, so that a count from the file does not size an allocation
    // unchecked.
    if (Reader.IsError() || !Reader.IsCountPlausible(Count, 2))
    {
        return false;
    }
    SavableClassNames.reserve(size_t(Count));
    for (int16 I = 0; I < Count; ++I)
    {
        FName Name;
        Reader << Name;
        if (Reader.IsError())
        {
            return false;
        }
        if (Name.GetComparisonIndex() == 0)
        {
            Reader.SetError(QS::Printf("WorldInfo: savable %d has no name", int(I)));
            return false;
        }
        SavableClassNames.push_back(Name);
    }
    Reader << PlayerLocation << PlayerRotation;
    // In an older save the flag is absent; the version test short-circuits the read and the flag
    // keeps its default.
    if (Reader.GetSaveVersion() >= ESaveVersion::SavingReducedWorldGridRangeState && !ReadFlag(Reader, bReducedGridRange, "reduced-grid"))
    {
        return false;
    }
    if (Reader.GetSaveVersion() >= ESaveVersion::SavingReducedRuntimeBiomesState && !ReadFlag(Reader, bReducedBiomeRange, "reduced-biome"))
    {
        return false;
    }
    return !Reader.IsError();
}
