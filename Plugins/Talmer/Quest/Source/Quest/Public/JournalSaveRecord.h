#pragma once
// The journal's section of a save, as plain data: the opened quests, the finished quests, then the two tracking
// slots. Written and read in the layout of the archive's save version; the journal fills it from its quests and
// makes its quests from it.
//
// A quest: uint8 state; from SavingJournalObjectiveGuids an int16 count and that many int32 objective ids
// (HashObjectiveId); int16-counted lists of int64 reveal ticks, int32 counters and uint8 objective states; the asset's
// path as a name; from SavingCustomQuestEndings the uint8 chosen ending. A map block is an int32 count of quests.
// Tracking from SavingJournalMainGoal: Main then User, each a short string (the quest's journal key) and a GUID (four
// uint32); before it, a nested section "TrackedQuest" holding the User quest's key as a string. Before
// SavingObjectives the section holds nothing.
#include "Core/Guid.h"
#include "Core/Name.h"

#include <array>
#include <vector>

class SaveArchiveBase;

struct FJournalQuestRecord
{
    uint8 State = 0;
    // Saves before SavingJournalObjectiveGuids hold none: their entries go by position in the asset.
    bool bHasObjectiveIds = false;
    std::vector<int32> ObjectiveIds;
    std::vector<int64> TimesRevealed;
    std::vector<int32> Counters;
    std::vector<uint8> ObjectiveStates;
    // The quest asset's object path; None without an asset.
    FName Asset;
    uint8 ChosenEnding = 0;

    bool operator==(const FJournalQuestRecord&) const = default;
};

struct FJournalSaveRecord
{
    std::vector<FJournalQuestRecord> OpenedQuests;
    std::vector<FJournalQuestRecord> FinishedQuests;
    // By ETrackedQuestType: the tracked quest's journal key (empty for none) and objective.
    std::array<FString, 2> TrackedQuests;
    std::array<FGuid, 2> TrackedObjectives;

    // False, with the archive's error, when a list outgrows its count or a key its short string.
    bool Write(SaveArchiveBase& Archive) const;
    // Replaces the record with the section's. A count the section cannot hold, a negative one, or a cut-short
    // section fails with the archive's error naming the field; the record is then unspecified.
    bool Read(SaveArchiveBase& Archive);

    bool operator==(const FJournalSaveRecord&) const = default;
};

// The id an objective is saved under: the low 32 bits of CityHash64 over its Id's 16 bytes (A, B, C, D, each
// little-endian).
int32 HashObjectiveId(const FGuid& Id);
