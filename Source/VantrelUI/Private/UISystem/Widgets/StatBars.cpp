/*
 * Shows stat values as bars, with one layer that can lag behind so a change stays visible for a
 * moment. The tipped bar keeps its settings on the widget and mirrors them into a toolkit bar,
 * which may not exist yet. The stat bar pairs two tipped bars and moves the rear one from a core
 * ticker, while the delayed animated bar moves its lagging layer when TryUpdateBars is called. The
 * stamina bar reads its ratio from an ability system and eases a stat bar towards it on a ticker
 * of its own. A valid ticker handle means that the ticker is still running.
 */
#include "UISystem/Widgets/CombatCharacterBarBase.h"
#include "UISystem/Widgets/DelayedAnimatedBar.h"
#include "UISystem/Widgets/PlayerStaminaBar.h"
#include "UISystem/Widgets/QSStatBarStyle.h"
#include "UISystem/Widgets/SegmentedHealthBarWidgetBase.h"
#include "UISystem/Widgets/StatBarBase.h"
#include "UISystem/Widgets/TippedProgressBar.h"

#include "CharacterBaseAttributeSet.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Content/PaperSprite.h"
#include "Content/Texture2D.h"
#include "Core/Log.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/Ticker.h"
#include "Object/ClassRegistration.h"
#include "UI/DynamicEntryBox.h"
#include "UI/ProgressBar.h"

#include <algorithm>
#include <cmath>

QS_DECLARE_LOG_CATEGORY(LogStatBars);
QS_DEFINE_LOG_CATEGORY(LogStatBars, Log);

QS_IMPLEMENT_CLASS(UTippedProgressBar, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, Progress);
    QS_PROPERTY(C, FillType);
    QS_PROPERTY(C, ProgressBrush);
    QS_PROPERTY(C, TipBrush);
    QS_PROPERTY(C, TipVisible);
    QS_PROPERTY(C, FlashBrush);
    QS_PROPERTY(C, FlashOpacity);
    QS_PROPERTY(C, FlashMargin);
})
QS_IMPLEMENT_CLASS(UQSStatBarStyle, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, BarHeight);
    QS_PROPERTY(C, bUseCustomBackgroundTexture);
    QS_PROPERTY(C, Background);
    QS_PROPERTY(C, BackgroundPadding);
    QS_PROPERTY(C, BackgroundMargin);
    QS_PROPERTY(C, bUseDirtMask);
    QS_PROPERTY(C, DirtMask);
    QS_PROPERTY(C, DirtMaskPadding);
    QS_PROPERTY(C, Fill);
    QS_PROPERTY(C, Tip);
    QS_PROPERTY(C, FillOverlayTintColor);
    QS_PROPERTY(C, TipTintColor);
    QS_PROPERTY(C, FillPadding);
    QS_PROPERTY(C, FillMargin);
    QS_PROPERTY(C, bShowWispsOverlay);
    QS_PROPERTY(C, WispsSpeed);
    QS_PROPERTY(C, bUseBackgroundBarForSecondAttribute);
    QS_PROPERTY(C, bShowDelayedDecrease);
    QS_PROPERTY(C, DecreaseDelayTime);
    QS_PROPERTY(C, DecreaseDelayThreshold);
})
QS_IMPLEMENT_CLASS(UStatBarBase, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET(C, MainProgressBar);
    QS_BIND_WIDGET(C, BackgroundProgressBar);
    QS_PROPERTY(C, Style);
})
QS_IMPLEMENT_CLASS(UDelayedAnimatedBar, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET(C, FrontBar);
    QS_BIND_WIDGET(C, BackgroundBar);
    QS_PROPERTY(C, AnimationSpeed);
    QS_PROPERTY(C, AnimationDelay);
    QS_PROPERTY(C, MinDeltaForAnimationDelay);
})
QS_IMPLEMENT_CLASS(UPlayerStaminaBar, "VantrelUI", [](auto& C) { QS_BIND_WIDGET(C, StaminaBar); })
QS_IMPLEMENT_CLASS(USegmentedHealthBarWidgetBase, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET(C, SegmentEntryBox);
    QS_PROPERTY(C, SegmentCount);
})
QS_IMPLEMENT_CLASS(UCombatCharacterBarBase, "VantrelUI")

