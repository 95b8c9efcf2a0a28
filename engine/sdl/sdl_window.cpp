/*
 * Runs the game in an SDL window: it turns SDL events into queued engine touches, steps the engine
 * at about 60 frames a second and shows the software renderer's canvas. initVideo() has to succeed
 * before open(), and run() then loops until the window closes, the engine asks to end or the frame
 * limit is reached. Moves are collected per touch and queued once the pending events are read,
 * while begins and ends are queued at once. Going to the background cancels the touches in
 * progress and stops the frame loop until the window returns.
 */
#include "engine/sdl/sdl_window.h"

#include <SDL.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/core/log.h"
#include "engine/media/canvas.h"
#include "engine/platform/bridge.h"
#include "engine/platform/letterbox.h"
#include "engine/platform/url_opener.h"
#include "engine/scene/engine.h"

namespace eng {

struct SdlWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureW = 0, textureH = 0;
    Size design;
    bool quit = false;
    bool background = false;
    bool mouseDown = false;
    int nextFingerId = 1;
    std::map<SDL_FingerID, int> fingers;  // SDL finger -> touch id (the mouse is touch 0)
    std::map<int, Vec2> pendingMoves;      // latest move per touch since the last frame
    std::function<void(bool)> backgroundHook;

    // Uses the window size, the unit of SDL's mouse coordinates. present() uses the renderer's
    // output size instead, since on a high-density display the two can differ.
    Letterbox windowBox() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return computeLetterbox((float)w, (float)h, design);
    }

    void flushMove(int id) {
        auto it = pendingMoves.find(id);
        if (it == pendingMoves.end()) return;
        Engine::get().queueTouch(TouchPhase::Moved, id, it->second);
        pendingMoves.erase(it);
    }

    void flushMoves() {
        for (auto& [id, p] : pendingMoves) Engine::get().queueTouch(TouchPhase::Moved, id, p);
        pendingMoves.clear();
    }

    // Every phase maps the same way: a touch that begins on a letterbox bar is delivered with
    // design coordinates outside the design area, as the game expects.
    void began(int id, float x, float y) {
        if (id == 0) mouseDown = true;
        Engine::get().queueTouch(TouchPhase::Began, id, windowToDesign(windowBox(), x, y));
    }

    // Overwrites the earlier position, so ten motion events within a frame become one Moved with
    // the last location.
    void moved(int id, float x, float y) { pendingMoves[id] = windowToDesign(windowBox(), x, y); }

    void ended(int id, float x, float y, TouchPhase phase) {
        // The waiting move must go out first; otherwise it would be queued after the touch had
        // ended.
        flushMove(id);
        Engine::get().queueTouch(phase, id, windowToDesign(windowBox(), x, y));
    }

    // Ends whatever is in progress, after its last moves. With mouseDown and fingers cleared, a
    // late button or finger release is ignored instead of ending the touch a second time.
    // Cancelled touches carry the position (0, 0).
    void cancelAll() {
        flushMoves();
        if (mouseDown) Engine::get().queueTouch(TouchPhase::Cancelled, 0, Vec2());
        mouseDown = false;
        for (auto& [finger, id] : fingers) Engine::get().queueTouch(TouchPhase::Cancelled, id, Vec2());
        fingers.clear();
    }

    void enterBackground() {
        // Minimizing can bring both a minimized and a hidden event; the flag lets the steps below
        // run once.
        if (background) return;
        background = true;
        cancelAll();
        if (Application* app = Application::instance()) app->enteredBackground();
        Engine::get().stopFrameLoop();
        if (backgroundHook) backgroundHook(true);
    }

    void enterForeground() {
        if (!background) return;
        background = false;
        // Undoes enterBackground() in reverse: hook, application, then frame loop, so both have
        // been told before frames run again.
        if (backgroundHook) backgroundHook(false);
        if (Application* app = Application::instance()) app->enteringForeground();
        Engine::get().startFrameLoop();
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) enterBackground();
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                     e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                enterForeground();
            else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                quit = true;
            break;
        // Mouse events that SDL makes up from touches are dropped: the touch events carry them.
        case SDL_MOUSEBUTTONDOWN:
            // Further presses while the button counts as down are ignored, because the mouse has a
            // single touch id, 0.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !mouseDown)
                began(0, (float)e.button.x, (float)e.button.y);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown) moved(0, (float)e.motion.x, (float)e.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                mouseDown = false;
                ended(0, (float)e.button.x, (float)e.button.y, TouchPhase::Ended);
            }
            break;
        case SDL_FINGERDOWN: {
            int w = 0, h = 0;
            // SDL reports finger positions as fractions of the window, so 0.5 in an 800 wide
            // window becomes x = 400, the same unit as the mouse.
            SDL_GetWindowSize(window, &w, &h);
            // Each press takes a new id, counting from 1, so a finger never shares an id with the
            // mouse or with an earlier press.
            int id = nextFingerId++;
            fingers[e.tfinger.fingerId] = id;
            began(id, e.tfinger.x * (float)w, e.tfinger.y * (float)h);
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto it = fingers.find(e.tfinger.fingerId);
            // Fingers without an entry, such as those cancelled on entering the background, are
            // ignored until they are pressed again.
            if (it == fingers.end()) break;
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            float x = e.tfinger.x * (float)w, y = e.tfinger.y * (float)h;
            if (e.type == SDL_FINGERMOTION) {
                moved(it->second, x, y);
            } else {
                ended(it->second, x, y, TouchPhase::Ended);
                // Erased last, as ended() still reads the id through the iterator.
                fingers.erase(it);
            }
            break;
        }
        default:
            break;
        }
    }

    void present() {
        const Canvas& canvas = SoftwareRenderer::shared().canvas();
        const Image& img = canvas.image();
        if (img.width <= 0 || img.height <= 0) return;
        // The texture is kept between frames and made anew only when the canvas size changes. If
        // that fails, this frame is skipped and the next one tries again.
        if (!texture || textureW != img.width || textureH != img.height) {
            if (texture) SDL_DestroyTexture(texture);
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, img.width,
                                        img.height);
            if (!texture) return;
            // The canvas replaces what is under it, so its alpha values have no effect on the
            // window.
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            textureW = img.width;
            textureH = img.height;
        }
        // The row pitch is four bytes per pixel: a canvas 480 wide has rows of 1920 bytes.
        SDL_UpdateTexture(texture, nullptr, img.pixels.data(), img.width * 4);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        Letterbox box = computeLetterbox((float)ow, (float)oh, design);
        SDL_Rect dst{(int)std::lround(box.left), (int)std::lround(box.top), (int)std::lround(box.width),
                     (int)std::lround(box.height)};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        // Clearing the whole output to black is what paints the letterbox bars around the picture.
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderPresent(renderer);
    }
};

