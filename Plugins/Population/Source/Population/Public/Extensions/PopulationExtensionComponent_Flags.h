#pragma once
// What a concrete extension may say about the NPCs of its entries, each answered usually by one of its components:
// that it supplies pawn behaviours (a mark with no operation of its own) and whether the NPCs of an entry with a
// given configuration may use roads.
#include "Object/Object.h"

class FInstancedStruct;

class UPopulationExtensionInterface_BehaviorProvider : public UInterface
{
    QS_CLASS(UPopulationExtensionInterface_BehaviorProvider, UInterface)
};

class IPopulationExtensionInterface_BehaviorProvider
{
    QS_INTERFACE(UPopulationExtensionInterface_BehaviorProvider)
public:
    virtual ~IPopulationExtensionInterface_BehaviorProvider() = default;
};

class UPopulationExtensionInterface_Flags : public UInterface
{
    QS_CLASS(UPopulationExtensionInterface_Flags, UInterface)
};

class IPopulationExtensionInterface_Flags
{
    QS_INTERFACE(UPopulationExtensionInterface_Flags)
public:
    virtual ~IPopulationExtensionInterface_Flags() = default;
    // Whether NPCs of an entry with that configuration (null for none) may use roads.
    virtual bool IsUsingRoadsAllowed(const FInstancedStruct* Config) const = 0;
};
