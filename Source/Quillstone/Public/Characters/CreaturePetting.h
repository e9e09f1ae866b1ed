#pragma once
// What the simple and the quadruped creature share about being petted: whether the player may pet one now, the
// prompt its interaction shows, and starting the petting.
#include "Core/Text.h"
#include "Interactable/InteractableComponent.h"

class AQuillstoneCommonCharacterBase;
class AQuillstonePlayerCharacter;

namespace CreaturePetting
{
// Petting is switched on, the creature's type has pet data, no player controls it, its AI stub is neither hostile
// towards the player nor dead, and the player (when there is one) could start the pet ability now.
bool CanBePetted(const AQuillstoneCommonCharacterBase& Creature);
// "GiveInToTheHunger" for a pettable creature while the player's hunger is high, "PetInteractionPrompt" for another
// pettable one, "DefaultInteractionPrompt" otherwise; all from the interaction string table.
FText GetInteractionPrompt(const AQuillstoneCommonCharacterBase& Creature);
// The player character starts the pet ability with the creature as its target when the creature can be petted;
// answers whether it started.
bool StartPetting(AQuillstoneCommonCharacterBase& Creature);
// The first player controller's pawn when it is the player character.
AQuillstonePlayerCharacter* GetPlayerCharacter(const AQuillstoneCommonCharacterBase& Creature);
// Close while pettable, so that the player steps up to pet; otherwise the component's own range.
EInteractionRange GetInteractionRange(const AQuillstoneCommonCharacterBase& Creature, const UInteractableComponent& Component);
// MaxHunger while pettable and the player's hunger is high (petting would give in to it), else none.
EInteractionRiskType GetInteractionRiskType(const AQuillstoneCommonCharacterBase& Creature);
// The interactable line-of-sight test of NPCs and creatures: a living AI agent, or an answer already true, stands;
// otherwise a visibility line from the viewer's point to the capsule must be clear (false without world or capsule).
bool TestLineOfSight(const AQuillstoneCommonCharacterBase& Character, bool bIncoming, const FVector& ViewerPoint);

// Binds a creature's answers to its interactable (end play drops them with RemoveBindingsOf).
template <typename T>
void BindInteractable(T& Creature, UInteractableComponent& Component)
{
    Component.StateQuery.BindUObject(&Creature, &T::GetInteractableState);
    Component.RangeQuery = TDelegate<EInteractionRange()>::CreateWeakLambda(&Creature, [&Creature, &Component] { return GetInteractionRange(Creature, Component); });
    Component.PromptQuery.BindUObject(&Creature, &T::GetInteractionPrompt);
    Component.PromptLocationQuery.BindUObject(&Creature, &T::GetInteractionLocation);
    Component.OnInteractionStarted.AddUObject(&Creature, &T::OnInteractionStarted);
    Component.RiskQuery = TDelegate<EInteractionRiskType()>::CreateWeakLambda(&Creature, [&Creature] { return GetInteractionRiskType(Creature); });
    Component.LineOfSightQuery = TDelegate<bool(bool, const FVector&)>::CreateWeakLambda(
        &Creature, [&Creature](bool bIncoming, const FVector& ViewerPoint) { return TestLineOfSight(Creature, bIncoming, ViewerPoint); });
}
} // namespace CreaturePetting
