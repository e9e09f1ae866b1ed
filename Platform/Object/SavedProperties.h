#pragma once
// An object's SaveGame-flagged properties as a byte array and back, for save records that hold objects' state
// without knowing their classes. Each property is stored by name with its text form, so a property added to or
// removed from the class later still loads (an unknown name is skipped); object references are path names and are
// loaded on read when not in memory; names keep their number.
#include "Object/Object.h"

#include <vector>

namespace FSavedProperties
{
// Replaces OutBytes; an object without saved properties writes nothing (an empty array).
void Write(const UObject& Object, std::vector<uint8>& OutBytes);
// An empty array changes nothing and answers true. Bytes that do not parse are refused whole (false, an error
// naming the object): nothing is changed. A value a property refuses is skipped with a warning.
bool Read(UObject& Object, const std::vector<uint8>& Bytes);
// Reads as Read does, but a value a property refuses stops the read: answers why the bytes cannot be read back
// whole ("cut short at byte 12", "CurrentSum: not a int32: x"), or empty when every value was read. Values before
// the refused one are set, so callers check a scratch copy of the object.
FString ReadWhole(UObject& Object, const std::vector<uint8>& Bytes);
} // namespace FSavedProperties
