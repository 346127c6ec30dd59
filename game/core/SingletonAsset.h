#pragma once

#include "engine/content/AssetDatabase.h"
#include "engine/core/Asset.h"
#include "engine/core/Ref.h"

// Base of a data asset that exists once. Instance() finds the loaded asset and caches it; while
// none is loaded (or the cached one was unloaded) every read searches again.
template <class T>
class SingletonAsset : public ec::DataAsset {
public:
    static T* Instance() {
        if (!instance_) {
            ec::AssetDatabase* db = ec::AssetDatabase::Current();
            instance_ = db ? db->FindFirstOfType<T>() : nullptr;
        }
        return instance_.get();
    }

private:
    inline static ec::Ref<T> instance_;
};
