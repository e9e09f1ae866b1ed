#pragma once
// One entry of the save and load window's list: a save, or the new-save entry at its head.
#include "SaveSystemTypes.h"
#include "Core/Delegate.h"
#include "Object/Object.h"

class USaveUIObject : public UObject
{
    QS_CLASS(USaveUIObject, UObject)
public:
    // The entry that creates a new save, not a save.
    bool bIsNewSaveButton = false;
    // The save's record, copied again on every rebuild of the list.
    FUISaveInfo SaveInfo;
    // The save system reported that this save changed (its screenshot or metadata).
    TMulticastDelegate<void()> OnSaveUpdated;
};
