#pragma once
// The actor id service's saved record: its two counters, written as two int32, EvenCounter then OddCounter.
#include "Core/CoreTypes.h"

class SaveArchiveBase;

// The ids stubs carry: the player's stub is 1, the id service hands out 3 and up (2 never), and no id may pass Last,
// the largest whose stub name still numbers it (a stub is named with its id + 1 in a 32-bit signed number). A saved
// record naming a stub by another id refuses the load.
namespace ActorStubIds
{
inline constexpr uint32 Player = 1;
inline constexpr uint32 First = 3;
inline constexpr uint32 Last = 2147483646;
constexpr bool IsHandedOut(uint32 Id) { return Id >= First && Id <= Last; }
// "3 to 2,147,483,646".
FString DescribeHandedOut();
} // namespace ActorStubIds

struct FActorIdCounters
{
    int32 EvenCounter = 2;
    int32 OddCounter = 2;

    // Writes the counters, or reads them; counters below 2 (which would hand out the reserved ids again), or past
    // the one whose next id is ActorStubIds::Last, fail the archive, leaving the record as it was.
    static constexpr int32 MaxCounter = int32(ActorStubIds::Last / 2);
    bool Serialize(SaveArchiveBase& Archive);
};
