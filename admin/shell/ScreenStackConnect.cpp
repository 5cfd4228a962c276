/*
 * Gives the screen stack AppManager's own connect event by reference; the AppManager instance is
 * looked up at each call, so installing does not need it yet.
 */
#include "admin/shell/ScreenStackConnect.h"

#include <memory>

#include "admin/shell/AppManager.h"
#include "minigames/screens/ScreenStackShell.h"

namespace virel::admin {

namespace {

class AppManagerConnect final : public minigames::ScreenStackShell {
public:
    engine::Event<>& OnConnectBtnPressed() override { return AppManager::Instance()->OnConnectBtnPressed; }
};

}  // namespace

void InstallScreenStackShell() { minigames::ScreenStackShell::Install(std::make_shared<AppManagerConnect>()); }

}  // namespace virel::admin
