// A page that plays one short tone the moment it loads, before any gesture, as the game's first
// effect would, and says on the console when the tone has played to its end. The browser test
// checks that the tone waits for the first touch and then plays whole, instead of being lost.

#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/WebRun.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/OpenAlAudioBackend.h"

namespace {

std::unique_ptr<ec::OpenAlAudioBackend> g_sound;
ec::AudioClip g_tone;
uint32_t g_voice = 0;

void Tick() {
    if (g_sound && !g_sound->IsPlaying(g_voice)) {
        std::printf("probe: the tone has played\n");
        emscripten_cancel_main_loop();
    }
}

}  // namespace

int main() {
    std::string error;
    g_sound = ec::OpenAlAudioBackend::Open(error);
    if (!g_sound) {
        std::printf("probe: no sound: %s\n", error.c_str());
        return 1;
    }
    constexpr int kRate = 44100;
    std::vector<int16_t> samples(kRate * 3 / 10);  // 0.3 s
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(6000.0 * std::sin(static_cast<double>(i) * 0.06));
    g_tone.SetSamples(std::move(samples), 1, kRate);
    g_voice = g_sound->Play(g_tone, 1.f, 1.f, false);
    ec::InstallWebAudioUnlock();
    std::printf("probe: the tone is queued\n");
    emscripten_set_main_loop(Tick, 0, EM_FALSE);
    return 0;
}
