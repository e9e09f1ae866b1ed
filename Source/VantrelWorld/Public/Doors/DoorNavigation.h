#pragma once
// What the AI asks of doors about its paths.
#include "Core/Math.h"

class UWorld;
struct FNavigationLink;
struct FNavigationPath;

namespace VantrelDoors
{
// Whether a straight leg of the path, traced 50 above its points on the world-static channel, meets a door that is
// not unlocked before any unlocked one: the AI takes such a path as no path, also where the door's obstacle lets the
// navigation through. False for a missing world or path.
bool PathCrossesLockedDoor(const UWorld* World, const FNavigationPath* Path);
// The link through a door or a gap: between the two points both ways, each end lowered onto the ground within 100,
// in the default area.
void SetWalkThroughLink(FNavigationLink& Link, const FVector& Left, const FVector& Right);
} // namespace VantrelDoors
