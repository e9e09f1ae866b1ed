/*
 * Keeps track of which objects take part in a save, decides when saving is allowed and moves saves
 * and loads through their stages. Initialize sets up buffers, timers and engine events, and
 * Deinitialize releases them. Savables register themselves, and during a load the arrival of the
 * last awaited one starts reading their data. Stage is the state shared by nearly everything here;
 * SetSaveGameStage changes it and sends the matching events. Tick counts the cooldowns, completes
 * loads and starts periodic autosaves.
 */
#include "SaveSystemImpl.h"
#include "SaveBlocker.h"
#include "Core/ConsoleManager.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Framework/WorldSettings.h"
#include "GameplayVisibilitySubsystem.h"
#include "GlobalSaveGame.h"
#include "Object/ClassRegistration.h"
#include "PersistencyLog.h"
#include "PersistencySettings.h"
#include "SaveGame/Compression.h"
#include "SaveGame/SaveGameStatics.h"
#include "SaveGame/SaveGameSystem.h"
#include "SaveGameInterface.h"
#include "SaveReaderImpl.h"
#include "SaveThumbnailCapture.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(USaveSystemImpl, "Persistency", [](auto& C) {
    QS_PROPERTY(C, SaveMenuStringTable, EPropertyFlags::Transient);
    QS_PROPERTY(C, AudioOnGameLoadedEvent, EPropertyFlags::Transient);
    QS_PROPERTY(C, StreamingSourceActor, EPropertyFlags::Transient);
    QS_PROPERTY(C, GlobalSaveGame, EPropertyFlags::Transient);
})

namespace
{
// Initial capacity, not a limit: the lists may grow beyond it.
constexpr int32 ReservedEntries = 64;

TAutoConsoleVariable<int32> CVarSaveCompression("ov.save.compression", 2, "0 or 1 = off, 2 = Oodle, 5 = LZ4");
} // namespace

USaveSystemImpl::USaveSystemImpl() = default;
USaveSystemImpl::~USaveSystemImpl() = default;

UEngine* USaveSystemImpl::GetEngine() const
{
    // Falls back to the global engine when the outer object is not an engine.
    UEngine* Engine = Cast<UEngine>(GetOuter());
    return Engine ? Engine : GEngine;
}

void USaveSystemImpl::Initialize(FSubsystemCollectionBase& Collection)
{
    SaveData = std::make_shared<FBytes>();
    SaveData->reserve(SaveDataReserve);
    // FSaveReaderImpl::Open refuses a scratch buffer smaller than this.
    ScratchBuffer.assign(SaveFileLayout::ScratchSize, 0);
    Savables.reserve(ReservedEntries);
    AwaitedSavables.reserve(ReservedEntries);
    SavablesRegisteredDuringLoad.reserve(ReservedEntries);
    SaveList.Reserve(ReservedEntries);

    ActiveArchive.reset();
    bLoadSucceeded = false;
    Stage.store(ESaveGameStage::Idle);
    TimeTowardPeriodicAutosave = 0.0f;
    TimeSinceLastSave = 0.0f;

    ThumbnailPng = std::make_shared<FBytes>();
    ThumbnailPng->reserve(ThumbnailPngReserve);
    ThumbnailCapture = std::make_shared<SaveThumbnailCapture>();

    const UPersistencySettings* Settings = GetDefault<UPersistencySettings>();
    if (!Settings->AudioEventOnGameLoaded.IsNull())
    {
        AudioOnGameLoadedEvent = Settings->AudioEventOnGameLoaded.LoadSynchronous();
    }

    if (UEngine* Engine = GetEngine())
    {
        // A save from before build numbers were saved sets it to 0 until the next map starts loading.
        PreLoadMapHandle = Engine->OnPreLoadMap.AddScopedWeakLambda(this, [this](const FString&) { ParseBuildNumber(BuildTag, BuildNumber); });
        PostLoadMapHandle = Engine->OnPostLoadMap.AddScopedUObject(this, &USaveSystemImpl::OnFirstPostLoadMap);
        TravelFailureHandle = Engine->OnTravelFailure.AddScopedUObject(this, &USaveSystemImpl::OnTravelFailure);
    }
    // Parsed once now as well, so that the number is there before the first map load. A tag
    // without a dash leaves BuildNumber as it is.
    ParseBuildNumber(BuildTag, BuildNumber);

    // The cast also gives null when the slot holds an object of another class; either way a fresh
    // object with default values takes over. It is not written to the slot here.
    GlobalSaveGame = Cast<UGlobalSaveGame>(FSaveGameStatics::LoadGameFromSlot(UGlobalSaveGame::SlotName, 0));
    if (!GlobalSaveGame)
    {
        GlobalSaveGame = NewObject<UGlobalSaveGame>();
    }
}

