// Saving and loading: the save requests, the payload, the hand-over to the platform, and the load across the
// level change.
#include "SaveSystemImpl.h"
#include "SaveBlocker.h"
#include "Framework/Actor.h"
#include "Framework/Engine.h"
#include "Framework/GameViewportClient.h"
#include "Framework/MapLoader.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Framework/WorldPartitionStreaming.h"
#include "Framework/WorldPartitionStreamingSourceComponent.h"
#include "Core/StringUtils.h"
#include "Core/Tasks.h"
#include "Object/Class.h"
#include "PersistencyLog.h"
#include "PersistencySettings.h"
#include "SaveGame/SaveGameSystem.h"
#include "GlobalSaveGame.h"
#include "SaveGameInterface.h"
#include "SaveMetadata.h"
#include "SaveReaderImpl.h"
#include "SaveThumbnailCapture.h"
#include "SaveWorldInfo.h"
#include "SaveWriterImpl.h"

#include <algorithm>
#include <memory>
#include <map>
#include <vector>

namespace
{
const FName NAME_Root("Root");
// The two range names and their reduced values are used as a pair: HasReducedGridRange compares
// against them when saving, and ReadWorldInfoSection applies them when loading. Changing one value
// changes what both sides mean by "reduced".
const FName NAME_VeryCloseRange("VeryCloseRange");
const FName NAME_CloseRange("CloseRange");
constexpr int32 ReducedVeryCloseRange = 3400;
constexpr int32 ReducedCloseRange = 6600;
constexpr float ReducedRuntimeBiomeRange = 7500.0f;
constexpr float QuickloadRetrySeconds = 2.0f;

// This name is the key of a savable's section in the payload, of its kept state and of its entry
// in the awaited list. Renaming a savable's class therefore makes its section in older saves
// impossible to find.
FName SavableClassName(const ISaveGameInterface* Savable) { return Savable->_getUObject()->GetClass()->GetFName(); }

FString TypeName(ESaveType Type) { return StaticEnum<ESaveType>()->GetNameStringByValue(int64(Type)); }

// Empties a buffer for reuse; one still shared with a platform operation is replaced instead of changed.
void EmptyBuffer(std::shared_ptr<std::vector<uint8>>& Buffer, size_t Reserve)
{
    // A use count of 1 means that nobody else holds the bytes. clear() keeps the capacity, so this
    // path needs no new reserve; a null or shared buffer falls through to a fresh allocation.
    if (Buffer && Buffer.use_count() == 1)
    {
        Buffer->clear();
        return;
    }
    Buffer = std::make_shared<std::vector<uint8>>();
    Buffer->reserve(Reserve);
}

// True when both overrides are set and equal the reduced values exactly: 3400 with 6600 counts,
// while 3400 with no override for the close range does not.
bool HasReducedGridRange()
{
    const auto VeryClose = FWorldPartitionStreaming::GetLoadingRangeOverride(NAME_VeryCloseRange);
    const auto Close = FWorldPartitionStreaming::GetLoadingRangeOverride(NAME_CloseRange);
    return VeryClose && Close && *VeryClose == ReducedVeryCloseRange && *Close == ReducedCloseRange;
}

} // namespace

// What the savables held before a load, each class's state in a save of its own kept in memory. It is kept before
// the level change, which ends the old world's savables and starts the new world's afresh, and completed, for the
// classes the old world lacked, from the new world's savables before they read; a refused load gives each registered
// savable its class's state, so the game runs on as it was. Sections are applied one savable at a time, so a
// refusal may follow sections already applied.
struct FSaveSystemStateBeforeLoad
{
    FSaveSystemStateBeforeLoad() : Scratch(SaveFileLayout::ScratchSize) {}

    // Keeps the state of each savable whose class has none kept yet.
    void Keep(const std::vector<ISaveGameInterface*>& Savables)
    {
        for (ISaveGameInterface* Savable : Savables)
        {
            const FName ClassName = SavableClassName(Savable);
            // The first state kept for a class wins. LoadSavablesFromReader calls Keep a second
            // time with the new world's savables, and this check stops their fresh state from
            // replacing what the old world held.
            if (Kept.contains(ClassName))
            {
                continue;
            }
            auto Bytes = std::make_shared<std::vector<uint8>>();
            // The writer works on its own bytes and on this struct's scratch, not on SaveData and
            // ScratchBuffer, which belong to the load in progress.
            FSaveWriterImpl Writer(*Bytes, Scratch, NAME_None);
            Writer.SetLogsErrors(false);
            Writer.SetReportsRecords(false);
            bool bKept = Writer.WriteHeader();
            if (bKept)
            {
                // The inner block closes both sections before the tables and footer are written
                // below. Save is called only if both of them opened.
                SaveSection Root(Writer, NAME_Root);
                SaveSection Section(Writer, ClassName);
                bKept = Root.IsOpen() && Section.IsOpen() && Savable->Save(Writer);
            }
            bKept = bKept && Writer.WriteTablesAndFooter() && !Writer.IsError();
            // A failed attempt is stored as null instead of being left out. The class then counts
            // as handled for a later Keep, and Restore finds the null and warns.
            Kept.emplace(ClassName, bKept ? std::move(Bytes) : nullptr);
        }
    }

