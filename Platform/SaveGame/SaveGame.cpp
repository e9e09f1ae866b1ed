#include "SaveGame/SaveGame.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(USaveGame, "Engine", [](auto& C) { C.Abstract(); })
