/*
 * Creates user widgets, fills their bound pointers, and drives their time on screen, their
 * animations and their input. CreateWidgetOfClass sets the owning player and then runs Initialize,
 * which builds the tree before BindWidgets searches it. Going on or off the viewport changes
 * liveness, which OnLiveChanged turns into Construct or Destruct. TickFrame and the play and stop
 * calls send animation events through RaiseAnimationEvent, where FEventScope counts nesting so
 * that a removal inside a handler destructs the widget after the outermost event. The two binding
 * tables are shared by all widgets and keyed by class.
 */
#include "UI/UserWidget.h"
#include "UI/NamedSlot.h"
#include "UI/SlateWidget.h"
#include "UI/UILog.h"
#include "UI/WidgetBlueprint.h"
#include "UI/WidgetTree.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/GameViewportClient.h"
#include "Framework/InputComponent.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Object/Property.h"

#include <algorithm>
#include <map>

QS_IMPLEMENT_CLASS(UUserWidget, "UMG", [](auto& C) { C.template Interface<INamedSlotInterface>(); })
QS_IMPLEMENT_ABSTRACT_CLASS(UNamedSlotInterface, "UMG")

namespace
{
struct FWidgetBinding
{
    FName Property;
    bool bOptional = false;
};

// Created on first use, so a registration that runs during static initialisation finds the table
// ready whatever the order of the translation units. Keys are the declaring classes, so lookups
// have to climb the superclasses themselves.
std::map<const UClass*, std::vector<FWidgetBinding>>& WidgetBindings()
{
    static std::map<const UClass*, std::vector<FWidgetBinding>> Bindings;
    return Bindings;
}

struct FWidgetInputKeyBinding
{
    FInputChord Chord;
    EInputEvent KeyEvent = EInputEvent::IE_Pressed;
    std::function<void(UUserWidget&)> Handler;
};

std::map<const UClass*, std::vector<FWidgetInputKeyBinding>>& WidgetInputKeyBindings()
{
    static std::map<const UClass*, std::vector<FWidgetInputKeyBinding>> Bindings;
    return Bindings;
}

// The viewport the widget shows on: its player's, else the game's.
UGameViewportClient* FindViewportOf(const UUserWidget& Widget)
{
    if (const APlayerController* Player = Widget.GetOwningPlayer())
    {
        if (const ULocalPlayer* Local = Player->GetLocalPlayer(); Local && Local->ViewportClient)
        {
            return Local->ViewportClient;
        }
    }
    // The outer chain is tried before the world, so a widget owned by a game instance finds its
    // viewport without a world.
    if (const auto* GameInstance = Widget.GetTypedOuter<UGameInstance>())
    {
        if (UGameViewportClient* Viewport = GameInstance->GetGameViewportClient())
        {
            return Viewport;
        }
    }
    if (const UWorld* World = Widget.GetWorld(); World && World->GetGameInstance())
    {
        if (UGameViewportClient* Viewport = World->GetGameInstance()->GetGameViewportClient())
        {
            return Viewport;
        }
    }
    return GEngine ? GEngine->GameViewport : nullptr;
}

bool SameHandler(const FWidgetAnimationDynamicEvent& A, const FWidgetAnimationDynamicEvent& B)
{
    return A.IsBoundTo(B.GetObject(), B.GetFunctionName());
}

void AddUniqueHandler(std::vector<FWidgetAnimationDynamicEvent>& Handlers, FWidgetAnimationDynamicEvent Delegate)
{
    if (!Delegate.IsBound())
    {
        return;
    }
    // Entries no longer bound are dropped on each addition, so dead handlers do not pile up.
    std::erase_if(Handlers, [](const FWidgetAnimationDynamicEvent& Each) { return !Each.IsBound(); });
    if (std::none_of(Handlers.begin(), Handlers.end(), [&](const FWidgetAnimationDynamicEvent& Each) { return SameHandler(Each, Delegate); }))
    {
        Handlers.push_back(std::move(Delegate));
    }
}
} // namespace

