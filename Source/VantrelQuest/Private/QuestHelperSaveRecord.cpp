/*
 * Turns the quest helper's records into section bytes and back. Each record kind has a layout
 * struct with a fixed size and fixed offsets, and WriteArray and ReadArray put a two-byte count in
 * front of a run of such records. The arrays carry no tag of their own, so Write and Read must go
 * through them in the same order. Read uses the save version to choose between keyed records and
 * older ones that hold only a node id. The older ones wait in separate lists until KeyOldRecords
 * gives them a path from the nodes that are waiting.
 */
#include "QuestHelperSaveRecord.h"
#include "QuestSystemInterface.h"
#include "SaveArchiveBase.h"
#include "Core/StringUtils.h"

#include <algorithm>
#include <limits>

namespace
{
// One record's bytes, packed and unpacked little-endian whatever the machine, padding zero.
struct FHelperRecordBytes
{
    // Must be at least as long as the largest layout, which is FDialogueLayout with 48 bytes.
    uint8 Bytes[48] = {};

    void Put(int32 At, uint64 Value, int32 Size)
    {
        for (int32 I = 0; I < Size; ++I)
        {
            // The lowest byte goes first: Put(16, 0x0102, 4) stores 02 01 00 00 at 16 to 19. Size
            // must not exceed 8, or the shift would pass the width of Value.
            Bytes[At + I] = uint8(Value >> (8 * I));
        }
    }
    uint64 Get(int32 At, int32 Size) const
    {
        uint64 Value = 0;
        for (int32 I = 0; I < Size; ++I)
        {
            // The byte is widened before the shift, because a uint8 is promoted to int, which is
            // too narrow for the shifts of 32 to 56 in an 8-byte field.
            Value |= uint64(Bytes[At + I]) << (8 * I);
        }
        return Value;
    }
    // The key takes the first 16 bytes of every keyed layout, so their own fields start at 16.
    void PutKey(const FQuestNodeKey& Key)
    {
        Put(0, Key.PathHash, 8);
        Put(8, uint64(Key.NodeId), 8);
    }
    FQuestNodeKey GetKey() const { return {Get(0, 8), int64(Get(8, 8))}; }
    void PutGuid(int32 At, const FGuid& Guid)
    {
        Put(At, Guid.A, 4);
        Put(At + 4, Guid.B, 4);
        Put(At + 8, Guid.C, 4);
        Put(At + 12, Guid.D, 4);
    }
    FGuid GetGuid(int32 At) const { return FGuid(uint32(Get(At, 4)), uint32(Get(At + 4, 4)), uint32(Get(At + 8, 4)), uint32(Get(At + 12, 4))); }
};

// The fields of every record kind: its size, and how it packs and unpacks (false: a flag byte is not 0 or 1).
bool ReadFlag(const FHelperRecordBytes& Bytes, int32 At, bool& Out)
{
    const uint8 Raw = Bytes.Bytes[At];
    // A byte above 1 leaves Out false and makes the read fail: 2 is rejected, not taken as true.
    Out = Raw == 1;
    return Raw <= 1;
}

// Key at 0 to 15, mask at 16 to 19, flag at 20. The last three bytes are padding, which is not
// checked on reading.
struct FAndLayout
{
    static constexpr int32 Size = 24;
    static void Pack(const FAndNodeSaveData& R, FHelperRecordBytes& B)
    {
        B.PutKey(R.Key);
        B.Put(16, R.InputMask, 4);
        B.Put(20, R.bFired ? 1 : 0, 1);
    }
    static bool Unpack(const FHelperRecordBytes& B, FAndNodeSaveData& R)
    {
        R.Key = B.GetKey();
        R.InputMask = uint32(B.Get(16, 4));
        return ReadFlag(B, 20, R.bFired);
    }
};

struct FOrLayout
{
    static constexpr int32 Size = 24;
    static void Pack(const FOrNodeSaveData& R, FHelperRecordBytes& B)
    {
        B.PutKey(R.Key);
        // The cast to uint32 keeps the bits of a negative count, and Unpack casts back the same
        // way: -1 is stored as FF FF FF FF and read as -1.
        B.Put(16, uint32(R.Count), 4);
    }
    static bool Unpack(const FHelperRecordBytes& B, FOrNodeSaveData& R)
    {
        R.Key = B.GetKey();
        R.Count = int32(uint32(B.Get(16, 4)));
        return true;
    }
};

struct FKeyLayout
{
    static constexpr int32 Size = 16;
    static void Pack(const FQuestNodeKey& R, FHelperRecordBytes& B) { B.PutKey(R); }
    static bool Unpack(const FHelperRecordBytes& B, FQuestNodeKey& R)
    {
        R = B.GetKey();
        return true;
    }
};

// ConditionId ends at 20 but the flag sits at 24, so 20 to 23 and 25 to 31 are padding.
struct FLogicalLayout
{
    static constexpr int32 Size = 32;
    static void Pack(const FLogicalConditionSaveData& R, FHelperRecordBytes& B)
    {
        B.PutKey({R.Key.PathHash, R.Key.NodeId});
        B.Put(16, uint32(R.Key.ConditionId), 4);
        B.Put(24, R.bValue ? 1 : 0, 1);
    }
    static bool Unpack(const FHelperRecordBytes& B, FLogicalConditionSaveData& R)
    {
        const FQuestNodeKey Key = B.GetKey();
        R.Key = {Key.PathHash, Key.NodeId, int32(uint32(B.Get(16, 4)))};
        return ReadFlag(B, 24, R.bValue);
    }
};

struct FDialogueLayout
{
    static constexpr int32 Size = 48;
    static void Pack(const FCinematicDialogueNodeSaveData& R, FHelperRecordBytes& B)
    {
        B.PutKey(R.Key);
        B.PutGuid(16, R.NodeGuid);
        B.PutGuid(32, R.LineId);
    }
    static bool Unpack(const FHelperRecordBytes& B, FCinematicDialogueNodeSaveData& R)
    {
        R.Key = B.GetKey();
        R.NodeGuid = B.GetGuid(16);
        R.LineId = B.GetGuid(32);
        return true;
    }
};

// The old form starts with a node id and no path hash, so its fields begin at 8. It has no Pack,
// because Write knows only the keyed form.
struct FOldAndLayout
{
    static constexpr int32 Size = 16;
    static bool Unpack(const FHelperRecordBytes& B, FQuestHelperSaveRecord::FOldAndRecord& R)
    {
        R.NodeId = int64(B.Get(0, 8));
        R.InputMask = uint32(B.Get(8, 4));
        return ReadFlag(B, 12, R.bFired);
    }
};

struct FOldOrLayout
{
    static constexpr int32 Size = 16;
    static bool Unpack(const FHelperRecordBytes& B, FQuestHelperSaveRecord::FOldOrRecord& R)
    {
        R.NodeId = int64(B.Get(0, 8));
        R.Count = int32(uint32(B.Get(8, 4)));
        return true;
    }
};

struct FOldGateLayout
{
    static constexpr int32 Size = 8;
    static bool Unpack(const FHelperRecordBytes& B, int64& R)
    {
        R = int64(B.Get(0, 8));
        return true;
    }
};

template <typename TLayout, typename TRecord>
bool WriteArray(SaveArchiveBase& Archive, const char* Name, const std::vector<TRecord>& Records)
{
    // The count has two bytes. A longer list is refused before any of its bytes go out, since a
    // count cut to 16 bits would make the reader lose its place.
    if (Records.size() > std::numeric_limits<uint16>::max())
    {
        Archive.SetError(QS::Printf("QuestHelperImpl: %s: %zu records are more than a save holds (65535)", Name, Records.size()));
        return false;
    }
    // Low byte first: 300 records give 2C 01.
    uint8 Count[2] = {uint8(Records.size()), uint8(Records.size() >> 8)};
    Archive.SerializeBytes(Count, 2);
    for (const TRecord& Record : Records)
    {
        FHelperRecordBytes Bytes;
        TLayout::Pack(Record, Bytes);
        Archive.SerializeBytes(Bytes.Bytes, TLayout::Size);
    }
    return !Archive.IsError();
}

// On failure Records can be left partly filled, so its content counts only when the result is
// true.
template <typename TLayout, typename TRecord>
bool ReadArray(SaveArchiveBase& Archive, const char* Name, std::vector<TRecord>& Records)
{
    uint8 CountBytes[2] = {};
    Archive.SerializeBytes(CountBytes, 2);
    const int32 Count = int32(CountBytes[0]) | (int32(CountBytes[1]) << 8);
    if (Archive.IsError())
    {
        return false;
    }
    // Checked before the resize, so that a damaged count fails the archive instead of allocating
    // for records that cannot be there. A count of 100 AND records stands for 2400 bytes.
    if (!Archive.CanHoldInSection(Count, TLayout::Size))
    {
        Archive.SetError(QS::Printf("QuestHelperImpl: %s: count %d is more than the section holds", Name, Count));
        return false;
    }
    Records.resize(size_t(Count));
    for (TRecord& Record : Records)
    {
        FHelperRecordBytes Bytes;
        Archive.SerializeBytes(Bytes.Bytes, TLayout::Size);
        if (Archive.IsError())
        {
            return false;
        }
        if (!TLayout::Unpack(Bytes, Record))
        {
            Archive.SetError(QS::Printf("QuestHelperImpl: %s: a flag byte is neither 0 nor 1", Name));
            return false;
        }
    }
    return true;
}
} // namespace

