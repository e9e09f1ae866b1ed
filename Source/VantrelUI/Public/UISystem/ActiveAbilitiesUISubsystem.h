#pragma once
// Which slot-assignment functions of the active-abilities and quick-slot panels the player may use now: every one
// until a quest locks it (the UI-lock quest nodes), enabled again only by an unlock. Lives with its world; nothing is
// saved. Game thread only.
#include "Core/ScriptDelegate.h"
#include "Framework/Subsystems.h"

#include <vector>

QS_ENUM(EActiveAbilitiesFunctionalityType, uint8, RadialSlotAssignmentActivation = 0, RadialSlotAssignmentCanceling = 1,
        RadialSlotAssignmentBinding = 2, RadialSlotAssignmentClearing = 3, QuickSlotAssignmentActivation = 4,
        QuickSlotAssignmentCanceling = 5, QuickSlotAssignmentBinding = 6)

class UActiveAbilitiesUISubsystem : public UWorldSubsystem
{
    QS_CLASS(UActiveAbilitiesUISubsystem, UWorldSubsystem)
public:
    // False while the function is locked.
    bool IsFunctionalityEnabled(EActiveAbilitiesFunctionalityType Functionality) const;
    // bEnabled true unlocks the function, false locks it (once, however often); OnFunctionalitiesChanged is raised
    // either way, changed or not.
    void SetFunctionalityEnabled(EActiveAbilitiesFunctionalityType Functionality, bool bEnabled);
    // The locked functions, in the order they were locked.
    const std::vector<EActiveAbilitiesFunctionalityType>& GetLockedFunctionalities() const { return LockedFunctionalities; }

    TScriptMulticastDelegate<void()> OnFunctionalitiesChanged;

private:
    std::vector<EActiveAbilitiesFunctionalityType> LockedFunctionalities;
};
