/*
 * Turns a quality group's level into console variable values. During static initialisation each
 * group gets a level variable and a level-count variable, stored in the same order as
 * GetGroupVariableNames, and that shared order is how a name finds its group. When a level
 * changes, the callback looks up the matching section of the scalability config file and sets
 * every variable it names. The query functions find groups without regard to case and report an
 * unknown one as 0, nullopt or null.
 */
#include "Framework/Scalability.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/StringUtils.h"

#include <algorithm>
#include <map>
#include <memory>

namespace
{
constexpr int32 DefaultLevel = 3;
constexpr int32 DefaultNumLevels = 5;

// "sg.ShadowQuality" -> "ShadowQuality".
std::string_view GroupStem(std::string_view GroupVariable) { return GroupVariable.substr(3); }

// A group's variable and its level count, as registered.
struct FScalabilityGroup
{
    IConsoleVariable* Level = nullptr;
    IConsoleVariable* NumLevels = nullptr;
};

std::vector<FScalabilityGroup>& ScalabilityGroups()
{
    static auto* Groups = new std::vector<FScalabilityGroup>;
    return *Groups;
}

// A name's position in the name list is its index here, so both lists must keep the same order. An
// unknown name gives an index equal to the list's size, which fails the bounds check and returns
// null.
const FScalabilityGroup* FindScalabilityGroup(std::string_view GroupVariable)
{
    const auto& Names = Scalability::GetGroupVariableNames();
    const auto It = std::find_if(Names.begin(), Names.end(), [GroupVariable](const FString& Group) { return QS::EqualsIgnoreCase(Group, GroupVariable); });
    const size_t Index = size_t(It - Names.begin());
    return Index < ScalabilityGroups().size() ? &ScalabilityGroups()[Index] : nullptr;
}

// A section's variable, held from the first apply that names it, so that later level changes find it without a
// lookup by name (and find it again should its module register it later).
const FConsoleVariableHandle& SectionVariable(const FString& Key)
{
    static auto* Held = new std::map<FString, std::unique_ptr<FConsoleVariableHandle>>;
    // The key is lower-cased so that different spellings of one variable share a handle.
    std::unique_ptr<FConsoleVariableHandle>& Handle = (*Held)[QS::ToLower(Key)];
    if (!Handle)
    {
        Handle = std::make_unique<FConsoleVariableHandle>(Key);
    }
    return *Handle;
}

void ApplyGroupSection(IConsoleVariable* Group)
{
    // With 5 levels, a value of 9 applies level 4 and -1 applies level 0; the group variable
    // itself keeps the number it was given. GetNumLevels is at least 1 for a registered group, so
    // the upper bound never falls below the lower one, which std::clamp requires.
    const int32 Level = std::clamp(Group->GetInt(), 0, Scalability::GetNumLevels(Group->GetName()) - 1);
    const FConfigSection* Section = FConfigCache::Get().GetFile(Scalability::ConfigFile).FindSection(Scalability::GetSectionName(Group->GetName(), Level));
    // A level without a section leaves every variable at its current value.
    if (!Section)
    {
        return;
    }
    for (const auto& [Key, Value] : Section->GetPairs())
    {
        if (IConsoleVariable* Variable = SectionVariable(Key).Get())
        {
            Variable->Set(ConfigUnquote(Value), EConsoleSetBy::Scalability);
        }
    }
}

[[maybe_unused]] const bool bScalabilityGroupsRegistered = [] {
    for (const FString& Name : Scalability::GetGroupVariableNames())
    {
        IConsoleVariable* Group = FConsoleManager::Get().RegisterInt(
            Name, DefaultLevel, QS::Printf("Scalability group %s: 0 low to NumLevels - 1, each level applying the section %s@<level>.", Name.c_str() + 3, Name.c_str() + 3),
            uint32(EConsoleVariableFlags::Scalability));
        // Attached after registration, so setting the default level does not apply a section
        // through this callback.
        Group->OnChanged().AddStatic(&ApplyGroupSection);
        IConsoleVariable* NumLevels = FConsoleManager::Get().RegisterInt(Name + ".NumLevels", DefaultNumLevels, "Number of levels of the scalability group.", 0);
        ScalabilityGroups().push_back({Group, NumLevels});
    }
    return true;
}();
} // namespace

const std::vector<FString>& Scalability::GetGroupVariableNames()
{
    static const std::vector<FString> Names = {"sg.AntiAliasingQuality", "sg.ShadowQuality",   "sg.GlobalIlluminationQuality", "sg.ReflectionQuality",
                                               "sg.PostProcessQuality",  "sg.TextureQuality",  "sg.EffectsQuality",            "sg.FoliageQuality",
                                               "sg.ShadingQuality",      "sg.LandscapeQuality", "sg.DetailQuality",            "sg.FogQuality"};
    return Names;
}

bool Scalability::IsGroupVariable(std::string_view Name)
{
    const auto& Names = GetGroupVariableNames();
    // Compares whole names, so "sg.ShadowQuality.NumLevels" is not a group variable.
    return std::any_of(Names.begin(), Names.end(), [Name](const FString& Group) { return QS::EqualsIgnoreCase(Group, Name); });
}

int32 Scalability::GetNumLevels(std::string_view GroupVariable)
{
    const FScalabilityGroup* Group = FindScalabilityGroup(GroupVariable);
    // A registered group reports at least 1 even if its variable is set lower, so 0 means the
    // group is unknown.
    return Group ? std::max(Group->NumLevels->GetInt(), 1) : 0;
}

std::optional<int32> Scalability::GetGroupLevel(std::string_view GroupVariable)
{
    const FScalabilityGroup* Group = FindScalabilityGroup(GroupVariable);
    // This is the level as set, without the clamping that ApplyGroupSection does.
    return Group ? std::optional<int32>(Group->Level->GetInt()) : std::nullopt;
}

IConsoleVariable* Scalability::FindGroupVariable(std::string_view GroupVariable)
{
    const FScalabilityGroup* Group = FindScalabilityGroup(GroupVariable);
    return Group ? Group->Level : nullptr;
}

// "sg.ShadowQuality" with level 2 gives "ShadowQuality@2". The length is passed along because a
// string_view need not end in a null character. The name must have at least three characters, or
// substr throws.
FString Scalability::GetSectionName(std::string_view GroupVariable, int32 Level) { return QS::Printf("%.*s@%d", int(GroupStem(GroupVariable).size()), GroupStem(GroupVariable).data(), Level); }

std::optional<FString> Scalability::GetSectionValue(std::string_view Section, std::string_view Key)
{
    const std::optional<FString> Value = FConfigCache::Get().GetString(Section, Key, ConfigFile);
    return Value ? std::optional<FString>(ConfigUnquote(*Value)) : std::nullopt;
}
