#pragma once
// What game code asks of the first local player's view: whether a box lies in its view frustum.
#include "Core/Box.h"

class AActor;
class UWorld;

// Whether any part of the box lies inside the view frustum of the first local player's camera; false without a
// local player controller or camera manager, or for an invalid box.
bool IsBoxInFirstLocalPlayerView(const UWorld* World, const FBox& Box);
// The actor's bounds (all its components) against that frustum.
bool IsActorInFirstLocalPlayerView(const AActor* Actor);
