#pragma once
// The menus' wait for the New Game+ sanitation of old saves: fires OnSavesSanitized once the sanitation has
// finished (at once when one finished before), optionally starting it.
#include "Core/ScriptDelegate.h"
#include "Framework/BlueprintAsyncActionBase.h"
#include "Object/WeakObjectPtr.h"

QS_ENUM(ENewGamePlusSaveSanitationWaitType, uint8, WaitOnly = 0, UpdateAndWait = 1)

class UAsyncAction_WaitForNewGamePlusSaveSanitation : public UBlueprintAsyncActionBase
{
    QS_CLASS(UAsyncAction_WaitForNewGamePlusSaveSanitation, UBlueprintAsyncActionBase)
public:
    // Made in the transient package and kept by the context's game instance until it fires.
    static UAsyncAction_WaitForNewGamePlusSaveSanitation* WaitForNewGamePlusSaveSanitation(UObject* InWorldContextObject,
                                                                                          ENewGamePlusSaveSanitationWaitType WaitType);
    void Activate() override;
    void OnSavesSanitizedCallback();

    TScriptMulticastDelegate<void()> OnSavesSanitized;
    ENewGamePlusSaveSanitationWaitType WaitType = ENewGamePlusSaveSanitationWaitType::WaitOnly;
    TWeakObjectPtr<UObject> WorldContextObject;
};
