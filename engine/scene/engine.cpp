/*
 * Runs the game frame by frame: stepFrame() handles queued input, steps actions, per-frame updates
 * and interval callbacks, applies scene requests, draws, then drains the autorelease pool. Scene
 * requests only queue; the real stack changes in the scene phase, while a planned stack tracks
 * what it will become. Callbacks may register and unregister while a list is being walked, so
 * entries are marked dead and swept after their phase, and a tick stamp holds new ones back until
 * the next frame. Counters and flags on the nodes mirror these lists and must change together with
 * them.
 */
#include "engine/scene/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/action.h"
#include "engine/scene/audio.h"

namespace eng {

// False until the first Engine::get() has built the engine, and cleared by its destructor.
bool gEngineAlive = false;

namespace {
Application* gApplication = nullptr;
constexpr Size kDefaultDesign{375, 667};
}  // namespace

// The application constructed last becomes the current one.
Application::Application() { gApplication = this; }
Application::~Application() {
    // Only the current application clears the pointer, so destroying an older one does not
    // unregister its successor.
    if (gApplication == this) gApplication = nullptr;
}
Application* Application::instance() { return gApplication; }

struct Engine::Impl {
    // Frame loop
    std::uint64_t tick = 0;  // frames stepped, also while nothing is drawn; keys "added this frame"
    // Advances seven times in a full frame. From 0, the first frame has input in phase 1, actions
    // 2, updates 3, custom steps 4, scene changes 5, drawing 6, and 7 holds until the next frame
    // starts.
    std::uint64_t phase = 0;  // bumped at every phase of a frame and after it: keys "in this phase"
    unsigned frames = 0;
    bool animating = true;
    FrameDrawer* drawer = nullptr;

    // Display
    bool hasView = false;
    std::string viewName;
    bool frameStatisticsShown = false;
    double frameInterval = 1.0 / 60.0;
    Size design = kDefaultDesign;
    float contentScale = 1.0f;
    bool depthTest = false;
    bool projection2D = false;
    FitMode policy = FitMode::ShowWhole;

    // Input
    struct TouchEvent {
        TouchPhase phase;
        std::vector<Touch> touches;
    };
    // Each queue has a batch partner. The frame swaps them and walks the batch, so handlers can
    // append to the queue without disturbing the loop.
    std::vector<TouchEvent> touchQueue, touchBatch;
    std::vector<std::function<void()>> platformQueue, platformBatch;
    TouchDispatcher touches;

    // Actions, updates and custom steps in the order they were registered. Entries are only
    // marked dead while a phase may be iterating; the lists are compacted after their phase.
    struct ActionEntry {
        Node* node;
        Action* action;  // retained
        std::uint64_t tick;
        bool alive;
    };
    std::vector<ActionEntry> actions;
    std::size_t deadActions = 0;

    // Takes a live entry off its node: marked dead (compacted after the phase), stopped, and
    // the entry's reference dropped.
    void retireAction(ActionEntry& e) {
        // The entry is dead and the action unmanaged before stop() runs, so a stopAction() on it
        // from there finds nothing to retire twice. The release comes last because it may destroy
        // the action.
        e.alive = false;
        ++deadActions;
        --e.node->actionCount_;
        e.action->managed_ = false;
        e.action->stop();
        e.action->release();
    }

    struct UpdateEntry {
        Node* node;
        std::uint64_t tick;
        bool alive;
        std::uint64_t killedIn = 0;  // the phase it was unscheduled in
    };
    std::vector<UpdateEntry> updates;
    std::size_t deadUpdates = 0;
    // Marked with its phase, so a start again in the same phase can take the entry back.
    void retireUpdate(UpdateEntry& e) {
        e.alive = false;
        e.killedIn = phase;
        ++deadUpdates;
    }

    struct CustomEntry {
        Node* node;
        std::string key;
        std::function<void(float)> step;
        float interval;
        double accumulated;
        std::uint64_t tick;
        bool alive;
    };

