#pragma once
// Makes its actor persistent: while the actor plays, the world's persistency service binds it to the id of its
// PersistentActorGuid, so its state (GetPersistentData) and the actor itself can be found by that id.
//
// Pawns are never registered by the component: their id comes from their actor stub, whose component derives
// from this one and sets PersistentId itself.
#include "Framework/SceneComponent.h"

class AActor;

class UPersistencyComponent : public USceneComponent
{
    QS_CLASS(UPersistencyComponent, USceneComponent)
public:
    ~UPersistencyComponent() override;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // The owner's persistent id: the stored one, else (for an owner that is not a pawn) the id the service holds
    // for the owner's GUID, stored once it is known. 0 while there is none.
    virtual int32 GetPersistentId();

    // In an actor constructor: the actor's persistency component under the given name.
    static UPersistencyComponent* CreateDefaultPersistencyComponent(AActor* Actor, FName Name);

protected:
    // The owner's persistent id, 0 until known.
    int32 PersistentId = 0;
};

// The id of the actor's root component when that root is a persistency component; 0 otherwise.
int32 QueryPersistencyComponent(const AActor* Actor);
