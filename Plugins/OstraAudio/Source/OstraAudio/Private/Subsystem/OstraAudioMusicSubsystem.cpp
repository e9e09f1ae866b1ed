#include "Subsystem/OstraAudioMusicSubsystem.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraAudioMusicSubsystem, "OstraAudio", [](auto& C) { C.Abstract(); })

void UOstraAudioMusicSubsystem::PerformMusicJump(double) { QSFatalError("Pure virtual not implemented (UOstraAudioMusicSubsystem::PerformMusicJump)"); }
void UOstraAudioMusicSubsystem::PauseMusic() { QSFatalError("Pure virtual not implemented (UOstraAudioMusicSubsystem::PauseMusic)"); }
void UOstraAudioMusicSubsystem::ResumeMusic() { QSFatalError("Pure virtual not implemented (UOstraAudioMusicSubsystem::ResumeMusic)"); }
