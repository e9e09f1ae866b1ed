/*
 * Picks a sound for a UI event from a data table and posts it to the global audio component. The
 * table's rows are sorted into one list per category the first time they are needed, and requests
 * then search the list of their category. PlaySound handles ordinary widgets through
 * ChooseSoundRow, while PlayItemDataSound handles items, whose sound depends on their material.
 * The lists point into the table's own rows, so they are used only after EnsureIndex has confirmed
 * the table. The entry points that play sounds must run on the game thread.
 */
#include "UI/VantrelUIAudioImpl.h"
#include "Framework/WorldContextSubsystem.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "SpecialChoices/NPCPaymentSpecialChoice.h"
#include "SpecialChoices/ProgressTimeRelativeSpecialChoice.h"
#include "UI/UiAudioConnection.h"
#include "UISystem/Audio/VantrelUIAudioSettings.h"
#include "UISystem/Dialogue/CinematicDialogueChoiceLineWidget.h"
#include "GlobalAudioComponent.h"
#include "WwiseExtensionsBlueprintLibrary.h"
#include "Audio/AkAudioType.h"
#include "Core/Log.h"
#include "Core/Tasks.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_DEFINE_LOG_CATEGORY(LogUIAudio, Log);

QS_IMPLEMENT_STRUCT(FUiAudioConnection, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, UiAudioCategory);
    QS_PROPERTY(S, WidgetType);
    QS_PROPERTY(S, WidgetAction);
    QS_PROPERTY(S, WidgetContext);
    QS_PROPERTY(S, ItemMaterialSound);
    QS_PROPERTY(S, AbilitySound);
    QS_PROPERTY(S, AudioEvent);
})

QS_IMPLEMENT_CLASS(UVantrelUIAudioImpl, "Quillstone")

namespace
{
// RowsByCategory is indexed by the category's number, so a category has to pass this test before
// it is used as an index.
bool IsUIAudioPage(EUIAudioCategory Category)
{
    return int32(Category) < NumUIAudioPages;
}

// The index and the last opened category are kept without a lock, which is why callers are held to
// one thread. Callers pass their own name for the message.
void CheckUIAudioThread(const char* Function)
{
    QS_CHECKF(FGameThreadQueue::IsInGameThread(), "UVantrelUIAudioImpl::%s off the game thread", Function);
}
} // namespace

void UVantrelUIAudioImpl::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // Builds the index early so that the first sound need not wait for the table. With no path set
    // this is skipped, and the warning comes with the first sound request.
    if (!GetDefault<UVantrelUIAudioSettings>()->UIAudioConnection.IsNull())
    {
        EnsureIndex();
    }
}

int32 UVantrelUIAudioImpl::GetNumIndexedRows(EUIAudioCategory Category) const
{
    // Counts without building: the result is 0 until the index exists and again once its table is
    // gone.
    return IsUIAudioPage(Category) && IndexedTable.IsValid() ? int32(RowsByCategory[size_t(Category)].size()) : 0;
}

void UVantrelUIAudioImpl::SetUIAudioEnabled(bool bEnabled)
{
    CheckUIAudioThread(__func__);
    bUIAudioEnabled = bEnabled;
}

// Returns true when the lists are ready to search. After a failure IndexedTable stays unset, so
// the next request tries again.
bool UVantrelUIAudioImpl::EnsureIndex()
{
    if (IndexedTable.IsValid())
    {
        return true;
    }
    // Old pointers lead into a table that is no longer valid. They are dropped before loading, so
    // that a failed load leaves empty lists and not dangling rows.
    for (auto& Rows : RowsByCategory)
    {
        Rows.clear();
    }
    const UDataTable* Table = UVantrelUIAudioSettings::LoadConnectionTable();
    if (!Table)
    {
        // Sounds are requested often, so the failure is logged once. The flag is shared with the
        // row type check below, and whichever fails first uses it up.
        if (!bWarnedNoTable)
        {
            bWarnedNoTable = true;
            const FSoftObjectPath& Path = GetDefault<UVantrelUIAudioSettings>()->UIAudioConnection;
            QS_LOG(LogUIAudio, Warning, "No UI sound plays: the UI sound table %s", Path.IsNull() ? "is not set" : ("\"" + Path.ToString() + "\" is no data table").c_str());
        }
        return false;
    }
    // Must pass before BuildIndex, which reads the rows as FUiAudioConnection.
    if (Table->GetRowStruct() != FUiAudioConnection::StaticStruct())
    {
        if (!bWarnedNoTable)
        {
            bWarnedNoTable = true;
            QS_LOG(LogUIAudio, Warning, "No UI sound plays: the rows of the UI sound table %s are not UiAudioConnection rows", Table->GetPathName().c_str());
        }
        return false;
    }
    BuildIndex(*Table);
    return true;
}