// --- the tipped bar ---

template <typename T>
void UTippedProgressBar::Push(T STippedProgressBar::*Field, const T& Value)
{
    // Writes only when a toolkit bar exists and the value differs, so setting an equal value asks
    // for no repaint. The setters store the value on the widget first, so one set before the bar
    // exists is not lost: RebuildToolkitBar copies it over.
    if (ToolkitBar && !(ToolkitBar.get()->*Field == Value))
    {
        ToolkitBar.get()->*Field = Value;
        ++ToolkitBar->PaintInvalidations;
    }
}

void UTippedProgressBar::SetProgress(float InProgress)
{
    // NaN would pass through std::clamp unchanged and compare unequal to itself, so it would be
    // stored and count as a change on every later push.
    if (!std::isfinite(InProgress))
    {
        QS_LOG(LogStatBars, Warning, "UTippedProgressBar::SetProgress: %s refuses a progress that is not finite", GetName().c_str());
        return;
    }
    // The clamped value is what gets stored: 1.3 becomes 1.0 and -0.2 becomes 0.0.
    Progress = std::clamp(InProgress, 0.0f, 1.0f);
    Push(&STippedProgressBar::Progress, Progress);
}

void UTippedProgressBar::SetTipVisible(bool bInTipVisible)
{
    TipVisible = bInTipVisible;
    Push(&STippedProgressBar::bTipVisible, TipVisible);
}

void UTippedProgressBar::SetFillType(EFillType InFillType)
{
    FillType = InFillType;
    Push(&STippedProgressBar::FillType, FillType);
}

void UTippedProgressBar::SetProgressBrush(const FSlateBrush& InBrush)
{
    ProgressBrush = InBrush;
    Push(&STippedProgressBar::ProgressBrush, ProgressBrush);
}

void UTippedProgressBar::SetTipBrush(const FSlateBrush& InBrush)
{
    TipBrush = InBrush;
    Push(&STippedProgressBar::TipBrush, TipBrush);
}

void UTippedProgressBar::SetFlashBrush(const FSlateBrush& InBrush)
{
    FlashBrush = InBrush;
    Push(&STippedProgressBar::FlashBrush, FlashBrush);
}

void UTippedProgressBar::SetFlashOpacity(float InOpacity)
{
    FlashOpacity = InOpacity;
    Push(&STippedProgressBar::FlashOpacity, FlashOpacity);
}

void UTippedProgressBar::SetFlashMargin(const FMargin& InMargin)
{
    FlashMargin = InMargin;
    Push(&STippedProgressBar::FlashMargin, FlashMargin);
}

FVector2D UTippedProgressBar::GetTipPosition() const { return ToolkitBar ? ToolkitBar->TipPosition : FVector2D(); }

void UTippedProgressBar::RebuildToolkitBar()
{
    // Destroys any earlier toolkit bar, so a pointer taken from the old one must not be kept. A
    // setting added to the widget has to be copied here as well as pushed by its setter, or a
    // rebuild would drop it.
    ToolkitBar = std::make_unique<STippedProgressBar>();
    ToolkitBar->Progress = Progress;
    ToolkitBar->FillType = FillType;
    ToolkitBar->ProgressBrush = ProgressBrush;
    ToolkitBar->TipBrush = TipBrush;
    ToolkitBar->FlashBrush = FlashBrush;
    ToolkitBar->FlashOpacity = FlashOpacity;
    ToolkitBar->FlashMargin = FlashMargin;
    ToolkitBar->bTipVisible = TipVisible;
}

// --- the stat bar ---

float UStatBarBase::GetPrimaryProgress() const { return MainProgressBar ? MainProgressBar->GetProgress() : 0.0f; }

// A missing bar reads as 0, so callers can compare values without a check of their own.
float UStatBarBase::GetSecondaryProgress() const { return BackgroundProgressBar ? BackgroundProgressBar->GetProgress() : 0.0f; }

