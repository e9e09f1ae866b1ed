#include "QuestActorObserver.h"
#include "QuestComponent.h"
#include "QuestNode.h"
#include "QuestNodeController_WaitForATick.h"
#include "QuestSpot.h"
#include "QuestSystemInterface.h"
#include "Object/ClassRegistration.h"
#include "Framework/World.h"

QS_IMPLEMENT_CLASS(UQuestComponent, "Quest", [](auto& C) { QS_PROPERTY(C, IDTags); })
QS_IMPLEMENT_CLASS(UQuestActorObserver, "Quest")
QS_IMPLEMENT_CLASS(AQuestSpot, "Quest")
QS_IMPLEMENT_CLASS(UQuestNode, "Quest")
QS_IMPLEMENT_CLASS(UQuestNodeController, "Quest")
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeController_WaitForATick, "Quest")

QS_DEFINE_LOG_CATEGORY(LogQuestNode, Log);

bool FQuestNodeActivation::TriggerOutputByName(FName OutputName)
{
    for (size_t Index = 0; Index < Node->Outputs.size(); ++Index)
    {
        if (Node->Outputs[Index] == OutputName)
        {
            Result = int32(Index);
            return true;
        }
    }
    return false;
}

void UQuestNode::ReportError(const FText& Text) { QS_LOG(LogQuestNode, Warning, "%s: %s", GetName().c_str(), Text.ToString().c_str()); }
void UQuestNodeController::ReportError(const FText& Text)
{
    if (UQuestNode* Owner = GetNode())
    {
        Owner->ReportError(Text);
        return;
    }
    QS_LOG(LogQuestNode, Warning, "%s: %s", GetName().c_str(), Text.ToString().c_str());
}
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestSystemInterface, "Quest")

FDelegateHandle UQuestSystemInterface::AddReadyCallback(TDelegate<void()> Callback)
{
    if (IsRunning())
    {
        Callback.ExecuteIfBound();
        return FDelegateHandle();
    }
    const FDelegateHandle Handle = FDelegateHandle::Generate();
    ReadyCallbacks.emplace_back(Handle, std::move(Callback));
    return Handle;
}

void UQuestSystemInterface::RemoveReadyCallback(FDelegateHandle Handle)
{
    std::erase_if(ReadyCallbacks, [Handle](const auto& Entry) { return Entry.first == Handle; });
}

void UQuestSystemInterface::RunReadyCallbacks()
{
    auto Waiting = std::move(ReadyCallbacks);
    ReadyCallbacks.clear();
    for (auto& [Handle, Callback] : Waiting)
    {
        Callback.ExecuteIfBound();
    }
}

const FQuestComponentEntry* UQuestActorObserver::FindEntry(const FGameplayTag& Tag) const
{
    const auto It = TaggedQuestComponents.find(FQuestActorKey{Tag});
    return It != TaggedQuestComponents.end() ? &It->second : nullptr;
}


AQuestSpot::AQuestSpot()
{
    DummyRoot = CreateDefaultSubobject<USceneComponent>("DummyRoot");
    SetRootComponent(DummyRoot);
    QuestComponent = CreateDefaultSubobject<UQuestComponent>("QuestComponent");
}

void UQuestNodeController_WaitForATick::Cleanup()
{
    if (UWorld* World = GetWorld(); World && World->GetTimerManager().IsTimerActive(TickTimerHandle))
    {
        World->GetTimerManager().ClearTimer(TickTimerHandle);
    }
    TickTimerHandle.Invalidate();
}
