#pragma once
// Where a map pin's position comes from (a placed actor, a community stub's NPCs, a moving transport), the area a
// pin can stand for, and the reference a quest's start spot is shown as. Edited inline inside the pins.
#include "Content/DataTable.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/Object.h"
#include "Object/SoftObjectPtr.h"

class AActor;

class UMappinSource : public UObject
{
    QS_CLASS(UMappinSource, UObject)
};

// The actor's root-component location while the actor is loaded.
class UStaticActorMappinSource : public UMappinSource
{
    QS_CLASS(UStaticActorMappinSource, UMappinSource)
public:
    TSoftObjectPtr<AActor> Actor;
};

// The locations of the stub's spawned NPCs, as the community system reports them.
class UCommunityStubMappinSource : public UMappinSource
{
    QS_CLASS(UCommunityStubMappinSource, UMappinSource)
public:
    FDataTableRowHandle CommunityStubDefinition;
};

// A transport's location, which the game's transport sources know how to find.
class UTransportMappinSource : public UMappinSource
{
    QS_CLASS(UTransportMappinSource, UMappinSource)
public:
    // The zero vector here; the game's transports say where they are.
    virtual void GetTransportLocation(FVector& OutLocation) const { OutLocation = FVector::ZeroVector(); }

    TSoftObjectPtr<AActor> Transport;
    FVector TransportSavedLocation = FVector::ZeroVector();
};

class UMappinAreaType : public UObject
{
    QS_CLASS(UMappinAreaType, UObject)
};

// The player is inside while nearer than Radius horizontally, at any height.
class UCircleMappinAreaType : public UMappinAreaType
{
    QS_CLASS(UCircleMappinAreaType, UMappinAreaType)
public:
    float Radius = 500.0f;
};

// What a quest's start spot is shown as on the map; the map's content registry turns the value into a pin kind.
class UQuestMappinReference : public UObject
{
    QS_CLASS(UQuestMappinReference, UObject)
public:
    // None here: the quest's type decides the kind.
    virtual void GetMappinReference(FName& OutReference) const { OutReference = NAME_None; }
};