void UVantrelUIAudioImpl::BuildIndex(const UDataTable& Table)
{
    Table.ForeachRow<FUiAudioConnection>("UVantrelUIAudioImpl::BuildIndex", [this](FName, const FUiAudioConnection& Row) {
        // Rows with neither an event nor a context could never sound; a page outside the table's pages is no page.
        if ((Row.AudioEvent || Row.WidgetContext != EUIAudioWidgetContext::None) && IsUIAudioPage(Row.UiAudioCategory))
        {
            // Stores the address of the table's row, not a copy. Table order is kept, and it
            // matters because the searches stop at the first fitting row.
            RowsByCategory[size_t(Row.UiAudioCategory)].push_back(&Row);
        }
    });
    // Set last, as this is what marks the index as ready.
    IndexedTable = const_cast<UDataTable*>(&Table);
}

EUIAudioWidgetType UVantrelUIAudioImpl::GetDialogueLineWidgetType(const UWidget* Widget, EUIAudioWidgetType WidgetType)
{
    // Widgets other than dialogue lines keep the type they came with.
    const auto* LineWidget = Cast<UCinematicDialogueChoiceLineWidget>(Widget);
    if (!LineWidget)
    {
        return WidgetType;
    }
    const USpecialDialogueChoice* Special = LineWidget->Line.SpecialChoice;
    // A special choice wins over bProgressing: a line that costs money gets the payment sound even
    // if it also moves the story on.
    if (Special && Special->IsA<UProgressTimeRelativeSpecialChoice>())
    {
        return EUIAudioWidgetType::DialogueSelectTimeAdvanceLine;
    }
    if (Special && Special->IsA<UNPCPaymentSpecialChoice>())
    {
        return EUIAudioWidgetType::DialogueSelectPayMoneyLine;
    }
    return LineWidget->Line.bProgressing ? EUIAudioWidgetType::DialogueSelectImportantLine : EUIAudioWidgetType::DialogueSelectUnimportantLine;
}

void UVantrelUIAudioImpl::PlaySound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action, const UWidget* Widget,
                                    const UObject* WorldContextObject)
{
    CheckUIAudioThread(__func__);
    // Tested before choosing, because ChooseSoundRow has side effects: it records the opened
    // category and may load the table. With no audio component neither happens.
    if (!UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(WorldContextObject))
    {
        return;
    }
    if (const FUiAudioConnection* Row = ChooseSoundRow(Category, WidgetType, Action, Widget))
    {
        Post(*Row, WorldContextObject);
    }
}

// Returns the first row in the category that fits the widget type and action and has an event, or
// null for silence. A call can change LastOpenedCategory, so asking twice for the same opening may
// give two answers.
const FUiAudioConnection* UVantrelUIAudioImpl::ChooseSoundRow(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action,
                                                              const UWidget* Widget)
{
    CheckUIAudioThread(__func__);
    // While sounds are disabled the index is still built, but openings are not recorded.
    if (!EnsureIndex() || !bUIAudioEnabled)
    {
        return nullptr;
    }
    if (Category == EUIAudioCategory::Dialogue && WidgetType == EUIAudioWidgetType::GenericWidget)
    {
        WidgetType = GetDialogueLineWidgetType(Widget, WidgetType);
    }
    else
    {
        if (WidgetType == EUIAudioWidgetType::Open)
        {
            const EUIAudioCategory Previous = LastOpenedCategory;
            // Recorded before the silence test, so a silent opening counts as the previous one
            // next time. After Save, a first Pause is silent and a second Pause straight after it
            // can sound.
            LastOpenedCategory = Category;
            // Opening over the hub, and the pause menu coming back over a save or load page, are silent.
            if (Previous == EUIAudioCategory::Nexus ||
                (Category == EUIAudioCategory::Pause && (Previous == EUIAudioCategory::Load || Previous == EUIAudioCategory::Save)))
            {
                return nullptr;
            }
        }
        // Apart from the Open action, the hub uses the rows of the Nexus page. This comes after
        // the recording above, so LastOpenedCategory keeps the category as it was passed in.
        if (Category == EUIAudioCategory::GameHUB && Action != EUIAudioWidgetAction::Open)
        {
            Category = EUIAudioCategory::Nexus;
        }
    }
    if (!IsUIAudioPage(Category))
    {
        return nullptr;
    }
    for (const FUiAudioConnection* Row : RowsByCategory[size_t(Category)])
    {
        if (Row->WidgetType != WidgetType || Row->WidgetAction != Action)
        {
            continue;
        }
        // Ends the search and does not try later rows; such rows are played by PlayItemDataSound,
        // which knows the item.
        if (Row->WidgetContext == EUIAudioWidgetContext::ItemMaterial)
        {
            // An item tile's row sounds its item's material: nothing is known of the widget's item until the item
            // tile exists.
            return nullptr;
        }
        // A row that has a context but no event is indexed too, so it is passed over here in
        // favour of a later match.
        if (Row->AudioEvent)
        {
            return Row;
        }
    }
    return nullptr;
}

