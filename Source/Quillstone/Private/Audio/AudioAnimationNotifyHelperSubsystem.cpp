/*
 * Remembers which playing id belongs to each running audio notify state and plays sounds for slow
 * motion that animations cause. Audio notify states add a record when their sound starts and
 * remove it at their end, and the id can be looked up in between. Bindings to the slow motion
 * subsystem last from world begin play to Deinitialize, and each change posts an event from the
 * shared data asset on the global audio component.
 */
#include "Audio/AudioAnimationNotifyHelperSubsystem.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Audio/AudioCacheSubsystem.h"
#include "Audio/AudioCharacterAnimationNotifyDataAsset.h"
#include "Framework/World.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "GlobalAudioComponent.h"
#include "Object/ClassRegistration.h"
#include "OVVoiceManager.h"
#include "VantrelCombatTags.h"
#include "WwiseExtensionsBlueprintLibrary.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UAudioAnimationNotifyHelperSubsystem, "Quillstone")

UAudioAnimationNotifyHelperSubsystem* UAudioAnimationNotifyHelperSubsystem::Get(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UAudioAnimationNotifyHelperSubsystem>() : nullptr;
}

void UAudioAnimationNotifyHelperSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    UWorldSubsystem::OnWorldBeginPlay(InWorld);
    if (auto* SlowMotion = InWorld.GetSubsystem<USlowMotionSubsystem>())
    {
        // The handles are kept because Deinitialize needs them to remove exactly these two
        // bindings.
        SlowdownAddedHandle = SlowMotion->OnAnimNotifySlowdownAdded.AddUObject(this, &UAudioAnimationNotifyHelperSubsystem::OnSlowdownAddedSourceAnimNotify);
        SlowdownRemovedHandle = SlowMotion->OnAnimNotifySlowdownRemoved.AddUObject(this, &UAudioAnimationNotifyHelperSubsystem::OnSlowdownRemovedSourceAnimNotify);
    }
}

void UAudioAnimationNotifyHelperSubsystem::Deinitialize()
{
    // The world or the slow motion subsystem may be absent by now; the handles and records are
    // cleared in either case.
    if (auto* SlowMotion = GetWorld() ? GetWorld()->GetSubsystem<USlowMotionSubsystem>() : nullptr)
    {
        SlowMotion->OnAnimNotifySlowdownAdded.Remove(SlowdownAddedHandle);
        SlowMotion->OnAnimNotifySlowdownRemoved.Remove(SlowdownRemovedHandle);
    }
    SlowdownAddedHandle.Reset();
    SlowdownRemovedHandle.Reset();
    Records.clear();
    UWorldSubsystem::Deinitialize();
}

// A record matches only when all four parts agree, so one animation can play on several meshes, or
// hold several sounds under different extra indexes, without mixing them up. The returned pointer
// refers into Records and is invalid once the vector grows or that entry is removed.
UAudioAnimationNotifyHelperSubsystem::FRecord* UAudioAnimationNotifyHelperSubsystem::Find(const UAnimSequenceBase* Animation, int32 NotifyIndex,
                                                                                          const USkeletalMeshComponent* Mesh, int32 ExtraIndex)
{
    const auto Found = std::find_if(Records.begin(), Records.end(), [&](const FRecord& Record) {
        return Record.Animation.Get() == Animation && Record.NotifyIndex == NotifyIndex && Record.Mesh.Get() == Mesh && Record.ExtraIndex == ExtraIndex;
    });
    return Found == Records.end() ? nullptr : &*Found;
}

