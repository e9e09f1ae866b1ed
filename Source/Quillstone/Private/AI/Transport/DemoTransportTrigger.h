#pragma once
// A demo trigger volume that sends its transport on the road: the player's first entry enables and activates it,
// as a quest's start would; each later entry stops it where it is or lets it go on, as a quest's pause and resume
// would.
#include "Framework/StaticMeshActor.h"
#include "Object/SoftObjectPtr.h"

class AQuillstoneTransportActor;

class ADemoTransportTrigger : public AStaticMeshActor
{
    QS_CLASS(ADemoTransportTrigger, AStaticMeshActor)
public:
    TSoftObjectPtr<AQuillstoneTransportActor> Transport;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void OnEntered(AActor* Self, AActor* Other);
    FScopedDelegateBinding OverlapHandle;
    bool bStarted = false;
};
