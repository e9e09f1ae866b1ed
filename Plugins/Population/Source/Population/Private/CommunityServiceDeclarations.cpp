#include "CommunityRespawnServiceInterface.h"
#include "CommunitySystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCommunityRespawnServiceInterface, "Population", [](auto& C) { C.Abstract(); })

void UCommunitySystemInterface::SetInitialHour(uint8) { QSFatalError("Pure virtual not implemented (UCommunitySystemInterface::SetInitialHour)"); }
void UCommunitySystemInterface::SetCurrentHour(uint8, bool) { QSFatalError("Pure virtual not implemented (UCommunitySystemInterface::SetCurrentHour)"); }
void UCommunitySystemInterface::NotifyDayPhaseChanged(bool)
{
    QSFatalError("Pure virtual not implemented (UCommunitySystemInterface::NotifyDayPhaseChanged)");
}

void UCommunityRespawnServiceInterface::AddElapsedHours(int64, bool, bool)
{
    QSFatalError("Pure virtual not implemented (UCommunityRespawnServiceInterface::AddElapsedHours)");
}
