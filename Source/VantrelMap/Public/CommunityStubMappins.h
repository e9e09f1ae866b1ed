#pragma once
// The pins of a community's NPCs: one per member stub, kept in step with the community each time the source that
// shows them resolves its reference.
#include "MappinTypes.h"
#include "Core/Guid.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class AActor;
class UMappinSystemInterface;
class UObject;

// What a pin source that shows a community's NPCs gives the resolution.
class ICommunityStubMappinSource
{
public:
    virtual ~ICommunityStubMappinSource() = default;
    // The object whose world places the player; its name goes into the message logged when it has none.
    virtual const UObject& GetMappinSourceObject() const = 0;
    // The GUID the source's pins are made from (a stub's pin has the stub id as its index).
    virtual FGuid GetMappinSourceId() const = 0;
    // Adds the quest pin of the stub with the source's kind and switches (AddQuestMappin, the stub id as index).
    virtual FMappinInstanceId AddStubMappin(UMappinSystemInterface& Mappins, uint32 StubId, const FText& DisplayName, const FVector& Location) const = 0;
    // The actor standing for a stub that has no location of its own; null when none does.
    virtual AActor* ResolveStubActor(uint32 StubId) const = 0;
};

// Shows a pin for every stub of the community of the reference's target through the target's community and pin
// services: pins already in ShownIds are moved, new ones added, and those of stubs gone removed; ShownIds ends as
// the pins shown now. An entry without member stubs shows its stub ids, each standing for its stub. A pinned stub
// holding its community object within the reveal radius of the player is marked (code 4). Answers the community id,
// 0 when the target belongs to none (then nothing changes).
uint32 ResolveMappinActorReference(std::vector<FMappinInstanceId>& ShownIds, const TSoftObjectPtr<AActor>& Reference, const ICommunityStubMappinSource& Source);