    // Who is stepped in a phase: live entries not added this frame, on running, unpaused nodes.
    template <class Entry>
    bool due(const Entry& e) const {
        // The alive test has to come first: dead update and custom entries may have a null node.
        // An entry stamped with the current tick was added during this frame and waits for the
        // next one.
        return e.alive && e.tick != tick && e.node->running_ && !e.node->paused_;
    }

    std::vector<CustomEntry> customs;
    std::size_t deadCustoms = 0;

    // Scene stack
    std::vector<Scene*> stack;    // retained, as applied
    // Lets several requests in one frame build on each other before any is applied. These pointers
    // hold no reference of their own; the requests and the stack do.
    std::vector<Scene*> planned;  // what the stack will be once pending requests are applied
    struct Request {
        enum Kind { Run, Push, Replace, Pop } kind;
        Scene* scene;  // retained (null for pop)
        Transition transition;
    };
    std::vector<Request> requests;
    bool endRequested = false;

    struct Fade {
        bool active = false;
        Transition transition;
        unsigned frames = 0;    // length in frames
        unsigned elapsed = 0;   // frames since it started
        Scene* from = nullptr;  // retained while it runs: drawn in the first half
        std::vector<Scene*> doomed;  // retained; released when it ends
    } fade;

    std::function<void(const SceneChange&)> sceneObserver;

    // Consumes one reference. A scene that already left when the top changed is no longer running,
    // so onExit() is not called a second time; clean-up comes before the release that may destroy
    // it.
    void releaseScene(Scene* s) {
        if (!s) return;
        if (s->isRunning()) s->onExit();
        s->cleanup();
        s->release();
    }

    void endFade() {
        if (!fade.active) return;
        // The fade's state is moved into locals before any scene is released, because onExit() and
        // cleanup() run scene code that may come back to the engine and must find the fade already
        // over.
        fade.active = false;
        std::vector<Scene*> doomed;
        doomed.swap(fade.doomed);
        Scene* from = fade.from;
        fade.from = nullptr;
        for (Scene* s : doomed) releaseScene(s);
        if (from) from->release();
    }

    // Drops the entries marked dead from one of the lists above.
    template <class Entry>
    static void compact(std::vector<Entry>& list, std::size_t& dead) {
        // The count of dead entries avoids a scan when nothing died. remove_if keeps the survivors
        // in order, which preserves the order of registration that the phases step in.
        if (!dead) return;
        list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return !e.alive; }), list.end());
        dead = 0;
    }
    void compactActions() { compact(actions, deadActions); }
    void compactUpdates() { compact(updates, deadUpdates); }
    void compactCustoms() { compact(customs, deadCustoms); }
};

Engine::Engine() : impl_(std::make_unique<Impl>()) {}

Engine::~Engine() { gEngineAlive = false; }

Engine& Engine::get() {
    static Engine* engine = [] {
        auto* e = new Engine();  // never destroyed: nodes may outlive static destruction
        gEngineAlive = true;
        // Installed as a function, not a number, so the log asks for the current frame each time.
        // It calls get() itself, so it must not run before this initialiser has finished.
        setLogFrameSource([] { return Engine::get().frameCount(); });
        return e;
    }();
    return *engine;
}

