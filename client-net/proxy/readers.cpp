/*
 * Advances a cursor past unneeded bytes, checking the length before it moves.
 */
#include "client-net/proxy/readers.hpp"

#include "platform/base/try.hpp"

namespace client_net::proxy {

BufResult<void> skip_bytes(Cursor& c, std::size_t n) {
    if (n > c.remaining()) [[unlikely]] {
        // Read before skip_to_end, so the error reports the count as it was found.
        const std::size_t remaining = c.remaining();
        c.skip_to_end();
        return tl::unexpected(calyra_buf::unexpected_eof(n, remaining));
    }
    c.set_position(c.position() + n);
    return {};
}

}  // namespace client_net::proxy
