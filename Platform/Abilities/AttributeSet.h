#pragma once
// Attributes: the numbers an ability system keeps for its actor (health, stamina, damage multipliers), grouped in
// attribute sets. Each attribute is a registered FGameplayAttributeData member of a set class; FGameplayAttribute
// names one by (set class, property). Every change of a value goes through the owning UAbilitySystemComponent,
// which calls the set's callbacks. Game thread only.
#include "Object/Property.h"
#include "Object/WeakObjectPtr.h"

#include <functional>

class AActor;
class UAbilitySystemComponent;
class UAttributeSet;
struct FGameplayEffectModCallbackData;

// One attribute's value: the base (what executions and base writes change) and the current value (the base with
// the active effects' modifiers aggregated). Code writes both through the component; the setters only store.
struct FGameplayAttributeData
{
    QS_STRUCT(FGameplayAttributeData)

    FGameplayAttributeData() = default;
    FGameplayAttributeData(float DefaultValue) : BaseValue(DefaultValue), CurrentValue(DefaultValue) {}
    virtual ~FGameplayAttributeData() = default;
    FGameplayAttributeData(const FGameplayAttributeData&) = default;
    FGameplayAttributeData& operator=(const FGameplayAttributeData&) = default;

    float GetCurrentValue() const { return CurrentValue; }
    virtual void SetCurrentValue(float NewValue) { CurrentValue = NewValue; }
    float GetBaseValue() const { return BaseValue; }
    virtual void SetBaseValue(float NewValue) { BaseValue = NewValue; }

    // Public for registration and content ("Health": {"BaseValue": 100, "CurrentValue": 100}).
    float BaseValue = 0.0f;
    float CurrentValue = 0.0f;
};

// Names one attribute: a set class and one of its registered FGameplayAttributeData properties. Content writes it
// as "CharacterBaseAttributeSet.Health" (the set's class name, a dot, the property's exact name).
struct FGameplayAttribute
{
    FGameplayAttribute() = default;
    // The property must be an FGameplayAttributeData registered on the set class or one of its parents; anything
    // else gives the invalid attribute.
    FGameplayAttribute(const FProperty* InProperty, const UClass* SetClass);

    // The attribute of the set class (or of a parent set that registered it) under the exact property name;
    // invalid when there is none.
    static FGameplayAttribute Find(const UClass* SetClass, std::string_view PropertyName);
    // "SetName.Property"; invalid when either part names nothing.
    static FGameplayAttribute FromString(std::string_view Text);

    bool IsValid() const { return Property != nullptr; }
    // The property's name ("Health"); empty for the invalid attribute.
    FString GetName() const { return Property ? Property->GetName() : FString(); }
    // "CharacterBaseAttributeSet.Health"; empty for the invalid attribute.
    FString ToString() const;
    const FProperty* GetUProperty() const { return Property; }
    // The class that registered the property.
    const UClass* GetAttributeSetClass() const { return AttributeOwner; }
    // The set is of the attribute's set class.
    bool IsSetOfAttribute(const UAttributeSet& Set) const;
    // The value inside the set; null when the set is not of the attribute's class.
    FGameplayAttributeData* GetGameplayAttributeData(UAttributeSet& Set) const;
    const FGameplayAttributeData* GetGameplayAttributeData(const UAttributeSet& Set) const;

    bool operator==(const FGameplayAttribute& Other) const { return Property == Other.Property; }
    bool operator!=(const FGameplayAttribute& Other) const { return Property != Other.Property; }

private:
    const FProperty* Property = nullptr;
    const UClass* AttributeOwner = nullptr;
};

template <>
struct std::hash<FGameplayAttribute>
{
    size_t operator()(const FGameplayAttribute& A) const noexcept { return std::hash<const void*>()(A.GetUProperty()); }
};

