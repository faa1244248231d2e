#pragma once
// The adverts service, shaped like the store SDKs that show full-screen adverts: initialise it
// with the game's id, ask it to load a placement, ask whether the placement is ready, show it.
// It answers through listener callbacks. A store build fills AdvertsService with its SDK; the
// local provider below stands in for it everywhere else, with a short simulated load.
//
// Main thread only: callbacks arrive on the game loop's thread, from the calls below or from
// update(), which the adverts wrapper calls once a frame.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace services {

enum class AdvertsError { NotInitialized, InitializeFailed, InvalidArgument, NotReady, ShowError };
enum class ShowResult { Failed, Skipped, Finished };
std::string_view errorName(AdvertsError error);

// Callbacks have empty defaults: a listener overrides what it cares about.
class AdvertsListener {
public:
    virtual ~AdvertsListener() = default;
    virtual void onInitializationComplete() {}
    virtual void onInitializationFailed(AdvertsError, std::string_view /*message*/) {}
    virtual void onAdsReady(std::string_view /*placement*/) {}
    virtual void onAdsDidError(std::string_view /*message*/) {}
    virtual void onAdsDidStart(std::string_view /*placement*/) {}
    virtual void onAdsDidFinish(std::string_view /*placement*/, ShowResult) {}
};

class AdvertsService {
public:
    virtual ~AdvertsService() = default;
    virtual void addListener(AdvertsListener& listener) = 0;
    virtual void removeListener(AdvertsListener& listener) = 0;
    virtual void initialize(std::string_view gameId, bool testMode) = 0;
    virtual void load(std::string_view placement) = 0;
    virtual bool isReady(std::string_view placement) const = 0;
    virtual void show(std::string_view placement) = 0;
    // Delivers callbacks that became due since the last call.
    virtual void update() {}
};

// The service the adverts wrapper talks to; nullptr detaches (every advert then fails).
class Adverts {
public:
    static void use(AdvertsService* service);
    static AdvertsService* current();
};

// Loads a placement in localLoadSeconds (AdsSettings) of unscaled time: an SDK loads in the background whatever
// the game does, and the pages that ask for an advert have the game paused. Showing is a log
// line and an "advert" trace record, with no picture; like the SDKs, a shown placement starts
// loading its next advert at once, so that every break between flights can have one.
class LocalAdverts final : public AdvertsService {
public:
    LocalAdverts() = default;
    ~LocalAdverts() override;

    void addListener(AdvertsListener& listener) override;
    void removeListener(AdvertsListener& listener) override;
    // An empty game id fails the initialisation, as a store SDK refuses one. Takes the load time
    // from AdsSettings.
    void initialize(std::string_view gameId, bool testMode) override;
    // Loads requested before the initialisation wait for it, as with the SDKs.
    void load(std::string_view placement) override;
    bool isReady(std::string_view placement) const override;
    void show(std::string_view placement) override;
    void update() override;

    bool initialized() const { return initialized_; }

private:
    struct Placement {
        double readyAt = -1.0;  // unscaled time; -1 while waiting for the initialisation
        bool announced = false; // onAdsReady sent for the current advert
    };
    void startLoad(Placement& placement);
    template <class Call>
    void notify(Call call);

    float loadSeconds_ = 0.0f;
    bool initialized_ = false;
    std::string gameId_;
    std::map<std::string, Placement, std::less<>> placements_;
    std::vector<AdvertsListener*> listeners_;
};

}  // namespace services
