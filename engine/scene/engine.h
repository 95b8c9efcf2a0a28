#pragma once
// The frame loop and the scene stack. One fixed step of 1/60 s per frame, in this order:
//  1 input: queued touch events (arrival order) and platform events (movie, capture completion)
//  2 actions of running, unpaused nodes
//  3 per-frame updates (registration order)
//  4 custom steps with an interval
//  5 pending scene-stack changes
//  6 draw
//  7 drawn-frame count + 1
//  8 autorelease pool drained
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"

namespace eng {

class Canvas;

struct Transition {
    float seconds = 0;       // 0: no transition
    Color3 color{0, 0, 0};   // fades out to this colour in the first half, in during the second
    static Transition none() { return {}; }
    static Transition fade(float seconds, Color3 c = {0, 0, 0}) { return {seconds, c}; }
};

// The application object the platform drives.
class Application {
public:
    struct ContextAttributes { int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, samples = 0; };
    virtual ~Application();
    virtual ContextAttributes contextAttributes() { return {}; }
    virtual bool launchFinished() = 0;
    virtual void enteredBackground() {}
    virtual void enteringForeground() {}
    static Application* instance();
protected:
    Application();
};

// Something that draws the running scene at step 6 (the software renderer).
class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    virtual void drawFrame(Scene* scene, const Transition* transition, float transitionProgress) = 0;
};

enum class FitMode { ShowWhole };

class Engine {
public:
    static Engine& get();
    // Back to the state of a fresh process (tests): empties the stack, listeners, schedules.
    static void reset();

    // Scene stack. Requests take effect at step 5 of the frame; the bookkeeping (depth, which
    // scene a replace replaces) already reflects requests made earlier in the same frame.
    void runFirstScene(Scene* scene);
    void pushScene(Scene* scene, Transition t = Transition::none());
    void replaceScene(Scene* scene, Transition t = Transition::none());
    void popScene(Transition t = Transition::none());  // popping the last scene ends the program
    Scene* runningScene() const;
    std::size_t stackDepth() const;
    // The scenes on the stack as applied, bottom to top (the running scene last).
    std::vector<Scene*> sceneStack() const;
    bool inTransition() const;
    bool endRequested() const;  // the last scene was popped

    // Display set-up
    bool hasView() const;
    void createView(const std::string& name);
    const std::string& viewName() const;
    void showFrameStatistics(bool on);
    void setFrameInterval(double seconds);
    double frameInterval() const;
    void setDesignResolution(Size size, FitMode policy);
    Size designResolution() const;
    void setContentScaleFactor(float f);
    void setProjection2D();
    void setDepthTest(bool on);
    Size visibleSize() const;
    Vec2 visibleOrigin() const;
    Size windowSize() const;  // in design units
    // What the set-up calls recorded (the launch is checked against them).
    bool frameStatisticsShown() const;
    float contentScaleFactor() const;
    bool projection2D() const;
    bool depthTest() const;
    FitMode fitMode() const;

    // Frame loop
    void stepFrame();
    void stopFrameLoop();   // background: no frame runs until startFrameLoop
    void startFrameLoop();
    bool isFrameLoopRunning() const;
    unsigned frameCount() const;  // drawn frames, unsigned 32-bit
    void setFrameDrawer(FrameDrawer* drawer);  // not owned

    // Input and platform events, delivered at step 1 of the next frame.
    void queueTouches(TouchPhase phase, const std::vector<Touch>& touches);
    void queueTouch(TouchPhase phase, int id, Vec2 location);
    void postPlatformEvent(std::function<void()> event);
    TouchDispatcher& touches();

    // Scheduling, used by Node.
    void startUpdate(Node* node);
    void stopUpdate(Node* node);
    bool isUpdateScheduled(const Node* node) const;
    void schedule(Node* node, std::function<void(float)> step, float interval, const std::string& key);
    void unschedule(Node* node, const std::string& key);
    bool isScheduled(const Node* node, const std::string& key) const;
    void unscheduleAll(Node* node);

    // Actions, used by Node.
    Action* runAction(Node* node, Action* action);
    void stopAction(Node* node, Action* action);
    void stopAllActions(Node* node);
    std::size_t actionCount(const Node* node) const;
    Action* actionByTag(const Node* node, int tag) const;

    // Observers for the driver's event stream.
    struct SceneChange { std::string operation; float transition; int tag; std::string rootClass; };
    void setSceneObserver(std::function<void(const SceneChange&)> observer);

    ~Engine();
private:
    Engine();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

constexpr float kFrameSeconds = 1.0f / 60.0f;

} // namespace eng
