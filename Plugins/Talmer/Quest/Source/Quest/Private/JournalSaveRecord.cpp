/*
 * Reads and writes the journal's part of a save, choosing the layout from the archive's save
 * version. Write and Read run the same sequence: opened quests, finished quests, then the tracked
 * quests and objectives. Each map goes quest by quest through WriteQuest or ReadQuest, which
 * handle their lists through the 16-bit counted helpers. The data carries no field tags, so a
 * change to order, width or version test on one side must be mirrored on the other. Failures stay
 * in the archive's error state and travel up as false.
 */
#include "JournalSaveRecord.h"
#include "SaveArchiveBase.h"
#include "Core/GuidBytes.h"
#include "Core/Hash.h"
#include "Core/StringUtils.h"

#include <limits>

namespace
{
// Smallest quest record of a version: the state, the counts, the asset name (index and number), the ending.
int64 MinQuestBytes(ESaveVersion Version)
{
    // Each empty list still costs its two-byte count: three lists make 6 bytes, and the objective
    // ids add a fourth for 8. With both later fields present the minimum is 1 + 8 + 4 + 1 = 14. A
    // new field in the quest layout has to be added here too.
    return 1 + (Version >= ESaveVersion::SavingJournalObjectiveGuids ? 8 : 6) + 4 + (Version >= ESaveVersion::SavingCustomQuestEndings ? 1 : 0);
}

template <typename T>
bool WriteList16(SaveArchiveBase& Archive, const char* Field, const std::vector<T>& Values)
{
    // The count is stored signed, so 32767 entries is the limit; 32768 would turn negative in the
    // cast and ReadList16 would reject it.
    if (Values.size() > size_t(std::numeric_limits<int16>::max()))
    {
        Archive.SetError(QS::Printf("Journal: %s: %zu entries do not fit an int16 count", Field, Values.size()));
        return false;
    }
    int16 Count = int16(Values.size());
    Archive << Count;
    // Iterates by copy because the archive's operator serves both reading and writing and needs a
    // variable it may modify, while Values is const.
    for (T Value : Values)
    {
        Archive << Value;
    }
    return !Archive.IsError();
}

template <typename T>
bool ReadList16(SaveArchiveBase& Archive, const char* Field, std::vector<T>& OutValues)
{
    int16 Count = 0;
    Archive << Count;
    if (Archive.IsError())
    {
        return false;
    }
    // Checked before the resize, so a corrupt count can't trigger an allocation larger than the
    // section justifies. The per-entry size is sizeof(T), so this suits only types whose saved
    // size equals their size in memory.
    if (Count < 0 || !Archive.CanHold(Count, int64(sizeof(T))))
    {
        Archive.SetError(QS::Printf("Journal: %s: count %d is not one the section can hold", Field, int32(Count)));
        return false;
    }
    OutValues.resize(size_t(Count));
    for (T& Value : OutValues)
    {
        Archive << Value;
    }
    return !Archive.IsError();
}

void SerializeGuid(SaveArchiveBase& Archive, FGuid& Guid) { Archive << Guid.A << Guid.B << Guid.C << Guid.D; }

bool WriteQuest(SaveArchiveBase& Archive, const FJournalQuestRecord& Quest)
{
    const ESaveVersion Version = Archive.GetSaveVersion();
    uint8 State = Quest.State;
    Archive << State;
    if (Version >= ESaveVersion::SavingJournalObjectiveGuids && !WriteList16(Archive, "objective ids", Quest.ObjectiveIds))
    {
        return false;
    }
    if (!WriteList16(Archive, "reveal times", Quest.TimesRevealed) || !WriteList16(Archive, "counters", Quest.Counters) ||
        !WriteList16(Archive, "objective states", Quest.ObjectiveStates))
    {
        return false;
    }
    FName Asset = Quest.Asset;
    Archive << Asset;
    if (Version >= ESaveVersion::SavingCustomQuestEndings)
    {
        uint8 Ending = Quest.ChosenEnding;
        Archive << Ending;
    }
    return !Archive.IsError();
}

bool ReadQuest(SaveArchiveBase& Archive, FJournalQuestRecord& Quest)
{
    const ESaveVersion Version = Archive.GetSaveVersion();
    Archive << Quest.State;
    // Records whether the save had ids at all, since an empty ObjectiveIds list alone can't tell
    // an older save from a quest without objectives.
    Quest.bHasObjectiveIds = Version >= ESaveVersion::SavingJournalObjectiveGuids;
    if (Quest.bHasObjectiveIds && !ReadList16(Archive, "objective ids", Quest.ObjectiveIds))
    {
        return false;
    }
    if (!ReadList16(Archive, "reveal times", Quest.TimesRevealed) || !ReadList16(Archive, "counters", Quest.Counters) ||
        !ReadList16(Archive, "objective states", Quest.ObjectiveStates))
    {
        return false;
    }
    Archive << Quest.Asset;
    if (Version >= ESaveVersion::SavingCustomQuestEndings)
    {
        Archive << Quest.ChosenEnding;
    }
    return !Archive.IsError();
}

bool WriteMap(SaveArchiveBase& Archive, const std::vector<FJournalQuestRecord>& Quests)
{
    int32 Count = int32(Quests.size());
    Archive << Count;
    for (const FJournalQuestRecord& Quest : Quests)
    {
        if (!WriteQuest(Archive, Quest))
        {
            return false;
        }
    }
    return !Archive.IsError();
}

bool ReadMap(SaveArchiveBase& Archive, const char* Field, std::vector<FJournalQuestRecord>& OutQuests)
{
    int32 Count = 0;
    Archive << Count;
    if (Archive.IsError())
    {
        return false;
    }
    // Uses the smallest possible quest, so the test only rules out impossible counts: at 14 bytes
    // each, 10 quests need at least 140 bytes. Quests with longer lists are still caught by the
    // checks in ReadList16.
    if (Count < 0 || !Archive.CanHold(Count, MinQuestBytes(Archive.GetSaveVersion())))
    {
        Archive.SetError(QS::Printf("Journal: %s: count %d is not one the section can hold", Field, Count));
        return false;
    }
    OutQuests.assign(size_t(Count), FJournalQuestRecord());
    for (FJournalQuestRecord& Quest : OutQuests)
    {
        if (!ReadQuest(Archive, Quest))
        {
            return false;
        }
    }
    return true;
}
} // namespace

