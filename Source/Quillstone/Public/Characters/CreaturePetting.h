#pragma once
// What the simple and the quadruped creature share about being petted: whether the player may pet one now, the
// prompt its interaction shows, and starting the petting.
#include "Core/Text.h"
#include "Focusable/InteractableComponent.h"
#include "Framework/CollisionQueries.h"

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
// The interactable asks it when the activator's own line was blocked, from that line's start.
bool TestLineOfSight(const AQuillstoneCommonCharacterBase& Character, bool bIncoming, const FVector& ViewerPoint);

// Binds a creature's answers to its interactable (end play drops them with RemoveBindingsOf).
template <typename T>
void BindInteractable(T& Creature, UInteractableComponent& Component)
{
    Component.StateOverride = TDelegate<bool(EInteractableState&)>::CreateWeakLambda(&Creature, [&Creature](EInteractableState& Out) {
        Out = Creature.GetInteractableState();
        return true;
    });
    Component.RangeOverride = TDelegate<bool(EInteractionRange&)>::CreateWeakLambda(&Creature, [&Creature, &Component](EInteractionRange& Out) {
        Out = GetInteractionRange(Creature, Component);
        return true;
    });
    Component.PromptOverride = TDelegate<bool(FText&)>::CreateWeakLambda(&Creature, [&Creature](FText& Out) {
        Out = Creature.GetInteractionPrompt();
        return true;
    });
    Component.PromptLocationOverride = TDelegate<bool(FVector&)>::CreateWeakLambda(&Creature, [&Creature](FVector& Out) {
        Out = Creature.GetInteractionLocation();
        return true;
    });
    Component.OnInteractionStarted.AddUnique(TScriptDelegate<void()>::Create(&Creature, "OnInteractionStarted", &T::OnInteractionStarted));
    Component.RiskTypeOverride = TDelegate<EInteractionRiskType()>::CreateWeakLambda(&Creature, [&Creature] { return GetInteractionRiskType(Creature); });
    Component.LineOfSightOverride = TDelegate<bool(const FHitResult&, const FCollisionQueryParams&)>::CreateWeakLambda(
        &Creature, [&Creature](const FHitResult& Hit, const FCollisionQueryParams&) { return TestLineOfSight(Creature, false, Hit.TraceStart); });
}
} // namespace CreaturePetting
