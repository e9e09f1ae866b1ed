#pragma once
// A plain actor that focus abilities can target when no character is involved: it has an ability system with
// a character's attributes, counts as a human and can always be targeted.
#include "FocusAbilityTargetable.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Creatures/CreatureInterface.h"
#include "Framework/Actor.h"

class UAbilitySystemComponent;
class UCharacterBaseAttributeSet;

class AActiveAbilityGenericTarget : public AActor, public IAbilitySystemInterface, public ICreatureInterface, public IFocusAbilityTargetable
{
    QS_CLASS(AActiveAbilityGenericTarget, AActor)
public:
    AActiveAbilityGenericTarget();

    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystemComponent; }
    FName GetCreatureType() const override;

    bool IsValidFocusTarget() const override { return true; }
    void SetIsFocusTargeted(bool) override {}
    bool CanDisplayFocusAbilityHpBar() const override { return false; }
    bool CanBeTargetedByAbilityType(EFocusAbilityType) const override { return true; }
    bool IsBossCharacter() const override { return false; }
    void EnablePostProcessMode(bool, int32) override {}
    void DisablePostProcessMode() override {}
    void GetTargetPromptLocation(FVector& OutLocation) const override { OutLocation = GetActorLocation(); }
    uint8 GetTargetPriority() const override { return 0; }

    UAbilitySystemComponent* AbilitySystemComponent = nullptr;
    UCharacterBaseAttributeSet* CharacterAttributeSet = nullptr;
};