    // Gives each savable its class's kept state; one whose state could not be kept or read back keeps what it has,
    // and says so.
    void Restore(const std::vector<ISaveGameInterface*>& Savables)
    {
        for (ISaveGameInterface* Savable : Savables)
        {
            const FName ClassName = SavableClassName(Savable);
            const auto Found = Kept.find(ClassName);
            bool bRestored = false;
            if (Found != Kept.end() && Found->second)
            {
                FSaveReaderImpl Reader(Found->second, Scratch);
                Reader.SetLogsErrors(false);
                Reader.SetReportsRecords(false);
                // The sections are opened in the order Keep wrote them. The chain stops at the
                // first failure, so Load never runs on a section that did not open, and the last
                // check catches a read error that Load itself did not report.
                bRestored = Reader.Open() && Reader.OpenSection(NAME_Root) && Reader.OpenSection(ClassName) && Savable->Load(Reader) && !Reader.IsError();
            }
            if (!bRestored)
            {
                QS_LOG(LogPersistency, Warning, "%s keeps the state of the refused load: its state from before could not be given back",
                       ClassName.ToString().c_str());
            }
        }
    }

    // One window serves every writer and reader of this struct, which works because Keep and
    // Restore finish with one before they create the next.
    std::vector<uint8> Scratch;
    // Keyed by class name; a null value marks a class whose state could not be written.
    std::map<FName, std::shared_ptr<const std::vector<uint8>>> Kept;
    // Build number and playthrough id are held by the save system, not by a savable, and
    // LoadSavablesFromReader overwrites both, so they are kept beside the class states.
    int32 BuildNumber = 0;
    FPlaythroughId PlaythroughId;
};

namespace
{
// A reader that owns its scratch window, handed out by the asynchronous open.
struct FOwnedSaveReader
{
    // Must stay declared before Reader: members are initialized in declaration order, and the
    // constructor hands this window to Reader.
    std::vector<uint8> Scratch = std::vector<uint8>(SaveFileLayout::ScratchSize);
    FSaveReaderImpl Reader;

    explicit FOwnedSaveReader(std::shared_ptr<const std::vector<uint8>> Bytes) : Reader(std::move(Bytes), Scratch) {}
};
} // namespace

// --- save requests ----------------------------------------------------------------------------------------------

bool USaveSystemImpl::TryManualSave()
{
    // The limit on new saves is checked here and not in TrySaveOfType, so the other kinds of save
    // do not pass through it.
    if (!CanCreateNewSave())
    {
        QS_LOG(LogPersistency, Warning, "Save limit reached! Cannot create new saves.");
        return false;
    }
    return TrySaveOfType(ESaveType::Manual);
}

// The lock is checked before TrySaveOfType is entered, so a locked quicksave returns false without
// that method's warning.
bool USaveSystemImpl::TryQuicksave() { return !IsSavingLocked() && TrySaveOfType(ESaveType::Quick); }

// Passes the caller's slot name through, so no name is chosen by type. The name still has to pass
// CanBeginSaveToSlot.
bool USaveSystemImpl::SaveToSlot(const FString& SlotName) { return TrySaveOfType(ESaveType::Manual, &SlotName); }

// Source and SourceLocation serve the log messages alone. bIgnoreSaveLock lifts the save lock, but
// not the rule that the stage must be Idle.
bool USaveSystemImpl::TryAutosave(const FString& Source, const FString& SourceLocation, bool bIgnoreSaveLock, EQuestAutosaveType Kind)
{
    ESaveType Type = ESaveType::Auto;
    switch (Kind)
    {
    case EQuestAutosaveType::Final: Type = ESaveType::FinalAuto; break;
    case EQuestAutosaveType::ReturnToSafety: Type = ESaveType::ReturnToSafetyAuto; break;
    case EQuestAutosaveType::Debug: Type = ESaveType::Debug; break;
    case EQuestAutosaveType::NewGamePlusBase: Type = ESaveType::NewGamePlusBase; break;
    // A kind without a case of its own is saved as the plain Auto type set above.
    default: break;
    }
    if (!bIgnoreSaveLock && IsSavingLocked())
    {
        const ESaveLockReason Reason = GetSaveLockReason();
        FString Message = QS::Printf("Cannot save game [%s][%s][%s] because of: [%s]", TypeName(Type).c_str(), Source.c_str(), SourceLocation.c_str(),
                                     StaticEnum<ESaveLockReason>()->GetNameStringByValue(int64(Reason)).c_str());
        // For this reason the message also lists each savable and blocker that holds the lock at
        // this moment, with its own explanation or "<not specified>" when it gives none.
        if (Reason == ESaveLockReason::LockedSavable)
        {
            for (const ISaveGameInterface* Savable : Savables)
            {
                if (Savable->IsSaveLocked())
                {
                    const FString Why = Savable->GetSaveLockReason();
                    Message += QS::Printf("\nSaveable: [%s]\nReason: %s", SavableClassName(Savable).ToString().c_str(),
                                          Why.empty() ? "<not specified>" : Why.c_str());
                }
            }
            for (const ISaveBlocker* Blocker : SaveBlockers)
            {
                if (Blocker->IsBlockingSave())
                {
                    const FString Why = Blocker->GetSaveBlockDescription();
                    Message += QS::Printf("\nBlocker: %s", Why.empty() ? "<not specified>" : Why.c_str());
                }
            }
        }
        QS_LOG(LogPersistency, Warning, "%s", Message.c_str());
        return false;
    }
    // Needed even when the lock is ignored: a running save or load uses the same payload buffer,
    // scratch buffer and metadata that a new save would overwrite.
    if (Stage.load() != ESaveGameStage::Idle)
    {
        QS_LOG(LogPersistency, Warning, "Cannot save game [%s][%s][%s] even despite ignoring save lock because of save game stage: [%s]",
               TypeName(Type).c_str(), Source.c_str(), SourceLocation.c_str(),
               StaticEnum<ESaveGameStage>()->GetNameStringByValue(int64(Stage.load())).c_str());
        return false;
    }
    // The lock was either checked above or deliberately ignored, so TrySaveOfType is told not to
    // check it again.
    return TrySaveOfType(Type, nullptr, false);
}

