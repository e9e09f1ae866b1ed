#pragma once
// The edge of the playable world: a volume that tells the player character, through its world-border provider, when
// the character's capsule crosses into it and back out, with the border definition the volume names. Other actors,
// NPCs and the character's other components go unnoticed.
#include "Framework/Volume.h"

#include <vector>

class UBoxComponent;
class UPrimitiveComponent;
struct FHitResult;

class AWorldBorderVolume : public AVolume
{
    QS_CLASS(AWorldBorderVolume, AVolume)
public:
    AWorldBorderVolume();

    // "<default>", then the name of every definition of the world's settings, in order.
    std::vector<FName> GetOptions() const;

    void OnBeginOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComponent, int32 BodyIndex, bool bFromSweep,
                        const FHitResult& Sweep);
    void OnEndOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComponent, int32 BodyIndex);

    // Which of the world settings' WorldBorderDefinitions applies while the player is inside. A name that none has
    // gives the default definition under that name.
    FName WorldBorderDefName{"Generic"};
    // The volume's shape, an overlap trigger.
    UBoxComponent* BrushComponent = nullptr;

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    FScopedDelegateBinding BeginOverlapHandle;
    FScopedDelegateBinding EndOverlapHandle;
};
