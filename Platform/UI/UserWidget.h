#pragma once
// A user widget: a widget made of a tree of widgets (its WidgetTree, built by the designer in a widget document,
// WidgetBlueprint.h, or in code), owned by a player, shown on the viewport or inside another widget. Nothing is
// drawn in this headless build; widgets keep their state and lay out for tests and the widget dump.
//
// Life: CreateWidget initialises it once (the tree of its class, the bound widgets, NativeOnInitialized); it
// constructs (NativeConstruct) each time it becomes live (added to the viewport, or inside a live widget) and
// destructs (NativeDestruct) when it stops; while live and visible it ticks after the world, on the platform clock's
// real delta, also while the game is paused (NativeTick, then its animations). A widget that leaves the viewport
// inside one of its own events (an animation's end, a click) destructs when the event is over, and raises nothing
// more meanwhile.
//
// Bound widgets: a class registers the pointers its tree fills by name, in its registration:
//   QS_IMPLEMENT_CLASS(UMyScreen, "Game", [](auto& C) { QS_BIND_WIDGET(C, Title); QS_BIND_WIDGET_OPTIONAL(C, FadeIn); });
// A pointer to a widget takes the tree's widget of that name, a pointer to an animation the class's animation of
// that name. A required one that the tree lacks (or that is of another class) is reported when the widget is
// initialised, naming the widget class and the name; the pointer stays null.
//
// Input bindings: a class declares the keys it answers, in its registration:
//   QS_BIND_INPUT_KEY(C, FInputChord(EKeys::Escape), EInputEvent::IE_Pressed, &UMyScreen::OnEscape);
// A widget of such a class (or of a subclass) gets an input component only when InitializeInputComponent runs: it
// carries the bindings of the class and its superclasses and sits on the owning player's input stack, so that the
// player's input fires them, until the widget destructs or UnregisterInputComponent takes it off.
#include "Core/ScriptDelegate.h"
#include "Framework/InputCoreTypes.h"
#include "UI/NamedSlotInterface.h"
#include "UI/UMGSequencePlayer.h"
#include "UI/Widget.h"
#include "UI/WidgetAnimation.h"

#include <functional>
#include <vector>

class APlayerController;
class UInputComponent;
class ULocalPlayer;
class UWidgetTree;

// A designer's handler of an animation's start or end, bound by object and function name.
using FWidgetAnimationDynamicEvent = TScriptDelegate<void()>;

class UUserWidget : public UWidget, public INamedSlotInterface
{
    QS_CLASS(UUserWidget, UWidget)
public:
    UUserWidget();
    ~UUserWidget() override;
    void BeginDestroy() override;

    // The player the widget belongs to; null for a widget of the game instance.
    APlayerController* GetOwningPlayer() const { return OwningPlayer.Get(); }
    void SetOwningPlayer(APlayerController* Player) { OwningPlayer = Player; }
    ULocalPlayer* GetOwningLocalPlayer() const;

    // Builds the class's tree, fills the bound widgets and runs NativeOnInitialized, once; false when it ran before.
    // CreateWidget calls it; a widget made otherwise initialises when it first goes on the viewport.
    bool Initialize();
    bool IsInitialized() const { return bInitialized; }

    // Puts the widget on its player's viewport (the game's when it has no player) above contents of lower z-order;
    // a widget on it already only takes the new order.
    void AddToViewport(int32 InZOrder = 0);
    // Also takes it off the viewport.
    bool RemoveFromParent() override;
    bool IsInViewport() const { return bInViewport; }
    // Higher is shown above lower.
    int32 GetZOrder() const { return ZOrder; }
    bool IsConstructed() const { return bConstructed; }

    UWidget* GetRootWidget() const;
    // The widget of that name in the tree, or null.
    UWidget* GetWidgetFromName(FName Name) const;
    // The class's animation of that name, or null.
    UWidgetAnimation* FindAnimation(FName Name) const;

    // --- animations (UMGSequencePlayer.h for the rules of playing) ---
    // Plays from StartAtTime seconds into the animation; null (with a warning) for no animation. A playing animation
    // starts again.
    UUMGSequencePlayer* PlayAnimation(UWidgetAnimation* Animation, float StartAtTime = 0.0f, int32 NumLoopsToPlay = 1,
                                      EUMGSequencePlayMode PlayMode = EUMGSequencePlayMode::Forward, float PlaybackSpeed = 1.0f);
    UUMGSequencePlayer* PlayAnimationForward(UWidgetAnimation* Animation, float PlaybackSpeed = 1.0f);
    UUMGSequencePlayer* PlayAnimationReverse(UWidgetAnimation* Animation, float PlaybackSpeed = 1.0f);
    // Ends it where it stands, raising its finished event.
    void StopAnimation(const UWidgetAnimation* Animation);
    void StopAllAnimations();
    bool IsAnimationPlaying(const UWidgetAnimation* Animation) const;
    bool IsAnyAnimationPlaying() const;
    // Seconds on the animation's time line; 0 when it never played here.
    float GetAnimationCurrentTime(const UWidgetAnimation* Animation) const;
    // Moves a played animation to that time (held within its range) and shows its values there; its state stays.
    void SetAnimationCurrentTime(const UWidgetAnimation* Animation, float InTime);
    // Each binds once per object and function; the handlers run in the order they were bound.
    void BindToAnimationStarted(UWidgetAnimation* Animation, FWidgetAnimationDynamicEvent Delegate);
    void BindToAnimationFinished(UWidgetAnimation* Animation, FWidgetAnimationDynamicEvent Delegate);
    void UnbindFromAnimationStarted(UWidgetAnimation* Animation, const FWidgetAnimationDynamicEvent& Delegate);
    void UnbindFromAnimationFinished(UWidgetAnimation* Animation, const FWidgetAnimationDynamicEvent& Delegate);
    void UnbindAllFromAnimationStarted(UWidgetAnimation* Animation);
    void UnbindAllFromAnimationFinished(UWidgetAnimation* Animation);
    // Every animation asked to play, oldest first (null ones left out): a record for tests.
    const std::vector<UWidgetAnimation*>& GetPlayedAnimations() const { return PlayedAnimations; }

