#include "Actors/QuillstoneTransportActorReference.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneTransportActorReference, "Quillstone", [](auto& C) { QS_PROPERTY(C, Transport); })

FVector UQuillstoneTransportActorReference::GetReferenceLocation() const
{
    if (const AActor* Loaded = Transport.Get())
    {
        return Loaded->GetActorLocation();
    }
    if (!Transport.IsNull() && !bLoadRequested)
    {
        bLoadRequested = true;
        const TWeakObjectPtr<const UQuillstoneTransportActorReference> WeakThis(this);
        UAssetManager::GetStreamableManager().RequestAsyncLoad(Transport.ToSoftObjectPath(), [WeakThis]() {
            if (const UQuillstoneTransportActorReference* Self = WeakThis.Get())
            {
                Self->OnTransportLoaded();
            }
        });
    }
    return FVector();
}
