/*
 * Reads and writes the saved form of a transport actor, of the pending enabled flags and of a
 * transport group, using the same functions for both directions. The order and width of the fields
 * are therefore the save format, and newer fields sit behind checks of the save version. Loaded
 * counts are checked before anything is sized or looped by them, and the group's values are
 * checked as they come in. A failure is kept in the archive's error state, which the functions
 * turn into their result. A group load works on a copy and replaces the record only at the end,
 * whereas the actor's record is filled field by field.
 */
#include "AI/Transport/QuillstoneTransportActorPS.h"
#include "AI/Transport/QuillstoneTransportGroupPS.h"
#include "Core/StringUtils.h"
#include "Core/VectorText.h"
#include "Object/Class.h"
#include "OstraAIControllers.h"
#include "OstraFormationDefinition.h"
#include "SaveArchiveBase.h"
#include "SaveVersion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// A saved flag: four bytes, true when not 0.
void SerializeTransportFlag(SaveArchiveBase& Archive, bool& bFlag)
{
    uint32 Stored = bFlag ? 1u : 0u;
    Archive << Stored;
    if (Archive.IsLoading() && !Archive.IsError())
    {
        bFlag = Stored != 0;
    }
}

// Reads into a copy so that a failed read leaves the field as it was.
template <typename T>
void SerializeTransportValue(SaveArchiveBase& Archive, T& Value)
{
    T Stored = Value;
    Archive << Stored;
    if (Archive.IsSaving() || !Archive.IsError())
    {
        Value = Stored;
    }
}
} // namespace

// A save older than a version check leaves the fields behind it as they are. If a read fails
// part-way, the fields already read stay applied and the rest keep their values; the result is
// then false.
bool SerializeTransportActorPS(FQuillstoneTransportActorPS& Record, SaveArchiveBase& Archive)
{
    const ESaveVersion Version = Archive.GetSaveVersion();
    if (Version >= ESaveVersion::SavingTransportState)
    {
        SerializeTransportFlag(Archive, Record.bEnabled);
        SerializeTransportFlag(Archive, Record.bActive);
        SerializeTransportValue(Archive, Record.WaypointIndex);
        SerializeTransportValue(Archive, Record.LegStartIndex);
        SerializeTransportFlag(Archive, Record.bDefeated);
    }
    if (Version >= ESaveVersion::TransportTimeToReactivate)
    {
        SerializeTransportValue(Archive, Record.DefeatTime);
    }
    return !Archive.IsError();
}

// A load replaces the contents: the map is emptied first, and a failed load leaves it empty rather
// than half filled.
bool SerializePendingEnabledTransports(FPendingEnabledTransports& Pending, SaveArchiveBase& Archive)
{
    // GUID (16 bytes) and flag (4 bytes).
    constexpr int64 EntryBytes = 20;
    if (Archive.IsSaving())
    {
        // In GUID order, so that one state always writes the same bytes.
        std::vector<std::pair<FGuid, bool>> Entries(Pending.begin(), Pending.end());
        std::sort(Entries.begin(), Entries.end());
        int32 Count = int32(Entries.size());
        Archive << Count;
        for (auto& [Guid, bEnabled] : Entries)
        {
            FGuid Key = Guid;
            Archive << Key.A << Key.B << Key.C << Key.D;
            SerializeTransportFlag(Archive, bEnabled);
        }
        return !Archive.IsError();
    }
    Pending.clear();
    int32 Count = 0;
    Archive << Count;
    if (Archive.IsError())
    {
        return false;
    }
    const int64 Size = Archive.TotalSize();
    const int64 At = Archive.Tell();
    // A negative size or position means the archive cannot tell. The count is then not held
    // against the remaining bytes, and the loop below ends at the first failed read.
    const bool bKnowsRest = Size >= 0 && At >= 0;
    // With 100 bytes left, five entries of 20 fit and a count of 6 is refused. The product is
    // formed in 64 bits, so a huge count cannot overflow and slip through.
    if (Count < 0 || (bKnowsRest && int64(Count) * EntryBytes > Size - At))
    {
        Archive.SetError("QuillstoneTransportSubsystem: the count of pending transports cannot be true");
        return false;
    }
    for (int32 Index = 0; Index < Count && !Archive.IsError(); ++Index)
    {
        FGuid Guid;
        bool bEnabled = false;
        Archive << Guid.A << Guid.B << Guid.C << Guid.D;
        SerializeTransportFlag(Archive, bEnabled);
        // If a GUID occurs twice, the later flag wins. An entry from a failed read may get in here
        // too, which is why the error branch below clears the map.
        Pending[Guid] = bEnabled;
    }
    if (Archive.IsError())
    {
        Pending.clear();
        return false;
    }
    return true;
}

