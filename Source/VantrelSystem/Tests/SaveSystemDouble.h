#pragma once
// A save system that records what the game's services ask of it, and writes and reads their records
// through the real save archives.
#include "SaveArchiveBase.h"
#include "SaveGameInterface.h"
#include "SaveReaderImpl.h"
#include "SaveSystemInterface.h"
#include "SaveWriterImpl.h"
#include "ServiceDoubles.h"

#include <memory>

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
        Log.push_back("unregister:" + Savable->_getUObject()->GetClass()->GetName());
    }
    bool TryAutosave(const FString& Source, const FString& SourceLocation, bool bIgnoreSaveLock, EQuestAutosaveType Kind) override
    {
        Log.push_back("autosave:" + Source + "|" + SourceLocation + (bIgnoreSaveLock ? "|force" : "") + (Kind == EQuestAutosaveType::Default ? "" : "|kind"));
        return true;
    }
    bool IsRegistered(const ISaveGameInterface* Savable) const { return std::find(Savables.begin(), Savables.end(), Savable) != Savables.end(); }

    std::vector<ISaveGameInterface*> Savables;
    std::vector<FString> Log;
};

namespace SaveTestUtil
{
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
