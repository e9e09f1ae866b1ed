// The player's combat indicators: the target's marker, health bar and attack warning, the helper's widgets, and the
// viewed enemy's bar in focus mode.
#include "Characters/QuillstonePlayerCharacter.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Characters/LookAt/QuillstoneLookAtTargets.h"
#include "Characters/LookAt/QuillstoneLookAtTracking.h"
#include "Characters/LookAt/QuillstoneLookAtTurning.h"
#include "Components/PlayerCombatComponent.h"
#include "Data/EnemyConfig.h"
#include "GameplayWidgetComponent.h"
#include "NPCCombatComponent.h"
#include "OstraAITags.h"
#include "UISystem/Widgets/CombatCharacterBarBase.h"
#include "UISystem/Widgets/CombatTargetIndicatorBase.h"
#include "UISystem/Widgets/CombatWarningAttackBase.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/World.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Character.h"

namespace
{
// The helper bar's height above the marker without an enemy configuration to say otherwise.
constexpr float DefaultHelperBarOffset = 100.0f;

// Gives null for a null component, for one without a widget object and for a widget of another
// class, which is why callers test the result before using it.
template <class T>
T* IndicatorWidgetOf(const UGameplayWidgetComponent* Component)
{
    return Component ? Cast<T>(Component->GetUserWidgetObject()) : nullptr;
}

// Accepts null and non-NPC targets. Both give a null configuration, and the callers then fall back
// to DefaultHelperBarOffset.
const UEnemyConfig* IndicatorEnemyConfigOf(const UCombatComponentBase* Target)
{
    const auto* NPC = Cast<UNPCCombatComponent>(Target);
    return NPC ? NPC->EnemyConfig : nullptr;
}

// The target's socket on its skeletal mesh when the mesh has it, else its root's location (the origin without one).
FVector IndicatorPointOf(const AActor& Target, FName Socket, bool* bOutHasSocket = nullptr)
{
    const auto* Character = Cast<ACharacter>(&Target);
    const USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
    // NAME_None counts as no socket, so an unnamed socket gives the root's location and reports
    // false through bOutHasSocket.
    const bool bHasSocket = Mesh && !Socket.IsNone() && Mesh->DoesSocketExist(Socket);
    if (bOutHasSocket)
    {
        *bOutHasSocket = bHasSocket;
    }
    if (bHasSocket)
    {
        return Mesh->GetSocketLocation(Socket);
    }
    const USceneComponent* Root = Target.GetRootComponent();
    return Root ? Root->GetComponentLocation() : FVector::ZeroVector();
}

// Shows or hides the bar of the enemy in view (or under a helper's attack) and points it at Enemy.
void ShowIndicatorBar(UGameplayWidgetComponent* Component, UCombatComponentBase* Enemy)
{
    if (auto* Bar = IndicatorWidgetOf<UCombatCharacterBarBase>(Component))
    {
        Bar->SetIndicatorVisible(Enemy != nullptr);
        Bar->SetVisibility(Enemy ? ESlateVisibility::Visible : ESlateVisibility::Hidden);
        // A null Enemy is passed on as well, so hiding the bar also hands it an empty target.
        Bar->UpdateTarget(Enemy);
    }
}
} // namespace

// Handles a change of lock target and, during focus mode, a change of the viewed enemy; null means
// no target. The order matters: Indicators.Target still holds the previous target while the marker
// is updated, and is replaced before the warning and position updates that read it.
void AQuillstonePlayerCharacter::ActivateCombatIndicator(UCombatComponentBase* InTarget)
{
    if (auto* Indicator = IndicatorWidgetOf<UCombatTargetIndicatorBase>(CombatTargetIndicator))
    {
        Indicator->SetVisibility(InTarget && !Indicators.bUseAlternateTarget ? ESlateVisibility::Visible : ESlateVisibility::Hidden);
        // Compares against the previous target, so the widget hears of a clearing when a live
        // target gives way to none. Going from one target to another, or from none to none, does
        // not notify it.
        if (!InTarget && Indicators.Target.IsValid())
        {
            Indicator->NotifyIndicatorCleared();
        }
        Indicator->SetObservedStub(InTarget ? InTarget->GetAIStub() : nullptr);
    }
    if (auto* Bar = IndicatorWidgetOf<UCombatCharacterBarBase>(CombatOpponentBar))
    {
        if (!InTarget)
        {
            Bar->SetVisibility(ESlateVisibility::Hidden);
        }
        else if (!Cast<UNPCCombatComponent>(InTarget))
        {
            Bar->SetVisibility(ESlateVisibility::Visible);
        }
        else if (Cast<UNPCCombatComponent>(InTarget)->bShowHealthBar)
        {
            Bar->SetVisibility(ESlateVisibility::Visible);
        }
        Bar->UpdateTarget(InTarget);
    }
    // Stored only now, because the test for a cleared marker above needs the old value and the
    // calls below need the new one.
    Indicators.Target = InTarget;
    // A warning belongs to the previous target's attack, so a new target starts without one and
    // with no socket name left over.
    UpdateAttackWarning(false, NAME_None);
    UpdateHelperAttackIndicator();
    if (InTarget)
    {
        // Moves the widgets at once, so that they do not appear at the previous target's place.
        UpdateCombatIndicator();
    }
    // The helper's bar shows the viewed enemy unless that enemy is the target, which already has
    // the opponent bar. With A targeted and B in view the bar shows B; with A in both roles it
    // gets null and hides.
    UCombatComponentBase* Viewed = CombatComponent ? CombatComponent->GetViewedHittableTarget().Get() : nullptr;
    ShowIndicatorBar(CombatHelperBar, Viewed != InTarget ? Viewed : nullptr);
}

