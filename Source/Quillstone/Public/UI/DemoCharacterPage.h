#pragma once
// The demo's character page of the hub (bundled demo content, standing in for the designer's skill-tree screen): it
// offers the next level of the selected trait, shows what that level costs and why it cannot be bought, and its buy
// action buys the level through character development, which pays the points. The trait is the first that character
// development knows, in its order (the demo has one). Game thread only.
#include "Content/DataTable.h"
#include "UI/CommonUI/CommonUserWidget.h"
#include "UI/CommonUI/UIActionBinding.h"

class UCharacterDevelopmentSubsystem;
class UTextBlock;
class UTraitAsset;

class UDemoHubCharacterPage;
namespace DemoCharacterPage
{
// The page showed its offer anew (opened, after a purchase), for whoever keeps a record of the
// screens.
extern TMulticastDelegate<void(const UDemoHubCharacterPage& Page)> OnOfferShown;
// The buy action was answered: the trait, the level asked for and whether it was bought.
extern TMulticastDelegate<void(const UDemoHubCharacterPage& Page, const UTraitAsset& Trait, int32 Level, bool bBought)> OnBuyAnswered;
} // namespace DemoCharacterPage

class UDemoHubCharacterPage : public UCommonUserWidget
{
    QS_CLASS(UDemoHubCharacterPage, UCommonUserWidget)
public:
    // Bound from the document (the offer's text is optional).
    UTextBlock* Offer = nullptr;
    FDataTableRowHandle BuyTraitInputAction;

    // The selected trait; null while character development knows no trait (before its traits have loaded).
    UTraitAsset* GetSelectedTrait() const;
    // The level the page offers: one above the owned level.
    int32 GetOfferedLevel() const;
    // The trait points the player has to spend (0 without character development).
    int32 GetTraitPoints() const;
    // Buys the offered level; false when character development refuses it (no points, no such level...).
    bool BuyOfferedLevel();
    // What the offer says: "<name> level <n> of <max>, costs <points>; <reasons or "can be bought">, <points> points".
    FString DescribeOffer() const;

protected:
    void NativeConstruct() override;
    void NativeDestruct() override;

private:
    UCharacterDevelopmentSubsystem* GetCharacterDevelopment() const;
    void ShowOffer();
    FUIActionBindingHandle BuyBinding;
};
