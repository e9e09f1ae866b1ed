#pragma once
// The full-screen colour layer of the front end through which the game fades the picture out and back in. Declared with
// what the game's framework binds; the overlay itself waits until the user interface exists.
#include "Core/Color.h"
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
    void StartFade(bool bFadeOut, float Duration) { StartFade(bFadeOut ? 1.0f : 0.0f, Duration, FLinearColor(0.0f, 0.0f, 0.0f), false); }
    // A timed fade to ToAlpha (1 covers the screen, 0 clears it) in Color; a holding fade keeps its end state. Answers
    // whether a fade started: false until the overlay exists.
    virtual bool StartFade(float ToAlpha, float Duration, const FLinearColor& Color, bool bHoldWhenFinished) { return false; }
    // Sets the overlay at once to the amount (1 covered, 0 clear).
    virtual void SetManualFade(float Amount, const FLinearColor& Color) {}
    // Ends a running fade where it is.
    virtual void StopFade() {}
    // Whether the overlay covers the screen: false until the overlay exists.
    virtual bool IsFaded() const { return false; }
};
