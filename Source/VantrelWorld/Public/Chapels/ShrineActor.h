#pragma once
// A roadside shrine: a fast-travel point whose interactable opens the chapel scene. While an enemy attacks the player
// the shrine shows the combat-locked prompt and cannot be used; while the chapels are switched off as a whole, using
// it only shows the toast "UI.Toast.ShrineCannotUse". Either way the chapel counts as used.
#include "FastTravelPoint.h"
#include "OstraAITagListenerHandle.h"
#include "Tags/NativeGameplayTags.h"

class UInteractableComponent;

QS_DECLARE_NATIVE_TAG(TAG_UI_Toast_ShrineCannotUse);

class AShrineActor : public AFastTravelPoint
{
    QS_CLASS(AShrineActor, AFastTravelPoint)
public:
    AShrineActor();
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    UInteractableComponent* ShrineInteraction = nullptr;

    // Bound to the interactable's interaction start.
    void OnInteractionStarted();
    // Bound to the chapel service's fade-out while this shrine opens the scene: once, then the designer's event.
    void OnChapelFadeOut();
    // The designer's event when the screen has gone black on entering.
    virtual void BP_OnShrineInteractionStarted() {}

    // An agent attacks the player.
    bool IsPlayerAttacked() const;

private:
    FOstraAITagListenerHandle AttackerListener;
};
