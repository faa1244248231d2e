#pragma once
// The pages of contracts: the offer at a contract point (one checkpoint run and one transport,
// each with its reward, time and fee, and the player's balances), the not-enough-money notice,
// and the finished and failed pages. Showing any of them stops the game clock and the game
// sounds, so a running contract's countdown stands still under them; each leaves by changing
// back to the in-flight display, which lets the clock run again.
//
// The homes' pages (buying a home, saving the flight at an owned one) work the same way.
//
// Buttons below a page are bound by object name the first time it shows:
//   contracts page  "TakeCheckpoints", "TakeTransport", "Back"; its notice "Close"
//   finished page   "Continue", "Back"
//   failed page     "Back"
//   home pages      "Buy" / "Save", "Back"
//
// A point that has no contract of a type shows that offer as unavailable, with its button off.
//
// Main thread only.
#include <memory>

#include "contracts/WorldPoints.h"
#include "platform/core/Object.h"
#include "ui/AbstractUIScript.h"

namespace platform {
template <class T>
class ClassBuilder;
class Text;
class UIImage;
class Sprite;
class Button;
class GameObject;
}  // namespace platform

namespace Aerolith::UI {

class NoMoneyScript : public platform::Component {
public:
    void show();
    void onClose();

    static void reflect(platform::ClassBuilder<NoMoneyScript>& b);

private:
    bool bound_ = false;
};

// What every contract page does when shown: music on, clock and game sounds stopped.
class ContractPageBase : public AbstractUIScript {
public:
    void show() override;
};

class ContractsPageScript : public ContractPageBase {
public:
    platform::Ref<NoMoneyScript> noMoneyPage;
    platform::Ref<platform::Text> coinsText, starsText;
    platform::Ref<platform::Text> checkpointRewardInStarsText, checkpointRewardInMoneyText, checkpointDurationText,
        checkpointPriceText;
    platform::Ref<platform::Text> transportationRewardInStarsText, transportationRewardInMoneyText,
        transportationDurationText, transportationPriceText;
    platform::Ref<platform::Button> checkpointsButton, transportButton;

    void show() override;
    void setData();
    void onGetCheckpoints();
    void onGetTransportation();
    void onBack();

    static void reflect(platform::ClassBuilder<ContractsPageScript>& b);

private:
    bool bound_ = false;
};

// The finished and failed pages share their fields.
class ContractResultPage : public ContractPageBase {
public:
    platform::Ref<platform::Text> coinsText, starsText, contractTypeText, rewardInCoinsText, rewardInStarsText,
        spentTimeText;
    platform::Ref<platform::UIImage> contractTypeImage;
    std::shared_ptr<platform::Sprite> checkpointsTypeSprite, transportTypeSprite;

    static void reflect(platform::ClassBuilder<ContractResultPage>& b);

protected:
    void showType(ContractType type);
    void showBalances();
    bool bound_ = false;
};

class ContractFinishedPageScript : public ContractResultPage {
public:
    void show() override;
    void showData();
    void onContinue();
    void onBack();

    static void reflect(platform::ClassBuilder<ContractFinishedPageScript>& b);
};

class ContractFailedPageScript : public ContractResultPage {
public:
    void show() override;
    void showData();
    void onBack();

    static void reflect(platform::ClassBuilder<ContractFailedPageScript>& b);
};

// Pages that carry nothing of their own.
class TakeJobUIScript : public AbstractUIScript {};
class ShowEarningsUIScript : public AbstractUIScript {};

// A home's pad in Free mode: buy it for its price in coins.
class BuyHomeUIScript : public ContractPageBase {
public:
    platform::Ref<platform::Text> titleText, priceText, coinsText;
    platform::Ref<NoMoneyScript> noMoneyPage;
    platform::Ref<HomePositionScript> home;

    void show() override;
    void onBuy();
    void onBack();

    static void reflect(platform::ClassBuilder<BuyHomeUIScript>& b);

private:
    bool bound_ = false;
};

// An owned home's pad: save the flight here, so the next world load can start at it.
class SaveHomeUIScript : public ContractPageBase {
public:
    platform::Ref<platform::Text> titleText;
    platform::Ref<HomePositionScript> home;

    void show() override;
    void onSave();
    void onBack();

    static void reflect(platform::ClassBuilder<SaveHomeUIScript>& b);

private:
    bool bound_ = false;
};

}  // namespace Aerolith::UI
