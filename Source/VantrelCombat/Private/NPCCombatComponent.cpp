#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNPCCombatComponent, "VantrelCombat", [](auto& C) {
    C.Abstract();
    QS_PROPERTY(C, CurrentAttitude);
})

