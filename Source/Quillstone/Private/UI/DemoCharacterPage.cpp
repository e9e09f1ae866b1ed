/*
 * Shows one trait on offer and lets the player buy its next level. Trait, level and points are
 * read from the character development subsystem whenever they are needed, so the page keeps no
 * copy that could go stale. Constructing the page binds the buy action and shows the offer; a
 * purchase attempt is announced first and then the offer is shown again. The two delegates let
 * other code follow what was displayed and how each attempt ended.
 */
#include "UI/DemoCharacterPage.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "TraitAsset.h"
#include "Core/StringUtils.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "UI/TextBlock.h"

QS_IMPLEMENT_CLASS(UDemoHubCharacterPage, "Quillstone", [](auto& C) {
    QS_BIND_WIDGET_OPTIONAL(C, Offer);
    QS_PROPERTY(C, BuyTraitInputAction);
})

namespace DemoCharacterPage
{
TMulticastDelegate<void(const UDemoHubCharacterPage& Page)> OnOfferShown;
TMulticastDelegate<void(const UDemoHubCharacterPage& Page, const UTraitAsset& Trait, int32 Level, bool bBought)> OnBuyAnswered;
} // namespace DemoCharacterPage

namespace
{
// Joins the names of all reasons that are set, in table order: hidden and blocked together give
// "hidden, blocked". An empty set reads as "can be bought", and a reason without a row here would
// read the same way.
FString DescribeTraitUnavailability(FTraitUnavailableReasons Reasons)
{
    static const std::pair<ETraitUnavailableReason, const char*> Names[] = {
        {ETraitUnavailableReason::AvailableTraitPoints, "not enough trait points"},
        {ETraitUnavailableReason::TraitPointsSpent, "too few points spent in its tree"},
        {ETraitUnavailableReason::UltimateAlreadyUnlocked, "another ultimate of its tree owned"},
        {ETraitUnavailableReason::UnlockableWithQuest, "unlocked by a quest"},
        {ETraitUnavailableReason::TraitParent, "no parent trait owned"},
        {ETraitUnavailableReason::TraitLevelDoesntExist, "no such level"},
        {ETraitUnavailableReason::TraitIsHidden, "hidden"},
        {ETraitUnavailableReason::TraitLevelIsBlocked, "blocked"},
    };
    FString Out;
    for (const auto& [Reason, Name] : Names)
    {
        if (Reasons.Has(Reason))
        {
            Out += (Out.empty() ? "" : ", ") + FString(Name);
        }
    }
    return Out.empty() ? FString("can be bought") : Out;
}
} // namespace

// Null when the page has no owning player or game instance yet; the callers below check for it.
UCharacterDevelopmentSubsystem* UDemoHubCharacterPage::GetCharacterDevelopment() const
{
    const APlayerController* Player = GetOwningPlayer();
    UGameInstance* GameInstance = Player ? Player->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
}

UTraitAsset* UDemoHubCharacterPage::GetSelectedTrait() const
{
    const UCharacterDevelopmentSubsystem* Development = GetCharacterDevelopment();
    if (!Development)
    {
        return nullptr;
    }
    const std::vector<UTraitAsset*> Traits = Development->GetAllTraits();
    // The selection is simply the first trait in the subsystem's list, so its order decides what
    // is offered.
    return Traits.empty() ? nullptr : Traits.front();
}

int32 UDemoHubCharacterPage::GetOfferedLevel() const
{
    const UCharacterDevelopmentSubsystem* Development = GetCharacterDevelopment();
    // The offer is one above the owned level: owning level 2 offers 3. Without the subsystem it is
    // level 1.
    return Development ? Development->GetTraitLevel(GetSelectedTrait()) + 1 : 1;
}

int32 UDemoHubCharacterPage::GetTraitPoints() const
{
    const UCharacterDevelopmentSubsystem* Development = GetCharacterDevelopment();
    return Development ? Development->GetTraitPointAmount() : 0;
}

bool UDemoHubCharacterPage::BuyOfferedLevel()
{
    UCharacterDevelopmentSubsystem* Development = GetCharacterDevelopment();
    UTraitAsset* Trait = GetSelectedTrait();
    if (!Development || !Trait)
    {
        return false;
    }
    // Taken before the purchase, because a successful one raises the owned level and
    // GetOfferedLevel would then name the next.
    const int32 Level = GetOfferedLevel();
    const bool bBought = Development->TryBuyTrait(Trait, Level, true);
    DemoCharacterPage::OnBuyAnswered.Broadcast(*this, *Trait, Level, bBought);
    // Refreshed after a refusal too. Listeners of OnBuyAnswered run before this and still see the
    // old text.
    ShowOffer();
    return bBought;
}

FString UDemoHubCharacterPage::DescribeOffer() const
{
    const UCharacterDevelopmentSubsystem* Development = GetCharacterDevelopment();
    const UTraitAsset* Trait = GetSelectedTrait();
    if (!Development || !Trait)
    {
        return "no traits";
    }
    const int32 Level = GetOfferedLevel();
    FTraitUnavailableReasons Reasons;
    // Only the collected reasons are used here; the text is built from them rather than from the
    // return value.
    Development->IsTraitAvailable(Trait, Level, Reasons);
    // Falls back to the trait's identifier when it has no localized name.
    const FString Name = Trait->LocalizedName.IsEmpty() ? Trait->Skill_ID.ToString() : Trait->LocalizedName.ToString();
    return QS::Printf("%s level %d of %d, costs %d; %s, %d points", Name.c_str(), Level, Trait->MaxTraitLevel,
                           Trait->GetLevel(Level).SkillPointsCost, DescribeTraitUnavailability(Reasons).c_str(), GetTraitPoints());
}

void UDemoHubCharacterPage::ShowOffer()
{
    // The text widget is optional, so a layout may omit it; the broadcast goes out regardless.
    if (Offer)
    {
        Offer->SetText(FText::FromString(DescribeOffer()));
    }
    DemoCharacterPage::OnOfferShown.Broadcast(*this);
}

void UDemoHubCharacterPage::NativeConstruct()
{
    Super::NativeConstruct();
    // Construction can happen again on the same page, so an existing binding is kept rather than
    // doubled.
    if (!BuyBinding.IsValid() && !BuyTraitInputAction.IsNull())
    {
        BuyBinding = RegisterUIActionBinding(FBindUIActionArgs(BuyTraitInputAction, TDelegate<void()>::CreateWeakLambda(this, [this] { BuyOfferedLevel(); })));
    }
    ShowOffer();
}

void UDemoHubCharacterPage::NativeDestruct()
{
    if (BuyBinding.IsValid())
    {
        RemoveActionBinding(BuyBinding);
        // Clearing the handle lets the next NativeConstruct bind the action anew.
        BuyBinding = FUIActionBindingHandle();
    }
    Super::NativeDestruct();
}
