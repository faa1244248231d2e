#pragma once
// Base of the data-asset singletons (PlayerModel, GameSettings, GameplayData, UIInputData): one
// shared instance per class, loaded on first use from the resource path equal to the simple
// class name and kept for the rest of the process.
//
//   class GameSettings : public SingletonScriptableObject<GameSettings>, public platform::Asset { ... };
//
// T must be default-constructible and registered with platform::TypeRegistry before the first
// instance() call, or its file cannot be read. A missing or broken file does not stop the game:
// Resources logs what is wrong, we log that the built-in values are used, and instance() hands
// out a default-constructed T, whose field initialisers are the values the game was designed with.
//
// Main thread only. The first instance() call needs a running platform::Engine (for Resources).
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/content/Resources.h"
#include "platform/core/Reflection.h"
#include "platform/diagnostics/Log.h"

template <class T>
class SingletonScriptableObject {
public:
    virtual ~SingletonScriptableObject() = default;

    static T& instance() {
        if (!privateInstance) {
            const std::string name = platform::simpleClassName(typeid(T));
            std::shared_ptr<T> loaded = platform::Resources::load<T>(name);
            if (!loaded) {
                platform::Log::warning(name + ": no usable data asset \"" + name +
                                       "\"; the built-in values are used");
                loaded = std::make_shared<T>();
            }
            // Set before the hook runs, so that the hook may already use instance().
            privateInstance = std::move(loaded);
            static_cast<SingletonScriptableObject&>(*privateInstance).onLoaded();
        }
        return *privateInstance;
    }

    virtual void resetData() {}

    // Tests build a fresh engine and store for each case; the next instance() loads again.
    static void resetInstanceForTests() { privateInstance.reset(); }

protected:
    SingletonScriptableObject() = default;

    // Once per process, when instance() has first obtained the object (from its file or the
    // built-in values).
    virtual void onLoaded() {}

private:
    static inline std::shared_ptr<T> privateInstance;
};
