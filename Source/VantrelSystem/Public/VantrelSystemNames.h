#pragma once
// Names and tag copies the system module uses as keys. The tag copies are taken from the shared tags at
// start-up and serve the quest-side control of the player's input and movement.
#include "Core/Name.h"
#include "Tags/GameplayTagContainer.h"

namespace VantrelSystemNames
{
// Photo-mode blocker held while a cinematic plays.
inline const FName CinematicSubsystem{"CinematicSubsystem"};
// Motion-warping target of the quest-side pawn control.
inline const FName Quest{"Quest"};
// Shown in place of an empty name by actor references.
inline const FString Undefined{"<undefined>"};
} // namespace VantrelSystemNames

namespace VantrelSystemTags
{
extern const FGameplayTag BlockSprinting;
extern const FGameplayTag BlockTraversal;
extern const FGameplayTag LookUp;
extern const FGameplayTag Turn;
extern const FGameplayTag MoveForward;
extern const FGameplayTag MoveRight;
extern const FGameplayTag MoveFast;
} // namespace VantrelSystemTags
