#include "Definitions/PawnDefinitionBase.h"
#include "ActorStub.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Animation/AnimMontage.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPawnDefinitionBase, "Population", [](auto& C) {
    QS_PROPERTY(C, DefaultLookSourceSocketTag);
    QS_PROPERTY(C, DefaultLookTargetSocketTag);
})

QS_IMPLEMENT_CLASS(UCommunityNPCDefinitionBase, "Population", [](auto& C) {
    QS_PROPERTY(C, PawnClass);
    QS_PROPERTY(C, AIDefinition);
    QS_PROPERTY(C, AIReactions);
    QS_PROPERTY(C, AITags);
    QS_PROPERTY(C, bIsBoss);
    QS_PROPERTY(C, BodyType);
    QS_PROPERTY(C, SpawnMontage);
    QS_PROPERTY(C, BloodVFXToReplaceInVantrelAnimNotifies);
})

void UPawnDefinitionBase::ApplyToPawn(APawn& Pawn, UActorStub* Stub) const { NotifyDefinedNPC(Pawn); }

void UPawnDefinitionBase::NotifyDefinedNPC(APawn& Pawn) const
{
    if (auto* Defined = Cast<IDefinedNPCInterface>(&Pawn))
    {
        Defined->SetDefinitionClass(GetClass());
    }
}

void UCommunityNPCDefinitionBase::ApplyToStub(UActorStub& Stub) const
{
    UPawnDefinitionBase::ApplyToStub(Stub);
    Stub.SetPawnClass(PawnClass);
    Stub.SetBodyTypeName(BodyType);
}

void UCommunityNPCDefinitionBase::GatherAssetsToLoad(const UActorStub* Stub, std::vector<FSoftObjectPath>& InOutAssets) const
{
    UPawnDefinitionBase::GatherAssetsToLoad(Stub, InOutAssets);
    InOutAssets.push_back(PawnClass.ToSoftObjectPath());
    if (!AIDefinition.IsNull())
    {
        InOutAssets.push_back(AIDefinition.ToSoftObjectPath());
    }
    if (!AIReactions.IsNull())
    {
        InOutAssets.push_back(AIReactions.ToSoftObjectPath());
    }
    TSoftObjectPtr<UAnimMontage> Montage = Stub ? Stub->GetSpawnMontageOverride() : TSoftObjectPtr<UAnimMontage>();
    if (Montage.IsNull())
    {
        Montage = SpawnMontage;
    }
    if (!Montage.IsNull())
    {
        InOutAssets.push_back(Montage.ToSoftObjectPath());
    }
}
