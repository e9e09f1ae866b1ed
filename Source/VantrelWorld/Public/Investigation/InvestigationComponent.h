#pragma once
// An investigation: a close-up in which the player looks at a world object through a camera of its own, moves between
// its points and charges each by holding the interact input until it counts as inspected. The kinds (big and small
// object) place the camera and pick the point; this base owns the points, entering and leaving (fades, input, the
// window, the tutorial facts, the combat and photo-mode blockers) and the charging rule.
//
//   ActiveState:  Idle --StartInvestigation--> Entering --OnEnterFinished--> Active --CancelInvestigation--> Leaving
//                  ^                                                           |                               |
//                  +------------------- OnLeaveFinished <---CompleteInvestigation (skips Leaving) <-------------+
//
// InvestigationState is the kinds': Inspecting once their camera is in place, PointCharging while the interact input is
// held on a point, None once left. Requests in the wrong state are ignored. Nothing of it is saved. Game thread only.
#include "Core/Delegate.h"
#include "Core/ScriptDelegate.h"
#include "Framework/MinimalViewInfo.h"
#include "Framework/SceneComponent.h"
#include "Framework/TimerManager.h"
#include "Investigation/InvestigationTypes.h"

#include <functional>
#include <vector>

class APlayerController;
class UCommonActivatableWidget;
class UEnhancedInputComponent;
class UObjectInvestigationConfig;
struct FInputActionValue;

class UInvestigationComponent : public USceneComponent
{
    QS_CLASS(UInvestigationComponent, USceneComponent)
public:
    UInvestigationComponent();

    std::vector<FInvestigationPointData> InvestigationPoints;
    // Fades around entering and leaving, in seconds.
    bool bFadeOutOnEnter = true;
    float EnterFadeOutTime = 1.0f;
    float EnterFadeInTime = 1.0f;
    bool bFadeOutOnExit = true;
    float ExitFadeOutTime = 1.0f;
    bool bFadeInOnExit = true;
    float ExitFadeInTime = 1.0f;

    // Each reflected event has a native twin, called first on every broadcast.
    TScriptMulticastDelegate<void()> OnInvestigationEntered;
    TScriptMulticastDelegate<void()> OnInvestigationLeft;
    TScriptMulticastDelegate<void()> OnInvestigationStarted;
    TScriptMulticastDelegate<void()> OnInvestigationCompleted;
    TScriptMulticastDelegate<void()> OnInvestigationCancelled;
    TMulticastDelegate<void()> OnInvestigationEnteredNative;
    TMulticastDelegate<void()> OnInvestigationLeftNative;
    TMulticastDelegate<void()> OnInvestigationStartedNative;
    TMulticastDelegate<void()> OnInvestigationCompletedNative;
    TMulticastDelegate<void()> OnInvestigationCancelledNative;
    TMulticastDelegate<void()> OnCancellableChanged;
    // A point finished charging (again on every later full charge).
    TScriptMulticastDelegate<void(FName SpotName)> OnSpotInspected;

    UCommonActivatableWidget* InvestigationWindowWidget = nullptr;
    APlayerController* InvestigatingPlayerController = nullptr;
    UEnhancedInputComponent* InputComponent = nullptr;

    // --- reflected functions ---
    EInvestigationState GetInvestigationState() const { return InvestigationState; }
    void NotifyInvestigationStarted(bool bInCancellable) { StartInvestigation(bInCancellable); }
    void NotifyInvestigationCancelled() { CancelInvestigation(); }

    EInvestigationActiveState GetActiveState() const { return ActiveState; }
    FInvestigationPointData* GetCurrentPoint() const { return CurrentPoint; }

