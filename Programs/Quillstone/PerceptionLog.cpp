/*
 * Logs each change in what the AI controllers of a world perceive, by binding to the target update
 * of their perception components. Controllers are gathered once, when Watch is called, and those
 * without a perception component are skipped.
 */
#include "PerceptionLog.h"
#include "AI/AIController.h"
#include "AI/Perception/AIPerceptionComponent.h"
#include "Core/Log.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/WeakObjectPtr.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstonePerception);
QS_DEFINE_LOG_CATEGORY(LogQuillstonePerception, Log);

void QuillstonePerceptionLog::Watch(UWorld* World)
{
    if (!World)
    {
        return;
    }
    World->ForEachActor(AAIController::StaticClass(), [](AActor* Actor) {
        auto* Controller = static_cast<AAIController*>(Actor);
        UAIPerceptionComponent* Perception = Controller->GetPerceptionComponent();
        if (!Perception)
        {
            return;
        }
        // The lambda is not tied to the controller, so it holds it weakly and prints "none" as the
        // listener if the controller is gone.
        TWeakObjectPtr<AAIController> Weak(Controller);
        Perception->OnTargetPerceptionUpdated.AddLambda([Weak](AActor* Target, const FAIStimulus& Stimulus) {
            const AAIController* Listener = Weak.Get();
            // The listener by its pawn, as the map names it; the controller when it has none.
            const AActor* Named = Listener && Listener->GetPawn() ? static_cast<const AActor*>(Listener->GetPawn()) : Listener;
            QS_LOG(LogQuillstonePerception, Display, "Perception: %s %s %s (%s)", Named ? Named->GetName().c_str() : "none",
                   Stimulus.WasSuccessfullySensed() ? "senses" : "loses", Target ? Target->GetName().c_str() : "none",
                   Stimulus.Type ? Stimulus.Type->GetName().c_str() : "none");
        });
    });
}
