/*
 * Keeps the state of one population member whether or not a pawn currently stands for it.
 * Location, yaw and record flags live in the persistent record, while changes that affect spawning
 * are also pushed to the population system under the stub's id. Pawn assignment and loss are
 * broadcast through the stub system, and death is passed on to the community and respawn services.
 * The stub also enters itself as a proxy in the spatial subsystem, once it is ready, and leaves it
 * when destroyed.
 */
#include "ActorStub.h"
#include "ActorStubDebug.h"
#include "ActorStubInterface.h"
#include "ActorStubSystemInterface.h"
#include "Actors/ActionPoint.h"
#include "Actors/PopulationArea.h"
#include "CommunityEntry.h"
#include "Content/DataTable.h"
#include "CommunityRespawnServiceInterface.h"
#include "CommunitySystemInterface.h"
#include "Core/StringUtils.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Object/EnumFlagsProperty.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "PopulationConsoleVariables.h"
#include "PopulationSystemImpl.h"
#include "PopulationSystemInterface.h"

#include <limits>

QS_IMPLEMENT_ABSTRACT_CLASS(UActorStub, "Population", [](auto& C) {
    C.template Interface<IOstraSpatialElementProxyInterface>();
    QS_PROPERTY(C, Flags, EPropertyFlags::Transient);
    QS_PROPERTY(C, Debug);
})

uint16 UActorStub::GetRecordFlags() const { return PersistentRecord ? PersistentRecord->Flags.GetBits() : 0; }

// Without a record the change is dropped, and GetRecordFlags goes on answering 0.
void UActorStub::SetPersistentRecordFlag(uint16 Flag, bool bSet)
{
    if (PersistentRecord)
    {
        PersistentRecord->Flags.Set(FActorStubRecordFlags::FromBits(Flag), bSet);
    }
}

FVector UActorStub::GetStubLocation() const { return PersistentRecord ? PersistentRecord->Location : FVector(); }

float UActorStub::GetStubYaw() const { return PersistentRecord ? PersistentRecord->Yaw : 0.0f; }

// Writes the record and nothing else. SetStubLocation is the call that also marks the stub ready
// and tells the population.
void UActorStub::SetStubLocationAndYaw(const FVector& Location, float Yaw)
{
    if (PersistentRecord)
    {
        PersistentRecord->Location = Location;
        PersistentRecord->Yaw = Yaw;
    }
}

namespace
{
// Does nothing when the stub has no world or the world has no stub system.
void RaiseStubEvent(const UActorStub& Stub, EActorStubEvent Event)
{
    const UWorld* World = Stub.GetWorld();
    if (UActorStubSystemInterface* Stubs = World ? World->GetSubsystem<UActorStubSystemInterface>() : nullptr)
    {
        Stubs->OnStubEvent.Broadcast(Stub.GetStubId(), Event);
    }
}
} // namespace

void UActorStub::ClearSpawnedPawn()
{
    // Read before the reset, which would erase the answer. A stub whose pawn is already gone
    // raises no Lost event.
    const bool bHadPawn = Pawn.IsValid();
    Pawn.Reset();
    if (bHadPawn)
    {
        RaiseStubEvent(*this, EActorStubEvent::Lost);
    }
}

// The pawn is stored and bound to the stub before Resolved goes out, so listeners already find it
// through the stub. Hiding comes after the event, so during the broadcast this method has not yet
// hidden the pawn.
void UActorStub::OnPawnAssigned(APawn* InPawn)
{
    Pawn = InPawn;
    // The pawn binds itself (its stub component) to the stub it now stands for.
    if (auto* Bound = InPawn ? Cast<IActorStubInterface>(InPawn) : nullptr)
    {
        Bound->OnAssignedToStub(this);
    }
    RaiseStubEvent(*this, EActorStubEvent::Resolved);
    if (!StateFlags.Has(EActorStubStateFlag::HideRequested) || !PopulationCVars::bPostponedRevealEnabled)
    {
        return;
    }
    InPawn->SetActorHiddenInGame(true);
    StateFlags |= EActorStubStateFlag::PawnHiddenForReveal;
}

