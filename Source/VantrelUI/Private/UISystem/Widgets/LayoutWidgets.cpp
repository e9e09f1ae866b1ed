/*
 * Implements the layout widgets: a scroll box that can register for gamepad scrolling, a container
 * shown or hidden by flag, an expandable area with a rollout animation, a box that hides a child
 * too wide for it, and a header button that drives an expandable area. The expandable area is
 * split in two: the Slate object owns the curve time, while the UObject holds the properties, runs
 * the timer and does the layout from the current alpha. Property changes flow down into Slate, and
 * its callback carries them back to listeners.
 */
#include "UISystem/Widgets/BareExpandableArea.h"
#include "UISystem/Widgets/NamedToggleableContainer.h"
#include "UISystem/Widgets/QSCommonScrollBox.h"
#include "UISystem/Widgets/QSExpandableAreaWithButtonBase.h"
#include "UISystem/Widgets/QSButtonBase.h"
#include "UISystem/Widgets/ResponsiveCollapseBox.h"
#include "UISystem/Widgets/Slate/SBareExpandableArea.h"
#include "UISystem/Widgets/Slate/SResponsiveCollapseBox.h"
#include "Content/PaperSprite.h"
#include "Framework/LocalPlayer.h"
#include "Input/CommonInputSubsystem.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "UI/Image.h"
#include "UI/NamedSlot.h"
#include "UI/SizeBoxSlot.h"
#include "UI/SlateWidget.h"
#include "UI/Spacer.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UQSCommonScrollBox, "VantrelUI", [](auto& C) {
    C.template Interface<INamedSlotInterface>();
    QS_PROPERTY(C, bAutoRegisterAsScrollRecipient);
    QS_PROPERTY(C, ThumbContent);
})
QS_IMPLEMENT_CLASS(UNamedToggleableContainer, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, ContainerTag);
    QS_PROPERTY(C, bShown);
})
QS_IMPLEMENT_CLASS(UBareExpandableArea, "VantrelUI", [](auto& C) {
    C.template Interface<INamedSlotInterface>();
    QS_PROPERTY(C, bIsExpanded);
    QS_PROPERTY(C, RolloutAnimationSeconds);
    QS_PROPERTY(C, HeaderContent);
    QS_PROPERTY(C, BodyContent);
})
QS_IMPLEMENT_CLASS(UResponsiveCollapseBox, "VantrelUI")
QS_IMPLEMENT_CLASS(UQSExpandableAreaWithButtonBase, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET(C, ExpandableArea);
    QS_BIND_WIDGET(C, Button);
    QS_BIND_WIDGET(C, ExpansionIndicatorContainer);
    QS_BIND_WIDGET(C, ExpansionIndicator);
    QS_BIND_WIDGET(C, IndentSpacer);
    QS_BIND_WIDGET(C, ContentSlot);
    QS_PROPERTY(C, ExpandedIndicator);
    QS_PROPERTY(C, CollapsedIndicator);
    QS_PROPERTY(C, bCanBeExpandedByUser);
    QS_PROPERTY(C, bIsExpanded);
    QS_PROPERTY(C, bShouldExpandOnFirstFocusClick);
    QS_PROPERTY(C, IndentSize);
    QS_PROPERTY(C, ButtonStyle);
    QS_PROPERTY(C, bIsSelectable);
    QS_PROPERTY(C, bShouldSelectUponReceivingFocus);
    QS_PROPERTY(C, bIsHeaderButtonFocusable);
})

namespace
{
const FName ThumbContentSlotName("ThumbContent");
const FName ExpandableHeaderSlotName("Header");
const FName ExpandableBodySlotName("Content");

// Null and Collapsed both count as absent. A Hidden widget still takes up space and is measured
// and arranged.
bool IsLaidOut(const UWidget* Widget) { return Widget && Widget->GetVisibility() != ESlateVisibility::Collapsed; }
} // namespace

// --- UQSCommonScrollBox ---

void UQSCommonScrollBox::EnableGamepadScroll()
{
    // The router is only contacted while the widget is live, but the flag below is set either way.
    if (UCommonUIActionRouterBase* Router = IsLive() ? UCommonUIActionRouterBase::Get(*this) : nullptr)
    {
        Router->RegisterScrollRecipientExternal(this);
    }
    bRegisteredAsScrollRecipient = true;
}

