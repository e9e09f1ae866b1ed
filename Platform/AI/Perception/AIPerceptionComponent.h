#pragma once
// What an AI controller perceives: the senses it is configured with and what each tells of the actors around. It
// listens through the world's perception system from the start of its play (or its registration, when it is made
// while its owner plays) to its end, and raises its events during
// the system's update: OnTargetPerceptionUpdated for each stimulus that changed (sensed or lost), OnPerceptionUpdated
// with the actors that changed, OnTargetPerceptionForgotten once when every stimulus of an actor has expired (no
// event for that actor follows until a sense tells of it again).
//
// Game thread only.
#include "AI/Perception/AIPerceptionTypes.h"
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"

#include <map>

class UAISenseConfig;

class UAIPerceptionComponent : public UActorComponent
{
    QS_CLASS(UAIPerceptionComponent, UActorComponent)
public:
    // Replaces the config of the same sense class, or appends one; on a listening component the system takes the
    // change at once (a new sense is made, a changed max age applies to the stimuli kept).
    void ConfigureSense(UAISenseConfig& Config);
    UAISenseConfig* GetSenseConfig(const UClass* SenseClass) const;
    const std::vector<UAISenseConfig*>& GetSensesConfig() const { return SensesConfig; }
    // A disabled sense forgets its stimuli at once and senses nothing until enabled again.
    void SetSenseEnabled(const UClass* SenseClass, bool bEnable);
    bool IsSenseEnabled(const UClass* SenseClass) const;
    // The system takes the component's configs again.
    void RequestStimuliListenerUpdate();
    // Forgets every stimulus at once (no forgotten events).
    void ForgetAll();
    // Deactivating takes the component off the system, so that it senses nothing more (what it knows stays, and ages no
    // more); activating it again while its owner plays puts it back.
    void Activate(bool bReset = false) override;
    void Deactivate() override;

    // Actors some stimulus of the sense (any sense for null) tells of, sensed now or kept.
    void GetKnownPerceivedActors(const UClass* SenseClass, std::vector<AActor*>& OutActors) const;
    // Actors the sense (any for null) senses now.
    void GetCurrentlyPerceivedActors(const UClass* SenseClass, std::vector<AActor*>& OutActors) const;
    // False when nothing is known of the actor.
    bool GetActorsPerception(const AActor* Actor, FActorPerceptionInfo& OutInfo) const;
    // The same in place, without a copy; null when the actor is not known.
    const FActorPerceptionInfo* FindActorPerceptionInfo(const AActor* Actor) const;
    // The sense whose stimuli the game prefers when senses disagree (none: no preference); kept for the game to read.
    const UClass* DominantSense = nullptr;

    TMulticastDelegate<void(const std::vector<AActor*>&)> OnPerceptionUpdated;
    TMulticastDelegate<void(AActor*, const FAIStimulus&)> OnTargetPerceptionUpdated;
    TMulticastDelegate<void(AActor*)> OnTargetPerceptionForgotten;

    // --- the perception system's side ---
    // The listener's view: eyes and facing (the controller's pawn, its control rotation); false without a pawn.
    bool GetListenerView(FVector& OutEyes, FVector& OutFacing) const;
    // The pawn listening (the owner controller's pawn, or the owner when it is a pawn); null without one.
    class APawn* GetListenerPawn() const;
    // Takes a sense's news of an actor: an update event when it changed what is known (sensed or lost).
    void RegisterStimulus(AActor* Source, const FAIStimulus& Stimulus);
    // Ages the kept stimuli; stimuli past their max age are forgotten, and actors left with none raise the event.
    void AgeStimuli(float DeltaSeconds);
    // Broadcasts the changes gathered since the last call.
    void ProcessStimuli();
    // What the component knows, per actor, in the order actors became known.
    const std::vector<FActorPerceptionInfo>& GetPerceptualData() const { return PerceptualData; }

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    FActorPerceptionInfo* FindInfo(const AActor* Actor);
    void ForgetSense(const UClass* SenseClass);

    std::vector<UAISenseConfig*> SensesConfig;
    std::map<const UClass*, bool> Enabled;
    std::vector<FActorPerceptionInfo> PerceptualData;
    // Changes waiting for ProcessStimuli: the actor and its new stimulus, in the order they came.
    std::vector<std::pair<TWeakObjectPtr<AActor>, FAIStimulus>> Pending;
    // ProcessStimuli's buffers, reused from frame to frame.
    std::vector<std::pair<TWeakObjectPtr<AActor>, FAIStimulus>> Processing;
    std::vector<AActor*> Updated;
};
