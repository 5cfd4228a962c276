/*
 * Turns a Boost error code into a NetStatus, singling out address_in_use as PortInUse; no error
 * gives an Ok status.
 */
#pragma once
// Internal: socket error codes as NetStatus.
#include <boost/asio/error.hpp>
#include <boost/system/error_code.hpp>

#include "platform/net/Net.h"

namespace virel::net {

inline NetStatus SocketStatus(const boost::system::error_code& ec) {
    if (!ec) return {};
    const bool inUse = ec == boost::asio::error::address_in_use;
    return {inUse ? NetErrorKind::PortInUse : NetErrorKind::Socket, ec.message()};
}

}  // namespace virel::net
