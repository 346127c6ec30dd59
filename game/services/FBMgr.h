#pragma once

#include "game/core/ComponentSingleton.h"

// Starts the social-network SDK once for the whole launch (it survives scene loads) and reports
// each app activation to it.
class FBMgr : public ComponentSingleton<FBMgr> {
public:
    void Awake() override;

private:
    void InitCallback();
    void OnHideUnity(bool isGameShown);
};
