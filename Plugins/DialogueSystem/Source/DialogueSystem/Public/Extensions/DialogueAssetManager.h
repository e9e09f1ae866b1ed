#pragma once
// The dialogue module's asset manager class, for projects that name it; it adds nothing to the base.
#include "Content/AssetManager.h"

class UDialogueAssetManager : public UAssetManager
{
    QS_CLASS(UDialogueAssetManager, UAssetManager)
};
