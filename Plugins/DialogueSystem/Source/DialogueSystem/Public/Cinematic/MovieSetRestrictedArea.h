#pragma once
// Keeps bystanders out of a cinematic dialogue's shot while it plays: two spheres around the speakers, whose
// overlapping actors (of the settings' hide channels) are hidden, and a navigation obstacle under them.
//
//   not listed --hard begin--> hidden at once (stays hidden after hard end while still in the soft sphere)
//   not listed --soft begin--> soft-overlapping --off screen (tick)--> hidden
//   hidden --soft end--> to unhide --player cannot see its bounds (tick)--> shown
//
// The area is spawned at the movie set when the graph begins, stays inactive until the first node plays, and is
// fitted around the speakers at every node start. End of play shows everything it hid.
#include "Framework/Actor.h"
#include "Object/WeakObjectPtr.h"

#include <unordered_set>
#include <vector>

class UCinematicDialogue;
class UCinematicNode;
class UNavModifierComponent;
class UPrimitiveComponent;
class USphereComponent;
struct FHitResult;

class AMovieSetRestrictedArea : public AActor
{
    QS_CLASS(AMovieSetRestrictedArea, AActor)
public:
    AMovieSetRestrictedArea();

    // Hides what enters it only while the player does not see it.
    USphereComponent* SoftHideSphere = nullptr;
    // Hides what enters it at once.
    USphereComponent* HardHideSphere = nullptr;
    UNavModifierComponent* NavModifier = nullptr;

    // Serves the dialogue: its hide channels overlap, and it follows the dialogue's node starts.
    void InitializeRestrictedArea(UCinematicDialogue* InDialogue);
    // Fits the area around the dialogue's speakers (activating it on the first call); a change of at most 25 units
    // in centre and radius leaves it as it is.
    void PostNodePlaybackStarted(UCinematicNode* Node);

    void OnSoftOverlapBegin(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex, bool bFromSweep,
                            const FHitResult& SweepResult);
    void OnSoftOverlapEnd(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex);
    void OnHardOverlapBegin(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex, bool bFromSweep,
                            const FHitResult& SweepResult);
    void OnHardOverlapEnd(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex);

    void Tick(float DeltaSeconds) override;
    void EndPlay(EEndPlayReason Reason) override;

    // Whether the player sees the actor now: a shown actor when rendered within the last 0.2 s, a hidden one when
    // its bounds lie in the first local player's view.
    bool IsSeenByPlayer(const AActor* Actor) const;

    TWeakObjectPtr<UCinematicDialogue> Dialogue;
    std::unordered_set<TWeakObjectPtr<AActor>> SoftOverlappingActors;
    std::unordered_set<TWeakObjectPtr<AActor>> HardOverlappingActors;
    std::unordered_set<TWeakObjectPtr<AActor>> HiddenActors;
    std::unordered_set<TWeakObjectPtr<AActor>> ActorsToUnhide;
    bool bInitialized = false;

    // The spawn and end of a dialogue's area (a Cinematic dialogue with a stage, and the class in memory).
    static void SpawnRestrictedArea(UCinematicDialogue* InDialogue);
    static void DestroyRestrictedArea(UCinematicDialogue* InDialogue);

    // Where the area stands and how far it reaches for speakers standing at the feet positions: around their
    // medoid, leaving out those far beyond the others' spread, at least MinRange and (MaxRange above 0) at most
    // MaxRange.
    struct FFit
    {
        FVector Center;
        double Radius = 0.0;
    };
    static FFit FitAround(const std::vector<FVector>& Feet, double MinRange, double MaxRange);

private:
    bool IsExempt(const AActor* Actor) const;
    void Hide(AActor* Actor);
    void Show(AActor* Actor);
    FDelegateHandle NodeStartedHandle;
};
