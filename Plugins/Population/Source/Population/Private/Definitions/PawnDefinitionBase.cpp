#include "Definitions/PawnDefinitionBase.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "Animation/AnimMontage.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPawnDefinitionBase, "Population", [](auto& C) {
    QS_PROPERTY(C, DefaultLookSourceSocketTag);
    QS_PROPERTY(C, DefaultLookTargetSocketTag);
})

QS_IMPLEMENT_CLASS(UVantrelNPCDefinition, "Population", [](auto& C) {
    QS_PROPERTY(C, KillReward);
    QS_PROPERTY(C, GlossaryEntry);
})

QS_IMPLEMENT_CLASS(UCommunityNPCDefinitionBase, "Population", [](auto& C) { QS_PROPERTY(C, SpawnMontage); })

void UPawnDefinitionBase::ApplyToPawn(APawn& Pawn, UActorStub* Stub) const { NotifyDefinedNPC(Pawn); }

void UPawnDefinitionBase::NotifyDefinedNPC(APawn& Pawn) const
{
    if (auto* Defined = Cast<IDefinedNPCInterface>(&Pawn))
    {
        Defined->SetDefinitionClass(GetClass());
    }
}
