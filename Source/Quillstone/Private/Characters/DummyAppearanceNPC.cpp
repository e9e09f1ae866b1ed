#include "Characters/DummyAppearanceNPC.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ADummyAppearanceNPC, "Quillstone", [](auto& C) { C.template Interface<IAppearanceReceiver>(); })

ADummyAppearanceNPC::ADummyAppearanceNPC()
{
    HairMesh = CreateDefaultSubobject<USkeletalMeshComponent>("HairMesh");
    HeadMesh = CreateDefaultSubobject<USkeletalMeshComponent>("HeadMesh");
    BeardMeshComponent = CreateDefaultSubobject<USkeletalMeshComponent>("BeardMeshComponent");
    TorsoMesh = CreateDefaultSubobject<USkeletalMeshComponent>("TorsoMesh");
    HandMesh = CreateDefaultSubobject<USkeletalMeshComponent>("HandMesh");
    LegMesh = CreateDefaultSubobject<USkeletalMeshComponent>("LegMesh");
    FeetMesh = CreateDefaultSubobject<USkeletalMeshComponent>("FeetMesh");
    EyebrowMeshComponent = CreateDefaultSubobject<USkeletalMeshComponent>("EyebrowMeshComponent");
}

USkeletalMeshComponent* ADummyAppearanceNPC::GetMeshComponentByBodyMeshType(EBodyMeshType Type) const
{
    switch (Type)
    {
    case EBodyMeshType::Hair:
        return HairMesh;
    case EBodyMeshType::Head:
        return HeadMesh;
    case EBodyMeshType::Beard:
        return BeardMeshComponent;
    case EBodyMeshType::Torso:
        return TorsoMesh;
    case EBodyMeshType::Hands:
        return HandMesh;
    case EBodyMeshType::Legs:
        return LegMesh;
    case EBodyMeshType::Feet:
        return FeetMesh;
    case EBodyMeshType::Eyebrows:
        return EyebrowMeshComponent;
    default:
        return nullptr;
    }
}
