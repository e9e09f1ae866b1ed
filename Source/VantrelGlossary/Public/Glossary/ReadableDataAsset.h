#pragma once
// A document the player can read: its pages, paper, stains and seal. The glossary remembers it by ReadableID.
#include "Glossary/GlossaryTypes.h"
#include "Content/DataAsset.h"

class UReadableDataAsset : public UPrimaryDataAsset
{
    QS_CLASS(UReadableDataAsset, UPrimaryDataAsset)
public:
    static inline const FPrimaryAssetType ReadableAssetType{"QS_ReadableAsset"};

    // "QS_ReadableAsset" and the ReadableID, by which the asset manager finds it again after a load.
    FPrimaryAssetId GetPrimaryAssetId() const override;

    // The readable's identity in every saved list.
    FName ReadableID;
    FText Name;
    // Listed on the glossary's readables page once unlocked.
    bool AddToGlossaryWhenViewed = true;
    EReadableCategory Category = EReadableCategory::None;
    EReadableOrientationType Orientation = EReadableOrientationType::None;
    EReadableBackgroundType Background = EReadableBackgroundType::None;
    bool bShowTitle = false;
    // The pages' content, in reading order.
    std::vector<FReadableSection> ReadableSections;
    std::vector<FReadableDecal> Decals;
    EReadableSealType Seal = EReadableSealType::None;
    EReadableSectionAlignment SealAlignment = EReadableSectionAlignment::Left;
    // Experience paid when the readable is first viewed.
    int32 XpReward = 0;
};
