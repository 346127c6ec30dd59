/*
 * Checks how virtual cameras steer the object that films, by way of the camera brain. A test
 * places cameras and targets in a fresh engine, runs frames and reads the position and lens that
 * reach the output. In a frame the brain settles which camera is live, the camera works out its
 * position and then its aim, extensions may correct the result after each stage, and the brain
 * blends it with what was shown before. Changes to fields take effect in a frame, so a test has to
 * run one between a change and the check of its result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/app/Engine.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraBrainTarget.h"
#include "engine/camera/CameraExtension.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace {

using ec::CameraStage;
using ec::VirtualCamera;

// A power of two, so frame times add up without rounding: 16 frames are exactly 0.25 s. That lets
// blends end on the expected frame.
constexpr float kDt = 1.f / 64;

// An engine with its brain and one output object. The engine is declared first because members are
// built in that order and the brain is looked up right after it. The lookup names no engine, so
// the tests keep just one Rig alive at a time, by scoping those in loops.
struct Rig {
    ec::Engine engine;
    ec::CameraBrain& brain = *ec::CameraBrain::Current();
    ec::GameObject* main = nullptr;

    Rig() {
        main = engine.world().CreateGameObject("Main Camera");
        // This component makes the object the brain's output, the one whose transform shot()
        // reads.
        main->AddComponent<ec::CameraBrainTarget>();
        // One second and linear, so the progress of a blend is simply the time since it began;
        // tests that need another blend set their own.
        brain.defaultBlend = {1.f, ec::Ease::Linear};
    }
    // Makes an enabled camera that can go live in the next frame. The world owns the object, so
    // the pointer must not be used once the object is destroyed.
    VirtualCamera* Camera(int priority, glm::vec3 at = glm::vec3(0.f)) {
        ec::GameObject* go = engine.world().CreateGameObject("vcam");
        go->transform().SetPosition(at);
        auto* cam = go->AddComponent<VirtualCamera>();
        cam->priority = priority;
        return cam;
    }
    ec::GameObject* Object(glm::vec3 at) {
        ec::GameObject* go = engine.world().CreateGameObject("target");
        go->transform().SetPosition(at);
        return go;
    }
    void Run(float seconds) {
        // Rounded to the nearest frame: 0.25 s gives 16 frames and 0.1 s gives 6.
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) engine.Frame(kDt);
    }
    glm::vec3 shot() const { return main->transform().position(); }
};

TEST(CameraBrainTest, FilmsThroughTheHighestPriorityTiesGoingToTheLatestEnabled) {
    struct Case {
        const char* name;
        std::vector<int> priorities;
        // Applied after the first frame; null means the cameras are judged as they were created.
        std::function<void(std::vector<VirtualCamera*>&, ec::Engine&)> change;
        int live;
    };
    const Case cases[] = {
        {"highest priority", {10, 20, 5}, nullptr, 1},
        {"tie: enabled last", {5, 5}, nullptr, 1},
        {"tie: enabled again",
         {5, 5},
         [](auto& c, auto&) {
             // Off and on again makes this camera the latest enabled, so it wins the tie although
             // it was created first.
             c[0]->SetEnabled(false);
             c[0]->SetEnabled(true);
         },
         0},
        {"priority raised at run time", {3, -1, 2}, [](auto& c, auto&) { c[1]->priority = 4; }, 1},
        {"disabled camera", {3, 9}, [](auto& c, auto&) { c[1]->SetEnabled(false); }, 0},
        {"inactive object", {3, 9}, [](auto& c, auto&) { c[1]->gameObject().SetActive(false); }, 0},
        {"destroyed camera",
         {3, 9},
         [](auto& c, ec::Engine& e) {
             ec::Destroy(&c[1]->gameObject());
             // Lets the world carry out the destruction. From here on cams[1] must not be touched,
             // and the case expects camera 0.
             e.Frame(kDt);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        std::vector<VirtualCamera*> cams;
        for (int p : c.priorities) cams.push_back(rig.Camera(p));
        // Settles a live camera before the change, so the change has to win against a camera that
        // is already filming.
        rig.engine.Frame(kDt);
        if (c.change) c.change(cams, rig.engine);
        rig.engine.Frame(kDt);
        // A changed case is still blending at this point, since the blend takes a second. The live
        // camera is the one blended to, from the blend's first frame on.
        EXPECT_EQ(rig.brain.liveCamera(), cams[static_cast<size_t>(c.live)]);
        EXPECT_TRUE(cams[static_cast<size_t>(c.live)]->IsLive());
    }
}

TEST(CameraBrainTest, TheBodyKeepsTheFollowOffsetFromItsTarget) {
    struct Case {
        const char* name;
        bool follows;
        ec::FollowSpace space;
        float targetYaw;
        glm::vec3 expected;
    };
    // The target stands at (1, 0, 5) and the offset is (0, 20, -18). In world space the sum is (1,
    // 20, -13), whatever the target's yaw. Turned by 90 degrees the offset becomes (-18, 20, 0),
    // which gives (-17, 20, 5). Without a target the camera's own starting place (3, 4, 5)
    // remains.
    const Case cases[] = {
        {"world offset", true, ec::FollowSpace::World, 90.f, {1.f, 20.f, -13.f}},
        {"offset turned with the target",
         true,
         ec::FollowSpace::TargetYaw,
         90.f,
         {-17.f, 20.f, 5.f}},
        {"no follow target: stays put", false, ec::FollowSpace::World, 0.f, {3.f, 4.f, 5.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        ec::GameObject* dragon = rig.Object({1.f, 0.f, 5.f});
        dragon->transform().SetEulerAngles({0.f, c.targetYaw, 0.f});
        VirtualCamera* cam = rig.Camera(3, {3.f, 4.f, 5.f});
        if (c.follows) cam->follow = &dragon->transform();
        cam->followOffset = {0.f, 20.f, -18.f};
        cam->followSpace = c.space;
        rig.engine.Frame(kDt);
        // A small tolerance, because turning the offset rounds.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(rig.shot()[i], c.expected[i], 1e-4f);
        // The result is also written to the virtual camera's own transform, not just to the
        // output.
        EXPECT_EQ(cam->transform().position(), cam->state().position);
    }

    // Changing the offset at run time moves the camera in the next frame.
    Rig rig;
    // Starts over with a new rig and a target at the origin, so the expected position is the
    // offset itself.
    ec::GameObject* dragon = rig.Object({0.f, 0.f, 0.f});
    VirtualCamera* cam = rig.Camera(3);
    cam->follow = &dragon->transform();
    rig.engine.Frame(kDt);
    cam->followOffset = {0.f, 27.f, -22.f};
    rig.engine.Frame(kDt);
    EXPECT_EQ(rig.shot(), glm::vec3(0.f, 27.f, -22.f));
    // A destroyed target leaves the camera where it was.
    ec::Destroy(dragon);
    rig.Run(0.25f);
    // The reference clears itself when its target is destroyed, so the camera does not follow a
    // dead object and keeps its last position.
    EXPECT_EQ(cam->follow, nullptr);
    EXPECT_EQ(rig.shot(), glm::vec3(0.f, 27.f, -22.f));
}

TEST(CameraBrainTest, DampingClosesNearlyAllOfAGapInTheDampingTime) {
    Rig rig;
    ec::GameObject* runner = rig.Object({0.f, 0.f, 0.f});
    VirtualCamera* cam = rig.Camera(3);
    cam->follow = &runner->transform();
    cam->followOffset = glm::vec3(0.f);
    cam->followDamping = 1.f;
    rig.engine.Frame(kDt);
    EXPECT_EQ(rig.shot(), glm::vec3(0.f));  // a new live camera starts on its target
    runner->transform().SetPosition({10.f, 0.f, 0.f});
    // Damping leaves 1 % of the gap after the full damping time, so half of it leaves the square
    // root of that, 10 %. Of the gap of 10, x has then covered about 9, inside the bounds below.
    rig.Run(0.5f);
    EXPECT_GT(rig.shot().x, 8.f);
    EXPECT_LT(rig.shot().x, 9.5f);
    rig.Run(0.5f);
    // After the whole second 1 % of 10 is left, which puts x at 9.9.
    EXPECT_NEAR(rig.shot().x, 9.9f, 0.01f);
}

TEST(CameraBrainTest, TheAimLooksAtItsTarget) {
    Rig rig;
    ec::GameObject* egg = rig.Object({0.f, 0.f, 10.f});
    VirtualCamera* cam = rig.Camera(3, {0.f, 10.f, 0.f});
    cam->lookAt = &egg->transform();
    rig.engine.Frame(kDt);
    const glm::vec3 forward = rig.main->transform().forward();
    // From the camera at (0, 10, 0) to the egg at (0, 0, 10). The dot product of two unit vectors
    // is the cosine of the angle between them, so 0.99999 allows about a quarter of a degree.
    const glm::vec3 wanted = glm::normalize(glm::vec3(0.f, -10.f, 10.f));
    EXPECT_GT(glm::dot(forward, wanted), 0.99999f);
}

// The camera that renders draws through the lens the brain films with: its own until a virtual
// camera is live, then each frame's blended lens, which moves from one camera's to the next
// without a jump.
TEST(CameraBrainTest, TheRenderingCameraDrawsThroughTheBlendedLens) {
    Rig rig;
    // The lens is written to this component on the output object, so the values set here must
    // survive while no virtual camera exists.
    auto* camera = rig.main->AddComponent<ec::Camera>();
    camera->fieldOfView = 55.f;
    camera->nearClipPlane = 0.2f;
    rig.engine.Frame(kDt);
    EXPECT_EQ(camera->fieldOfView, 55.f) << "no virtual camera yet";
    EXPECT_EQ(camera->nearClipPlane, 0.2f);

    VirtualCamera* runner = rig.Camera(2);
    runner->lens = {.fieldOfView = 40.f, .nearClipPlane = 0.5f, .farClipPlane = 400.f};
    // The first live camera is cut to, so its whole lens arrives in one frame.
    rig.engine.Frame(kDt);
    EXPECT_EQ(camera->fieldOfView, 40.f);
    EXPECT_EQ(camera->nearClipPlane, 0.5f);
    EXPECT_EQ(camera->farClipPlane, 400.f);
    EXPECT_FALSE(camera->orthographic);

    // Set before the new camera goes live, so that the change to it uses this blend.
    rig.brain.defaultBlend = {2.f, ec::Ease::InOutSine};
    VirtualCamera* merge = rig.Camera(3);
    merge->lens = {.fieldOfView = 70.f, .nearClipPlane = 0.5f, .farClipPlane = 600.f};
    float previous = camera->fieldOfView, largestStep = 0.f;
    bool sawMiddle = false;
    // The blend takes 2 s, or 128 frames; the other 72 show that the lens stays put once it has
    // arrived.
    for (int i = 0; i < 200; ++i) {
        rig.engine.Frame(kDt);
        EXPECT_EQ(camera->fieldOfView, rig.brain.lens().fieldOfView) << "frame " << i;
        EXPECT_EQ(camera->farClipPlane, rig.brain.lens().farClipPlane) << "frame " << i;
        // The ease never turns back, so on the way from 40 to 70 the field of view may not shrink
        // in any frame.
        EXPECT_GE(camera->fieldOfView, previous) << "frame " << i;
        largestStep = std::max(largestStep, camera->fieldOfView - previous);
        // Some frame has to show a value between 50 and 60, which a cut from 40 to 70 would skip.
        sawMiddle = sawMiddle || (camera->fieldOfView > 50.f && camera->fieldOfView < 60.f);
        previous = camera->fieldOfView;
    }
    EXPECT_TRUE(sawMiddle);
    // 30 degrees over 128 frames of an in-out sine: at most pi/2 times the average step.
    EXPECT_LT(largestStep, 30.f / 128.f * 1.6f);
    EXPECT_EQ(camera->fieldOfView, 70.f);
    EXPECT_EQ(camera->farClipPlane, 600.f);

    // With no camera on the brain's output, the main camera is the one that renders.
    rig.brain.SetOutput(nullptr);
    ec::GameObject* other = rig.engine.world().CreateGameObject("Other Camera");
    // The tag is how the brain finds this camera now that it has no output. The rig's own object
    // was not given the tag, so it is not a candidate.
    other->SetTag("MainCamera");
    auto* otherCamera = other->AddComponent<ec::Camera>();
    rig.engine.Frame(kDt);
    EXPECT_EQ(otherCamera->fieldOfView, 70.f);
}

TEST(CameraBrainTest, BlendsToANewLiveCameraOverTheBlendTimeWithItsEase) {
    Rig rig;
    VirtualCamera* a = rig.Camera(10, {0.f, 0.f, 0.f});
    a->lens.fieldOfView = 40.f;
    rig.engine.Frame(kDt);
    EXPECT_EQ(rig.shot(), glm::vec3(0.f));  // the first camera is cut to

    VirtualCamera* b = rig.Camera(20, {10.f, 0.f, 0.f});
    b->lens.fieldOfView = 60.f;
    // A quarter of the linear blend: x is 2.5 of 10, and the field of view is 40 + 0.25 * 20 = 45.
    // The first of these frames already counts towards the blend.
    rig.Run(0.25f);
    EXPECT_TRUE(rig.brain.IsBlending());
    // During a blend both cameras count as live; the old one stops when the blend is over.
    EXPECT_TRUE(a->IsLive());
    EXPECT_FLOAT_EQ(rig.shot().x, 2.5f);
    EXPECT_FLOAT_EQ(rig.brain.lens().fieldOfView, 45.f);
    rig.Run(0.75f);
    EXPECT_FALSE(rig.brain.IsBlending());
    EXPECT_FALSE(a->IsLive());
    EXPECT_EQ(rig.shot(), glm::vec3(10.f, 0.f, 0.f));

    // A change in the middle of a blend blends on from the picture as it is.
    rig.brain.defaultBlend = {1.f, ec::Ease::InOutSine};
    // Back to the first camera, from x = 10 to 0. An in-out sine is exactly half way at half time,
    // so x is 5 after 0.5 s.
    a->priority = 30;
    rig.Run(0.5f);
    b->priority = 40;
    // Read before the next frame, so it is the picture the new blend has to start from, and not
    // the position of either camera.
    const float from = rig.shot().x;
    EXPECT_NEAR(from, 5.f, 1e-4f);
    rig.Run(0.25f);
    // A quarter through an in-out sine blend: (1 - cos(pi / 4)) / 2 of the way.
    const float eased = static_cast<float>((1.0 - std::cos(std::numbers::pi / 4.0)) / 2.0);
    // The eased share is about 0.146, so x is near 5 + 5 * 0.146 = 5.73.
    EXPECT_NEAR(rig.shot().x, from + (10.f - from) * eased, 1e-4f);

    // A zero blend time cuts.
    rig.brain.defaultBlend.duration = 0.f;
    // The blend to the other camera is still under way here, and the cut drops the rest of it.
    a->priority = 50;
    rig.engine.Frame(kDt);
    EXPECT_EQ(rig.shot(), glm::vec3(0.f));
}

// The same as a game extension: records what it is given and clamps the raw x after the body.
class ClampX : public ec::CameraExtension {
public:
    // The largest distance from the middle, on either side.
    float limit = 4.f;
    struct Call {
        VirtualCamera* camera;
        CameraStage stage;
        float dt;
    };
    // One entry for each call in the order of the stages, from which the test reads both order and
    // number.
    std::vector<Call> calls;

    void PostPipelineStage(VirtualCamera& camera, CameraStage stage, ec::CameraState& state,
                           float deltaTime) override {
        // Recorded for every stage and before any change, so the list is complete even where
        // nothing is clamped.
        calls.push_back({&camera, stage, deltaTime});
        // The state is passed by reference, so the clamp made here is what the later stages work
        // on. Clamped only at the end, the position would be right but the aim would have been
        // taken from the raw one.
        if (stage == CameraStage::Body)
            state.position.x = std::clamp(state.position.x, -limit, limit);
    }
};

TEST(CameraExtensionTest, ChangesTheRawPositionAfterTheBody) {
    struct Case {
        float rawX;
        float x;
    };
    // Too far right, too far left and inside the limit: 6 becomes 4, -7 becomes -4 and 3 stays as
    // it is.
    for (const Case c : {Case{6.f, 4.f}, Case{-7.f, -4.f}, Case{3.f, 3.f}}) {
        SCOPED_TRACE(c.rawX);
        Rig rig;
        ec::GameObject* runner = rig.Object({c.rawX, 0.f, 0.f});
        // Stands straight ahead of the corrected position. For a raw x of 6, an aim taken before
        // the clamp would turn sideways towards x = 4.
        ec::GameObject* ahead = rig.Object({c.x, 0.f, 100.f});
        VirtualCamera* cam = rig.Camera(3);
        cam->follow = &runner->transform();
        cam->lookAt = &ahead->transform();
        cam->followOffset = {0.f, 5.f, -8.f};
        auto* clamp = cam->gameObject().AddComponent<ClampX>();
        rig.engine.Frame(kDt);
        EXPECT_EQ(rig.shot(), glm::vec3(c.x, 5.f, -8.f));
        // The aim ran on the corrected position: it looks straight down the track.
        EXPECT_NEAR(rig.main->transform().forward().x, 0.f, 1e-5f);
        // Exactly one call per stage in a frame. Fatal on failure, as the entries are read by
        // index next.
        ASSERT_EQ(clamp->calls.size(), 3u);
        EXPECT_EQ(clamp->calls[0].stage, CameraStage::Body);
        EXPECT_EQ(clamp->calls[1].stage, CameraStage::Aim);
        EXPECT_EQ(clamp->calls[2].stage, CameraStage::Finalize);
        EXPECT_EQ(clamp->calls[0].camera, cam);
        EXPECT_EQ(clamp->calls[0].dt, kDt);
    }

    Rig rig;
    VirtualCamera* cam = rig.Camera(3, {9.f, 0.f, 0.f});
    auto* clamp = cam->gameObject().AddComponent<ClampX>();
    // A disabled extension is not called at all, so x = 9 passes the limit of 4 unchanged.
    clamp->SetEnabled(false);
    rig.engine.Frame(kDt);
    EXPECT_TRUE(clamp->calls.empty());
    EXPECT_EQ(rig.shot().x, 9.f);
}

TEST(CameraBrainTest, TheLensAndAspectAreReadableAndTheOutputCanBeAnyObject) {
    Rig rig;
    VirtualCamera* cam = rig.Camera(3, {1.f, 2.f, 3.f});
    cam->lens.orthographic = true;
    cam->lens.orthographicSize = 10.f;
    ec::GameObject* other = rig.Object({0.f, 0.f, 0.f});
    // The object has no brain target component; naming it as the output is enough for the brain to
    // move it.
    rig.brain.SetOutput(&other->transform());
    rig.engine.Frame(kDt);
    EXPECT_TRUE(rig.brain.lens().orthographic);
    EXPECT_EQ(rig.brain.orthographicSize(), 10.f);
    // The aspect when nothing has been set is 9 to 16, a portrait screen.
    EXPECT_FLOAT_EQ(rig.brain.aspect(), 9.f / 16.f);
    rig.brain.SetAspect(0.5f);
    EXPECT_EQ(rig.brain.aspect(), 0.5f);
    EXPECT_EQ(other->transform().position(), glm::vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(rig.brain.state().position, glm::vec3(1.f, 2.f, 3.f));

    // With no output and no cameras nothing breaks.
    rig.brain.SetOutput(nullptr);
    ec::Destroy(&cam->gameObject());
    // Several frames, so the destroyed camera is gone and the brain also runs with nothing to film
    // and nowhere to write.
    rig.Run(0.1f);
    EXPECT_EQ(rig.brain.liveCamera(), nullptr);
}

TEST(CameraContentTest, ASceneSetsUpCamerasFromItsFile) {
    ec::Engine engine;
    ec::ContentErrors errors;
    // The scene is given as text, and the "follow" name must resolve to the Runner object for the
    // load to succeed.
    const bool ok =
        engine.assets().LoadFiles({{"scenes/Level.json", R"({"kind": "scene", "objects": [
            {"name": "Runner", "position": [2, 0, 0]},
            {"name": "Main Camera", "components": [{"type": "CameraBrainTarget"}]},
            {"name": "GameCam", "components": [{"type": "VirtualCamera", "fields": {
                "priority": 2, "follow": "Runner", "followOffset": [0, 5, -8],
                "followSpace": "TargetYaw",
                "lens": {"orthographic": true, "orthographicSize": 10}}}]}
          ]})"}},
                                  "/content", errors);
    // The list is checked before its first entry is read, so a load that failed without a reason
    // still gives a proper test failure.
    ASSERT_TRUE(ok) << (errors.empty() ? "" : errors[0].ToString());
    // The scene goes by the name of its file, without folder and extension.
    ASSERT_TRUE(engine.StartScene("Level"));
    engine.Frame(kDt);
    const ec::CameraBrain& brain = *ec::CameraBrain::Current();
    ASSERT_NE(brain.liveCamera(), nullptr);
    EXPECT_EQ(brain.liveCamera()->priority, 2);
    EXPECT_EQ(brain.liveCamera()->followSpace, ec::FollowSpace::TargetYaw);
    EXPECT_EQ(brain.orthographicSize(), 10.f);
    // Runner at (2, 0, 0) plus the offset (0, 5, -8). It has no yaw, so TargetYaw leaves the
    // offset unturned, and as the first live camera it is cut to within the single frame.
    EXPECT_EQ(engine.world().Find("Main Camera")->transform().position(),
              glm::vec3(2.f, 5.f, -8.f));
}

}  // namespace
