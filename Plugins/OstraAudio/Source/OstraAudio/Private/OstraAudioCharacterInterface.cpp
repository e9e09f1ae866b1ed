#include "OstraAudioCharacterInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraAudioCharacterInterface, "OstraAudio")
