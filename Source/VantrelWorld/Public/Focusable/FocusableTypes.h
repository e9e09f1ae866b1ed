#pragma once
// The vocabulary of the focus-to-interaction chain, shared by every focusable and interactable kind.
#include "Object/ObjectMacros.h"

// How focus highlights an object; each type has its custom-depth stencil value (UFocusableComponent).
QS_ENUM(EFocusHighlightType, uint8, Disabled = 0, Regular = 1, Important = 2, Hostile = 3)
// What kind of thing a focusable is; read by other systems.
QS_ENUM(EFocusableObjectCategory, uint8, Default = 0, Blood = 1, Track = 2, Smell = 3, FriendlyNPC = 4, HostileNPC = 5, Collectable = 6, Silver = 7)

// A quest interactable starts disabled and is used by quests rather than by the owner's own interaction.
QS_ENUM(EInteractableType, uint8, Default = 0, Quest = 1)
// What the player may do with an interactable now: NeedsFocus is highlighted and becomes Interactable once it enters
// focus; Visible shows its prompt but is neither usable nor highlighted.
QS_ENUM(EInteractableState, uint8, None = 0, Disabled = 1, NeedsFocus = 2, Visible = 3, Interactable = 4)
// The distance class from which the player may interact; indexes the world settings' InteractionRanges.
QS_ENUM(EInteractionRange, uint8, Close = 0, Medium = 1, Far = 2, Farther = 3, Farthest = 4, FartherThanFarthest = 5)
// What the prompt warns of.
QS_ENUM(EInteractionRiskType, uint8, None = 0, Dangerous = 1, MaxHunger = 2)
