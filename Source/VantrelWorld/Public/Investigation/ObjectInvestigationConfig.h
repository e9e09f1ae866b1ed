#pragma once
// The tunables both investigation kinds share, named by the world settings (ObjectInvestigationConfig) and read on
// every use.
#include "Content/DataAsset.h"
#include "Investigation/InvestigationTypes.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"

class UCommonActivatableWidget;
class UInputAction;
class UInputMappingContext;
class UUserWidget;

class UObjectInvestigationConfig : public UDataAsset
{
    QS_CLASS(UObjectInvestigationConfig, UDataAsset)
public:
    FBOIConfig BigObjectConfig;
    FSOIConfig SmallObjectConfig;
    // Seconds a point must be held to charge fully.
    float PointChargeTime = 0.5f;
    // Added at priority 1 while an investigation runs.
    UInputMappingContext* InputMappingContext = nullptr;
    UInputAction* CameraMoveAction = nullptr;
    UInputAction* NavigateAction = nullptr;
    UInputAction* InteractAction = nullptr;
    // Data for the window (and whoever binds the leaving); the component binds the other three.
    UInputAction* ExitAction = nullptr;
    // The on-screen investigation window.
    TSoftClassPtr<UCommonActivatableWidget> InvestigationWindowWidgetClass;
    // The point marker widget, normally a UInvestigationPointWidget.
    TSubclassOf<UUserWidget> InvestigationPointWidgetClass;
};
