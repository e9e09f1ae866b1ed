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
    return FBodyPartMeshes{HairMesh, HeadMesh, BeardMeshComponent, TorsoMesh, HandMesh, LegMesh, FeetMesh, EyebrowMeshComponent}.Get(Type);
}
