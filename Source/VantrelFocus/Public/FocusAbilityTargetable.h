#pragma once
// Implemented by the actors that focus abilities can target (the game's characters, generic ability targets): the
// focus system asks whether and how they may be targeted, tells them when they are, and highlights them. The HUD's
// health-bar question comes from the lower IFocusAbilityHpBarProvider: an implementer registers both interfaces.
#include "Core/Math.h"
#include "FocusAbilityInterface.h"
#include "Interfaces/FocusAbilityHpBarProvider.h"

class UFocusAbilityTargetable : public UInterface
{
    QS_CLASS(UFocusAbilityTargetable, UInterface)
};

class IFocusAbilityTargetable : public IFocusAbilityHpBarProvider
{
    QS_INTERFACE(UFocusAbilityTargetable)
public:
    virtual ~IFocusAbilityTargetable() = default;
    virtual bool IsValidFocusTarget() const = 0;
    // False to the actor that stops being the focus target, true to the new one.
    virtual void SetIsFocusTargeted(bool bTargeted) = 0;
    virtual bool CanBeTargetedByAbilityType(EFocusAbilityType AbilityType) const = 0;
    virtual bool IsBossCharacter() const = 0;
    // The highlight of a focus ability (the switch on, with a stencil value of the ability's own), and its end.
    virtual void EnablePostProcessMode(bool bRenderCustomDepth, int32 StencilValue) = 0;
    virtual void DisablePostProcessMode() = 0;
    // Where the ability prompt is drawn over the target.
    virtual void GetTargetPromptLocation(FVector& OutLocation) const = 0;
    // Candidates of priority 2 are taken first, then 1, then 0.
    virtual uint8 GetTargetPriority() const = 0;
};
