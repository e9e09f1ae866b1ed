#pragma once
// How significant a budgeted mesh is to the animation budget (higher ticks more often): the player's and the
// meshes of characters in cinematic mode outrank all others, the rest rank by nearness to the camera, and the characters
// the population hides rank below every visible one.
#include "Core/CoreTypes.h"

class AActor;
class USkeletalMeshComponentBudgeted;

namespace QuillstoneMeshSignificance
{
// Without a world, or without a camera to measure from.
inline constexpr float Unknown = -1000000.0f;
// The player and characters in cinematic mode.
inline constexpr float Foreground = 10.0f;
// Taken off a hidden population character's score.
inline constexpr float HiddenPenalty = 100000000.0f;

// The actor's significance as it stands (what a budgeted mesh of the actor gets).
float CalculateForActor(const AActor* Owner);
float Calculate(const USkeletalMeshComponentBudgeted* Mesh);
// Binds CalculateForActor as the process's actor significance, and the budget's mesh significance to the owner's
// significance of the frame (the main module does at start-up).
void Install();
void Uninstall();
} // namespace QuillstoneMeshSignificance
