#include "GlobalSaveGame.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UGlobalSaveGame, "Persistency", [](auto& C) {
    C.Property("NumHonorModeSuccesses", &UGlobalSaveGame::NumHonorModeSuccesses, EPropertyFlags::SaveGame);
    C.Property("NumHonorModeFailures", &UGlobalSaveGame::NumHonorModeFailures, EPropertyFlags::SaveGame);
    C.Property("bHasSeenNewGamePlusPopup", &UGlobalSaveGame::bHasSeenNewGamePlusPopup, EPropertyFlags::SaveGame);
})
