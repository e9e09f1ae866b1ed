#pragma once
// The world's service of actor stubs: the persistent record of every NPC, whether or not its pawn exists.
// Operations are declared as the game needs them; the implementation lives with the population system.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

class UActorStub;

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
    // Whether the stub of the identifier is resolved now.
    virtual bool IsStubResolved(uint32 StubId) const = 0;
    // The stub of the identifier; none for an identifier the table does not hold.
    virtual UActorStub* FindStubById(uint32 StubId) const = 0;
    // Puts the stub of the identifier into an interaction state (0: none) that its behaviour reads; nothing for an
    // unknown identifier.
    virtual void SetStubInteractionState(uint32 StubId, uint8 State, const FActorStubInteractionParams& Params) {}
    // Marks the record of the stub as in a cinematic or not; nothing here.
    virtual void SetStubInCinematic(uint32 StubId, bool bInCinematic) {}
    // The stub that stands for the player character; none until the stub table knows one.
    virtual UActorStub* GetPlayerStub() const { return nullptr; }
    // Raised on the game thread for every stub that is resolved or lost; listeners bind and unbind by handle.
    FOnActorStubEvent OnStubEvent;
};
