#pragma once

#include <functional>

namespace ec {

// The social-network SDK the game starts: initialise with a completion callback and a visibility
// callback (the SDK covering the game or not), ask whether it is initialised, report activations.
class SocialBackend {
public:
    virtual ~SocialBackend() = default;
    virtual void Init(std::function<void()> onInitComplete, std::function<void(bool shown)> onVisibility) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ActivateApp() = 0;
};

// The desktop backend: nothing remote; initialisation succeeds at once.
class LocalSocial final : public SocialBackend {
public:
    void Init(std::function<void()> onInitComplete, std::function<void(bool shown)> onVisibility) override;
    bool IsInitialized() const override { return initialized_; }
    void ActivateApp() override { ++activations; }
    int activations = 0;

private:
    bool initialized_ = false;
};

class Social {
public:
    static void SetBackend(SocialBackend* backend);  // not owned; null is the local backend
    static SocialBackend& backend();
    static void Init(std::function<void()> onInitComplete, std::function<void(bool shown)> onVisibility = {});
    static bool IsInitialized();
    static void ActivateApp();
};

}  // namespace ec
