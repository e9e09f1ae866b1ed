/*
 * Writes the quest system's saved state into a save section, reads it back, and checks a read
 * record against the sketches it names. Write and Read go through the same fields in the same
 * order, with the save version deciding the path count's width, the output flag and the closing
 * flags, so a change to one must be matched in the other. Read judges what the section alone can
 * tell: counts, path lengths and slot numbers. FindUnresolved then loads the sketches and follows
 * the saved paths to their nodes and pins. It indexes by wake-up slot without a test of its own,
 * so it relies on Read having accepted the record.
 */
#include "_New/QuestSystemSaveRecord.h"
#include "SaveArchiveBase.h"
#include "Core/StringUtils.h"
#include "Nodes/QuestNodeSubSketch.h"
#include "ParameterBlueprintGeneratedClass.h"
#include "QuestNode.h"
#include "QuestSketch.h"
#include "QuestSketchType.h"
#include "Object/SoftObjectPtr.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <utility>
#include <limits>

namespace
{
// The limit of the section's int16 counts; kept as int64 so that a list's size is compared before
// it is narrowed.
constexpr int64 MaxInt16 = std::numeric_limits<int16>::max();

// Returns false in every case, so a caller can set the archive's error and leave in one statement.
bool Refuse(SaveArchiveBase& Archive, const char* Field, size_t Entries)
{
    Archive.SetError(QS::Printf("QuestSystemImpl: %s: %zu entries do not fit their count", Field, Entries));
    return false;
}

// Tests a count before the caller sizes a list by it. MinBytes is the size of one entry: a count
// of 1000 at 24 bytes needs 24000 bytes in the section. When this returns false, OutCount may hold
// the refused number and must not be used.
bool ReadCount(SaveArchiveBase& Archive, const char* Field, bool bInt32, int64 MinBytes, int32& OutCount)
{
    OutCount = 0;
    if (bInt32)
    {
        Archive << OutCount;
    }
    else
    {
        // Read as signed, so the bytes FF FF become -1 and are refused below instead of passing as
        // 65535.
        int16 Count = 0;
        Archive << Count;
        OutCount = Count;
    }
    if (Archive.IsError())
    {
        return false;
    }
    // Callers cast the count to size_t; a negative one let through would turn into a huge size.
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
    // The hash and the node id take 8 bytes each and the input index 4, so bytes 20 to 23 are the
    // padding. Copying field by field keeps the layout independent of how the compiler lays out
    // the struct.
    uint8 Bytes[24] = {};
    std::memcpy(Bytes, &Waiting.Key.PathHash, 8);
    std::memcpy(Bytes + 8, &Waiting.Key.NodeId, 8);
    std::memcpy(Bytes + 16, &Waiting.InputIndex, 4);
    Archive.SerializeBytes(Bytes, sizeof(Bytes));
}

// Uses the offsets of WriteWaiting; the last four bytes are read to keep the position right, then
// dropped.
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
    // Tested before the cast: 32768 entries would be written as -32768, which ReadCount refuses on
    // load.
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
    // The saved order is kept, because wake-ups name a waiting node by its index in this list.
    OutList.resize(size_t(Count));
    for (FQuestWaitingNode& Waiting : OutList)
    {
        ReadWaiting(Archive, Waiting);
    }
    return !Archive.IsError();
}
} // namespace

