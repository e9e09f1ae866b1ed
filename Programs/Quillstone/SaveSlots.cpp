#include "SaveSlots.h"
#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/Class.h"
#include "SaveGame/SaveGameSystem.h"
#include "SaveSystemInterface.h"

#include <chrono>
#include <functional>
#include <thread>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneSaves);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneSaves, Log);

namespace
{
// Game time the executable gives a save or load to finish (and the cooldown before a save), beyond its frames.
constexpr double MaxWaitSeconds = 30.0;

// Ticks until Done answers true or the time is up; answers Done().
bool TickUntil(FEngineLoop& Loop, const std::function<bool()>& Done)
{
    const int64 MaxFrames = int64(MaxWaitSeconds / double(Loop.FixedDeltaSeconds));
    for (int64 Frame = 0; Frame < MaxFrames && !Done(); ++Frame)
    {
        // Frames take no real time here, the file work and the thumbnail's encoding do: let them run.
        GetSaveGameSystem()->WaitForAsyncOperations();
        Loop.Tick();
        if (!Done())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return Done();
}

// The player of the world a load opens spawns before the load ends; it is moved to where the save put it.
void RestoreLoadedPlayer(UWorld* World)
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    FVector Location;
    FRotator Rotation;
    if (!World || !SaveSystem || !SaveSystem->GetLoadedPlayerTransform(Location, Rotation))
    {
        return;
    }
    const APlayerController* Controller = World->GetFirstPlayerController();
    if (APawn* Pawn = Controller ? Controller->GetPawn() : nullptr)
    {
        Pawn->SetActorLocationAndRotation(Location, Rotation);
        QS_LOG(LogQuillstoneSaves, Display, "Player restored at (%.1f, %.1f, %.1f)", Location.X, Location.Y, Location.Z);
    }
}
} // namespace

void QuillstoneSaveSlots::StartLoad(const FString& CommandLine, FEngineLoop& Loop)
{
    FString SlotName;
    if (!FParse::Value(CommandLine, "loadslot=", SlotName) || SlotName.empty())
    {
        return;
    }
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    if (!SaveSystem)
    {
        QS_LOG(LogQuillstoneSaves, Error, "Cannot load %s: there is no save system", SlotName.c_str());
        return;
    }
    Loop.GetEngine()->OnPostLoadMap.AddLambda(&RestoreLoadedPlayer);
    SaveSystem->LoadGame(SlotName);
}

void QuillstoneSaveSlots::Finish(const FString& CommandLine, FEngineLoop& Loop)
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    if (!SaveSystem)
    {
        return;
    }
    if (!TickUntil(Loop, [SaveSystem] { return !SaveSystem->IsLoadingGame(); }))
    {
        QS_LOG(LogQuillstoneSaves, Error, "The load did not end within %.0f s", MaxWaitSeconds);
    }
    FString SlotName;
    if (!FParse::Value(CommandLine, "saveslot=", SlotName) || SlotName.empty())
    {
        return;
    }
    // A save waits for the cooldown after the world's start, as any save would.
    const auto Unlocked = [SaveSystem] { return !SaveSystem->IsSavingLocked(); };
    if (!TickUntil(Loop, Unlocked))
    {
        QS_LOG(LogQuillstoneSaves, Error, "Cannot save to %s: saving is locked (%s)", SlotName.c_str(),
               StaticEnum<ESaveLockReason>()->GetNameStringByValue(int64(SaveSystem->GetSaveLockReason())).c_str());
        return;
    }
    if (!SaveSystem->SaveToSlot(SlotName))
    {
        return;
    }
    // Done once the stages are through and the thumbnail capture has ended.
    const auto Ended = [SaveSystem] {
        const ESaveLockReason Reason = SaveSystem->GetSaveLockReason();
        return Reason != ESaveLockReason::NoIdleSaveGameStage && Reason != ESaveLockReason::TakingScreenshot;
    };
    if (!TickUntil(Loop, Ended))
    {
        QS_LOG(LogQuillstoneSaves, Error, "The save to %s did not end within %.0f s", SlotName.c_str(), MaxWaitSeconds);
    }
    GetSaveGameSystem()->WaitForAsyncOperations();
    Loop.Tick();
}
