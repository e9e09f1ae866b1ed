/*
 * Registers the abstract class side of one interface, nothing more.
 */
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UNewGamePlusSystemInterface, "VantrelSystem")