// A refusal can come after earlier fields have gone into the archive, so the section is complete
// only when this returns true.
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
            // 0x80 to 0xBF are UTF-8 continuation bytes. They are skipped so that only the lead
            // byte leaves a '?': the two bytes C3 A9 become a single '?'.
            if (Byte >= 0x80 && Byte < 0xC0)
            {
                continue;
            }
            Names.push_back(Byte >= 0x80 ? '?' : Character);
        }
        // An empty name gets its terminator too, since a name's position is its top-level id.
        // "/A", "" and "/B" take 3 + 1 + 3 = 7 bytes and come back as three names.
        Names.push_back('\0');
    }
    // The limit applies to the bytes of the names with their terminators, not to the number of
    // names.
    if (int64(Names.size()) > MaxInt16)
    {
        Archive.SetError(QS::Printf("QuestSystemImpl: the sketch names take %zu bytes, more than their int16 count holds", Names.size()));
        return false;
    }
    int16 NameBytes = int16(Names.size());
    Archive << NameBytes;
    Archive.SerializeBytes(Names.data(), int64(Names.size()));

    // The paths become one list with -1 after each: {0, 12} and {3} give 0, 12, -1, 3, -1, a count
    // of 5. The form relies on no path element being -1 itself.
    std::vector<int64> Flat;
    for (const FQuestFullPath& Path : FullPaths)
    {
        Flat.insert(Flat.end(), Path.Elements, Path.Elements + Path.Count);
        Flat.push_back(-1);
    }
    // With an int16 count the separators use up room as well: paths of two elements take three
    // entries each, so 10922 of them fit.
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

    // The waiting nodes must come before the wake-ups, because Read checks each wake-up's slot
    // against the list it has just read.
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
    // Taken by copy: the same operator fills its operand in Read, and this method must leave the
    // record unchanged.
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
    // For an older version the flag is left out, and Read puts a fixed value in its place.
    const bool bWithFlag = Version >= ESaveVersion::SavingQuestSystem_ExecutionInfo;
    for (FWakeUpAtOutput WakeUp : WakeUpsAtOutput)
    {
        Archive << WakeUp.Slot << WakeUp.OutputIndex;
        if (bWithFlag)
        {
            // The flag and three zero bytes bring an entry to 12 bytes, the entry size Read passes
            // to ReadCount.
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

// Starts from an empty record, so nothing of an earlier read remains. After a failure the record
// holds whatever was read up to that point and must not be applied.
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
        // Two terminators in a row give an empty name, which keeps the later names at their
        // top-level ids.
        if (Character == '\0')
        {
            SketchNames.push_back(std::move(Current));
            // A moved-from string has no specified content, so it is emptied before the next name
            // is collected.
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
    // The 8 is the size of one int64 element; separators count as elements here.
    if (!ReadCount(Archive, "full paths", Version >= ESaveVersion::QuestCombinedPathsArrayUseInt32ForSize, 8, FlatCount))
    {
        return false;
    }
    FQuestFullPath Path;
    for (int32 I = 0; I < FlatCount; ++I)
    {
        int64 Element = 0;
        Archive << Element;
        // Tested at each element, so that a failed read ends the loop before its value can enter a
        // path.
        if (Archive.IsError())
        {
            return false;
        }
        // A -1 closes the path collected so far, even an empty one, so 0, 12, -1, 3, -1 gives {0,
        // 12} and {3}.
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
    // Elements after the last -1 still form a path, as an unterminated last name is still a name.
    if (Path.Count > 0)
    {
        FullPaths.push_back(Path);
    }

    if (!ReadWaitingList(Archive, "waiting nodes", WaitingNodes) || !ReadWaitingList(Archive, "waiting-node inputs", WaitingNodeInputs))
    {
        return false;
    }
    // With three waiting nodes, slots 0 to 2 pass and 3 is refused. A freed slot passes, since it
    // still has its place in the list. FindProblem later uses these numbers as indices without
    // testing them.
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
    // The entry size follows the version, as in Write: 8 bytes for slot and output index, 12 with
    // the flag's four.
    if (!ReadCount(Archive, "wake-ups at output", false, bWithFlag ? 12 : 8, OutputCount))
    {
        return false;
    }
    WakeUpsAtOutput.resize(size_t(OutputCount));
    for (FWakeUpAtOutput& WakeUp : WakeUpsAtOutput)
    {
        Archive << WakeUp.Slot << WakeUp.OutputIndex;
        // The value a wake-up keeps when the section's version has no flag; otherwise the first
        // tail byte replaces it.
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

namespace
{
// A saved sketch name is an object path of printable ASCII ("?" stands for what the writer could not keep).
bool IsSketchNameText(const FString& Name)
{
    // The empty name of a terminated sketch is accepted. Bytes from 0x80 up fail whether char is
    // signed or not: as negative numbers they are not above ' ', as positive ones not below 0x7F.
    return Name.empty() || (Name.front() == '/' && std::all_of(Name.begin(), Name.end(), [](char C) { return C > ' ' && C < 0x7F; }));
}

// A pin a saved record names on a node: -1 (none, an activation at the other side) or one of its pins; a node that
// lists no pins has the one pin 0.
bool IsSavedPinOf(int32 Pin, const std::vector<FNodePin>& Pins) { return Pin >= -1 && (Pin <= 0 || size_t(Pin) < Pins.size()); }

// Checks a loaded record against the sketches it names, before anything of it is applied: every reference the
// quest system later follows without looking (a waiting node's path and node, a pin) resolves. Sketches and
// sub-sketch assets that no longer load are not looked into: their nodes do not resume.
class FQuestRecordCheck
{
public:
    // Loads the class of each usable name and adds one entry per name, null where there is no
    // class to look into, so Sketches can be indexed by top-level id. The record is held by
    // reference and must outlive the check.
    explicit FQuestRecordCheck(const FQuestSystemSaveRecord& InRecord) : Record(InRecord)
    {
        for (const FString& Name : Record.SketchNames)
        {
            // A name that is no object path is refused by FindProblem, and trying to load it would log a second error.
            if (Name.empty() || !IsSketchNameText(Name))
            {
                Sketches.push_back(nullptr);
                continue;
            }
            const TSoftClassPtr<UQuestSketch> SoftClass{FSoftObjectPath(Name)};
            UClass* Class = SoftClass.IsNull() ? nullptr : SoftClass.LoadSynchronous();
            Sketches.push_back(dynamic_cast<const UParameterBlueprintGeneratedClass*>(Class));
        }
    }

    // Returns the text of the first problem, or an empty string when there is none. The order of
    // the steps matters: top-level ids are checked before FindNodeProblem indexes by them, and the
    // waiting nodes are resolved before the wake-ups look up their slots.
    FString FindProblem() const
    {
        for (const FString& Name : Record.SketchNames)
        {
            if (!IsSketchNameText(Name))
            {
                return QS::Printf("sketch names: \"%s\" is no object path", Printable(Name).c_str());
            }
        }
        for (const FQuestFullPath& Path : Record.FullPaths)
        {
            // With two names, ids 0 and 1 pass. The id of a terminated sketch passes as well,
            // because its empty name still holds the place.
            if (Path.Count > 0 && (Path.Elements[0] < 0 || Path.Elements[0] >= int64(Record.SketchNames.size())))
            {
                return QS::Printf("full paths: top-level id %" PRId64 " names no started sketch (%zu started)", Path.Elements[0], Record.SketchNames.size());
            }
        }
        std::vector<const UNodeBase*> SlotNodes;
        for (const auto& [Field, List] : {std::pair{"waiting nodes", &Record.WaitingNodes}, std::pair{"waiting-node inputs", &Record.WaitingNodeInputs}})
        {
            for (const FQuestWaitingNode& Waiting : *List)
            {
                const UNodeBase* Node = nullptr;
                if (const FString Problem = FindNodeProblem(Field, Waiting, Node); !Problem.empty())
                {
                    return Problem;
                }
                // Wake-ups refer to slots of the waiting nodes, not of the inputs list. Null nodes
                // are pushed too; leaving them out would shift the later slots.
                if (List == &Record.WaitingNodes)
                {
                    SlotNodes.push_back(Node);
                }
            }
        }
        for (const auto& WakeUp : Record.WakeUpsAtInput)
        {
            const UNodeBase* Node = SlotNodes[size_t(WakeUp.Slot)];
            // Without a node there are no pins to compare with, so the wake-up is accepted. For a
            // node with two inputs, -1, 0 and 1 pass and 2 is a problem.
            if (Node && !IsSavedPinOf(WakeUp.InputIndex, Node->Inputs))
            {
                return QS::Printf("wake-ups at input: input %d of waiting slot %d is not one of its node's %zu", WakeUp.InputIndex, WakeUp.Slot, Node->Inputs.size());
            }
        }
        for (const auto& WakeUp : Record.WakeUpsAtOutput)
        {
            const UNodeBase* Node = SlotNodes[size_t(WakeUp.Slot)];
            if (Node && !IsSavedPinOf(WakeUp.OutputIndex, Node->Outputs))
            {
                return QS::Printf("wake-ups at output: output %d of waiting slot %d is not one of its node's %zu", WakeUp.OutputIndex, WakeUp.Slot, Node->Outputs.size());
            }
        }
        return FString();
    }

private:
    static FString Printable(const FString& Text)
    {
        FString Shown;
        for (const char C : Text)
        {
            // A space becomes \x20 and a line break \x0A. Without the cast to unsigned char, a
            // negative char would be widened with its sign and print as eight digits.
            Shown += C > ' ' && C < 0x7F ? FString(1, C) : QS::Printf("\\x%02X", unsigned(static_cast<unsigned char>(C)));
        }
        return Shown;
    }

    // The node of a waiting record, through its saved path; Node stays null where a sketch on the way no longer
    // loads.
    FString FindNodeProblem(const char* Field, const FQuestWaitingNode& Waiting, const UNodeBase*& OutNode) const
    {
        // Cleared first, so a return without a problem but also without a node tells the caller
        // that the pins cannot be checked.
        OutNode = nullptr;
        if (Waiting.Key.PathHash == 0 && Waiting.Key.NodeId == -1)
        {
            return FString(); // a freed slot
        }
        // Keys hold just the path's hash, so each saved path is hashed again until one matches;
        // the cost grows with paths times waiting records.
        const auto Path = std::find_if(Record.FullPaths.begin(), Record.FullPaths.end(),
                                       [&](const FQuestFullPath& P) { return HashQuestPath(P.Elements, P.Count) == Waiting.Key.PathHash; });
        // Hash 0 belongs to freed slots, which have left above, so with any other node id it is a
        // problem. The test for an empty path protects the read of Elements[0] below.
        if (Waiting.Key.PathHash == 0 || Path == Record.FullPaths.end() || Path->Count == 0)
        {
            return QS::Printf("%s: path hash 0x%016" PRIx64 " of node %" PRId64 " names no saved path", Field, Waiting.Key.PathHash, Waiting.Key.NodeId);
        }
        // In range, because FindProblem has already refused top-level ids without a name.
        const size_t Top = size_t(Path->Elements[0]);
        const UParameterBlueprintGeneratedClass* Class = Sketches[Top];
        FGuid Guid = Class ? Class->GetFirstGraphGuid() : FGuid();
        FString Where = Record.SketchNames[Top];
        // Class and Guid together name the graph reached so far. For the path {0, 12, 7} the walk
        // starts in the first graph of sketch 0, enters the sub-sketch of node 12, then that of
        // node 7 inside it; the waiting node is looked up in the graph where the walk ends.
        for (int32 Depth = 1; Class && Depth < Path->Count; ++Depth)
        {
            const FRuntimeGraphDescriptor* Graph = Class->FindGraphDescriptor(Guid);
            const auto Found = Graph ? Graph->Nodes.find(Path->Elements[Depth]) : FRuntimeNodeMap::const_iterator();
            const auto* SubSketch = Graph && Found != Graph->Nodes.end() ? Cast<UQuestNodeSubSketch>(Found->second) : nullptr;
            const UQuestSketchType* Type = SubSketch ? SubSketch->SketchType : nullptr;
            if (!Type)
            {
                return QS::Printf("%s: path element %" PRId64 " of node %" PRId64 " names no sub-sketch node of %s", Field, Path->Elements[Depth],
                                  Waiting.Key.NodeId, Where.c_str());
            }
            // An embedded sketch is another graph of the same class, so only the guid changes. In
            // the other case the walk moves to the first graph of another class; if that does not
            // load, Class becomes null and the loop ends.
            if (!Type->IsAssetSketch() && Type->IsEmbeddedSketch())
            {
                Guid = Type->GetGraphGuid();
            }
            else
            {
                const TSoftClassPtr<UQuestSketch> SoftClass = Type->GetSketchClass();
                Class = dynamic_cast<const UParameterBlueprintGeneratedClass*>(SoftClass.IsNull() ? nullptr : SoftClass.LoadSynchronous());
                Guid = Class ? Class->GetFirstGraphGuid() : FGuid();
            }
            Where += QS::Printf(" > %" PRId64, Path->Elements[Depth]);
        }
        // A sketch on the way did not load. That is no problem of the record: OutNode stays null
        // and the load may go on.
        if (!Class)
        {
            return FString();
        }
        const FRuntimeGraphDescriptor* Graph = Class->FindGraphDescriptor(Guid);
        const auto Found = Graph ? Graph->Nodes.find(Waiting.Key.NodeId) : FRuntimeNodeMap::const_iterator();
        // An id that is found but belongs to something other than a quest node is refused too.
        if (!Graph || Found == Graph->Nodes.end() || !Cast<UQuestNode>(Found->second))
        {
            return QS::Printf("%s: node %" PRId64 " names no quest node of %s", Field, Waiting.Key.NodeId, Where.c_str());
        }
        OutNode = Found->second;
        if (!IsSavedPinOf(Waiting.InputIndex, OutNode->Inputs))
        {
            return QS::Printf("%s: input %d of node %" PRId64 " is not one of its %zu", Field, Waiting.InputIndex, Waiting.Key.NodeId, OutNode->Inputs.size());
        }
        return FString();
    }

    const FQuestSystemSaveRecord& Record;
    // One entry per sketch name, in the same order; null for a name that is empty, malformed or
    // did not load as this kind of class.
    std::vector<const UParameterBlueprintGeneratedClass*> Sketches;
};
} // namespace

// Loads the named sketches anew on each call, since the check lives only for this expression.
FString FQuestSystemSaveRecord::FindUnresolved() const { return FQuestRecordCheck(*this).FindProblem(); }
