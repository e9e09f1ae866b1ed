#include "Framework/HUD.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AHUD, "Engine", [](auto& C) { C.Property("bShowHUD", &AHUD::bShowHUD); })

APlayerController* AHUD::GetOwningPlayerController() const { return Cast<APlayerController>(GetOwner()); }

APawn* AHUD::GetOwningPawn() const
{
    APlayerController* PC = GetOwningPlayerController();
    return PC ? PC->GetPawn() : nullptr;
}