// Moves and scales the widgets for the current target, or for the secondary lock target while
// bUseAlternateTarget is set. Without a target or owner it returns and leaves the widgets where
// they are; their visibility is decided elsewhere.
void AQuillstonePlayerCharacter::UpdateCombatIndicator()
{
    UCombatComponentBase* Target = Indicators.bUseAlternateTarget ? (CombatComponent ? CombatComponent->GetLockTargets().Secondary.Get() : nullptr) : Indicators.Target.Get();
    const AActor* TargetActor = Target ? Target->GetOwner() : nullptr;
    if (!TargetActor)
    {
        return;
    }
    const FVector Point = IndicatorPointOf(*TargetActor, CombatIndicatorSocketName);
    if (CombatTargetIndicator)
    {
        CombatTargetIndicator->SetWorldLocation(Point);
    }
    const UPlayerConfigSettings& Config = *GetDefault<UPlayerConfigSettings>();
    // Measured from the player to the marker's point, which may be a socket, and not to the target
    // actor's own location.
    const float Distance = float(FVector::Dist(Point, GetActorLocation()));
    const float Scale = Config.GetCombatIndicatorScale(Distance);
    // A far distance not beyond the near one has no span to reach the end of: never at the minimum there.
    const float Span = Config.CombatIndicatorFarDistance - Config.CombatIndicatorNearDistance;
    // With a near distance of 500 and a far one of 2000 the span is 1500, and the flag turns on at
    // 2000 and beyond.
    const bool bReachesFar = Span > 0.0f && Distance >= Config.CombatIndicatorFarDistance;
    const UEnemyConfig* EnemyConfig = IndicatorEnemyConfigOf(Target);
    if (auto* Indicator = IndicatorWidgetOf<UCombatTargetIndicatorBase>(CombatTargetIndicator))
    {
        Indicator->SetRenderScale(FVector2D(Scale, Scale));
        const auto* NPC = Cast<UNPCCombatComponent>(Target);
        // An NPC can opt out through bNeverMinimumIndicatorScale. That affects this flag alone, as
        // the render scale above is applied regardless.
        Indicator->SetIsAtMinimumScale(bReachesFar && !(NPC && NPC->bNeverMinimumIndicatorScale));
    }
    if (Indicators.bAttackWarningActive && AttackWarningIndicator)
    {
        AttackWarningIndicator->SetWorldLocation(IndicatorPointOf(*TargetActor, Indicators.AttackWarningSocket));
    }
    if (CombatOpponentBar)
    {
        // The bar is measured from the actor's location, not from the marker's socket. A target
        // that is no NPC, or has no configuration, gets the default of 100 units.
        const float BarHeight = EnemyConfig ? EnemyConfig->HealthBarZOffset : DefaultHelperBarOffset;
        CombatOpponentBar->SetWorldLocation(TargetActor->GetActorLocation() + FVector(0.0, 0.0, double(BarHeight)));
    }
}

