/*
 * Writes the text of one line in the save list: a name and day for an existing save, or a fixed
 * label for the entry that makes a new one.
 */
#include "UI/DemoSaveEntryWidget.h"
#include "SaveSystemTypes.h"
#include "UISystem/SaveLoad/SaveUIObject.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDemoSaveEntryWidget, "Quillstone", [](auto& C) {
    C.template Interface<IUserObjectListEntry>();
    C.template Interface<ISaveButtonInterface>();
})

void UDemoSaveEntryWidget::NativeOnListItemObjectSet(UObject* ListItemObject)
{
    const auto* Entry = Cast<USaveUIObject>(ListItemObject);
    // An object of another type, or null, gets the same label as the new save entry.
    if (!Entry || Entry->bIsNewSaveButton)
    {
        Shown = "New save";
        return;
    }
    SetSave(Entry->SaveInfo);
}

void UDemoSaveEntryWidget::SetSave(const FUISaveInfo& SaveInfo)
{
    Shown = QS::Printf("%s, day %d", SaveInfo.Name.c_str(), SaveInfo.Day);
}
