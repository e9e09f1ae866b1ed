/*
 * Registers UAudioNPCCombatComponent with the VantrelAudio module, listing no properties.
 */
#include "Character/AudioNPCCombatComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAudioNPCCombatComponent, "VantrelAudio")
