/*
 * Registers the savable interface's class as abstract.
 */
#include "SaveGameInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(USaveGameInterface, "Persistency")