SdlWindow::SdlWindow() : impl_(std::make_unique<Impl>()) {}

SdlWindow::~SdlWindow() {
    // The texture belongs to the renderer and the renderer to the window, so they go in that
    // order. Any of them can be null after a failed open().
    if (impl_->texture) SDL_DestroyTexture(impl_->texture);
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_Quit();
}

bool SdlWindow::initVideo(std::string& error) {
    // Touches arrive as touches; SDL's mouse copies of them are filtered out as well.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // pixel art stays sharp
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; only take them when asked.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    // A driver named "dummy" is refused unless SDL_VIDEODRIVER is also "dummy", so automated runs
    // can ask for it while a normal start without a display reports an error.
    if ((name.empty() || name == "offscreen" || name == "dummy") && !(wanted && name == wanted)) {
        error = name.empty() ? std::string("no video driver") : "only SDL's '" + name + "' video driver is available";
        SDL_Quit();
        return false;
    }
    return true;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, Size design, std::string& error) {
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    Impl& d = *w->impl_;
    d.design = design;
    d.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, (int)design.width,
                                (int)design.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!d.window) {
        error = SDL_GetError();
        // Returning here destroys w, whose destructor calls SDL_Quit(), so initVideo() must run
        // again before another attempt.
        return nullptr;
    }
    d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_ACCELERATED);
    // Without hardware acceleration SDL's software renderer takes over; open() fails only if
    // neither can be created.
    if (!d.renderer) d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
    if (!d.renderer) {
        error = SDL_GetError();
        return nullptr;
    }
    return w;
}

void SdlWindow::setBackgroundHook(std::function<void(bool)> hook) { impl_->backgroundHook = std::move(hook); }

void SdlWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

// Returns the number of frames stepped. A negative maxFrames means no limit, and passes spent in
// the background do not count.
long SdlWindow::run(long maxFrames) {
    Impl& d = *impl_;
    Engine& engine = Engine::get();
    engine.setFrameDrawer(&SoftwareRenderer::shared());
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 period = freq / 60;
    Uint64 next = SDL_GetPerformanceCounter();
    long frames = 0;
    while (!d.quit && (maxFrames < 0 || frames < maxFrames)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) d.handle(e);
        d.flushMoves();
        if (d.quit) break;
        reapBrowsers();
        if (!engine.isFrameLoopRunning()) {
            // In the background: nothing runs, nothing is drawn; wait for the window to return.
            SDL_WaitEventTimeout(nullptr, 100);
            // Restarts the schedule, so time spent in the background is not taken for lateness.
            next = SDL_GetPerformanceCounter();
            continue;
        }
        engine.stepFrame();
        d.present();
        ++frames;
        if (engine.endRequested()) break;
        next += period;
        Uint64 now = SDL_GetPerformanceCounter();
        if (now < next) {
            // Multiplying first keeps the fraction: at 1,000,000 ticks a second, 10,000 ticks left
            // give 10 ms, while dividing first would give 0.
            SDL_Delay((Uint32)((next - now) * 1000 / freq));
        } else if (now - next > period * 4) {
            next = now;  // far behind (a stall): do not rush to catch up
        }
    }
    return frames;
}

} // namespace eng
