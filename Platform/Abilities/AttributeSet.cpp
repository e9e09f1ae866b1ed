/*
 * Turns attribute names into registered properties and back, finds an attribute's value inside a
 * set, and backs the accessor macros. Content text goes through ImportText to FromString to Find,
 * while the macros come in through FindAttributePropertyChecked. Both paths end in the
 * constructor, which decides what counts as an attribute. Lookups climb from the given class
 * through its parents and stop at the first class that is not an attribute set. Base writes go to
 * the owning component when the set has one.
 */
#include "Abilities/AttributeSet.h"
#include "Abilities/AbilitiesLog.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FGameplayAttributeData, "GameplayAbilities", [](auto& S) {
    QS_PROPERTY(S, BaseValue);
    QS_PROPERTY(S, CurrentValue);
})
QS_IMPLEMENT_CLASS(UAttributeSet, "GameplayAbilities")

FGameplayAttribute::FGameplayAttribute(const FProperty* InProperty, const UClass* SetClass)
{
    // Property and AttributeOwner are set together or not at all, so testing Property alone in
    // IsValid also vouches for the owner.
    if (!InProperty || InProperty->GetType().GetStruct() != FGameplayAttributeData::StaticStruct())
    {
        return;
    }
    for (const UClass* Class = SetClass; Class && Class->IsChildOf(UAttributeSet::StaticClass()); Class = Class->GetSuperClass())
    {
        for (const auto& Own : Class->GetOwnProperties())
        {
            if (Own.get() == InProperty)
            {
                Property = InProperty;
                // Keeps the class that registered the property, not SetClass. If set B derives
                // from A and A registered Health, asking with B stores A, so ToString gives
                // "A.Health" and sets of both classes hold the attribute.
                AttributeOwner = Class;
                return;
            }
        }
    }
}

FGameplayAttribute FGameplayAttribute::Find(const UClass* SetClass, std::string_view PropertyName)
{
    for (const UClass* Class = SetClass; Class && Class->IsChildOf(UAttributeSet::StaticClass()); Class = Class->GetSuperClass())
    {
        for (const auto& Own : Class->GetOwnProperties())
        {
            // Exact: attributes are code names, and "health" is not "Health".
            if (Own->GetName() == PropertyName)
            {
                // The search ends at the first name match, and the constructor still checks the
                // type: a matching property of another type gives the invalid attribute.
                return FGameplayAttribute(Own.get(), Class);
            }
        }
    }
    return FGameplayAttribute();
}

FGameplayAttribute FGameplayAttribute::FromString(std::string_view Text)
{
    // Splits at the last dot, so everything before it is the class name:
    // "CharacterBaseAttributeSet.Health" gives that class and "Health".
    const size_t Dot = Text.rfind('.');
    if (Dot == std::string_view::npos)
    {
        return FGameplayAttribute();
    }
    const UClass* SetClass = UClass::FindClass(Text.substr(0, Dot));
    return SetClass ? Find(SetClass, Text.substr(Dot + 1)) : FGameplayAttribute();
}

FString FGameplayAttribute::ToString() const { return IsValid() ? AttributeOwner->GetName() + "." + Property->GetName() : FString(); }

bool FGameplayAttribute::IsSetOfAttribute(const UAttributeSet& Set) const { return IsValid() && Set.GetClass()->IsChildOf(AttributeOwner); }

FGameplayAttributeData* FGameplayAttribute::GetGameplayAttributeData(UAttributeSet& Set) const
{
    return IsSetOfAttribute(Set) ? Property->ValuePtr<FGameplayAttributeData>(&Set) : nullptr;
}

const FGameplayAttributeData* FGameplayAttribute::GetGameplayAttributeData(const UAttributeSet& Set) const
{
    return IsSetOfAttribute(Set) ? static_cast<const FGameplayAttributeData*>(Property->ContainerPtrToValuePtr(&Set)) : nullptr;
}

bool TPropertyTypeTraits<FGameplayAttribute>::ImportText(std::string_view Text, FGameplayAttribute& Value, FPropertyImportContext& Context)
{
    const FString Unquoted = QSPropertyText::Unquote(Text);
    // Empty text and "None" are accepted as a deliberately unset attribute, not as an error.
    if (Unquoted.empty() || Unquoted == "None")
    {
        Value = FGameplayAttribute();
        return true;
    }
    // Value is overwritten before the check, so a failed import leaves the invalid attribute, not
    // the earlier one.
    Value = FGameplayAttribute::FromString(Unquoted);
    if (!Value.IsValid())
    {
        Context.Error = "not an attribute (SetName.Property): " + Unquoted;
        return false;
    }
    return true;
}

AActor* UAttributeSet::GetOwningActor() const { return GetTypedOuter<AActor>(); }

UAbilitySystemComponent* UAttributeSet::GetOwningAbilitySystemComponent() const
{
    return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetOwningActor(), true);
}

const FProperty* QSPrivate::FindAttributePropertyChecked(const UClass* SetClass, const char* PropertyName)
{
    const FGameplayAttribute Attribute = FGameplayAttribute::Find(SetClass, PropertyName);
    if (!Attribute.IsValid())
    {
        QSFatalError(QS::Printf("%s has no registered attribute %s", SetClass ? SetClass->GetName().c_str() : "None", PropertyName));
    }
    return Attribute.GetUProperty();
}

void QSPrivate::SetAttributeBase(UAttributeSet& Set, const FGameplayAttribute& Attribute, float NewValue)
{
    // The component path lets the set's callbacks clamp and react. The direct path stores the base
    // alone, and writes nothing if the set is not of the attribute's class.
    if (UAbilitySystemComponent* Component = Set.GetOwningAbilitySystemComponent())
    {
        Component->SetNumericAttributeBase(Attribute, NewValue);
    }
    else if (FGameplayAttributeData* Data = Attribute.GetGameplayAttributeData(Set))
    {
        Data->SetBaseValue(NewValue);
    }
}
