#pragma once
// The world's service of actor stubs: the persistent record of every NPC, whether or not its pawn exists. It
// creates, finds and destroys stubs and keeps the player's stub (id 1) from the world's start and after every load.
// Game thread only.
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "Framework/Subsystems.h"
#include "Object/SubclassOf.h"

class APawn;
class UActorStub;
struct FCommunityRow;
struct FCommunityEntry;

// What a new stub is made of.
struct FActorStubCreateParams
{
    // The stub's class (UActorStub or below); a null or abstract class makes no stub.
    TSubclassOf<UActorStub> StubClass;
    // The stub's object name, numbered with the id ("Row_7" for id 7).
    FName BaseName;
    // The community row that describes the NPC (kept by pointer: it outlives the stub); null for none.
    const FCommunityRow* Row = nullptr;
    int32 CommunityNumber = 0;
    int32 IdentityNumbers[2] = {0, 0};
    // The stub's id; 0 asks the id service for one, odd when bOddId (a stub whose record is saved).
    uint32 RequestedId = 0;
    bool bOddId = false;
    // The community entry record that creates the stub; null for none.
    const FCommunityEntry* EntryRecord = nullptr;
};

// What happened to a stub: it was resolved (its record and agent exist) or lost again.
enum class EActorStubEvent : uint8
{
    Resolved,
    Lost,
};
using FOnActorStubEvent = TMulticastDelegate<void(uint32 /*StubId*/, EActorStubEvent)>;

// What an interaction state carries besides its number; no state uses it yet.
struct FActorStubInteractionParams
{
};

class UActorStubSystemInterface : public UWorldSubsystem
{
    QS_CLASS(UActorStubSystemInterface, UWorldSubsystem)
public:
    // A new stub, registered under its id with its persistent record fetched (made when missing) and handed to the
    // population (or to the crowd, which may take it); null for a class that is not a concrete stub class.
    virtual UActorStub* CreateStub(const FActorStubCreateParams& Params) = 0;
    // Takes the stub out of the population and the table. An even id's record loses its location and flags; an odd
    // id's record stays, so that a stub made again under that id resumes from it. Nothing for null.
    virtual void DestroyStub(UActorStub* Stub) = 0;
    // The stub of the identifier; none for an identifier the table does not hold.
    virtual UActorStub* FindStubById(uint32 StubId) const = 0;
    // The first stub whose pawn is the pawn; none for an unbound pawn or null.
    virtual UActorStub* FindStubByPawn(const APawn* Pawn) const = 0;
    // Whether the stub of the identifier is resolved now.
    virtual bool IsStubResolved(uint32 StubId) const = 0;
    // Puts the stub of the identifier into an interaction state (0: none; 3: a pet interaction holds the animal); the
    // stub keeps it until the next call. Nothing for an identifier the table does not hold.
    virtual void SetStubInteractionState(uint32 StubId, uint8 State, const FActorStubInteractionParams& Params) = 0;
    // Marks the population's record of the stub as in a cinematic or not (the pawn's cinematic mode changed). The
    // mark lives with the record, not in the stub's saved record: a load starts every pawn out of cinematic mode.
    virtual void SetStubInCinematic(uint32 StubId, bool bInCinematic) = 0;
    // The stub that stands for the player character; none until the stub table knows one.
    virtual UActorStub* GetPlayerStub() const { return nullptr; }
    // Raised on the game thread for every stub that is resolved or lost; listeners bind and unbind by handle.
    FOnActorStubEvent OnStubEvent;
};
