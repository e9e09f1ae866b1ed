/*
 * Registers UAudioCharacterFoleyComponent with the VantrelAudio module, listing no properties.
 */
#include "Character/AudioCharacterFoleyComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAudioCharacterFoleyComponent, "VantrelAudio")