namespace
{
// Bytes a saved vector and a saved rotator take (three doubles each).
constexpr int64 VectorBytes = 24;

// A load count the rest of the section can hold at MinBytes each; else the archive error.
bool ReadGroupCount(SaveArchiveBase& Archive, int32& OutCount, int64 MinBytes, const char* What)
{
    Archive << OutCount;
    if (Archive.IsError())
    {
        return false;
    }
    // Checked before the caller sizes an array by the count, so a damaged count ends as an archive
    // error and not as a huge allocation.
    if (!Archive.CanHoldInSection(OutCount, MinBytes))
    {
        Archive.SetError(FString("QuillstoneTransportGroupPS: the count of ") + What + " cannot be true");
        return false;
    }
    return true;
}

// The group's record refuses its load: the field and its value in the archive's error.
void RefuseTransportGroup(SaveArchiveBase& Archive, const FString& Why)
{
    // The first error is kept, since it names the actual cause; later refusals do not replace it.
    if (!Archive.IsError())
    {
        Archive.SetError("QuillstoneTransportGroupPS: " + Why);
    }
}

// A place the group or a member was saved at lies within the world's bounds (zero is no place); else the load is
// refused before the place is projected or walked to.
bool IsTransportPlaceSound(SaveArchiveBase& Archive, const FVector& Place, const char* What)
{
    // True is also the answer while saving or after an earlier error, so it does not prove that
    // the place was checked. Callers still have to ask the archive for its error.
    if (Archive.IsSaving() || Archive.IsError() || FMath::IsWithinWorld(Place))
    {
        return true;
    }
    RefuseTransportGroup(Archive, FString(What) + " " + DescribeBeyondWorld(Place));
    return false;
}

// Returns nothing: a refusal is found in the archive's error, which the caller must check after
// each member. Fields missing from an older save keep the values the member already has.
void SerializeMember(FQuillstoneTransportMemberPS& Member, SaveArchiveBase& Archive, ESaveVersion Version, int32 Index)
{
    int32 State = int32(Member.PawnState);
    Archive << Member.PositionIndex << Member.Type << State;
    // Holds only for the three values just read. The checks further down ask the archive again,
    // because more reads lie between.
    const bool bCheck = Archive.IsLoading() && !Archive.IsError();
    const FString Who = QS::Printf("member %d", Index);
    // A slot of its type (-1 for none), the type a guard (0) or a transport member (1), a state the group knows.
    if (bCheck && (Member.PositionIndex < -1 || Member.PositionIndex >= UOstraFormationDefinition::MaxSlots))
    {
        return RefuseTransportGroup(Archive, QS::Printf("%s's PositionIndex %d is not a slot (-1 to %d)", Who.c_str(), Member.PositionIndex,
                                                        UOstraFormationDefinition::MaxSlots - 1));
    }
    if (bCheck && Member.Type != 0 && Member.Type != 1)
    {
        return RefuseTransportGroup(Archive, QS::Printf("%s's Type %d is neither a guard (0) nor a transport member (1)", Who.c_str(), Member.Type));
    }
    // Tested as a full int32 before it is narrowed: 256 cast to uint8 would become 0 and pass for
    // another state.
    if (bCheck && !StaticEnum<EOstraFormationPawnState>()->IsValidEnumValue(State))
    {
        return RefuseTransportGroup(Archive, QS::Printf("%s's PawnState %d is not a pawn state", Who.c_str(), State));
    }
    Member.PawnState = EOstraFormationPawnState(uint8(State));
    if (Version >= ESaveVersion::SavingOstraFormationPawnPosition)
    {
        Archive << Member.Location << Member.Rotation << Member.Health;
        if (!IsTransportPlaceSound(Archive, Member.Location, (Who + "'s Location").c_str()))
        {
            return;
        }
        const FRotator& R = Member.Rotation;
        if (Archive.IsLoading() && !Archive.IsError() && !(std::isfinite(R.Pitch) && std::isfinite(R.Yaw) && std::isfinite(R.Roll)))
        {
            return RefuseTransportGroup(Archive, QS::Printf("%s's Rotation (%g, %g, %g) is not finite", Who.c_str(), R.Pitch, R.Yaw, R.Roll));
        }
        // A health fraction, up to the record's default of 100.
        if (Archive.IsLoading() && !Archive.IsError() && !(Member.Health >= 0.0f && Member.Health <= 100.0f))
        {
            // NaN ends up here as well: both comparisons are false for it, and the negation turns
            // that into a refusal.
            return RefuseTransportGroup(Archive, QS::Printf("%s's Health %g is outside 0 to 100", Who.c_str(), double(Member.Health)));
        }
    }
    if (Version < ESaveVersion::TransportReactionFilters)
    {
        return;
    }
    Archive << Member.FilterMode;
    if (Archive.IsLoading() && !Archive.IsError() && Member.FilterMode > uint8(EOstraAISituationsFilterMode::BlockAll))
    {
        return RefuseTransportGroup(Archive, QS::Printf("%s's FilterMode %u is not a filter mode", Who.c_str(), uint32(Member.FilterMode)));
    }
    if (Archive.IsSaving())
    {
        int32 Count = int32(Member.FilterTags.Num());
        Archive << Count;
        for (const FGameplayTag& Tag : Member.FilterTags)
        {
            // Tags are stored by name and looked up again on load.
            FName Name = Tag.GetTagName();
            Archive << Name;
        }
        return;
    }
    int32 Count = 0;
    // A tag name is at least its int32 length.
    if (!ReadGroupCount(Archive, Count, 4, "filter tags"))
    {
        return;
    }
    for (int32 Index = 0; Index < Count && !Archive.IsError(); ++Index)
    {
        FName Name;
        Archive << Name;
        // A name that yields no valid tag is skipped, so a tag that has since been removed does
        // not make the save unreadable.
        if (const FGameplayTag Tag = FGameplayTag::RequestGameplayTag(Name, false); Tag.IsValid())
        {
            Member.FilterTags.AddTag(Tag);
        }
    }
}
} // namespace

