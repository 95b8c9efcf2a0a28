#pragma once
// The platform's start-up: creates the one application object for the process.
void applicationStartup();
