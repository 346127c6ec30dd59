#pragma once

namespace Corvex::Constants {

// The maker's addresses, opened from the settings dialog through ec::Browser (which refuses
// anything but web and mail addresses). Until the real pages exist these sit under the reserved
// .example domain, so no click can land on somebody else's site.
class CorvexConstants {
public:
    CorvexConstants() = delete;

    static constexpr const char* CORVEX_WEBSITE_URL = "https://emberclutch.example/";
    static constexpr const char* CORVEX_PRIVACY_POLICY_URL =
        "https://emberclutch.example/privacy-policy";
    static constexpr const char* CORVEX_TERMS_OF_SERVICE_URL =
        "https://emberclutch.example/terms-of-service";
    static constexpr const char* CORVEX_FB_PAGE_URL = "https://social.emberclutch.example/facebook";
    static constexpr const char* CORVEX_IG_PAGE_URL = "https://social.emberclutch.example/instagram";
};

}  // namespace Corvex::Constants