// The flag is cleared even when the pawn has gone in the meantime, so no reveal stays pending for
// the next one.
void UActorStub::RevealPostponedPawn()
{
    if (APawn* Bound = GetPawn())
    {
        Bound->SetActorHiddenInGame(false);
    }
    StateFlags.Remove(EActorStubStateFlag::PawnHiddenForReveal);
}

// A stub needs both a placement, which sets Ready, and a phase; -1 means it has none.
bool UActorStub::CanBeResolved() const { return Flags.Has(EActorStubFlag::Ready) && PhaseIndex != -1; }

namespace
{
// The stubs' records live in the population's own service; a stand-in service keeps none.
UPopulationSystemImpl* RecordsOf(const UActorStub& Stub) { return Cast<UPopulationSystemImpl>(Stub.PopulationSystem); }
} // namespace

// Resolvability is pushed before the flag. With a population service of another class RecordsOf
// gives null, and neither is pushed.
void UActorStub::RefreshRegistration(bool bFlag)
{
    if (UPopulationSystemImpl* Population = RecordsOf(*this))
    {
        Population->PushStubResolvable(*this);
        Population->PushStubRegistrationFlag(Id, bFlag);
    }
}

void UActorStub::SetRecordFlag(bool bLarge)
{
    if (UPopulationSystemImpl* Population = RecordsOf(*this))
    {
        Population->PushStubLargeExtent(Id, bLarge);
    }
}

// Changes just the bits in Mask: with flags 0x03 and mask 0x04, setting gives 0x07 and clearing
// brings back 0x03. If nothing changed it returns early, which spares the population needless
// updates of priority and resolvability.
void UActorStub::SetActorStubFlags(bool bSet, uint8 Mask)
{
    const uint8 Was = KeepSpawnedFlags;
    KeepSpawnedFlags = bSet ? uint8(KeepSpawnedFlags | Mask) : uint8(KeepSpawnedFlags & ~Mask);
    if (KeepSpawnedFlags == Was)
    {
        return;
    }
    if (UPopulationSystemImpl* Population = RecordsOf(*this))
    {
        Population->PushStubPriority(*this);
        Population->PushStubResolvable(*this);
    }
}

void UActorStub::SetInCinematic(bool bInCinematic) { SetActorStubFlags(bInCinematic, StubStateFlag_InCinematic); }

// Pushes the priority on each call, even if the flag was already set, and leaves resolvability
// alone.
void UActorStub::MarkHighImportance()
{
    Flags |= EActorStubFlag::HighImportance;
    if (UPopulationSystemImpl* Population = RecordsOf(*this))
    {
        Population->PushStubPriority(*this);
    }
}

void UActorStub::NotifyPawnDied()
{
    // The Dead flag makes this a one-time event: a second call reaches neither the community nor
    // the respawn service.
    if (Flags.Has(EActorStubFlag::Dead))
    {
        return;
    }
    UWorld* World = GetWorld();
    if (auto* Communities = World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr)
    {
        // The community is told while the stub is not yet marked dead and still holds its assigned
        // object.
        Communities->OnMemberDied(uint32(CommunityNumber), Id);
    }
    Flags |= EActorStubFlag::Dead;
    if (GetAssignedCommunityObject())
    {
        ReleaseAssignment();
        // Clearing the wanted type as well leaves no request for a new object on a dead stub.
        Assignment.WantedType = ECommunityObjectType::Invalid;
    }
    if (UPopulationSystemImpl* Population = RecordsOf(*this))
    {
        Population->PushStubDead(Id);
    }
    if (auto* Respawns = World ? World->GetSubsystem<UCommunityRespawnServiceInterface>() : nullptr)
    {
        // Comes last, so the respawn service sees the stub already dead and its assignment
        // released.
        Respawns->OnStubDied(*this);
    }
}

