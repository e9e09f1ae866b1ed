#include "Framework/HUD.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AHUD, "Engine", [](auto& C) { QS_PROPERTY(C, bShowHUD); })

APlayerController* AHUD::GetOwningPlayerController() const { return Cast<APlayerController>(GetOwner()); }

APawn* AHUD::GetOwningPawn() const
{
    APlayerController* PC = GetOwningPlayerController();
    return PC ? PC->GetPawn() : nullptr;
}