void UVantrelUIAudioImpl::PlayItemMaterialSound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action,
                                                int32 ItemHandle, const UObject* Context)
{
    CheckUIAudioThread(__func__);
    // An unknown item is silent.
    if (const UItemBaseDataAsset* Item = FindItemData(ItemHandle, Context))
    {
        PlayItemDataSound(Category, WidgetType, Action, *Item, Context);
    }
}

void UVantrelUIAudioImpl::PlayItemDataSound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action,
                                            const UItemBaseDataAsset& Item, const UObject* Context)
{
    CheckUIAudioThread(__func__);
    // The category is tested here because it indexes RowsByCategory directly further down.
    if (!UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(Context) || !EnsureIndex() || !bUIAudioEnabled || !IsUIAudioPage(Category))
    {
        return;
    }
    // Consuming plays a sound for the kind of item: food is looked up as ConsumeFood with the
    // Event action, whatever action was passed in. A material outside this list falls through to
    // the material rows below.
    if (WidgetType == EUIAudioWidgetType::InventoryConsumeItem)
    {
        const std::pair<EItemMaterialType, EUIAudioWidgetType> Consumed[] = {{EItemMaterialType::Food, EUIAudioWidgetType::ConsumeFood},
                                                                             {EItemMaterialType::Drink, EUIAudioWidgetType::ConsumeDrink},
                                                                             {EItemMaterialType::Potion, EUIAudioWidgetType::ConsumePotion},
                                                                             {EItemMaterialType::Salve, EUIAudioWidgetType::ConsumeSalve}};
        for (const auto& [Material, Type] : Consumed)
        {
            if (Item.ItemMaterial == Material)
            {
                PlaySound(Category, Type, EUIAudioWidgetAction::Event, nullptr, Context);
                return;
            }
        }
    }
    else if (Category == EUIAudioCategory::Inventory && WidgetType == EUIAudioWidgetType::InventoryUseEquipRead && Item.ItemMaterial == EItemMaterialType::Book)
    {
        // Books of type CharDev sound as manuals and the rest as paper. The two are looked up
        // under different actions, Event and Select, so the table rows must match that.
        if (Item.ItemType == EItemType::CharDev)
        {
            PlaySound(Category, EUIAudioWidgetType::ConsumeManual, EUIAudioWidgetAction::Event, nullptr, Context);
        }
        else
        {
            PlaySound(Category, EUIAudioWidgetType::ConsumePaper, EUIAudioWidgetAction::Select, nullptr, Context);
        }
        return;
    }
    for (const FUiAudioConnection* Row : RowsByCategory[size_t(Category)])
    {
        // The first row marked ItemMaterial decides. It may add an event of its own to the
        // material's sound, and without such a row the item is silent.
        if (Row->WidgetType == WidgetType && Row->WidgetAction == Action && Row->WidgetContext == EUIAudioWidgetContext::ItemMaterial)
        {
            PlayMaterialRow(Item.ItemMaterial, Context);
            // A looted item sounds its material only: the pick-up has its own sound.
            if (Category != EUIAudioCategory::Looting && Row->AudioEvent)
            {
                Post(*Row, Context);
            }
            return;
        }
    }
}

// Plays the first row on the ItemMaterial page for this material. If that row has no event the
// search still ends, in silence. The index must already be built, as PlayItemDataSound makes sure.
void UVantrelUIAudioImpl::PlayMaterialRow(EItemMaterialType Material, const UObject* Context) const
{
    for (const FUiAudioConnection* Row : RowsByCategory[size_t(EUIAudioCategory::ItemMaterial)])
    {
        if (Row->ItemMaterialSound == Material)
        {
            if (Row->AudioEvent)
            {
                Post(*Row, Context);
            }
            return;
        }
    }
}

void UVantrelUIAudioImpl::Post(const FUiAudioConnection& Row, const UObject* Context)
{
    // Looked up for each post and not stored, so no pointer to the component can go stale between
    // sounds.
    UGlobalAudioComponent* Global = UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(Context);
    if (Global)
    {
        Global->PostAudioEvent(Row.AudioEvent);
    }
}

const UItemBaseDataAsset* UVantrelUIAudioImpl::FindItemData(int32 ItemHandle, const UObject* Context)
{
    UInventorySubsystem* Inventory = GetSubsystem<UInventorySubsystem>(Context);
    // A negative handle stands for no item and never reaches the inventory.
    return Inventory && ItemHandle >= 0 ? Inventory->GetAssetForItem(ItemHandle) : nullptr;
}
