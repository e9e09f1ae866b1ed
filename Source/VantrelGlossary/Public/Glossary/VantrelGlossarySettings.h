#pragma once
// Game settings of the glossary (section [/Script/VantrelGlossary.VantrelGlossarySettings]).
#include "Glossary/GlossaryTypes.h"
#include "Object/DeveloperSettings.h"

#include <map>

class UVantrelGlossarySettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelGlossarySettings, UDeveloperSettings)
public:
    // The tables of FGlossaryEntry rows, loaded with the start-up content when the glossary starts; a table of
    // another row structure is left out.
    std::vector<TSoftObjectPtr<UDataTable>> GlossaryTables;
    // The paper, stains and seals of readables; a look the map lacks is shown without a texture.
    std::map<EReadableBackgroundType, FReadableBackgroundTypeRow> ReadableBackgrounds;
    std::map<EReadableDecalType, FReadableDecalTypeRow> ReadableDecals;
    std::map<EReadableSealType, FReadableSealTypeRow> ReadableSeals;
};