// Runs a save from slot choice to hand-over: check the slot, build the payload in memory, start
// the thumbnail, then begin the write. True means that the save has begun, not that it is on disk;
// OnSaveSlotWritten learns the outcome later.
bool USaveSystemImpl::TrySaveOfType(ESaveType Type, const FString* FixedSlotName, bool bCheckLock)
{
    if (bCheckLock && IsSavingLocked())
    {
        QS_LOG(LogPersistency, Warning, "Saving is LOCKED NOW!");
        return false;
    }
    // The slot is chosen and checked before the payload, so that a refusal leaves the stage Idle.
    const FString SlotName = FixedSlotName ? *FixedSlotName : GetSlotNameForSaveType(Type);
    if (!CanBeginSaveToSlot(SlotName))
    {
        return false;
    }
    // On failure WriteSavePayload has already moved the stage to DoneSaving, so there is nothing
    // to reset here and FinishSaveOrLoad can clean up.
    if (!WriteSavePayload(GetSaveCompressionFormat()))
    {
        // Nothing reached the slot: it keeps its old save.
        QS_LOG(LogPersistency, Display, "Game NOT SAVED as %s!", SlotName.c_str());
        return false;
    }
    // WritePendingSave reads the slot name from this member, possibly some frames later, when the
    // picture is ready.
    PendingSaveSlotName = SlotName;
    PendingSaveType = Type;
    // Cleared for the new save; BeginSaveToSlot sets it if the capture is still running when the
    // write could start.
    bSaveAwaitsThumbnail = false;
    const UPersistencySettings* Settings = GetDefault<UPersistencySettings>();
    UEngine* Engine = GetEngine();
    // The picture belongs to this save's slot, whichever save is pending when it is ready.
    ThumbnailCapture->Start(Engine ? Engine->GameViewport : nullptr, Settings->SaveIconWidth, Settings->SaveIconHeight,
                            [Self = TWeakObjectPtr<USaveSystemImpl>(this), SlotName] {
                                // The capture can end after this object is gone, so the callback
                                // holds it weakly and does nothing if it no longer exists.
                                if (USaveSystemImpl* Service = Self.Get())
                                    Service->SaveSlotThumbnail(SlotName);
                            });
    if (!BeginSaveToSlot(PendingSaveSlotName, PendingSaveType))
    {
        // Checked above; should it still refuse, the payload must not hold the stage.
        QS_LOG(LogPersistency, Display, "Game NOT SAVED as %s!", SlotName.c_str());
        SetSaveGameStage(ESaveGameStage::DoneSaving);
        return false;
    }
    return true;
}

// Checks what can be known before any state changes: a usable slot name and the buffers, capture
// and platform that the save needs. It logs the reason for a refusal and leaves the stage alone.
bool USaveSystemImpl::CanBeginSaveToSlot(const FString& SlotName) const
{
    FString Reason;
    if (SlotName.empty())
    {
        QS_LOG(LogPersistency, Warning, "Cannot save: no slot for this save");
        return false;
    }
    // The comparison ignores case, so a name that differs from the global record's slot only in
    // capitals is refused as well.
    if (QS::EqualsIgnoreCase(SlotName, UGlobalSaveGame::SlotName))
    {
        Reason = "the slot holds the global save record";
    }
    // When a reason is already set, the name check is skipped, so the first reason reaches the log
    // unchanged.
    if (!Reason.empty() || !ISaveGameSystem::IsValidSlotName(SlotName, &Reason))
    {
        QS_LOG(LogPersistency, Warning, "Cannot save: slot name refused: %s", Reason.c_str());
        return false;
    }
    if (!SaveData || !ThumbnailPng || !ThumbnailCapture || !GetSaveGameSystem())
    {
        QS_LOG(LogPersistency, Warning, "Cannot save to %s: the save system is not running", SlotName.c_str());
        return false;
    }
    return true;
}

// --- the payload -------------------------------------------------------------------------------------------------

bool USaveSystemImpl::WriteSavePayload(FName Format)
{
    SetSaveGameStage(ESaveGameStage::Preparing);
    EmptyBuffer(SaveData, SaveDataReserve);
    bool bOk = false;
    {
        FSaveWriterImpl Writer(*SaveData, ScratchBuffer, Format);
        bOk = Writer.WriteHeader();
        if (bOk)
        {
            // Root lives until the end of this block, so it is closed before the tables and footer
            // are written.
            SaveSection Root(Writer, NAME_Root);
            bOk = Root.IsOpen() && WriteWorldInfo(Writer);
            if (bOk)
            {
                int32 SavedBuildNumber = BuildNumber;
                Writer << SavedBuildNumber;
                // A savable may unregister another while it saves: write the ones registered now.
                const std::vector<ISaveGameInterface*> ToSave = Savables;
                for (ISaveGameInterface* Savable : ToSave)
                {
                    SaveSection Section(Writer, SavableClassName(Savable));
                    // The first savable that fails ends the loop and the whole save; a payload
                    // with a part missing is not handed to the platform.
                    if (!Section.IsOpen() || !Savable->Save(Writer))
                    {
                        QS_LOG(LogPersistency, Error, "Saving failed: %s could not write its state%s%s", SavableClassName(Savable).ToString().c_str(),
                               Writer.IsError() ? ": " : "", Writer.GetErrorText().c_str());
                        bOk = false;
                        break;
                    }
                    // Called after the savable has written its state, so one that failed adds
                    // nothing. Metadata collects entries here and in BeginSaveToSlot until
                    // FinishSaveOrLoad empties it.
                    Savable->AddSaveMetadata(Metadata);
                }
            }
            Metadata.Add(ESaveMetadataKey::PlaythroughId, CurrentPlaythroughId.Value.ToString());
        }
        if (bOk)
        {
            Writer.WriteTablesAndFooter();
        }
        // Checked even when bOk is already false, so that an error set on the writer, such as the
        // one from WriteWorldInfo, reaches the log. It also catches a failure while writing the
        // tables or footer.
        if (Writer.IsError())
        {
            QS_LOG(LogPersistency, Error, "Saving failed: %s", Writer.GetErrorText().c_str());
            bOk = false;
        }
    }
    SetSaveGameStage(bOk ? ESaveGameStage::ReadyToSave : ESaveGameStage::DoneSaving);
    return bOk;
}

