#pragma once
// The key-binding screen: while active it waits for one key, mouse button or wheel turn and binds it to the input
// mapping TargetMappingName through the owning player's input mapping subsystem, then closes with the confirm sound.
//
//   key down: "LeftCommand"/"RightCommand" pass on untouched; "Escape" and "Gamepad_FaceButton_Right" cancel (the
//             cancel sound, the screen closes) and pass on; any other key is consumed, and bound when it is a digital
//             key of the keyboard (gamepad keys and analogue axes change nothing and keep the screen open)
//   mouse button: consumed, bound like a key
//   wheel: up binds "MouseScrollUp", down "MouseScrollDown"; no turn is consumed
// Without a TargetMappingName the first key cancels. Without the subsystem nothing is remapped but the screen still
// confirms and closes. Game thread only.
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "Content/DataTable.h"
#include "Core/Delegate.h"
#include "Framework/InputCoreTypes.h"

#include <memory>

class FKeyBindingInputProcessor;

class UKeyBindingWidget : public UQSActivatableWidget
{
    QS_CLASS(UKeyBindingWidget, UQSActivatableWidget)
public:
    ~UKeyBindingWidget() override;

    bool IsCapturing() const { return Processor != nullptr; }

    FName TargetMappingName;
    FDataTableRowHandle CancelActionHandle;
    // A key was bound: the mapping, the key, and whether an input mapping subsystem took the remap.
    TMulticastDelegate<void(FName MappingName, const FKey& Key, bool bRemapped)> OnKeyCaptured;

protected:
    void NativeOnActivated() override;
    void NativeOnDeactivated() override;

private:
    friend class FKeyBindingInputProcessor;
    void StopCapture();
    void Cancel();
    // Answers whether the event is consumed.
    bool BindKey(const FKey& Key);

    std::shared_ptr<FKeyBindingInputProcessor> Processor;
};
