#pragma once
// The game's UI sound service: the table of UI sounds (UVantrelUIAudioSettings) indexed by page, the UI-audio switch
// and the page opened last. A request walks only its page's rows, in table order, and posts the first matching row's
// event on the global audio component.
//
// Game thread only: the index, the switch and the last opened page are unguarded; every entry checks the thread
// (fatal).
#include "UISystem/Audio/VantrelUIAudio.h"
#include "Object/WeakObjectPtr.h"

#include <array>
#include <vector>

class UDataTable;
class UItemBaseDataAsset;
struct FUiAudioConnection;
enum class EItemMaterialType : uint8;

class UVantrelUIAudioImpl : public UVantrelUIAudio
{
    QS_CLASS(UVantrelUIAudioImpl, UVantrelUIAudio)
public:
    // Indexes the table at once when the configuration names one; else on the first sound.
    void Initialize(FSubsystemCollectionBase& Collection) override;

    int32 GetNumIndexedRows(EUIAudioCategory Category) const override;
    bool IsUIAudioEnabled() const { return bUIAudioEnabled; }
    EUIAudioCategory GetLastOpenedCategory() const { return LastOpenedCategory; }

    // The item-material sound of an item whose data is known: a consumed food, drink, potion or salve and a read book
    // play their own widget sounds; otherwise the page's first ItemMaterial row of that type and action plays the
    // material's row, then its own event unless the page is Looting.
    void PlayItemDataSound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action, const UItemBaseDataAsset& Item,
                           const UObject* Context);

    // The row a widget sound plays after the page rules (and the page it remembers as opened), or null for silence.
    // Posts nothing: PlayUISound posts the row's event when there is a global audio component.
    const FUiAudioConnection* ChooseSoundRow(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action,
                                             const UWidget* Widget);

    // The type a dialogue choice line sounds as: the progressing or plain line's, unless its special choice advances
    // time or pays an NPC. A widget that is not a choice line keeps WidgetType.
    static EUIAudioWidgetType GetDialogueLineWidgetType(const UWidget* Widget, EUIAudioWidgetType WidgetType);

protected:
    void SetUIAudioEnabled(bool bEnabled) override;
    void PlaySound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action, const UWidget* Widget,
                   const UObject* WorldContextObject) override;
    void PlayItemMaterialSound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action, int32 ItemHandle,
                               const UObject* Context) override;

private:
    // Whether the index holds the current table, building it when it does not; false (warned once) without a table.
    bool EnsureIndex();
    void BuildIndex(const UDataTable& Table);
    // Posts the event of the first row of page ItemMaterial sounding for the material.
    void PlayMaterialRow(EItemMaterialType Material, const UObject* Context) const;
    static void Post(const FUiAudioConnection& Row, const UObject* Context);
    static const UItemBaseDataAsset* FindItemData(int32 ItemHandle, const UObject* Context);

    std::array<std::vector<const FUiAudioConnection*>, NumUIAudioPages> RowsByCategory;
    // The table the index was built from; while it is gone the index is empty.
    TWeakObjectPtr<UDataTable> IndexedTable;
    bool bWarnedNoTable = false;
    bool bUIAudioEnabled = true;
    EUIAudioCategory LastOpenedCategory = EUIAudioCategory::None;
};
