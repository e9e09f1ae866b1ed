#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNPCCombatComponent, "VantrelCombat", [](auto& C) {
    C.Abstract();
    C.Property("CurrentAttitude", &UNPCCombatComponent::CurrentAttitude);
})