void UQSCommonScrollBox::DisableGamepadScroll()
{
    // Depends on the flag and not on IsLive, because OnLiveChanged calls this when the widget is
    // no longer live. A repeated call finds the flag cleared and does nothing.
    if (UCommonUIActionRouterBase* Router = bRegisteredAsScrollRecipient ? UCommonUIActionRouterBase::Get(*this) : nullptr)
    {
        Router->UnregisterScrollRecipientExternal(this);
    }
    bRegisteredAsScrollRecipient = false;
}

void UQSCommonScrollBox::OnLiveChanged(bool bNowLive)
{
    UScrollBox::OnLiveChanged(bNowLive);
    if (bNowLive && ThumbContent)
    {
        // A layout document fills the field, not the slot.
        SetThumbContent(ThumbContent);
    }
    if (bNowLive && bAutoRegisterAsScrollRecipient)
    {
        EnableGamepadScroll();
    }
    else if (!bNowLive)
    {
        DisableGamepadScroll();
    }
}

std::vector<FName> UQSCommonScrollBox::GetSlotNames() const { return {ThumbContentSlotName}; }

UWidget* UQSCommonScrollBox::GetContentForSlot(FName SlotName) const { return SlotName == ThumbContentSlotName ? ThumbContent : nullptr; }

void UQSCommonScrollBox::SetContentForSlot(FName SlotName, UWidget* Content)
{
    if (SlotName == ThumbContentSlotName)
    {
        // The field is kept next to the applied content so that OnLiveChanged can apply it again.
        ThumbContent = Content;
        SetThumbContent(Content);
    }
}

// --- UNamedToggleableContainer ---

UNamedToggleableContainer::UNamedToggleableContainer() { SetVisibility(ESlateVisibility::SelfHitTestInvisible); }

void UNamedToggleableContainer::SetShown(bool bInShouldBeShown)
{
    // Listeners hear real changes only; setting the current state again does nothing.
    if (bInShouldBeShown != bShown)
    {
        bShown = bInShouldBeShown;
        OnShownStateChanged(bInShouldBeShown);
    }
}

void UNamedToggleableContainer::OnShownStateChanged(bool bIsShown)
{
    // Reads the bShown field, so SetShown has to store the new value before it calls this. The
    // result goes into BoxVisibility, apart from the widget's own visibility.
    const ESlateVisibility Wanted = bShown ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Hidden;
    if (Wanted != BoxVisibility)
    {
        BoxVisibility = Wanted;
        Invalidate(EInvalidateWidgetReason::Visibility);
    }
    ShownStateChanged.Broadcast(bIsShown);
}

UClass* UNamedToggleableContainer::GetSlotClass() const { return USizeBoxSlot::StaticClass(); }

FVector2D UNamedToggleableContainer::ComputeDesiredSize() const
{
    // BoxVisibility is not consulted here, so a container that is switched off keeps its space;
    // only ForEachShownChild leaves out the content.
    const UWidget* Content = GetContent();
    return IsLaidOut(Content) ? Content->GetDesiredSize() : FVector2D();
}

void UNamedToggleableContainer::ArrangeChildren(const FVector2D& AllottedSize)
{
    if (UWidget* Content = GetContent(); IsLaidOut(Content))
    {
        ArrangeChild(*Content, FVector2D(), AllottedSize);
    }
}

void UNamedToggleableContainer::ForEachShownChild(TFunctionRef<void(UWidget&)> Visitor) const
{
    if (BoxVisibility != ESlateVisibility::Hidden)
    {
        UContentWidget::ForEachShownChild(Visitor);
    }
}

// --- SBareExpandableArea ---

SBareExpandableArea::SBareExpandableArea(FArguments InArgs)
    : Header(InArgs.Header), Body(InArgs.Body), RolloutSeconds(InArgs.RolloutSeconds), bIsExpanded(InArgs.bInitiallyExpanded),
      OnExpansionChanged(std::move(InArgs.OnExpansionChanged))
{
    // An area that starts expanded begins at the end of the curve, so it appears open without
    // playing the rollout.
    CurveTime = bIsExpanded ? std::max(RolloutSeconds, 0.0f) : 0.0f;
}

