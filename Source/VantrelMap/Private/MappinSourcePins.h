#pragma once
// Where the pins of a moving mappin source stand: one per member of a community stub, one for a transport. Shared
// by the registries whose entries stand on such sources.
#include "MappinTypes.h"
#include "Core/Guid.h"
#include "Core/Math.h"

#include <functional>
#include <vector>

class UMappinSource;
class UMappinSystemInterface;

// A community stub's members and a transport move; a placed actor does not.
bool IsMovingMappinSource(const UMappinSource* Source);

// Brings the pins of a moving source made from Guid up to date: a pin already in Ids is moved, a new one is made by
// Add (index and location; Add appends what it made to Ids), and a pin of a member gone is removed from the map and
// from Ids. A stub that does not resolve, and a source that does not move, change nothing.
void PlaceMovingSourcePins(UMappinSystemInterface& Mappins, const UMappinSource* Source, const FGuid& Guid, std::vector<FMappinInstanceId>& Ids,
                           const std::function<void(int32 Index, const FVector& Location)>& Add);
