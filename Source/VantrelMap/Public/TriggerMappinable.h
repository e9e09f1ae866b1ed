#pragma once
// Map points that discover themselves: while undiscovered (Invisible or Unknown) they tick and, once the player
// comes within their detection radius, ask the open-world journal for Regular. Scripts discover or complete them
// through TryToSetMappinState. Their state is the journal's, found by the actor's path name; a state set elsewhere
// (region entry, a reveal, a load) reaches them through the journal's change event. Game thread only.
#include "Mappinable.h"
#include "MappinTypes.h"
#include "Core/Guid.h"

#include <optional>

class UOpenWorldJournalInterface;

class ATriggerMappinable : public AMappinable
{
    QS_CLASS(ATriggerMappinable, AMappinable)
public:
    ATriggerMappinable();

    // Regular is made from a discoverable state, Completed from Regular or a discoverable one; any other request
    // does nothing. Asked without a key, so a kind that demands one is not changed.
    virtual void TryToSetMappinState(EMappinState State);
    // The journal's state for the actor; None without a journal.
    virtual EMappinState GetMappinState() const;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    // Ticking is on exactly while the state is Invisible or Unknown.
    void UpdateMappinTicking();
    // Whether the first player's pawn stands strictly inside the detection radius (in single precision). A radius
    // that is not finite or below 0 never detects.
    bool IsPlayerInDetectionRange() const;
    // Unknown, or Invisible while the map's points start invisible.
    static bool IsDiscoverableState(EMappinState State);

    // The detection radius of this actor in centimetres; unset takes the map's default.
    std::optional<float> CustomDetectionRadius;

protected:
    UOpenWorldJournalInterface* FindJournal() const;
    // The GUID the journal keeps the actor's state under: the record found by its path name.
    virtual FGuid GetJournalGuid() const;

private:
    void OnJournalStateChanged(const FGuid& Guid, EMappinState State);
};

// A place where the player may skip time.
class ATimeSkipPoint : public ATriggerMappinable
{
    QS_CLASS(ATimeSkipPoint, ATriggerMappinable)
};

// Traders.
#define QS_TRIGGER_MAPPINABLE(Name)                                                                                    \
    class Name : public ATriggerMappinable                                                                             \
    {                                                                                                                  \
        QS_CLASS(Name, ATriggerMappinable)                                                                             \
    };
QS_TRIGGER_MAPPINABLE(ANPCArmorer)
QS_TRIGGER_MAPPINABLE(ANPCBlacksmith)
QS_TRIGGER_MAPPINABLE(ANPCFoodTrader)
QS_TRIGGER_MAPPINABLE(ANPCGeneralStore)
QS_TRIGGER_MAPPINABLE(ANPCMagicVendor)
QS_TRIGGER_MAPPINABLE(ANPCMedic)
QS_TRIGGER_MAPPINABLE(ANPCSilverTrader)
QS_TRIGGER_MAPPINABLE(ANPCTavern)
// Small points of interest.
QS_TRIGGER_MAPPINABLE(ANanoPoiDunmereRemnants)
QS_TRIGGER_MAPPINABLE(ANanoPoiBanditCamp)
QS_TRIGGER_MAPPINABLE(ANanoPoiCorvantFlag)
QS_TRIGGER_MAPPINABLE(ANanoPoiCorvantMenCamp)
QS_TRIGGER_MAPPINABLE(ANanoPoiDestroyedShrine)
QS_TRIGGER_MAPPINABLE(ANanoPoiEnvirostorytellingInHouses)
QS_TRIGGER_MAPPINABLE(ANanoPoiGate)
QS_TRIGGER_MAPPINABLE(ANanoPoiHauntedPlace)
QS_TRIGGER_MAPPINABLE(ANanoPoiHumanEnemyCamp)
QS_TRIGGER_MAPPINABLE(ANanoPoiManVsMan)
QS_TRIGGER_MAPPINABLE(ANanoPoiManVsNature)
QS_TRIGGER_MAPPINABLE(ANanoPoiMonsterNest)
QS_TRIGGER_MAPPINABLE(ANanoPoiPixie)
QS_TRIGGER_MAPPINABLE(ANanoPoiTower)
#undef QS_TRIGGER_MAPPINABLE
