#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNPCCombatComponent, "VantrelCombat", [](auto& C) {
    C.Abstract();
    QS_PROPERTY(C, CurrentAttitude);
})

void UNPCCombatComponent::SetForcedFistfightMode(bool) { QSFatalError("Pure virtual not implemented (UNPCCombatComponent::SetForcedFistfightMode)"); }
