#pragma once
// The world's service of persistent ids and per-id persistent state. Every persistent thing in a world has a
// signed 32-bit persistent id (0 = none): placed actors get theirs from their PersistentActorGuid, other
// services bind objects to ids they hand out. Under each id the service keeps the object that currently
// represents it and one instance of each persistent-state structure ("...PS") held for it. Odd ids are
// written into saves; even ids live only as long as the world.
//
// One per game world; find it with World->GetSubsystem<UPersistencySystemInterface>(). Game thread only.
// Lookups never add anything; an unknown id, GUID or path answers 0, null or the zero GUID.
#include "Core/Guid.h"
#include "Framework/Subsystems.h"
#include "Object/SoftObjectPtr.h"

class AActor;
class UScriptStruct;

class UPersistencySystemInterface : public UWorldSubsystem
{
    QS_CLASS(UPersistencySystemInterface, UWorldSubsystem)
public:
    // The id of the actor's GUID (a new odd id on first sight), bound to the actor. 0 for a null actor.
    virtual int32 RegisterActor(AActor* Actor);
    // Clears the binding of the actor's id (its state stays); false when the GUID or the id is unknown.
    virtual bool UnregisterActor(AActor* Actor);
    // Binds the object to the id's record (made when missing).
    virtual void RegisterObjectWithId(UObject* Object, int32 Id);
    // Clears the id's binding; answers whether the object was the one bound.
    virtual bool UnregisterObjectWithId(UObject* Object, int32 Id);
    virtual int32 GetIdForSoftActor(const TSoftObjectPtr<AActor>& SoftActor) const;
    virtual int32 GetIdForActor(const AActor* Actor) const;
    // The live object bound to the id, or null.
    virtual UObject* GetObjectForId(int32 Id) const;
    virtual UObject* GetObjectForGuid(const FGuid& Guid) const;
    // Remembers the GUID of an actor that is not loaded, by its path, and gives the GUID an id.
    virtual void SetGuidForSoftActor(const TSoftObjectPtr<AActor>& SoftActor, const FGuid& Guid);
    virtual FGuid GetGuidForSoftActor(const TSoftObjectPtr<AActor>& SoftActor) const;
    // The instance of the structure held for the id. With bCreate the record and a fresh instance are made
    // when missing; callers keep the pointer for the world's lifetime and change the state in place.
    virtual void* GetPersistentData(int32 Id, bool bCreate, const UScriptStruct* Type);
    template <typename T>
    T* GetPersistentData(int32 Id, bool bCreate)
    {
        return static_cast<T*>(GetPersistentData(Id, bCreate, T::StaticStruct()));
    }
    // Gives the GUID an id when it has none.
    virtual void RegisterGuid(const FGuid& Guid);
};
