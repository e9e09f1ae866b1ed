#pragma once
// Implemented by the sources of permanent buffs (stats and character development): a counter, a factor per count
// and the description of the buff they make together.
#include "Core/Text.h"
#include "Object/Object.h"

class UAbilitySystemComponent;

class UPermanentBuffProvider : public UInterface
{
    QS_CLASS(UPermanentBuffProvider, UInterface)
};

class IPermanentBuffProvider
{
    QS_INTERFACE(UPermanentBuffProvider)
public:
    virtual ~IPermanentBuffProvider() = default;
    virtual float GetBuffFactCounterAttributeValue(const UAbilitySystemComponent* OwnerAsc) const = 0;
    virtual float GetBuffMultiplier(const UAbilitySystemComponent* OwnerAsc) const = 0;
    // The template with "{Count}", "{Multiplier}" and "{FinalValue}" (count x multiplier) filled in.
    virtual FText GetBuffDescription(const UAbilitySystemComponent* OwnerAsc) const;
    virtual FText GetBuffDescriptionTemplate() const = 0;
};