// Turns the warning on only when the current target's mesh has the named socket. The widget is not
// moved here: UpdateCombatIndicator places it from the stored socket name while the flag is set.
void AQuillstonePlayerCharacter::UpdateAttackWarning(bool bWarningStarted, FName WeaponAttachSocket)
{
    Indicators.AttackWarningSocket = WeaponAttachSocket;
    Indicators.bAttackWarningActive = bWarningStarted;
    if (Indicators.bAttackWarningActive)
    {
        const UCombatComponentBase* Target = Indicators.Target.Get();
        const AActor* TargetActor = Target ? Target->GetOwner() : nullptr;
        bool bHasSocket = false;
        if (TargetActor)
        {
            // The returned point is dropped; the call is made for the socket test. Without a
            // target actor bHasSocket stays false and the warning is refused.
            IndicatorPointOf(*TargetActor, WeaponAttachSocket, &bHasSocket);
        }
        Indicators.bAttackWarningActive = bHasSocket;
    }
    if (auto* Warning = IndicatorWidgetOf<UCombatWarningAttackBase>(AttackWarningIndicator))
    {
        Warning->ShouldShowWarning(Indicators.bAttackWarningActive);
    }
}

// Begins the display of a helper's attack, which HideHelperAttackIndicator or
// OnHelperAttackFinished ends. Neither of them resets HelperAttackTarget, so a weak spot exploited
// after the attack still finds the helper's marker.
void AQuillstonePlayerCharacter::ShowHelperAttackIndicator(const FAttackData& AttackData)
{
    Indicators.HelperAttackTarget = AttackData.Target;
    if (auto* Indicator = IndicatorWidgetOf<UCombatTargetIndicatorBase>(CombatHelperIndicator))
    {
        Indicator->SetObservedStub(AttackData.Target ? AttackData.Target->GetAIStub() : nullptr);
        Indicator->SetVisibility(ESlateVisibility::Visible);
    }
    UCombatComponentBase* Viewed = CombatComponent ? CombatComponent->GetViewedHittableTarget().Get() : nullptr;
    if (auto* Bar = IndicatorWidgetOf<UCombatCharacterBarBase>(CombatHelperBar))
    {
        Bar->SetVisibility(ESlateVisibility::Visible);
        // The bar takes the enemy in view, while the marker above observes the target of the
        // attack.
        Bar->UpdateTarget(Viewed);
    }
    UpdateHelperAttackIndicator();
    // The bar's own marker waits a frame, until the bar has taken its new target.
    if (UWorld* World = GetWorld())
    {
        // The handle remembers one callback. Clearing it first keeps an earlier attack's callback
        // from staying pending where the hiding methods could no longer cancel it.
        World->GetTimerManager().ClearTimer(Indicators.HelperIndicatorTimerHandle);
        Indicators.HelperIndicatorTimerHandle = World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this] {
            if (auto* Bar = IndicatorWidgetOf<UCombatCharacterBarBase>(CombatHelperBar))
            {
                Bar->SetIndicatorVisible(true);
            }
        }));
    }
}

// Hides the marker unconditionally, unlike OnHelperAttackFinished, which may leave it up for a
// weak spot.
void AQuillstonePlayerCharacter::HideHelperAttackIndicator()
{
    if (auto* Indicator = IndicatorWidgetOf<UCombatTargetIndicatorBase>(CombatHelperIndicator))
    {
        Indicator->SetVisibility(ESlateVisibility::Hidden);
    }
    if (UWorld* World = GetWorld())
    {
        // If showing and hiding fall in the same frame, the pending callback would otherwise
        // switch the bar's own marker on again after the bar was hidden.
        World->GetTimerManager().ClearTimer(Indicators.HelperIndicatorTimerHandle);
    }
    ShowIndicatorBar(CombatHelperBar, nullptr);
}

void AQuillstonePlayerCharacter::OnHelperAttackFinished(const FAttackData& AttackData)
{
    const UAbilitySystemComponent* Abilities = AttackData.Target ? AttackData.Target->GetAbilitySystemComponent() : nullptr;
    // The marker stays while the attacked enemy carries the weak spot tag, so that
    // OnWeakspotExploited can still play on it. A missing target or ability system counts as no
    // weak spot.
    if (!(Abilities && Abilities->HasMatchingGameplayTag(TAG_OstraAI_WeakSpot)))
    {
        if (auto* Indicator = IndicatorWidgetOf<UCombatTargetIndicatorBase>(CombatHelperIndicator))
        {
            Indicator->SetVisibility(ESlateVisibility::Hidden);
        }
    }
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(Indicators.HelperIndicatorTimerHandle);
    }
    ShowIndicatorBar(CombatHelperBar, nullptr);
}