int32 HashObjectiveId(const FGuid& Id)
{
    const std::array<uint8, 16> Bytes = GuidLittleEndianBytes(Id);
    // Keeps the low 32 bits of the hash and reinterprets them as signed, so a low half of
    // 0xFFFFFFFF becomes -1. Negative ids are therefore normal.
    return int32(uint32(CityHash64(Bytes.data(), Bytes.size())));
}

bool FJournalSaveRecord::Write(SaveArchiveBase& Archive) const
{
    const ESaveVersion Version = Archive.GetSaveVersion();
    // Versions before this one have no journal data, so writing nothing counts as success; Read
    // mirrors this and leaves an empty record.
    if (Version < ESaveVersion::SavingObjectives)
    {
        return true;
    }
    if (!WriteMap(Archive, OpenedQuests) || !WriteMap(Archive, FinishedQuests))
    {
        return false;
    }
    if (Version >= ESaveVersion::SavingJournalMainGoal)
    {
        for (size_t Slot = 0; Slot < 2; ++Slot)
        {
            FString Key = TrackedQuests[Slot];
            FGuid Objective = TrackedObjectives[Slot];
            Archive.SerializeShortString(Key);
            SerializeGuid(Archive, Objective);
        }
        return !Archive.IsError();
    }
    // The older layout holds a single tracked quest in a named section. Only slot 1 is stored;
    // slot 0 and both tracked objectives are dropped.
    SaveSection Tracked(Archive, FName("TrackedQuest"));
    FString Key = TrackedQuests[1];
    Archive << Key;
    return Tracked && !Archive.IsError();
}

// Starts from a default record, so fields absent from an older version keep their defaults instead
// of values from an earlier load. On false the record may be partly filled and shouldn't be used.
bool FJournalSaveRecord::Read(SaveArchiveBase& Archive)
{
    *this = FJournalSaveRecord();
    const ESaveVersion Version = Archive.GetSaveVersion();
    if (Version < ESaveVersion::SavingObjectives)
    {
        return true;
    }
    if (!ReadMap(Archive, "opened quests", OpenedQuests) || !ReadMap(Archive, "finished quests", FinishedQuests))
    {
        return false;
    }
    if (Version >= ESaveVersion::SavingJournalMainGoal)
    {
        for (size_t Slot = 0; Slot < 2; ++Slot)
        {
            Archive.SerializeShortString(TrackedQuests[Slot]);
            SerializeGuid(Archive, TrackedObjectives[Slot]);
        }
        return !Archive.IsError();
    }
    SaveSection Tracked(Archive, FName("TrackedQuest"));
    // A section that can't be opened isn't a failure in itself: the tracked quest stays at its
    // default, and only an archive error makes the read fail.
    if (Tracked)
    {
        Archive << TrackedQuests[1];
    }
    return !Archive.IsError();
}
