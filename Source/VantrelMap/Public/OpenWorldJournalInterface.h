#pragma once
// The open-world journal: the discovered content of the world, each registered map actor under an id kept for its
// object path. Declared with the lookup that world objects use; until the journal exists no game instance has one,
// so callers take their answer for a missing journal. Game thread only.
#include "Core/Guid.h"
#include "Core/CoreTypes.h"
#include "Framework/Subsystems.h"

class UOpenWorldJournalInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UOpenWorldJournalInterface, UGameInstanceSubsystem)
public:
    // The id registered for the object path (compared without case); the zero id when none is.
    virtual FGuid GetIdForObjectPath(const FString& ObjectPath) const = 0;
};
