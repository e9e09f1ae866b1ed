#pragma once
// The side of an NPC's AI controller in a passage: whether it may use and enter the passage, whether it waits for
// those inside, and the passage's word when it must wait, may go, or left. Implemented by the game's AI controller.
#include "Core/Box.h"
#include "Object/Object.h"

#include <vector>

class APawn;
class UBoxComponent;
class UObject;

class UVantrelPassageUser : public UInterface
{
    QS_CLASS(UVantrelPassageUser, UInterface)
};

class IVantrelPassageUser
{
    QS_INTERFACE(UVantrelPassageUser)
public:
    virtual ~IVantrelPassageUser() = default;
    // The pawn takes part in passages at all (its state, its task).
    virtual bool CanUsePassage() const = 0;
    // The pawn may go through now.
    virtual bool CanEnterPassage() const = 0;
    // The pawn must wait while these pawns are inside.
    virtual bool MustWaitForOccupants(const std::vector<APawn*>& Occupants) const = 0;
    // The pawn's path leads through the area (the closed wing's box in the passage's frame, ClosedMeshBounds).
    virtual bool IsPathThroughPassage(const UBoxComponent* Area, const FBox& ClosedMeshBounds) const = 0;
    // The passage asks the pawn to wait; false refuses (it does not join the queue).
    virtual bool StartWaitingAtPassage(UObject* Passage) = 0;
    // The wait ends without passing (locked, left the approach); the wait ends with the pawn's turn.
    virtual void CancelWaitingAtPassage(UObject* Passage) = 0;
    virtual void EndWaitingAtPassage(UObject* Passage) = 0;
    // The pawn was admitted; the pawn is no longer inside.
    virtual void OnEnteredPassage(UObject* Passage) = 0;
    virtual void OnLeftPassage(UObject* Passage) = 0;
};
