#pragma once
// A full-screen menu of the hub's family that the hub launch row closes. It keeps its own navigation rules (tab, key
// and analog navigation off, both analog thresholds 1.0), pushed with the Nexus priority while it is active when
// bUseCustomNav is set. Each construction holds the player's input back 0.15 s longer, so the press that opened it
// does not act on it. Game thread only.
#include "UISystem/Widgets/QSActivatableWidget.h"

#include <memory>

class FNavigationConfig;

class UNexusWidgetBase : public UQSActivatableWidget
{
    QS_CLASS(UNexusWidgetBase, UQSActivatableWidget)
public:
    static constexpr float ConstructInputDelaySeconds = 0.15f;

    // Closes the menu; the designer's screen may close otherwise (a fade first).
    virtual void RequestClose() { DeactivateWidget(); }
    const std::shared_ptr<FNavigationConfig>& GetNavigationConfig() const { return NavigationConfig; }

    bool bUseCustomNav = false;

protected:
    void NativeOnInitialized() override;
    void NativeConstruct() override;
    void NativeOnActivated() override;
    void NativeOnDeactivated() override;

private:
    std::shared_ptr<FNavigationConfig> NavigationConfig;
    bool bNavigationPushed = false;
};
