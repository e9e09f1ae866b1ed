#pragma once
// The stage a cinematic dialogue is played on, with the slots its participants stand in. Only its place in the
// world is used until the staging exists.
#include "Framework/Actor.h"

class ADialogueMovieSet : public AActor
{
    QS_CLASS(ADialogueMovieSet, AActor)
};
