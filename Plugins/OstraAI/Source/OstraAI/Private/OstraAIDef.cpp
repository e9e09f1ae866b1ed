/*
 * Registers the AI definition's classes and structs with the property system, naming the members
 * it exposes, and looks up values of the AI config by property name. The lookup reads the default
 * object of the configured class, so its results are shared by everyone using that class and do
 * not belong to a single agent.
 */
#include "OstraAIDef.h"
#include "AI/Perception/AISenseConfig.h"

#include "Animation/AnimInstance.h"
#include "Character/OstraCharacterMovementProfile.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIConfig.h"
#include "OstraAIStubEquipmentProxy.h"
#include "OstraGenericTree.h"

QS_IMPLEMENT_CLASS(UOstraAIPerceptionProfile, "OstraAI", [](auto& C) { QS_PROPERTY(C, SensesConfig); })
QS_IMPLEMENT_CLASS(UOstraAIServiceTree, "OstraAI", [](auto& C) { QS_PROPERTY(C, Services); })
QS_IMPLEMENT_STRUCT(FOstraAICharacterState, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, MovementProfile);
    QS_PROPERTY(S, AnimLayer);
    QS_PROPERTY(S, AnimTags);
})
QS_IMPLEMENT_STRUCT(FOstraAITrait, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAITrait_Aggression, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, BaseAggression);
    QS_PROPERTY(S, bUsePositioningOrbits);
})
QS_IMPLEMENT_STRUCT(FOstraAITrait_TicketBoard, "OstraAI", [](auto& S) { QS_PROPERTY(S, TicketConfiguration); })
QS_IMPLEMENT_STRUCT(FOstraAITrait_TickerUser, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIEquipmentSlotAlias, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, SlotAlias);
    QS_PROPERTY(S, Slot);
})
QS_IMPLEMENT_STRUCT(FOstraAIEquipmentSlotMapping, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, InventorySlot);
    QS_PROPERTY(S, CharacterSlot);
    QS_PROPERTY(S, CharacterSocketNames);
})
QS_IMPLEMENT_CLASS(UOstraAIDef, "OstraAI", [](auto& C) {
    QS_PROPERTY(C, Tags);
    QS_PROPERTY(C, AIBoardClass);
    QS_PROPERTY(C, AIStubEquipmentProxyClass);
    QS_PROPERTY(C, PerceptionProfile);
    QS_PROPERTY(C, FactionTag);
    QS_PROPERTY(C, ServiceTree);
    QS_PROPERTY(C, LogicTreeGeneric);
    QS_PROPERTY(C, AssetTreeGeneric);
    QS_PROPERTY(C, CharacterStates);
    QS_PROPERTY(C, Config);
    QS_PROPERTY(C, Aggression);
    QS_PROPERTY(C, bUseTicketBoard);
    QS_PROPERTY(C, TicketBoard);
    QS_PROPERTY(C, bUseTicketUser);
    QS_PROPERTY(C, TicketUser);
    QS_PROPERTY(C, EquipmentSlotAliases);
    QS_PROPERTY(C, EquipmentSlotMapping);
})

const UOstraAIConfig* UOstraAIDef::GetAIConfig() const { return Config.GetDefaultObject(); }

bool UOstraAIDef::FindConfigBindingSource(FName PropertyName, const FProperty*& OutProperty, const void*& OutValue) const
{
    // The result may be null, and the short-circuit in the next statement covers that case and an
    // empty name before the class is searched.
    const UOstraAIConfig* AIConfig = GetAIConfig();
    const FProperty* Property = AIConfig && !PropertyName.IsNone() ? AIConfig->GetClass()->FindPropertyByName(PropertyName) : nullptr;
    if (!Property)
    {
        // Both outputs are left untouched on failure, so callers must check the result before
        // reading them.
        return false;
    }
    OutProperty = Property;
    // The address points at the value inside the config object; nothing is copied and the caller
    // does not own it. It carries no type, so it has to be read through the property returned
    // beside it.
    OutValue = Property->ContainerPtrToValuePtr(static_cast<const void*>(AIConfig));
    return true;
}
