#pragma once
// The quest system's section of a save, as plain data, in this order:
//   sketch names    int16 byte count, then each name in 8-bit characters ("?" above 127) followed by a 0 byte
//   full paths      int32 count (int16 before QuestCombinedPathsArrayUseInt32ForSize) of int64: each path's
//                   elements followed by -1
//   waiting nodes, then their recorded inputs
//                   int16 count of 24-byte records: uint64 path hash, int64 node id, int32 input, 4 zero bytes
//   wake-ups at input   int16 count of (int32 waiting slot, int32 input)
//   wake-ups at output  int16 count of (int32 waiting slot, int32 output, uint8 flag, 3 zero bytes); before
//                   SavingQuestSystem_ExecutionInfo 8-byte records without the flag, read as flag 2
//   two flags       uint8 each, from SavingSavegameMetadata: the last autosave ignored the save lock, was a debug save
#include "_New/QuestRuntimeTypes.h"

#include <vector>

class SaveArchiveBase;

struct FQuestSystemSaveRecord
{
    struct FWakeUpAtInput
    {
        int32 Slot = -1;
        int32 InputIndex = -1;
        bool operator==(const FWakeUpAtInput&) const = default;
    };
    struct FWakeUpAtOutput
    {
        int32 Slot = -1;
        int32 OutputIndex = -1;
        uint8 Flag = 0;
        bool operator==(const FWakeUpAtOutput&) const = default;
    };

    // Index = top-level instance id; a terminated sketch's name is empty.
    std::vector<FString> SketchNames;
    std::vector<FQuestFullPath> FullPaths;
    std::vector<FQuestWaitingNode> WaitingNodes;
    std::vector<FQuestWaitingNode> WaitingNodeInputs;
    std::vector<FWakeUpAtInput> WakeUpsAtInput;
    std::vector<FWakeUpAtOutput> WakeUpsAtOutput;
    bool bLastSaveIgnoredLock = false;
    bool bLastSaveWasDebug = false;

    // False, with the archive's error naming the quest system, when a list outgrows its count (the sketch names'
    // bytes included).
    bool Write(SaveArchiveBase& Archive) const;
    // Replaces the record with the section's. A negative count or one the section cannot hold, a path of more than
    // 16 elements, a wake-up whose slot is no waiting slot, or a cut-short section fails with the archive's error
    // naming the field.
    bool Read(SaveArchiveBase& Archive);
    // Checks what the quest system follows without looking against the sketches the record names (loaded here):
    // the sketch names are object paths, every full path starts at a started sketch, every waiting node and
    // waiting-node input (but a freed slot) names a saved path, a node of its sketch along it and one of the node's
    // inputs, and every wake-up one of its node's pins. A sketch or sub-sketch asset that no longer loads is not
    // looked into (its nodes do not resume). Empty when all resolve, otherwise "<field>: <what names nothing>".
    FString FindUnresolved() const;

    bool operator==(const FQuestSystemSaveRecord&) const = default;
};
