#pragma once
// The ability-system component every character of the game carries.
#include "VantrelAbilitySystemComponent.h"

class UQuillstoneAbilitySystemComponent : public UVantrelAbilitySystemComponent
{
    QS_CLASS(UQuillstoneAbilitySystemComponent, UVantrelAbilitySystemComponent)
public:
    // Set by the character's start-up once it granted its config's default abilities; a second grant does nothing.
    bool bDefaultAbilitiesGranted = false;
    // Set by the character's start-up once it applied its start-up effects; a second application does nothing.
    bool bDefaultEffectsApplied = false;

    // A new pawn avatar hands this component to its locomotion anim instance, whose tag variables then follow it.
    void InitAbilityActorInfo(AActor* InOwnerActor, AActor* InAvatarActor) override;
};