bool SerializeTransportGroupPS(FQuillstoneTransportGroupPS& Record, SaveArchiveBase& Archive)
{
    const ESaveVersion Version = Archive.GetSaveVersion();
    // A save from before group states holds no bytes for this record; nothing is read and the
    // record stays as it is.
    if (Version < ESaveVersion::SavingTransportGroupState)
    {
        return !Archive.IsError();
    }
    // A load fills a copy, so that a save that fails part-way applies nothing.
    FQuillstoneTransportGroupPS Loaded;
    FQuillstoneTransportGroupPS& Target = Archive.IsLoading() ? Loaded : Record;
    if (Archive.IsLoading())
    {
        // Starting from the present record keeps what the save does not supply, such as Owner and
        // the fields an older version lacks.
        Loaded = Record;
    }
    Archive << Target.LastDirection << Target.LastPosition << Target.SpawnPosition << Target.GroupPosition;
    if (!IsTransportPlaceSound(Archive, Target.LastDirection, "LastDirection") || !IsTransportPlaceSound(Archive, Target.LastPosition, "LastPosition") ||
        !IsTransportPlaceSound(Archive, Target.SpawnPosition, "SpawnPosition") || !IsTransportPlaceSound(Archive, Target.GroupPosition, "GroupPosition"))
    {
        return false;
    }

    // A column takes at least 52 bytes: two vectors of 24 and the 4-byte count of its turns. With
    // 520 bytes left, a load accepts at most 10 columns.
    int32 NumColumns = int32(Target.Columns.size());
    if (Archive.IsSaving())
    {
        Archive << NumColumns;
    }
    else if (!ReadGroupCount(Archive, NumColumns, 2 * VectorBytes + 4, "columns"))
    {
        return false;
    }
    Target.Columns.resize(size_t(NumColumns));
    for (FOstraFormationGroup_ColumnData& Column : Target.Columns)
    {
        Archive << Column.Position << Column.Direction;
        if (!IsTransportPlaceSound(Archive, Column.Position, "a column's Position") || !IsTransportPlaceSound(Archive, Column.Direction, "a column's Direction"))
        {
            return false;
        }
        int32 NumTurns = int32(Column.Turns.size());
        if (Archive.IsSaving())
        {
            Archive << NumTurns;
            for (FVector& Turn : Column.Turns)
            {
                Archive << Turn;
            }
            continue;
        }
        if (!ReadGroupCount(Archive, NumTurns, VectorBytes, "column turns"))
        {
            return false;
        }
        // Read turns join the column's own.
        for (int32 Index = 0; Index < NumTurns; ++Index)
        {
            Archive << Column.Turns.emplace_back();
            if (!IsTransportPlaceSound(Archive, Column.Turns.back(), "a column's turn"))
            {
                return false;
            }
        }
    }

    // The least a member takes in each version: 12 bytes for three integers, 64 with location,
    // rotation and health, 69 with the filter mode and an empty tag list. A field added to
    // SerializeMember must be added here under the same version; a figure too high would refuse
    // good saves.
    const int64 MemberBytes = Version >= ESaveVersion::TransportReactionFilters           ? 12 + 2 * VectorBytes + 4 + 1 + 4
                              : Version >= ESaveVersion::SavingOstraFormationPawnPosition ? 12 + 2 * VectorBytes + 4
                                                                                          : 12;
    int32 NumMembers = int32(Target.Members.size());
    if (Archive.IsSaving())
    {
        Archive << NumMembers;
    }
    else if (!ReadGroupCount(Archive, NumMembers, MemberBytes, "members"))
    {
        return false;
    }
    Target.Members.resize(size_t(NumMembers));
    for (FQuillstoneTransportMemberPS& Member : Target.Members)
    {
        // The distance from the first element gives the member's index, which is used only in
        // error messages.
        SerializeMember(Member, Archive, Version, int32(&Member - Target.Members.data()));
        if (Archive.IsError())
        {
            return false;
        }
    }

    if (Version >= ESaveVersion::TransportRememberingSpawnState)
    {
        uint32 Spawned = Target.bSpawned ? 1u : 0u;
        Archive << Spawned;
        // Stricter than SerializeTransportFlag, which takes any value but 0 as true: a load
        // refuses 2 or more here.
        if (Archive.IsLoading() && !Archive.IsError() && Spawned > 1)
        {
            Archive.SetError("QuillstoneTransportGroupPS: bSpawned is neither 0 nor 1");
        }
        Target.bSpawned = Spawned != 0;
    }
    if (Archive.IsError())
    {
        return false;
    }
    if (Archive.IsLoading())
    {
        // The only place where a load changes the caller's record, reached after the checks have
        // passed. The earlier returns drop the copy.
        Record = std::move(Loaded);
    }
    return true;
}
