#pragma once
// The base of the game's message dialogs: fills its texts and one button per answer from a descriptor, counts down
// when the descriptor asks for it and reports one answer.
//
// Countdown: the deadline is set-up time + TimeToClose on the platform clock; a 1 s ticker on the same clock shows
// the whole seconds left (deadline - now + 1) and closes with TimedClose at the first tick at or past the deadline.
// Closing (a button, the countdown or CloseWithResult) disables the buttons, stops the countdown, reports once while
// an answer is pending and raises NotifyWindowClosed. A dialog without buttons and without countdown closes only
// from code. Game thread only.
#include "UISystem/Dialogs/DialogTypes.h"
#include "Core/Delegate.h"
#include "Core/Text.h"
#include "Framework/Ticker.h"
#include "UISystem/Widgets/QSActivatableWidget.h"

class UCommonTextBlock;
class UDialogDescriptor;
class UDynamicEntryBox;
class UQSButtonBase;

class UQSDialogBase : public UQSActivatableWidget
{
    QS_CLASS(UQSDialogBase, UQSActivatableWidget)
public:
    ~UQSDialogBase() override;

    // Shows the descriptor (null shows an empty dialog without buttons) and keeps the callback for the answer.
    void SetupDialog(const UDialogDescriptor* Descriptor, TDelegate<void(EDialogResult)> ResultCallback);
    // Closes with the result, as a button would.
    void CloseWithResult(EDialogResult Result);
    bool IsAnswerPending() const { return bAnswerPending; }
    bool IsCountingDown() const { return CountdownHandle.IsValid(); }
    // The buttons made by the last set-up, in order, with the result each gives.
    const std::vector<std::pair<UQSButtonBase*, EDialogResult>>& GetButtons() const { return Buttons; }

    UCommonTextBlock* TitleLabel = nullptr;
    UCommonTextBlock* DescriptionTextBlock = nullptr;
    UCommonTextBlock* TimeoutTextBlock = nullptr;
    UDynamicEntryBox* ButtonEntryBox = nullptr;

protected:
    void BeginDestroy() override;
    // Designer events. Closing deactivates the dialog by default.
    virtual void NotifyWindowClosed();
    // Each countdown tick with the whole seconds left: shows the timeout message with {PopupTimeLeft}.
    virtual void OnTimerTick(int32 SecondsLeft);
    // Once at a set-up with a countdown, after it started. Nothing by default.
    virtual void SetupTimerDisplay(const UDialogDescriptor* InDescriptor) {}

private:
    bool TickCountdown(float DeltaTime);
    void StopCountdown();
    void ShowTimeLeft(double Seconds);

    FText TimeoutMessage;
    TDelegate<void(EDialogResult)> Callback;
    bool bAnswerPending = false;
    FTSTicker::FDelegateHandle CountdownHandle;
    double Deadline = 0.0;
    std::vector<std::pair<UQSButtonBase*, EDialogResult>> Buttons;
};
