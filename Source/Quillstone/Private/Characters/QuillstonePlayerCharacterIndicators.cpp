// The player's combat indicators: where the helper's widgets stand, and the viewed enemy's bar in focus mode.
#include "Characters/QuillstonePlayerCharacter.h"
#include "Characters/LookAt/QuillstoneLookAtTargets.h"
#include "Characters/LookAt/QuillstoneLookAtTracking.h"
#include "Characters/LookAt/QuillstoneLookAtTurning.h"
#include "Components/PlayerCombatComponent.h"
#include "Data/EnemyConfig.h"
#include "GameplayWidgetComponent.h"
#include "NPCCombatComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Character.h"

namespace
{
// The helper bar's height above the marker without an enemy configuration to say otherwise.
constexpr float DefaultHelperBarOffset = 100.0f;
} // namespace

void AQuillstonePlayerCharacter::UpdateHelperAttackIndicator()
{
    UCombatComponentBase* Helper = CombatComponent ? CombatComponent->CurrentlyAttackingHelper.Get() : nullptr;
    AActor* HelperActor = Helper ? Helper->GetOwner() : nullptr;
    if (!HelperActor)
    {
        return;
    }
    const USceneComponent* Root = HelperActor->GetRootComponent();
    FVector Point = Root ? Root->GetComponentLocation() : FVector::ZeroVector();
    const auto* HelperCharacter = Cast<ACharacter>(HelperActor);
    const USkeletalMeshComponent* HelperMesh = HelperCharacter ? HelperCharacter->GetMesh() : nullptr;
    if (HelperMesh && HelperMesh->DoesSocketExist(CombatIndicatorSocketName))
    {
        Point = HelperMesh->GetSocketLocation(CombatIndicatorSocketName);
    }
    if (CombatHelperIndicator)
    {
        CombatHelperIndicator->SetWorldLocation(Point);
    }
    const auto* NPCHelper = Cast<UNPCCombatComponent>(Helper);
    const float Offset = NPCHelper && NPCHelper->EnemyConfig ? NPCHelper->EnemyConfig->HealthBarZOffset : DefaultHelperBarOffset;
    if (CombatHelperBar)
    {
        CombatHelperBar->SetWorldLocation(Point + FVector(0.0, 0.0, double(Offset * 0.6666667f)));
    }
}

void AQuillstonePlayerCharacter::ShowViewedHittableEnemyBar()
{
    if (!CombatComponent)
    {
        return;
    }
    CombatComponent->OnViewedHittableTargetChanged.AddUnique(
        decltype(CombatComponent->OnViewedHittableTargetChanged)::FDelegate::Create(this, FName("ActivateCombatIndicator"), &AQuillstonePlayerCharacter::ActivateCombatIndicator));
    CombatComponent->SetViewedHittableEnemyBarVisible(true);
}

void AQuillstonePlayerCharacter::HideViewedHittableEnemyBar()
{
    if (!CombatComponent)
    {
        return;
    }
    CombatComponent->SetViewedHittableEnemyBarVisible(false);
    CombatComponent->OnViewedHittableTargetChanged.Remove(this, FName("ActivateCombatIndicator"));
    // The marker goes back to the locked enemy, or away without one.
    ActivateCombatIndicator(CombatComponent->CurrentLockTarget.Get());
}

void AQuillstonePlayerCharacter::AddHelperLookAtTarget(UCombatComponentBase* TargetCC)
{
    RemoveLookAtTarget(HelperLookAtHandle);
    AActor* Helper = TargetCC ? TargetCC->GetOwner() : nullptr;
    if (!Helper)
    {
        HelperLookAtHandle = -1;
        return;
    }
    FQuillstoneActorLookAtTarget Target;
    Target.Actor = Helper;
    Target.Priority = 3;
    Target.Type = EQuillstoneLookAtTargetType::Permanent;
    Target.Tracking = FInstancedStruct::Make(FQuillstoneLookAtTargetPermanentTracking());
    Target.Turning = FInstancedStruct::Make(FQuillstoneLookAtInstantTurning());
    HelperLookAtHandle = AddLookAtTarget(FInstancedStruct::Make(Target));
}
