#include "Animation/OstraCharacterAnimInstance.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UOstraCharacterAnimInstance, "OstraLocomotion", [](auto& C) {
    QS_PROPERTY(C, AbilitySystemComponent);
    QS_PROPERTY(C, GameplayTagPropertyMap);
})

void UOstraCharacterAnimInstance::InitializeWithAbilitySystem(UAbilitySystemComponent* InAbilitySystemComponent)
{
    AbilitySystemComponent = InAbilitySystemComponent;
    GameplayTagPropertyMap.Initialize(this, InAbilitySystemComponent);
}

int32 UOstraCharacterAnimInstance::PushLinkedAnimLayers(TSubclassOf<UAnimInstance> LayerClass, uint8 Priority, bool bOverridePriority)
{
    if (!LayerClass.Get())
    {
        return INDEX_NONE;
    }
    const int32 Handle = NextLayerHandle++;
    LinkedAnimLayers.push_back({LayerClass, Handle});
    LinkAnimClassLayers(LayerClass);
    return Handle;
}

bool UOstraCharacterAnimInstance::PopLinkedAnimLayers(TSubclassOf<UAnimInstance> LayerClass)
{
    for (auto It = LinkedAnimLayers.rbegin(); It != LinkedAnimLayers.rend(); ++It)
    {
        if (It->LayerClass == LayerClass)
        {
            return PopLinkedAnimLayersByHandle(It->Handle);
        }
    }
    return false;
}

bool UOstraCharacterAnimInstance::PopLinkedAnimLayersByHandle(int32 Handle)
{
    const auto It = std::find_if(LinkedAnimLayers.begin(), LinkedAnimLayers.end(), [Handle](const FOstraLinkedAnimLayer& Layer) { return Layer.Handle == Handle; });
    if (It == LinkedAnimLayers.end())
    {
        return false;
    }
    const TSubclassOf<UAnimInstance> LayerClass = It->LayerClass;
    LinkedAnimLayers.erase(It);
    UnlinkAnimClassLayers(LayerClass);
    // The layer below takes over the slots the popped one held.
    for (auto Below = LinkedAnimLayers.rbegin(); Below != LinkedAnimLayers.rend(); ++Below)
    {
        if (Below->LayerClass == LayerClass)
        {
            LinkAnimClassLayers(LayerClass);
            break;
        }
    }
    return true;
}

void UOstraCharacterAnimInstance::UnlinkAllAnimLayers()
{
    const std::vector<FOstraLinkedAnimLayer> Layers = std::move(LinkedAnimLayers);
    LinkedAnimLayers.clear();
    for (const FOstraLinkedAnimLayer& Layer : Layers)
    {
        UnlinkAnimClassLayers(Layer.LayerClass);
    }
}
