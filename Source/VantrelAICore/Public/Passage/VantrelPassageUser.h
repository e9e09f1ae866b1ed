#pragma once
// The side of an NPC's AI controller in a passage ("the pawn" is the controller's pawn): whether it takes part,
// whether it waits for those inside, whether its way leads through, and the passage's word when it must wait, may
// go on, or is let in. The controller keeps the passages it uses and the one it waits for, and drops them once the
// passage no longer accepts the pawn (IVantrelPassage::IsUsableBy). Implemented by the game's AI controller.
#include "Core/Box.h"
#include "Object/Object.h"

#include <vector>

class APawn;
class UBoxComponent;

class UVantrelPassageUser : public UInterface
{
    QS_CLASS(UVantrelPassageUser, UInterface)
};

class IVantrelPassageUser
{
    QS_INTERFACE(UVantrelPassageUser)
public:
    virtual ~IVantrelPassageUser() = default;
    // The pawn takes part in passages at all (alive, not the player's, an AI agent that allows it).
    virtual bool WantsToUsePassages() const = 0;
    // The same answer, asked again as a passage admits the pawn or keeps it inside (a pawn that stopped wanting in
    // between, dead or taken over by the player, is let go).
    bool CanUsePassage() const { return WantsToUsePassages(); }
    // True: the pawn waits while these users are inside (one party at a time); false: it goes through with them
    // (a formation, a fleeing NPC) or does not take part.
    virtual bool CanEnterPassage(const std::vector<APawn*>& Users) const = 0;
    // The pawn's way leads through the passage: its area (a box) and ClosedMeshBounds (the closed wing's box in the
    // area's frame) are the passage's geometry.
    virtual bool WillCrossPassage(UObject* Passage, const UBoxComponent* Area, const FBox& ClosedMeshBounds) const = 0;
    // The passage asks the pawn to wait, stopping it; false refuses (the pawn uses another passage now), true also
    // when it already waits for this one.
    virtual bool WaitForPassage(UObject* Passage) = 0;
    // The wait for the passage ends without passing (locked, the pawn left its approach): the last valid move goes on.
    virtual void OnPassageReleasedWithoutResume(UObject* Passage) = 0;
    // The wait ends with the pawn's turn: the move deferred while waiting goes on.
    virtual void OnPassageReleasedWithResume(UObject* Passage) = 0;
    // The passage let the pawn in (null is ignored).
    virtual void AddUsedPassage(UObject* Passage) = 0;
};
