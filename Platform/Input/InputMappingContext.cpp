#include "Input/InputMappingContext.h"
#include "Input/InputAction.h"
#include "Input/InputModifiers.h"
#include "Input/InputTriggers.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FEnhancedActionKeyMapping, "EnhancedInput", [](auto& S) {
    S.Property("Action", &FEnhancedActionKeyMapping::Action);
    S.Property("Key", &FEnhancedActionKeyMapping::Key);
    S.Property("Triggers", &FEnhancedActionKeyMapping::Triggers, EPropertyFlags::Instanced);
    S.Property("Modifiers", &FEnhancedActionKeyMapping::Modifiers, EPropertyFlags::Instanced);
})

QS_IMPLEMENT_CLASS(UInputMappingContext, "EnhancedInput", [](auto& C) { C.Property("Mappings", &UInputMappingContext::Mappings); })

FEnhancedActionKeyMapping& UInputMappingContext::MapKey(const UInputAction* Action, FKey Key)
{
    FEnhancedActionKeyMapping& Mapping = Mappings.emplace_back();
    Mapping.Action = Action;
    Mapping.Key = Key;
    return Mapping;
}
