/*
 * Registers two widget classes and, when the skippable widget is initialized, binds its configured
 * skip action to a handler.
 */
#include "UISystem/Widgets/QSSkippableWidgetBase.h"
#include "UISystem/Widgets/QSWInputWidget.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQSSkippableWidgetBase, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, bSkipActionConsumesInput);
    QS_PROPERTY(C, SkipActionHandle);
})
QS_IMPLEMENT_CLASS(UQSWInputWidget, "VantrelUI", [](auto& C) { QS_PROPERTY(C, InputAction); })

void UQSSkippableWidgetBase::NativeOnInitialized()
{
    UQSActivatableWidget::NativeOnInitialized();
    // Without a configured action no binding is made and SkipBinding stays as it was.
    if (SkipActionHandle.IsNull())
    {
        return;
    }
    // The weak lambda keeps a late action from calling into a destroyed widget.
    FBindUIActionArgs Skip(SkipActionHandle, TDelegate<void()>::CreateWeakLambda(this, [this] { HandleSkipAction(); }));
    Skip.bConsumeInput = bSkipActionConsumesInput;
    SkipBinding = RegisterUIActionBinding(Skip);
}

void UQSSkippableWidgetBase::HandleSkipAction() {}
