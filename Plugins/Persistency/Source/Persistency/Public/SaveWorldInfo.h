#pragma once
// The save's "WorldInfo" section: which level the save belongs to, which savables wrote it, where the
// player stood and the two streaming-range states. The record is plain data; the save service fills it
// from the world before writing and applies it after reading.
#include "Core/Math.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class SaveArchiveBase;

struct FSaveWorldInfo
{
    // The level of the save.
    FSoftObjectPath World;
    // Class names of the registered savables in registration order; a load waits for each to register.
    std::vector<FName> SavableClassNames;
    // The first player's pawn's root component in world space, centimetres and degrees (zero without one).
    FVector PlayerLocation;
    FRotator PlayerRotation;
    // The world-partition grids "VeryCloseRange" and "CloseRange" load at the reduced 3400 and 6600.
    bool bReducedGridRange = false;
    // The shared runtime-biome range is reduced (7500).
    bool bReducedBiomeRange = false;

    // Writes the section "WorldInfo" at the writer's position; false (and the archive's error) on failure.
    bool Write(SaveArchiveBase& Writer) const;
    // Reads the section "WorldInfo" among the current level's sections. Fails when it is missing, when a
    // savable name is None or a flag is neither 0 nor 1; the flags are read from the versions that wrote
    // them (grid range from 60, biome range from 104) and are false in older saves.
    bool Read(SaveArchiveBase& Reader);

    bool operator==(const FSaveWorldInfo&) const = default;
};
