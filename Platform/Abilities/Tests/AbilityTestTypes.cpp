/*
 * Registers the test helper classes with the object system, naming the properties of the two
 * attribute sets, and turns a modifier operation into text for the call log.
 */
#include "AbilityTestTypes.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAbilityTestAttributeSet, "AbilitiesTests", [](auto& C) {
    QS_PROPERTY(C, Health);
    QS_PROPERTY(C, MaxHealth);
    QS_PROPERTY(C, Damage);
    QS_PROPERTY(C, Blood);
    QS_PROPERTY(C, NotAnAttribute);
})
QS_IMPLEMENT_CLASS(UAbilityTestDerivedSet, "AbilitiesTests", [](auto& C) { QS_PROPERTY(C, Stamina); })
QS_IMPLEMENT_CLASS(UAbilityTestRecordingEffectComponent, "AbilitiesTests")
QS_IMPLEMENT_CLASS(AAbilityTestCharacter, "AbilitiesTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })

const char* UAbilityTestAttributeSet::EnumName(EGameplayModOp Op)
{
    static const FString Unknown = "Other";
    const UEnum* Enum = StaticEnum<EGameplayModOp>();
    // The result points into this string, so it lasts only until the next call on the same thread.
    static thread_local FString Name;
    Name = Enum ? Enum->GetNameStringByValue(int64(Op)) : Unknown;
    return Name.empty() ? Unknown.c_str() : Name.c_str();
}