    // --- named slots: the tree's named-slot widgets by name ---
    std::vector<FName> GetSlotNames() const override;
    UWidget* GetContentForSlot(FName SlotName) const override;
    // Nothing when the tree has no named slot of that name.
    void SetContentForSlot(FName SlotName, UWidget* Content) override;

    // From a class's registration (QS_BIND_WIDGET): the property of that name is a bound widget.
    static void RegisterWidgetBinding(UClass* Class, FName PropertyName, bool bOptional);
    // From a class's registration (QS_BIND_INPUT_KEY): widgets of the class answer the key event with Handler.
    static void RegisterInputKeyBinding(UClass* Class, const FInputChord& Chord, EInputEvent KeyEvent,
                                        std::function<void(UUserWidget&)> Handler);

    // --- input ---
    // Whether the class or one of its superclasses declares input bindings.
    bool HasInputEventBindings() const;
    // Null until InitializeInputComponent made it.
    UInputComponent* GetInputComponent() const { return InputComponent; }
    // Makes the input component once, binds the class's input bindings on it and registers it; nothing when the
    // widget has one already.
    void InitializeInputComponent();
    // Puts the component (when there is one) on the owning player's input stack, or takes it off.
    void RegisterInputComponent();
    void UnregisterInputComponent();

    // The layout's widgets, as the designer built them; null for none.
    UWidgetTree* WidgetTree = nullptr;

protected:
    // Once, after the tree is built and bound.
    virtual void NativeOnInitialized() {}
    virtual void NativeConstruct() {}
    virtual void NativeDestruct() {}
    // Every frame while constructed and visible in a live tree; Delta in seconds (never negative).
    virtual void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) {}
    // A designer's handlers of every animation's start and end.
    virtual void OnAnimationStarted(const UWidgetAnimation* Animation) {}
    virtual void OnAnimationFinished(const UWidgetAnimation* Animation) {}

    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;
    void ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const override;
    void OnLiveChanged(bool bNowLive) override;

    // While one lives the widget is inside one of its own events: leaving the viewport waits until the outermost
    // ends, and CanRaiseEvents answers false meanwhile.
    class FEventScope
    {
    public:
        explicit FEventScope(UUserWidget& InWidget);
        ~FEventScope();
        QS_NONCOPYABLE(FEventScope)

    private:
        UUserWidget& Widget;
    };
    // False while a removal waits for the end of the current event.
    bool CanRaiseEvents() const { return !bDestructPending; }

private:
    friend class FWidgetLayout;
    friend class UUMGSequencePlayer;

    struct FAnimationBindings
    {
        const UWidgetAnimation* Animation = nullptr;
        std::vector<FWidgetAnimationDynamicEvent> Started;
        std::vector<FWidgetAnimationDynamicEvent> Finished;
    };

    // The frame's update from the tick walk (WidgetLayout.h).
    void TickFrame(float DeltaTime);
    void Construct();
    void Destruct();
    UUMGSequencePlayer* FindPlayer(const UWidgetAnimation* Animation) const;
    FAnimationBindings& BindingsOf(const UWidgetAnimation* Animation);
    void RaiseAnimationEvent(UUMGSequencePlayer& Player, bool bStarted);
    void BindWidgets();

    TWeakObjectPtr<APlayerController> OwningPlayer;
    UInputComponent* InputComponent = nullptr;
    bool bInitialized = false;
    bool bConstructed = false;
    bool bInViewport = false;
    int32 ZOrder = 0;
    int32 EventDepth = 0;
    bool bDestructPending = false;
    std::vector<UWidgetAnimation*> PlayedAnimations;
    std::vector<UUMGSequencePlayer*> Players;
    std::vector<FAnimationBindings> AnimationBindings;
};

#define QS_BIND_WIDGET(Builder, Member)                                                                                \
    (QS_PROPERTY(Builder, Member), UUserWidget::RegisterWidgetBinding((Builder).Class, FName(#Member), false))
#define QS_BIND_WIDGET_OPTIONAL(Builder, Member)                                                                       \
    (QS_PROPERTY(Builder, Member), UUserWidget::RegisterWidgetBinding((Builder).Class, FName(#Member), true))
#define QS_BIND_INPUT_KEY(Builder, Chord, KeyEvent, Method)                                                            \
    UUserWidget::RegisterInputKeyBinding((Builder).Class, Chord, KeyEvent, [](UUserWidget& QSBoundWidget) {            \
        (static_cast<QSPrivate::TBuiltType<decltype(Builder)>&>(QSBoundWidget).*(Method))();                          \
    })

// A widget of WidgetClass (T or a subclass) owned by Owner: a player controller (it owns the widget), a widget (its
// player does), a game instance (no player) or another object (no player). Initialised before it is answered; null,
// with an error, for a class that is no user-widget class of T or is abstract.
UUserWidget* CreateWidgetOfClass(UObject* Owner, UClass* WidgetClass, UClass* RequiredClass, FName Name = NAME_None);
template <typename T = UUserWidget>
T* CreateWidget(UObject* Owner, UClass* WidgetClass = T::StaticClass())
{
    return static_cast<T*>(CreateWidgetOfClass(Owner, WidgetClass, T::StaticClass()));
}
