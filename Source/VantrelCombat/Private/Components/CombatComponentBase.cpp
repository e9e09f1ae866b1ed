#include "Components/CombatComponentBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCombatComponentBase, "VantrelCombat")
QS_IMPLEMENT_CLASS(UPlayerCombatComponent, "VantrelCombat")

FVector UCombatComponentBase::GetFacingDirection() const { QSFatalError("Pure virtual not implemented (UCombatComponentBase::GetFacingDirection)"); }
