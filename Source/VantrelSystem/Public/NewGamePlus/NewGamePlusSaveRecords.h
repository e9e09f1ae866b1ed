#pragma once
// What the New Game+ checks read of a save without loading it: the facts database's section (its own record) and
// the counter at the start of the New Game+ service's section.
#include "FactsSaveRecord.h"
#include "Core/Name.h"

class SaveArchiveBase;

// Both read inside an open save's root. The facts section, or false when the save has none or it is damaged.
bool ReadFactsSection(SaveArchiveBase& Archive, FFactsSaveRecord& Out);
// The counter at the start of the New Game+ service's section; -1 when the save has no such section.
int32 ReadNewGamePlusCounter(SaveArchiveBase& Archive);
// The New Game+ service's section name (its class name).
FName NewGamePlusSectionName();
