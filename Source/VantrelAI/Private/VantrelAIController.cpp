/*
 * Gives the controller its crowd follower while it has a pawn and takes it away when it has none,
 * and announces possession through a proxy component on the pawn. Pawn changes reach
 * UpdatePathFollowingComponent through a delegate bound in the constructor, and OnPossess calls it
 * directly as well. Repeated calls with the same follower do nothing.
 */
#include "VantrelAIController.h"

#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "VantrelAIControllerProxyComponent.h"
#include "VantrelCrowdFollowingComponent.h"
#include "VantrelPathFollowingComponent.h"

QS_IMPLEMENT_CLASS(AVantrelAIController, "VantrelAI", [](auto& C) {
    QS_PROPERTY(C, VantrelPathFollowingComponent);
    QS_PROPERTY(C, VantrelCrowdFollowingComponent);
})

const FName AVantrelAIController::CrowdFollowingComponentName("Vantrel Crowd Following Component");

namespace
{
// Initialised for its side effect: the base controller is told to omit its own path following
// component for this class, which supplies a follower in its constructor.
const bool bPathFollowingOmitted = AAIController::SetPathFollowingComponentOmitted(AVantrelAIController::StaticClass());
} // namespace

AVantrelAIController::AVantrelAIController()
{
    VantrelCrowdFollowingComponent = CreateDefaultSubobject<UVantrelCrowdFollowingComponent>(CrowdFollowingComponentName);
    CrowdFollowingComponentRef = VantrelCrowdFollowingComponent;
    // The weak binding keeps the lambda from running once this controller is gone.
    OnPossessedPawnChanged.AddWeakLambda(this, [this](APawn*, APawn*) { UpdatePathFollowingComponent(); });
}

UPathFollowingComponent* AVantrelAIController::GetWantedPathFollowingComponent() const
{
    return GetPawn() ? CrowdFollowingComponentRef.Get() : nullptr;
}

void AVantrelAIController::UpdatePathFollowingComponent()
{
    UPathFollowingComponent* Wanted = GetWantedPathFollowingComponent();
    UPathFollowingComponent* Active = ActivePathFollowingComponent.Get();
    // A null Wanted must not stop here even when nothing is active, so both parts of the test are
    // needed.
    if (Wanted && Active == Wanted)
    {
        return;
    }
    if (Active)
    {
        // The old follower is told it is leaving before ActivePathFollowingComponent is
        // overwritten.
        OnActivePathFollowingLeaving(Active);
    }
    // Forgotten with no follower wanted, so that the same one is taken up afresh on the next possession.
    ActivePathFollowingComponent = Wanted;
    if (!Wanted)
    {
        return;
    }
    // The controller may still hold this follower from an earlier possession. It is then not set
    // again, but the chosen hook below still runs.
    if (Wanted != GetPathFollowingComponent())
    {
        ApplyPathFollowingComponent(*Wanted);
    }
    OnActivePathFollowingChosen(*Wanted);
}

void AVantrelAIController::ApplyPathFollowingComponent(UPathFollowingComponent& Component) { AAIController::SetPathFollowingComponent(Component); }

void AVantrelAIController::BeginPlay() { ACommunityController::BeginPlay(); }

void AVantrelAIController::OnPossess(APawn* InPawn)
{
    UpdatePathFollowingComponent();
    ACommunityController::OnPossess(InPawn);
    auto* Proxy = IsValid(InPawn) ? InPawn->FindComponentByClass<UVantrelAIControllerProxyComponent>() : nullptr;
    if (!Proxy)
    {
        return;
    }
    // The previous controller is read before the reference is overwritten, because listeners
    // receive both the old and the new one.
    AVantrelAIController* Previous = Proxy->Controller.Get();
    Proxy->Controller = this;
    Proxy->OnControllerChanged.Broadcast(Previous, this);
    Proxy->OnPossessed.Broadcast(this);
}

void AVantrelAIController::OnUnPossess()
{
    if (APawn* Pawn = GetPawn())
    {
        if (auto* Proxy = Pawn->FindComponentByClass<UVantrelAIControllerProxyComponent>())
        {
            Proxy->OnUnpossessed.Broadcast(nullptr);
            Proxy->OnControllerChanged.Broadcast(nullptr, nullptr);
            // Cleared after both broadcasts, so listeners can still read the departing controller
            // from the proxy. All of this comes before the base call, while GetPawn still gives
            // the pawn.
            Proxy->Controller.Reset();
        }
    }
    ACommunityController::OnUnPossess();
}
