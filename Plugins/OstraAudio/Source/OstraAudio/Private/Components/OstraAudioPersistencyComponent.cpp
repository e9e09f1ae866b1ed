#include "Components/OstraAudioPersistencyComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraAudioPersistencyComponent, "OstraAudio")
