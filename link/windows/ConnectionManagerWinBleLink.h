#pragma once
// The device link as the Windows transport sees it: ConnectionManager's transport entry points.
#include "link/windows/WinBleLink.h"

namespace Kyt {

class ConnectionManager;

// The link of this ConnectionManager; reads as absent once the component is destroyed.
WinBleLinkRef MakeWinBleLinkRef(ConnectionManager& manager);

}  // namespace Kyt
