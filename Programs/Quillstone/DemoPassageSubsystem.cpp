/*
 * Logs when AI-controlled pawns start waiting for a passage and when they move on. The first tick
 * after the world has begun play collects the controllers once; from then on each tick compares
 * their wait flag and resumed move with the values of the tick before. A wait is printed when the
 * flag rises, a pass when it falls together with a new resumed move.
 */
#include "DemoPassageSubsystem.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "DemoMapList.h"
#include "Core/Log.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDemoPassageSubsystem, "QuillstoneGame")

QS_DECLARE_LOG_CATEGORY(LogQuillstonePassage);
QS_DEFINE_LOG_CATEGORY(LogQuillstonePassage, Log);

namespace
{
constexpr const char* PassageSection = "/Script/QuillstoneGame.DemoPassageSubsystem";
} // namespace

bool UDemoPassageSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
    const UWorld* World = Cast<UWorld>(Outer);
    return World && Super::ShouldCreateSubsystem(Outer) && IsListedDemoMap(*World, PassageSection);
}

void UDemoPassageSubsystem::Tick(float DeltaTime)
{
    Super::Tick(DeltaTime);
    // After the pawns began play and their controllers possessed them.
    if (!bPassersFound && GetWorld() && GetWorld()->HasBegunPlay())
    {
        // Set before the search and not reset, so the search runs once even if it finds nobody,
        // and pawns spawned later are not watched.
        bPassersFound = true;
        FindPassers();
    }
    PrintPassageChanges();
}

void UDemoPassageSubsystem::FindPassers()
{
    GetWorld()->ForEachActor(APawn::StaticClass(), [&](AActor* Actor) {
        auto* Pawn = Cast<APawn>(Actor);
        if (auto* Controller = Pawn ? Cast<AQuillstoneAIControllerBase>(Pawn->GetController()) : nullptr)
        {
            Passers.push_back({Controller});
        }
    });
}

void UDemoPassageSubsystem::PrintPassageChanges()
{
    for (FPasser& Passer : Passers)
    {
        const AQuillstoneAIControllerBase* Controller = Passer.Controller.Get();
        const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
        if (!Pawn)
        {
            continue;
        }
        const bool bWaiting = Controller->IsWaitingForPassage();
        if (bWaiting && !Passer.bWaiting)
        {
            // Kept from the start of the wait because the line printed after it names this passage
            // without asking the controller again.
            Passer.Passage = Controller->GetWaitedPassage();
            QS_LOG(LogQuillstonePassage, Display, "AI passage: %s waits for %s", Pawn->GetName().c_str(),
                   Passer.Passage.IsValid() ? Passer.Passage->GetName().c_str() : "none");
        }
        else if (!bWaiting && Passer.bWaiting && Controller->GetResumedMoveId().IsValid() && Controller->GetResumedMoveId() != Passer.ResumedMoveId)
        {
            // The wait is over and the move goes on: the passage let the pawn through.
            QS_LOG(LogQuillstonePassage, Display, "AI passage: %s passes %s", Pawn->GetName().c_str(),
                   Passer.Passage.IsValid() ? Passer.Passage->GetName().c_str() : "none");
        }
        // Both values are stored after the comparisons. A wait that ends with an invalid or
        // unchanged move id, such as an abandoned move, prints no pass.
        Passer.bWaiting = bWaiting;
        Passer.ResumedMoveId = Controller->GetResumedMoveId();
    }
}
