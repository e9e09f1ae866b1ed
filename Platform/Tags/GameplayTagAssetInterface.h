#pragma once
// Implemented by objects that carry gameplay tags (characters answer from their ability system).
#include "Object/Object.h"
#include "Tags/GameplayTagContainer.h"

class UGameplayTagAssetInterface : public UInterface
{
    QS_CLASS(UGameplayTagAssetInterface, UInterface)
};

class IGameplayTagAssetInterface
{
    QS_INTERFACE(UGameplayTagAssetInterface)
public:
    virtual ~IGameplayTagAssetInterface() = default;
    virtual void GetOwnedGameplayTags(FGameplayTagContainer& OutTags) const = 0;
    // The tag or a tag below it is carried.
    virtual bool HasMatchingGameplayTag(FGameplayTag Tag) const
    {
        FGameplayTagContainer Owned;
        GetOwnedGameplayTags(Owned);
        return Owned.HasTag(Tag);
    }
};
