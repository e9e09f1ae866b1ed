#pragma once
// The base of every focus ability: a gameplay ability the player plans and executes on a target. This first cut
// holds what character development reads of it (its sprite icon and whether it is passive); the focus work
// completes the class.
#include "FocusAbilityInterface.h"
#include "Abilities/GameplayAbility.h"
#include "Content/PaperSprite.h"
#include "Object/SoftObjectPtr.h"

class UFocusAbilityBase : public UGameplayAbility, public IFocusAbilityInterface
{
    QS_CLASS(UFocusAbilityBase, UGameplayAbility)
public:
    EFocusAbilityType GetFocusAbilityType() const override { return EFocusAbilityType::None; }
    // A passive ability activates itself when granted and never takes a quick slot; false in the base.
    virtual bool IsAbilityPassive() const { return false; }
    virtual bool CanBindToQuickslot() const { return !IsAbilityPassive(); }
    TSoftObjectPtr<UPaperSprite> GetIconSprite() const { return IconSprite; }

    // The sprite icon of the ability (also the icon of a trait that has none).
    TSoftObjectPtr<UPaperSprite> IconSprite;
};
