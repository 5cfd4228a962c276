/*
 * Builds the persistent Game Link object: the catalogue and the server are added while it is
 * inactive, and the caller gets the server component back.
 */
#include "app/host/HostGameLink.h"

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "triggers/gamelink/VirelWebSocketBridge.h"

namespace virel::app {

triggers::VirelWebSocketBridge* CreateHostGameLink(int port) {
    auto* object = engine::GameObject::Create("Game Link");
    engine::DontDestroyOnLoad(object);
    // Kept inactive until port and catalogue are set, because activation is what starts the server
    // with them.
    object->SetActive(false);
    auto* catalog = object->AddComponent<session::OdorCatalogDatabase>();
    auto* bridge = object->AddComponent<triggers::VirelWebSocketBridge>();
    bridge->port = port;
    bridge->odorCatalogDatabase = catalog;
    object->SetActive(true);
    engine::Debug::Log("[virel] Game Link url=" + bridge->WebSocketUrl() +
                       (bridge->IsServerRunning() ? "" : " (not running yet; retrying)"));
    return bridge;
}

}  // namespace virel::app
