#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

// Base of every manager component that exists once, reached as T::Instance().
//
// The first component of type T to be created registers itself; a later one, while the first is
// alive, destroys its whole object. Nothing clears Instance when its component dies: a destroyed
// component reads as none, so the next one created (say in the next scene) takes over.
//
// Derived types that need start-up work override Awake, call ComponentSingleton<T>::Awake() first
// and then do their own work; that work also runs on a duplicate before its object goes. A
// duplicate never gets Start or Update (its object is already marked for destruction), so the
// start-up a manager does on its first frame, such as the first level load, runs only once.
template <class T>
class ComponentSingleton : public ec::Component {
public:
    static T* Instance() { return instance_.get(); }

    void Awake() override {
        if (instance_) {
            ec::Destroy(&gameObject());
            return;
        }
        instance_ = static_cast<T*>(this);
    }

private:
    inline static ec::Ref<T> instance_;
};
