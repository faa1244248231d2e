#pragma once
// A load running in the background. Its file work happens on the loader thread; the engine
// takes the result in on the main thread at the start of a frame, so progress and done change
// only between frames and are safe to poll from components and routines.
#include <memory>
#include <string>

namespace platform {

class Asset;

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    // 0..1; a scene load waiting for allowSceneActivation stays at 0.9.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // Scene loads only: false holds the loaded scene back until set to true.
    bool allowSceneActivation = true;
    // Empty unless the load failed; then it names the file and what is wrong.
    const std::string& error() const { return error_; }

protected:
    friend class SceneManager;
    friend class Resources;
    float progress_ = 0.0f;
    bool done_ = false;
    std::string error_;
};

class ResourceRequest final : public AsyncOperation {
public:
    // Empty until done, and when the load failed.
    const std::shared_ptr<Asset>& asset() const { return asset_; }

private:
    friend class Resources;
    std::shared_ptr<Asset> asset_;
};

}  // namespace platform
