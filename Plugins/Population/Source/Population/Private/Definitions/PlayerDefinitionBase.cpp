/*
 * Registers the player definition class with the Population module; no behaviour is added.
 */
#include "Definitions/PlayerDefinitionBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPlayerDefinitionBase, "Population")
