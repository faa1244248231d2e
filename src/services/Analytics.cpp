#include "services/Analytics.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/diagnostics/DateTime.h"
#include "platform/diagnostics/Log.h"
#include "platform/diagnostics/WallClock.h"

namespace services {

namespace {
AnalyticsService* attached = nullptr;
}

void Analytics::use(AnalyticsService* service) { attached = service; }
AnalyticsService* Analytics::current() { return attached; }

LocalAnalytics::LocalAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

LocalAnalytics::~LocalAnalytics() {
    if (out_) std::fclose(out_);
    if (Analytics::current() == this) Analytics::use(nullptr);
}

void LocalAnalytics::sendEvent(std::string_view name) {
    platform::Log::info("analytics event: " + std::string(name));
    if (failed_) return;
    if (!out_) {
        std::error_code ignored;
        if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ignored);
        out_ = std::fopen(file_.c_str(), "ab");
    }
    const nlohmann::ordered_json record{{"time", platform::formatDateTime(platform::WallClock::now())},
                                        {"name", std::string(name)}};
    // A name that is not valid UTF-8 (an object name typed on some device) must not lose the event.
    std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line += '\n';
    if (!out_ || std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fflush(out_) != 0) {
        failed_ = true;
        platform::Log::warning("analytics: cannot write to " + file_.string() +
                               "; events from now on go to the log only");
    }
}

}  // namespace services
