#pragma once
// The settings line that opens the gamma screen (GammaAdjustmentWidget of the UI settings) on "UI.Layer.Modal" of the
// clicking player's front end, input held while it loads. Without a front end nothing opens and the click is not
// handled.
#include "OstraSettingEntry.h"

struct FGammaCustomHandler : public FClickCustomHandler
{
    QS_DERIVED_STRUCT(FGammaCustomHandler, FClickCustomHandler)
    FReply OnRowClicked(UObject* Context) override;
};
