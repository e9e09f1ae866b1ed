#include "Traversal/TraversalSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTraversalSubsystem, "Quillstone")

void UTraversalSubsystem::OnEndPlay()
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(TimerHandle);
    }
    TimerHandle = FTimerHandle();
}
