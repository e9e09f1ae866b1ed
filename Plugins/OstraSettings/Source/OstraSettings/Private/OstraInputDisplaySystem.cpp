/*
 * Registers the abstract class UOstraInputDisplaySystem under the OstraSettings module name.
 */
#include "OstraInputDisplaySystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraInputDisplaySystem, "OstraSettings")
