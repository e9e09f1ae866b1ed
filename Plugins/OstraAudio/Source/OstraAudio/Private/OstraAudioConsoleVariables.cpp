/*
 * Defines the console variable for cinematic sync debugging, off by default.
 */
#include "OstraAudioConsoleVariables.h"

TAutoConsoleVariable<int32> CVarOstraAudioCinematicSyncDebug("OstraAudio.CinematicSyncDebug", 0, "0=Off, 1=On");