void Engine::reset() {
    Engine& e = get();
    Impl& m = *e.impl_;
    // Scenes first: their clean-up unregisters what their nodes hold.
    m.endFade();
    // Each queued run, push or replace holds a reference taken when it was requested; a pop holds
    // none. These scenes never reached the stack, so only that reference is dropped.
    for (auto& r : m.requests)
        if (r.scene) r.scene->release();
    m.requests.clear();
    m.planned.clear();
    std::vector<Scene*> stack;
    // Scene clean-up runs against an already empty stack, from the top scene down to the bottom
    // one.
    stack.swap(m.stack);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) m.releaseScene(*it);

    // What nodes outside the stack still hold.
    for (auto& a : m.actions)
        if (a.alive) {
            // The entry's reference is dropped without calling stop(). The node's counter is
            // cleared along with it, since a stale count would claim actions that are no longer
            // listed.
            a.node->actionCount_ = 0;
            a.action->managed_ = false;
            a.action->release();
        }
    m.actions.clear();
    m.deadActions = 0;
    for (auto& u : m.updates)
        if (u.alive) u.node->updateScheduled_ = false;
    m.updates.clear();
    m.deadUpdates = 0;
    for (auto& c : m.customs)
        if (c.alive) c.node->customCount_ = 0;
    m.customs.clear();
    m.deadCustoms = 0;
    m.touches.removeAll();
    m.touches.forgetActiveTouches();
    m.touchQueue.clear();
    m.platformQueue.clear();

    m.tick = 0;
    m.phase = 0;
    m.frames = 0;
    m.animating = true;
    m.drawer = nullptr;
    m.hasView = false;
    m.viewName.clear();
    m.frameStatisticsShown = false;
    m.frameInterval = 1.0 / 60.0;
    m.design = kDefaultDesign;
    m.contentScale = 1.0f;
    m.depthTest = false;
    m.projection2D = false;
    m.policy = FitMode::ShowWhole;
    m.endRequested = false;
    m.sceneObserver = nullptr;
    Audio::resetState();
    // Drained last, when the engine's own references are gone, so autoreleased objects held by
    // nothing else are destroyed here.
    drainAutoreleasePool();
}

// ---- scene stack -----------------------------------------------------------------------------

namespace {
// The numbers follow the order of Request::Kind (Run 0, Push 1, Replace 2, Pop 3); a change to
// that enum has to be repeated here.
const char* opName(int kind) {
    switch (kind) {
    case 0: return "run";
    case 1: return "push";
    case 2: return "replace";
    default: return "pop";
    }
}
}  // namespace

void Engine::runFirstScene(Scene* scene) {
    if (!scene) return;
    Impl& m = *impl_;
    // This reference travels with the request and becomes the stack's own when the request is
    // applied.
    scene->retain();
    if (m.planned.empty()) m.planned.push_back(scene);
    else m.planned.back() = scene;  // a second run replaces
    // Applied exactly as a replace is, but with no transition.
    m.requests.push_back({Impl::Request::Run, scene, Transition::none()});
}

void Engine::pushScene(Scene* scene, Transition t) {
    if (!scene) return;
    Impl& m = *impl_;
    scene->retain();
    m.planned.push_back(scene);
    m.requests.push_back({Impl::Request::Push, scene, t});
}

void Engine::replaceScene(Scene* scene, Transition t) {
    if (!scene) return;
    Impl& m = *impl_;
    scene->retain();
    if (m.planned.empty()) m.planned.push_back(scene);
    else m.planned.back() = scene;
    m.requests.push_back({Impl::Request::Replace, scene, t});
}

void Engine::popScene(Transition t) {
    Impl& m = *impl_;
    // Checked against the planned stack, not the real one: with one scene running, a push followed
    // by two pops is accepted, and a third pop in that frame is ignored.
    if (m.planned.empty()) return;
    m.planned.pop_back();
    m.requests.push_back({Impl::Request::Pop, nullptr, t});
}

// The scene as applied, so a push shows here only after the scene phase. stackDepth() counts the
// planned stack instead: with one scene running, it returns 2 right after a push while
// runningScene() is still the old scene.
Scene* Engine::runningScene() const { return impl_->stack.empty() ? nullptr : impl_->stack.back(); }
std::size_t Engine::stackDepth() const { return impl_->planned.size(); }
std::vector<Scene*> Engine::sceneStack() const { return impl_->stack; }
bool Engine::inTransition() const { return impl_->fade.active; }
bool Engine::endRequested() const { return impl_->endRequested; }

// ---- display ---------------------------------------------------------------------------------

