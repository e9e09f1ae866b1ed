#include "Components/CombatComponentBase.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCombatComponentBase, "VantrelCombat")
QS_IMPLEMENT_CLASS(UPlayerCombatComponent, "VantrelCombat")

FVector UCombatComponentBase::GetFacingDirection() const { QSFatalError("Pure virtual not implemented (UCombatComponentBase::GetFacingDirection)"); }

bool UCombatComponentBase::IsNewAIEnabled() const
{
    if (!bNewAIEnabledKnown)
    {
        bNewAIEnabled = UOstraAISubsystem::BP_IsNewAIEnabledForPawn(Cast<APawn>(GetOwner()));
        bNewAIEnabledKnown = true;
    }
    return bNewAIEnabled;
}

void UCombatComponentBase::SetHealthPercent(float) { QSFatalError("Pure virtual not implemented (UCombatComponentBase::SetHealthPercent)"); }
void UCombatComponentBase::Kill() { QSFatalError("Pure virtual not implemented (UCombatComponentBase::Kill)"); }
