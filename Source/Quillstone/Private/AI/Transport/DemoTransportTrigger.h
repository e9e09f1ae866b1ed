#pragma once
// A demo trigger volume that sends its transport on the road: the player's first entry enables and activates it,
// as a quest's start would. Later entries change nothing (a transport stopped meanwhile stays as its owner left it).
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
    FDelegateHandle OverlapHandle;
    bool bTriggered = false;
};