// Records what a load needs before any savable can read: the level to open, the classes to wait
// for, where the player stands and which streaming ranges are reduced.
bool USaveSystemImpl::WriteWorldInfo(FSaveWriterImpl& Writer)
{
    const APawn* Pawn = GetFirstPlayerPawn();
    UWorld* World = SavableWorld.Get();
    if (!Pawn || !World)
    {
        // The error is set on the writer rather than logged here; WriteSavePayload logs it.
        Writer.SetError("WorldInfo: there is no player with a pawn");
        return false;
    }
    FSaveWorldInfo Info;
    Info.World = FSoftObjectPath(World);
    Info.SavableClassNames.reserve(Savables.size());
    for (const ISaveGameInterface* Savable : Savables)
    {
        // On load this list becomes AwaitedSavables, so it must use the same names as the
        // sections.
        Info.SavableClassNames.push_back(SavableClassName(Savable));
    }
    // Without a root component the location and rotation keep the defaults of FSaveWorldInfo.
    if (const USceneComponent* Root = Pawn->GetRootComponent())
    {
        Info.PlayerLocation = Root->GetComponentLocation();
        Info.PlayerRotation = Root->GetComponentRotation();
    }
    // Only the fact that the ranges are reduced is saved, not their values; a load applies the
    // constants of the running build.
    Info.bReducedGridRange = HasReducedGridRange();
    Info.bReducedBiomeRange = FWorldPartitionStreaming::GetReducedRuntimeBiomeRange() != 0.0f;
    return Info.Write(Writer);
}

// Completes the metadata and either starts the write or leaves it to wait for the thumbnail. It
// expects SaveData to hold a finished payload from WriteSavePayload.
bool USaveSystemImpl::BeginSaveToSlot(const FString& SlotName, ESaveType Type)
{
    ISaveGameSystem* Platform = GetSaveGameSystem();
    if (SlotName.empty() || !SaveData || !ThumbnailPng || !Platform)
    {
        return false;
    }
    // A debug save leaves the autosave timers and the last save location untouched, so it does not
    // delay the next periodic autosave.
    if (Type != ESaveType::Debug)
    {
        TimeTowardPeriodicAutosave = 0.0f;
        TimeSinceLastSave = 0.0f;
        if (const APawn* Pawn = GetFirstPlayerPawn())
        {
            const USceneComponent* Root = Pawn->GetRootComponent();
            LastSaveLocation = Root ? Root->GetComponentLocation() : FVector();
        }
    }
    SetSaveGameStage(ESaveGameStage::AsyncSaving);
    Metadata.Add(ESaveMetadataKey::SaveName, SlotName);
    Metadata.Add(ESaveMetadataKey::Date, FDateTime::Now().ToString());
    Metadata.Add(ESaveMetadataKey::Type, uint8(Type));
    Metadata.Add(ESaveMetadataKey::BuildVersion, uint32(BuildNumber));
    Metadata.Add(ESaveMetadataKey::GameVersion, int32(EGameVersion::Current));
    Metadata.Add(ESaveMetadataKey::SaveVersion, int32(ESaveVersion::Current));
    Metadata.Add(ESaveMetadataKey::TypeString, TypeName(Type));
    // Data, metadata and thumbnail go to the slot in one write, so the slot is wholly this save or wholly the
    // old one: the write waits for the picture of the frame the save was asked in (SaveSlotThumbnail).
    PendingMetadataText = BuildSaveMetadataJson(Metadata);
    if (ThumbnailCapture && ThumbnailCapture->IsCapturing())
    {
        bSaveAwaitsThumbnail = true;
    }
    else
    {
        // No capture is running, so no picture is to be waited for and the save is written without
        // one.
        WritePendingSave(nullptr);
    }
    return true;
}

// Hands the pending save to the platform. A null or empty Png means that the save has no picture;
// data and metadata are written all the same.
void USaveSystemImpl::WritePendingSave(std::shared_ptr<FBytes> Png)
{
    bSaveAwaitsThumbnail = false;
    const bool bWithThumbnail = Png && !Png->empty();
    if (bWithThumbnail)
    {
        ThumbnailPng = std::move(Png);
    }
    // The contents share SaveData instead of copying it. This is why EmptyBuffer looks at the use
    // count before it clears a buffer.
    ISaveGameSystem::FSlotContents Contents{SaveData, PendingMetadataText, bWithThumbnail ? ThumbnailPng : nullptr};
    GetSaveGameSystem()->SaveSlotAsync(PendingSaveSlotName, GetUserIndex(), std::move(Contents),
                                       [Self = TWeakObjectPtr<USaveSystemImpl>(this), bWithThumbnail](const FString& Slot, int32, ESlotWriteResult Result,
                                                                                                      const std::vector<ESaveFileKind>& Pending) {
                                           // The write can outlast this object, so its answer goes
                                           // through a weak pointer.
                                           if (USaveSystemImpl* Service = Self.Get())
                                               Service->OnSaveSlotWritten(Slot, Result, Pending, bWithThumbnail);
                                       });
}

