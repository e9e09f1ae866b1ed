#include "PresentationDoubles.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestInputDisplay, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestAudioSystem, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestCinematics, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestAchievements, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestDialogueHub, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
