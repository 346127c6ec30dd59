/*
 * Converts between percent of the view and world units or pixels, and applies the results to
 * objects. World conversions ask ScreenUtils for the view on each call, so they need a successful
 * Capture first and follow the latest one. Canvas conversions read the current screen size through
 * Ws and Hs instead. Positions are shifted by half the view because world 0 is its centre, while
 * sizes are plain shares of it.
 */
#include "game/util/TransformUtils.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/util/ScreenUtils.h"

namespace {

float Ws() {
    return static_cast<float>(ec::Screen::width());
}
float Hs() {
    return static_cast<float>(ec::Screen::height());
}

}  // namespace

float TransformUtils::ScreenWidth() {
    return ScreenUtils::ScreenWidth();
}
float TransformUtils::ScreenHeight() {
    return ScreenUtils::ScreenHeight();
}

float TransformUtils::PercentToX(float p) {
    const float w = ScreenWidth();
    // Takes p percent of the width, then moves the origin from the left edge to the centre: with w
    // = 10, p = 75 gives 7.5 - 5 = 2.5. Values outside 0..100 are not clamped and land outside the
    // view.
    return w / 100.f * p - w / 2.f;
}
float TransformUtils::PercentToY(float p) {
    const float h = ScreenHeight();
    return h / 100.f * p - h / 2.f;
}
glm::vec2 TransformUtils::PercentToXY(float px, float py) {
    return {PercentToX(px), PercentToY(py)};
}
// The component is not read; the result is the same for every object.
float TransformUtils::GetPercentX(const ec::Component&, float p) {
    return PercentToX(p);
}
float TransformUtils::GetPercentY(const ec::Component&, float p) {
    return PercentToY(p);
}
glm::vec2 TransformUtils::GetPercentXY(const ec::Component&, float px, float py) {
    return PercentToXY(px, py);
}

void TransformUtils::SetPercentX(ec::Component& c, float p) {
    glm::vec3 pos = c.transform().position();
    // This is the world position, so the percent holds wherever the parent stands.
    pos.x = PercentToX(p);
    c.transform().SetPosition(pos);
}
void TransformUtils::SetPercentY(ec::Component& c, float p) {
    glm::vec3 pos = c.transform().position();
    pos.y = PercentToY(p);
    c.transform().SetPosition(pos);
}
void TransformUtils::SetPercentXY(ec::Component& c, float px, float py) {
    glm::vec3 pos = c.transform().position();
    pos.x = PercentToX(px);
    pos.y = PercentToY(py);
    c.transform().SetPosition(pos);
}

float TransformUtils::WidthToPercent(float w) {
    // A length has no half-view shift: in a view 10 wide, a width of 2.5 is 25 percent, while an x
    // of 2.5 is 75 percent.
    return w / ScreenWidth() * 100.f;
}
float TransformUtils::HeightToPercent(float h) {
    return h / ScreenHeight() * 100.f;
}
float TransformUtils::XToPercent(float x) {
    return XToPercent(x, ScreenWidth());
}
float TransformUtils::YToPercent(float y) {
    return YToPercent(y, ScreenHeight());
}
float TransformUtils::XToPercent(float x, float width) {
    // The inverse of PercentToX: x = 2.5 in a width of 10 gives (5 + 2.5) / 10 * 100 = 75. The
    // width must not be zero.
    return (width / 2.f + x) / width * 100.f;
}
float TransformUtils::YToPercent(float y, float height) {
    return (height / 2.f + y) / height * 100.f;
}
float TransformUtils::XInPercent(const ec::Component& c) {
    return XToPercent(c.transform().position().x);
}
float TransformUtils::YInPercent(const ec::Component& c) {
    return YToPercent(c.transform().position().y);
}

glm::vec2 TransformUtils::PercentToScale(float pw, float ph) {
    return {PercentToScaleX(pw), PercentToScaleY(ph)};
}
float TransformUtils::PercentToScaleX(float p) {
    // A share of the view as a length: 25 percent of a view 10 wide is 2.5. Used as a scale, it
    // fits an object that is one unit wide when unscaled.
    return ScreenWidth() * p / 100.f;
}
float TransformUtils::PercentToScaleY(float p) {
    return ScreenHeight() * p / 100.f;
}