    // --- operations of the kinds ---
    virtual void CreatePointWidgets();
    // The point's marker finished setting up its widget.
    virtual void OnPointWidgetReady(FInvestigationPointData* Point) {}
    virtual void HandleInteractInput(const FInputActionValue& Value);
    // False while the player takes part in a running dialogue.
    virtual bool CanTargetPoints() const;
    virtual bool CanInteractWithPoint(const FInvestigationPointData* Point) const { return Point != nullptr; }
    virtual void OnInteractInput(bool bPressed, FInvestigationPointData* Point) {}
    virtual void HandleCameraMoveInput(const FInputActionValue& Value) {}
    virtual void HandleNavigateInput(const FInputActionValue& Value) {}
    virtual std::vector<FInvestigationPointData>& GetInvestigationPoints() { return InvestigationPoints; }
    virtual void StartInvestigation(bool bInCancellable);
    virtual void CancelInvestigation();
    virtual void CompleteInvestigation();
    virtual void OnEnterFinished();
    virtual void OnLeaveFinished();
    virtual void SetupInvestigationInput();
    virtual void TeardownInvestigationInput();
    virtual void ShowInvestigationWindow();
    virtual void HideInvestigationWindow();
    virtual void OnCancellableStateChanged();
    virtual void TickInspecting(float DeltaTime) {}
    virtual void TickPointCharging(float DeltaTime);
    // The kinds fill the investigation view, asked every frame by the camera actor.
    virtual void CalcInvestigationCamera(float DeltaTime, FMinimalViewInfo& OutView) = 0;
    // Sets the fact in the facts database; nothing for an empty tag or without the quest system.
    virtual void SetTutorialFact(const FGameplayTag& Fact, int32 Value);
    virtual void SetInvestigationStartedFact(int32 Value) { SetTutorialFact(GetInvestigationStartedFactTag(), Value); }
    virtual void SetAllInteractionsFinishedFact(int32 Value) { SetTutorialFact(GetAllInteractionsFinishedFactTag(), Value); }
    virtual void SetInvestigationExitFact(int32 Value) { SetTutorialFact(GetInvestigationExitFactTag(), Value); }
    virtual FGameplayTag GetInvestigationStartedFactTag() const;
    virtual FGameplayTag GetAllInteractionsFinishedFactTag() const;
    virtual FGameplayTag GetInvestigationExitFactTag() const;
    // Null in the base; the kinds answer their configuration's tags.
    virtual const FInvestigationTutorialFlowTags* GetTutorialFlowTags() const { return nullptr; }
    virtual bool IsCancellable() const { return bCancellable; }
    // Lets a non-cancellable investigation be left; quest nodes then call OnCancellableStateChanged while it runs.
    virtual void AllowLeaving();
    virtual void OnInvestigationStateChanged(EInvestigationState OldState, EInvestigationState NewState) {}
    virtual bool IsInvestigating() const { return InvestigationState != EInvestigationState::None; }

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;

    // The world settings' configuration, or null.
    static UObjectInvestigationConfig* GetConfig();

protected:
    void SetInvestigationState(EInvestigationState NewState);
    // Fades out, then runs Continuation and fades back in (not for a FadeInTime below 0); at once without a front end or
    // overlay, and without the fade-out when the overlay already covers the screen.
    void FadeThen(float FadeOutTime, float FadeInTime, std::function<void()> Continuation);
    // Broadcast the native twin, then the reflected event.
    static void Broadcast(TMulticastDelegate<void()>& Native, TScriptMulticastDelegate<void()>& Reflected);
    // Point's marker to the state (nothing without a marker or widget).
    static void SetMarkerState(FInvestigationPointData* Point, EInvestigationPointWidgetState State);
    // The first player controller of the world.
    APlayerController* GetFirstPlayerController() const;

    bool bCancellable = false;
    FInvestigationPointData* CurrentPoint = nullptr;
    std::vector<uint32> InputBindingHandles;
    FTimerHandle FadeTimerHandle;
    EInvestigationState InvestigationState = EInvestigationState::None;
    EInvestigationActiveState ActiveState = EInvestigationActiveState::Idle;

private:
    // Leaving, then the event that tells how it ended.
    void Leave(TMulticastDelegate<void()>& Native, TScriptMulticastDelegate<void()>& Reflected);
    void PostAudioEvent(bool bEnter) const;
};
