/*
 * Lets a playing level sequence act on the combat focus ability that is running. Both events look
 * the ability up afresh through the world's focus subsystem and take their targets from its
 * TargetDataCache, so the director keeps no state of its own.
 */
#include "FocusAbilities/FocusAbilityLevelSequenceDirector.h"
#include "Appearance/AppearanceComponent.h"
#include "FocusAbilities/CombatFocusAbilityBase.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UFocusAbilityLevelSequenceDirector, "VantrelCombat")

namespace
{
UCombatFocusAbilityBase* RunningCombatAbility(const UObject& Director)
{
    UWorld* World = Director.GetWorld();
    const UFocusAbilitiesSubsystem* Focus = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
    // Null when no ability is running or when the running one isn't a combat ability; both events
    // then do nothing.
    return Focus ? Cast<UCombatFocusAbilityBase>(Focus->GetCurrentFocusAbility()) : nullptr;
}
} // namespace

void UFocusAbilityLevelSequenceDirector::DismemberLimb(EDismemberLimb InLimb, const FDismembermentForceParams& DismembermentForceParams)
{
    const UCombatFocusAbilityBase* Ability = RunningCombatAbility(*this);
    const AActor* Target = Ability ? Ability->GetTargetActor(Ability->TargetDataCache) : nullptr;
    if (UAppearanceComponent* Appearance = Target ? Target->FindComponentByClass<UAppearanceComponent>() : nullptr)
    {
        // The bones are refreshed before the cut, so that the limb separates from the mesh's
        // current pose.
        Appearance->LeaderMeshRefreshBoneTransforms();
        Appearance->DismemberLimb(InLimb, DismembermentForceParams);
    }
}

void UFocusAbilityLevelSequenceDirector::OnHitTrigger()
{
    if (UCombatFocusAbilityBase* Ability = RunningCombatAbility(*this))
    {
        Ability->HandleAbilityHit(Ability->TargetDataCache);
    }
}
