/*
 * Binds one count listener per usable mapping and writes each count into the owner's property
 * through reflection. Initialize caches owner and component weakly and registers the listeners;
 * count changes, the initial values and ApplyCurrentTags all end in Write. Unregister undoes the
 * bindings and runs before a rebind, an assignment and destruction, because the listeners hold
 * this map's address.
 */
#include "Abilities/GameplayTagBlueprintPropertyMap.h"
#include "Abilities/AbilitiesLog.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FGameplayTagBlueprintPropertyMapping, "GameplayAbilities", [](auto& S) {
    QS_PROPERTY(S, TagToMap);
    QS_PROPERTY(S, PropertyName);
})
QS_IMPLEMENT_STRUCT(FGameplayTagBlueprintPropertyMap, "GameplayAbilities", [](auto& S) { QS_PROPERTY(S, PropertyMappings); })

FGameplayTagBlueprintPropertyMap& FGameplayTagBlueprintPropertyMap::operator=(const FGameplayTagBlueprintPropertyMap& Other)
{
    if (this != &Other)
    {
        // Must come before the copy: the handles and tags needed to unbind are in the mappings
        // about to be replaced.
        Unregister();
        // Handles copied from the other map stay inert, since CachedComponent is now empty, and
        // the next Initialize clears them.
        PropertyMappings = Other.PropertyMappings;
    }
    return *this;
}

void FGameplayTagBlueprintPropertyMap::Initialize(UObject* Owner, UAbilitySystemComponent* AbilitySystemComponent)
{
    // Comes before the argument check, so a call with a null argument still leaves the map
    // unbound.
    Unregister();
    if (!Owner || !AbilitySystemComponent)
    {
        QS_LOG(LogAbilitySystem, Warning, "FGameplayTagBlueprintPropertyMap::Initialize: no %s", Owner ? "ability system" : "owner");
        return;
    }
    CachedOwner = Owner;
    CachedComponent = AbilitySystemComponent;
    for (FGameplayTagBlueprintPropertyMapping& Mapping : PropertyMappings)
    {
        const FProperty* Property = Owner->GetClass()->FindPropertyByName(Mapping.PropertyName);
        const FString Type = Property ? Property->GetType().GetTypeName() : FString();
        if (!Mapping.TagToMap.IsValid() || (Type != "bool" && Type != "int32" && Type != "float"))
        {
            QS_LOG(LogAbilitySystem, Warning, "FGameplayTagBlueprintPropertyMap::Initialize: %s has no bool, int32 or float property %s for %s", Owner->GetName().c_str(),
                   Mapping.PropertyName.ToString().c_str(), Mapping.TagToMap.ToString().c_str());
            // A skipped mapping keeps the handle that Unregister cleared, which is how
            // ApplyCurrentTags knows to pass over it.
            continue;
        }
        // The listener takes its own copy, so it does not depend on where the element lies in
        // PropertyMappings.
        const FGameplayTagBlueprintPropertyMapping Copy = Mapping;
        Mapping.DelegateHandle = AbilitySystemComponent->RegisterGameplayTagEvent(Mapping.TagToMap, EGameplayTagEventType::AnyCountChange)
                                     .AddWeakLambda(Owner, [this, Copy](FGameplayTag, int32 Count) { Write(Copy, Count); });
        // The property gets the present count now instead of waiting for the next change.
        Write(Mapping, AbilitySystemComponent->GetTagCount(Mapping.TagToMap));
    }
}

void FGameplayTagBlueprintPropertyMap::ApplyCurrentTags()
{
    const UAbilitySystemComponent* Component = CachedComponent.Get();
    for (const FGameplayTagBlueprintPropertyMapping& Mapping : PropertyMappings)
    {
        if (Component && Mapping.DelegateHandle.IsValid())
        {
            Write(Mapping, Component->GetTagCount(Mapping.TagToMap));
        }
    }
}

void FGameplayTagBlueprintPropertyMap::Write(const FGameplayTagBlueprintPropertyMapping& Mapping, int32 Count) const
{
    UObject* Owner = CachedOwner.Get();
    const FProperty* Property = Owner ? Owner->GetClass()->FindPropertyByName(Mapping.PropertyName) : nullptr;
    if (!Property)
    {
        return;
    }
    const FString Type = Property->GetType().GetTypeName();
    // A count of 2 is written as true, 2 or 2.0, depending on the property's type.
    if (Type == "bool")
    {
        *Property->ValuePtr<bool>(Owner) = Count > 0;
    }
    else if (Type == "int32")
    {
        *Property->ValuePtr<int32>(Owner) = Count;
    }
    else if (Type == "float")
    {
        *Property->ValuePtr<float>(Owner) = float(Count);
    }
}

void FGameplayTagBlueprintPropertyMap::Unregister()
{
    UAbilitySystemComponent* Component = CachedComponent.Get();
    for (FGameplayTagBlueprintPropertyMapping& Mapping : PropertyMappings)
    {
        if (Component && Mapping.DelegateHandle.IsValid())
        {
            Component->UnregisterGameplayTagEvent(Mapping.DelegateHandle, Mapping.TagToMap, EGameplayTagEventType::AnyCountChange);
        }
        // Cleared even when the component is gone, so an old handle never passes for a binding to
        // the next one.
        Mapping.DelegateHandle = FDelegateHandle();
    }
    CachedComponent.Reset();
    CachedOwner.Reset();
}
