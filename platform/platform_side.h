#pragma once
// The desktop side of the app: fills the engine's platform registry (folders, sharing).
void registerPlatformSide();
