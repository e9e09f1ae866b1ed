#pragma once
// Every native gameplay tag of the game, for modules that read many groups; include a group's header
// when one is enough.
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelVoiceSetTags.h"
#include "VantrelWorldTags.h"
