/*
 * Records analytics events in the log and as JSON lines in a file, which is opened on demand and
 * kept open until destruction. The first failed open or write sets failed_, and from then on the
 * object sends events to the log only.
 */
#include "services/Analytics.h"

#include <string>

#include "platform/content/ContentValue.h"
#include "platform/diagnostics/DateTime.h"
#include "platform/diagnostics/Log.h"
#include "platform/diagnostics/WallClock.h"

namespace services {

namespace {
AnalyticsService* analyticsService = nullptr;
}

void Analytics::use(AnalyticsService* service) { analyticsService = service; }
AnalyticsService* Analytics::current() { return analyticsService; }

LocalAnalytics::LocalAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

LocalAnalytics::~LocalAnalytics() {
    if (out_) std::fclose(out_);
    if (Analytics::current() == this) Analytics::use(nullptr);
}

void LocalAnalytics::sendEvent(std::string_view name) {
    platform::Log::info("analytics event: " + std::string(name));
    if (failed_) return;
    if (!out_) {
        // The error can be dropped because a folder that is still missing makes fopen fail, which
        // is reported below.
        std::error_code ignored;
        if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ignored);
        out_ = std::fopen(file_.c_str(), "ab");
    }
    // A name that is not valid UTF-8 (an object name typed on some device) must not lose the event.
    std::string line =
        platform::jsonObjectOfTexts({{"time", platform::formatDateTime(platform::WallClock::now())}, {"name", name}});
    line += '\n';
    // Flushing each event hands its line to the system at once, so a crash later in the run does
    // not lose it.
    if (!out_ || std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fflush(out_) != 0) {
        failed_ = true;
        platform::Log::warning("analytics: cannot write to " + file_.string() +
                               "; events from now on go to the log only");
    }
}

}  // namespace services