template <>
struct TPropertyTypeTraits<FGameplayAttribute>
{
    static FString TypeName() { return "FGameplayAttribute"; }
    static bool ImportText(std::string_view Text, FGameplayAttribute& Value, FPropertyImportContext& Context);
    static void ExportText(FString& Out, const FGameplayAttribute& Value) { Out += Value.ToString(); }
};

// A group of attributes, a sub-object of the actor whose ability system owns it. The callbacks are the set's say in
// every change, called by the component in this order: PreGameplayEffectExecute, the base change
// (PreAttributeBaseChange, then PreAttributeChange and PostAttributeChange of the recomputed current value), then
// PostGameplayEffectExecute.
class UAttributeSet : public UObject
{
    QS_CLASS(UAttributeSet, UObject)
public:
    // The actor the set belongs to (its nearest actor outer), or null.
    AActor* GetOwningActor() const;
    // The ability system of the owning actor, or null.
    UAbilitySystemComponent* GetOwningAbilitySystemComponent() const;

    // Before a modifier of an executed effect changes a base value; false vetoes that modifier. Data's evaluated
    // modifier may be rewritten: the rewrite is what executes.
    virtual bool PreGameplayEffectExecute(FGameplayEffectModCallbackData& Data) { return true; }
    // After the executed modifier changed the base value.
    virtual void PostGameplayEffectExecute(const FGameplayEffectModCallbackData& Data) {}
    // Before a current value changes; may clamp NewValue.
    virtual void PreAttributeChange(const FGameplayAttribute& Attribute, float& NewValue) {}
    // After a current value changed.
    virtual void PostAttributeChange(const FGameplayAttribute& Attribute, float OldValue, float NewValue) {}
    // Before a base value changes; may clamp NewValue.
    virtual void PreAttributeBaseChange(const FGameplayAttribute& Attribute, float& NewValue) const {}

private:
    friend class UAbilitySystemComponent;
    // The component whose list holds the set (a set is listed by one component at a time).
    TWeakObjectPtr<UAbilitySystemComponent> ListedBy;
};

// The accessors of one attribute of a set, as a set class declares them:
//   GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UMySet, Health) gives static GetHealthAttribute() (the property is found once,
//   on first use, and a missing one stops the process: the code names an attribute that was never registered);
//   GAMEPLAYATTRIBUTE_VALUE_GETTER(Health) gives GetHealth() (the current value); _SETTER gives SetHealth(v) (the base
//   through the owning component); _INITTER gives InitHealth(v) (base and current, without callbacks).
#define GAMEPLAYATTRIBUTE_PROPERTY_GETTER(ClassName, PropertyName)                                                     \
    static FGameplayAttribute Get##PropertyName##Attribute()                                                           \
    {                                                                                                                  \
        static const FProperty* const Property = QSPrivate::FindAttributePropertyChecked(ClassName::StaticClass(), #PropertyName); \
        return FGameplayAttribute(Property, ClassName::StaticClass());                                                 \
    }
#define GAMEPLAYATTRIBUTE_VALUE_GETTER(PropertyName)                                                                   \
    float Get##PropertyName() const { return PropertyName.GetCurrentValue(); }
#define GAMEPLAYATTRIBUTE_VALUE_SETTER(PropertyName)                                                                   \
    void Set##PropertyName(float NewValue) { QSPrivate::SetAttributeBase(*this, Get##PropertyName##Attribute(), NewValue); }
#define GAMEPLAYATTRIBUTE_VALUE_INITTER(PropertyName)                                                                  \
    void Init##PropertyName(float NewValue)                                                                            \
    {                                                                                                                  \
        PropertyName.SetBaseValue(NewValue);                                                                           \
        PropertyName.SetCurrentValue(NewValue);                                                                        \
    }

namespace QSPrivate
{
const FProperty* FindAttributePropertyChecked(const UClass* SetClass, const char* PropertyName);
// Through the owning component; without one the set's value is written directly.
void SetAttributeBase(UAttributeSet& Set, const FGameplayAttribute& Attribute, float NewValue);
} // namespace QSPrivate
