#pragma once
// Process-wide events of cinematic dialogues, for listeners that do not know which dialogue will play.
#include "Core/ScriptDelegate.h"

// Raised each time a cinematic dialogue begins its graph, so that a forced fade of the game gives way. A script
// event: listeners add themselves by object and function name and remove themselves the same way.
extern TScriptMulticastDelegate<void()> OnForceFadeOut;
