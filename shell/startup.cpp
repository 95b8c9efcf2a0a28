#include "shell/startup.h"

#include "engine/scene/engine.h"

namespace {
// Until the title exists the application opens on an empty scene.
class EmptyApplication : public eng::Application {
public:
    bool launchFinished() override {
        auto& e = eng::Engine::get();
        if (!e.hasView()) e.createView("newgame");
        e.setAnimationInterval(1.0 / 60);
        e.setDesignResolution(eng::Size(375, 667), eng::ResolutionPolicy::ShowAll);
        e.runWithScene(eng::Scene::create());
        return true;
    }
};
}  // namespace

void applicationStartup() {
    static EmptyApplication* app = new EmptyApplication();
    (void)app;
}
