#pragma once
// The full-screen colour layer of the front end through which the game fades the picture out and back in. Declared with
// what the game's framework binds; the overlay itself waits until the user interface exists.
#include "Core/Delegate.h"
#include "UI/UserWidget.h"

QS_ENUM(EFadeState, uint8, FadedIn = 0, FadedOut = 1, IsFading = 2)

class UFadeOverlay : public UUserWidget
{
    QS_CLASS(UFadeOverlay, UUserWidget)
public:
    // Raised when the fade state changes, with the previous and the next state.
    TMulticastDelegate<void(EFadeState Previous, EFadeState Next)> OnFadeStateChangedNative;
    // Fades to black (bFadeOut) or back to the picture over Duration seconds.
    virtual void StartFade(bool bFadeOut, float Duration) {}
};
