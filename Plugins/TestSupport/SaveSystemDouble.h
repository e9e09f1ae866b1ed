#pragma once
// The save system's double: it records what the game's services ask of it ("register:Class",
// "unregister:Class", "autosave:Source|Location[|force][|kind N]", "unbind-game-loaded"), raises the game-loaded event on
// request, hands out a loaded player transform while bLoading, and writes and reads records through the real
// save archives (SaveTestUtil).
#include "SaveArchiveBase.h"
#include "SaveGameInterface.h"
#include "SaveReaderImpl.h"
#include "SaveSystemInterface.h"
#include "SaveWriterImpl.h"
#include "ServiceDoubles.h"
#include "Core/Log.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class UTestSaveSystem : public USaveSystemInterface
{
    QS_CLASS(UTestSaveSystem, USaveSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    void RegisterSavable(ISaveGameInterface* Savable) override
    {
        Savables.push_back(Savable);
        Log.push_back("register:" + Savable->_getUObject()->GetClass()->GetName());
    }
    void UnregisterSavable(ISaveGameInterface* Savable) override
    {
        std::erase(Savables, Savable);
        Log.push_back("unregister:" + (Savable ? Savable->_getUObject()->GetClass()->GetName() : FString("none")));
    }
    bool TryAutosave(const FString& Source, const FString& SourceLocation, bool bIgnoreSaveLock, EQuestAutosaveType Kind) override
    {
        Log.push_back("autosave:" + Source + "|" + SourceLocation + (bIgnoreSaveLock ? "|force" : "") + (Kind == EQuestAutosaveType::Default ? "" : "|kind " + std::to_string(int(Kind))));
        return true;
    }
    FDelegateHandle BindOnGameLoaded(FOnGameLoaded Delegate) override { return GameLoaded.Add(std::move(Delegate)); }
    // A save's start and end, raised only when the test broadcasts them.
    FDelegateHandle BindOnSavePreparing(FOnSavePreparing Delegate) override { return SavePreparing.Add(std::move(Delegate)); }
    bool UnbindOnSavePreparing(FDelegateHandle Handle) override { return SavePreparing.Remove(Handle); }
    FDelegateHandle BindOnGameSaved(FOnGameSaved Delegate) override { return GameSaved.Add(std::move(Delegate)); }
    bool UnbindOnGameSaved(FDelegateHandle Handle) override { return GameSaved.Remove(Handle); }
    TMulticastDelegate<void()> SavePreparing;
    TMulticastDelegate<void()> GameSaved;
    // Ready only when the test says so; RaiseSaveSystemReady makes it ready and raises the event.
    bool IsSaveSystemReady() const override { return bSaveSystemReady; }
    FDelegateHandle BindOnSaveSystemReady(FOnSaveSystemReady Delegate) override { return SaveSystemReady.Add(std::move(Delegate)); }
    bool UnbindOnSaveSystemReady(FDelegateHandle Handle) override { return SaveSystemReady.Remove(Handle); }
    void RaiseSaveSystemReady()
    {
        bSaveSystemReady = true;
        SaveSystemReady.Broadcast();
    }
    bool UnbindOnGameLoaded(FDelegateHandle Handle) override
    {
        Log.push_back(Handle.IsValid() ? "unbind-game-loaded" : "unbind-game-loaded none");
        return GameLoaded.Remove(Handle);
    }
    bool IsLoadingGame() const override { return bLoadingGame; }
    bool GetLoadedPlayerTransform(FVector& OutLocation, FRotator& OutRotation) const override
    {
        if (!bLoading)
        {
            return false;
        }
        OutLocation = Location;
        OutRotation = Rotation;
        return true;
    }

    // The listed saves: ForEachSave visits them in order; the reads open their bytes (inside "Root"); an
    // asynchronous read waits in PendingReads until CompleteNextRead.
    struct FListedSave
    {
        FUISaveInfo Info;
        std::vector<uint8> Bytes;
    };
    int32 ForEachSave(ESaveGameTypeFilter Filter, const FSaveInfoVisitor& Visitor) const override
    {
        for (const FListedSave& Save : Listed)
        {
            if (MatchesSaveTypeFilter(Save.Info.SaveType, Filter))
            {
                Visitor(Save.Info);
            }
        }
        return int32(Listed.size());
    }
    // Saving answers bSavingLocked and bNewSaveAllowed; the requests are logged ("manual save", "save to:Slot",
    // "load:Slot", "delete:Slot"), a deleted save leaves Listed, and each answers bRequestsSucceed.
    bool IsSavingLocked() const override { return bSavingLocked; }
    bool CanCreateNewSave() const override { return bNewSaveAllowed; }
    bool TryManualSave() override { return Request("manual save"); }
    bool SaveToSlot(const FString& SlotName) override { return Request("save to:" + SlotName); }
    bool LoadGame(const FString& SlotName) override { return Request("load:" + SlotName); }
    bool DeleteSave(const FString& SlotName) override
    {
        std::erase_if(Listed, [&SlotName](const FListedSave& Save) { return Save.Info.Name == SlotName; });
        return Request("delete:" + SlotName);
    }
    bool Request(const FString& Line)
    {
        Log.push_back(Line);
        return bRequestsSucceed;
    }
    // The list's and thumbnails' events, raised only when the test broadcasts them.
    FDelegateHandle BindOnSaveListChanged(FOnSaveListChanged Delegate) override { return SaveListChanged.Add(std::move(Delegate)); }
    bool UnbindOnSaveListChanged(FDelegateHandle Handle) override { return SaveListChanged.Remove(Handle); }
    FDelegateHandle BindOnSaveThumbnailSaved(FOnSaveThumbnailSaved Delegate) override { return ThumbnailSaved.Add(std::move(Delegate)); }
    bool UnbindOnSaveThumbnailSaved(FDelegateHandle Handle) override { return ThumbnailSaved.Remove(Handle); }
    // A refresh of the list runs from TriggerSaveListUpdate (logged "update list") until the test broadcasts
    // SaveListUpdated.
    bool IsUpdatingSaveList() const override { return bUpdatingSaveList; }
    void TriggerSaveListUpdate() override
    {
        Log.push_back("update list");
        bUpdatingSaveList = true;
    }
    FDelegateHandle BindOnSaveListUpdated(FOnSaveListUpdated Delegate) override { return SaveListUpdated.Add(std::move(Delegate)); }
    bool UnbindOnSaveListUpdated(FDelegateHandle Handle) override { return SaveListUpdated.Remove(Handle); }
    // Answers the listed save's thumbnail (null without one) at once; false for a slot not listed.
    bool RequestSaveThumbnailTexture(const FString& SlotName, FOnSaveThumbnailTexture Callback) override
    {
        const FListedSave* Save = FindListed(SlotName);
        if (!Save)
        {
            return false;
        }
        Callback(Save->Info.Thumbnail);
        return true;
    }
    TMulticastDelegate<void()> SaveListChanged;
    TMulticastDelegate<void(const FString&)> ThumbnailSaved;
    TMulticastDelegate<void()> SaveListUpdated;
    bool bUpdatingSaveList = false;
    bool bSavingLocked = false;
    bool bNewSaveAllowed = false;
    bool bRequestsSucceed = false;
    std::shared_ptr<FSaveReaderImpl> OpenSaveForReading(const FString& SlotName, const std::shared_ptr<std::vector<uint8>>& Bytes,
                                                        std::vector<uint8>& Scratch) override
    {
        Log.push_back("read:" + SlotName);
        const FListedSave* Save = FindListed(SlotName);
        if (!Save)
        {
            return nullptr;
        }
        *Bytes = Save->Bytes;
        Scratch.assign(SaveFileLayout::ScratchSize, 0);
        auto Reader = std::make_shared<FSaveReaderImpl>(Bytes, Scratch);
        if (!Reader->Open() || !Reader->OpenSection(FName("Root")))
        {
            return nullptr;
        }
        return Reader;
    }
    void OpenSaveForReadingAsync(const FString& SlotName, FOnSaveOpened Callback) override
    {
        Log.push_back("read async:" + SlotName);
        PendingReads.push_back({SlotName, std::move(Callback)});
    }
    // Delivers the oldest asynchronous read (null for a slot in FailingReads); false when none waits.
    bool CompleteNextRead()
    {
        if (PendingReads.empty())
        {
            return false;
        }
        auto [Slot, Callback] = std::move(PendingReads.front());
        PendingReads.erase(PendingReads.begin());
        auto Bytes = std::make_shared<std::vector<uint8>>();
        auto Scratch = std::make_shared<std::vector<uint8>>();
        std::shared_ptr<FSaveReaderImpl> Reader;
        if (std::find(FailingReads.begin(), FailingReads.end(), Slot) == FailingReads.end())
        {
            Reader = OpenSaveForReading(Slot, Bytes, *Scratch);
            Log.pop_back();
        }
        // The reader's window lives as long as the reader is used.
        KeptScratch.push_back(Scratch);
        Callback(Reader);
        return true;
    }
    bool WriteSaveMetadata(const FString& SlotName, const FString& MetadataText) override
    {
        Log.push_back("write metadata:" + SlotName);
        WrittenMetadata.push_back({SlotName, MetadataText});
        return true;
    }
    const FListedSave* FindListed(const FString& SlotName) const
    {
        for (const FListedSave& Save : Listed)
        {
            if (Save.Info.Name == SlotName)
            {
                return &Save;
            }
        }
        return nullptr;
    }

    void MarkNewGamePlusPopupShown() override { bSeenNewGamePlusPopup = true; }
    void ForgetNewGamePlusPopupShown() override { bSeenNewGamePlusPopup = false; }
    bool HasSeenNewGamePlusPopup() const override { return bSeenNewGamePlusPopup; }

    bool IsRegistered(const ISaveGameInterface* Savable) const { return Registrations(Savable) > 0; }
    int32 Registrations(const ISaveGameInterface* Savable) const { return int32(std::count(Savables.begin(), Savables.end(), Savable)); }

    std::vector<ISaveGameInterface*> Savables;
    std::vector<FString> Log;
    TMulticastDelegate<void(const FString&)> GameLoaded;
    TMulticastDelegate<void()> SaveSystemReady;
    bool bSaveSystemReady = false;
    bool bSeenNewGamePlusPopup = false;
    std::vector<FListedSave> Listed;
    std::vector<std::pair<FString, FOnSaveOpened>> PendingReads;
    std::vector<FString> FailingReads;
    std::vector<std::pair<FString, FString>> WrittenMetadata;
    std::vector<std::shared_ptr<std::vector<uint8>>> KeptScratch;
    // A load is under way, with this player transform.
    bool bLoading = false;
    // What IsLoadingGame answers (apart from bLoading, which other tests set for the transform alone).
    bool bLoadingGame = false;
    FVector Location;
    FRotator Rotation;
};

namespace SaveTestUtil
{
// The captured lines logged as errors: a refused record is one of them.
inline std::vector<FString> ErrorLines(const FLogCapture& Log)
{
    std::vector<FString> Errors;
    for (const FLogLine& Line : Log.GetLines())
    {
        if (Line.Verbosity == ELogVerbosity::Error)
        {
            Errors.push_back(Line.Message);
        }
    }
    return Errors;
}

// Whether a save of Version holds what Needed added.
inline bool AtLeast(ESaveVersion Version, ESaveVersion Needed) { return uint16(Version) >= uint16(Needed); }

// One savable's section in a whole save of that version; empty when the writer refused.
inline std::vector<uint8> WriteRecord(ISaveGameInterface& Savable, ESaveVersion Version = ESaveVersion::Current)
{
    std::vector<uint8> Output;
    std::vector<uint8> Scratch(SaveFileLayout::ChunkSize);
    FSaveWriterImpl Writer(Output, Scratch, NAME_None, Version);
    Writer.WriteHeader();
    {
        SaveSection Root(Writer, FName("Root"));
        SaveSection Section(Writer, Savable._getUObject()->GetClass()->GetFName());
        if (!Savable.Save(Writer))
        {
            return {};
        }
    }
    Writer.WriteTablesAndFooter();
    return Writer.IsError() ? std::vector<uint8>() : Output;
}

// Reads the savable's section back; false when the section is missing, the load refused or the archive failed.
inline bool ReadRecord(ISaveGameInterface& Savable, const std::vector<uint8>& Bytes)
{
    auto Shared = std::make_shared<const std::vector<uint8>>(Bytes);
    std::vector<uint8> Scratch(SaveFileLayout::ScratchSize);
    FSaveReaderImpl Reader(Shared, Scratch);
    if (!Reader.Open())
    {
        return false;
    }
    SaveSection Root(Reader, FName("Root"));
    SaveSection Section(Reader, Savable._getUObject()->GetClass()->GetFName());
    if (!Root || !Section)
    {
        return false;
    }
    const bool bLoaded = Savable.Load(Reader);
    return bLoaded && !Reader.IsError();
}

// A whole save of the version whose "Root" section holds what Fill writes; empty when the writer failed.
inline std::vector<uint8> WriteRootSave(const std::function<void(FSaveWriterImpl&)>& Fill, ESaveVersion Version = ESaveVersion::Current)
{
    std::vector<uint8> Output;
    std::vector<uint8> Scratch(SaveFileLayout::ChunkSize);
    FSaveWriterImpl Writer(Output, Scratch, NAME_None, Version);
    Writer.WriteHeader();
    {
        SaveSection Root(Writer, FName("Root"));
        Fill(Writer);
    }
    Writer.WriteTablesAndFooter();
    return Writer.IsError() ? std::vector<uint8>() : Output;
}

// Opens the save's "Root" section and hands the reader to Read; false (Read not called) when it does not open.
inline bool ReadRootSave(const std::vector<uint8>& Bytes, const std::function<void(FSaveReaderImpl&)>& Read)
{
    auto Shared = std::make_shared<const std::vector<uint8>>(Bytes);
    std::vector<uint8> Scratch(SaveFileLayout::ScratchSize);
    FSaveReaderImpl Reader(Shared, Scratch);
    if (!Reader.Open())
    {
        return false;
    }
    SaveSection Root(Reader, FName("Root"));
    if (!Root)
    {
        return false;
    }
    Read(Reader);
    return true;
}

// Every save version that a record is written and read under.
inline std::vector<ESaveVersion> AllVersions()
{
    std::vector<ESaveVersion> Versions;
    for (uint16 V = uint16(ESaveVersion::Initial); V <= uint16(ESaveVersion::Current); ++V)
    {
        Versions.push_back(ESaveVersion(V));
    }
    return Versions;
}
} // namespace SaveTestUtil
