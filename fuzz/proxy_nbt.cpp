// Fuzzes the proxy's NBT reader and what reads its trees: the first byte is
// the tag, the rest the value; a tree that reads is also converted as a
// text, a style and a dialog. The same bytes are read as a game text and as
// a dialog holder.
#include "client-net/proxy/nbt_tree.hpp"
#include "client-net/text/convert.hpp"
#include "client-net/text/dialog.hpp"

#include <cstdlib>

using namespace client_net::proxy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    {
        calyra_buf::Cursor whole(data, size);
        auto text = client_net::proxy_read_optional_nbt_text(whole);
        if (whole.position() > size || (!text && nbt_error_text(text.error()).empty()))
            std::abort();
        calyra_buf::Cursor holder(data, size);
        (void)client_net::read_dialog_holder(holder);
        if (holder.position() > size) std::abort();
    }
    calyra_buf::Cursor c(data + 1, size - 1);
    auto tree = proxy_read_nbt(c, data[0], 0);
    if (c.position() > size - 1) std::abort();
    if (!tree) {
        if (nbt_error_text(tree.error()).empty()) std::abort();
        return 0;
    }
    (void)client_net::proxy_nbt_text_convert(*tree, 0);
    (void)client_net::read_span_style(*tree, 0);
    (void)client_net::parse_dialog(*tree, 0);
    return 0;
}
