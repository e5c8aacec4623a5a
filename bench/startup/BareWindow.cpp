// The yardstick of the game's start-up: the least an SDL 1.2 program does to show an OpenGL frame.
// It opens a window of the size in config.cfg of the working directory (ScreenWidth,
// ScreenHeight), as the game's kernel does (SDL with its timer and video, a 32-bit OpenGL video
// mode), clears it to the game's sky, swaps, and then waits for a quit (closing the window,
// Escape, or SIGTERM), sleeping between looks at the events.
#include <GL/gl.h>
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

// The value of "Name: value" in config.cfg, or fallback.
int setting(const std::string& name, int fallback) {
    std::ifstream config("config.cfg");
    std::string line;
    while (std::getline(config, line)) {
        if (line.compare(0, name.size() + 1, name + ":") == 0) {
            return std::atoi(line.c_str() + name.size() + 1);
        }
    }
    return fallback;
}

} // namespace

int main(int, char**) {
    const int width = setting("ScreenWidth", 1024);
    const int height = setting("ScreenHeight", 768);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) == -1) {
        return 1;
    }
    if (!SDL_SetVideoMode(width, height, 32, SDL_OPENGL)) {
        SDL_Quit();
        return 1;
    }
    glClearColor(0.5f, 0.5f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFlush();
    SDL_GL_SwapBuffers();

    for (bool quit = false; !quit;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            quit = quit || event.type == SDL_QUIT ||
                   (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    SDL_Quit();
    return 0;
}
