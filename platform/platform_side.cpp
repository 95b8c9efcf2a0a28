#include "platform/platform_side.h"

void registerPlatformSide() {}