void SBareExpandableArea::SetRolloutSeconds(float Seconds)
{
    // Keeps the relative position of a roll in progress: 0.1 s into a 0.2 s roll becomes 0.2 s
    // when the length changes to 0.4 s. With no previous length there is no fraction to compute,
    // so the end state decides. A NaN or infinite length is treated as zero.
    const float Fraction = RolloutSeconds > 0.0f ? CurveTime / RolloutSeconds : (bIsExpanded ? 1.0f : 0.0f);
    RolloutSeconds = std::isfinite(Seconds) ? Seconds : 0.0f;
    CurveTime = std::max(RolloutSeconds, 0.0f) * Fraction;
}

void SBareExpandableArea::SetExpanded(bool bExpanded) { Change(bExpanded, false); }

void SBareExpandableArea::SetExpandedAnimated(bool bExpanded) { Change(bExpanded, true); }

void SBareExpandableArea::Change(bool bExpanded, bool bAnimated)
{
    // Has to be computed before the field is overwritten. CurveTime is a position on the curve, 0
    // for closed and RolloutSeconds for open; a jump sets it to the end, while an animated
    // collapse leaves it alone and lets Advance count it down.
    const bool bChanged = bExpanded != bIsExpanded;
    bIsExpanded = bExpanded;
    if (bAnimated && !bChanged)
    {
        // Already rolling (or rolled) that way: the roll goes on where it is.
    }
    else if (!bAnimated || RolloutSeconds <= 0.0f)
    {
        CurveTime = bExpanded ? std::max(RolloutSeconds, 0.0f) : 0.0f;
    }
    else if (bExpanded)
    {
        // Rolling out always plays from the curve's start.
        CurveTime = 0.0f;
    }
    // Called for every request, including one that repeats the current state.
    if (OnExpansionChanged)
    {
        OnExpansionChanged(bExpanded);
    }
}

bool SBareExpandableArea::Advance(float DeltaSeconds)
{
    // Bad or negative deltas count as zero, so the roll never runs backwards or picks up a NaN.
    // The clamps below make CurveTime land exactly on 0 or on the full length, which is what
    // IsRolling tests for.
    const float Step = std::isfinite(DeltaSeconds) ? std::max(DeltaSeconds, 0.0f) : 0.0f;
    CurveTime = bIsExpanded ? std::min(CurveTime + Step, std::max(RolloutSeconds, 0.0f)) : std::max(CurveTime - Step, 0.0f);
    return IsRolling();
}

bool SBareExpandableArea::IsRolling() const { return bIsExpanded ? CurveTime < RolloutSeconds : CurveTime > 0.0f; }

float SBareExpandableArea::GetRolloutAlpha() const
{
    // Without a length the alpha is simply 1 or 0. Otherwise the curve is cubic in both
    // directions: halfway, T is 0.5, which gives 1 - 0.125 = 0.875 while expanding and 0.125 while
    // collapsing. Both directions thus move fast near the open end's opposite start and reach 0 or
    // 1 exactly at the ends.
    const float T = RolloutSeconds > 0.0f ? std::clamp(CurveTime / RolloutSeconds, 0.0f, 1.0f) : (bIsExpanded ? 1.0f : 0.0f);
    if (bIsExpanded)
    {
        const float Rest = 1.0f - T;
        return 1.0f - Rest * Rest * Rest;
    }
    return T * T * T;
}

// --- UBareExpandableArea ---

UBareExpandableArea::UBareExpandableArea() = default;
UBareExpandableArea::~UBareExpandableArea() = default;

SBareExpandableArea& UBareExpandableArea::GetExpandableSlate()
{
    // Built on first use, so setters and layout can run in any order before the widget is shown.
    if (!Slate)
    {
        RebuildSlate();
    }
    return *Slate;
}

