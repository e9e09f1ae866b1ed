#pragma once
// Notifies: events placed on a sequence's or montage's timeline. Their objects are inline sub-objects of the asset,
// shared by every mesh that plays it, so they keep no per-mesh state; what a handler needs of the firing comes in
// the event reference.
#include "Object/Object.h"

class UAnimNotify;
class UAnimNotifyState;
class UAnimSequenceBase;
class USkeletalMeshComponent;
struct FAnimNotifyEvent;

QS_ENUM(EMontageNotifyTickType, uint8, Queued, BranchingPoint)

struct FAnimNotifyEvent
{
    QS_STRUCT(FAnimNotifyEvent)
    // Seconds into the asset, and a nudge added to it (negative fires earlier).
    float TriggerTime = 0.0f;
    float TriggerTimeOffset = 0.0f;
    // Seconds a notify state lasts (0 for a notify), and a nudge added to its end.
    float Duration = 0.0f;
    float EndTriggerTimeOffset = 0.0f;
    FName NotifyName;
    // One of the two is set (a notify or a notify state).
    UAnimNotify* Notify = nullptr;
    UAnimNotifyState* NotifyStateClass = nullptr;
    // 0 to 1: the chance it fires, drawn from the shared 15-bit generator when below 1.
    float NotifyTriggerChance = 1.0f;
    // Queued notifies fire after the pose is evaluated; branching points at their exact crossing, during the advance.
    EMontageNotifyTickType MontageTickType = EMontageNotifyTickType::Queued;

    float GetTriggerTime() const { return TriggerTime + TriggerTimeOffset; }
    float GetEndTriggerTime() const { return TriggerTime + Duration + EndTriggerTimeOffset; }
    bool IsState() const { return NotifyStateClass != nullptr; }
    bool IsBranchingPoint() const { return MontageTickType == EMontageNotifyTickType::BranchingPoint; }
};

// Which event fired, from which montage instance (INDEX_NONE outside montages).
struct FAnimNotifyEventReference
{
    const FAnimNotifyEvent* Event = nullptr;
    int32 MontageInstanceID = INDEX_NONE;
    // Seconds into the asset when the handler runs (a queued notify runs after the update, so it may be later than
    // its trigger time); below 0 when the firing has no timing.
    float CurrentAnimationTime = -1.0f;

    const FAnimNotifyEvent* GetNotify() const { return Event; }
    int32 GetMontageInstanceID() const { return MontageInstanceID; }
    bool HasTiming() const { return CurrentAnimationTime >= 0.0f; }
};

// A notify that fires once when its time is crossed. Neutral here: subclasses act.
class UAnimNotify : public UObject
{
    QS_CLASS(UAnimNotify, UObject)
public:
    virtual void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) {}
    // The name editors and debug lists show: the class's name unless a subclass says otherwise.
    virtual FString GetNotifyName() const;
};

// What the play-montage notifies hand the anim instance's OnPlayMontageNotifyBegin/End.
struct FBranchingPointNotifyPayload
{
    USkeletalMeshComponent* SkelMeshComponent = nullptr;
    UAnimSequenceBase* SequenceAsset = nullptr;
    const FAnimNotifyEvent* NotifyEvent = nullptr;
    int32 MontageInstanceID = INDEX_NONE;
};

// Raises OnPlayMontageNotifyBegin(NotifyName, payload) on the mesh's anim instance.
class UAnimNotify_PlayMontageNotify : public UAnimNotify
{
    QS_CLASS(UAnimNotify_PlayMontageNotify, UAnimNotify)
public:
    FName NotifyName;
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};

FBranchingPointNotifyPayload MakePlayMontageNotifyPayload(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation,
                                                          const FAnimNotifyEventReference& EventReference);
