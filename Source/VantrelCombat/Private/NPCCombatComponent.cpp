#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UNPCCombatComponent, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, CurrentAttitude);
})

