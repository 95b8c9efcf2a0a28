#pragma once
// Screen capture and render-to-texture. PNG encoding never stalls the frame loop; the callback
// arrives on the game thread in the input phase of a later frame.
#include <functional>
#include <string>

#include "engine/media/texture.h"

namespace eng {

class Node;

// A relative path is written into the writable folder. Callback: (success, full path).
void captureScreen(const std::string& path, std::function<void(bool, const std::string&)> done);
void saveNodeToPng(Node* node, const std::string& path, std::function<void(bool, const std::string&)> done);
// Writes a picture drawn during this frame; the call-back arrives like a screen capture's.
void savePictureToPng(Image picture, const std::string& path, std::function<void(bool, const std::string&)> done);
// Waits for pending encodes (tests, shutdown).
void finishCaptures();

} // namespace eng
