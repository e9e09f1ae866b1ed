#pragma once
// The settings line that clears the shader cache at the next start, after the player confirms it in the front end's
// yes/no dialog. Confirmed: "bClearShaderCache" of [OstraStartup] in the GameUserSettings file becomes true and is
// written; 0.15 s is added to the input module's pending input delay and, 0.15 s later on the context's world (at
// once when the context is gone), the game user settings' bShaderCacheClearConfirmed is set. Any other answer changes
// nothing. Without a front end the click is not handled.
#include "OstraSettingEntry.h"
#include "UISystem/Dialogs/DialogTypes.h"
#include "Framework/TimerManager.h"

#include <memory>

struct FClearShaderCacheCustomHandler : public FClickCustomHandler
{
    QS_DERIVED_STRUCT(FClearShaderCacheCustomHandler, FClickCustomHandler)
    FReply OnRowClicked(UObject* Context) override;
    // The dialog's answer, for the context that asked.
    static void HandleAnswer(EDialogResult Result, const TWeakObjectPtr<UObject>& Context, const std::shared_ptr<FTimerHandle>& Timer);

    FText PopupHeader;
    FText PopupContent;
    // Not reflected; shared with the pending answer, which may outlive this copy of the row.
    std::shared_ptr<FTimerHandle> TimerHandle = std::make_shared<FTimerHandle>();
};