// Receives the platform's result and ends the save. Success and failure both lead to DoneSaving,
// from which FinishSaveOrLoad returns the system to Idle.
void USaveSystemImpl::OnSaveSlotWritten(const FString& SlotName, ESlotWriteResult Result, const std::vector<ESaveFileKind>& Pending, bool bWithThumbnail)
{
    if (Result == ESlotWriteResult::NotWritten)
    {
        QS_LOG(LogPersistency, Display, "Game NOT SAVED as %s!", SlotName.c_str());
    }
    else
    {
        // Unfinished is committed too: its journal is on disk, and the slot becomes this save when it is next used.
        ListWrittenSave(SlotName, PendingMetadataText);
        QS_LOG(LogPersistency, Display, "Game SAVED as %s!", SlotName.c_str());
        if (!Pending.empty())
        {
            FString Files;
            for (ESaveFileKind Kind : Pending)
            {
                Files += (Files.empty() ? "" : ", ") + SlotName + ISaveGameSystem::GetExtension(Kind);
            }
            QS_LOG(LogPersistency, Warning, "The save as %s is recorded, but %s could not be put in place yet: the slot's next use completes it",
                   SlotName.c_str(), Files.c_str());
        }
        // Announced only if this save had a picture and its file is in place; a thumbnail still
        // pending would leave listeners with the wrong file or none.
        if (bWithThumbnail && std::find(Pending.begin(), Pending.end(), ESaveFileKind::Thumbnail) == Pending.end())
            OnSaveThumbnailSaved.Broadcast(SlotName);
    }
    // Cleared after ListWrittenSave has used it.
    PendingMetadataText.clear();
    SetSaveGameStage(ESaveGameStage::DoneSaving);
}

// --- loading -----------------------------------------------------------------------------------------------------

bool USaveSystemImpl::CanStartLoad(const char* Operation, const FString* SlotName) const
{
    FString Reason;
    if (SlotName && !ISaveGameSystem::IsValidSlotName(*SlotName, &Reason))
    {
        QS_LOG(LogPersistency, Warning, "%s: slot name refused: %s", Operation, Reason.c_str());
        return false;
    }
    if (Stage.load() != ESaveGameStage::Idle)
    {
        // The payload buffer belongs to the save or load that runs.
        QS_LOG(LogPersistency, Warning, "%s: a save or load is in progress (stage %s)", Operation,
               StaticEnum<ESaveGameStage>()->GetNameStringByValue(int64(Stage.load())).c_str());
        return false;
    }
    return SaveData != nullptr;
}

// Starts a load: read the slot, keep the current state, read the header and world info, and
// request the level change. True means that the load is under way; the savables read their state
// later, in LoadSavablesFromReader.
bool USaveSystemImpl::LoadGame(const FString& SlotName)
{
    ISaveGameSystem* Platform = GetSaveGameSystem();
    if (!Platform || !CanStartLoad("LoadGame", &SlotName))
    {
        return false;
    }
    // Both flags are cleared before the stage changes, so that results of an earlier load are not
    // taken for this one's.
    bReadyNotified = false;
    bLoadSucceeded = false;
    SetSaveGameStage(ESaveGameStage::PreLoading);
    EmptyBuffer(SaveData, SaveDataReserve);
    if (!Platform->LoadGame(SlotName, GetUserIndex(), *SaveData))
    {
        FailLoad("Game LOAD ERROR!");
        return false;
    }
    // Must come before ReadSaveHeaderAndRoot, which requests the level change that ends the
    // current savables.
    KeepStateBeforeLoad();
    if (!ReadSaveHeaderAndRoot())
    {
        FailLoad("Game RESTORE ERROR!");
        return false;
    }
    CurrentSlotName = SlotName;
    QS_LOG(LogPersistency, Display, "Game LOADING...");
    if (Savables.empty())
    {
        // No world's savables to wait for: the saved world's may register as soon as it opens.
        SetSaveGameStage(ESaveGameStage::Loading);
    }
    return true;
}

// Follows the same path as LoadGame, with a copy of the caller's bytes in place of a slot read. A
// failure shows in the log and the stage, as nothing is returned.
void USaveSystemImpl::LoadGameFromBytes(const std::vector<uint8>& Bytes)
{
    if (!GetSaveGameSystem() || !CanStartLoad("LoadGameFromBytes", nullptr))
    {
        return;
    }
    bReadyNotified = false;
    bLoadSucceeded = false;
    SetSaveGameStage(ESaveGameStage::PreLoading);
    EmptyBuffer(SaveData, SaveDataReserve);
    *SaveData = Bytes;
    KeepStateBeforeLoad();
    if (!ReadSaveHeaderAndRoot())
    {
        FailLoad("Game RESTORE ERROR!");
        return;
    }
    QS_LOG(LogPersistency, Display, "Game LOADING...");
    // With savables of the old world still registered, the stage stays PreLoading here, as it does
    // in LoadGame.
    if (Savables.empty())
    {
        SetSaveGameStage(ESaveGameStage::Loading);
    }
}

