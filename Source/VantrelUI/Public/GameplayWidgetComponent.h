#pragma once
// A widget shown in the world at its component's place (enemy bars, combat indicators). It hides whenever the first
// local player's UI manager says gameplay widgets must not show (an investigation, a cinematic); otherwise its own
// visibility decides.
#include "Object/WeakObjectPtr.h"
#include "UI/WidgetComponent.h"

class UUIManagerSubsystem;

class UGameplayWidgetComponent : public UWidgetComponent
{
    QS_CLASS(UGameplayWidgetComponent, UWidgetComponent)
public:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    bool IsWidgetVisible() const override;

private:
    TWeakObjectPtr<UUIManagerSubsystem> CachedUIManager;
};
