/*
 * Keeps one culture name for the whole process; a change stores the name, then notifies the text
 * localization manager, and broadcasts last, so listeners run after both.
 */
#include "Core/Internationalization.h"
#include "Core/TextLocalizationManager.h"

#include <cctype>

namespace
{
FString& Culture()
{
    // Never deleted, so code running during static destruction can still read it.
    static auto* Name = new FString("en");
    return *Name;
}
} // namespace

const FString& FInternationalization::GetCurrentCulture() { return Culture(); }

TMulticastDelegate<void()>& FInternationalization::OnCultureChanged()
{
    static auto* Event = new TMulticastDelegate<void()>;
    return *Event;
}

bool FInternationalization::SetCurrentCulture(std::string_view Name)
{
    if (Name.empty())
    {
        return false;
    }
    if (Culture() != Name)
    {
        Culture() = FString(Name);
        FTextLocalizationManager::Get().OnLocalizationDataChanged();
        OnCultureChanged().Broadcast();
    }
    return true;
}

FString FInternationalization::GetCurrentRegion()
{
    const FString& Name = Culture();
    const size_t Separator = Name.find_first_of("-_");
    if (Separator == FString::npos)
    {
        return FString();
    }
    // The region ends at the next separator, encoding or modifier: "en_US.UTF-8" gives "US".
    // Without one, the rest of the name is kept.
    FString Region = Name.substr(Separator + 1);
    Region = Region.substr(0, Region.find_first_of("-_.@"));
    for (char& C : Region)
    {
        C = char(std::toupper(static_cast<unsigned char>(C)));
    }
    return Region;
}
