/*
 * Supplies a bare actor that focus abilities can target, made of a scene component as its root, an
 * ability system and a character attribute set. The registration lists the interfaces it answers
 * to.
 */
#include "ActiveAbilityGenericTarget.h"
#include "CharacterBaseAttributeSet.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AActiveAbilityGenericTarget, "VantrelFocus", [](auto& C) {
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<ICreatureInterface>();
    C.template Interface<IFocusAbilityTargetable>();
    C.template Interface<IFocusAbilityHpBarProvider>();
})

AActiveAbilityGenericTarget::AActiveAbilityGenericTarget()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    AbilitySystemComponent = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystemComponent");
    CharacterAttributeSet = CreateDefaultSubobject<UCharacterBaseAttributeSet>("CharacterAttributeSet");
}

FName AActiveAbilityGenericTarget::GetCreatureType() const
{
    // Built once, on the first call. Lookups by creature type treat this target as a human.
    static const FName Human("Human");
    return Human;
}
