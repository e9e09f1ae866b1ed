#include "_New/QuestSystemSaveRecord.h"
#include "SaveArchiveBase.h"
#include "Core/StringUtils.h"

#include <cstring>
#include <limits>

namespace
{
constexpr int64 MaxInt16 = std::numeric_limits<int16>::max();

bool Refuse(SaveArchiveBase& Archive, const char* Field, size_t Entries)
{
    Archive.SetError(QS::Printf("QuestSystemImpl: %s: %zu entries do not fit their count", Field, Entries));
    return false;
}

bool ReadCount(SaveArchiveBase& Archive, const char* Field, bool bInt32, int64 MinBytes, int32& OutCount)
{
    OutCount = 0;
    if (bInt32)
    {
        Archive << OutCount;
    }
    else
    {
        int16 Count = 0;
        Archive << Count;
        OutCount = Count;
    }
    if (Archive.IsError())
    {
        return false;
    }
    if (OutCount < 0 || !Archive.CanHoldInSection(OutCount, MinBytes))
    {
        Archive.SetError(QS::Printf("QuestSystemImpl: %s: count %d is not one the section can hold", Field, OutCount));
        return false;
    }
    return true;
}

// The 24-byte record of a waiting node, padding written as zeros.
void WriteWaiting(SaveArchiveBase& Archive, const FQuestWaitingNode& Waiting)
{
    uint8 Bytes[24] = {};
    std::memcpy(Bytes, &Waiting.Key.PathHash, 8);
    std::memcpy(Bytes + 8, &Waiting.Key.NodeId, 8);
    std::memcpy(Bytes + 16, &Waiting.InputIndex, 4);
    Archive.SerializeBytes(Bytes, sizeof(Bytes));
}

void ReadWaiting(SaveArchiveBase& Archive, FQuestWaitingNode& Waiting)
{
    uint8 Bytes[24] = {};
    Archive.SerializeBytes(Bytes, sizeof(Bytes));
    std::memcpy(&Waiting.Key.PathHash, Bytes, 8);
    std::memcpy(&Waiting.Key.NodeId, Bytes + 8, 8);
    std::memcpy(&Waiting.InputIndex, Bytes + 16, 4);
}

bool WriteWaitingList(SaveArchiveBase& Archive, const char* Field, const std::vector<FQuestWaitingNode>& List)
{
    if (int64(List.size()) > MaxInt16)
    {
        return Refuse(Archive, Field, List.size());
    }
    int16 Count = int16(List.size());
    Archive << Count;
    for (const FQuestWaitingNode& Waiting : List)
    {
        WriteWaiting(Archive, Waiting);
    }
    return !Archive.IsError();
}

bool ReadWaitingList(SaveArchiveBase& Archive, const char* Field, std::vector<FQuestWaitingNode>& OutList)
{
    int32 Count = 0;
    if (!ReadCount(Archive, Field, false, 24, Count))
    {
        return false;
    }
    OutList.resize(size_t(Count));
    for (FQuestWaitingNode& Waiting : OutList)
    {
        ReadWaiting(Archive, Waiting);
    }
    return !Archive.IsError();
}
} // namespace

bool FQuestSystemSaveRecord::Write(SaveArchiveBase& Archive) const
{
    const ESaveVersion Version = Archive.GetSaveVersion();
    FString Names;
    for (const FString& Name : SketchNames)
    {
        for (const char Character : Name)
        {
            // Paths are ASCII; what is not keeps its place as one character.
            const unsigned char Byte = static_cast<unsigned char>(Character);
            if (Byte >= 0x80 && Byte < 0xC0)
            {
                continue;
            }
            Names.push_back(Byte >= 0x80 ? '?' : Character);
        }
        Names.push_back('\0');
    }
    if (int64(Names.size()) > MaxInt16)
    {
        Archive.SetError(QS::Printf("QuestSystemImpl: the sketch names take %zu bytes, more than their int16 count holds", Names.size()));
        return false;
    }
    int16 NameBytes = int16(Names.size());
    Archive << NameBytes;
    Archive.SerializeBytes(Names.data(), int64(Names.size()));

    std::vector<int64> Flat;
    for (const FQuestFullPath& Path : FullPaths)
    {
        Flat.insert(Flat.end(), Path.Elements, Path.Elements + Path.Count);
        Flat.push_back(-1);
    }
    if (Version >= ESaveVersion::QuestCombinedPathsArrayUseInt32ForSize)
    {
        if (Flat.size() > size_t(std::numeric_limits<int32>::max()))
        {
            return Refuse(Archive, "full paths", Flat.size());
        }
        int32 Count = int32(Flat.size());
        Archive << Count;
    }
    else
    {
        if (int64(Flat.size()) > MaxInt16)
        {
            return Refuse(Archive, "full paths", Flat.size());
        }
        int16 Count = int16(Flat.size());
        Archive << Count;
    }
    for (int64 Element : Flat)
    {
        Archive << Element;
    }

    if (!WriteWaitingList(Archive, "waiting nodes", WaitingNodes) || !WriteWaitingList(Archive, "waiting-node inputs", WaitingNodeInputs))
    {
        return false;
    }
    if (int64(WakeUpsAtInput.size()) > MaxInt16)
    {
        return Refuse(Archive, "wake-ups at input", WakeUpsAtInput.size());
    }
    int16 InputCount = int16(WakeUpsAtInput.size());
    Archive << InputCount;
    for (FWakeUpAtInput WakeUp : WakeUpsAtInput)
    {
        Archive << WakeUp.Slot << WakeUp.InputIndex;
    }
    if (int64(WakeUpsAtOutput.size()) > MaxInt16)
    {
        return Refuse(Archive, "wake-ups at output", WakeUpsAtOutput.size());
    }
    int16 OutputCount = int16(WakeUpsAtOutput.size());
    Archive << OutputCount;
    const bool bWithFlag = Version >= ESaveVersion::SavingQuestSystem_ExecutionInfo;
    for (FWakeUpAtOutput WakeUp : WakeUpsAtOutput)
    {
        Archive << WakeUp.Slot << WakeUp.OutputIndex;
        if (bWithFlag)
        {
            uint8 Tail[4] = {WakeUp.Flag, 0, 0, 0};
            Archive.SerializeBytes(Tail, sizeof(Tail));
        }
    }
    if (Version >= ESaveVersion::SavingSavegameMetadata)
    {
        uint8 Flags[2] = {uint8(bLastSaveIgnoredLock), uint8(bLastSaveWasDebug)};
        Archive.SerializeBytes(Flags, sizeof(Flags));
    }
    return !Archive.IsError();
}