bool Engine::hasView() const { return impl_->hasView; }
void Engine::createView(const std::string& name) {
    impl_->hasView = true;
    impl_->viewName = name;
}
const std::string& Engine::viewName() const { return impl_->viewName; }
void Engine::showFrameStatistics(bool on) { impl_->frameStatisticsShown = on; }
void Engine::setFrameInterval(double seconds) { impl_->frameInterval = seconds; }
double Engine::frameInterval() const { return impl_->frameInterval; }
void Engine::setDesignResolution(Size size, FitMode policy) {
    impl_->design = size;
    impl_->policy = policy;
}
Size Engine::designResolution() const { return impl_->design; }
void Engine::setContentScaleFactor(float f) { impl_->contentScale = f; }
void Engine::setProjection2D() { impl_->projection2D = true; }
void Engine::setDepthTest(bool on) { impl_->depthTest = on; }
// Show-all shows the whole design area: visible size is the design size, origin (0, 0).
Size Engine::visibleSize() const { return impl_->design; }
Vec2 Engine::visibleOrigin() const { return Vec2(0, 0); }
Size Engine::windowSize() const { return impl_->design; }
bool Engine::frameStatisticsShown() const { return impl_->frameStatisticsShown; }
float Engine::contentScaleFactor() const { return impl_->contentScale; }
bool Engine::projection2D() const { return impl_->projection2D; }
bool Engine::depthTest() const { return impl_->depthTest; }
FitMode Engine::fitMode() const { return impl_->policy; }

// ---- frame loop ------------------------------------------------------------------------------

void Engine::stopFrameLoop() { impl_->animating = false; }
void Engine::startFrameLoop() { impl_->animating = true; }
bool Engine::isFrameLoopRunning() const { return impl_->animating; }
unsigned Engine::frameCount() const { return impl_->frames; }
// The pointer is kept as given and used in every stepped frame, so the drawer must stay valid
// until it is replaced or the engine is reset.
void Engine::setFrameDrawer(FrameDrawer* drawer) { impl_->drawer = drawer; }
void Engine::setSceneObserver(std::function<void(const SceneChange&)> observer) {
    impl_->sceneObserver = std::move(observer);
}

