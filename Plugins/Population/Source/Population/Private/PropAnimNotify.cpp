/*
 * Turns an animation notify window into showing and hiding a prop by forwarding its begin and end
 * to the world's prop subsystem. Both ends pass the same gate, so an unusable socket or mesh path,
 * or a mesh component without a world, leaves only the base class call. Nothing is spawned here:
 * the subsystem ignores a notify for which SpawnProp has made no entry.
 */
#include "PropAnimNotify.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/StaticMesh.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PropSubsystem.h"

QS_IMPLEMENT_CLASS(UPropAnimNotify, "Population", [](auto& C) {
    QS_PROPERTY(C, Mesh);
    QS_PROPERTY(C, AdditionalTransform);
    QS_PROPERTY(C, Socket);
})

namespace
{
UPropSubsystem* PropsOf(const USkeletalMeshComponent* MeshComp)
{
    UWorld* World = MeshComp ? MeshComp->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UPropSubsystem>() : nullptr;
}

// Whether the path names an object inside its asset ("/Game/X.X:Inner" or "/Game/X.X.Inner") rather than the asset.
bool HasSubPath(const FSoftObjectPath& Path)
{
    const FString& Text = Path.ToString();
    // Starting at the last slash keeps dots in folder names out of it. "/Game/X.X" has nothing
    // after its dot and counts as an asset; "/Game/X.X:Inner" has a colon there and counts as a
    // sub-path.
    const size_t Slash = Text.rfind('/');
    const size_t Dot = Text.find('.', Slash == FString::npos ? 0 : Slash);
    return Dot != FString::npos && Text.find_first_of(".:", Dot + 1) != FString::npos;
}
} // namespace

bool UPropAnimNotify::IsValidProp() const
{
    const FSoftObjectPath& Path = Mesh.ToSoftObjectPath();
    return !Socket.IsNone() && !Path.IsNull() && !HasSubPath(Path);
}

void UPropAnimNotify::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                                  const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyBegin(MeshComp, Animation, TotalDuration, EventReference);
    if (UPropSubsystem* Props = IsValidProp() ? PropsOf(MeshComp) : nullptr)
    {
        Props->ShowProp(MeshComp, this);
    }
}

void UPropAnimNotify::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyEnd(MeshComp, Animation, EventReference);
    if (UPropSubsystem* Props = IsValidProp() ? PropsOf(MeshComp) : nullptr)
    {
        Props->HideProp(MeshComp, this);
    }
}
