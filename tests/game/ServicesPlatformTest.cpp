// Platform classes, screen shapes, the maker's links and the shape-keyed saved flag.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "PersistenceFixtures.h"
#include "engine/core/Screen.h"
#include "engine/platform/Application.h"
#include "engine/platform/Browser.h"
#include "game/persistence/Storage.h"
#include "game/services/CorvexConstants.h"
#include "game/services/PlatformUtils.h"
#include "support/PrintCases.h"

namespace {

using ec::RuntimePlatform;

// The five flags are the answers expected from PlatformUtils while running as `platform`. The
// cases fill them by position in the order declared here, so reordering the fields would silently
// change what each case expects.
struct PlatformCase {
    RuntimePlatform platform;
    bool android, apple, windows, mac, desktop;
};
// GoogleTest finds this overload through the case's namespace and uses it for parameter values, so
// a failing case is shown by its platform instead of as raw bytes.
void PrintTo(const PlatformCase& c, std::ostream* os) {
    ec::PrintTo(c.platform, os);
}

class PlatformUtilsTest : public ::testing::TestWithParam<PlatformCase> {
protected:
    // The platform is set through a static call and outlives the test object, so each case resets
    // it; otherwise later tests in the same process would run as the last platform set.
    void TearDown() override { ec::Application::Reset(); }
};

TEST_P(PlatformUtilsTest, AnswersForThePlatformItRunsAs) {
    const PlatformCase& c = GetParam();
    ec::Application::SetPlatform(c.platform);
    EXPECT_EQ(PlatformUtils::isAndroid(), c.android);
    EXPECT_EQ(PlatformUtils::isApple(), c.apple);
    EXPECT_EQ(PlatformUtils::isWindows(), c.windows);
    EXPECT_EQ(PlatformUtils::isMac(), c.mac);
    EXPECT_EQ(PlatformUtils::isDesktopPlatform(), c.desktop);
    EXPECT_FALSE(PlatformUtils::IsEditorPlatform()) << "there is no editor build";
}

// A Mac is not "Apple" (that means the phones and tablets); Linux is a desktop although it is
// neither Windows nor a Mac; so is the web player in a browser without a touch screen (with one it
// is a phone, though neither Android nor Apple).
INSTANTIATE_TEST_SUITE_P(
    EveryPlatform, PlatformUtilsTest,
    ::testing::Values(PlatformCase{RuntimePlatform::LinuxPlayer, false, false, false, false, true},
                      PlatformCase{RuntimePlatform::WindowsPlayer, false, false, true, false, true},
                      PlatformCase{RuntimePlatform::OSXPlayer, false, false, false, true, true},
                      PlatformCase{RuntimePlatform::Android, true, false, false, false, false},
                      PlatformCase{RuntimePlatform::IPhonePlayer, false, true, false, false, false},
                      PlatformCase{RuntimePlatform::WebGLPlayer, false, false, false, false,
                                   true}));

// A screen size in pixels and the shape it must be classified as. The stream operator lets
// GoogleTest print a case as, for example, "1080 x 1920".
struct ShapeCase {
    int width, height;
    AspectRatio expected;
    friend std::ostream& operator<<(std::ostream& os, const ShapeCase& c) {
        return os << c.width << " x " << c.height;
    }
};

class AspectRatioTest : public ::testing::TestWithParam<ShapeCase> {
protected:
    void TearDown() override { ec::Screen::SetSize(width_, height_); }
    // These initialisers run when the fixture is constructed, before the test body resizes the
    // screen, so they hold the size that TearDown has to put back.
    int width_ = ec::Screen::width(), height_ = ec::Screen::height();
};

TEST_P(AspectRatioTest, ClassifiesTheScreen) {
    const ShapeCase& c = GetParam();
    ec::Screen::SetSize(c.width, c.height);
    EXPECT_EQ(PlatformUtils::GetAspectRatio(), c.expected);
}

// The ratio compared is height over width: 1920 / 1080 is about 1.78 for 9:16, and 2340 / 1080
// about 2.17 for 19.5:9. RATIO_2_2 is expected for a square and also for sizes that match no
// shape.
INSTANTIATE_TEST_SUITE_P(
    Screens, AspectRatioTest,
    ::testing::Values(ShapeCase{1080, 1920, AspectRatio::RATIO_9_16},
                      ShapeCase{600, 1000, AspectRatio::RATIO_3_5},
                      ShapeCase{1536, 2048, AspectRatio::RATIO_3_4},
                      ShapeCase{640, 960, AspectRatio::RATIO_2_3},
                      ShapeCase{1000, 1600, AspectRatio::RATIO_5_8},
                      ShapeCase{1080, 2340, AspectRatio::RATIO_19x5_9},
                      ShapeCase{1668, 2388, AspectRatio::RATIO_IPADPRO11},
                      ShapeCase{1080, 2400, AspectRatio::RATIO_20_9},
                      ShapeCase{1000, 1000, AspectRatio::RATIO_2_2},
                      // 1.69 lies a hair more than 0.03 from 1.66 in single precision.
                      ShapeCase{1000, 1690, AspectRatio::RATIO_2_2},
                      // Landscape: the ratio is below every shape.
                      ShapeCase{1920, 1080, AspectRatio::RATIO_2_2}));

TEST(CorvexConstantsTest, EveryLinkIsASecureWebAddressTheBrowserOpens) {
    using Corvex::Constants::CorvexConstants;
    ec::RecordingBrowser browser;
    // The browser is a local handed over by address, so the backend is cleared again before the
    // test returns.
    ec::Browser::SetBackend(&browser);
    for (const char* url :
         {CorvexConstants::CORVEX_WEBSITE_URL, CorvexConstants::CORVEX_PRIVACY_POLICY_URL,
          CorvexConstants::CORVEX_TERMS_OF_SERVICE_URL, CorvexConstants::CORVEX_FB_PAGE_URL,
          CorvexConstants::CORVEX_IG_PAGE_URL}) {
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(std::string(url).rfind("https://", 0), 0u) << url;
        EXPECT_TRUE(ec::Browser::OpenURL(url)) << url;
    }
    ec::Browser::SetBackend(nullptr);
    EXPECT_EQ(browser.urls.size(), 5u);
}

using ShapeKeyedFlag = persisttest::FreshSave;

// Each shape has its own entry, named after the shape.
TEST_F(ShapeKeyedFlag, DefaultsToTrueAndStoresEachShapeUnderItsName) {
    auto& flag = Storage::TestDynamicProperty();
    EXPECT_TRUE(flag.Get(AspectRatio::RATIO_20_9));
    EXPECT_TRUE(store.Entries().empty()) << "reading writes nothing";

    flag.Set(AspectRatio::RATIO_20_9, false);
    EXPECT_FALSE(flag.Get(AspectRatio::RATIO_20_9));
    EXPECT_TRUE(flag.Get(AspectRatio::RATIO_9_16));
    // The key is the property's name followed directly by the shape's name. The fallback of -1
    // tells a missing entry apart from a stored false, which reads as 0.
    EXPECT_EQ(store.GetInt("test_dynamic_propertyRATIO_20_9", -1), 0);
    // Still one entry: reading RATIO_9_16 just above returned its default without storing it.
    EXPECT_EQ(store.Entries().size(), 1u);
}

}  // namespace