void UBareExpandableArea::RebuildSlate()
{
    SBareExpandableArea::FArguments Args;
    Args.Header = HeaderContent;
    Args.Body = BodyContent;
    Args.RolloutSeconds = RolloutAnimationSeconds;
    // The new object starts at rest in the current state, so a rebuild in the middle of a roll
    // jumps to its end.
    Args.bInitiallyExpanded = bIsExpanded;
    Args.OnExpansionChanged = [this](bool bExpanded) { HandleExpansionChanged(bExpanded); };
    Slate = std::make_unique<SBareExpandableArea>(std::move(Args));
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UBareExpandableArea::SynchronizeProperties()
{
    SBareExpandableArea& Area = GetExpandableSlate();
    // The length goes first, because SetExpanded then snaps CurveTime to the end of that new
    // length.
    Area.SetRolloutSeconds(RolloutAnimationSeconds);
    Area.SetExpanded(bIsExpanded);
}

void UBareExpandableArea::StoreExpanded(bool bExpanded)
{
    // The field notification goes out only on a real change, which also stops the echo when the
    // Slate callback reports back a value already stored.
    if (bExpanded != bIsExpanded)
    {
        bIsExpanded = bExpanded;
        FieldNotifier.BroadcastFieldValueChanged(this, FName("bIsExpanded"));
    }
}

void UBareExpandableArea::SetIsExpanded(bool IsExpanded)
{
    StoreExpanded(IsExpanded);
    GetExpandableSlate().SetExpanded(IsExpanded);
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UBareExpandableArea::SetIsExpanded_Animated(bool IsExpanded)
{
    // Storing comes first, so if the Slate object is only built on the next line it already starts
    // in the new state and no roll is played.
    StoreExpanded(IsExpanded);
    GetExpandableSlate().SetExpandedAnimated(IsExpanded);
    StartRollTimer();
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UBareExpandableArea::StartRollTimer()
{
    // Slate is dereferenced without a check, so the caller must have gone through
    // GetExpandableSlate. A timer that is still active is reused: reversing in mid-roll needs no
    // second one, because Advance reads the direction on each tick.
    if (!Slate->IsRolling() || (RollTimer && RollTimer->IsActive()))
    {
        return;
    }
    // A period of zero ticks every frame. Slate is read anew each time, so the timer copes with a
    // rebuild: the fresh object is at rest, Advance returns false and the timer stops. The layout
    // is invalidated on the last tick too, so the final size is shown.
    RollTimer = TakeWidget()->RegisterActiveTimer(0.0f, FWidgetActiveTimerDelegate::CreateWeakLambda(this, [this](double, float Delta) {
        const bool bRolling = Slate && Slate->Advance(Delta);
        Invalidate(EInvalidateWidgetReason::Layout);
        return bRolling ? EActiveTimerReturnType::Continue : EActiveTimerReturnType::Stop;
    }));
    if (!RollTimer)
    {
        // Nothing ticks the roll without a UI application: it ends at once.
        Slate->Advance(RolloutAnimationSeconds);
    }
}

void UBareExpandableArea::HandleExpansionChanged(bool bExpanded)
{
    // Already stored when the change came through the setters, so usually only the broadcast below
    // has an effect.
    StoreExpanded(bExpanded);
    OnExpansionChanged.Broadcast(this, bExpanded);
}

std::vector<FName> UBareExpandableArea::GetSlotNames() const { return {ExpandableHeaderSlotName, ExpandableBodySlotName}; }

UWidget* UBareExpandableArea::GetContentForSlot(FName SlotName) const
{
    if (SlotName == ExpandableHeaderSlotName)
    {
        return HeaderContent;
    }
    return SlotName == ExpandableBodySlotName ? BodyContent : nullptr;
}

void UBareExpandableArea::SetContentForSlot(FName SlotName, UWidget* Content)
{
    UWidget** Target = SlotName == ExpandableHeaderSlotName ? &HeaderContent : SlotName == ExpandableBodySlotName ? &BodyContent : nullptr;
    // Unknown slot names are ignored, and so is setting the same content again, which would
    // otherwise release and adopt the same widget.
    if (!Target || *Target == Content)
    {
        return;
    }
    if (*Target)
    {
        ReleaseLayoutChild(**Target);
    }
    *Target = Content;
    if (Content)
    {
        AdoptLayoutChild(*Content);
    }
    // The Slate object got header and body as construction arguments, so it must be rebuilt to see
    // new content. If it does not exist yet, the first use will pick up the fields.
    if (Slate)
    {
        RebuildSlate();
    }
}

FVector2D UBareExpandableArea::ComputeDesiredSize() const
{
    // Measuring is const but may be the first use, hence the cast to allow the lazy build.
    const SBareExpandableArea& Area = const_cast<UBareExpandableArea*>(this)->GetExpandableSlate();
    FVector2D Size;
    if (IsLaidOut(HeaderContent))
    {
        Size = HeaderContent->GetDesiredSize();
    }
    if (IsLaidOut(BodyContent) && Area.IsBodyVisible())
    {
        const FVector2D Body = BodyContent->GetDesiredSize();
        // The width takes the body in full from the start, while the height grows with the roll: a
        // 200 x 40 header and a 300 x 100 body at alpha 0.875 give 300 x 127.5.
        Size = FVector2D(std::max(Size.X, Body.X), Size.Y + Body.Y * Area.GetRolloutAlpha());
    }
    return Size;
}

void UBareExpandableArea::ArrangeChildren(const FVector2D& AllottedSize)
{
    const SBareExpandableArea& Area = GetExpandableSlate();
    double Top = 0.0;
    if (IsLaidOut(HeaderContent))
    {
        // Stays 0 without a header, which puts the body at the top.
        Top = HeaderContent->GetDesiredSize().Y;
        ArrangeChild(*HeaderContent, FVector2D(), FVector2D(AllottedSize.X, Top));
    }
    if (IsLaidOut(BodyContent) && Area.IsBodyVisible())
    {
        // The height uses the same alpha as ComputeDesiredSize; if the two differed, the body
        // would not match the space requested for it.
        ArrangeChild(*BodyContent, FVector2D(0.0, Top), FVector2D(AllottedSize.X, BodyContent->GetDesiredSize().Y * Area.GetRolloutAlpha()));
    }
}

void UBareExpandableArea::ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const
{
    // Visits both children regardless of expansion; ForEachShownChild is the one that leaves out a
    // body that is not visible.
    for (UWidget* Child : {HeaderContent, BodyContent})
    {
        if (Child)
        {
            Visitor(*Child);
        }
    }
}

void UBareExpandableArea::ForEachShownChild(TFunctionRef<void(UWidget&)> Visitor) const
{
    if (HeaderContent)
    {
        Visitor(*HeaderContent);
    }
    if (BodyContent && Slate && Slate->IsBodyVisible())
    {
        Visitor(*BodyContent);
    }
}

// --- SResponsiveCollapseBox / UResponsiveCollapseBox ---

void SResponsiveCollapseBox::Tick(UWidget* Child, ESlateVisibility BoxVisibility, double AllottedWidth)
{
    if (!Child)
    {
        return;
    }
    // An exact match fits: a child wanting 300 stays visible at 300 and is hidden at 299.
    bChildFits = Child->GetDesiredSize().X <= AllottedWidth;
    // Hidden and not Collapsed, because IsLaidOut then still holds and the child keeps being
    // measured, so it can return when the box widens. Each pass overwrites whatever visibility the
    // child had.
    Child->SetVisibility(bChildFits ? BoxVisibility : ESlateVisibility::Hidden);
    // Reports the result of each pass, whether or not it differs from the last.
    if (OnFitChanged)
    {
        OnFitChanged(bChildFits);
    }
}

UResponsiveCollapseBox::UResponsiveCollapseBox() = default;
UResponsiveCollapseBox::~UResponsiveCollapseBox() = default;

// Before the first arrange pass nothing has been measured, and the child counts as fitting.
bool UResponsiveCollapseBox::DoesChildFit() const { return !Slate || Slate->DoesChildFit(); }

UClass* UResponsiveCollapseBox::GetSlotClass() const { return USizeBoxSlot::StaticClass(); }

FVector2D UResponsiveCollapseBox::ComputeDesiredSize() const
{
    const UWidget* Content = GetContent();
    return IsLaidOut(Content) ? Content->GetDesiredSize() : FVector2D();
}

void UResponsiveCollapseBox::ArrangeChildren(const FVector2D& AllottedSize)
{
    UWidget* Content = GetContent();
    if (!Content)
    {
        return;
    }
    if (!Slate)
    {
        Slate = std::make_unique<SResponsiveCollapseBox>([this](bool bFits) { OnChildFitChanged.Broadcast(bFits); });
    }
    // Runs before the layout check below, since it may change the child's visibility.
    Slate->Tick(Content, GetVisibility(), AllottedSize.X);
    if (IsLaidOut(Content))
    {
        ArrangeChild(*Content, FVector2D(), AllottedSize);
    }
}

void UResponsiveCollapseBox::OnSlotAdded(UPanelSlot& Slot) { UContentWidget::OnSlotAdded(Slot); }

void UResponsiveCollapseBox::OnSlotRemoved(UPanelSlot& Slot)
{
    UContentWidget::OnSlotRemoved(Slot);
    // Drops the fit result of the removed child; the next arrange pass creates a new object.
    Slate.reset();
}

// --- UQSExpandableAreaWithButtonBase ---

void UQSExpandableAreaWithButtonBase::NativeOnInitialized()
{
    UUserWidget::NativeOnInitialized();
    if (Button)
    {
        Button->OnClicked.AddUObject(this, &UQSExpandableAreaWithButtonBase::HandleHeaderClicked);
        Button->OnStyleChanged.AddWeakLambda(this, [this](UCommonButtonBase*, UClass* Style) { OnChildButtonStyleChanged.Broadcast(Style); });
        Button->OnFocusReceived.AddUObject(this, &UQSExpandableAreaWithButtonBase::HandleHeaderFocused);
        Button->SetStyle(ButtonStyle);
        Button->SetIsSelectable(bIsSelectable);
        // The header must still take clicks once selected, or a selected area could not be toggled
        // again.
        Button->SetIsInteractableWhenSelected(true);
        Button->SetIsFocusable(bIsHeaderButtonFocusable);
    }
    if (IndentSpacer)
    {
        IndentSpacer->SetSize(FVector2D(IndentSize, 0.0));
    }
    if (ExpandableArea)
    {
        // Snaps to the initial state first. The animated SetExpanded below then finds no change
        // and plays no roll, but still updates the indicator and the content slot.
        ExpandableArea->SetIsExpanded(bIsExpanded);
    }
    SetCanBeExpandedByUser(bCanBeExpandedByUser);
    SetExpanded(bIsExpanded);
}

void UQSExpandableAreaWithButtonBase::SetCanBeExpandedByUser(bool bInCanBeExpanded)
{
    // Restricts header clicks only; SetExpanded called from code works regardless.
    bCanBeExpandedByUser = bInCanBeExpanded;
    if (ExpansionIndicatorContainer)
    {
        ExpansionIndicatorContainer->SetVisibility(bInCanBeExpanded ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
    }
}

void UQSExpandableAreaWithButtonBase::SetExpanded(bool bInExpanded)
{
    bIsExpanded = bInExpanded;
    if (ExpansionIndicator)
    {
        ExpansionIndicator->SetBrushResourceObject(bInExpanded ? ExpandedIndicator : CollapsedIndicator);
    }
    if (ExpandableArea)
    {
        ExpandableArea->SetIsExpanded_Animated(bInExpanded);
    }
    if (ContentSlot)
    {
        // Disabled as soon as the collapse begins, not when the roll has finished.
        ContentSlot->SetIsEnabled(bInExpanded);
    }
}

void UQSExpandableAreaWithButtonBase::HandleHeaderFocused(UCommonButtonBase* InButton)
{
    // Selection happens only if the button is not selected yet, so regaining focus does not select
    // it again.
    if (bShouldSelectUponReceivingFocus && InButton && !InButton->GetSelected())
    {
        InButton->SetIsSelected(true, false);
    }
    const ULocalPlayer* Player = GetOwningLocalPlayer();
    const UCommonInputSubsystem* Input = Player ? Player->GetSubsystem<UCommonInputSubsystem>() : nullptr;
    // With a mouse, the click that gives focus is also reported as a click. The flag lets
    // HandleHeaderClicked recognize it; other input types focus without clicking, so they leave it
    // unset.
    if (Input && Input->GetCurrentInputType() == ECommonInputType::MouseAndKeyboard)
    {
        bSelectedByFocusWithMouse = true;
    }
}

void UQSExpandableAreaWithButtonBase::HandleHeaderClicked(UCommonButtonBase*)
{
    // Swallows the one click that followed the mouse focus and clears the flag, so the next click
    // toggles. With bShouldExpandOnFirstFocusClick set, the first click toggles right away.
    if (!bShouldExpandOnFirstFocusClick && bSelectedByFocusWithMouse)
    {
        bSelectedByFocusWithMouse = false;
        return;
    }
    if (bCanBeExpandedByUser)
    {
        SetExpanded(!bIsExpanded);
    }
}
