// The router's forced input configuration, which a screen sets to hold the input mode whatever the tree asks for.
#include "UI/CommonUI/CommonUIActionRouterBase.h"

void UCommonUIActionRouterBase::SetForcedInputConfig(const FUIInputConfig& Config)
{
    ForcedInputConfig = Config;
    bTreeDirty = true;
    RefreshIfNeeded();
}

void UCommonUIActionRouterBase::ClearForcedInputConfig()
{
    if (!ForcedInputConfig)
    {
        return;
    }
    ForcedInputConfig.reset();
    bTreeDirty = true;
    RefreshIfNeeded();
}
