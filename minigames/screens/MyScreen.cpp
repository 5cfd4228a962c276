/*
 * Fallback bodies for the three virtual Init overloads: each writes a log line and sets nothing
 * up.
 */
#include "minigames/screens/MyScreen.h"

#include "platform/engine/Log.h"

namespace virel::minigames {

void MyScreen::Init(std::string_view /*specialMess*/) { engine::Debug::Log("MyScreen:Init"); }

void MyScreen::Init() { engine::Debug::Log("MyScreen:Init NO parameter!!!!!!!!!!!!!!!"); }

void MyScreen::Init(bool /*shouldRefresh*/) { engine::Debug::Log("MyScreen:Init (refresh)"); }

}  // namespace virel::minigames
