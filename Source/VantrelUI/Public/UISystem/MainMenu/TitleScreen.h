#pragma once
// The first screen of the front end: the build's logo (its region's, else the global one) until the player performs
// the triggering action; then it plays its close sound, stops taking clicks and tells its scripts, once per
// activation. Game thread only.
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "Content/DataTable.h"
#include "Object/SoftObjectPtr.h"
#include "UI/CommonUI/UIActionBinding.h"

#include <map>

class UImage;
class USlateBrushAsset;
enum class EOstraSKURegion : uint8;

class UTitleScreen : public UQSActivatableWidget
{
    QS_CLASS(UTitleScreen, UQSActivatableWidget)
public:
    // Script event: the triggering action dismissed the screen.
    virtual void OnTitleScreenHidden() {}
    bool IsDismissed() const { return bDismissed; }

    FDataTableRowHandle TriggeringInputAction;
    UImage* Logo = nullptr;
    TSoftObjectPtr<USlateBrushAsset> GlobalLogo;
    std::map<EOstraSKURegion, TSoftObjectPtr<USlateBrushAsset>> RegionLogoOverrides;

protected:
    void NativeOnInitialized() override;
    void NativeConstruct() override;
    void NativeOnActivated() override;

private:
    void RegisterDismissBinding();
    void HandleDismiss();

    bool bDismissed = false;
    FUIActionBindingHandle DismissBinding;
};
