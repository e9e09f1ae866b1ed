#include "Characters/Components/QSPlayerTraversalComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQSPlayerTraversalComponent, "Quillstone")

bool UQSPlayerTraversalComponent::GetCurrentLedgeResult(FQuillstoneLedgeTestResult& OutResult)
{
    for (const EOstraGeomProcessorType Kind : {EOstraGeomProcessorType::LedgeCatching, EOstraGeomProcessorType::Climbing, EOstraGeomProcessorType::Vaulting})
    {
        std::lock_guard Lock(GetKindLock(Kind));
        const FQuillstoneLedgeTestResult& Result = *GetKindResult(Kind);
        if (Result.IsValid() && (Result.bHeld || !IsKindDisabled(Kind)))
        {
            OutResult = Result;
            return true;
        }
    }
    return false;
}
