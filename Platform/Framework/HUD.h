#pragma once
// The player's heads-up display actor; it draws nothing here, its subclasses raise their events.
#include "Framework/Actor.h"

class APawn;
class APlayerController;

class AHUD : public AActor
{
    QS_CLASS(AHUD, AActor)
public:
    APlayerController* GetOwningPlayerController() const;
    APawn* GetOwningPawn() const;
    bool bShowHUD = true;
    virtual void ShowHUD() { bShowHUD = !bShowHUD; }
};
