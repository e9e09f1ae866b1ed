/*
 * Plays a Niagara effect on the animated mesh, either once when a notify fires or for as long as a
 * notify state lasts. The state keeps no pointer to what it spawned: NotifyBegin tags the new
 * component with a mark built from the state's own address, and NotifyEnd looks for that mark
 * among the mesh's attached children. The search therefore depends on the effect staying attached
 * to the mesh that NotifyEnd is given.
 */
#include "Animation/AnimNotify_PlayNiagaraEffect.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Core/StringUtils.h"
#include "Framework/NiagaraComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAnimNotify_PlayNiagaraEffect, "Niagara", [](auto& C) {
    QS_PROPERTY(C, Template);
    QS_PROPERTY(C, LocationOffset);
    QS_PROPERTY(C, RotationOffset);
    QS_PROPERTY(C, Scale);
    QS_PROPERTY(C, bAttached);
    QS_PROPERTY(C, SocketName);
})
QS_IMPLEMENT_CLASS(UAnimNotifyState_TimedNiagaraEffect, "Niagara", [](auto& C) {
    QS_PROPERTY(C, Template);
    QS_PROPERTY(C, SocketName);
    QS_PROPERTY(C, LocationOffset);
    QS_PROPERTY(C, RotationOffset);
    QS_PROPERTY(C, bDestroyAtEnd);
})
QS_IMPLEMENT_CLASS(UAnimNotifyState_TimedNiagaraEffectAdvanced, "Niagara")

namespace
{
// Marks an effect as spawned by one timed state object (a mesh may carry several of one template).
FName EffectMark(const UAnimNotifyState_TimedNiagaraEffect& State) { return FName(QS::Printf("TimedNiagaraEffect_%p", static_cast<const void*>(&State))); }
} // namespace

void UAnimNotify_PlayNiagaraEffect::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    UAnimNotify::Notify(MeshComp, Animation, EventReference);
    SpawnEffect(MeshComp);
}

UNiagaraComponent* UAnimNotify_PlayNiagaraEffect::SpawnEffect(USkeletalMeshComponent* MeshComp) const
{
    if (!Template || !MeshComp)
    {
        return nullptr;
    }
    if (bAttached)
    {
        UNiagaraComponent* Effect = UNiagaraFunctionLibrary::SpawnSystemAttached(Template, MeshComp, SocketName, LocationOffset, RotationOffset,
                                                                                 EAttachLocation::KeepRelativeOffset, true, true, ENCPoolMethod::None, true);
        if (Effect)
        {
            // The attached spawn above is given no scale, so it is set on the component
            // afterwards; the spawn at a location takes it as an argument.
            Effect->SetRelativeScale3D(Scale);
        }
        return Effect;
    }
    const FTransform Socket = MeshComp->GetSocketTransform(SocketName);
    // The left transform applies first, so the offset is read in the socket's space. With the
    // socket at (100, 0, 0) and turned 90 degrees in yaw, an offset of (10, 0, 0) lands at (100,
    // 10, 0).
    const FTransform Placed = FTransform(RotationOffset, LocationOffset) * Socket;
    return UNiagaraFunctionLibrary::SpawnSystemAtLocation(MeshComp, Template, Placed.GetLocation(), Placed.Rotator(), Scale, true, true, ENCPoolMethod::None, true);
}

FString UAnimNotify_PlayNiagaraEffect::GetNotifyName() const { return Template ? Template->GetName() : FString("Play Niagara Effect"); }

void UAnimNotifyState_TimedNiagaraEffect::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                                                      const FAnimNotifyEventReference& EventReference)
{
    UAnimNotifyState::NotifyBegin(MeshComp, Animation, TotalDuration, EventReference);
    if (!Template || !MeshComp)
    {
        return;
    }
    // Auto-destroy is the reverse of bDestroyAtEnd: either NotifyEnd destroys the component, or
    // the component removes itself once its particles have finished.
    if (UNiagaraComponent* Effect = UNiagaraFunctionLibrary::SpawnSystemAttached(Template, MeshComp, SocketName, LocationOffset, RotationOffset,
                                                                                 EAttachLocation::KeepRelativeOffset, !bDestroyAtEnd, true, ENCPoolMethod::None, true))
    {
        Effect->ComponentTags.push_back(EffectMark(*this));
    }
}

void UAnimNotifyState_TimedNiagaraEffect::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    UAnimNotifyState::NotifyEnd(MeshComp, Animation, EventReference);
    UNiagaraComponent* Effect = FindSpawnedEffect(MeshComp);
    if (!Effect)
    {
        return;
    }
    // The mark comes off before the stop, because a deactivated effect can stay attached while its
    // last particles fade. If the state begins again meanwhile, its next end must find the new
    // effect and not this one.
    std::erase(Effect->ComponentTags, EffectMark(*this));
    if (bDestroyAtEnd)
    {
        Effect->DestroyComponent();
    }
    else
    {
        Effect->Deactivate();
    }
}

UNiagaraComponent* UAnimNotifyState_TimedNiagaraEffect::FindSpawnedEffect(const USkeletalMeshComponent* MeshComp) const
{
    if (!MeshComp)
    {
        return nullptr;
    }
    const FName Mark = EffectMark(*this);
    for (USceneComponent* Child : MeshComp->GetAttachChildren())
    {
        auto* Effect = Cast<UNiagaraComponent>(Child);
        // The first match is taken. After two begins in a row, each end stops one effect, since
        // the mark is erased from the one it found.
        if (Effect && IsValid(Effect) && Effect->GetAsset() == Template && Effect->ComponentHasTag(Mark))
        {
            return Effect;
        }
    }
    return nullptr;
}

FString UAnimNotifyState_TimedNiagaraEffect::GetNotifyName() const { return Template ? Template->GetName() : FString("Timed Niagara Effect"); }