void Engine::stepFrame() {
    Impl& m = *impl_;
    // A stopped loop advances nothing: queued input, scene requests and the frame count all wait
    // until the loop starts again.
    if (!m.animating) return;
    ++m.tick;
    ++m.phase;
    const float dt = kFrameSeconds;

    // 1 input: touch events in arrival order, then platform events. Touches are dropped while
    // a transition runs (their ends still clear the claims). Events queued by handlers wait for
    // the next frame.
    m.touchBatch.clear();
    m.touchBatch.swap(m.touchQueue);
    for (auto& ev : m.touchBatch) {
        if (m.fade.active) m.touches.drop(ev.phase, ev.touches);
        else m.touches.dispatch(ev.phase, ev.touches);
    }
    m.touchBatch.clear();
    if (!m.platformQueue.empty()) {
        m.platformBatch.clear();
        m.platformBatch.swap(m.platformQueue);
        for (auto& fn : m.platformBatch)
            if (fn) fn();
        m.platformBatch.clear();
    }

    // 2 actions
    ++m.phase;
    // The length is fixed up front, so actions added during the phase are not visited. Indexes
    // stay valid because dead entries are removed only after the loop.
    for (std::size_t i = 0, n = m.actions.size(); i < n; ++i) {
        // A copy, since the step below may add actions and make the vector reallocate.
        Impl::ActionEntry e = m.actions[i];
        if (!m.due(e)) continue;
        Action* a = e.action;
        Node* node = e.node;
        // The step may stop this action or drop its node; the extra references keep both alive
        // until the checks after it are done.
        a->retain();
        node->retain();
        a->step(dt);
        Impl::ActionEntry& now = m.actions[i];
        // Read again by index after the step. If the action was stopped or restarted meanwhile,
        // this entry is already dead, and retiring it again would release it twice.
        if (now.alive && now.action == a && a->isDone()) m.retireAction(now);
        node->release();
        a->release();
    }
    m.compactActions();

    // 3 per-frame updates
    ++m.phase;
    for (std::size_t i = 0, n = m.updates.size(); i < n; ++i) {
        Impl::UpdateEntry e = m.updates[i];
        if (!m.due(e)) continue;
        Node* node = e.node;
        node->retain();
        node->update(dt);
        node->release();
    }
    m.compactUpdates();

    // 4 custom steps with an interval
    ++m.phase;
    for (std::size_t i = 0, n = m.customs.size(); i < n; ++i) {
        Impl::CustomEntry& e = m.customs[i];
        if (!m.due(e)) continue;
        e.accumulated += dt;
        // The small tolerance absorbs rounding in the sum, so an interval that is a whole number
        // of frames does not fire one frame late.
        if (e.accumulated + 1e-6 < e.interval) continue;
        // The step is told the time that really passed, and the overshoot is not carried over.
        // With frames of 1/60 s, an interval of 0.04 fires at the third frame with about 0.05,
        // then counts from 0 again.
        float elapsed = static_cast<float>(e.accumulated);
        e.accumulated = 0;
        Node* node = e.node;
        std::function<void(float)> fn = e.step;  // the step may unschedule or replace itself
        node->retain();
        fn(elapsed);
        node->release();
    }
    m.compactCustoms();

    // 5 scene-stack changes
    ++m.phase;
    // Counted before new requests are handled, so a fade started below is drawn once at elapsed 0
    // before it first advances.
    if (m.fade.active && ++m.fade.elapsed >= m.fade.frames) m.endFade();
    if (!m.requests.empty()) {
        std::vector<Impl::Request> requests;
        requests.swap(m.requests);
        Scene* oldTop = m.stack.empty() ? nullptr : m.stack.back();
        // Keeps the old top alive through the changes below, where the stack's reference to it may
        // be dropped before onExit() is due.
        if (oldTop) oldTop->retain();
        std::vector<Scene*> doomed;
        Transition transition = Transition::none();
        for (auto& r : requests) {
            switch (r.kind) {
            case Impl::Request::Push:
                m.stack.push_back(r.scene);
                break;
            case Impl::Request::Run:
            case Impl::Request::Replace:
                if (m.stack.empty()) m.stack.push_back(r.scene);
                else {
                    // The stack's reference moves to the doomed list. Nothing is released yet, as
                    // a later request in this batch may put the same scene back.
                    doomed.push_back(m.stack.back());
                    m.stack.back() = r.scene;
                }
                break;
            case Impl::Request::Pop:
                if (!m.stack.empty()) {
                    doomed.push_back(m.stack.back());
                    m.stack.pop_back();
                }
                break;
            }
            // Several requests in one frame lead to a single visible change, which uses the
            // transition of the last one.
            transition = r.transition;
            if (m.sceneObserver) {
                Scene* shown = m.stack.empty() ? nullptr : m.stack.back();
                Node* root = shown ? shown->rootLayer() : nullptr;
                m.sceneObserver({opName(r.kind), r.transition.seconds, shown ? shown->tag() : kInvalidTag,
                                 root ? root->className() : std::string()});
            }
        }
        // Done before onExit() and onEnter() run, so requests made from those start from the stack
        // as it now stands.
        m.planned = m.stack;
        // A scene put back on the stack in the same frame only drops the reference it had there.
        doomed.erase(std::remove_if(doomed.begin(), doomed.end(),
                                    [&](Scene* s) {
                                        if (std::find(m.stack.begin(), m.stack.end(), s) == m.stack.end()) return false;
                                        s->release();
                                        return true;
                                    }),
                     doomed.end());
        Scene* newTop = m.stack.empty() ? nullptr : m.stack.back();
        // Only the scenes on top before and after the whole batch matter. A scene pushed and
        // popped in the same frame is never entered; it is just cleaned up and released below.
        if (newTop != oldTop) {
            m.endFade();  // a change during a transition ends it first
            if (oldTop && oldTop->isRunning()) oldTop->onExit();
            if (newTop && !newTop->isRunning()) newTop->onEnter();
            // Rounded to whole frames at 60 per second: 0.5 s gives 30 frames. A length that
            // rounds to 0 switches at once, without a fade.
            unsigned frames = static_cast<unsigned>(std::lround(transition.seconds * 60.0));
            if (frames > 0 && newTop) {
                m.fade.active = true;
                m.fade.transition = transition;
                m.fade.frames = frames;
                m.fade.elapsed = 0;
                m.fade.from = oldTop;
                if (oldTop) oldTop->retain();
                // Clean-up of the removed scenes waits until the fade ends, since the old one is
                // still drawn during the first half. Emptying the local list keeps the loop below
                // from releasing them now.
                m.fade.doomed = std::move(doomed);
                doomed.clear();
            }
        }
        for (Scene* s : doomed) m.releaseScene(s);
        if (oldTop) oldTop->release();
        if (!newTop) {
            m.endFade();
            // Reached only when requests were applied and left the stack empty, so an engine that
            // has not been given a scene yet does not ask to end. The flag stays set until
            // reset().
            m.endRequested = true;
        }
    }

    // 6 draw
    ++m.phase;
    if (m.drawer) {
        if (m.fade.active) {
            // An active fade has at least one frame, so the division is defined. Over 30 frames,
            // elapsed 0 to 14 draw the old scene and 15 to 29 the new one; at 30 the fade has
            // ended. With no old scene, the new one is drawn throughout.
            float progress = static_cast<float>(m.fade.elapsed) / static_cast<float>(m.fade.frames);
            Scene* shown = progress < 0.5f && m.fade.from ? m.fade.from : runningScene();
            m.drawer->drawFrame(shown, &m.fade.transition, progress);
        } else {
            m.drawer->drawFrame(runningScene(), nullptr, 0.0f);
        }
    }

    // 7, 8
    ++m.frames;
    drainAutoreleasePool();
    ++m.phase;  // between frames
}

