#pragma once
// A demo trigger volume that sets a fact when a pawn enters it, so that graphs waiting on the fact go on.
#include "Framework/StaticMeshActor.h"
#include "Tags/GameplayTagContainer.h"

class ADemoFactTrigger : public AStaticMeshActor
{
    QS_CLASS(ADemoFactTrigger, AStaticMeshActor)
public:
    // Written on every pawn's entry.
    FGameplayTag FactTag;
    int32 FactValue = 1;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void OnEntered(AActor* Self, AActor* Other);
    FDelegateHandle OverlapHandle;
};
