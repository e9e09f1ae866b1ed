/*
 * Tracks which ability functionalities are switched off. Only the locked ones are stored, so an
 * empty list means everything is enabled.
 */
#include "UISystem/ActiveAbilitiesUISubsystem.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UActiveAbilitiesUISubsystem, "VantrelUI")

bool UActiveAbilitiesUISubsystem::IsFunctionalityEnabled(EActiveAbilitiesFunctionalityType Functionality) const
{
    return std::find(LockedFunctionalities.begin(), LockedFunctionalities.end(), Functionality) == LockedFunctionalities.end();
}

void UActiveAbilitiesUISubsystem::SetFunctionalityEnabled(EActiveAbilitiesFunctionalityType Functionality, bool bEnabled)
{
    if (bEnabled)
    {
        std::erase(LockedFunctionalities, Functionality);
    }
    else if (IsFunctionalityEnabled(Functionality))
    {
        // The check above keeps entries unique, so disabling twice stores one lock.
        LockedFunctionalities.push_back(Functionality);
    }
    // Listeners are notified even when the call changed nothing.
    OnFunctionalitiesChanged.Broadcast();
}