void USaveSystemImpl::Deinitialize()
{
    // A queued write of the global save game would otherwise be lost with the process.
    if (bGlobalSaveQueued)
    {
        WriteGlobalSaveGame(true);
    }
    SaveData.reset();
    // Swapping with an empty vector gives the memory back; clear would keep the capacity.
    FBytes().swap(ScratchBuffer);
    Savables.clear();
    SavablesRegisteredDuringLoad.clear();
    AwaitedSavables.clear();
    ActiveArchive.reset();
    bLoadSucceeded = false;
    ThumbnailPng.reset();
    if (ThumbnailCapture)
    {
        // The capture is held by a shared pointer, so letting go of ours need not end it; it is
        // cancelled first.
        ThumbnailCapture->Cancel();
        ThumbnailCapture.reset();
    }
    PreLoadMapHandle.Reset();
    PostLoadMapHandle.Reset();
    TravelFailureHandle.Reset();
    LocalPlayerAddedHandle.Reset();
    PreWorldInitHandle.Reset();
    if (GlobalSaveGame)
    {
        GlobalSaveGame->MarkAsGarbage();
        GlobalSaveGame = nullptr;
    }
}

void USaveSystemImpl::ParseBuildNumber(std::string_view Tag, int32& InOutBuildNumber)
{
    // Uses the text after the last dash: "main-1234b" gives 1234, "main-x" gives 0, while "main-"
    // and "main" leave the number unchanged.
    const size_t Dash = Tag.rfind('-');
    if (Dash == std::string_view::npos || Dash + 1 >= Tag.size())
    {
        return;
    }
    // Leading decimal digits, as a C conversion reads them; 0 when there are none.
    int64 Value = 0;
    // Stops as soon as the value exceeds the int32 range, which keeps the int64 from overflowing
    // on long digit strings. "main-99999999999" stops at 9999999999 and is clamped to 2147483647.
    for (size_t I = Dash + 1; I < Tag.size() && Tag[I] >= '0' && Tag[I] <= '9' && Value <= std::numeric_limits<int32>::max(); ++I)
    {
        Value = Value * 10 + (Tag[I] - '0');
    }
    InOutBuildNumber = int32(std::min<int64>(Value, std::numeric_limits<int32>::max()));
}

void USaveSystemImpl::OnFirstPostLoadMap(UWorld* World)
{
    // Runs once: dropping its own handle keeps later map loads from coming back here.
    PostLoadMapHandle.Reset();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    if (!GameInstance)
    {
        return;
    }
    // With a player present the save list is updated right away; otherwise the update waits until
    // a local player is added.
    if (GameInstance->GetFirstGamePlayer())
    {
        TriggerSaveListUpdate();
        return;
    }
    LocalPlayerAddedHandle = GameInstance->OnLocalPlayerAddedEvent.AddScopedWeakLambda(this, [this, GameInstance](ULocalPlayer*) {
        LocalPlayerAddedHandle.Reset();
        TriggerSaveListUpdate();
    });
}

// --- savables and the lock ---------------------------------------------------------------------------------------

