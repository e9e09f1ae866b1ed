#pragma once
// The base of the traversal volumes that change the player character while it overlaps them: one player at a time,
// entered on the box's begin overlap, left on its end overlap and at end play. Other actors' overlaps are ignored.
#include "Framework/Volume.h"
#include "Object/WeakObjectPtr.h"

class UAbilitySystemComponent;
class UBoxComponent;
class UPrimitiveComponent;
struct FHitResult;

class ATraversalPlayerVolume : public AVolume
{
    QS_CLASS(ATraversalPlayerVolume, AVolume)
public:
    ATraversalPlayerVolume();

    UBoxComponent* Box = nullptr;

    void OnBeginOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComponent, int32 BodyIndex, bool bFromSweep,
                        const FHitResult& Sweep);
    void OnEndOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComponent, int32 BodyIndex);
    AActor* GetOverlappingPlayer() const { return Player.Get(); }

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

protected:
    // The player's ability system; not called without one.
    virtual void OnPlayerEntered(UAbilitySystemComponent& Abilities) {}
    virtual void OnPlayerLeft(UAbilitySystemComponent& Abilities) {}

private:
    void Leave();
    TWeakObjectPtr<AActor> Player;
    FScopedDelegateBinding BeginHandle;
    FScopedDelegateBinding EndHandle;
};
