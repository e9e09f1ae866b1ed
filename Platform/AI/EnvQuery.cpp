#include "AI/EnvQuery.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UEnvQuery, "AIModule")

namespace
{
FEnvQueryRequest::FRunner& Installed()
{
    static auto* Runner = new FEnvQueryRequest::FRunner;
    return *Runner;
}
} // namespace

void FEnvQueryRequest::SetRunner(FRunner Runner) { Installed() = std::move(Runner); }

bool FEnvQueryRequest::Execute(EEnvQueryRunMode Mode, FFinished OnFinished) const
{
    UObject* Owner = Querier.Get();
    UWorld* World = Owner ? Owner->GetWorld() : nullptr;
    if (!Query.IsValid() || !World)
    {
        return false;
    }
    World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(Owner, [Request = *this, Finished = std::move(OnFinished)] {
        const UEnvQuery* RunQuery = Request.Query.Get();
        const UObject* RunQuerier = Request.Querier.Get();
        FEnvQueryResult Result;
        if (RunQuery && RunQuerier && Installed())
        {
            if (const std::optional<FVector> Found = Installed()(*RunQuery, *RunQuerier, Request.Parameters))
            {
                Result.bSuccess = true;
                Result.Location = *Found;
            }
        }
        if (Finished)
        {
            Finished(Result);
        }
    }));
    return true;
}
