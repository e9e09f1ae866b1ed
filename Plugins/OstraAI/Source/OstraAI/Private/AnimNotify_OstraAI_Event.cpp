/*
 * Passes animation notifies on to the AI agent of the actor that plays the animation, and builds a
 * placeable actor whose root is a capsule. Both notify classes end in SendToOwnerAgent, one with
 * the tag set on the notify, the other with a fixed tag, and the event goes out with an empty
 * payload.
 */
#include "AnimNotify_OstraAI_Event.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "SyncedAnimationSpot.h"

QS_IMPLEMENT_CLASS(UAnimNotify_OstraAI_Event, "OstraAI", [](auto& C) { QS_PROPERTY(C, EventTag); })
QS_IMPLEMENT_CLASS(UAnimNotify_OstraAI_Event_SpawnProjectile, "OstraAI")
QS_IMPLEMENT_CLASS(ASyncedAnimationSpot, "OstraAI")

namespace
{
void SendToOwnerAgent(const USkeletalMeshComponent* MeshComp, const FGameplayTag& EventTag)
{
    const AActor* Owner = MeshComp ? MeshComp->GetOwner() : nullptr;
    UOstraAISubsystem* AI = Owner ? UOstraAISubsystem::Get() : nullptr;
    // A mesh without an owner, a missing subsystem or an actor that is no agent each lead to null
    // here, and the notify then does nothing.
    if (UOstraAIStub* Stub = AI ? AI->FindStubByActor(Owner) : nullptr)
    {
        AI->SendEvent(Stub, EventTag, FInstancedStruct());
    }
}
} // namespace

void UAnimNotify_OstraAI_Event::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    SendToOwnerAgent(MeshComp, EventTag);
}

void UAnimNotify_OstraAI_Event_SpawnProjectile::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation,
                                                       const FAnimNotifyEventReference& EventReference)
{
    SendToOwnerAgent(MeshComp, TAG_OstraAI_Event_AnimNotify_SpawnProjectile);
}

ASyncedAnimationSpot::ASyncedAnimationSpot()
{
    PrimaryActorTick.bCanEverTick = false;
    TargetSpot = CreateDefaultSubobject<UCapsuleComponent>(FName("Target Spot"));
    // Radius and half height: the capsule is 84 units wide and 192 tall.
    TargetSpot->SetCapsuleSize(42.0f, 96.0f);
    SetRootComponent(TargetSpot);
}
