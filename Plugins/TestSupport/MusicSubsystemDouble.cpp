/*
 * Registers the recording music double with the class system, flagged as a test double.
 */
#include "MusicSubsystemDouble.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestMusicSubsystem, "QSPluginTestDoubles", [](auto& C) { C.TestDouble(); })
