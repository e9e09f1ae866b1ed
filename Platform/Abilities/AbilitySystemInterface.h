#pragma once
// Implemented by actors that have an ability system (characters hold theirs, or reach their player state's).
#include "Object/Object.h"

class AActor;
class UAbilitySystemComponent;

class UAbilitySystemInterface : public UInterface
{
    QS_CLASS(UAbilitySystemInterface, UInterface)
};

class IAbilitySystemInterface
{
    QS_INTERFACE(UAbilitySystemInterface)
public:
    virtual ~IAbilitySystemInterface() = default;
    // May be null (not created yet, or already gone).
    virtual UAbilitySystemComponent* GetAbilitySystemComponent() const = 0;
};

struct FGameplayEventData;
class FGameplayTag;

namespace UAbilitySystemBlueprintLibrary
{
// The actor's component's HandleGameplayEvent (interface first, then a component search); 0 without a component.
int32 SendGameplayEventToActor(AActor* Actor, FGameplayTag EventTag, const FGameplayEventData& Payload);
} // namespace UAbilitySystemBlueprintLibrary

class FGameplayEffectContextHandle;

namespace UAbilitySystemGlobals
{
// A fresh, empty effect context.
FGameplayEffectContextHandle AllocGameplayEffectContext();
// The actor's ability system through its interface; when the actor does not answer one and bLookForComponent is
// set, its first ability-system component. Null for a null actor.
UAbilitySystemComponent* GetAbilitySystemComponentFromActor(const AActor* Actor, bool bLookForComponent = false);
} // namespace UAbilitySystemGlobals
