/*
 * Plays Niagara blood effects from animations, with the effect chosen for the actor that owns the
 * mesh. When a notify fires, PrepareBloodEffect looks up a replacement in the actor's NPC
 * definition, stores it in Template and decides whether the base class may play it.
 * OriginalTemplate keeps the effect as authored and is filled from Template on saving, so an asset
 * must be saved before the choice has anything to start from.
 */
#include "VantrelAnimBloodNotifies.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Framework/NiagaraComponent.h"
#include "Object/ClassRegistration.h"
#include "VantrelAnimBlueprintFunctionLibrary.h"

QS_IMPLEMENT_CLASS(UVantrelAnimNotifyState_PlayNiagaraBloodEffect, "VantrelAnim", [](auto& C) { QS_PROPERTY(C, OriginalTemplate); })
QS_IMPLEMENT_CLASS(UVantrelAnimNotifyState_TimedNiagaraBloodEffectAdvanced, "VantrelAnim", [](auto& C) { QS_PROPERTY(C, OriginalTemplate); })

UNiagaraSystem* VantrelAnimBlood::ChooseBloodEffect(const AActor* Owner, UNiagaraSystem* Original)
{
    const UCommunityNPCDefinitionBase* Definition = GetNPCDefinitionFromActor<UCommunityNPCDefinitionBase>(Owner);
    if (!Definition)
    {
        // An actor without an NPC definition keeps the authored effect, as does one whose
        // definition does not list it.
        return Original;
    }
    const auto& Replacements = Definition->BloodVFXToReplaceInVantrelAnimNotifies;
    const auto It = Replacements.find(Original);
    return It == Replacements.end() ? Original : It->second;
}

namespace
{
// Chooses and stores the template; answers whether the effect plays.
template <typename TNotify>
bool PrepareBloodEffect(TNotify& Notify, const USkeletalMeshComponent* MeshComp)
{
    const AActor* Owner = MeshComp ? MeshComp->GetOwner() : nullptr;
    if (!Owner)
    {
        return false;
    }
    // Starts from OriginalTemplate, not Template, because Template is overwritten here on each
    // run: a replacement chosen earlier would otherwise become the key of the next lookup.
    Notify.Template = VantrelAnimBlood::ChooseBloodEffect(Owner, Notify.OriginalTemplate);
    // The region is asked only about the authored effect; a replacement plays in every region.
    return Notify.Template != Notify.OriginalTemplate || UVantrelAnimBlueprintFunctionLibrary::ShouldBloodBeVisibleInCurrentSKURegion();
}

template <typename TNotify>
FString BloodNotifyName(const TNotify& Notify, FString BaseName)
{
    return Notify.Template ? "Blood: " + Notify.Template->GetName() : BaseName;
}
} // namespace

void UVantrelAnimNotifyState_PlayNiagaraBloodEffect::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation,
                                                           const FAnimNotifyEventReference& EventReference)
{
    if (PrepareBloodEffect(*this, MeshComp))
    {
        UAnimNotify_PlayNiagaraEffect::Notify(MeshComp, Animation, EventReference);
    }
}

FString UVantrelAnimNotifyState_PlayNiagaraBloodEffect::GetNotifyName() const
{
    return BloodNotifyName(*this, UAnimNotify_PlayNiagaraEffect::GetNotifyName());
}

void UVantrelAnimNotifyState_PlayNiagaraBloodEffect::PreSave()
{
    UAnimNotify_PlayNiagaraEffect::PreSave();
    // Taken after the base class has done its own PreSave, so that any change it makes to Template
    // is included.
    OriginalTemplate = Template;
}

void UVantrelAnimNotifyState_TimedNiagaraBloodEffectAdvanced::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation,
                                                                          float TotalDuration, const FAnimNotifyEventReference& EventReference)
{
    if (PrepareBloodEffect(*this, MeshComp))
    {
        UAnimNotifyState_TimedNiagaraEffectAdvanced::NotifyBegin(MeshComp, Animation, TotalDuration, EventReference);
    }
}

FString UVantrelAnimNotifyState_TimedNiagaraBloodEffectAdvanced::GetNotifyName() const
{
    return BloodNotifyName(*this, UAnimNotifyState_TimedNiagaraEffectAdvanced::GetNotifyName());
}

void UVantrelAnimNotifyState_TimedNiagaraBloodEffectAdvanced::PreSave()
{
    UAnimNotifyState_TimedNiagaraEffectAdvanced::PreSave();
    OriginalTemplate = Template;
}