void USaveSystemImpl::RegisterSavable(ISaveGameInterface* Savable)
{
    UObject* Object = Savable ? Savable->_getUObject() : nullptr;
    if (!Object)
    {
        QS_LOG(LogPersistency, Error, "RegisterSavable: a savable needs an object");
        return;
    }
    const FName ClassName = Object->GetClass()->GetFName();
    for (ISaveGameInterface* Registered : Savables)
    {
        // Its data would share the section of the class: one savable per class.
        if (Registered == Savable || Registered->_getUObject()->GetClass()->GetFName() == ClassName)
        {
            QS_LOG(LogPersistency, Error, "RegisterSavable: a savable of class %s is registered already; %s refused", ClassName.ToString().c_str(),
                   Object->GetName().c_str());
            return;
        }
    }
    // The world of the latest savable that has one becomes the world that saving works on.
    // Clearing the flag makes Tick send OnSaveSystemReady again at the next idle moment.
    if (UWorld* World = Object->GetWorld())
    {
        bReadyNotified = false;
        SavableWorld = World;
    }
    Savables.push_back(Savable);
    // If a load awaits the classes A and B, registering A leaves B in the list, and registering B
    // empties it and starts reading the data. Savables of classes that are not awaited are noted
    // as well but do not start it.
    if (Stage.load() == ESaveGameStage::Loading)
    {
        bPostLoadPending = true;
        const auto It = std::find(AwaitedSavables.begin(), AwaitedSavables.end(), ClassName);
        SavablesRegisteredDuringLoad.push_back(Savable);
        if (It != AwaitedSavables.end())
        {
            *It = AwaitedSavables.back();
            // The last entry has taken the place of the found one, so removal is cheap; the order
            // of the awaited names carries no meaning.
            AwaitedSavables.pop_back();
            if (AwaitedSavables.empty())
            {
                // Success needs both a true result and a reader without an error, since a read
                // that fails gives zeros instead of stopping its caller.
                bLoadSucceeded = LoadSavablesFromReader() && ActiveArchive && !ActiveArchive->IsError();
                SavablesRegisteredDuringLoad.clear();
            }
        }
    }
    // A new savable restarts both timers, so saving stays locked until the minimal cooldown has
    // passed again.
    TimeTowardPeriodicAutosave = 0.0f;
    TimeSinceLastSave = 0.0f;
    LastSaveLocation = FVector();
}

void USaveSystemImpl::UnregisterSavable(ISaveGameInterface* Savable)
{
    const auto It = std::find(Savables.begin(), Savables.end(), Savable);
    // Unknown savables are ignored, so unregistering twice, or after a refused registration, does
    // no harm.
    if (It == Savables.end())
    {
        return;
    }
    Savables.erase(It);
    // Removed from this list too, since raw pointers are kept and a load could otherwise reach a
    // savable that is gone.
    std::erase(SavablesRegisteredDuringLoad, Savable);
    // Loading begins when the last registered savable has left, so that the ones registering from
    // then on count toward the awaited classes.
    if (Savables.empty() && Stage.load() == ESaveGameStage::PreLoading)
    {
        SetSaveGameStage(ESaveGameStage::Loading);
    }
}

void USaveSystemImpl::RegisterSaveBlocker(ISaveBlocker* Blocker)
{
    // Null and duplicates are ignored. The pointer is not owned: a blocker must unregister before
    // it is destroyed, because GetSaveLockReason calls the ones in this list.
    if (Blocker && std::find(SaveBlockers.begin(), SaveBlockers.end(), Blocker) == SaveBlockers.end())
    {
        SaveBlockers.push_back(Blocker);
    }
}

void USaveSystemImpl::UnregisterSaveBlocker(ISaveBlocker* Blocker) { std::erase(SaveBlockers, Blocker); }

ESaveLockReason USaveSystemImpl::GetSaveLockReason() const
{
    // The checks run in order and the first that applies is returned, so other reasons may hold as
    // well.
    if (!SavableWorld.IsValid())
        return ESaveLockReason::NoWorld;
    if (!AwaitedSavables.empty())
        return ESaveLockReason::AwaitedSavables;
    if (Savables.empty())
        return ESaveLockReason::NoSavables;
    if (Stage.load() != ESaveGameStage::Idle)
        return ESaveLockReason::NoIdleSaveGameStage;
    if (ThumbnailCapture && ThumbnailCapture->IsCapturing())
        return ESaveLockReason::TakingScreenshot;
    // TimeSinceLastSave grows in the Idle stage alone; a cooldown of 0 never locks.
    if (GetDefault<UPersistencySettings>()->AllSavesMinimalCooldown > TimeSinceLastSave)
        return ESaveLockReason::RealTimeCooldownNotPassed;
    for (const ISaveGameInterface* Savable : Savables)
    {
        if (Savable->IsSaveLocked())
            return ESaveLockReason::LockedSavable;
    }
    // Blockers share the reason of a locked savable, so a caller cannot tell the two apart.
    for (const ISaveBlocker* Blocker : SaveBlockers)
    {
        if (Blocker->IsBlockingSave())
            return ESaveLockReason::LockedSavable;
    }
    return ESaveLockReason::NoReason;
}

