#pragma once
// The data asset configuring tutorials: the two information tutorials that the services show themselves.
#include "Content/DataAsset.h"

class UTutorialSchema;

class UTutorialConfig : public UPrimaryDataAsset
{
    QS_CLASS(UTutorialConfig, UPrimaryDataAsset)
public:
    // Shown when a save from before the story difficulty existed is loaded with both combat difficulties at 0.
    UTutorialSchema* InformationAboutNewStoryModeSchema = nullptr;
    // Shown once per player profile when a New Game+ can be started.
    UTutorialSchema* InformationAboutNewGamePlusModeSchema = nullptr;
};
