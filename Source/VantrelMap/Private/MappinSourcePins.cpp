/*
 * Keeps the pins of moving sources in step with the community members or transport they follow.
 * Each pass moves known pins, has the caller add new ones, and then removes those whose member was
 * not met. The caller's Ids list carries the memory from one pass to the next.
 */
#include "MappinSourcePins.h"
#include "CommunitySystemInterface.h"
#include "MappinSource.h"
#include "MappinSystemInterface.h"
#include "Framework/Actor.h"
#include "Framework/World.h"

#include <algorithm>

namespace
{
bool ListsMappinId(const std::vector<FMappinInstanceId>& Ids, FMappinInstanceId Id) { return std::find(Ids.begin(), Ids.end(), Id) != Ids.end(); }
} // namespace

bool IsMovingMappinSource(const UMappinSource* Source) { return Cast<UCommunityStubMappinSource>(Source) || Cast<UTransportMappinSource>(Source); }

void PlaceMovingSourcePins(UMappinSystemInterface& Mappins, const UMappinSource* Source, const FGuid& Guid, std::vector<FMappinInstanceId>& Ids,
                           const std::function<void(int32 Index, const FVector& Location)>& Add)
{
    const auto Place = [&](int32 Index, const FVector& Location) {
        // Guid and index always make the same identifier, so a member keeps its pin between passes
        // as long as its index stays the same.
        const FMappinInstanceId Id = FMappinInstanceId::Make(Guid, Index);
        if (ListsMappinId(Ids, Id))
        {
            Mappins.SetMappinInstanceLocation(Id, Location);
        }
        else
        {
            // Nothing here puts the new identifier into Ids; recording it is left to the callback.
            // A pin left out would be added again on the next pass.
            Add(Index, Location);
        }
        return Id;
    };
    std::vector<FMappinInstanceId> Seen;
    if (const auto* Stub = Cast<UCommunityStubMappinSource>(Source))
    {
        UWorld* World = Mappins.GetWorld();
        UCommunitySystemInterface* Communities = World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
        const uint32 StubId = Communities ? Communities->ResolveStubDefinition(Stub->CommunityStubDefinition) : 0;
        // An unresolved stub returns before the removal step, so existing pins stay where they
        // are. A resolved stub without members instead loses them all.
        if (StubId == 0)
        {
            return;
        }
        Communities->ForEachStubMember(StubId, Stub->CommunityStubDefinition, [&](const FCommunityStubMember& Member) {
            // A member without an actor keeps its pin at the last kept location, or at the origin
            // if there is none.
            const FVector Location = Member.Actor ? Member.Actor->GetActorLocation() : Member.KeptLocation.value_or(FVector::ZeroVector());
            Seen.push_back(Place(Member.Index, Location));
        });
    }
    else if (const auto* Transport = Cast<UTransportMappinSource>(Source))
    {
        FVector Location;
        Transport->GetTransportLocation(Location);
        // A transport has a single pin, always index 0.
        Seen.push_back(Place(0, Location));
    }
    else
    {
        return;
    }
    // Loops over a copy because the erase below changes Ids. If Ids holds the pins of members 0, 1
    // and 2 and only 0 and 2 were met, pin 1 is removed from both the system and the list.
    const std::vector<FMappinInstanceId> Previous = Ids;
    for (const FMappinInstanceId Id : Previous)
    {
        if (!ListsMappinId(Seen, Id))
        {
            Mappins.RemoveMappin(Id);
            std::erase(Ids, Id);
        }
    }
}
