// Fuzzes what reads server NBT: the bytes are a tag and its value, read as a
// text, a dialog holder and a value that is then converted as a text, a
// style and a dialog.
#include "client-net/text/convert.hpp"
#include "client-net/text/dialog.hpp"
#include "client-net/text/nbt_ref.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    calyra_buf::Cursor whole(data, size);
    (void)client_net::proxy_read_optional_nbt_text(whole);
    if (whole.position() > size) std::abort();
    calyra_buf::Cursor holder(data, size);
    (void)client_net::read_dialog_holder(holder);
    if (holder.position() > size) std::abort();

    calyra_buf::Cursor c(data, size);
    auto value = client_net::read_optional_nbt_value(c);
    if (c.position() > size) std::abort();
    if (!value || !*value) return 0;
    const client_net::NbtRef ref(**value);
    (void)client_net::proxy_nbt_text_convert(ref, 0);
    (void)client_net::read_span_style(ref, 0);
    (void)client_net::parse_dialog(ref, 0);
    return 0;
}
