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
};
