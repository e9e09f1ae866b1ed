#pragma once
// Binds its trigger actor's shapes to the quest middleman: an actor that begins to overlap the trigger shape is
// reported as entering, one that stops as leaving, and the notice shape's overlaps go to the trigger notice.
//
//   disabled --Enable--> enabled (handlers bound, count 0) --Disable--> disabled (handlers unbound, count 0)
//   enabled: each entry counts; the entry that reaches OverlapLimit deactivates the component, and entries past the
//   limit are not reported. Leaving is reported whenever the handlers are bound.
//
// Game thread only. Nothing is saved: after a load the trigger is enabled by bEnableOnStart and by what quests call.
#include "Framework/ActorComponent.h"

class AActor;
class UPrimitiveComponent;
struct FHitResult;

class UQuestTriggerComponent : public UActorComponent
{
    QS_CLASS(UQuestTriggerComponent, UActorComponent)
public:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // Binds the handlers (when not enabled yet) and calls the owner's OnTriggerEnabled.
    void Enable();
    // Unbinds the handlers (when enabled) and calls the owner's OnTriggerDisabled.
    void Disable();
    // Restarts the count and binds or unbinds the handlers to the owner's shapes as bEnabled says; nothing more for
    // an owner that is not a quest trigger. Volumes run it once their components are initialised.
    void Rebind();
    // Whether the trigger shape overlaps Actor now.
    bool IsOverlappingActor(const AActor* Actor) const;

    void OnBeginOverlap(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComponent, int32 OtherBodyIndex,
                        bool bFromSweep, const FHitResult& SweepResult);
    void OnEndOverlap(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComponent, int32 OtherBodyIndex);
    void OnBeginNotice(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComponent, int32 OtherBodyIndex,
                       bool bFromSweep, const FHitResult& SweepResult);
    void OnEndNotice(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComponent, int32 OtherBodyIndex);

    bool IsEnabled() const { return bEnabled; }
    int32 GetOverlapCount() const { return OverlapCount; }

    // Enable when play begins.
    bool bEnableOnStart = false;
    // Entries reported before the component deactivates itself; 0 or less for no limit.
    int32 OverlapLimit = 0;

private:
    // Whether the overlap handlers are bound.
    bool bEnabled = false;
    // Entries counted since the last rebinding.
    int32 OverlapCount = 0;
};