void UAudioAnimationNotifyHelperSubsystem::AddNotifyStateRecord(const UAnimSequenceBase* Animation, int32 NotifyIndex, const USkeletalMeshComponent* Mesh,
                                                                int32 PlayingID, int32 ExtraIndex)
{
    // Records of gone meshes or animations are dropped as new ones come.
    std::erase_if(Records, [](const FRecord& Record) { return !Record.Animation.IsValid() || !Record.Mesh.IsValid(); });
    // A state that starts again under the same key overwrites the id, so a key has at most one
    // record. An id of 12 followed by 15 leaves only 15.
    if (FRecord* Held = Find(Animation, NotifyIndex, Mesh, ExtraIndex))
    {
        Held->PlayingID = PlayingID;
        return;
    }
    // The const casts only fit the types of the record's fields; nothing here changes the
    // animation or the mesh.
    Records.push_back({const_cast<UAnimSequenceBase*>(Animation), NotifyIndex, const_cast<USkeletalMeshComponent*>(Mesh), ExtraIndex, PlayingID});
}

void UAudioAnimationNotifyHelperSubsystem::RemoveNotifyStateRecord(const UAnimSequenceBase* Animation, int32 NotifyIndex, const USkeletalMeshComponent* Mesh,
                                                                   int32 ExtraIndex)
{
    // The last record is copied over the removed one and the tail is dropped, which avoids
    // shifting the rest but does not keep their order. With records A, B and C, removing A leaves
    // C, B. An unknown key changes nothing.
    if (FRecord* Held = Find(Animation, NotifyIndex, Mesh, ExtraIndex))
    {
        *Held = Records.back();
        Records.pop_back();
    }
}

int32 UAudioAnimationNotifyHelperSubsystem::FindNotifyStatePlayingID(const UAnimSequenceBase* Animation, int32 NotifyIndex, const USkeletalMeshComponent* Mesh,
                                                                     int32 ExtraIndex) const
{
    // The cast lets this const method reuse Find, which only reads the records.
    const FRecord* Held = const_cast<UAudioAnimationNotifyHelperSubsystem*>(this)->Find(Animation, NotifyIndex, Mesh, ExtraIndex);
    // The value 0 means no record, in line with StartSound, which records only nonzero ids.
    return Held ? Held->PlayingID : 0;
}

namespace
{
// Posts the data asset's event on the global audio component when the cache loaded it.
void PostSlowMotionEvent(const UObject* Context, TSoftObjectPtr<UAkAudioEvent> UAudioCharacterAnimationNotifyDataAsset::*Member, const UAudioCacheSubsystem* Cache)
{
    const UAudioCharacterAnimationNotifyDataAsset* Data = Cache ? Cache->GetCharacterAnimationNotifyDataAsset() : nullptr;
    // The member pointer picks which event of the asset to use, so one helper serves every slow
    // motion sound. An event the cache does not return is skipped in silence.
    UAkAudioEvent* Event = Data ? Cache->FindLoadedEvent((Data->*Member).ToSoftObjectPath()) : nullptr;
    if (UGlobalAudioComponent* Global = Event ? UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(Context) : nullptr)
    {
        PostAudioEventOnComponent(Global, Event);
    }
}
} // namespace

void UAudioAnimationNotifyHelperSubsystem::OnSlowdownAddedSourceAnimNotify(FGameplayTag AdditionalData)
{
    // Stays null for any tag other than the two below, and then no sound is posted.
    TSoftObjectPtr<UAkAudioEvent> UAudioCharacterAnimationNotifyDataAsset::*Member = nullptr;
    if (AdditionalData == TAG_Combat_Animation_SlowMotionLastEnemy)
    {
        Member = &UAudioCharacterAnimationNotifyDataAsset::LastOpponentSlowMotionFromNotifyEnable;
    }
    else if (AdditionalData == TAG_Combat_Animation_SlowMotionType_Dodge)
    {
        Member = &UAudioCharacterAnimationNotifyDataAsset::SlowMotionFromNotifyEnable;
    }
    if (Member)
    {
        PostSlowMotionEvent(this, Member, UAudioCacheSubsystem::Get(this));
    }
}

void UAudioAnimationNotifyHelperSubsystem::OnSlowdownRemovedSourceAnimNotify()
{
    // The removal carries no tag, so the same disable event follows both kinds of slowdown.
    PostSlowMotionEvent(this, &UAudioCharacterAnimationNotifyDataAsset::SlowMotionFromNotifyDisable, UAudioCacheSubsystem::Get(this));
}
