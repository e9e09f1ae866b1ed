/*
 * Shows damage numbers for hits that the owning player's pawn lands on enemies fighting the
 * player. The combat signals announce attackers, and each one becomes a followed enemy with
 * bindings to its damage and stamina attributes. A change in either goes to ShowNumber, which
 * filters it by setting, tags and instigator, picks a place and fills a notification widget.
 * Expired widgets return to WidgetCache for the next hit. NativeDestruct undoes the signal
 * bindings as well as those on the followed enemies.
 */
#include "UISystem/Widgets/CombatNotificationsWidget.h"

#include "CharacterBaseAttributeSet.h"
#include "OstraAIStub.h"
#include "OstraGameUserSettings.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/HUD/CombatHUDSignals.h"
#include "UISystem/Widgets/DamageNotificationWidget.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Abilities/GameplayEffectTypes.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UDamageNotificationWidget, "VantrelUI")
QS_IMPLEMENT_CLASS(UCombatNotificationsWidget, "VantrelUI", [](auto& C) { QS_PROPERTY(C, DamageNotificationClass); })

namespace
{
ICombatHUDSignals* DamageNumbersCombat(const UWorld* World)
{
    return World ? Cast<ICombatHUDSignals>(World->GetSubsystemBase(UCombatHUDSignals::StaticClass())) : nullptr;
}

// Whether the applied effect's dynamic tags or its definition's tags hide the number or mark it critical; each
// container is read once, and an empty one not at all (most hits carry none).
struct FDamageSpecMarks
{
    bool bHidden = false;
    bool bCritical = false;
};
FDamageSpecMarks DamageSpecMarksOf(const FGameplayEffectSpec& Spec)
{
    FDamageSpecMarks Marks;
    const auto Read = [&Marks](const FGameplayTagContainer& Tags) {
        if (!Tags.IsEmpty())
        {
            // The marks add up over the containers: one tag in one of them is enough, and a later
            // container cannot take a mark back.
            Marks.bHidden = Marks.bHidden || Tags.HasTag(TAG_Effect_DamageNumbersHidden);
            Marks.bCritical = Marks.bCritical || Tags.HasTag(TAG_Combat_CriticalHit);
        }
    };
    Read(Spec.DynamicAssetTags);
    Read(Spec.DynamicGrantedTags);
    if (Spec.Def)
    {
        Read(Spec.Def->GetAssetTags());
        Read(Spec.Def->GetGrantedTags());
    }
    return Marks;
}
} // namespace

void UCombatNotificationsWidget::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    // Read once, at initialization: when it is off, nothing is bound and this widget stays silent.
    // The user setting in ShowNumber is read for each number instead.
    if (!GetDefault<UVantrelUISettings>()->ShowDamageNotifications)
    {
        return;
    }
    if (ICombatHUDSignals* Combat = DamageNumbersCombat(GetWorld()))
    {
        // The source is remembered weakly, so NativeDestruct unbinds from the very object that was
        // bound here.
        BoundCombat = Cast<UObject>(Combat);
        Combat->GetAttackerRegisteredEvent().AddUnique(
            TScriptDelegate<void(UOstraAIStub*, UOstraAIStub*)>::Create(this, FName("OnEnemyRegistered"), &UCombatNotificationsWidget::OnEnemyRegistered));
        Combat->GetAttackerUnregisteredEvent().AddUnique(
            TScriptDelegate<void(UOstraAIStub*, UOstraAIStub*)>::Create(this, FName("OnEnemyUnregistered"), &UCombatNotificationsWidget::OnEnemyUnregistered));
    }
}

void UCombatNotificationsWidget::NativeDestruct()
{
    Super::NativeDestruct();
    if (auto* Combat = Cast<ICombatHUDSignals>(BoundCombat.Get()))
    {
        Combat->GetAttackerRegisteredEvent().RemoveAll(this);
        Combat->GetAttackerUnregisteredEvent().RemoveAll(this);
    }
    BoundCombat = nullptr;
    for (FFollowedEnemy& Enemy : Followed)
    {
        // Clearing the list alone would leave the attribute delegates bound to this widget.
        Unfollow(Enemy);
    }
    Followed.clear();
}

void UCombatNotificationsWidget::Unfollow(FFollowedEnemy& Enemy)
{
    // If the ability component is gone, its delegates went with it. The entry stays in Followed;
    // removing it is up to the caller.
    if (UAbilitySystemComponent* Abilities = Enemy.Abilities.Get())
    {
        Abilities->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetDamageAttribute()).Remove(Enemy.DamageHandle);
        Abilities->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetStaminaAttribute()).Remove(Enemy.StaminaHandle);
    }
}

void UCombatNotificationsWidget::OnEnemyRegistered(UOstraAIStub* Attacker, UOstraAIStub* Defender)
{
    // Just attackers whose defender is the player are followed.
    if (!Attacker || !Defender || !Defender->IsPlayer())
    {
        return;
    }
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Attacker->GetPawn(), true);
    if (!Abilities)
    {
        return;
    }
    // An attacker that registers twice is first dropped. Two entries would mean two numbers for
    // each hit.
    OnEnemyUnregistered(Attacker, Defender);
    FFollowedEnemy Enemy;
    Enemy.Stub = Attacker;
    Enemy.Abilities = Abilities;
    // Travels with both bindings to tell the handlers whose attribute changed; it is weak because
    // the component may be gone by then.
    const TWeakObjectPtr<UAbilitySystemComponent> Target = Abilities;
    Enemy.DamageHandle = Abilities->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetDamageAttribute())
                             .AddUObject(this, &UCombatNotificationsWidget::OnDamageChanged, Target);
    Enemy.StaminaHandle = Abilities->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetStaminaAttribute())
                              .AddUObject(this, &UCombatNotificationsWidget::OnStaminaChanged, Target);
    Followed.push_back(Enemy);
}

