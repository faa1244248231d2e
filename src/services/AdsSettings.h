#pragma once
// The deployment's adverts settings, from the data asset "AdsSettings": which provider the build
// talks to and how that provider knows this game. Kept out of the code so that a store build
// changes them without a code change, and no id is compiled in.
#include <string>

#include "common/SingletonScriptableObject.h"
#include "platform/content/Resources.h"

namespace platform {
template <class T>
class ClassBuilder;
}

class AdsSettings : public SingletonScriptableObject<AdsSettings>, public platform::Asset {
public:
    // Names the provider in the advert events: "ad_" + providerShortName + "_shown" / "_failed".
    std::string providerShortName;
    // The adverts service's id of this game. Empty makes the service refuse to start (logged),
    // and every advert then fails.
    std::string gameId;
    // How long the local provider takes to load an advert, in seconds of unscaled time.
    float localLoadSeconds = 2.0f;

    static void reflect(platform::ClassBuilder<AdsSettings>& b);
};
