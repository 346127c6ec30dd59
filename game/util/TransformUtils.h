#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace ec {
class RectTransform;
class SpriteRenderer;
}  // namespace ec

// Placing and sizing in percent: 0 is the left (or bottom) edge of what the main camera sees, 100
// the right (or top) edge, 50 the centre at world 0. World sizes use the view ScreenUtils captured
// (W × H world units); canvas rectangles use the screen size in pixels (Ws × Hs). A sprite's own
// width and height are its renderer's `size`, before any scaling.
class TransformUtils {
public:
    static float ScreenWidth();   // W
    static float ScreenHeight();  // H

    static float PercentToX(float p);
    static float PercentToY(float p);
    static glm::vec2 PercentToXY(float px, float py);
    static float GetPercentX(const ec::Component& c, float p);
    static float GetPercentY(const ec::Component& c, float p);
    static glm::vec2 GetPercentXY(const ec::Component& c, float px, float py);
    // Move c's world x, y or both; the other coordinates stay.
    static void SetPercentX(ec::Component& c, float p);
    static void SetPercentY(ec::Component& c, float p);
    static void SetPercentXY(ec::Component& c, float px, float py);

    static float WidthToPercent(float w);
    static float HeightToPercent(float h);
    static float XToPercent(float x);
    static float YToPercent(float y);
    static float XToPercent(float x, float width);
    static float YToPercent(float y, float height);
    static float XInPercent(const ec::Component& c);
    static float YInPercent(const ec::Component& c);

    static glm::vec2 PercentToScale(float pw, float ph);
    static float PercentToScaleX(float p);
    static float PercentToScaleY(float p);

    // Sprite renderers: sizes are the local scale of the renderer's object.
    static float GetWidth(const ec::SpriteRenderer& r);
    static float GetHeight(const ec::SpriteRenderer& r);
    static void SetWidth(ec::SpriteRenderer& r, float w);
    static void SetHeight(ec::SpriteRenderer& r, float h);
    static void SetSize(ec::SpriteRenderer& r, float w, float h);
    static float WidthInPercent(const ec::SpriteRenderer& r);
    static float HeightInPercent(const ec::SpriteRenderer& r);
    // The scale that makes the sprite p percent of the view wide (or high).
    static float PercentToWidth(const ec::SpriteRenderer& r, float p);
    static float PercentToHeight(const ec::SpriteRenderer& r, float p);
    static glm::vec2 GetPercentSize(const ec::SpriteRenderer& r, float pw, float ph);
    static void SetPercentWidth(ec::SpriteRenderer& r, float p);
    static void SetPercentHeight(ec::SpriteRenderer& r, float p);
    static void SetPercentSize(ec::SpriteRenderer& r, float pw, float ph);

    // Canvas rectangles: sizes are pixels of the screen.
    static float PercentToWidth(const ec::RectTransform& t, float pw);
    static float PercentToHeight(const ec::RectTransform& t, float ph);
    static float GetPercentWidth(const ec::RectTransform& t, float pw);
    static float GetPercentHeight(const ec::RectTransform& t, float ph);
    static glm::vec2 GetPercentSize(const ec::RectTransform& t, float pw, float ph);
    static void SetSize(ec::RectTransform& t, float w, float h);
    static void SetWidth(ec::RectTransform& t, float w);
    static void SetHeight(ec::RectTransform& t, float h);
    static void SetPercentSize(ec::RectTransform& t, float pw, float ph);
    static void SetPercentWidth(ec::RectTransform& t, float pw);
    static void SetPercentHeight(ec::RectTransform& t, float ph);

    // Whether some element of `list` sits on the same object as `component`.
    template <class T>
    static bool ContainsComponent(const std::vector<T*>& list, const ec::Component& component) {
        for (const T* element : list)
            if (element && &element->gameObject() == &component.gameObject()) return true;
        return false;
    }
};
