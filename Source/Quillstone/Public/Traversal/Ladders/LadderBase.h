#pragma once
// A placed ladder: the ladder's line as root, box triggers at its two ends that hand the characters entering them to
// their ladder user component, and a navigation link that lets AI walk up and down it.
#include "Framework/Actor.h"

class UBoxComponent;
class ULadderComponentBase;
class UNavLinkComponent;
class UPrimitiveComponent;
struct FHitResult;

class ALadderBase : public AActor
{
    QS_CLASS(ALadderBase, AActor)
public:
    ALadderBase();

    ULadderComponentBase* LadderComponent = nullptr;
    UBoxComponent* StartTrigger = nullptr;
    UBoxComponent* EndTrigger = nullptr;
    UNavLinkComponent* NavLink = nullptr;

    // Places the end trigger and the navigation link from the ladder's end and tells the navigation about the link.
    void OnConstruction(const FTransform& Transform) override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    void OnLadderTriggerEntered(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex,
                                bool bFromSweep, const FHitResult& SweepResult);
    void OnLadderTriggerExit(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex);

private:
    std::vector<std::pair<UBoxComponent*, std::pair<FDelegateHandle, FDelegateHandle>>> TriggerBindings;
};
