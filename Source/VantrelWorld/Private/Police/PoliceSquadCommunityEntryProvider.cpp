/*
 * Registers the squad's community entry provider class with the reflection system.
 */
#include "Police/PoliceSquadCommunityEntryProvider.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPoliceSquadCommunityEntryProvider, "VantrelWorld")
