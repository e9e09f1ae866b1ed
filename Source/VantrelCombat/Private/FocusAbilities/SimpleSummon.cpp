/*
 * Builds a ticking summoned actor with a skeletal mesh under a plain scene root, registered as a
 * receiver of combat notify windows.
 */
#include "FocusAbilities/SimpleSummon.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ASimpleSummon, "VantrelCombat", [](auto& C) {
    C.template Interface<ICombatNotifyWindowReceiver>();
    QS_PROPERTY(C, Root);
    QS_PROPERTY(C, SkeletalMesh);
})

ASimpleSummon::ASimpleSummon()
{
    PrimaryActorTick.bCanEverTick = true;
    Root = CreateDefaultSubobject<USceneComponent>("Root Component");
    SetRootComponent(Root);
    SkeletalMesh = CreateDefaultSubobject<USkeletalMeshComponent>("Skeletal Mesh");
    // Attaching below the root lets the mesh be offset without moving the actor itself.
    SkeletalMesh->SetupAttachment(Root);
}