bool USaveSystemImpl::IsSavingLocked() const { return GetSaveLockReason() != ESaveLockReason::NoReason; }

// Narrower than IsSavingLocked: cooldown, blockers, locked savables and a running capture are not
// considered.
bool USaveSystemImpl::IsSaveOrLoadInProgress() const { return !SavableWorld.IsValid() || Stage.load() != ESaveGameStage::Idle; }

float USaveSystemImpl::GetRemainingSaveCooldown() const
{
    // With a cooldown of 10 s, 4 s since the last save leave 6; after 15 s the result is 0, not
    // -5.
    return std::max(0.0f, GetDefault<UPersistencySettings>()->AllSavesMinimalCooldown - TimeSinceLastSave);
}

bool USaveSystemImpl::CanCreateNewSave() const { return SaveList.Num() < MaxListedSaves; }

bool USaveSystemImpl::IsLoadingGame() const
{
    const ESaveGameStage Current = Stage.load();
    return Current == ESaveGameStage::PreLoading || Current == ESaveGameStage::Loading || Current == ESaveGameStage::PostLoading ||
           Current == ESaveGameStage::DoneLoading;
}

bool USaveSystemImpl::GetLoadedPlayerTransform(FVector& OutLocation, FRotator& OutRotation) const
{
    // Both outputs are written even when the result is false. The return value tells whether they
    // belong to a load in progress; PreLoading does not count yet.
    OutLocation = LoadedPlayerLocation;
    OutRotation = LoadedPlayerRotation;
    const ESaveGameStage Current = Stage.load();
    return Current == ESaveGameStage::Loading || Current == ESaveGameStage::PostLoading || Current == ESaveGameStage::DoneLoading;
}

// --- playthroughs, honor mode, the global save game ------------------------------------------------------------------

FPlaythroughId USaveSystemImpl::StartNewPlaythrough()
{
    // A new playthrough starts without an honor mode slot and under an id of its own.
    HonorModeSlotName.clear();
    CurrentPlaythroughId.Value = FGuid::NewGuid();
    return CurrentPlaythroughId;
}

void USaveSystemImpl::SetHonorModeEnabled(bool) { HonorModeSlotName.clear(); }

void USaveSystemImpl::MarkNewGamePlusPopupShown()
{
    if (GlobalSaveGame)
    {
        // The flag changes in memory at once, so HasSeenNewGamePlusPopup reports it even while the
        // write is still queued.
        GlobalSaveGame->bHasSeenNewGamePlusPopup = true;
        WriteGlobalSaveGame();
    }
}

void USaveSystemImpl::ForgetNewGamePlusPopupShown()
{
    if (GlobalSaveGame)
    {
        GlobalSaveGame->bHasSeenNewGamePlusPopup = false;
        WriteGlobalSaveGame();
    }
}

bool USaveSystemImpl::HasSeenNewGamePlusPopup() const { return GlobalSaveGame && GlobalSaveGame->bHasSeenNewGamePlusPopup; }

void USaveSystemImpl::WriteGlobalSaveGame(bool bEvenIfLocked)
{
    if (!GlobalSaveGame)
    {
        return;
    }
    // While saving is locked the write is remembered, not lost: the next change to Idle or
    // Deinitialize carries it out. Several queued calls end in one write of the latest state.
    if (!bEvenIfLocked && IsSavingLocked())
    {
        bGlobalSaveQueued = true;
        QS_LOG(LogPersistency, Log, "Couldn't do global save, queueing to save later");
        return;
    }
    if (!FSaveGameStatics::SaveGameToSlot(GlobalSaveGame, UGlobalSaveGame::SlotName, 0))
    {
        QS_LOG(LogPersistency, Warning, "The global save game could not be written to slot %s", UGlobalSaveGame::SlotName);
    }
    // Cleared after a failed write too; the failure is logged and the write is not queued again.
    bGlobalSaveQueued = false;
}

