#pragma once
// Takes doors out of play for a dialogue: each loaded door of the list is closed at once and disabled from the start
// (once the level around the scene is loaded) to the end, then given back the state it had. A door unloaded
// meanwhile gets that state through its saved record, so that it comes back with it.
#include "Cinematic/StartupTasks/OptionalDialogueStartupTaskBase.h"
#include "Doors/DoorTypes.h"
#include "Object/SoftObjectPtr.h"

#include <map>
#include <vector>

class ADoor;

class UDisableDoorGameplayLogicStartupTask : public UOptionalDialogueStartupTaskBase
{
    QS_CLASS(UDisableDoorGameplayLogicStartupTask, UOptionalDialogueStartupTaskBase)
public:
    UDisableDoorGameplayLogicStartupTask();
    std::vector<TSoftObjectPtr<ADoor>> DoorsToDisable;

    void StartTask(FOnStartupTaskFinished OnFinished) override;
    void OnDialogueEnded() override;

    // The disabled doors' states before the dialogue, by persistent id; emptied at the end.
    std::map<int32, EDoorState> SavedDoorStates;
};
