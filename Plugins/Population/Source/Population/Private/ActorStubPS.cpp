/*
 * Moves an FActorStubPS to and from a save archive as raw bytes and registers that routine with
 * the persistent-state registry. Loading fills a local copy that is checked before it replaces the
 * caller's record, so a failed read leaves the record untouched.
 */
#include "ActorStubPS.h"
#include "Object/ClassRegistration.h"
#include "PersistentStateRegistry.h"
#include "SaveArchiveBase.h"

#include <cmath>
#include <cstring>

QS_IMPLEMENT_STRUCT(FActorStubPS, "Population")

namespace
{
// The last byte never reaches a save.
constexpr int64 SavedBytes = sizeof(FActorStubPS) - 1;

bool SerializeActorStubPSInstance(void* Instance, SaveArchiveBase& Archive) { return SerializeActorStubPS(*static_cast<FActorStubPS*>(Instance), Archive); }
} // namespace

bool SerializeActorStubPS(FActorStubPS& Record, SaveArchiveBase& Archive)
{
    if (Archive.IsSaving())
    {
        // The struct's memory layout is the saved format, so reordering or resizing members
        // changes how existing saves decode.
        Archive.Serialize(&Record, SavedBytes);
        return !Archive.IsError();
    }
    FActorStubPS Read;
    Archive.Serialize(&Read, SavedBytes);
    if (Archive.IsError())
    {
        return false;
    }
    if (!std::isfinite(Read.Location.X) || !std::isfinite(Read.Location.Y) || !std::isfinite(Read.Location.Z) || !std::isfinite(Read.Yaw))
    {
        Archive.SetError("ActorStubPS: location or yaw not finite");
        return false;
    }
    reinterpret_cast<uint8*>(&Read)[SavedBytes] = 0;
    std::memcpy(&Record, &Read, sizeof(FActorStubPS));
    return true;
}

void RegisterActorStubPersistentState()
{
    // The registry outlives a restarted engine, which starts the module again.
    if (!PersistentStateRegistry::Get().Find(FActorStubPS::StaticStruct()->GetFName()))
    {
        // One function serves both directions, since it asks the archive whether it is saving.
        RegisterPersistentStateType(FActorStubPS::StaticStruct(), &SerializeActorStubPSInstance, &SerializeActorStubPSInstance);
    }
}