// Finds the entry by position: if the record's row is the table's third, the answer is the area's
// third active entry. Rows are compared by address, so the record must point into this same table.
// The result points into the area's own list and is null when there is no match.
const FPopulationAreaEntry* UActorStub::GetCreatingEntry() const
{
    const APopulationArea* Area = GetCreatingArea();
    const UDataTable* Table = Area ? Area->GeneratedDataTable : nullptr;
    // EntryRecord can be read here because a table was found, which takes an area, which in turn
    // takes a record.
    if (!Table || !EntryRecord->Row)
    {
        return nullptr;
    }
    // The generated table holds one row per active entry, in order.
    const std::vector<FName> RowNames = Table->GetRowNames();
    // Both sizes bound the loop, so a table with more rows than the area has active entries does
    // not read past the list.
    for (size_t Index = 0; Index < RowNames.size() && Index < Area->ActiveEntries.size(); ++Index)
    {
        if (Table->FindRowUnchecked(RowNames[Index]) == EntryRecord->Row)
        {
            return &Area->ActiveEntries[Index];
        }
    }
    return nullptr;
}

APopulationArea* UActorStub::GetCreatingArea() const { return EntryRecord ? Cast<APopulationArea>(EntryRecord->Source.Get()) : nullptr; }

// Keeps the yaw. Ready is set before the pushes, so CanBeResolved already counts the stub as
// placed when the population hears of it. The spatial element is not moved here;
// UpdateSpatialElement does that.
void UActorStub::SetStubLocation(const FVector& Location)
{
    SetStubLocationAndYaw(Location, GetStubYaw());
    Flags |= EActorStubFlag::Ready;
    SetPersistentRecordFlag(EActorStubRecordFlag::PlacedBySpawnCheck, false);
    if (UPopulationSystemImpl* Population = RecordsOf(*this))
    {
        Population->PushStubLocation(Id, Location);
        Population->PushStubResolvable(*this);
    }
}

FString UActorStub::GetAssignmentDebugString() const
{
    // The type held, else the type wanted.
    const ECommunityObjectType Type = Assignment.ObjectType != ECommunityObjectType::Invalid ? Assignment.ObjectType : Assignment.WantedType;
    const char* TypeTag = Type == ECommunityObjectType::ActionPoint ? "AP"
                          : Type == ECommunityObjectType::WayPoint  ? "WP"
                          : Type == ECommunityObjectType::SpawnPoint ? "SP"
                          : Type == ECommunityObjectType::None       ? "None"
                                                                     : "Invalid";
    const ACommunityObject* Object = Assignment.Object.Get();
    // An action point wanted but not yet held, with no tag and zero counts, reads "AP: (None/0/0)
    // obj: null", followed by its work category.
    FString Text = QS::Printf("%s: (%s/%d/%d) obj: %s", TypeTag, Assignment.Tag.IsValid() ? Assignment.Tag.ToString().c_str() : "None",
                              int32(Assignment.FailedAttempts), int32(Assignment.Value), IsValid(Object) ? Object->GetName().c_str() : "null");
    if (Type != ECommunityObjectType::ActionPoint)
    {
        return Text;
    }
    const auto* Point = IsValid(Object) ? Cast<AActionPoint>(Object) : nullptr;
    if (!Point)
    {
        return Text + QS::Printf(" (WorkCat.: %s)", Assignment.WorkCategory.ToString().c_str());
    }
    // The index counts from 0, so index 0 prints as "1st on route"; a negative index adds no route
    // text.
    if (Point->IndexOnRoute >= 0)
    {
        const int32 Index = Point->IndexOnRoute;
        const char* Suffix = Index == 0 ? "st" : Index == 1 ? "nd" : Index == 2 ? "rd" : "th";
        Text += QS::Printf(" %d%s on route%s", Index + 1, Suffix, Point->bLastOnRoute ? " (last)" : "");
    }
    return Text;
}

