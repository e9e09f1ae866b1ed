#include "Subsystem/OstraAudioMusicSubsystem.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraAudioMusicSubsystem, "OstraAudio", [](auto& C) { C.Abstract(); })