void UStatBarBase::UpdateProgress(float InProgress, bool bForceNoDelay)
{
    const UQSStatBarStyle* BarStyle = GetStyle();
    if (!BarStyle || !MainProgressBar)
    {
        return;
    }
    if (!std::isfinite(InProgress))
    {
        QS_LOG(LogStatBars, Warning, "UStatBarBase::UpdateProgress: %s refuses a progress that is not finite", GetName().c_str());
        return;
    }
    // Positive for a loss: a bar at 0.8 told to show 0.5 gives 0.3. It has to be taken before
    // SetProgress below overwrites the old value.
    const float Diff = GetPrimaryProgress() - InProgress;
    // A change this small returns before StopTrail, so a trail already under way carries on
    // undisturbed.
    if (std::abs(Diff) <= 1e-4f)
    {
        return;
    }
    Progress = InProgress;
    MainProgressBar->SetProgress(InProgress);
    // The old ticker goes before another can be added, which keeps it to one trail per bar. The
    // background bar stays where that trail left it, and the next one starts from there.
    StopTrail();
    // With this style flag set the background bar belongs to another value and must not be moved
    // here.
    if (BarStyle->bUseBackgroundBarForSecondAttribute || !BackgroundProgressBar)
    {
        return;
    }
    // No trail is wanted or the gap is too small to see, so both bars meet at once. The wait is
    // cleared too, or it would hold up a later trail.
    if (bForceNoDelay || !BarStyle->bShowDelayedDecrease || std::abs(Diff) <= 0.002f)
    {
        BackgroundBarDelayLeft = 0.0f;
        BackgroundProgressBar->SetProgress(InProgress);
        return;
    }
    // With a threshold of 0.1, a drop from 0.8 to 0.5 arms the wait in full. A drop of 0.05 arms
    // none, but leaves whatever remains of an earlier wait to run out.
    if (Diff > BarStyle->DecreaseDelayThreshold)
    {
        BackgroundBarDelayLeft = BarStyle->DecreaseDelayTime;
    }
    TrailTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UStatBarBase::TickTrail));
}

bool UStatBarBase::TickTrail(float DeltaTime)
{
    const UQSStatBarStyle* BarStyle = GetStyle();
    // The style is read again on every tick, so a trail ends once its style no longer asks for
    // one. Returning false ends the ticker, and the handle is reset with it because StopTrail
    // takes a valid handle for a running ticker.
    if (!BarStyle || BarStyle->bUseBackgroundBarForSecondAttribute || !BarStyle->bShowDelayedDecrease || !BackgroundProgressBar)
    {
        TrailTicker.Reset();
        return false;
    }
    if (BackgroundBarDelayLeft > 0.0f)
    {
        BackgroundBarDelayLeft -= DeltaTime;
        return true;
    }
    const float Primary = GetPrimaryProgress();
    const float Secondary = GetSecondaryProgress();
    // Closes a share of the remaining gap, so the bar slows as it nears the front one. From 0.8
    // towards 0.5 with ticks of 0.02 s the share is 0.1, which gives 0.77 and then 0.743.
    const float Next = Secondary + (Primary - Secondary) * 5.0f * DeltaTime;
    // Moving by a share of the gap approaches the target without landing on it, so the last 0.002
    // is closed with the exact value.
    if (std::abs(Next - Primary) <= 0.002f)
    {
        BackgroundProgressBar->SetProgress(Primary);
        TrailTicker.Reset();
        return false;
    }
    BackgroundProgressBar->SetProgress(Next);
    return true;
}

void UStatBarBase::StopTrail()
{
    if (TrailTicker.IsValid())
    {
        FTSTicker::RemoveTicker(TrailTicker);
        TrailTicker.Reset();
    }
}

void UStatBarBase::NativeConstruct()
{
    Super::NativeConstruct();
    for (UTippedProgressBar* Bar : {MainProgressBar, BackgroundProgressBar})
    {
        // Bars that already have a toolkit bar keep it when the widget is constructed again.
        if (Bar && !Bar->GetToolkitBar())
        {
            Bar->RebuildToolkitBar();
        }
    }
}

void UStatBarBase::NativeDestruct()
{
    // The ticker calls back into this widget, so it is removed before the base class tears down.
    StopTrail();
    Super::NativeDestruct();
}

// --- the delayed animated bar ---

