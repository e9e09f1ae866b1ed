/*
 * Registers UOVAudioComponent as a class of the OstraAudio module.
 */
#include "Components/OVAudioComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOVAudioComponent, "OstraAudio")
