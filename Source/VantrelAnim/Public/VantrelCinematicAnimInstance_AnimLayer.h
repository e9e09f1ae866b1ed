#pragma once
// The game's anim layer for characters in a cinematic: the dialogue system's cinematic instance, linked on the
// body mesh, which the dialogue's tracks find when the main instance is not a cinematic one.
#include "Cinematic/CinematicAnimInstance.h"

class UVantrelCinematicAnimInstance_AnimLayer : public UCinematicAnimInstance
{
    QS_CLASS(UVantrelCinematicAnimInstance_AnimLayer, UCinematicAnimInstance)
};
