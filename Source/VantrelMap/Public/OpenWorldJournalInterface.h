#pragma once
// The open-world journal: the discovered content of the world, each registered map actor under an id kept for its
// object path. Declared with the lookup that world objects use; until the journal exists no game instance has one,
// so callers take their answer for a missing journal. Game thread only.
#include "Core/Guid.h"
#include "Core/CoreTypes.h"
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/Subsystems.h"
#include "MappinTypes.h"
#include "Tags/GameplayTagContainer.h"

class UOpenWorldJournalInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UOpenWorldJournalInterface, UGameInstanceSubsystem)
public:
    // The id registered for the object path (compared without case); the zero id when none is.
    virtual FGuid GetIdForObjectPath(const FString& ObjectPath) const = 0;
    // What the player has discovered of the pin (Invisible: not shown anywhere).
    virtual EMappinState GetMappinState(FMappinInstanceId Id) const = 0;
    // A quest starts at the place, shown as a pin of the kind.
    virtual void RegisterQuestStartSpot(const FGuid& QuestId, EMappinType Kind, const FVector& Location) = 0;
    // Whether the journal records the content pin of that Id (one the player may have discovered).
    virtual bool IsContentMappinRecorded(const FGuid& ContentMappinId) const = 0;

    // Raised with a fast-travel point's objective tag when the player tries to open it (the valleys' achievement
    // listens).
    TMulticastDelegate<void(FGameplayTag ObjectiveTag)> OnTryToSetFastTravelMappinState;
};
