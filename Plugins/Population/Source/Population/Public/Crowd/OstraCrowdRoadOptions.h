#pragma once
// The road options of crowd path queries, for the navigation mesh that serves the crowd: what the roads fill from
// their own queriers first, else, for a crowd path query owner, a road path along the lanes with direction penalties
// (no hybrid path), kept to the owner's population area when it names one, on behalf of "CrowdPath". The road
// navigation mesh keeps its own provider; the game's navigation mesh installs this one.
#include "Object/WeakObjectPtr.h"

class UObject;
struct FOstraRoadsPathFindingOptions;

namespace OstraCrowd
{
// False for a querier that is gone or neither the roads' nor a crowd owner; true, the options untouched, for a
// crowd owner of no crowd path request.
bool FillCrowdRoadOptions(const TWeakObjectPtr<const UObject>& Querier, FOstraRoadsPathFindingOptions& InOutOptions);
} // namespace OstraCrowd