// Ends a load that failed before the savables read anything. The stage becomes DoneLoading, not
// Idle, so CanStartLoad refuses another load until FinishSaveOrLoad has cleaned up.
void USaveSystemImpl::FailLoad(const char* Message)
{
    QS_LOG(LogPersistency, Error, "%s", Message);
    SetSaveGameStage(ESaveGameStage::DoneLoading);
}

bool USaveSystemImpl::ReadSaveHeaderAndRoot()
{
    // The reader stays in ActiveArchive across the level change, with the root section open and
    // its position just after the world info. LoadSavablesFromReader continues from there.
    ActiveArchive = std::make_unique<FSaveReaderImpl>(SaveData, ScratchBuffer);
    return ActiveArchive->Open() && ActiveArchive->OpenSection(NAME_Root) && ReadWorldInfoSection();
}

// Takes over what WriteWorldInfo recorded and requests the level change as the last step, once the
// level is known to exist.
bool USaveSystemImpl::ReadWorldInfoSection()
{
    FSaveWorldInfo Info;
    if (!Info.Read(*ActiveArchive))
    {
        return false;
    }
    // From here on the load knows which classes the save was written with, and so which savables
    // to wait for.
    AwaitedSavables = Info.SavableClassNames;
    LoadedPlayerLocation = Info.PlayerLocation;
    LoadedPlayerRotation = Info.PlayerRotation;
    if (Info.bReducedGridRange)
    {
        // The same values that HasReducedGridRange compares with, so a save made after this load
        // records the reduced range again.
        FWorldPartitionStreaming::SetLoadingRangeOverride(NAME_VeryCloseRange, ReducedVeryCloseRange);
        FWorldPartitionStreaming::SetLoadingRangeOverride(NAME_CloseRange, ReducedCloseRange);
    }
    else
    {
        FWorldPartitionStreaming::ResetLoadingRangeOverride(NAME_VeryCloseRange);
        FWorldPartitionStreaming::ResetLoadingRangeOverride(NAME_CloseRange);
    }
    // A range of 0 stands for "not reduced", matching the comparison with 0 in WriteWorldInfo; a
    // reduced save sets 7500.
    FWorldPartitionStreaming::SetReducedRuntimeBiomeRange(Info.bReducedBiomeRange ? ReducedRuntimeBiomeRange : 0.0f);

    const FString Package = Info.World.GetLongPackageName();
    UEngine* Engine = GetEngine();
    if (Package.empty() || !Engine)
    {
        ActiveArchive->SetError("WorldInfo: the save names no level");
        return false;
    }
    // Checked before travelling, so that a save naming a level this build lacks leaves the current world open.
    if (FMapLoader::MapPathToFile(Package).empty())
    {
        ActiveArchive->SetError(QS::Printf("WorldInfo: the level %s does not exist", Package.c_str()));
        return false;
    }
    // Bound once and reused by later loads; a second binding would spawn two streaming sources in
    // each new world.
    if (!PreWorldInitHandle.IsBound())
    {
        PreWorldInitHandle = FWorldDelegates::OnPreWorldInitialization().AddScopedWeakLambda(this, [this](UWorld* World) { OnPreWorldInitialization(World); });
    }
    // The saved location is already stored at this point, ready for OnPreWorldInitialization when
    // the new world starts.
    Engine->SetClientTravel(Package);
    return true;
}

// Places a streaming source where the saved player stood, before the world initializes, so that
// the world can stream around that spot while there is no pawn there yet.
void USaveSystemImpl::OnPreWorldInitialization(UWorld* World)
{
    if (!World || World->IsGarbage())
    {
        return;
    }
    FActorSpawnParameters Params;
    Params.Name = FName("LoadGameStreamingSource");
    // Finds a free actor name: if the plain name is taken, suffix 1 is tried, then 2, and so on
    // until no actor in the world has it.
    for (int32 Suffix = 1; World->FindActorByName(Params.Name); ++Suffix)
    {
        Params.Name = FName(FName("LoadGameStreamingSource"), Suffix);
    }
    AActor* Actor = World->SpawnActor<AActor>(AActor::StaticClass(), FTransform(FRotator(), LoadedPlayerLocation), Params);
    if (!Actor)
    {
        return;
    }
    // A plain actor has no place of its own: a scene root carries the location the world streams around.
    Actor->AddComponentByClass(USceneComponent::StaticClass(), false, FTransform(FRotator(), LoadedPlayerLocation));
    auto* Source = NewObject<UWorldPartitionStreamingSourceComponent>(Actor, UWorldPartitionStreamingSourceComponent::StaticClass(), FName("StreamingSource"));
    // The source is given its priority before it is registered and enabled, so it takes part in
    // streaming with the right priority from the start.
    Source->Priority = EStreamingSourcePriority::Highest;
    Actor->AddOwnedComponent(Source);
    Source->RegisterComponent();
    Source->EnableStreamingSource();
    // Remembered so that FinishSaveOrLoad can destroy the actor when the load is over.
    StreamingSourceActor = Actor;
}

void USaveSystemImpl::OnTravelFailure(const FString& URL, const FString& Error)
{
    const ESaveGameStage Current = Stage.load();
    // Reacts only while a load waits for its level. A failed travel at any other stage does not
    // belong to a load and must not change the stage.
    if (Current == ESaveGameStage::PreLoading || Current == ESaveGameStage::Loading)
    {
        QS_LOG(LogPersistency, Error, "The level of the save being loaded could not be opened: %s", Error.c_str());
        SetSaveGameStage(ESaveGameStage::DoneLoading);
    }
}