bool FQuestSystemSaveRecord::Read(SaveArchiveBase& Archive)
{
    *this = FQuestSystemSaveRecord();
    const ESaveVersion Version = Archive.GetSaveVersion();
    int32 NameBytes = 0;
    if (!ReadCount(Archive, "sketch names", false, 1, NameBytes))
    {
        return false;
    }
    std::vector<char> Names(static_cast<size_t>(NameBytes));
    Archive.SerializeBytes(Names.data(), NameBytes);
    if (Archive.IsError())
    {
        return false;
    }
    FString Current;
    for (const char Character : Names)
    {
        if (Character == '\0')
        {
            SketchNames.push_back(std::move(Current));
            Current.clear();
        }
        else
        {
            Current.push_back(Character);
        }
    }
    if (!Current.empty())
    {
        // The last name lacks its terminator: it is the last name still.
        SketchNames.push_back(std::move(Current));
    }

    int32 FlatCount = 0;
    if (!ReadCount(Archive, "full paths", Version >= ESaveVersion::QuestCombinedPathsArrayUseInt32ForSize, 8, FlatCount))
    {
        return false;
    }
    FQuestFullPath Path;
    for (int32 I = 0; I < FlatCount; ++I)
    {
        int64 Element = 0;
        Archive << Element;
        if (Archive.IsError())
        {
            return false;
        }
        if (Element == -1)
        {
            FullPaths.push_back(Path);
            Path = FQuestFullPath();
        }
        else if (!Path.Add(Element))
        {
            Archive.SetError(QS::Printf("QuestSystemImpl: full paths: a path has more than %d elements", FQuestFullPath::MaxElements));
            return false;
        }
    }
    if (Path.Count > 0)
    {
        FullPaths.push_back(Path);
    }

    if (!ReadWaitingList(Archive, "waiting nodes", WaitingNodes) || !ReadWaitingList(Archive, "waiting-node inputs", WaitingNodeInputs))
    {
        return false;
    }
    const auto CheckSlot = [&](const char* Field, int32 Slot) {
        if (Slot < 0 || Slot >= int32(WaitingNodes.size()))
        {
            Archive.SetError(QS::Printf("QuestSystemImpl: %s: waiting slot %d names no slot", Field, Slot));
            return false;
        }
        return true;
    };
    int32 InputCount = 0;
    if (!ReadCount(Archive, "wake-ups at input", false, 8, InputCount))
    {
        return false;
    }
    WakeUpsAtInput.resize(size_t(InputCount));
    for (FWakeUpAtInput& WakeUp : WakeUpsAtInput)
    {
        Archive << WakeUp.Slot << WakeUp.InputIndex;
        if (Archive.IsError() || !CheckSlot("wake-ups at input", WakeUp.Slot))
        {
            return false;
        }
    }
    const bool bWithFlag = Version >= ESaveVersion::SavingQuestSystem_ExecutionInfo;
    int32 OutputCount = 0;
    if (!ReadCount(Archive, "wake-ups at output", false, bWithFlag ? 12 : 8, OutputCount))
    {
        return false;
    }
    WakeUpsAtOutput.resize(size_t(OutputCount));
    for (FWakeUpAtOutput& WakeUp : WakeUpsAtOutput)
    {
        Archive << WakeUp.Slot << WakeUp.OutputIndex;
        WakeUp.Flag = 2;
        if (bWithFlag)
        {
            uint8 Tail[4] = {};
            Archive.SerializeBytes(Tail, sizeof(Tail));
            WakeUp.Flag = Tail[0];
        }
        if (Archive.IsError() || !CheckSlot("wake-ups at output", WakeUp.Slot))
        {
            return false;
        }
    }
    if (Version >= ESaveVersion::SavingSavegameMetadata)
    {
        uint8 Flags[2] = {};
        Archive.SerializeBytes(Flags, sizeof(Flags));
        bLastSaveIgnoredLock = Flags[0] != 0;
        bLastSaveWasDebug = Flags[1] != 0;
    }
    return !Archive.IsError();
}