// --- stages and the tick ---------------------------------------------------------------------------------------------

void USaveSystemImpl::SetSaveGameStage(ESaveGameStage NewStage)
{
    // Stored before the events go out, so a listener that asks for the stage sees the new one.
    Stage.exchange(NewStage);
    switch (NewStage)
    {
    case ESaveGameStage::Idle:
        if (bGlobalSaveQueued)
        {
            // Nothing runs in Idle: the queued write goes now, whatever else locks saving.
            WriteGlobalSaveGame(true);
        }
        break;
    case ESaveGameStage::Preparing: OnSavePreparing.Broadcast(); break;
    // Restarts the clock that Tick compares with AwaitedSavablesTimeout.
    case ESaveGameStage::Loading: TimeInLoading = 0.0f; break;
    case ESaveGameStage::DoneSaving:
        OnSaveListChanged.Broadcast();
        OnGameSaved.Broadcast();
        break;
    case ESaveGameStage::DoneLoading: OnGameLoaded.Broadcast(CurrentSlotName); break;
    default: break;
    }
}

ETickableTickType USaveSystemImpl::GetTickableTickType() const { return IsTemplate() ? ETickableTickType::Never : ETickableTickType::Conditional; }

void USaveSystemImpl::Tick(float DeltaTime)
{
    UWorld* World = SavableWorld.Get();
    // The time a save or load takes does not count toward the cooldown.
    if (Stage.load() == ESaveGameStage::Idle)
    {
        TimeSinceLastSave += DeltaTime;
    }
    // Time toward a periodic autosave counts just while the world runs, saving is possible and
    // gameplay is visible. Pauses and locks delay the autosave but do not reset what has been
    // counted.
    if (World && !World->IsPaused() && !IsSavingLocked())
    {
        UGameInstance* GameInstance = World->GetGameInstance();
        const UGameplayVisibilitySubsystem* Visibility = GameInstance ? GameInstance->GetSubsystem<UGameplayVisibilitySubsystem>() : nullptr;
        if (Visibility && Visibility->IsGameplayVisible())
        {
            TimeTowardPeriodicAutosave += DeltaTime;
        }
    }
    if (Stage.load() == ESaveGameStage::Loading)
    {
        TimeInLoading += DeltaTime;
        // Without this limit, a savable that does not turn up would hold the load in this stage
        // indefinitely. The stage goes straight to DoneLoading, so OnGameLoaded is sent here as
        // well.
        if (TimeInLoading > AwaitedSavablesTimeout)
        {
            FString Missing;
            for (FName Name : AwaitedSavables)
                Missing += (Missing.empty() ? "" : ", ") + Name.ToString();
            QS_LOG(LogPersistency, Error, "Loading failed: the save's savables %s did not register within %.0f s (slot %s)",
                   Missing.c_str(), AwaitedSavablesTimeout, CurrentSlotName.c_str());
            SetSaveGameStage(ESaveGameStage::DoneLoading);
        }
    }
    if (bSaveAwaitsThumbnail && ThumbnailCapture && !ThumbnailCapture->IsCapturing())
    {
        // The capture ended without calling back (cancelled): the save goes on without a picture.
        WritePendingSave(nullptr);
    }
    if (bPostLoadPending)
    {
        // Without a world nothing is left to stream.
        if (Stage.load() == ESaveGameStage::PostLoading && (!World || World->IsStreamingCompleted()))
        {
            bPostLoadPending = false;
            bLoadSucceeded = FinishLoading();
        }
        // Requested again on each tick for as long as the load still waits.
        if (bPostLoadPending && World)
        {
            World->bRequestedBlockOnAsyncLoading = true;
        }
    }
    // Sent once after each registration that brought a world, as RegisterSavable clears the flag.
    if (!bReadyNotified && Stage.load() == ESaveGameStage::Idle)
    {
        bReadyNotified = true;
        OnSaveSystemReady.Broadcast();
    }
    if (Stage.load() == ESaveGameStage::DoneLoading)
    {
        if (bLoadSucceeded)
            QS_LOG(LogPersistency, Display, "Game LOADED!");
        else
            QS_LOG(LogPersistency, Error, "LOADING ERROR!");
    }
    FinishSaveOrLoad();

    // Fetched again, because the event listeners and the steps above may have changed which world
    // is in use.
    World = SavableWorld.Get();
    if (World && !IsSavingLocked() && TimeTowardPeriodicAutosave > GetDefault<UPersistencySettings>()->AutomaticAutosaveMinimalCooldown)
    {
        const AWorldSettings* WorldSettings = World->GetWorldSettings();
        // The setting is looked up by name on the class of the world settings. If the property is
        // missing or is not a bool, periodic autosaves are off for that world.
        const FProperty* Allow = WorldSettings ? WorldSettings->GetClass()->FindPropertyByName("bAllowAutomaticSavegames") : nullptr;
        const bool bAllowed = Allow && &Allow->GetType() == &PropertyTypeOf<bool>() && *Allow->ValuePtr<const bool>(const_cast<AWorldSettings*>(WorldSettings));
        const APawn* Pawn = GetFirstPlayerPawn();
        const double Threshold = GetDefault<UPersistencySettings>()->PlayerMovementDistanceThreshold;
        // Squared distances avoid a square root: with a threshold of 500, a move of 300 by 400
        // gives 250000 against 250000 and counts as moved. Without a pawn there is nothing to
        // compare, so the distance does not hold the autosave back.
        const bool bMoved = !Pawn || FVector::DistSquared(Pawn->GetActorLocation(), LastSaveLocation) >= Threshold * Threshold;
        if (bAllowed && bMoved)
        {
            TryAutosave("<PeriodicAutosave>", FString(), false, EQuestAutosaveType::Default);
        }
    }

    // A quickload that has to wait is tried once nothing is in progress. The time runs down while
    // the system is busy, and when it is used up the retry is dropped.
    if (QuickloadRetryTime > 0.0f)
    {
        if (IsSaveOrLoadInProgress())
            QuickloadRetryTime -= DeltaTime;
        else
            TryQuickload();
    }
}

