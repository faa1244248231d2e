#pragma once
// The services of a build without a store SDK, for one run of the game: analytics into a
// JSON-lines file beside the preferences file, and the local adverts provider. Attached while
// this object lives; its end also ends the run's controller state (NativeController), so that a
// second run in the same process starts its services afresh.
#include <filesystem>

#include "services/Adverts.h"
#include "services/Analytics.h"

namespace services {

class LocalServices {
public:
    static constexpr const char* analyticsFileName = "analytics.jsonl";

    // `dataDirectory`: the folder of the preferences file.
    explicit LocalServices(const std::filesystem::path& dataDirectory);
    ~LocalServices();
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    LocalAnalytics& analytics() { return analytics_; }
    LocalAdverts& adverts() { return adverts_; }

private:
    LocalAnalytics analytics_;
    LocalAdverts adverts_;
};

}  // namespace services
