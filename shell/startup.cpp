#include "shell/startup.h"

#include "engine/core/log.h"
#include "shell/GameApplication.h"
#include "shell/SaveData.h"

void applicationStartup() {
    eng::logLine(eng::LogPriority::Debug, "main", "applicationStartup");
    SaveData::openStore();
    // Lives until the process ends; the platform reaches it through Application::instance().
    new GameApplication();
}
