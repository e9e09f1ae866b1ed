#pragma once
// The engine's scalability groups. Each group is a console variable ("sg.ShadowQuality") holding its level, 0 the
// lowest, with a level count of its own ("sg.ShadowQuality.NumLevels", 5 unless configured otherwise). A group that
// takes a level applies its section of the "Scalability" configuration ("ShadowQuality@2"): every key of the section
// is a console variable, set to its value with the Scalability priority, so that a value set by anything higher
// (the game's settings, the console) stays. Game thread.
#include "Core/CoreTypes.h"

#include <optional>
#include <vector>

class IConsoleVariable;

namespace Scalability
{
// The configuration file of the sections (Config/DefaultScalability.ini).
inline constexpr const char* ConfigFile = "Scalability";

// The group variables, in the order the user settings hand their levels over.
const std::vector<FString>& GetGroupVariableNames();
bool IsGroupVariable(std::string_view Name);
// The number of levels of a group (at least 1); 0 for a name that is no group.
int32 GetNumLevels(std::string_view GroupVariable);
// The group's current level (its variable); none for a name that is no group.
std::optional<int32> GetGroupLevel(std::string_view GroupVariable);
// The group's variable, held since its registration (no lookup by name); none for a name that is no group.
IConsoleVariable* FindGroupVariable(std::string_view GroupVariable);
// The section a level of the group reads: "ShadowQuality@2" for ("sg.ShadowQuality", 2).
FString GetSectionName(std::string_view GroupVariable, int32 Level);
// A key of a section of the scalability configuration; none when either is missing.
std::optional<FString> GetSectionValue(std::string_view Section, std::string_view Key);
} // namespace Scalability
