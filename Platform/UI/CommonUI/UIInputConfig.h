#pragma once
// The input configuration an active screen asks for (UCommonActivatableWidget::GetDesiredInputConfig): which input
// mode holds while it is the topmost screen with a configuration (menu only, game only, or both), and how the mouse
// is treated meanwhile. The action router applies it; the mouse settings are kept for the viewport (nothing captures
// a mouse here).
#include "Input/CommonInputTypes.h"

// When the viewport takes the mouse (the engine's values).
QS_ENUM(EMouseCaptureMode, uint8, NoCapture, CapturePermanently, CapturePermanently_IncludingInitialMouseDown, CaptureDuringMouseDown,
        CaptureDuringRightMouseDown)
// Whether the mouse stays inside the viewport.
QS_ENUM(EMouseLockMode, uint8, DoNotLock, LockOnCapture, LockAlways, LockInFullscreen)

struct FUIInputConfig
{
    FUIInputConfig() = default;
    FUIInputConfig(ECommonInputMode InInputMode, EMouseCaptureMode InMouseCaptureMode, bool bInHideCursorDuringViewportCapture = true)
        : InputMode(InInputMode), MouseCaptureMode(InMouseCaptureMode), bHideCursorDuringViewportCapture(bInHideCursorDuringViewportCapture)
    {
    }

    ECommonInputMode InputMode = ECommonInputMode::All;
    EMouseCaptureMode MouseCaptureMode = EMouseCaptureMode::CapturePermanently;
    EMouseLockMode MouseLockMode = EMouseLockMode::DoNotLock;
    bool bHideCursorDuringViewportCapture = true;
    bool bIgnoreMoveInput = false;
    bool bIgnoreLookInput = false;

    bool operator==(const FUIInputConfig&) const = default;
};
