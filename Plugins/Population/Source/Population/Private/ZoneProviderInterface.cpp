/*
 * Registers UZoneProviderInterface as an abstract class under the name "Population".
 */
#include "ZoneProviderInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UZoneProviderInterface, "Population")
