#pragma once
// Finds or spawns the actor of one dialogue participant. The base answers neutrally: it selects no object, is
// valid, names no row, and prepares nothing (its preparation completes at once without an actor and keeps no
// handle); the game's selectors say more.
#include "Cinematic/CinematicSpawnInterface.h"
#include "Content/DataTable.h"

class UBaseActorSelector : public UObject, public ICinematicSpawnInterface
{
    QS_CLASS(UBaseActorSelector, UObject)
public:
    virtual UObject* GetSelectedObject() const { return nullptr; }
    virtual bool IsSelectorValid() const { return true; }
    virtual FDataTableRowHandle GetRowHandle() const { return FDataTableRowHandle(); }
    // The identifier of the actor stub the selector would spawn when its actor is not in the world; 0: none (the
    // base, until the staging issue's selectors name theirs).
    virtual uint32 GetStubIdToSpawn() const { return 0; }
};