UUserWidget::UUserWidget() = default;
UUserWidget::~UUserWidget() = default;

// Leaves the input stack and the viewport directly, without SetLive, so these steps do not lead to
// NativeDestruct.
void UUserWidget::BeginDestroy()
{
    UnregisterInputComponent();
    if (bInViewport)
    {
        // A viewport already marked as garbage is left alone, as both may be going in the same
        // teardown.
        if (UGameViewportClient* Viewport = FindViewportOf(*this); Viewport && !Viewport->IsGarbage())
        {
            Viewport->RemoveViewportWidgetContent(GetCachedWidget());
        }
        bInViewport = false;
    }
    UWidget::BeginDestroy();
}

ULocalPlayer* UUserWidget::GetOwningLocalPlayer() const
{
    const APlayerController* Player = GetOwningPlayer();
    return Player ? Player->GetLocalPlayer() : nullptr;
}

void UUserWidget::RegisterWidgetBinding(UClass* Class, FName PropertyName, bool bOptional)
{
    WidgetBindings()[Class].push_back({PropertyName, bOptional});
}

void UUserWidget::RegisterInputKeyBinding(UClass* Class, const FInputChord& Chord, EInputEvent KeyEvent,
                                          std::function<void(UUserWidget&)> Handler)
{
    WidgetInputKeyBindings()[Class].push_back({Chord, KeyEvent, std::move(Handler)});
}

bool UUserWidget::HasInputEventBindings() const
{
    // The presence of a key is enough: RegisterInputKeyBinding creates a class's entry together
    // with its first binding.
    for (const UClass* Class = GetClass(); Class; Class = Class->GetSuperClass())
    {
        if (WidgetInputKeyBindings().contains(Class))
        {
            return true;
        }
    }
    return false;
}

void UUserWidget::InitializeInputComponent()
{
    if (InputComponent)
    {
        return;
    }
    InputComponent = NewObject<UInputComponent>(this, FInputSettings::GetDefaultInputComponentClass(), FName("WidgetInputComponent"));
    // A superclass's bindings come first, as its registration ran first.
    std::vector<const UClass*> Lineage;
    // Collected from the widget's own class up to the root and then walked backwards, so a screen
    // with a base screen binds in the order UUserWidget, base screen, screen.
    for (const UClass* Class = GetClass(); Class; Class = Class->GetSuperClass())
    {
        Lineage.push_back(Class);
    }
    for (auto Class = Lineage.rbegin(); Class != Lineage.rend(); ++Class)
    {
        const auto Found = WidgetInputKeyBindings().find(*Class);
        if (Found == WidgetInputKeyBindings().end())
        {
            continue;
        }
        for (const FWidgetInputKeyBinding& Binding : Found->second)
        {
            // Handler is copied into the lambda, so the binding does not depend on the table's
            // storage. The weak lambda keeps it from firing once this widget is gone.
            InputComponent->BindKey(Binding.Chord, Binding.KeyEvent,
                                    TDelegate<void()>::CreateWeakLambda(this, [this, Handler = Binding.Handler] { Handler(*this); }));
        }
    }
    RegisterInputComponent();
}

void UUserWidget::RegisterInputComponent()
{
    if (APlayerController* Player = GetOwningPlayer(); Player && InputComponent)
    {
        Player->PushInputComponent(InputComponent);
    }
}

// The component is kept after it leaves the stack, so RegisterInputComponent can push the same one
// again.
void UUserWidget::UnregisterInputComponent()
{
    if (APlayerController* Player = GetOwningPlayer(); Player && InputComponent)
    {
        Player->PopInputComponent(InputComponent);
    }
}

