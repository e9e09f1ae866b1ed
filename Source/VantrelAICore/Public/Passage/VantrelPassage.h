#pragma once
// Something NPCs pass one party at a time (a door), as the NPCs' AI controllers see it: whether it still accepts a
// pawn, and letting a pawn go. The passage calls the controller's side (VantrelPassageUser.h) as pawns approach it.
#include "Object/Object.h"

class APawn;

class UVantrelPassage : public UInterface
{
    QS_CLASS(UVantrelPassage, UInterface)
};

class IVantrelPassage
{
    QS_INTERFACE(UVantrelPassage)
public:
    virtual ~IVantrelPassage() = default;
    // True while the passage still accepts the pawn: it may keep using it or keep waiting for it.
    virtual bool IsUsableBy(const APawn* Pawn) const = 0;
    // The pawn leaves the passage, which forgets it (and serves those waiting when it emptied).
    virtual void ReleaseUser(APawn* Pawn) = 0;
};
