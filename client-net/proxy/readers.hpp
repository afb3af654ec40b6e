#pragma once
// What the proxy's packet decoders read beyond the wire library's readers:
// bytes stepped over. A failure is the wire library's error, so the cause
// travels with it.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"

#include <cstddef>

namespace client_net::proxy {

using calyra_buf::BufResult;
using calyra_buf::Cursor;

BufResult<void> skip_bytes(Cursor& c, std::size_t n);

}  // namespace client_net::proxy