void UDelayedAnimatedBar::InitializeBarValueNoAnimation(float Value)
{
    // The first SetPercent ends up here, so a fresh bar starts at its value instead of sliding
    // there from its design-time percent.
    AccumulatedChange = 0.0f;
    TargetPercent = Value;
    for (UProgressBar* Bar : {FrontBar, BackgroundBar})
    {
        if (Bar)
        {
            Bar->SetPercent(Value);
        }
    }
    bInitialized = true;
}

void UDelayedAnimatedBar::SetBackgroundColor(const FSlateColor& Color)
{
    if (BackgroundBar && !(BackgroundBar->GetFillColorAndOpacity() == Color.GetSpecifiedColor()))
    {
        BackgroundBar->SetFillColorAndOpacity(Color.GetSpecifiedColor());
    }
}

void UDelayedAnimatedBar::SettleAt(float Value)
{
    // Brings both layers to rest on one value and clears all animation state. With DelayElapsed
    // back at zero, the next change waits the full delay.
    for (UProgressBar* Bar : {FrontBar, BackgroundBar})
    {
        if (Bar)
        {
            Bar->SetPercent(Value);
        }
    }
    bAnimating = false;
    CurrentlyAnimatedBar = nullptr;
    AccumulatedChange = 0.0f;
    DelayElapsed = 0.0f;
    TargetPercent = Value;
}

void UDelayedAnimatedBar::SetPercent(float Value)
{
    if (!std::isfinite(Value))
    {
        QS_LOG(LogStatBars, Warning, "UDelayedAnimatedBar::SetPercent: %s refuses a value that is not finite", GetName().c_str());
        return;
    }
    if (!bInitialized)
    {
        InitializeBarValueNoAnimation(Value);
        return;
    }
    // Compared with the target and not with what a bar shows, so repeating a value in
    // mid-animation changes nothing.
    if (!(std::abs(Value - TargetPercent) > 1e-8f))
    {
        return;
    }
    // Sums the changes since the bars last rested, and the sign picks the direction. A hit from
    // 1.0 to 0.6 gives -0.4; a heal to 0.8 leaves -0.2, still a loss, so the front bar goes to 0.8
    // and the rear one keeps shrinking towards it.
    AccumulatedChange += Value - TargetPercent;
    if (AccumulatedChange == 0.0f)
    {
        // A heal that cancels the damage within one animation: both bars show the value and nothing is left to move.
        SettleAt(Value);
        return;
    }
    // On a net gain the rear bar jumps ahead and the front one climbs after it. On a net loss the
    // front bar drops at once and the rear one follows.
    if (AccumulatedChange > 0.0f)
    {
        SetBackgroundColor(HealBarColor);
        if (BackgroundBar)
        {
            BackgroundBar->SetPercent(Value);
        }
        CurrentlyAnimatedBar = FrontBar;
        bIsDamage = false;
    }
    else
    {
        SetBackgroundColor(DamageBarColor);
        if (FrontBar)
        {
            FrontBar->SetPercent(Value);
        }
        CurrentlyAnimatedBar = BackgroundBar;
        bIsDamage = true;
    }
    bAnimating = true;
    // Measures this step alone, so it must run before TargetPercent is overwritten. Smaller steps
    // do not restart the wait, so a stream of tiny hits cannot hold the animation off.
    if (std::abs(TargetPercent - Value) > MinDeltaForAnimationDelay)
    {
        DelayElapsed = 0.0f;
    }
    TargetPercent = Value;
}

void UDelayedAnimatedBar::TryUpdateBars(float InDeltaTime)
{
    if (!bAnimating || !CurrentlyAnimatedBar)
    {
        return;
    }
    if (DelayElapsed < AnimationDelay)
    {
        DelayElapsed += InDeltaTime;
        return;
    }
    const float Step = AnimationSpeed * InDeltaTime;
    const float Next = CurrentlyAnimatedBar->GetPercent() + (bIsDamage ? -Step : Step);
    // Reaching or passing the target counts as arrival: falling from 0.62 by 0.05 gives 0.57, past
    // a target of 0.6, so the bar is set to 0.6 exactly.
    if ((!bIsDamage && TargetPercent <= Next) || (bIsDamage && TargetPercent >= Next))
    {
        CurrentlyAnimatedBar->SetPercent(TargetPercent);
        bAnimating = false;
        CurrentlyAnimatedBar = nullptr;
        AccumulatedChange = 0.0f;
        DelayElapsed = 0.0f;
        return;
    }
    CurrentlyAnimatedBar->SetPercent(Next);
}

