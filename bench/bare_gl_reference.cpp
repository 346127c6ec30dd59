// The bare OpenGL reference as a program of its own (BareGlScene.h): opens a window exactly as
// the game does (engine/app/Window: GL 3.3 core, 4x multisampling), draws the reference scene
// for a number of frames and writes each frame's wall time and the peak resident memory in the
// format of the game's --frame-times, for tools/measure-frames to set beside the game's. Run it
// under a display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 tools/with-xvfb -s 1000x1300x24 build/default/bench/bare_gl_reference
//       --frames 600 --size 540x960 --objects 300 --particles 500 --out FILE
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include <sys/resource.h>

#include "BareGlScene.h"
#include "engine/app/Window.h"

int main(int argc, char** argv) {
    int frames = 600, width = 540, height = 960;
    int objects = bareref::kObjects, particles = bareref::kParticles;
    std::string out = "-";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--frames")
            frames = std::max(1, std::atoi(value.c_str()));
        else if (flag == "--size")
            std::sscanf(value.c_str(), "%dx%d", &width, &height);
        else if (flag == "--objects")
            objects = std::max(0, std::atoi(value.c_str()));
        else if (flag == "--particles")
            particles = std::max(0, std::atoi(value.c_str()));
        else if (flag == "--out")
            out = value;
    }
    ec::WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.title = "bare_gl_reference";
    std::string error;
    const auto window = ec::Window::Open(settings, error);
    if (!window) {
        std::fprintf(stderr, "bare_gl_reference: %s\n", error.c_str());
        return 1;
    }
    std::ofstream file;
    if (out != "-") file.open(out);
    std::ostream& to = out == "-" ? std::cout : file;
    {
        const bareref::Scene scene(window->drawableWidth(), window->drawableHeight(), objects,
                                   particles);
        // Paced as the game paces its frames without vertical sync: 60 a second; the time of a
        // frame is its work, from the first call to the buffer swap.
        using Clock = std::chrono::steady_clock;
        for (int i = 0; i < frames; ++i) {
            const auto start = Clock::now();
            scene.Draw();
            window->SwapBuffers();
            const auto end = Clock::now();
            to << i + 1 << ' ' << std::chrono::duration<float, std::milli>(end - start).count()
               << ' ' << objects << '\n';
            if (!window->vsync())
                std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    to << "# peak_rss_kb " << usage.ru_maxrss << '\n';
    return to ? 0 : 1;
}