bool UUserWidget::Initialize()
{
    if (bInitialized)
    {
        return false;
    }
    // Set before any hook runs, so a NativeOnInitialized that calls AddToViewport gets false from
    // the nested Initialize instead of building the tree twice.
    bInitialized = true;
    if (const UWidgetBlueprintGeneratedClass* Generated = UWidgetBlueprintGeneratedClass::FindGeneratedClass(GetClass()))
    {
        Generated->InitializeWidget(*this);
    }
    // Comes after InitializeWidget, since names are looked up in WidgetTree, and before
    // NativeOnInitialized, so that hook can use the bound pointers.
    BindWidgets();
    NativeOnInitialized();
    return true;
}

// Walks from the widget's class upwards, so pointers declared by a base class are filled from the
// subclass's tree too.
void UUserWidget::BindWidgets()
{
    for (const UClass* Class = GetClass(); Class; Class = Class->GetSuperClass())
    {
        const auto Found = WidgetBindings().find(Class);
        if (Found == WidgetBindings().end())
        {
            continue;
        }
        for (const FWidgetBinding& Binding : Found->second)
        {
            const FProperty* Property = Class->FindPropertyByName(Binding.Property);
            const UClass* Wanted = Property ? Property->GetType().GetPropertyClass() : nullptr;
            // The value is later written through a raw UObject pointer, so a property that is no
            // object reference must be turned away here.
            if (!Wanted || !Property->GetType().IsObjectReference())
            {
                QS_LOG(LogUMG, Error, "%s: %s binds %s, which is no registered widget pointer", __func__, Class->GetName().c_str(),
                       Binding.Property.ToString().c_str());
                continue;
            }
            // The pointer's declared type picks the source: an animation is looked up in the
            // generated class, anything else in the tree.
            UObject* Found = Wanted->IsChildOf(UWidgetAnimation::StaticClass()) ? static_cast<UObject*>(FindAnimation(Binding.Property))
                                                                                : static_cast<UObject*>(GetWidgetFromName(Binding.Property));
            // If a class wants a text widget named Title and the tree's Title is a button, the
            // pointer is left untouched. An optional binding does so without a log.
            if (Found && Found->IsA(Wanted))
            {
                *Property->ValuePtr<UObject*>(this) = Found;
            }
            else if (!Binding.bOptional)
            {
                QS_LOG(LogUMG, Error, "%s: the widget class %s requires a %s named %s, which its tree lacks%s", __func__, GetClass()->GetName().c_str(),
                       Wanted->GetName().c_str(), Binding.Property.ToString().c_str(), Found ? " (one of another class is there)" : "");
            }
        }
    }
}

void UUserWidget::AddToViewport(int32 InZOrder)
{
    Initialize();
    ZOrder = InZOrder;
    if (UGameViewportClient* Viewport = FindViewportOf(*this))
    {
        Viewport->AddViewportWidgetContent(TakeWidget(), ZOrder);
    }
    // A widget already shown has just been handed over again with its new z-order, so its parent
    // and liveness are left as they are.
    if (bInViewport)
    {
        return;
    }
    // A widget goes on the viewport from any parent it had.
    UWidget::RemoveFromParent();
    bInViewport = true;
    // Comes last, because going live can run NativeConstruct, which may ask IsInViewport or remove
    // the widget again.
    SetLive(true);
}

bool UUserWidget::RemoveFromParent()
{
    bool bRemoved = UWidget::RemoveFromParent();
    if (bInViewport)
    {
        // Cleared before SetLive, so a NativeDestruct that calls RemoveFromParent again does not
        // enter this branch a second time.
        bInViewport = false;
        if (UGameViewportClient* Viewport = FindViewportOf(*this))
        {
            Viewport->RemoveViewportWidgetContent(GetCachedWidget());
        }
        SetLive(false);
        bRemoved = true;
    }
    return bRemoved;
}

