/*
 * Describes the saved record of a door and moves it to and from an archive. One function serves
 * both directions, and the registration step hands it, behind an untyped wrapper, to the
 * persistent state registry as both callbacks. Enum values travel as bytes and reach the record on
 * load only after a range check.
 */
#include "Doors/DoorTypes.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"
#include "PersistentStateRegistry.h"
#include "SaveArchiveBase.h"

QS_IMPLEMENT_STRUCT(FDoorPS, "VantrelWorld", [](auto& S) {
    QS_PROPERTY(S, bWasOpen);
    QS_PROPERTY(S, bForceDoorWideOpen);
    QS_PROPERTY(S, DoorOpenDirection);
    QS_PROPERTY(S, DoorState);
    QS_PROPERTY(S, DoorCrackAmount);
})

bool SerializeDoorPS(FDoorPS& Record, SaveArchiveBase& Archive)
{
    uint8 State = uint8(Record.DoorState);
    uint8 Direction = uint8(Record.DoorOpenDirection);
    Archive << State << Record.bWasOpen << Direction;
    // Older saves lack these two fields, so the record keeps the values it had before the load.
    if (Archive.GetSaveVersion() >= ESaveVersion::SavingDoorExtras)
    {
        Archive << Record.bForceDoorWideOpen << Record.DoorCrackAmount;
    }
    if (Archive.IsLoading() && !Archive.IsError())
    {
        // Both bounds are inclusive: Invalid and Backward pass, while one above either fails and
        // leaves both enum fields unchanged.
        if (State > uint8(EDoorState::Invalid) || Direction > uint8(EDoorOpenDirection::Backward))
        {
            Archive.SetError("DoorPS: door state or open direction out of range");
        }
        else
        {
            Record.DoorState = EDoorState(State);
            Record.DoorOpenDirection = EDoorOpenDirection(Direction);
        }
    }
    return !Archive.IsError();
}

namespace
{
bool SerializeDoorPSInstance(void* Instance, SaveArchiveBase& Archive) { return SerializeDoorPS(*static_cast<FDoorPS*>(Instance), Archive); }
} // namespace

void RegisterDoorPersistentState()
{
    // The registry outlives a restarted engine, which starts the module again.
    if (!PersistentStateRegistry::Get().Find(FDoorPS::StaticStruct()->GetFName()))
    {
        RegisterPersistentStateType(FDoorPS::StaticStruct(), &SerializeDoorPSInstance, &SerializeDoorPSInstance);
    }
}
