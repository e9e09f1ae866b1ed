#pragma once
// Shows a hold in progress for a provider (an interactable, a world ability's slot, a hold provider widget): between
// the provider's hold-began and hold-ended callbacks a core ticker drives UpdateHoldProgress every frame (real time,
// also while the game is paused), framed by OnHoldStarted and OnHoldFinished. Game thread only.
#include "Framework/Ticker.h"
#include "UI/UserWidget.h"
#include "UISystem/Widgets/ButtonHoldInterface.h"

class UHoldButtonWidget : public UUserWidget
{
    QS_CLASS(UHoldButtonWidget, UUserWidget)
public:
    ~UHoldButtonWidget() override;

    // Installs this widget's two callbacks on a provider that implements the hold interface, keeps it and announces
    // it; a provider without the interface (or null) is kept and announced without callbacks.
    void SetButtonHoldInterfaceProvider(UObject* InProvider);
    UObject* GetProvider() const { return Provider.Get(); }
    IButtonHoldInterface* GetHoldInterface() const { return Cast<IButtonHoldInterface>(Provider.Get()); }
    bool IsTickingHold() const { return HoldTicker.IsValid(); }

protected:
    // Designer events; nothing by default.
    virtual void OnButtonHoldInterfaceProviderSet(UObject* InProvider) {}
    virtual void OnHoldStarted() {}
    virtual void OnHoldFinished() {}
    virtual void UpdateHoldProgress(float DeltaTime) {}

private:
    void HandleHoldBegan();
    void HandleHoldEnded();
    void StopTicker();

    TWeakObjectPtr<UObject> Provider;
    FTSTicker::FDelegateHandle HoldTicker;
};