void UUserWidget::OnLiveChanged(bool bNowLive)
{
    if (bNowLive)
    {
        if (bDestructPending)
        {
            // Back before its event ended: it stays constructed.
            bDestructPending = false;
            return;
        }
        Construct();
        return;
    }
    if (!bConstructed)
    {
        return;
    }
    // Inside an event the destruct is left to the end of the outermost FEventScope, so the code
    // that raised the event does not carry on with a widget already destructed.
    if (EventDepth > 0)
    {
        bDestructPending = true;
        return;
    }
    Destruct();
}

// Initialize is called here too, for a widget that goes live inside a parent without having come
// through CreateWidgetOfClass.
void UUserWidget::Construct()
{
    Initialize();
    if (!bConstructed)
    {
        bConstructed = true;
        NativeConstruct();
    }
}

void UUserWidget::Destruct()
{
    if (!bConstructed)
    {
        return;
    }
    // Cleared first, so a Destruct reached again from NativeDestruct returns at once.
    bConstructed = false;
    // A widget that goes raises nothing more: its animations end without their events.
    for (UUMGSequencePlayer* Player : Players)
    {
        Player->Stop();
    }
    UnregisterInputComponent();
    NativeDestruct();
}

// Scopes nest. In a tick the depth is 1, and a finished event raised from it makes it 2. If a
// handler then removes the widget, bDestructPending is set; the inner scope ends at depth 1 and
// does nothing, and the tick's scope ends at 0 and calls Destruct.
UUserWidget::FEventScope::FEventScope(UUserWidget& InWidget) : Widget(InWidget) { ++Widget.EventDepth; }

UUserWidget::FEventScope::~FEventScope()
{
    if (--Widget.EventDepth == 0 && Widget.bDestructPending)
    {
        Widget.bDestructPending = false;
        // Liveness is read again here, so a widget that is back in a live tree keeps its
        // constructed state.
        if (!Widget.IsLive())
        {
            Widget.Destruct();
        }
    }
}

UWidget* UUserWidget::GetRootWidget() const { return WidgetTree ? WidgetTree->RootWidget : nullptr; }

UWidget* UUserWidget::GetWidgetFromName(FName Name) const { return WidgetTree ? WidgetTree->FindWidget(Name) : nullptr; }

UWidgetAnimation* UUserWidget::FindAnimation(FName Name) const
{
    const UWidgetBlueprintGeneratedClass* Generated = UWidgetBlueprintGeneratedClass::FindGeneratedClass(GetClass());
    return Generated ? Generated->FindAnimation(Name) : nullptr;
}

// A missing or collapsed root asks for no space.
FVector2D UUserWidget::ComputeDesiredSize() const
{
    const UWidget* Root = GetRootWidget();
    return Root && Root->GetVisibility() != ESlateVisibility::Collapsed ? Root->GetDesiredSize() : FVector2D();
}

void UUserWidget::ArrangeChildren(const FVector2D& AllottedSize)
{
    if (UWidget* Root = GetRootWidget(); Root && Root->GetVisibility() != ESlateVisibility::Collapsed)
    {
        ArrangeChild(*Root, FVector2D(), AllottedSize);
    }
}

// Visits the root whatever its visibility, unlike the sizing and arranging above, which skip a
// collapsed one.
void UUserWidget::ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const
{
    if (UWidget* Root = GetRootWidget())
    {
        Visitor(*Root);
    }
}

void UUserWidget::TickFrame(float DeltaTime)
{
    // Covers NativeTick as well as the animations, so a widget that removes itself in NativeTick
    // destructs when this function ends. The loop below is then skipped through CanRaiseEvents.
    FEventScope Scope(*this);
    NativeTick(GetCachedGeometry(), DeltaTime);
    // By index: an animation's event may play others.
    for (size_t Index = 0; Index < Players.size() && CanRaiseEvents(); ++Index)
    {
        // Refers to the player object, not to the vector's element, so it stays valid when an
        // event makes Players grow. A player appended that way is reached by this same loop and
        // advances by this frame's DeltaTime.
        UUMGSequencePlayer& Player = *Players[Index];
        if (!Player.IsPlaying())
        {
            continue;
        }
        const bool bFinished = Player.Advance(DeltaTime);
        // Values are applied before the finished event, so handlers see the widgets in the
        // animation's end state.
        Player.ApplyValues();
        if (bFinished)
        {
            RaiseAnimationEvent(Player, false);
        }
    }
}

