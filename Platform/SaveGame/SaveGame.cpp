/*
 * Registers USaveGame as abstract; creating and loading records refuse the class itself.
 */
#include "SaveGame/SaveGame.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(USaveGame, "Engine")
