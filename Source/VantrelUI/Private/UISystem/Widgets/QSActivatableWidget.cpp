/*
 * Gives screens their common behaviour on activation and deactivation: input mode, loading screen
 * blocking, popup registration, key handling and page sounds. Activation adds the blocker, tells
 * the listeners, registers the popup, sets up the input component and plays the open sound;
 * deactivation undoes the blocker and the input component and plays the close sound. Back actions
 * go to the screen's own cancel handler first, and TriggerBackActionInParent carries them outwards
 * through the enclosing screens.
 */
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "UISystem/Audio/VantrelUIAudio.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/Widgets/UITypeInterface.h"
#include "Framework/LocalPlayer.h"
#include "Object/ClassRegistration.h"
#include "UI/PanelWidget.h"
#include "UI/UserWidget.h"

QS_IMPLEMENT_CLASS(UQSActivatableWidget, "VantrelUI", [](auto& C) {
    C.template Interface<ILoadingScreenBlockerInterface>();
    QS_PROPERTY(C, InputConfig);
    QS_PROPERTY(C, GameMouseCaptureMode);
    QS_PROPERTY(C, bRegisterAsPopup);
    QS_PROPERTY(C, bSupportsLoadingScreenPrevention);
})

UQSActivatableWidget::UQSActivatableWidget()
{
    bIsBackHandler = true;
}

std::optional<FUIInputConfig> UQSActivatableWidget::GetDesiredInputConfig() const
{
    // Just the two permanent capture modes tie the mouse lock to the capture; with the others the
    // cursor is left unlocked.
    const bool bLocks = GameMouseCaptureMode == EMouseCaptureMode::CapturePermanently ||
                        GameMouseCaptureMode == EMouseCaptureMode::CapturePermanently_IncludingInitialMouseDown;
    FUIInputConfig Config;
    switch (GetInputModeOverride())
    {
    case EQSWidgetInputMode::GameAndMenu:
        Config = FUIInputConfig(ECommonInputMode::All, GameMouseCaptureMode);
        break;
    case EQSWidgetInputMode::Game:
        Config = FUIInputConfig(ECommonInputMode::Game, GameMouseCaptureMode);
        break;
    case EQSWidgetInputMode::Menu:
        Config = FUIInputConfig(ECommonInputMode::Menu, EMouseCaptureMode::NoCapture);
        // Returns before the lock mode is assigned below, so a menu keeps the one its
        // FUIInputConfig was constructed with.
        return Config;
    default:
        // Without an override the screen asks for no input config of its own.
        return std::nullopt;
    }
    Config.MouseLockMode = bLocks ? EMouseLockMode::LockOnCapture : EMouseLockMode::DoNotLock;
    return Config;
}

void UQSActivatableWidget::NativeOnActivated()
{
    Super::NativeOnActivated();
    if (bSupportsLoadingScreenPrevention)
    {
        if (UOstraLoadingSystem* Loading = UOstraLoadingSystem::Get(this))
        {
            Loading->AddLoadingScreenBlocker(this);
        }
    }
    // The blocker is already in place when the listeners run, so they cannot let the loading
    // screen go too early.
    OnWidgetActivated.Broadcast(this);
    if (bRegisterAsPopup)
    {
        ULocalPlayer* Player = GetOwningLocalPlayer();
        if (UUIManagerSubsystem* Manager = Player ? Player->GetSubsystem<UUIManagerSubsystem>() : nullptr)
        {
            Manager->RegisterActivePopup(this);
        }
    }
    // A screen without bindings needs no component. The first activation that finds some creates
    // it; later ones only register it again.
    if (HasInputEventBindings())
    {
        if (!GetInputComponent())
        {
            InitializeInputComponent();
        }
        else
        {
            // Back on the stack after a deactivation took it off.
            RegisterInputComponent();
        }
    }
    PlayPageSound(true);
}

void UQSActivatableWidget::NativeOnDeactivated()
{
    Super::NativeOnDeactivated();
    PlayPageSound(false);
    // An inactive screen answers no keys.
    UnregisterInputComponent();
    OnWidgetDeactivated.Broadcast(this);
    // Released after the listeners have run, so the blocker still stands while they react to the
    // closing.
    if (bSupportsLoadingScreenPrevention)
    {
        if (UOstraLoadingSystem* Loading = UOstraLoadingSystem::Get(this))
        {
            Loading->RemoveLoadingScreenBlocker(this);
        }
    }
}

bool UQSActivatableWidget::NativeOnHandleBackAction()
{
    // A handled cancel answers handled, so that a climb through the enclosing screens stops here.
    return HandleCancelAction() || Super::NativeOnHandleBackAction();
}

namespace
{
// The widget that encloses this one: its panel, else (at the root of a tree) the user widget owning the tree.
UWidget* QSEnclosingWidget(const UWidget* Widget)
{
    if (UPanelWidget* Parent = Widget->GetParent())
    {
        return Parent;
    }
    return Widget->GetTypedOuter<UUserWidget>();
}
} // namespace

// Offers the back action to the enclosing screens from the inside out. Panels and user widgets
// that are no such screen are passed over. An active screen that declines lets the climb go on;
// one that handles the action, is inactive or is about to be destroyed ends it.
void UQSActivatableWidget::TriggerBackActionInParent()
{
    for (UWidget* Enclosing = QSEnclosingWidget(this); Enclosing; Enclosing = QSEnclosingWidget(Enclosing))
    {
        auto* Screen = Cast<UQSActivatableWidget>(Enclosing);
        if (!Screen)
        {
            continue;
        }
        if (!Screen->IsActivated() || !IsValid(Screen) || Screen->IsDeactivatingToDestruct() || Screen->HandleBackAction())
        {
            return;
        }
    }
}

void UQSActivatableWidget::PlayPageSound(bool bOpen)
{
    // Only screens that implement IUITypeInterface have a page type to choose a sound by; the
    // others stay silent.
    if (const auto* Page = Cast<IUITypeInterface>(this))
    {
        const EUIAudioWidgetType Type = bOpen ? EUIAudioWidgetType::Open : EUIAudioWidgetType::Close;
        const EUIAudioWidgetAction Action = bOpen ? EUIAudioWidgetAction::Open : EUIAudioWidgetAction::Close;
        UVantrelUIAudio::PlayUISound(Page->GetPageType(), Type, Action, this, this);
    }
}

QS_IMPLEMENT_CLASS(UUITypeInterface, "VantrelUI")
