#pragma once

namespace Corvex::Constants {

// The maker's addresses, opened from the settings dialog through ec::Browser (which refuses
// anything but web and mail addresses).
class CorvexConstants {
public:
    CorvexConstants() = delete;

    static constexpr const char* CORVEX_WEBSITE_URL = "https://www.corvexgames.com/";
    static constexpr const char* CORVEX_PRIVACY_POLICY_URL =
        "https://www.corvexgames.com/privacy-policy";
    static constexpr const char* CORVEX_TERMS_OF_SERVICE_URL =
        "https://www.corvexgames.com/terms-of-service";
    static constexpr const char* CORVEX_FB_PAGE_URL = "https://www.facebook.com/corvexgames";
    static constexpr const char* CORVEX_IG_PAGE_URL = "https://www.instagram.com/corvexgames/";
};

}  // namespace Corvex::Constants
