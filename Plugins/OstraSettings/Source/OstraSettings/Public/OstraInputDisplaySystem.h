#pragma once
// The local player's input display system: the icons of keys. Declared with what the designers' functions ask;
// the implementation lives with the settings and input subsystem.
#include "Framework/InputCoreTypes.h"
#include "Framework/Subsystems.h"
#include "UI/SlateBrush.h"

class UOstraInputDisplaySystem : public ULocalPlayerSubsystem
{
    QS_CLASS(UOstraInputDisplaySystem, ULocalPlayerSubsystem)
public:
    // Whether there is an icon of the key for the direction mask, in the current icon set or, with
    // bCheckAllAvailableSets, in any set.
    virtual bool HasIcon(const FKey& Key, uint8 DirectionMask, bool bCheckAllAvailableSets) const = 0;
    // That icon; an empty brush when there is none.
    virtual FSlateBrush GetIcon(const FKey& Key, uint8 DirectionMask, bool bCheckAllAvailableSets) const = 0;
};
