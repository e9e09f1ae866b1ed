#pragma once
// What the NPCs and creatures share as view targets and as interaction partners while focus abilities play.
#include "Core/Math.h"

class ACharacter;
class APawn;
class UWorld;
struct FMinimalViewInfo;

namespace CharacterViewTarget
{
// Whether the world's focus abilities play one now (false without the service).
bool IsFocusAbilityPlaying(const UWorld* World);
// While a focus ability plays: the player camera manager's cached view, kept at the camera's location and turned to
// look at Target, with the camera's field of view as both the field of view and the desired one. False (the view
// untouched) while none plays or without a camera manager.
bool CalcFocusAbilityView(const UWorld* World, const FVector& Target, FMinimalViewInfo& OutResult);
// The focus configuration's raise of a view: of a head (bNewFlow: while a focus ability plays) or, with
// bNecrospeak, of a speaking-with-the-dead body; 0 without the configuration.
float GetFocusCameraRaise(const UWorld* World, bool bNecrospeak, bool bNewFlow);
// The pawn of the first local player's controller, else of the world's first player controller; null without.
APawn* FindPlayerPawn(const UWorld* World);
// The character's head socket (the cinematic settings' head slot), its location without a mesh.
FVector HeadLocation(const ACharacter& Character);
// The player pawn's head (its location when it is no character); Fallback without a player.
FVector PlayerHeadLocation(const UWorld* World, const FVector& Fallback);
// The view from behind Target on the line From -> Target: Distance back along it, raised by Raise, asking for 60
// degrees; the field of view stays as given.
void CalcBehindView(const FVector& From, const FVector& Target, double Distance, float Raise, FMinimalViewInfo& OutResult);
} // namespace CharacterViewTarget