FString UActorStub::GetDebugString() const
{
    // The temporary strings live until the end of this full expression, so their c_str() pointers
    // hold during the Printf call. Moving one into a separate pointer first would leave it
    // dangling.
    return QS::Printf("%s, %s", GetName().c_str(), IsPawnDead() ? "[DEAD]" : GetAssignmentDebugString().c_str());
}

FString UActorStub::GetDebugStringEx() const
{
    return QS::Printf("%s %s, %s", GetPawn() ? "[P]" : "[  ]", GetName().c_str(), IsPawnDead() ? "[DEAD]" : GetAssignmentDebugString().c_str());
}

void UActorStub::ReleaseCommunityObject(bool bMark)
{
    if (!GetAssignedCommunityObject())
    {
        return;
    }
    if (bMark)
    {
        // The state has to be set before the release, while the object is still assigned.
        SetAssignedCommunityObjectState(2);
    }
    ReleaseAssignment();
}

// Marks the location with the largest double on all three axes and keeps the yaw. It goes through
// SetStubLocationAndYaw because SetStubLocation would set Ready and push the marker to the
// population as a real place. Without a record it has no effect.
void UActorStub::InvalidatePlacement()
{
    const double Far = std::numeric_limits<double>::max();
    SetStubLocationAndYaw(FVector(Far, Far, Far), GetStubYaw());
}

bool UActorStub::IsPlacementValid() const
{
    const FVector Location = GetStubLocation();
    const double Far = std::numeric_limits<double>::max();
    // Exact comparison works because the marker is stored and read back without arithmetic. One
    // axis with another value is enough to make the placement valid.
    return !(Location.X == Far && Location.Y == Far && Location.Z == Far);
}

void UActorStub::BeginDestroy()
{
    // Leaves the spatial subsystem before the base class tears the object down, so no element is
    // left pointing at a dying stub.
    ReleaseSpatialElement();
    Super::BeginDestroy();
}

AActor* UActorStub::GetProxyActor() const { return GetPawn(); }

FOstraSpatialElement* UActorStub::GetSpatialElement() const
{
    const auto* Index = Cast<UOstraSpatialSubsystem>(SpatialIndex.Get());
    // The raw pointer is given out only if the subsystem still exists and confirms that it holds
    // the element.
    return Index && Index->HoldsElement(SpatialElement) ? SpatialElement : nullptr;
}

void UActorStub::UpdateSpatialElement()
{
    if (!IsReady())
    {
        return;
    }
    if (FOstraSpatialElement* Element = GetSpatialElement())
    {
        Element->UpdateBounds();
        return;
    }
    // The old element is no longer held by its subsystem, so the pointer is dropped before looking
    // for a new home.
    SpatialElement = nullptr;
    UOstraSpatialSubsystem* Spatial = UOstraSpatialSubsystem::Instance.Get();
    if (!Spatial)
    {
        return;
    }
    // The stub system has to find this very stub under its id, or no element is added. Id 1 skips
    // the lookup; counters starting at 2 do not hand it out, their lowest id being 3.
    if (GetStubId() != 1)
    {
        const UWorld* World = GetWorld();
        const auto* Stubs = World ? World->GetSubsystem<UActorStubSystemInterface>() : nullptr;
        if (!Stubs || Stubs->FindStubById(GetStubId()) != this)
        {
            return;
        }
    }
    SpatialElement = Spatial->AddProxyElement(this, FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs.GetTag()));
    // Remembers which subsystem holds the element, so that later checks and the removal go to that
    // one even if Instance changes.
    SpatialIndex = Spatial;
}

// If the subsystem is already gone, just the two fields are cleared. A second call finds no
// subsystem and removes nothing.
void UActorStub::ReleaseSpatialElement()
{
    if (auto* Index = Cast<UOstraSpatialSubsystem>(SpatialIndex.Get()))
    {
        Index->RemoveElement(SpatialElement);
    }
    SpatialElement = nullptr;
    SpatialIndex.Reset();
}
