#pragma once
// The HUD layer of floating damage numbers: for every enemy that registers against the player it follows the
// enemy's Damage and Stamina changes and shows the damage and the stamina drained by the player's own hits, from a
// pool of number widgets that are taken back when they expire and never destroyed while the layer lives. Only with
// the UI settings' ShowDamageNotifications. Game thread only.
#include "Core/Delegate.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "UISystem/Widgets/QSActivatableWidget.h"

#include <vector>

class UAbilitySystemComponent;
class UDamageNotificationWidget;
class UOstraAIStub;
struct FOnAttributeChangeData;

class UCombatNotificationsWidget : public UQSActivatableWidget
{
    QS_CLASS(UCombatNotificationsWidget, UQSActivatableWidget)
public:
    TSubclassOf<UDamageNotificationWidget> DamageNotificationClass;
    // The idle number widgets.
    std::vector<UDamageNotificationWidget*> WidgetCache;

    // The layout's: place the widget on the layer. Records the widgets placed.
    virtual void AddWidgetToScreen(UDamageNotificationWidget* Widget) { ++WidgetsPlaced; }
    void OnDamageWidgetExpired(UDamageNotificationWidget* Widget);
    // From the combat service: an attacker registers against, or leaves, a defender (only the player counts).
    void OnEnemyRegistered(UOstraAIStub* Attacker, UOstraAIStub* Defender);
    void OnEnemyUnregistered(UOstraAIStub* Attacker, UOstraAIStub* Defender);

    // Shows Amount for a change of Target's attributes when the filters let it: the player's setting, the target's
    // tag, the player's pawn as the instigator, the hiding tag; nothing for an amount that is not finite or positive.
    void ShowNumber(const UAbilitySystemComponent& Target, float Amount, const FOnAttributeChangeData& Data);

    int32 GetCreatedWidgetCount() const { return CreatedWidgets; }
    int32 WidgetsPlaced = 0;

protected:
    void NativeOnInitialized() override;
    void NativeDestruct() override;

private:
    struct FFollowedEnemy
    {
        TWeakObjectPtr<UOstraAIStub> Stub;
        TWeakObjectPtr<UAbilitySystemComponent> Abilities;
        FDelegateHandle DamageHandle;
        FDelegateHandle StaminaHandle;
    };
    void Unfollow(FFollowedEnemy& Enemy);
    void OnDamageChanged(const FOnAttributeChangeData& Data, TWeakObjectPtr<UAbilitySystemComponent> Target);
    void OnStaminaChanged(const FOnAttributeChangeData& Data, TWeakObjectPtr<UAbilitySystemComponent> Target);
    std::vector<FFollowedEnemy> Followed;
    TWeakObjectPtr<UObject> BoundCombat;
    int32 CreatedWidgets = 0;
};