bool FQuestHelperSaveRecord::Write(SaveArchiveBase& Archive) const
{
    // The chain stops at the first array that fails, so no later array is written after an error.
    return WriteArray<FAndLayout>(Archive, "AND records", AndNodes) && WriteArray<FOrLayout>(Archive, "OR records", OrNodes) &&
           WriteArray<FKeyLayout>(Archive, "closed gates", ClosedGates) && WriteArray<FKeyLayout>(Archive, "inspection-cancellable nodes", InspectionCancellable) &&
           WriteArray<FLogicalLayout>(Archive, "logical conditions", LogicalConditions) &&
           WriteArray<FDialogueLayout>(Archive, "cinematic dialogues", CinematicDialogues);
}

// Starts from an empty record, so a failed read leaves this one cleared or partly filled. A caller
// that must keep its former records has to read into another object.
bool FQuestHelperSaveRecord::Read(SaveArchiveBase& Archive)
{
    *this = FQuestHelperSaveRecord();
    const ESaveVersion Version = Archive.GetSaveVersion();
    if (Version < ESaveVersion::SavingQuestHelper)
    {
        // An earlier save counts as read with no records, and no byte is taken from the archive.
        return true;
    }
    if (Version < ESaveVersion::SavingQuestHelper_V2)
    {
        // For a version before the gates the first half of the condition is already true, so
        // ReadArray does not look for bytes that were never written.
        return ReadArray<FOldAndLayout>(Archive, "AND records", OldAndNodes) && ReadArray<FOldOrLayout>(Archive, "OR records", OldOrNodes) &&
               (Version < ESaveVersion::SavingQuestHelper_Gate || ReadArray<FOldGateLayout>(Archive, "closed gates", OldClosedGates));
    }
    // Each later array is read only from its own version on; an older keyed save leaves it empty.
    return ReadArray<FAndLayout>(Archive, "AND records", AndNodes) && ReadArray<FOrLayout>(Archive, "OR records", OrNodes) &&
           ReadArray<FKeyLayout>(Archive, "closed gates", ClosedGates) &&
           (Version < ESaveVersion::SavingQuestHelper_Inspection || ReadArray<FKeyLayout>(Archive, "inspection-cancellable nodes", InspectionCancellable)) &&
           (Version < ESaveVersion::SavingLogicalConditionState || ReadArray<FLogicalLayout>(Archive, "logical conditions", LogicalConditions)) &&
           (Version < ESaveVersion::SavingGameplayDialogueNodeState || ReadArray<FDialogueLayout>(Archive, "cinematic dialogues", CinematicDialogues));
}

