/*
 * Registers UAudioSystemInterface as an abstract class of the VantrelAudio module.
 */
#include "AudioSystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UAudioSystemInterface, "VantrelAudio")
