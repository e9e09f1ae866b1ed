#pragma once
// The actor id service's saved record: its two counters, written as two int32, EvenCounter then OddCounter.
#include "Core/CoreTypes.h"

class SaveArchiveBase;

struct FActorIdCounters
{
    int32 EvenCounter = 2;
    int32 OddCounter = 2;

    // Writes the counters, or reads them; counters below 2 (which would hand out the reserved ids again) fail the
    // archive, leaving the record as it was.
    bool Serialize(SaveArchiveBase& Archive);
};
