#pragma once
// A stand-in character for trying appearances on: one skeletal mesh per body part.
#include "Appearance/AppearanceReceiver.h"
#include "Framework/Pawn.h"

class ADummyAppearanceNPC : public APawn, public IAppearanceReceiver
{
    QS_CLASS(ADummyAppearanceNPC, APawn)
public:
    ADummyAppearanceNPC();
    // The part's mesh; null for Invalid or a combination of parts.
    USkeletalMeshComponent* GetMeshComponentByBodyMeshType(EBodyMeshType Type) const override;

    USkeletalMeshComponent* HairMesh = nullptr;
    USkeletalMeshComponent* HeadMesh = nullptr;
    USkeletalMeshComponent* BeardMeshComponent = nullptr;
    USkeletalMeshComponent* TorsoMesh = nullptr;
    USkeletalMeshComponent* HandMesh = nullptr;
    USkeletalMeshComponent* LegMesh = nullptr;
    USkeletalMeshComponent* FeetMesh = nullptr;
    USkeletalMeshComponent* EyebrowMeshComponent = nullptr;
};
