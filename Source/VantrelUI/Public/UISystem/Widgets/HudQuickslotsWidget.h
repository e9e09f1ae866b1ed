#pragma once
// The quick-slot HUD. Its native part follows the owning pawn's vampire sprint ("Traversal.VampireSprint") from
// initialisation to destruction and hands every change to the designer's event. Game thread only.
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"
#include "UI/UserWidget.h"

class UAbilitySystemComponent;

class UHudQuickslotsWidget : public UUserWidget
{
    QS_CLASS(UHudQuickslotsWidget, UUserWidget)
public:
    // The sprint tag's count on the pawn at its last change (0 before any).
    int32 GetVampireSprintCount() const { return VampireSprintCount; }

protected:
    void NativeOnInitialized() override;
    void NativeDestruct() override;
    // The designer's event: the tag and its new count.
    virtual void OnVampireSprintChanged(FGameplayTag GameplayTag, int32 TagCount) {}

private:
    void HandleVampireSprintChanged(const FGameplayTag Tag, int32 Count);

    TWeakObjectPtr<UAbilitySystemComponent> SprintSource;
    FDelegateHandle SprintHandle;
    int32 VampireSprintCount = 0;
};
