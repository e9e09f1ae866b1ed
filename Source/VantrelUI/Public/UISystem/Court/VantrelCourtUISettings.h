#pragma once
// The court board's colours (configuration file "Game"), read through the default object.
#include "Core/Color.h"
#include "Court/CourtEntry.h"
#include "Object/DeveloperSettings.h"

#include <map>

struct FCourtTileColorPalette
{
    QS_STRUCT(FCourtTileColorPalette)
    FLinearColor MainColor;
    FLinearColor SecondaryColor;
};

class UVantrelCourtUISettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelCourtUISettings, UDeveloperSettings)
public:
    // Officers' and activities' tiles by their state.
    std::map<ECourtEntryPowerState, FCourtTileColorPalette> TileColorPalette;
    std::map<ECourtEntryPowerState, FCourtTileColorPalette> ActivityColorPalette;
};
