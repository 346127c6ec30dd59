#pragma once

#include <string>

#include "engine/core/Object.h"

namespace ec {

// Something loaded from the content folder (or made by code) and shared by name: prefabs, scenes,
// data assets, materials, curves, sprites, sounds. Assets live until their database unloads them.
class Asset : public Object {
public:
    // Path of the defining file relative to the content root ("" for assets made in code).
    const std::string& contentPath() const { return contentPath_; }
    void SetContentPath(std::string path) { contentPath_ = std::move(path); }

private:
    std::string contentPath_;
};

// Base of editor-authored data records that exist as assets (the constants asset is one).
class DataAsset : public Asset {};

}  // namespace ec
