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