void AQuillstonePlayerCharacter::OnWeakspotExploited(UCombatComponentBase* Target)
{
    // An expired or empty weak pointer also yields null, so without this return a null Target
    // would match an empty Indicators.Target.
    if (!Target)
    {
        return;
    }
    // An enemy that is both the player's target and the helper's is reported on the player's
    // marker alone.
    if (Target == Indicators.Target.Get())
    {
        if (auto* Indicator = IndicatorWidgetOf<UCombatTargetIndicatorBase>(CombatTargetIndicator))
        {
            Indicator->OnWeakspotExploited();
        }
    }
    else if (Target == Indicators.HelperAttackTarget.Get())
    {
        if (auto* Indicator = IndicatorWidgetOf<UCombatTargetIndicatorBase>(CombatHelperIndicator))
        {
            Indicator->OnWeakspotExploited();
        }
    }
}

void AQuillstonePlayerCharacter::EnableHardLockOnTarget(bool bEnable)
{
    if (auto* Indicator = IndicatorWidgetOf<UCombatTargetIndicatorBase>(CombatTargetIndicator))
    {
        Indicator->EnableHardLock(bEnable);
    }
}

void AQuillstonePlayerCharacter::ToggleShowOnlyMiddleTargetIndicator()
{
    Indicators.bShowOnlyMiddleTargetIndicator = !Indicators.bShowOnlyMiddleTargetIndicator;
    if (auto* Indicator = IndicatorWidgetOf<UCombatTargetIndicatorBase>(CombatTargetIndicator))
    {
        Indicator->ToggleShowOnlyMiddleIndicator();
    }
}

// Places the helper's marker and bar at the helper itself, found through the combat component's
// attackers. Without a helper the widgets keep their last position.
void AQuillstonePlayerCharacter::UpdateHelperAttackIndicator()
{
    UCombatComponentBase* Helper = CombatComponent ? CombatComponent->GetAttackers().Helper.Get() : nullptr;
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
        // The bar stands two thirds of the configured height above the marker's point: an offset
        // of 150 gives 100 units, the default of 100 gives about 66.7.
        CombatHelperBar->SetWorldLocation(Point + FVector(0.0, 0.0, double(Offset * 0.6666667f)));
    }
}

void AQuillstonePlayerCharacter::ShowViewedHittableEnemyBar()
{
    if (!CombatComponent)
    {
        return;
    }
    // Puts the lock target's handler on the viewed-target event as well, so the marker follows the
    // eye during focus mode. AddUnique keeps a repeated call from binding twice, and the name is
    // what HideViewedHittableEnemyBar removes it by.
    CombatComponent->PlayerEvents.OnViewedHittableTargetChanged.AddUnique(
        decltype(CombatComponent->PlayerEvents.OnViewedHittableTargetChanged)::FDelegate::Create(this, FName("ActivateCombatIndicator"), &AQuillstonePlayerCharacter::ActivateCombatIndicator));
    CombatComponent->SetViewedHittableEnemyBarVisible(true);
}

void AQuillstonePlayerCharacter::HideViewedHittableEnemyBar()
{
    if (!CombatComponent)
    {
        return;
    }
    CombatComponent->SetViewedHittableEnemyBarVisible(false);
    // Only the viewed-target event lets go of the handler; the binding of the same name on the
    // lock-target event remains.
    CombatComponent->PlayerEvents.OnViewedHittableTargetChanged.Remove(this, FName("ActivateCombatIndicator"));
    // The marker goes back to the locked enemy, or away without one.
    ActivateCombatIndicator(CombatComponent->GetLockTarget().Get());
}

void AQuillstonePlayerCharacter::AddHelperLookAtTarget(UCombatComponentBase* TargetCC)
{
    // Removed before the helper is checked, so that losing the helper also ends the old look. A
    // handle of -1 stands for no target.
    RemoveLookAtTarget(Indicators.HelperLookAtHandle);
    AActor* Helper = TargetCC ? TargetCC->GetOwner() : nullptr;
    if (!Helper)
    {
        Indicators.HelperLookAtHandle = -1;
        return;
    }
    FQuillstoneActorLookAtTarget Target;
    Target.Actor = Helper;
    // Outranks the camera's look-at target, which begin play adds with priority 0.
    Target.Priority = 3;
    Target.Type = EQuillstoneLookAtTargetType::Permanent;
    Target.Tracking = FInstancedStruct::Make(FQuillstoneLookAtTargetPermanentTracking());
    Target.Turning = FInstancedStruct::Make(FQuillstoneLookAtInstantTurning());
    Indicators.HelperLookAtHandle = AddLookAtTarget(FInstancedStruct::Make(Target));
}
