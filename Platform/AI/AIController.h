#pragma once
// AAIController: the controller of a non-player pawn; it owns the pawn's behaviour-tree component.
#include "Framework/Controller.h"

class AAIController : public AController
{
    QS_CLASS(AAIController, AController)
};
