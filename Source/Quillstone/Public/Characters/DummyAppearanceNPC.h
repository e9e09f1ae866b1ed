#pragma once
// An actor that shows a full modular character appearance (a leader mesh with face, hair, beard, eyebrows, torso,
// hands, legs and feet) without any character logic, for dialogue scenes and other staged places. Only the part
// meshes that have an asset are active; a background dummy asks for a cheaper level of detail.
#include "Appearance/AppearanceReceiver.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Core/Delegate.h"
#include "Framework/Actor.h"

#include <vector>

class UAppearanceBase;
class UAppearanceComponent;
class USkeletalMeshComponent;

class ADummyAppearanceNPC : public AActor, public IAppearanceReceiver
{
    QS_CLASS(ADummyAppearanceNPC, AActor)
public:
    ADummyAppearanceNPC();
    // The part's mesh; null for Invalid or a combination of parts.
    USkeletalMeshComponent* GetMeshComponentByBodyMeshType(EBodyMeshType Type) const override;
    // Only a Background dummy forces a level of detail: "ov.dlg.Optimization.BackgroundDummyAppearanceLOD".
    bool HasOverrideLOD(int32& OutLOD) const override;
    USkeletalMeshComponent* GetLeaderMesh() const override { return LeaderMesh; }

    EDialogueActorPriority Priority = EDialogueActorPriority::Main;
    UAppearanceComponent* AppearanceComponent = nullptr;
    USkeletalMeshComponent* LeaderMesh = nullptr;
    USkeletalMeshComponent* HairMesh = nullptr;
    USkeletalMeshComponent* EyebrowMeshComponent = nullptr;
    USkeletalMeshComponent* BeardMeshComponent = nullptr;
    USkeletalMeshComponent* HeadMesh = nullptr;
    USkeletalMeshComponent* TorsoMesh = nullptr;
    USkeletalMeshComponent* HandMesh = nullptr;
    USkeletalMeshComponent* LegMesh = nullptr;
    USkeletalMeshComponent* FeetMesh = nullptr;
    // What the dummy wears once it is constructed.
    UAppearanceBase* Appearance = nullptr;

    // Null is ignored.
    void ApplyAppearance(UAppearanceBase* InAppearance);
    void FreezeClothSimulation();
    void UnfreezeClothSimulation();
    void ResetClothSimulation();
    // The hair and beard reset their dynamics (ResetPhysics) and cloth.
    void ResetHairSimulation();
    void ResetClothAndHairSimulation();

    void OnConstruction(const FTransform& Transform) override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    // The leader and the part meshes, in the order of the table of parts.
    std::vector<USkeletalMeshComponent*> GetAllMeshes() const;
    // Each part mesh is active exactly when it has an asset.
    void RefreshActiveMeshes();

    FDelegateHandle AppearanceChangedHandle;
};
