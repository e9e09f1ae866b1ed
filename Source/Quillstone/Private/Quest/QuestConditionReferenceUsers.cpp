#include "Quest/Conditions/QuestConditionReferenceUsers.h"
#include "ActorStub.h"
#include "Framework/Actor.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestConditionDistanceType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef1);
    QS_PROPERTY(C, ActorRef2);
    QS_PROPERTY(C, Condition);
    QS_PROPERTY(C, TestValue);
})
QS_IMPLEMENT_CLASS(UQuestConditionDistanceType_Controller, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ObservedActorRef1);
    QS_PROPERTY(C, ObservedActorRef2);
})
QS_IMPLEMENT_CLASS(UQuestConditionTriggerType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, TimeProgressionType);
})
QS_IMPLEMENT_CLASS(UQuestConditionPopulationAreaType, "Quillstone", [](auto& C) { QS_PROPERTY(C, PopulationAreaRef); })
QS_IMPLEMENT_CLASS(UQuestConditionPopulationAreaType_Controller, "Quillstone", [](auto& C) { QS_PROPERTY(C, Condition); })
QS_IMPLEMENT_CLASS(UQuestConditionTransportEvent, "Quillstone", [](auto& C) { QS_PROPERTY(C, TransportReference); })
QS_IMPLEMENT_CLASS(UQuestConditionTransportEvent_Controller, "Quillstone", [](auto& C) { QS_PROPERTY(C, Condition); })

bool UQuestConditionDistanceType_Controller::GetActorReferenceLocation(UWorld* World, const FActorReference& Reference, TWeakObjectPtr<AActor>& CachedActor,
                                                                      FVector& OutLocation)
{
    if (Cast<UCommunityStubReferenceType>(Reference.ReferenceType))
    {
        const UActorStub* Stub = FActorReferenceResolveContext(World, Reference).GetFirstStub();
        if (!Stub)
        {
            return false;
        }
        OutLocation = Stub->GetStubLocation();
        return true;
    }
    if (!CachedActor.IsValid())
    {
        CachedActor = FActorReferenceResolveContext(World, Reference).GetFirstActor();
        return false;
    }
    const USceneComponent* Root = CachedActor->GetRootComponent();
    OutLocation = Root ? Root->GetComponentLocation() : FVector();
    return true;
}

EQuestTimeProgressionType UQuestConditionTriggerType::GetEffectiveTimeProgressionType() const
{
    return Cast<UPlayerReference>(ActorRef.ReferenceType) ? TimeProgressionType : EQuestTimeProgressionType::None;
}

bool AnyReferencedActor(UWorld* World, const FActorReference& Reference, const std::function<bool(AActor*)>& Check)
{
    bool bFound = false;
    FActorReferenceResolveContext(World, Reference).ResolveActors([&](AActor* Actor) -> uint8 {
        bFound = Check(Actor);
        return bFound ? 1 : 0;
    });
    return bFound;
}

bool UQuestConditionPopulationAreaType::IsReportedActorReferenced(UWorld* World, const AActor* Actor) const
{
    if (!Actor)
    {
        return false;
    }
    if (const auto* Static = Cast<UStaticActorReference>(PopulationAreaRef.ReferenceType))
    {
        return Static->Actor.Get() == Actor;
    }
    return AnyReferencedActor(World, PopulationAreaRef, [Actor](AActor* Candidate) { return Candidate == Actor; });
}

void UQuestConditionPopulationAreaType_Controller::HandleActorReported(AActor* Actor)
{
    const UQuestConditionPopulationAreaType* Data = Condition.Get();
    if (bFinished || !Data || !Data->IsReportedActorReferenced(GetWorld(), Actor))
    {
        return;
    }
    bFinished = true;
    Result = -1;
}

bool UQuestConditionTransportEvent_Controller::Evaluate(UWorld* World)
{
    const UQuestConditionTransportEvent* Data = Condition.Get();
    if (!Data)
    {
        return false;
    }
    if (Cast<UStaticBaseReference>(Data->TransportReference.ReferenceType))
    {
        if (!FActorReferenceResolveContext(World, Data->TransportReference).GetFirstActor())
        {
            ReportError(FText::FromString("Transport Event condition: reference to transport actor has not been found!"));
        }
        return false;
    }
    ReportError(FText::FromString("Transport Event condition: Community Stub as a reference not supported, condition expects Actor or Transport Ref!"));
    return false;
}

std::optional<FVector> GetStaticReferenceMappinLocation(const UStaticBaseReference& Reference)
{
    const AActor* Actor = Reference.GetActorPtr().Get();
    if (!::IsValid(Actor))
    {
        return std::nullopt;
    }
    const USceneComponent* Root = Actor->GetRootComponent();
    return Root ? Root->GetComponentLocation() : FVector();
}
