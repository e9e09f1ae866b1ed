#include "Framework/SignificanceManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(USignificanceManager, "SignificanceManager")

bool USignificanceManager::bCreateForGameWorlds = true;

USignificanceManager* USignificanceManager::Get(const UWorld* World) { return World ? World->GetSubsystem<USignificanceManager>() : nullptr; }

bool USignificanceManager::ShouldCreateSubsystem(UObject* Outer) const { return bCreateForGameWorlds && UWorldSubsystem::ShouldCreateSubsystem(Outer); }

void USignificanceManager::Update(const std::vector<FTransform>& InViewpoints)
{
    Viewpoints = InViewpoints;
    ++NumUpdates;
}
