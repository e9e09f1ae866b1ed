#pragma once
// The quantity dialog: how many to buy, sell or move, picked with a slider from MinQuantity to MaxQuantity (it starts
// at the maximum). Confirm takes the slider's whole part, Confirm All the maximum, Cancel reports (Cancelled, 0); one
// answer per set-up. A descriptor whose minimum is above its maximum is refused: (Cancelled, 0) at once, with a
// warning. Game thread only.
#include "UISystem/Audio/VantrelUIAudio.h"
#include "UISystem/Dialogs/DialogTypes.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "Core/Text.h"

class UQSButtonBase;
class USlider;

struct FQuantityDialogDescriptor
{
    QS_STRUCT(FQuantityDialogDescriptor)
    // What the amount is for ("Sell"), and the costs the layout shows.
    FText ActionName;
    int32 MinQuantity = 0;
    int32 MaxQuantity = 0;
    int32 CostPerUnit = 0;
    int32 DiscountedCostPerUnit = 0;
    int32 DiscountedQuantity = 0;
    // The sound category of the screen that asked.
    EUIAudioCategory PopupContext = EUIAudioCategory::None;
    // The answer and the amount (not saved, not reflected).
    TDelegate<void(EDialogResult, int32)> ResultCallback;
};

class UQuantityDialog : public UQSActivatableWidget
{
    QS_CLASS(UQuantityDialog, UQSActivatableWidget)
public:
    // A descriptor whose minimum is above its maximum: warns, reports (Cancelled, 0) through its callback and answers
    // true. False for a usable one.
    static bool RefuseInvalid(const FQuantityDialogDescriptor& Descriptor);
    // Applies the descriptor (see above).
    void SetupDialog(const FQuantityDialogDescriptor& Descriptor);
    // Reports once while an answer is pending, then closes.
    void CloseWithResult(EDialogResult Result, int32 Quantity);

    const FQuantityDialogDescriptor& GetActiveDescriptor() const { return ActiveDescriptor; }

    USlider* QuantitySlider = nullptr;
    UQSButtonBase* ConfirmAllButton = nullptr;
    UQSButtonBase* ConfirmButton = nullptr;
    UQSButtonBase* CancelButton = nullptr;

protected:
    void NativeOnInitialized() override;
    // Designer event: closing deactivates the dialog by default.
    virtual void CloseWindow();

private:
    void SetButtonsEnabled(bool bEnabled);

    FQuantityDialogDescriptor ActiveDescriptor;
    bool bAnswerPending = false;
};