void UCombatNotificationsWidget::OnEnemyUnregistered(UOstraAIStub* Attacker, UOstraAIStub* Defender)
{
    std::erase_if(Followed, [&](FFollowedEnemy& Enemy) {
        if (Enemy.Stub.Get() != Attacker)
        {
            return false;
        }
        Unfollow(Enemy);
        return true;
    });
}

void UCombatNotificationsWidget::OnDamageChanged(const FOnAttributeChangeData& Data, TWeakObjectPtr<UAbilitySystemComponent> Target)
{
    // The new value is itself the size of the hit: a change from 0 to 30 shows 30, and the change
    // back to 0 shows nothing.
    if (const UAbilitySystemComponent* Abilities = Target.Get(); Abilities && Data.NewValue > 0.0f)
    {
        ShowNumber(*Abilities, Data.NewValue, Data);
    }
}

void UCombatNotificationsWidget::OnStaminaChanged(const FOnAttributeChangeData& Data, TWeakObjectPtr<UAbilitySystemComponent> Target)
{
    // Just losses count: stamina going from 80 to 65 shows 15, while recovery shows nothing.
    if (const UAbilitySystemComponent* Abilities = Target.Get(); Abilities && Data.NewValue < Data.OldValue)
    {
        ShowNumber(*Abilities, Data.OldValue - Data.NewValue, Data);
    }
}

void UCombatNotificationsWidget::ShowNumber(const UAbilitySystemComponent& Target, float Amount, const FOnAttributeChangeData& Data)
{
    // A change without effect data has no instigator to compare with the player, and an amount
    // that is not finite or not positive has nothing to show.
    if (!std::isfinite(Amount) || Amount <= 0.0f || !Data.GEModData)
    {
        return;
    }
    bool bSettingOn = true;
    if (const auto* Settings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr)
    {
        // The setting counts as on when it has no stored value or when no settings object exists.
        bSettingOn = Settings->GetSettingAsBool(EOstraSetting::Game_Interface_DamageIndicatorDisplay, bSettingOn) && bSettingOn;
    }
    const APlayerController* Player = GetOwningPlayer();
    const FGameplayEffectSpec& Spec = Data.GEModData->EffectSpec;
    // A number appears just for hits instigated by the player's present pawn, and not on a target
    // tagged against damage numbers.
    if (!bSettingOn || Target.HasMatchingGameplayTag(TAG_Character_State_DisableDamageNumbers) || !Player || !Player->GetPawn() ||
        Spec.GetContext().GetInstigator() != Player->GetPawn())
    {
        return;
    }
    const FDamageSpecMarks Marks = DamageSpecMarksOf(Spec);
    if (Marks.bHidden)
    {
        return;
    }
    // The place the hit came from when its maker recorded one (a usable one), else half-way up the victim.
    const AActor* Victim = Target.GetOwner();
    FVector Position = Victim ? Victim->GetActorLocation() : FVector::ZeroVector();
    if (const FGameplayEffectContextHandle& Context = Spec.GetContext(); Context.HasOrigin() && FMath::IsFinite(Context.GetOrigin()))
    {
        Position = Context.GetOrigin();
    }
    else if (const auto* Character = Cast<ACharacter>(Victim); Character && Character->GetCapsuleComponent())
    {
        // A scaled half height of 90 raises the number by 45 units above the actor's location.
        Position.Z += 0.5 * Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    }
    UDamageNotificationWidget* Widget = nullptr;
    if (!WidgetCache.empty())
    {
        // A cached widget still has its expiry binding from creation. Binding it again here would
        // raise the handler twice for each expiry.
        Widget = WidgetCache.back();
        WidgetCache.pop_back();
    }
    else if (DamageNotificationClass)
    {
        Widget = CreateWidget<UDamageNotificationWidget>(GetOwningPlayer(), DamageNotificationClass.Get());
        if (Widget)
        {
            ++CreatedWidgets;
            Widget->OnNotificationExpired.AddUObject(this, &UCombatNotificationsWidget::OnDamageWidgetExpired);
        }
    }
    if (!Widget)
    {
        // Without a widget class, or when creation fails, the number is dropped.
        return;
    }
    // Undoes the collapse from the last expiry; the number stays out of hit testing so that it
    // takes no clicks.
    Widget->SetVisibility(ESlateVisibility::HitTestInvisible);
    Widget->ShowDamageNotification(Amount, Position, Marks.bCritical);
    AddWidgetToScreen(Widget);
}

void UCombatNotificationsWidget::OnDamageWidgetExpired(UDamageNotificationWidget* Widget)
{
    // A widget must not enter the cache twice, or two later hits would share it and the second
    // would overwrite the first.
    if (!Widget || std::find(WidgetCache.begin(), WidgetCache.end(), Widget) != WidgetCache.end())
    {
        return;
    }
    Widget->SetVisibility(ESlateVisibility::Collapsed);
    WidgetCache.push_back(Widget);
}
