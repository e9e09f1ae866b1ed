/*
 * Posts the audio events that the persistency subsystem holds pending for this object's ID. The
 * records are taken from the subsystem once, then each event is loaded asynchronously and posted
 * on the stored target when its load completes.
 */
#include "Components/OstraAudioPersistencyComponent.h"
#include "Components/OVAudioComponent.h"
#include "OVVoiceManager.h"
#include "PersistencyComponent.h"
#include "Subsystem/OstraAudioPersistencySubsystem.h"
#include "Audio/AkAudioType.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraAudioPersistencyComponent, "OstraAudio")

int32 UOstraAudioPersistencyComponent::GetPersistentID() const
{
    // An ID set on this component wins over the owner's; a result of 0 means that neither has one.
    if (PersistentID != 0)
    {
        return PersistentID;
    }
    AActor* Owner = GetOwner();
    auto* Persistency = Owner ? Owner->FindComponentByClass<UPersistencyComponent>() : nullptr;
    return Persistency ? Persistency->GetPersistentId() : 0;
}

void UOstraAudioPersistencyComponent::PostPendingPersistentAudioData(UOVAudioComponent* RWAudioTarget)
{
    AudioTarget = RWAudioTarget;
    const int32 OwnerID = GetPersistentID();
    UOstraAudioPersistencySubsystem* Persistency = OwnerID != 0 ? UOstraAudioPersistencySubsystem::Get(this) : nullptr;
    if (!Persistency)
    {
        return;
    }
    for (FOstraAudioPersistentRecord& Record : Persistency->TakePendingEvents(OwnerID))
    {
        // Redirects are resolved before the path is built, since both the load and the later
        // lookup use it.
        Persistency->ResolveRedirects(Record.Path);
        const FSoftObjectPath Path(Record.Path);
        UAssetManager::GetStreamableManager().RequestAsyncLoad(Path, FStreamableDelegate::CreateWeakLambda(this, [this, Path] {
            auto* Event = Cast<UAkAudioEvent>(Path.ResolveObject());
            if (!Event)
            {
                return;
            }
            Event->LoadData();
            PersistentAudioEvents.push_back(Event);
            // The target is read when the load completes, so a later call with another target also
            // applies to loads still under way.
            PostAudioEventOnComponent(AudioTarget.Get(), Event);
        }));
    }
}
