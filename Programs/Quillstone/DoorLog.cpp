/*
 * Logs what the doors of a world do, what their saved records hold after a save, and which
 * interior is topmost. Watch reports each door once and binds handlers to it, then hooks the save
 * system and the interior subsystem. Doors belong to a world and are bound on every call, while
 * the other two hooks are remembered in statics so that repeated calls do not bind them again.
 */
#include "DoorLog.h"
#include "Audio/AkRoomComponent.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/Engine.h"
#include "Doors/Door.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Interiors/InteriorSubsystem.h"
#include "SaveSystemInterface.h"
#include "Object/Class.h"

#include <cmath>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneDoors);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneDoors, Log);

namespace
{
template <typename E>
FString DoorLogEnumName(E Value)
{
    return StaticEnum<E>()->GetNameStringByValue(int64(Value));
}

// The door's state and wing, and its saved record when it has one.
void ReportDoor(ADoor& Door, const char* What)
{
    const FDoorPS* Record = Door.GetPersistentRecord();
    const FString Saved = Record ? QS::Printf(", record %s %s, wing %s", FDoorPS::StaticStruct()->GetName().c_str(), DoorLogEnumName(Record->DoorState).c_str(),
                                              Record->bWasOpen ? "open" : "closed")
                                 : FString(", no record");
    // The absolute value lets a wing swung to either side count as open, and the threshold treats
    // one that is almost shut as closed: -0.5 is open, 0.005 is closed. The record's wing comes
    // from its own flag, so the two can differ.
    QS_LOG(LogQuillstoneDoors, Display, "%s: %s %s, wing %s%s", What, Door.GetName().c_str(), DoorLogEnumName(Door.GetDoorState()).c_str(),
           std::abs(Door.GetOpenAlpha()) > 0.01f ? "open" : "closed", Saved.c_str());
}

// How much of the sound from beyond the door its portal holds back, when it has one.
FString DoorPortalText(const ADoor& Door)
{
    const auto* Portal = Door.FindComponentByClass<UAkPortalComponent>();
    return Portal ? QS::Printf(", portal occlusion %.2f", double(Portal->GetPortalOcclusion())) : FString();
}

void WatchDoor(ADoor& Door)
{
    ReportDoor(Door, "Door");
    TWeakObjectPtr<ADoor> Weak(&Door);
    // The handlers use Weak without a check because they are bound weakly to the same door, so
    // they run only while it exists.
    Door.OnStateChanged.AddWeakLambda(&Door, [Weak](EDoorState Previous, EDoorState Now) {
        QS_LOG(LogQuillstoneDoors, Display, "Door state: %s %s -> %s", Weak->GetName().c_str(), DoorLogEnumName(Previous).c_str(), DoorLogEnumName(Now).c_str());
    });
    Door.OnStartedOpening.AddWeakLambda(&Door, [Weak](bool) {
        QS_LOG(LogQuillstoneDoors, Display, "Door opening: %s, side %s%s", Weak->GetName().c_str(), DoorLogEnumName(Weak->DoorOpenDirection).c_str(),
               DoorPortalText(*Weak).c_str());
    });
    Door.OnStartedClosing.AddWeakLambda(&Door, [Weak](bool) {
        QS_LOG(LogQuillstoneDoors, Display, "Door closing: %s%s", Weak->GetName().c_str(), DoorPortalText(*Weak).c_str());
    });
}
} // namespace

void QuillstoneDoorLog::Watch(UWorld* World)
{
    if (!World)
    {
        return;
    }
    World->ForEachActor<ADoor>([](ADoor* Door) { WatchDoor(*Door); });
    // Static, so one binding serves the whole run however many worlds are watched. The handler
    // therefore asks the engine for the current world at each save instead of capturing this one.
    static FDelegateHandle SavedHandle;
    if (USaveSystemInterface* SaveSystem = GetSaveSystem(); SaveSystem && !SavedHandle.IsValid())
    {
        // What the save took of each door of the world saved.
        SavedHandle = SaveSystem->BindOnGameSaved(USaveSystemInterface::FOnGameSaved::CreateLambda([] {
            if (UWorld* Saved = GEngine ? GEngine->GetGameWorld() : nullptr)
            {
                Saved->ForEachActor<ADoor>([](ADoor* Door) { ReportDoor(*Door, "Door saved"); });
            }
        }));
    }
    UGameInstance* Instance = World->GetGameInstance();
    UInteriorSubsystem* Interiors = Instance ? Instance->GetSubsystem<UInteriorSubsystem>() : nullptr;
    // The subsystem comes from the game instance and can be met again with the next world, so a
    // second binding is avoided by comparing it with the last one. A different instance's
    // subsystem is bound anew.
    static TWeakObjectPtr<UInteriorSubsystem> Watched;
    if (!Interiors || Watched.Get() == Interiors)
    {
        return;
    }
    Watched = Interiors;
    Interiors->OnTopmostInteriorChanged.AddWeakLambda(Interiors, [](const FInteriorVolumeData& Topmost) {
        QS_LOG(LogQuillstoneDoors, Display, "Topmost interior: %s", Topmost.bIsValid ? DoorLogEnumName(Topmost.VolumeType).c_str() : "none");
    });
}
