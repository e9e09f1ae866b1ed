/*
 * Registers the music subsystem as abstract, leaving instances to its subclasses.
 */
#include "Subsystem/OstraAudioMusicSubsystem.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraAudioMusicSubsystem, "OstraAudio")

