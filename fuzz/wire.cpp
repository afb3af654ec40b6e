// Fuzzes the wire primitives: a stream of reads chosen by the input itself,
// with every value that reads re-encoded and read back unchanged, and a record
// read through its field list written and read again.
#include "calyra-buf/buf.hpp"

#include <cstdlib>

namespace {

using namespace calyra_buf;

// Mixes a plain number, a length-limited string, an optional value, lists with and without a
// limit, and raw bytes, so one record exercises how field codecs follow one another.
struct Sample {
    std::int32_t id = 0;
    std::string name;
    std::optional<Uuid> owner;
    std::vector<std::int64_t> stamps;
    std::vector<std::string> tags;
    std::vector<std::uint8_t> blob;

    // The order of these calls is the order on the wire. The same list serves reading and writing,
    // since the type of self is deduced.
    static void fields(auto& self, auto& v) {
        v(wire::VarInt{}, "id", self.id);
        v(wire::StringMax<16>{}, "name", self.name);
        v(wire::Optional<wire::Uuid>{}, "owner", self.owner);
        v(wire::List<wire::VarLong>{}, "stamps", self.stamps);
        v(wire::ListMax<wire::String, 8>{}, "tags", self.tags);
        v(wire::ByteVec{}, "blob", self.blob);
    }
    bool operator==(const Sample&) const = default;
};

void check(bool ok) {
    if (!ok) std::abort();
}

// Writes a value that was just read, reads it back and aborts unless the copy matches and uses up
// the whole buffer; leftover bytes would mean writer and reader disagree on the length.
template <class W>
void round_trip(const typename W::value_type& v) {
    WriteBuf b;
    if (!W::write(v, b)) return;  // refused by a writer limit
    Cursor c(b);
    auto back = W::read(c);
    check(back.has_value() && c.at_end());
    // Floats are compared through their encoded bytes: a NaN never equals itself, and == would
    // miss a lost sign on zero.
    if constexpr (std::is_floating_point_v<typename W::value_type>) {
        WriteBuf again;
        check(W::write(*back, again).has_value() && again == b);
    } else {
        check(*back == v);
    }
}

// Reads one value and round-trips it. On a failed read it renders both error texts, so the
// formatting is exercised too, and returns false to stop the caller's loop.
template <class W>
bool step(Cursor& c) {
    const std::uint64_t before = c.position();
    auto r = W::read(c);
    check(c.position() <= c.size() || c.position() == before);
    if (!r) {
        (void)r.error().display();
        (void)r.error().debug();
        return false;
    }
    round_trip<W>(*r);
    return true;
}

}  // namespace

// Runs two passes over the bytes after the first: once as a Sample record, once as a stream of
// single reads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    {
        Cursor c(data + 1, size - 1);
        if (auto s = read_fields<Sample>(c)) {
            WriteBuf b;
            // A name the reader took (up to 4 bytes per character) may still
            // be too long for its writer.
            if (!write_fields(*s, b)) return 0;
            Cursor again(b);
            auto back = read_fields<Sample>(again);
            // Only the rewritten buffer must be used up; the original input may carry bytes after
            // the record.
            check(back.has_value() && *back == *s && again.at_end());
        }
    }
    // A fresh cursor starts again at the second byte, so the stream does not depend on how far the
    // record read got.
    Cursor c(data + 1, size - 1);
    std::uint8_t ops = data[0];
    for (int i = 0; i < 64; ++i) {
        bool ok = true;
        // The sum is an int and does not wrap at 256. With a first byte of 0 the picks are 0, then
        // (7 + 1) % 12 = 8, then (224 + 2) % 12 = 10.
        switch ((ops + i) % 12) {
            case 0:
                ok = step<wire::VarInt>(c);
                break;
            case 1:
                ok = step<wire::VarLong>(c);
                break;
            case 2:
                ok = step<wire::Bool>(c);
                break;
            case 3:
                ok = step<wire::I16>(c);
                break;
            case 4:
                ok = step<wire::F32>(c);
                break;
            case 5:
                ok = step<wire::F64>(c);
                break;
            case 6:
                ok = step<wire::Uuid>(c);
                break;
            case 7:
                ok = step<wire::String>(c);
                break;
            case 8:
                ok = step<wire::StringMax<4>>(c);
                break;
            case 9:
                ok = step<wire::ByteVec>(c);
                break;
            case 10:
                ok = step<wire::List<wire::Optional<wire::VarInt>>>(c);
                break;
            case 11:
                ok = step<wire::ListMax<wire::List<wire::String>, 4>>(c);
                break;
        }
        // After a failed read the position need not be the start of a value, so the stream ends
        // there.
        if (!ok || c.at_end()) break;
        ops = static_cast<std::uint8_t>(ops * 31 + 7);
    }
    return 0;
}
