#include "services/LocalServices.h"

#include "services/NativeController.h"

namespace services {

LocalServices::LocalServices(const std::filesystem::path& dataDirectory)
    : analytics_(dataDirectory / analyticsFileName) {
    Analytics::use(&analytics_);
    Adverts::use(&adverts_);
}

LocalServices::~LocalServices() {
    // The wrapper lets go of the provider while both still exist.
    NativeController::resetForNewRun();
    if (Adverts::current() == &adverts_) Adverts::use(nullptr);
    if (Analytics::current() == &analytics_) Analytics::use(nullptr);
}

}  // namespace services
