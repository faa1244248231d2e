#pragma once
// Where analytics events go. The game sends every event through NativeController::trackEvent;
// behind it sits one AnalyticsService, which a store build fills with the store's SDK. The local
// one writes each event to the log and, one JSON object a line, to a file in the user's data
// directory, so that a tester can read what a run reported.
//
// Sends are fire-and-forget: a service never reports a failure back to the game.
// Main thread only.
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace services {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void sendEvent(std::string_view name) = 0;
};

// The service events are sent to; nullptr detaches (events then reach only the trace).
class Analytics {
public:
    static void use(AnalyticsService* service);
    static AnalyticsService* current();
};

class LocalAnalytics final : public AnalyticsService {
public:
    // The file is opened for appending at the first event, so a run that reports nothing leaves
    // no file behind.
    explicit LocalAnalytics(std::filesystem::path file);
    ~LocalAnalytics() override;
    LocalAnalytics(const LocalAnalytics&) = delete;
    LocalAnalytics& operator=(const LocalAnalytics&) = delete;

    // Log line, then {"time":"<local wall-clock time>","name":"<name>"} on a line of the file.
    // A file that cannot be written is reported once in the log; the events go on to the log.
    void sendEvent(std::string_view name) override;
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::FILE* out_ = nullptr;
    bool failed_ = false;
};

}  // namespace services