float TransformUtils::GetWidth(const ec::SpriteRenderer& r) {
    // The bare local scale, without the sprite's own size or its parents' scale; WidthInPercent
    // takes both into account.
    return r.transform().localScale().x;
}
float TransformUtils::GetHeight(const ec::SpriteRenderer& r) {
    return r.transform().localScale().y;
}
void TransformUtils::SetWidth(ec::SpriteRenderer& r, float w) {
    // The whole scale is read first so that the axes not being set, z among them, keep their
    // values.
    glm::vec3 s = r.transform().localScale();
    s.x = w;
    r.transform().SetLocalScale(s);
}
void TransformUtils::SetHeight(ec::SpriteRenderer& r, float h) {
    glm::vec3 s = r.transform().localScale();
    s.y = h;
    r.transform().SetLocalScale(s);
}
void TransformUtils::SetSize(ec::SpriteRenderer& r, float w, float h) {
    glm::vec3 s = r.transform().localScale();
    s.x = w;
    s.y = h;
    r.transform().SetLocalScale(s);
}

// The rendered rectangle is the sprite's size under the object's world scale.
float TransformUtils::WidthInPercent(const ec::SpriteRenderer& r) {
    // A mirrored sprite has a negative scale, so the absolute value is taken: size 2 at world
    // scale -1.5 in a view 10 wide covers 30 percent.
    return std::abs(r.size.x * r.transform().lossyScale().x) / ScreenWidth() * 100.f;
}
float TransformUtils::HeightInPercent(const ec::SpriteRenderer& r) {
    return std::abs(r.size.y * r.transform().lossyScale().y) / ScreenHeight() * 100.f;
}
float TransformUtils::PercentToWidth(const ec::SpriteRenderer& r, float p) {
    // Divides by the sprite's own width, which must not be zero: for size 2 in a view 10 wide, 50
    // percent gives scale 2.5, and 2 * 2.5 = 5 is half the view.
    return ScreenWidth() / r.size.x / 100.f * p;
}
float TransformUtils::PercentToHeight(const ec::SpriteRenderer& r, float p) {
    return ScreenHeight() / 100.f * p / r.size.y;
}
glm::vec2 TransformUtils::GetPercentSize(const ec::SpriteRenderer& r, float pw, float ph) {
    return {PercentToWidth(r, pw), PercentToHeight(r, ph)};
}
void TransformUtils::SetPercentWidth(ec::SpriteRenderer& r, float p) {
    // The result is written as a local scale, so it matches the percent when the parents are
    // unscaled.
    SetWidth(r, PercentToWidth(r, p));
}
void TransformUtils::SetPercentHeight(ec::SpriteRenderer& r, float p) {
    SetHeight(r, PercentToHeight(r, p));
}
void TransformUtils::SetPercentSize(ec::SpriteRenderer& r, float pw, float ph) {
    SetSize(r, PercentToWidth(r, pw), PercentToHeight(r, ph));
}

float TransformUtils::PercentToWidth(const ec::RectTransform&, float pw) {
    // The rectangle only selects this overload and is not read: 50 percent of a screen 1080 pixels
    // wide is 540.
    return Ws() / 100.f * pw;
}
float TransformUtils::PercentToHeight(const ec::RectTransform&, float ph) {
    return Hs() / 100.f * ph;
}
float TransformUtils::GetPercentWidth(const ec::RectTransform& t, float pw) {
    return PercentToWidth(t, pw);
}
float TransformUtils::GetPercentHeight(const ec::RectTransform& t, float ph) {
    return PercentToHeight(t, ph);
}
glm::vec2 TransformUtils::GetPercentSize(const ec::RectTransform& t, float pw, float ph) {
    return {PercentToWidth(t, pw), PercentToHeight(t, ph)};
}
void TransformUtils::SetSize(ec::RectTransform& t, float w, float h) {
    t.SetSizeDelta({w, h});
}
void TransformUtils::SetWidth(ec::RectTransform& t, float w) {
    // The size is set as a pair, so the current height is read back and passed along.
    t.SetSizeDelta({w, t.GetSizeDelta().y});
}
void TransformUtils::SetHeight(ec::RectTransform& t, float h) {
    t.SetSizeDelta({t.GetSizeDelta().x, h});
}
void TransformUtils::SetPercentSize(ec::RectTransform& t, float pw, float ph) {
    SetSize(t, PercentToWidth(t, pw), PercentToHeight(t, ph));
}
void TransformUtils::SetPercentWidth(ec::RectTransform& t, float pw) {
    SetWidth(t, PercentToWidth(t, pw));
}
void TransformUtils::SetPercentHeight(ec::RectTransform& t, float ph) {
    SetHeight(t, PercentToHeight(t, ph));
}
