/*
 * Works out the stamina cost of a shadowstep from the combat or the out-of-combat action, scaled
 * by a captured multiplier.
 */
#include "Abilities/Shadowstep/MMC_ShadowstepAbilityCost.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Data/CombatAction.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Subsystems/CombatSubsystem.h"

QS_IMPLEMENT_CLASS(UMMC_ShadowstepAbilityCost, "Quillstone")

UMMC_ShadowstepAbilityCost::UMMC_ShadowstepAbilityCost() { CaptureSource({"ShadowstepStaminaCostMultiplier"}); }

float UMMC_ShadowstepAbilityCost::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // This inherited cost stands when the instigator has no shadowstep component or the action for
    // its combat state is unset.
    float Cost = UMMC_VampireAbilityCost::CalculateBaseMagnitude(Spec);
    bool bInCombat = false;
    const auto* Instigator = Cast<AQuillstoneCharacterBase>(Spec.GetContext().GetInstigator());
    if (const auto* Shadowstep = Instigator ? Instigator->FindComponentByClass<UQSCharacterShadowstepComponent>() : nullptr)
    {
        const UWorld* World = Instigator->GetWorld();
        const UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
        bInCombat = Combat && Combat->GetIsInCombat();
        if (const UCombatAction* Action = bInCombat ? Shadowstep->CombatAction : Shadowstep->OutOfCombatAction)
        {
            Cost = Action->GetStaminaCost(Instigator);
        }
    }
    const float Multiplier = Src(Spec, "ShadowstepStaminaCostMultiplier");
    // A multiplier of exactly 0 makes the step free only out of combat. With a cost of 20, a
    // multiplier of 0 gives 20 in combat and 0 outside it, while 0.5 gives 10 in both.
    return Multiplier == 0.0f && bInCombat ? Cost : Multiplier * Cost;
}
