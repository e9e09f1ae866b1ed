#include "Framework/GameUserSettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UGameUserSettings, "Engine", [](auto& C) { C.Config("GameUserSettings"); })
