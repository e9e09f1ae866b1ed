/*
 * Splits a map address at its question marks into a map and an ordered option list, joins it back,
 * and looks options up by key without regard to case, the first match winning.
 */
#include "Framework/EngineTypes.h"
#include "Core/StringUtils.h"

FURL FURL::Parse(std::string_view Text)
{
    FURL Url;
    const std::vector<FString> Parts = QS::Split(QS::TrimView(Text), "?", false);
    if (!Parts.empty())
    {
        Url.Map = Parts[0];
    }
    for (size_t I = 1; I < Parts.size(); ++I)
    {
        if (!Parts[I].empty())
        {
            Url.Options.push_back(Parts[I]);
        }
    }
    return Url;
}

FString FURL::GetOptionsString() const
{
    FString Result;
    for (const FString& Option : Options)
    {
        Result += "?" + Option;
    }
    return Result;
}

FString FURL::ToString() const { return Map + GetOptionsString(); }

bool FURL::HasOption(std::string_view Key) const
{
    for (const FString& Option : Options)
    {
        // A bare option has no '=', so Eq is npos and the whole text is compared as the key.
        const size_t Eq = Option.find('=');
        if (QS::EqualsIgnoreCase(std::string_view(Option).substr(0, Eq), Key))
        {
            return true;
        }
    }
    return false;
}

FString FURL::GetOption(std::string_view Key, std::string_view Default) const
{
    for (const FString& Option : Options)
    {
        const size_t Eq = Option.find('=');
        if (QS::EqualsIgnoreCase(std::string_view(Option).substr(0, Eq), Key))
        {
            // Cuts at the first '=' only: "A=B=C" gives "B=C" for key A.
            return Eq == FString::npos ? FString() : Option.substr(Eq + 1);
        }
    }
    return FString(Default);
}