// --- the player's stamina bar ---

void UPlayerStaminaBar::NativeConstruct()
{
    Super::NativeConstruct();
    const APlayerController* Player = GetOwningPlayer();
    OwningPawn = Player ? Player->GetPawn() : nullptr;
    UAbilitySystemComponent* Abilities = OwningPawn.IsValid() ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(OwningPawn.Get(), true) : nullptr;
    AbilitySystem = Abilities;
    if (Abilities)
    {
        StaminaChangedHandle = Abilities->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetStaminaAttribute())
                                   .AddUObject(this, &UPlayerStaminaBar::OnStaminaChanged);
    }
    // Runs after AbilitySystem is stored, because the ratio is read through it. Without an ability
    // system the ratio is 0 and the bar heads there.
    CheckStamina();
}

void UPlayerStaminaBar::NativeDestruct()
{
    if (StaminaTicker.IsValid())
    {
        FTSTicker::RemoveTicker(StaminaTicker);
        StaminaTicker.Reset();
    }
    // Unbinds from the component stored at construction, since the handle belongs to that
    // component's delegate even if the pawn has changed.
    if (UAbilitySystemComponent* Abilities = AbilitySystem.Get())
    {
        Abilities->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetStaminaAttribute()).Remove(StaminaChangedHandle);
    }
    StaminaChangedHandle.Reset();
    Super::NativeDestruct();
}

float UPlayerStaminaBar::GetStaminaRatio() const
{
    const UAbilitySystemComponent* Abilities = AbilitySystem.Get();
    const FGameplayAttribute Stamina = UCharacterBaseAttributeSet::GetStaminaAttribute();
    const FGameplayAttribute MaxStamina = UCharacterBaseAttributeSet::GetMaxStaminaAttribute();
    // A missing component or attribute set, a maximum of zero and a result that is not finite all
    // read as an empty bar.
    if (!Abilities || !Abilities->HasAttributeSetForAttribute(Stamina) || !Abilities->HasAttributeSetForAttribute(MaxStamina))
    {
        return 0.0f;
    }
    const float Max = Abilities->GetNumericAttribute(MaxStamina);
    const float Ratio = Max > 0.0f ? Abilities->GetNumericAttribute(Stamina) / Max : 0.0f;
    return std::isfinite(Ratio) ? Ratio : 0.0f;
}

void UPlayerStaminaBar::CheckStamina()
{
    // A running ticker reads the ratio afresh on every tick, so a change during it needs no second
    // ticker.
    if (StaminaTicker.IsValid() || !StaminaBar)
    {
        return;
    }
    LastStaminaRatio = GetStaminaRatio();
    if (std::abs(StaminaBar->GetPrimaryProgress() - LastStaminaRatio) > 0.002f)
    {
        StaminaTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UPlayerStaminaBar::TickStamina));
    }
}

bool UPlayerStaminaBar::TickStamina(float DeltaTime)
{
    if (!StaminaBar)
    {
        StaminaTicker.Reset();
        return false;
    }
    const float Current = StaminaBar->GetPrimaryProgress();
    const float Target = GetStaminaRatio();
    LastStaminaRatio = Target;
    const float Speed = Current > Target ? DrainSpeed : RefillSpeed;
    // The share is capped at 1 so a long frame lands on the target instead of beyond it: speed 4
    // over 0.5 s gives 2, taken as 1. At speed 5 and 0.02 s the share is 0.1, so 0.8 heading for
    // 0.4 becomes 0.76.
    const float Next = (Target - Current) * (Target - Current) >= 1e-8f ? Current + std::clamp(DeltaTime * Speed, 0.0f, 1.0f) * (Target - Current) : Target;
    // The easing happens here, so the stat bar is told to skip its own delay and trail.
    StaminaBar->UpdateProgress(Next, true);
    if (std::abs(StaminaBar->GetPrimaryProgress() - LastStaminaRatio) > 0.002f)
    {
        return true;
    }
    StaminaBar->UpdateProgress(LastStaminaRatio, true);
    StaminaTicker.Reset();
    return false;
}
