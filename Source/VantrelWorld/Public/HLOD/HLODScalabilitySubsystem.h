#pragma once
// Hides the distant HLOD actors of the instanced layer without Nanite beyond "ov.HLODScalabilitySubsystem.Range" from
// the first player's camera. Each frame handles the next 250 of the world's HLOD actors (counted in actor order,
// whatever their layer), so a pass over all of them takes one frame per 250; before the world begins play every
// managed actor a batch reaches is shown. At deinitialisation every HLOD actor's distance flag is set again.
// Game and play-in-editor worlds only. Game thread only.
#include "Framework/Subsystems.h"

class UHLODScalabilitySubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UHLODScalabilitySubsystem, UTickableWorldSubsystem)
public:
    // The actors handled per frame ("ov.HLODScalabilitySubsystem.NumPerFrame" is not read).
    static constexpr int32 ActorsPerFrame = 250;
    // The managed layer: an HLOD actor whose name contains it, letter case ignored.
    static const FString ManagedLayerName;

    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Deinitialize() override;
    void OnWorldBeginPlay(UWorld& InWorld) override { bWorldBegunPlay = true; }
    void Tick(float DeltaTime) override;

    int32 GetNextActorIndex() const { return NextActorIndex; }

private:
    bool bWorldBegunPlay = false;
    int32 NextActorIndex = 0;
};
