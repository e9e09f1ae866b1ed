/*
 * Registers the global save object and flags its two honour mode counts and its popup flag as
 * SaveGame properties.
 */
#include "GlobalSaveGame.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UGlobalSaveGame, "Persistency", [](auto& C) {
    QS_PROPERTY(C, NumHonorModeSuccesses, EPropertyFlags::SaveGame);
    QS_PROPERTY(C, NumHonorModeFailures, EPropertyFlags::SaveGame);
    QS_PROPERTY(C, bHasSeenNewGamePlusPopup, EPropertyFlags::SaveGame);
})