// There is at most one player per animation, since PlayAnimation adds one only when this search
// finds none.
UUMGSequencePlayer* UUserWidget::FindPlayer(const UWidgetAnimation* Animation) const
{
    const auto Found = std::find_if(Players.begin(), Players.end(), [Animation](const UUMGSequencePlayer* Each) { return Each->GetAnimation() == Animation; });
    return Found != Players.end() ? *Found : nullptr;
}

// A first play creates the animation's player and a later one restarts it, so repeated plays
// return the same pointer. This function raises no finished event for a run it cuts short.
UUMGSequencePlayer* UUserWidget::PlayAnimation(UWidgetAnimation* Animation, float StartAtTime, int32 NumLoopsToPlay, EUMGSequencePlayMode PlayMode,
                                               float PlaybackSpeed)
{
    if (!Animation)
    {
        QS_LOG(LogUMG, Warning, "%s: %s was given no animation to play", __func__, GetName().c_str());
        return nullptr;
    }
    PlayedAnimations.push_back(Animation);
    UUMGSequencePlayer* Player = FindPlayer(Animation);
    if (!Player)
    {
        Player = NewObject<UUMGSequencePlayer>(this);
        Players.push_back(Player);
    }
    Player->Start(*Animation, StartAtTime, NumLoopsToPlay, PlayMode, PlaybackSpeed);
    // Rebuilt on each play with one entry per track, in track order. A name the tree lacks still
    // adds a null entry, which keeps the indexes in step with Animation->Tracks. A track without a
    // name targets the user widget itself.
    Player->TrackTargets.clear();
    for (const FWidgetAnimationTrack& Track : Animation->Tracks)
    {
        Player->TrackTargets.emplace_back(Track.Widget.IsNone() ? static_cast<UWidget*>(this) : GetWidgetFromName(Track.Widget));
    }
    // The starting values are shown before the started event, so its handlers do not see the state
    // from before the animation.
    Player->ApplyValues();
    RaiseAnimationEvent(*Player, true);
    return Player;
}

UUMGSequencePlayer* UUserWidget::PlayAnimationForward(UWidgetAnimation* Animation, float PlaybackSpeed)
{
    return PlayAnimation(Animation, 0.0f, 1, EUMGSequencePlayMode::Forward, PlaybackSpeed);
}

UUMGSequencePlayer* UUserWidget::PlayAnimationReverse(UWidgetAnimation* Animation, float PlaybackSpeed)
{
    return PlayAnimation(Animation, 0.0f, 1, EUMGSequencePlayMode::Reverse, PlaybackSpeed);
}

void UUserWidget::StopAnimation(const UWidgetAnimation* Animation)
{
    // The IsPlaying test keeps an animation that has already ended from raising a second finished
    // event.
    if (UUMGSequencePlayer* Player = FindPlayer(Animation); Player && Player->IsPlaying())
    {
        Player->Stop();
        RaiseAnimationEvent(*Player, false);
    }
}

void UUserWidget::StopAllAnimations()
{
    // The size is read on every pass, so a player appended by a handler is stopped too. If a
    // handler takes the widget off the screen, the remaining players still stop, but without their
    // events.
    for (size_t Index = 0; Index < Players.size(); ++Index)
    {
        if (Players[Index]->IsPlaying())
        {
            Players[Index]->Stop();
            RaiseAnimationEvent(*Players[Index], false);
        }
    }
}

bool UUserWidget::IsAnimationPlaying(const UWidgetAnimation* Animation) const
{
    const UUMGSequencePlayer* Player = FindPlayer(Animation);
    return Player && Player->IsPlaying();
}

