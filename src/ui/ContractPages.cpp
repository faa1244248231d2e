/*
 * Fills the contract and home pages and carries out their buttons. A page's show() first runs
 * ContractPageBase::show(), then binds its buttons once and writes its texts afresh from
 * PlayerModel, the ContractsManagerScript instance or the home it was given. The handlers start a
 * contract, buy or save, and then change page; a refused purchase keeps the page and raises the
 * NoMoneyScript notice. The result pages only read what the manager left in finishData or
 * failData, and BuyHomeUIScript hands its home to SaveHomeUIScript before changing to it.
 */
#include "ui/ContractPages.h"

#include <string>

#include "audio/MusicScript.h"
#include "audio/SoundEffects.h"
#include "common/TimerUtil.h"
#include "contracts/BaseContractScript.h"
#include "contracts/ContractsManagerScript.h"
#include "game/HelicopterLoadPosition.h"
#include "platform/content/Fields.h"
#include "platform/core/Enums.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/diagnostics/Log.h"
#include "platform/gui/Widgets.h"
#include "progress/PlayerModel.h"
#include "services/NativeController.h"
#include "ui/GameUIScript.h"
#include "ui/PageButtons.h"
#include "ui/PageHelpers.h"

namespace Aerolith::UI {

using Contracts::BaseContractScript;
using Contracts::ContractsManagerScript;

namespace {

// Plain digits without grouping: 12500 is written as "12500".
void setNumber(const platform::Ref<platform::Text>& text, int value) { setPageText(text, std::to_string(value)); }

// Reads the balances at the moment of the call; the texts do not follow later changes until a page
// is filled again.
void showBalances(const platform::Ref<platform::Text>& coins, const platform::Ref<platform::Text>& stars) {
    setNumber(coins, PlayerModel::coins());
    setNumber(stars, PlayerModel::stars());
}

// One offer's four texts; a missing offer reads as a dash and its button goes off.
void showOffer(const BaseContractScript* contract, const platform::Ref<platform::Text>& stars,
               const platform::Ref<platform::Text>& coins, const platform::Ref<platform::Text>& duration,
               const platform::Ref<platform::Text>& price, const platform::Ref<platform::Button>& button) {
    // Set on both paths, so a button switched off for a missing offer comes on again once a later
    // visit has one.
    if (platform::Button* take = button.get()) take->setInteractable(contract != nullptr);
    if (!contract) {
        // The list holds pointers because an initializer list cannot hold references; the Refs
        // themselves are not copied.
        for (const auto* text : {&stars, &coins, &duration, &price}) setPageText(*text, "-");
        return;
    }
    setNumber(stars, contract->rewardInStars);
    setNumber(coins, contract->rewardInCoins);
    setPageText(duration, TimerUtil::formatTime(contract->duration));
    setNumber(price, contract->cost);
}

// A part against its whole: outOf(80, 100) gives "80 / 100".
std::string outOf(int value, int max) { return std::to_string(value) + " / " + std::to_string(max); }

}  // namespace

void NoMoneyScript::show() {
    // show() runs for each refused purchase, but the button needs its handler only once.
    if (!bound_) {
        bound_ = true;
        bindPageButtons<NoMoneyScript>(*this, {{"Close", &NoMoneyScript::onClose, &SoundEffects::pauseSound}});
    }
    gameObject().setActive(true);
    // The notice is a plain component and not an AbstractUIScript, so it switches its own object
    // on and writes its own "page" record.
    platform::Trace::record("page", {{"name", "NoMoneyScript"}});
}

// Hides the notice alone. No page change happens, so the player is back on the page that raised
// it, with the clock still stopped.
void NoMoneyScript::onClose() { gameObject().setActive(false); }

void NoMoneyScript::reflect(platform::ClassBuilder<NoMoneyScript>& b) { b.operation("onClose", &NoMoneyScript::onClose); }

// Each show() below calls this first, so the clock already stands still when a page reads its
// figures. The pages hold no matching resume; that is left to the display they lead back to.
void ContractPageBase::show() {
    AbstractUIScript::show();
    MusicScript::resume();
    TimerUtil::pause();
    SoundEffects::pauseGameSounds(true);
}

void ContractsPageScript::show() {
    ContractPageBase::show();
    if (!bound_) {
        bound_ = true;
        // The two Take buttons name no sound here because their handlers choose one by the
        // outcome; Back has a single outcome and so a fixed sound.
        bindPageButtons<ContractsPageScript>(*this, {{"TakeCheckpoints", &ContractsPageScript::onGetCheckpoints},
                                                     {"TakeTransport", &ContractsPageScript::onGetTransportation},
                                                     {"Back", &ContractsPageScript::onBack, &SoundEffects::buttonClick2}});
    }
    // A notice left open on the last visit would otherwise still be up on this one.
    if (NoMoneyScript* notice = noMoneyPage.get()) notice->gameObject().setActive(false);
    setData();
}

void ContractsPageScript::setData() {
    showBalances(coinsText, starsText);
    ContractsManagerScript* manager = ContractsManagerScript::instance.get();
    // Without a manager both offers stay null, and showOffer() then writes dashes and turns the
    // buttons off.
    const BaseContractScript* checkpoint = manager ? manager->getNewContractByType(ContractType::Checkpoints) : nullptr;
    showOffer(checkpoint, checkpointRewardInStarsText, checkpointRewardInMoneyText, checkpointDurationText,
              checkpointPriceText, checkpointsButton);
    const BaseContractScript* transport = manager ? manager->getNewContractByType(ContractType::Transport) : nullptr;
    showOffer(transport, transportationRewardInStarsText, transportationRewardInMoneyText, transportationDurationText,
              transportationPriceText, transportButton);
    if (manager) manager->recordOffer();
}

// The manager decides whether the contract starts; the handler only turns the answer into a page
// change or the notice. A missing manager takes the same branch as a refusal.
void ContractsPageScript::onGetCheckpoints() {
    ContractsManagerScript* manager = ContractsManagerScript::instance.get();
    if (manager && manager->tryStartContract(ContractType::Checkpoints)) {
        changePage<GameUIScript>();
        playPageSound(&SoundEffects::unlockedSound);
    } else {
        if (NoMoneyScript* notice = noMoneyPage.get()) notice->show();
        playPageSound(&SoundEffects::unlockedFailedSound);
    }
}

// The same course as onGetCheckpoints() for the other type, but with its own pair of sounds.
void ContractsPageScript::onGetTransportation() {
    ContractsManagerScript* manager = ContractsManagerScript::instance.get();
    if (manager && manager->tryStartContract(ContractType::Transport)) {
        changePage<GameUIScript>();
        playPageSound(&SoundEffects::buttonClick);
    } else {
        if (NoMoneyScript* notice = noMoneyPage.get()) notice->show();
        playPageSound(&SoundEffects::buttonClickFail);
    }
}

// Does not go through the manager, so leaving this way starts no contract.
void ContractsPageScript::onBack() { changePage<GameUIScript>(); }

// The strings are the names content uses for these members, so they have to stay in step with the
// scenes even if a member is renamed. ContractPageBase declares no fields and no reflect() of its
// own, which is why the inherit goes straight to AbstractUIScript.
void ContractsPageScript::reflect(platform::ClassBuilder<ContractsPageScript>& b) {
    b.inherit<AbstractUIScript>();
    b.field("noMoneyPage", &ContractsPageScript::noMoneyPage);
    b.field("coinsText", &ContractsPageScript::coinsText);
    b.field("starsText", &ContractsPageScript::starsText);
    b.field("checkpointRewardInStarsText", &ContractsPageScript::checkpointRewardInStarsText);
    b.field("checkpointRewardInMoneyText", &ContractsPageScript::checkpointRewardInMoneyText);
    b.field("checkpointDurationText", &ContractsPageScript::checkpointDurationText);
    b.field("checkpointPriceText", &ContractsPageScript::checkpointPriceText);
    b.field("transportationRewardInStarsText", &ContractsPageScript::transportationRewardInStarsText);
    b.field("transportationRewardInMoneyText", &ContractsPageScript::transportationRewardInMoneyText);
    b.field("transportationDurationText", &ContractsPageScript::transportationDurationText);
    b.field("transportationPriceText", &ContractsPageScript::transportationPriceText);
    b.field("checkpointsButton", &ContractsPageScript::checkpointsButton);
    b.field("transportButton", &ContractsPageScript::transportButton);
    b.operation("onGetCheckpoints", &ContractsPageScript::onGetCheckpoints);
    b.operation("onGetTransportation", &ContractsPageScript::onGetTransportation);
    b.operation("onBack", &ContractsPageScript::onBack);
}

void ContractResultPage::showType(ContractType type) {
    if (platform::UIImage* image = contractTypeImage.get()) {
        // The test is against Checkpoints alone: any other type, including one added later, gets
        // the transport sprite.
        image->setSprite(type != ContractType::Checkpoints ? transportTypeSprite : checkpointsTypeSprite);
    }
    // The caption is whatever platform::enumName() gives for the type, so no list of captions is
    // kept here.
    setPageText(contractTypeText, std::string(platform::enumName(type)));
}

// The UI:: is needed: inside the class the bare name finds this member, which hides the free
// function with two parameters.
void ContractResultPage::showBalances() { UI::showBalances(coinsText, starsText); }

// The finished and failed pages take these fields over through inherit<ContractResultPage>() and
// add only their own operations.
void ContractResultPage::reflect(platform::ClassBuilder<ContractResultPage>& b) {
    b.inherit<AbstractUIScript>();
    b.field("coinsText", &ContractResultPage::coinsText);
    b.field("starsText", &ContractResultPage::starsText);
    b.field("contractTypeText", &ContractResultPage::contractTypeText);
    b.field("rewardInCoinsText", &ContractResultPage::rewardInCoinsText);
    b.field("rewardInStarsText", &ContractResultPage::rewardInStarsText);
    b.field("spentTimeText", &ContractResultPage::spentTimeText);
    b.field("contractTypeImage", &ContractResultPage::contractTypeImage);
    b.field("checkpointsTypeSprite", &ContractResultPage::checkpointsTypeSprite);
    b.field("transportTypeSprite", &ContractResultPage::transportTypeSprite);
}

void ContractFinishedPageScript::show() {
    ContractPageBase::show();
    // bound_ is declared in ContractResultPage, but each page object has its own copy, so binding
    // here does not mark the failed page as bound.
    if (!bound_) {
        bound_ = true;
        bindPageButtons<ContractFinishedPageScript>(
            *this, {{"Continue", &ContractFinishedPageScript::onContinue, &SoundEffects::buttonClick},
                    {"Back", &ContractFinishedPageScript::onBack, &SoundEffects::buttonClick}});
    }
    // Outside the bound_ check, because the figures differ from one contract to the next.
    showData();
}

void ContractFinishedPageScript::showData() {
    showBalances();
    const ContractsManagerScript* manager = ContractsManagerScript::instance.get();
    // The balances are already written by now; without a manager the other texts keep what they
    // held before.
    if (!manager) return;
    const ContractsManagerScript::ContractFinishData& data = manager->finishData;
    showType(data.type);
    // Earned against the most that could be earned, and below it the time spent against the time
    // allowed: 80 coins out of 100 read "80 / 100".
    setPageText(rewardInCoinsText, outOf(data.rewardInCoins, data.rewardMaxInCoins));
    setPageText(rewardInStarsText, outOf(data.rewardInStars, data.rewardMaxInStars));
    setPageText(spentTimeText, TimerUtil::formatTime(data.spentTime) + " / " + TimerUtil::formatTime(data.duration));
}

void ContractFinishedPageScript::onContinue() { changePage<GameUIScript>(); }

// Goes through onContinue() so that both buttons keep leading to the same place.
void ContractFinishedPageScript::onBack() { onContinue(); }

void ContractFinishedPageScript::reflect(platform::ClassBuilder<ContractFinishedPageScript>& b) {
    b.inherit<ContractResultPage>();
    b.operation("onContinue", &ContractFinishedPageScript::onContinue);
    b.operation("onBack", &ContractFinishedPageScript::onBack);
}

void ContractFailedPageScript::show() {
    ContractPageBase::show();
    if (!bound_) {
        bound_ = true;
        bindPageButtons<ContractFailedPageScript>(*this,
                                                  {{"Back", &ContractFailedPageScript::onBack, &SoundEffects::buttonClick2}});
    }
    showData();
}

void ContractFailedPageScript::showData() {
    showBalances();
    const ContractsManagerScript* manager = ContractsManagerScript::instance.get();
    if (!manager) return;
    const ContractsManagerScript::ContarctFailData& data = manager->failData;
    showType(data.type);
    // The earned half is a fixed 0, so only the maximum is read from failData: a reward of up to
    // 100 coins reads "0 / 100".
    setPageText(rewardInCoinsText, "0 / " + std::to_string(data.rewardMaxInCoins));
    setPageText(rewardInStarsText, "0 / " + std::to_string(data.rewardMaxInStars));
    setPageText(spentTimeText, TimerUtil::formatTime(data.spentTime) + " / " + TimerUtil::formatTime(data.duration));
}

void ContractFailedPageScript::onBack() {
    changePage<GameUIScript>();
    // Of the pages here only this one asks for an interstitial on leaving, after the page change.
    // adsUtil is null until a controller has been kept in this run, and the request is then
    // skipped.
    if (NativeController::adsUtil) NativeController::adsUtil->showInterstitial();
}

void ContractFailedPageScript::reflect(platform::ClassBuilder<ContractFailedPageScript>& b) {
    b.inherit<ContractResultPage>();
    b.operation("onBack", &ContractFailedPageScript::onBack);
}

// Whoever opens the page sets home beforehand. Without one the title is empty, the price reads 0
// and onBuy() does nothing.
void BuyHomeUIScript::show() {
    ContractPageBase::show();
    if (!bound_) {
        bound_ = true;
        bindPageButtons<BuyHomeUIScript>(
            *this, {{"Buy", &BuyHomeUIScript::onBuy}, {"Back", &BuyHomeUIScript::onBack, &SoundEffects::buttonClick2}});
    }
    if (NoMoneyScript* notice = noMoneyPage.get()) notice->gameObject().setActive(false);
    const HomePositionScript* offered = home.get();
    setPageText(titleText, offered ? offered->gameObject().name() : std::string());
    setNumber(priceText, offered ? offered->price : 0);
    // Only coins are shown, since a home is paid for in coins alone.
    setNumber(coinsText, PlayerModel::coins());
}

void BuyHomeUIScript::onBuy() {
    HomePositionScript* offered = home.get();
    if (!offered) return;
    // The order matters: for a home already owned, the short circuit skips spendCoins(), so a
    // second press cannot charge for it again. Otherwise the result of spendCoins() picks the
    // branch.
    if (offered->isBought() || PlayerModel::spendCoins(offered->price)) {
        // The purchase is recorded under the object's name, so homes need distinct names to be
        // told apart. It is marked before setup(), which therefore runs with the home already
        // recorded as bought.
        PlayerModel::instance().markHomeBought(offered->gameObject().name());
        offered->setup();
        playPageSound(&SoundEffects::unlockedSound);
        // The coins in the record are the balance after the payment.
        platform::Trace::record("home", {{"event", "bought"}, {"name", offered->gameObject().name()},
                                         {"price", offered->price}, {"coins", PlayerModel::coins()}});
        // Straight on to saving there: the save page needs to know which home it is.
        if (PageEngineScript* engine = pageEngine.get()) {
            // Set before changePage(), because SaveHomeUIScript::show() reads home for its title.
            if (SaveHomeUIScript* save = engine->getPage<SaveHomeUIScript>()) save->home = offered;
        }
        changePage<SaveHomeUIScript>();
    } else {
        // The page stays open beneath the refusal, so the player can close the notice and leave by
        // Back.
        if (NoMoneyScript* notice = noMoneyPage.get()) notice->show();
        playPageSound(&SoundEffects::unlockedFailedSound);
    }
}

void BuyHomeUIScript::onBack() { changePage<GameUIScript>(); }

// home is not listed, here or in SaveHomeUIScript: it is handed over by code at run time and does
// not come from the scene.
void BuyHomeUIScript::reflect(platform::ClassBuilder<BuyHomeUIScript>& b) {
    b.inherit<AbstractUIScript>();
    b.field("titleText", &BuyHomeUIScript::titleText);
    b.field("priceText", &BuyHomeUIScript::priceText);
    b.field("coinsText", &BuyHomeUIScript::coinsText);
    b.field("noMoneyPage", &BuyHomeUIScript::noMoneyPage);
    b.operation("onBuy", &BuyHomeUIScript::onBuy);
    b.operation("onBack", &BuyHomeUIScript::onBack);
}

void SaveHomeUIScript::show() {
    ContractPageBase::show();
    if (!bound_) {
        bound_ = true;
        bindPageButtons<SaveHomeUIScript>(
            *this, {{"Save", &SaveHomeUIScript::onSave}, {"Back", &SaveHomeUIScript::onBack, &SoundEffects::buttonClick2}});
    }
    // Read again on every show, since the same page object serves whichever home was handed to it
    // last.
    const HomePositionScript* offered = home.get();
    setPageText(titleText, offered ? offered->gameObject().name() : std::string());
}

void SaveHomeUIScript::onSave() {
    HomePositionScript* offered = home.get();
    // Saving needs an owned home. Otherwise the press is ignored without a sound, and the page
    // stays open.
    if (!offered || !offered->isBought()) return;
    PlayerModel& player = PlayerModel::instance();
    // What is stored is the position and rotation of the home object, not those of the helicopter
    // at this moment.
    player.savePosition(offered->transform().position(), offered->transform().rotation(), offered->gameObject().name());
    // The home's own start point, so the next world load starts on its pad.
    if (auto* start = offered->gameObject().getComponentInChildren<Aerolith::HelicopterLoadPosition>(true))
        player.setLoadPosition({start->island, start->index});
    playPageSound(&SoundEffects::unlockedSound);
    platform::Trace::record("home", {{"event", "saved"}, {"name", offered->gameObject().name()}});
    changePage<GameUIScript>();
}

// Leaves the saved position and the load position as they were.
void SaveHomeUIScript::onBack() { changePage<GameUIScript>(); }

void SaveHomeUIScript::reflect(platform::ClassBuilder<SaveHomeUIScript>& b) {
    b.inherit<AbstractUIScript>();
    b.field("titleText", &SaveHomeUIScript::titleText);
    b.operation("onSave", &SaveHomeUIScript::onSave);
    b.operation("onBack", &SaveHomeUIScript::onBack);
}

}  // namespace Aerolith::UI