// Takes the snapshot that a refused load falls back on. It replaces any earlier one, so it always
// describes the state just before the current load.
void USaveSystemImpl::KeepStateBeforeLoad()
{
    StateBeforeLoad = std::make_shared<FSaveSystemStateBeforeLoad>();
    StateBeforeLoad->BuildNumber = BuildNumber;
    StateBeforeLoad->PlaythroughId = CurrentPlaythroughId;
    StateBeforeLoad->Keep(Savables);
}

// Does nothing when no snapshot exists. It works on the savables registered now, which after a
// level change are those of the new world.
void USaveSystemImpl::RestoreStateBeforeLoad()
{
    if (StateBeforeLoad)
    {
        StateBeforeLoad->Restore(Savables);
        BuildNumber = StateBeforeLoad->BuildNumber;
        CurrentPlaythroughId = StateBeforeLoad->PlaythroughId;
    }
}

// Lets the savables read their state, in two passes: Load for each, then PostLoadGame for each.
// Any failure restores the state from before the load and ends in DoneLoading; success ends in
// PostLoading. Needs ActiveArchive as ReadSaveHeaderAndRoot left it.
bool USaveSystemImpl::LoadSavablesFromReader()
{
    // Reset first, so that a slot missing from the save list does not inherit the previous
    // playthrough's id.
    CurrentPlaythroughId = FPlaythroughId();
    if (const FUISaveInfo* Listed = SaveList.Find(CurrentSlotName))
    {
        SetHonorModeEnabled(Listed->SaveType == ESaveType::HonorMode);
        CurrentPlaythroughId = Listed->PlaythroughId;
    }
    FSaveReaderImpl& Reader = *ActiveArchive;
    // Every failure from here on is logged below with the section it happened in.
    Reader.SetLogsErrors(false);
    // Saves older than this version hold no build number. Reading one anyway would take bytes that
    // belong to something else, so it counts as 0.
    if (Reader.GetSaveVersion() >= ESaveVersion::SavingBuildVersion)
    {
        Reader << BuildNumber;
    }
    else
    {
        BuildNumber = 0;
    }
    if (Reader.IsError())
    {
        QS_LOG(LogPersistency, Error, "Loading failed: %s (slot %s)", Reader.GetErrorText().c_str(), CurrentSlotName.c_str());
        RestoreStateBeforeLoad();
        SetSaveGameStage(ESaveGameStage::DoneLoading);
        return false;
    }
    // A copy, because a savable may register or unregister others while it loads, which would
    // invalidate iteration over Savables.
    const std::vector<ISaveGameInterface*> ToLoad = Savables;
    if (StateBeforeLoad)
    {
        // Adds the classes that the old world lacked, and must run before the first Load changes
        // them.
        StateBeforeLoad->Keep(ToLoad);
    }
    const auto Refuse = [this] {
        RestoreStateBeforeLoad();
        SetSaveGameStage(ESaveGameStage::DoneLoading);
        return false;
    };
    for (ISaveGameInterface* Savable : ToLoad)
    {
        const FName ClassName = SavableClassName(Savable);
        SaveSection Section(Reader, ClassName);
        bool bOk = true;
        if (Section.IsOpen())
        {
            // Both answers count: a savable may return true although the reader hit an error on
            // the way.
            bOk = Savable->Load(Reader) && !Reader.IsError();
        }
        else
        {
            // Only a savable of the new world must find its data, and only in a save new enough to hold it; one that
            // was there before, or one that the save predates, is skipped and keeps what it has.
            const bool bOfNewWorld = std::find(SavablesRegisteredDuringLoad.begin(), SavablesRegisteredDuringLoad.end(), Savable) !=
                                     SavablesRegisteredDuringLoad.end();
            // Suppose a new savable's first save version is 12. A save of version 11 has no
            // section for it and the savable is skipped; a save of version 12 should have one, so
            // its absence refuses the load.
            bOk = !Reader.IsError() && (!bOfNewWorld || Reader.GetSaveVersion() < Savable->GetFirstSaveVersion());
        }
        if (!bOk)
        {
            QS_LOG(LogPersistency, Error, "Loading failed: %s could not read its state%s%s (slot %s)", ClassName.ToString().c_str(),
                   Reader.IsError() ? ": " : "", Reader.GetErrorText().c_str(), CurrentSlotName.c_str());
            return Refuse();
        }
    }
    // Only what is registered still: a savable may have left during another's Load.
    const std::vector<ISaveGameInterface*> Loaded = Savables;
    // A separate pass, so that PostLoadGame of one savable runs after all the others have read
    // their state.
    for (ISaveGameInterface* Savable : Loaded)
    {
        if (!Savable->PostLoadGame())
        {
            QS_LOG(LogPersistency, Error, "Loading failed: %s could not finish the load (slot %s)", SavableClassName(Savable).ToString().c_str(),
                   CurrentSlotName.c_str());
            return Refuse();
        }
    }
    SetSaveGameStage(ESaveGameStage::PostLoading);
    return true;
}

bool USaveSystemImpl::FinishLoading()
{
    bool bAllFinished = true;
    for (const ISaveGameInterface* Savable : Savables)
    {
        // IsLoadFinished stands first in the expression, so every savable is asked even after one
        // has answered false.
        bAllFinished = Savable->IsLoadFinished() && bAllFinished;
    }
    HonorModeSlotName.clear();
    SetSaveGameStage(ESaveGameStage::DoneLoading);
    return bAllFinished;
}