// --- helpers -------------------------------------------------------------------------------------------------------

int32 USaveSystemImpl::GetUserIndex() const
{
    const UWorld* World = SavableWorld.Get();
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const ULocalPlayer* Player = GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
    // The result is -1 while there is no world, game instance or player.
    return Player ? Player->GetPlatformUserId().Id : -1;
}

APawn* USaveSystemImpl::GetFirstPlayerPawn() const
{
    const UWorld* World = SavableWorld.Get();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    // Null at any step of the chain gives null; Tick treats a missing pawn as having moved.
    return Controller ? Controller->GetPawn() : nullptr;
}

FName USaveSystemImpl::GetSaveCompressionFormat()
{
    // Stays empty for 0, 1 and values not listed, which means saving uncompressed.
    FName Format;
    switch (CVarSaveCompression.GetValueOnGameThread())
    {
    case 2: Format = NAME_Oodle; break;
    case 3: Format = NAME_Zlib; break;
    case 4: Format = NAME_Gzip; break;
    case 5: Format = NAME_LZ4; break;
    default: break;
    }
    // An unavailable choice falls back to Zlib instead of failing the save: with the default of 2
    // and no Oodle, the result is Zlib. The warning is given once per save system, not on each
    // save.
    if (!Format.IsNone() && !FCompression::IsFormatAvailable(Format))
    {
        if (!bCompressionFallbackReported)
        {
            QS_LOG(LogPersistency, Warning, "Save compression %s is not available here; saving with %s", Format.ToString().c_str(),
                   NAME_Zlib.ToString().c_str());
            bCompressionFallbackReported = true;
        }
        Format = NAME_Zlib;
    }
    return Format;
}
