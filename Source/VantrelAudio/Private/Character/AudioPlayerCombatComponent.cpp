/*
 * Registers UAudioPlayerCombatComponent with the VantrelAudio module, listing no properties.
 */
#include "Character/AudioPlayerCombatComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAudioPlayerCombatComponent, "VantrelAudio")
