/*
 * Finds the object that replaces or adds to a static-mesh component's navigation geometry and puts
 * the build's questions to it. The free functions go through FindNavGenerationExtension, which
 * takes the first match from the owner actor, the component's user data and the mesh's user data,
 * in that order. Nothing is cached, so each call searches again.
 */
#include "Navigation/NavGenerationExtension.h"
#include "Framework/Actor.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraNavMeshGenerationExtensionInterface, "Engine")
QS_IMPLEMENT_CLASS(UOstraNavMeshGenerationExtensionOwnerInterface, "Engine")

namespace
{
// The interface part of an object has an address of its own, so the class is asked for it instead
// of recasting the UObject pointer. Null in gives null out, so callers need no check of their own.
template <typename I>
I* AsInterface(UObject* Object)
{
    return Object && Object->Implements(I::UClassType::StaticClass())
               ? static_cast<I*>(Object->GetClass()->GetInterfaceAddress(Object, I::UClassType::StaticClass()))
               : nullptr;
}

const IOstraNavMeshGenerationExtensionInterface* FirstExtensionIn(const std::vector<UAssetUserData*>& UserData)
{
    for (UAssetUserData* Data : UserData)
    {
        if (const auto* Extension = AsInterface<IOstraNavMeshGenerationExtensionInterface>(Data))
        {
            return Extension;
        }
    }
    return nullptr;
}
} // namespace

// Looks only at the owner's extension; asset user data is not searched here, unlike in the free
// function of this name.
bool IOstraNavMeshGenerationExtensionOwnerInterface::IsNavGenerationExtensionHoleForced() const
{
    const auto* Extension = AsInterface<IOstraNavMeshGenerationExtensionInterface>(GetNavGenerationExtension());
    return Extension && Extension->IsNavMeshHoleForced();
}

const IOstraNavMeshGenerationExtensionInterface* FindNavGenerationExtension(const UActorComponent* Component)
{
    const auto* MeshComponent = Cast<UStaticMeshComponent>(Component);
    if (!MeshComponent)
    {
        return nullptr;
    }
    if (const auto* Owner = AsInterface<IOstraNavMeshGenerationExtensionOwnerInterface>(MeshComponent->GetOwner()))
    {
        // An owner that returns null or an object without the extension interface does not end the
        // search; the user data is tried next.
        if (const auto* Extension = AsInterface<IOstraNavMeshGenerationExtensionInterface>(Owner->GetNavGenerationExtension()))
        {
            return Extension;
        }
    }
    if (const auto* Extension = FirstExtensionIn(MeshComponent->AssetUserData))
    {
        return Extension;
    }
    const UStaticMesh* Mesh = MeshComponent->GetStaticMesh();
    return Mesh ? FirstExtensionIn(Mesh->AssetUserData) : nullptr;
}

bool IsNavGenerationExtensionHoleForced(const UActorComponent* Component)
{
    const IOstraNavMeshGenerationExtensionInterface* Extension = FindNavGenerationExtension(Component);
    return Extension && Extension->IsNavMeshHoleForced();
}

bool ExportNavGenerationExtensionData(const UActorComponent* Component, FNavGenerationExportContext& Context)
{
    const IOstraNavMeshGenerationExtensionInterface* Extension = FindNavGenerationExtension(Component);
    const auto* MeshComponent = Cast<UStaticMeshComponent>(Component);
    return Extension && MeshComponent && Extension->ExportGenerationData(MeshComponent, Context);
}
