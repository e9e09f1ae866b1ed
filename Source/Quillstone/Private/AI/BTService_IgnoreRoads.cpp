/*
 * Switches road use off for the AI controller while the service's branch is relevant and withdraws
 * that setting afterwards. Entry and exit must use the same channel, since the exit unsets what
 * the entry disabled. The distance service is only registered here.
 */
#include "AI/Legacy/Services/BTService_IgnoreRoads.h"
#include "AI/Legacy/Services/BTService_GetDistanceToPlayer.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBTService_IgnoreRoads, "Quillstone")
QS_IMPLEMENT_CLASS(UBTService_GetDistanceToPlayer, "Quillstone")

UBTService_IgnoreRoads::UBTService_IgnoreRoads()
{
    NodeName = "Ignore Roads";
    bNotifyBecomeRelevant = true;
    bNotifyCeaseRelevant = true;
    // The work is done entirely on entry and exit, so no tick is requested.
    bNotifyTick = false;
    bTickIntervals = false;
}

void UBTService_IgnoreRoads::OnBecomeRelevant(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    if (auto* Controller = Cast<AQuillstoneAIControllerBase>(OwnerComp.GetAIOwner()); Controller && NodeMemory)
    {
        Controller->SetUseRoadsMode(EOstraRoadsUseMode::Disable, EOstraRoadsUseRoadsChannel::BTServiceIgnoreRoads);
    }
}

void UBTService_IgnoreRoads::OnCeaseRelevant(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    // A controller of another class is passed over, on entry as on exit.
    if (auto* Controller = Cast<AQuillstoneAIControllerBase>(OwnerComp.GetAIOwner()); Controller && NodeMemory)
    {
        Controller->SetUseRoadsMode(EOstraRoadsUseMode::Unset, EOstraRoadsUseRoadsChannel::BTServiceIgnoreRoads);
    }
}