bool UUserWidget::IsAnyAnimationPlaying() const
{
    return std::any_of(Players.begin(), Players.end(), [](const UUMGSequencePlayer* Each) { return Each->IsPlaying(); });
}

float UUserWidget::GetAnimationCurrentTime(const UWidgetAnimation* Animation) const
{
    const UUMGSequencePlayer* Player = FindPlayer(Animation);
    return Player ? Player->GetCurrentTime() : 0.0f;
}

void UUserWidget::SetAnimationCurrentTime(const UWidgetAnimation* Animation, float InTime)
{
    if (UUMGSequencePlayer* Player = FindPlayer(Animation))
    {
        // InTime lies on the animation's time line, while the player counts from the start of its
        // range: with a start time of 2 s, an InTime of 2.5 becomes 0.5.
        Player->SetTimeInRange(InTime - Animation->GetStartTime());
        Player->ApplyValues();
    }
}

// Finds the animation's entry or appends an empty one. The reference holds only until another
// entry is appended, as the vector may then move its storage, so don't keep it across a call that
// can bind handlers.
UUserWidget::FAnimationBindings& UUserWidget::BindingsOf(const UWidgetAnimation* Animation)
{
    const auto Found = std::find_if(AnimationBindings.begin(), AnimationBindings.end(),
                                    [Animation](const FAnimationBindings& Each) { return Each.Animation == Animation; });
    if (Found != AnimationBindings.end())
    {
        return *Found;
    }
    return AnimationBindings.emplace_back(FAnimationBindings{Animation, {}, {}});
}

void UUserWidget::BindToAnimationStarted(UWidgetAnimation* Animation, FWidgetAnimationDynamicEvent Delegate)
{
    if (Animation)
    {
        AddUniqueHandler(BindingsOf(Animation).Started, std::move(Delegate));
    }
}

void UUserWidget::BindToAnimationFinished(UWidgetAnimation* Animation, FWidgetAnimationDynamicEvent Delegate)
{
    if (Animation)
    {
        AddUniqueHandler(BindingsOf(Animation).Finished, std::move(Delegate));
    }
}

void UUserWidget::UnbindFromAnimationStarted(UWidgetAnimation* Animation, const FWidgetAnimationDynamicEvent& Delegate)
{
    std::erase_if(BindingsOf(Animation).Started, [&](const FWidgetAnimationDynamicEvent& Each) { return SameHandler(Each, Delegate); });
}

void UUserWidget::UnbindFromAnimationFinished(UWidgetAnimation* Animation, const FWidgetAnimationDynamicEvent& Delegate)
{
    std::erase_if(BindingsOf(Animation).Finished, [&](const FWidgetAnimationDynamicEvent& Each) { return SameHandler(Each, Delegate); });
}

void UUserWidget::UnbindAllFromAnimationStarted(UWidgetAnimation* Animation) { BindingsOf(Animation).Started.clear(); }

void UUserWidget::UnbindAllFromAnimationFinished(UWidgetAnimation* Animation) { BindingsOf(Animation).Finished.clear(); }

// Runs the class's own hook first, then the bound handlers in order. Once a removal is pending,
// the handlers still to come are skipped.
void UUserWidget::RaiseAnimationEvent(UUMGSequencePlayer& Player, bool bStarted)
{
    if (!CanRaiseEvents())
    {
        return;
    }
    const UWidgetAnimation* Animation = Player.GetAnimation();
    FEventScope Scope(*this);
    if (bStarted)
    {
        OnAnimationStarted(Animation);
    }
    else
    {
        OnAnimationFinished(Animation);
    }
    // The handlers as they stand now: one may bind or unbind others.
    const FAnimationBindings& Bindings = BindingsOf(Animation);
    // The entry is fetched after the hook has run, since the hook may bind another animation and
    // move the vector. Because the loop works on a copy, a handler unbound by an earlier one still
    // runs this time, and one newly bound waits for the next event.
    const std::vector<FWidgetAnimationDynamicEvent> Handlers = bStarted ? Bindings.Started : Bindings.Finished;
    for (const FWidgetAnimationDynamicEvent& Handler : Handlers)
    {
        if (!CanRaiseEvents())
        {
            return;
        }
        // An earlier handler may have destroyed this one's object, hence the check at the call.
        Handler.ExecuteIfBound();
    }
}

