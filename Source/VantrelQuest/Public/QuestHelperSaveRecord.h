#pragma once
// The quest helper's section of a save: six arrays, each a uint16 count (little-endian) and fixed-size records
// written field by field in little-endian order with zero padding:
//   AND           24 bytes: path hash (8), node id (8), input mask (uint32), fired (one byte 0 or 1), 3 zero bytes
//   OR            24 bytes: path hash, node id, count (int32), 4 zero bytes
//   closed gates  16 bytes: path hash, node id
//   inspection    16 bytes: path hash, node id                                  (from SavingQuestHelper_Inspection)
//   logical       32 bytes: path hash, node id, condition id (int32), 4 zero bytes, value (one byte), 7 zero bytes
//                                                                                (from SavingLogicalConditionState)
//   dialogue      48 bytes: path hash, node id, dialogue node GUID (16), line id (16)
//                                                                                (from SavingGameplayDialogueNodeState)
// Saves before SavingQuestHelper hold nothing. Before SavingQuestHelper_V2 the records were keyed by node id alone:
// AND 16 bytes (id, mask, fired, 3 padding), OR 16 bytes (id, count, 4 padding), and from SavingQuestHelper_Gate
// the closed gates as ids; the helper gives them their path hashes from the quest system's waiting nodes.
#include "QuestHelperTypes.h"

#include <vector>

class SaveArchiveBase;
class UQuestSystemInterface;

struct FQuestHelperSaveRecord
{
    struct FOldAndRecord
    {
        int64 NodeId = 0;
        uint32 InputMask = 0;
        bool bFired = false;
        bool operator==(const FOldAndRecord&) const = default;
    };
    struct FOldOrRecord
    {
        int64 NodeId = 0;
        int32 Count = 0;
        bool operator==(const FOldOrRecord&) const = default;
    };

    std::vector<FAndNodeSaveData> AndNodes;
    std::vector<FOrNodeSaveData> OrNodes;
    std::vector<FQuestNodeKey> ClosedGates;
    std::vector<FQuestNodeKey> InspectionCancellable;
    std::vector<FLogicalConditionSaveData> LogicalConditions;
    std::vector<FCinematicDialogueNodeSaveData> CinematicDialogues;
    // Read from saves before SavingQuestHelper_V2 only.
    std::vector<FOldAndRecord> OldAndNodes;
    std::vector<FOldOrRecord> OldOrNodes;
    std::vector<int64> OldClosedGates;

    // The current layout. False, with the archive's error naming the array, when an array holds more than 65535.
    bool Write(SaveArchiveBase& Archive) const;
    // Replaces the record with the section's, by the save's version. A count the section cannot hold, a flag byte
    // that is not 0 or 1, or a cut-short section fails with the archive's error naming the array.
    bool Read(SaveArchiveBase& Archive);

    // Moves the records read from a save before keyed records into the keyed arrays: the node waiting with id N
    // (the quest system's waiting nodes, loaded before) gets the old record of N under its path's hash. Records of
    // ids no node waits with are dropped, as are all of them without a quest system.
    void KeyOldRecords(const UQuestSystemInterface* QuestSystem);

    bool operator==(const FQuestHelperSaveRecord&) const = default;
};
