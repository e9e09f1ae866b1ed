#pragma once
// Console state of the main module that its code reads as plain module-level variables.
#include "Core/CoreTypes.h"

namespace QuillstoneCVars
{
// "ov.movement.navwalking": NPCs switch between walking and navigation-mesh walking only while true.
extern bool bNavWalking;
// "ov.anim.initialtickpose": above 0 forces one tick and pose evaluation before the first render.
extern int32 InitialTickPose;
// Set by the console command "DisableQuestMoviePlayback" until the game exits.
bool IsQuestMoviePlaybackDisabled();
} // namespace QuillstoneCVars
