#pragma once
// The road options of a path query, told by whoever asked it: the default road-options provider of the road
// navigation mesh, which the crowd's query owner wraps. Keeps no state; runs on whatever thread runs the query and
// only reads the querier.
#include "Object/WeakObjectPtr.h"

class UObject;
struct FOstraRoadsPathFindingOptions;

namespace OstraRoads
{
// True when the querier told the options, in the first of these cases that applies: the roads service (or an object
// it owns) asks for a road path that takes a navigation-mesh result as a road path record, for "RoadsSubsystem"; a
// path query owner with context hands over its whole options; a roads agent sets each option its answers switch on
// (a false answer to WantsNavMeshIfNoRoadPath clears that flag, a zone is copied only when it has one). False (the
// options as the caller filled them) for no querier or any other one.
bool FillRoadOptionsFromQuerier(const TWeakObjectPtr<const UObject>& Querier, FOstraRoadsPathFindingOptions& InOutOptions);
} // namespace OstraRoads