// Does its work only in DoneSaving or DoneLoading and returns at once in other stages, so it can
// be called repeatedly. The exchange to CleaningUp lets a single caller through.
void USaveSystemImpl::FinishSaveOrLoad()
{
    ESaveGameStage Expected = ESaveGameStage::DoneSaving;
    if (!Stage.compare_exchange_strong(Expected, ESaveGameStage::CleaningUp))
    {
        // A failed exchange writes the actual stage into Expected, so it has to be set again
        // before the second try.
        Expected = ESaveGameStage::DoneLoading;
        if (!Stage.compare_exchange_strong(Expected, ESaveGameStage::CleaningUp))
        {
            return;
        }
    }
    // The reader was built over SaveData, so it goes before that buffer is emptied.
    ActiveArchive.reset();
    StateBeforeLoad.reset();
    // If a platform operation still shares either buffer, EmptyBuffer gives this object a new one
    // and leaves the shared bytes intact.
    EmptyBuffer(SaveData, SaveDataReserve);
    EmptyBuffer(ThumbnailPng, ThumbnailPngReserve);
    Metadata.Empty();
    // What an unfinished load leaves behind must not keep saving locked.
    AwaitedSavables.clear();
    SavablesRegisteredDuringLoad.clear();
    bPostLoadPending = false;
    if (AActor* Source = StreamingSourceActor.Get())
    {
        Source->Destroy();
    }
    StreamingSourceActor.Reset();
    // Idle comes after the cleanup, because it is the stage in which CanStartLoad lets a new load
    // take the buffers.
    Stage.store(ESaveGameStage::Idle);
    // A global save that was queued is written now that the stage is Idle again.
    if (bGlobalSaveQueued)
    {
        WriteGlobalSaveGame(true);
    }
}

bool USaveSystemImpl::LoadLastSave()
{
    const FUISaveInfo* Newest = FindNewestSave(ESaveGameTypeFilter::AllExceptDebug);
    // LoadGame gets its own copy of the name, so it does not depend on the list entry that Newest
    // points to. An entry without a valid date is not loaded.
    return Newest && Newest->bHasValidDate && LoadGame(FString(Newest->Name));
}

bool USaveSystemImpl::TryQuickload()
{
    if (IsSaveOrLoadInProgress())
    {
        // A request during a save or load arms a retry in 2 seconds. Asking again while the
        // countdown runs does not restart it, so repeated key presses cannot push the retry back.
        if (QuickloadRetryTime <= 0.0f)
        {
            QuickloadRetryTime = QuickloadRetrySeconds;
        }
        return false;
    }
    // A quickload that goes ahead cancels any retry still waiting, which would otherwise load a
    // second time.
    QuickloadRetryTime = 0.0f;
    const FUISaveInfo* Newest = FindNewestSave(ESaveGameTypeFilter::QuicksaveOnly);
    return Newest && Newest->bHasValidDate && LoadGame(FString(Newest->Name));
}

// Returns null when no save passes the filter. Of saves with equal dates, the first one visited is
// kept, because only a strictly later date replaces it.
const FUISaveInfo* USaveSystemImpl::FindNewestSave(ESaveGameTypeFilter Filter) const
{
    const FUISaveInfo* Newest = nullptr;
    ForEachSave(Filter, [&Newest](const FUISaveInfo& Info) {
        if (!Newest || Info.Date > Newest->Date)
            Newest = &Info;
    });
    return Newest;
}

// Opens a save for inspection without touching the running save or load. The caller supplies the
// bytes and the scratch window, and Scratch must outlive the returned reader. Null means that the
// slot could not be read; a reader whose content could not be opened is still returned, so the
// caller must check it for errors.
std::shared_ptr<FSaveReaderImpl> USaveSystemImpl::OpenSaveForReading(const FString& SlotName, const std::shared_ptr<std::vector<uint8>>& Bytes,
                                                                    std::vector<uint8>& Scratch)
{
    ISaveGameSystem* Platform = GetSaveGameSystem();
    if (!Platform || !Bytes || !Platform->LoadGame(SlotName, GetUserIndex(), *Bytes))
    {
        return nullptr;
    }
    Scratch.assign(SaveFileLayout::ScratchSize, 0);
    auto Reader = std::make_shared<FSaveReaderImpl>(Bytes, Scratch);
    if (Reader->Open())
    {
        Reader->OpenSection(NAME_Root);
    }
    return Reader;
}

// Asynchronous counterpart of OpenSaveForReading, in which the returned reader owns its bytes and
// scratch window. An empty callback makes the call a no-op.
void USaveSystemImpl::OpenSaveForReadingAsync(const FString& SlotName, FOnSaveOpened Callback)
{
    ISaveGameSystem* Platform = GetSaveGameSystem();
    if (!Callback)
    {
        return;
    }
    if (!Platform)
    {
        // Queued instead of called directly, so that the callback does not run inside this call,
        // before the caller has finished its own setup.
        FGameThreadQueue::Enqueue([Callback = std::move(Callback)] { Callback(nullptr); });
        return;
    }
    Platform->LoadGameAsync(SlotName, GetUserIndex(), [Callback = std::move(Callback)](bool bSuccess, std::vector<uint8> Bytes) {
        // A failed read is answered too, so that nobody waits for it forever.
        if (!bSuccess)
        {
            Callback(nullptr);
            return;
        }
        auto Owned = std::make_shared<FOwnedSaveReader>(std::make_shared<const std::vector<uint8>>(std::move(Bytes)));
        if (Owned->Reader.Open())
        {
            Owned->Reader.OpenSection(NAME_Root);
        }
        // The pointer refers to Reader but shares ownership of the whole FOwnedSaveReader, so the
        // scratch window lives as long as anyone holds the reader.
        Callback(std::shared_ptr<FSaveReaderImpl>(Owned, &Owned->Reader));
    });
}
