#include "UISystem/Credits/CreditsSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UCreditsSubsystem, "VantrelUI")

UCreditsSubsystem* UCreditsSubsystem::Get(const UObject* WorldContextObject)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UCreditsSubsystem>() : nullptr;
}
