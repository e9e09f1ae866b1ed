/*
 * Registers UAudioCharacterEnvironmentComponent with the VantrelAudio module, listing no
 * properties.
 */
#include "Character/AudioCharacterEnvironmentComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAudioCharacterEnvironmentComponent, "VantrelAudio")
