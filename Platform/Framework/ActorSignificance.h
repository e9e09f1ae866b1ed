#pragma once
// Each actor's significance for the frame (higher is more significant), shared by every caller that asks during it:
// the animation budget's meshes, tick rates, animation. The process's one significance function (the game binds it)
// runs at most once per actor and frame of the actor's world, on the frame's first ask, and that answer holds for
// the rest of the frame. Game thread only.
#include "Core/Delegate.h"

class AActor;

struct FActorSignificance
{
    // The function; unbound, every actor's significance is 0.
    static TDelegate<float(const AActor*)>& OnCalculate();
    // The actor's significance this frame. An actor without a world (or none) is asked anew each time.
    static float Get(const AActor* Actor);
    // How often the function has run in this process (tests read it around frames).
    static uint64 GetNumCalculations();
};