// ---- input -----------------------------------------------------------------------------------

void Engine::queueTouches(TouchPhase phase, const std::vector<Touch>& touches) {
    // An empty event is not queued, so handlers are not called with no touches.
    if (touches.empty()) return;
    impl_->touchQueue.push_back({phase, touches});
}

void Engine::queueTouch(TouchPhase phase, int id, Vec2 location) {
    Touch t;
    t.id = id;
    t.location = location;
    // All three positions start out equal, so the touch carries no movement when it is queued.
    t.previousLocation = location;
    t.startLocation = location;
    queueTouches(phase, {t});
}

void Engine::postPlatformEvent(std::function<void()> event) {
    if (event) impl_->platformQueue.push_back(std::move(event));
}

TouchDispatcher& Engine::touches() { return impl_->touches; }

// ---- scheduling ------------------------------------------------------------------------------

void Engine::startUpdate(Node* node) {
    // The flag allows one live entry per node, so a repeated start does not make the node update
    // twice in a frame.
    if (!node || node->updateScheduled_) return;
    Impl& m = *impl_;
    node->updateScheduled_ = true;
    // Unscheduled earlier in this same phase: take the old place back, so a step stopped and
    // started again before its turn still runs in this frame. A dead entry from an earlier
    // phase is not revived: that would run a step scheduled during this frame in this frame.
    for (auto& e : m.updates)
        if (!e.alive && e.node == node && e.killedIn == m.phase) {
            // The revived entry keeps its old tick as well as its place, which is what allows it
            // to run in this frame.
            e.alive = true;
            --m.deadUpdates;
            return;
        }
    // Stamped with the current tick: started during a frame, it first runs in the next one;
    // started between frames, it runs in the coming frame.
    m.updates.push_back({node, m.tick, true});
}

void Engine::stopUpdate(Node* node) {
    if (!node || !node->updateScheduled_) return;
    Impl& m = *impl_;
    node->updateScheduled_ = false;
    for (auto& e : m.updates)
        if (e.alive && e.node == node) {
            m.retireUpdate(e);
            return;
        }
}

bool Engine::isUpdateScheduled(const Node* node) const { return node && node->updateScheduled_; }

void Engine::schedule(Node* node, std::function<void(float)> step, float interval, const std::string& key) {
    if (!node || !step) return;
    Impl& m = *impl_;
    if (node->customCount_)
        for (auto& e : m.customs)
            if (e.alive && e.node == node && e.key == key) {
                // Rescheduling a known key keeps the entry's place and the time already
                // accumulated: after 0.3 s of waiting, a new interval of 0.5 is due about 0.2 s
                // later.
                e.step = std::move(step);
                e.interval = interval;
                return;
            }
    // A negative interval counts as 0, which makes the step due in every frame in which the node
    // is running and not paused.
    m.customs.push_back({node, key, std::move(step), interval < 0 ? 0 : interval, 0.0, m.tick, true});
    ++node->customCount_;
}

