/*
 * Keeps the map pins of one community in step with its stubs: it resolves a soft actor reference
 * to a community, then adds, moves or removes a pin for each stub as needed. The list of shown ids
 * belongs to the caller and carries the state from one call to the next. Along the way, stubs
 * close enough to the player are marked through the community system.
 */
#include "CommunityStubMappins.h"
#include "ActorStub.h"
#include "CommunityEntry.h"
#include "CommunitySystemInterface.h"
#include "Framework/WorldContextSubsystem.h"
#include "MappinSystemInterface.h"
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"

#include <algorithm>
#include <limits>

QS_DEFINE_LOG_CATEGORY(LogCommunityStubMappins, Log);

namespace
{
constexpr uint8 RevealedStubMark = 4;

// One coordinate at the largest float is enough to make the whole location count as unset. The
// exact comparison works because that float value converts to double without loss.
bool HasValidLocation(const FVector& Location)
{
    constexpr double Unset = std::numeric_limits<float>::max();
    return Location.X != Unset && Location.Y != Unset && Location.Z != Unset;
}

// Measures from the view target, which need not be the player's pawn. With no world, controller or
// view target it falls back to the origin, which a caller cannot tell from a real position there.
FVector PlayerLocation(const UObject& SourceObject)
{
    const UWorld* World = SourceObject.GetWorld();
    if (!World)
    {
        QS_LOG(LogCommunityStubMappins, Warning, "No world was found for object (%s) passed in to UEngine::GetWorldFromContextObject()",
               SourceObject.GetName().c_str());
        return FVector::ZeroVector();
    }
    const APlayerController* Player = World->GetFirstPlayerController();
    const AActor* ViewTarget = Player ? Player->GetViewTarget() : nullptr;
    return ViewTarget ? ViewTarget->GetActorLocation() : FVector::ZeroVector();
}
} // namespace

// Returns the community id, or 0 if the actor is not loaded, belongs to no community or a needed
// system is absent. On 0 the shown ids and their pins are left exactly as they were.
uint32 ResolveMappinActorReference(std::vector<FMappinInstanceId>& ShownIds, const TSoftObjectPtr<AActor>& Reference, const ICommunityStubMappinSource& Source)
{
    const AActor* Target = Reference.Get();
    UWorld* TargetWorld = Target ? Target->GetWorld() : nullptr;
    UCommunitySystemInterface* Communities = TargetWorld ? TargetWorld->GetSubsystem<UCommunitySystemInterface>() : nullptr;
    UMappinSystemInterface* Mappins = GetSubsystem<UMappinSystemInterface>(TargetWorld);
    const uint32 CommunityId = Communities ? Communities->GetDataSourceId(Target) : 0;
    if (!CommunityId || !Mappins)
    {
        return 0;
    }

    // A moved-from vector has no guaranteed content, hence the explicit clear before it is filled
    // again.
    const std::vector<FMappinInstanceId> OldIds = std::move(ShownIds);
    ShownIds.clear();
    const FVector Player = PlayerLocation(Source.GetMappinSourceObject());
    const double RevealRadius = Mappins->GetStubMappinRevealRadius();
    const double RevealRadiusSquared = RevealRadius * RevealRadius;
    const FGuid SourceId = Source.GetMappinSourceId();

    // Stub is null for an id whose stub is not loaded: the source's actor then gives the place.
    const auto Show = [&](uint32 StubId, UActorStub* Stub) {
        // A missing stub gets the unset value on purpose, so it takes the same fallback as a
        // loaded stub without a location: the source's actor, then the origin.
        FVector Location = Stub ? Stub->GetStubLocation() : FVector(std::numeric_limits<float>::max());
        if (!HasValidLocation(Location))
        {
            const AActor* Actor = Source.ResolveStubActor(StubId);
            Location = Actor ? Actor->GetActorLocation() : FVector::ZeroVector();
        }
        // Built from the source and stub ids alone, so a stub gets the same pin id on each call.
        // The search in the old ids depends on this.
        const FMappinInstanceId MappinId = FMappinInstanceId::Make(SourceId, int32(StubId));
        ShownIds.push_back(MappinId);
        if (std::find(OldIds.begin(), OldIds.end(), MappinId) != OldIds.end())
        {
            // A pin already shown is only moved; its display name is not refreshed.
            Mappins->SetMappinInstanceLocation(MappinId, Location);
        }
        else
        {
            Source.AddStubMappin(*Mappins, StubId, Stub ? Stub->GetDisplayName() : FText(), Location);
        }
        // State 0 for a missing stub also guards the dereference below, which is reached only with
        // states 2 and 3.
        const uint8 State = Stub ? Stub->GetCommunityAssignmentState() : 0;
        if ((State == 2 || State == 3) && FVector::DistSquared(Location, Player) <= RevealRadiusSquared)
        {
            Communities->MarkStub(*Stub, RevealedStubMark);
        }
    };

    std::vector<FCommunityEntry*> Entries;
    Communities->GetEntries(CommunityId, Entries);
    for (const FCommunityEntry* Entry : Entries)
    {
        if (!Entry->Stubs.empty())
        {
            // Loops over a copy, so the entry's own list may change during the calls made by Show
            // without breaking the iteration.
            for (UActorStub* Stub : std::vector<UActorStub*>(Entry->Stubs))
            {
                if (Stub)
                {
                    Show(Stub->GetStubId(), Stub);
                }
            }
            // An entry that lists stubs is not looked up by id, even if some of its pointers are
            // null.
            continue;
        }
        Communities->ForEachEntryId(CommunityId, Entry->RowName, [&](uint32 StubId) {
            Show(StubId, nullptr);
            return false;
        });
    }

    // Must run after all entries are shown. With old ids 1, 2, 3 and current stubs 2, 3, 4, the
    // loop above moves 2 and 3 and adds 4, and this one removes 1.
    for (const FMappinInstanceId MappinId : OldIds)
    {
        if (std::find(ShownIds.begin(), ShownIds.end(), MappinId) == ShownIds.end())
        {
            Mappins->RemoveMappin(MappinId);
        }
    }
    return CommunityId;
}
