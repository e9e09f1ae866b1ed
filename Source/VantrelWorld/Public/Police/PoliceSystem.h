#pragma once
// The police of a game world. Built so far: the registry of stealable volumes and the refresh of a stealable
// object's volume affection. The police squads, the caught dialogue and the pillory come with the crime reactions
// that call them. Game thread only.
#include "Framework/Subsystems.h"
#include "Core/Math.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AStealableVolume;
struct FStealableVolumeAffection;

class UPoliceSystem : public UWorldSubsystem
{
    QS_CLASS(UPoliceSystem, UWorldSubsystem)
public:
    // The last initialised system; null when it is gone.
    static UPoliceSystem* GetInstance() { return Instance.Get(); }

    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Volumes register while they play; a volume registered twice is kept once.
    void RegisterStealableVolume(AStealableVolume* Volume);
    void UnregisterStealableVolume(AStealableVolume* Volume);
    const std::vector<TWeakObjectPtr<AStealableVolume>>& GetStealableVolumes() const { return StealableVolumes; }

    // Sends extra police to the player's location when nobody near answered a crime; nothing comes until the police
    // squads exist.
    virtual void SpawnPoliceSquad() {}

    // Recounts the active volumes holding the location when a second of world time has passed since the last count.
    void UpdateStealableVolumeAffection(FStealableVolumeAffection& Affection, const FVector& Location) const;

private:
    static TWeakObjectPtr<UPoliceSystem> Instance;
    std::vector<TWeakObjectPtr<AStealableVolume>> StealableVolumes;
};
