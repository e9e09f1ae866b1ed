#pragma once
// The notification of a change of the court's alert level. On top of the notification widget's display cycle it
// explains the change as short steps played one after another, each for its duration, by a per-frame ticker: the
// activity completed, the officer's transition, the switch to the infamy bar, the bar's progress from the old to the new
// level, and one step per edict passed. The designer's widget animates each step in its events. It reaches the court
// through its owning player's game instance; without a court or a record every court query answers false.
#include "Framework/Ticker.h"
#include "Court/CourtEntry.h"
#include "UISystem/Notifications/NotificationWidget.h"

#include <deque>
#include <memory>

class UAlertLevelNotificationInfo;
class UCourtSubsystem;
class UInfamyNotificationWidget;

// One step: started on the first frame that reaches it, ticked, finished when its duration no longer exceeds the time
// it has run. A step of duration 0 or less starts and finishes in one frame.
struct FInfamyNotificationAnimation
{
    virtual ~FInfamyNotificationAnimation() = default;
    virtual void Start(UInfamyNotificationWidget& Widget) {}
    virtual void Tick(UInfamyNotificationWidget& Widget, float DeltaTime) { ElapsedTime += DeltaTime; }
    virtual void Finish(UInfamyNotificationWidget& Widget) {}

    // Below 0 until started.
    float ElapsedTime = -1.0f;
    float Duration = 0.0f;
};

struct FInfamyActivityAnimation : FInfamyNotificationAnimation
{
    FInfamyActivityAnimation() { Duration = 1.0f; }
    void Start(UInfamyNotificationWidget& Widget) override;
};

struct FInfamyOfficerAnimation : FInfamyNotificationAnimation
{
    FInfamyOfficerAnimation() { Duration = 1.0f; }
    void Start(UInfamyNotificationWidget& Widget) override;
};

struct FInfamyWidgetSwitchAnimation : FInfamyNotificationAnimation
{
    FInfamyWidgetSwitchAnimation() { Duration = 1.0f; }
    void Start(UInfamyNotificationWidget& Widget) override;
};

// The bar from one share of the maximum alert level to another, eased in and out, two seconds per whole bar and half a
// second more.
struct FInfamyProgressAnimation : FInfamyNotificationAnimation
{
    FInfamyProgressAnimation() = default;
    FInfamyProgressAnimation(float InFrom, float InTo) : From(InFrom), To(InTo) { Duration = (To - From) * 2.0f + 0.5f; }
    void Start(UInfamyNotificationWidget& Widget) override;
    void Tick(UInfamyNotificationWidget& Widget, float DeltaTime) override;
    void Finish(UInfamyNotificationWidget& Widget) override;
    // The eased share at Alpha (0 to 1) of the way: (1 - cos(pi * Alpha)) / 2.
    static float Ease(float Alpha);

    float From = 0.0f;
    float To = 0.0f;
};

struct FInfamyDovorAnimation : FInfamyNotificationAnimation
{
    FInfamyDovorAnimation() = default;
    explicit FInfamyDovorAnimation(int32 InDovorIndex) : DovorIndex(InDovorIndex) { Duration = 0.5f; }
    void Start(UInfamyNotificationWidget& Widget) override;

    int32 DovorIndex = 0;
};

class UInfamyNotificationWidget : public UNotificationWidget
{
    QS_CLASS(UInfamyNotificationWidget, UNotificationWidget)
public:
    ~UInfamyNotificationWidget() override;

    // The change names an officer: the court's entry of its activity tag is a compound entry.
    bool HasOfficer() const;
    // The change names an activity: the entry is a sub-activity of a multiple-activity entry.
    bool HasActivity() const;
    bool ShowsCourtEntry() const { return HasOfficer() || HasActivity(); }
    // The shares of the maximum alert level before and after differ (the court settings alone decide).
    bool ChangesAlertLevel() const;
    // The officer's anger is full: HasOfficer and the entry's anger level is at least 1.
    bool HasEntryReachedAngerLevel() const;
    // The power state of the change's court entry now (Full without one), and before the change.
    ECourtEntryPowerState GetCurrentPowerState() const;
    ECourtEntryPowerState GetPreviousPowerState() const;
    // Queues the steps the change calls for behind those still waiting, and ticks them frame by frame; without a
    // record, OnAnimationsDone at once.
    void TriggerUpdateAnimations();
    size_t GetNumQueuedAnimations() const { return Animations.size(); }
    const FInfamyNotificationAnimation* GetQueuedAnimation(size_t Index) const { return Index < Animations.size() ? Animations[Index].get() : nullptr; }

    // Designer events of the steps.
    virtual void InitializeProgressBar(float MainProgress, float BackgroundProgress) {}
    virtual void UpdateProgressBar(float Progress) {}
    virtual void TriggerDovorAnimation(int32 DovorIndex) {}
    virtual void TriggerActivityCompleteAnimation() {}
    virtual void TriggerOfficerTransitionAnimation() {}
    virtual void SwitchToInfamyBar() {}
    virtual void OnAnimationsDone() {}

    UAlertLevelNotificationInfo* AlertNotification = nullptr;

protected:
    // Takes the record as an alert-level one, shows the bar from the old to the new level and plays the alert sound.
    void SetupData() override;

private:
    UCourtSubsystem* GetCourt() const;
    float Percentage(float AlertLevel) const;
    bool TickAnimations(float DeltaTime);

    std::deque<std::unique_ptr<FInfamyNotificationAnimation>> Animations;
    FTSTicker::FDelegateHandle TickerHandle;
};
