/*
 * Registers the saved keyboard bindings as a SaveGame property and walks them for replay, skipping
 * unreadable keys.
 */
#include "OstraInputMappingSave.h"
#include "OstraInputLog.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraInputMappingSave, "OstraInput", [](auto& C) { QS_PROPERTY(C, SavedKeyboardBindings, EPropertyFlags::SaveGame); })

void UOstraInputMappingSave::ForEachReadableBinding(const std::function<void(FName, const FKey&)>& Visit) const
{
    for (const auto& [Name, Key] : SavedKeyboardBindings)
    {
        // An empty key is a deliberate "no key" and is visited; only a named but unknown key is
        // dropped.
        if (!Key.GetFName().IsNone() && !Key.IsValid())
        {
            QS_LOG(LogOstraInput, Warning, "OstraInput: the saved binding %s names no key (%s); dropped", Name.ToString().c_str(), Key.ToString().c_str());
            continue;
        }
        Visit(Name, Key);
    }
}