// Names follow the order in which ForEachWidget visits the tree.
std::vector<FName> UUserWidget::GetSlotNames() const
{
    std::vector<FName> Names;
    if (WidgetTree)
    {
        WidgetTree->ForEachWidget([&Names](UWidget& Widget) {
            if (Widget.IsA<UNamedSlot>())
            {
                Names.push_back(Widget.GetFName());
            }
        });
    }
    return Names;
}

UWidget* UUserWidget::GetContentForSlot(FName SlotName) const
{
    const UNamedSlot* NamedSlot = WidgetTree ? WidgetTree->FindWidget<UNamedSlot>(SlotName) : nullptr;
    return NamedSlot ? NamedSlot->GetContent() : nullptr;
}

void UUserWidget::SetContentForSlot(FName SlotName, UWidget* Content)
{
    if (UNamedSlot* NamedSlot = WidgetTree ? WidgetTree->FindWidget<UNamedSlot>(SlotName) : nullptr)
    {
        NamedSlot->SetContent(Content);
    }
}

UUserWidget* CreateWidgetOfClass(UObject* Owner, UClass* WidgetClass, UClass* RequiredClass, FName Name)
{
    // Both ancestries matter: RequiredClass makes the static_cast in CreateWidget valid, and
    // UUserWidget makes the NewObject call below valid.
    if (!WidgetClass || !WidgetClass->IsChildOf(RequiredClass) || !WidgetClass->IsChildOf(UUserWidget::StaticClass()))
    {
        QS_LOG(LogUMG, Error, "CreateWidget: %s is no widget class of %s", WidgetClass ? WidgetClass->GetName().c_str() : "none",
               RequiredClass ? RequiredClass->GetName().c_str() : "none");
        return nullptr;
    }
    if (WidgetClass->HasAnyClassFlags(EClassFlags::Abstract))
    {
        QS_LOG(LogUMG, Error, "CreateWidget: %s is abstract", WidgetClass->GetName().c_str());
        return nullptr;
    }
    auto* Widget = NewObject<UUserWidget>(Owner, WidgetClass, Name);
    if (!Widget)
    {
        return nullptr;
    }
    // The order of these tests matters. A user widget is also a UWidget, so it comes before the
    // plain widget case: its own player is taken, while a plain widget's comes from the user
    // widget around it. Any other owner leaves the player unset.
    if (auto* Player = Cast<APlayerController>(Owner))
    {
        Widget->SetOwningPlayer(Player);
    }
    else if (const auto* OwnerWidget = Cast<UUserWidget>(Owner))
    {
        Widget->SetOwningPlayer(OwnerWidget->GetOwningPlayer());
    }
    else if (const auto* Tree = Cast<UWidgetTree>(Owner))
    {
        // A tree outside any user widget gives its new widget no player.
        const auto* TreeOwner = Tree->GetTypedOuter<UUserWidget>();
        Widget->SetOwningPlayer(TreeOwner ? TreeOwner->GetOwningPlayer() : nullptr);
    }
    else if (const auto* InTree = Cast<UWidget>(Owner))
    {
        const auto* TreeOwner = InTree->GetTypedOuter<UUserWidget>();
        Widget->SetOwningPlayer(TreeOwner ? TreeOwner->GetOwningPlayer() : nullptr);
    }
    // Runs after the player is set, so NativeOnInitialized can already use GetOwningPlayer.
    Widget->Initialize();
    return Widget;
}
