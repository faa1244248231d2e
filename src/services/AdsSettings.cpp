/*
 * Ties the advert settings to the field names that content uses for them.
 */
#include "services/AdsSettings.h"

#include "platform/content/Fields.h"

void AdsSettings::reflect(platform::ClassBuilder<AdsSettings>& b) {
    b.field("providerShortName", &AdsSettings::providerShortName);
    b.field("gameId", &AdsSettings::gameId);
    b.field("localLoadSeconds", &AdsSettings::localLoadSeconds);
}