// Runs after Read, once the quest system knows its waiting nodes. An old id names no path, so if
// nodes on two paths both wait with id 7, each gets its own copy of the record for 7.
void FQuestHelperSaveRecord::KeyOldRecords(const UQuestSystemInterface* QuestSystem)
{
    if (QuestSystem && !(OldAndNodes.empty() && OldOrNodes.empty() && OldClosedGates.empty()))
    {
        // Records of ids that no node waits with have nothing to belong to and are dropped.
        QuestSystem->ForEachWaitingNode([&](const FQuestFullPath& Path, int64 NodeId, int32) {
            const FQuestNodeKey Key{HashQuestPath(Path.Elements, Path.Count), NodeId};
            for (const FOldAndRecord& Old : OldAndNodes)
            {
                if (Old.NodeId == NodeId)
                {
                    AndNodes.push_back({Key, Old.InputMask, Old.bFired});
                }
            }
            for (const FOldOrRecord& Old : OldOrNodes)
            {
                if (Old.NodeId == NodeId)
                {
                    OrNodes.push_back({Key, Old.Count});
                }
            }
            if (std::find(OldClosedGates.begin(), OldClosedGates.end(), NodeId) != OldClosedGates.end())
            {
                ClosedGates.push_back(Key);
            }
        });
    }
    // The old lists are emptied even without a quest system, so a second call adds nothing.
    OldAndNodes.clear();
    OldOrNodes.clear();
    OldClosedGates.clear();
}
