#pragma once
// What the proxy's packet decoders read beyond the wire library's readers:
// a UUID in the network side's form, and bytes stepped over. A failure is
// the wire library's error, so the cause travels with it.

#include "client-net/uuid.hpp"

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"

#include <cstddef>

namespace client_net::proxy {

using calyra_buf::BufResult;
using calyra_buf::Cursor;

BufResult<Uuid> read_net_uuid(Cursor& c);
BufResult<void> skip_bytes(Cursor& c, std::size_t n);

}  // namespace client_net::proxy