void Engine::unschedule(Node* node, const std::string& key) {
    if (!node || !node->customCount_) return;
    Impl& m = *impl_;
    for (auto& e : m.customs)
        if (e.alive && e.node == node && e.key == key) {
            e.alive = false;
            // The node is forgotten at once, as the entry can outlive it until the next sweep.
            // Custom entries are not revived: scheduling the same key again adds a fresh one that
            // starts counting from zero.
            e.node = nullptr;
            ++m.deadCustoms;
            --node->customCount_;
            return;
        }
}

bool Engine::isScheduled(const Node* node, const std::string& key) const {
    if (!node || !node->customCount_) return false;
    for (auto& e : impl_->customs)
        if (e.alive && e.node == node && e.key == key) return true;
    return false;
}

void Engine::unscheduleAll(Node* node) {
    if (!node) return;
    Impl& m = *impl_;
    // Calls that remove a node's registrations rely on these flags and counts to skip the search,
    // so they are cleared together with the entries.
    if (node->updateScheduled_) {
        node->updateScheduled_ = false;
        for (auto& e : m.updates)
            if (e.alive && e.node == node) m.retireUpdate(e);
    }
    // Dead update entries keep the node pointer only until compaction; forget it for good
    // so a later node at the same address cannot revive them.
    for (auto& e : m.updates)
        if (!e.alive && e.node == node) e.node = nullptr;
    if (node->customCount_) {
        for (auto& e : m.customs)
            if (e.alive && e.node == node) {
                e.alive = false;
                e.node = nullptr;
                ++m.deadCustoms;
            }
        node->customCount_ = 0;
    }
}

// ---- actions ---------------------------------------------------------------------------------

Action* Engine::runAction(Node* node, Action* action) {
    // With no node or no action nothing is registered, and the argument is handed back unchanged.
    if (!node || !action) return action;
    Impl& m = *impl_;
    // Taken before a running entry is retired, because that entry may hold the last reference to
    // the action.
    action->retain();  // the entry's reference
    if (action->managed_) {
        // Already running somewhere: restart it from the beginning here.
        for (auto& e : m.actions)
            if (e.alive && e.action == action) {
                m.retireAction(e);
                break;
            }
    }
    action->managed_ = true;
    m.actions.push_back({node, action, m.tick, true});
    ++node->actionCount_;
    // Started only once it is registered and counted, so code reached from startOn() can already
    // find or stop it. Its first step comes in a later frame than this tick.
    action->startOn(node);
    return action;
}

void Engine::stopAction(Node* node, Action* action) {
    // The managed flag and the node's count answer the common case of nothing to stop without
    // walking the list.
    if (!node || !action || !action->managed_ || !node->actionCount_) return;
    Impl& m = *impl_;
    for (auto& e : m.actions)
        if (e.alive && e.node == node && e.action == action) {
            m.retireAction(e);
            return;
        }
}

void Engine::stopAllActions(Node* node) {
    if (!node || !node->actionCount_) return;
    Impl& m = *impl_;
    // Entries are marked first and stopped afterwards: stop() may add actions, which must not
    // happen while the list is being walked. The count is already 0 by then, so anything started
    // from there is counted correctly.
    std::vector<Action*> stopped;
    for (auto& e : m.actions)
        if (e.alive && e.node == node) {
            e.alive = false;
            ++m.deadActions;
            e.action->managed_ = false;
            stopped.push_back(e.action);
        }
    node->actionCount_ = 0;
    for (Action* a : stopped) {
        a->stop();
        a->release();
    }
}

std::size_t Engine::actionCount(const Node* node) const { return node ? node->actionCount_ : 0; }

Action* Engine::actionByTag(const Node* node, int tag) const {
    if (!node || !node->actionCount_) return nullptr;
    // With duplicate tags the earliest registered action is returned. No reference is added, so a
    // caller that keeps the pointer must retain it.
    for (auto& e : impl_->actions)
        if (e.alive && e.node == node && e.action->tag() == tag) return e.action;
    return nullptr;
}

}  // namespace eng
